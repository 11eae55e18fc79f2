/*
 * Writes the glossary's text list and the pictures of its window. Each letter and button has two
 * looks of the same size: the plain one is painted into the background, the lit one is saved as
 * its own bitmap. The background is encoded as JPEG only after everything has been pasted into it,
 * so new plain items must be added before that step.
 */
#include "button_painter.h"
#include "cp1251.h"
#include "disc_layout.h"
#include "generators.h"
#include "glossary_terms.h"

namespace disc {

namespace {
// x and width of the 28 letter items, top 27, bottom 51.
const int kLetterX[28][2] = {{25, 28},  {53, 23},  {76, 24},  {100, 23}, {123, 27}, {150, 24}, {174, 35},
                             {209, 23}, {232, 27}, {259, 26}, {285, 27}, {312, 28}, {340, 26}, {366, 28},
                             {394, 26}, {420, 24}, {444, 23}, {467, 23}, {490, 25}, {515, 29}, {544, 25},
                             {569, 27}, {596, 26}, {622, 32}, {654, 34}, {688, 25}, {713, 33}, {746, 24}};
// Shares its index with kLetterX and with the saved files 0.bmp to 27.bmp, so the three must stay
// in step. Each letter's x plus its width is the next one's x (25 + 28 = 53), so the strip has no
// gaps.
const char *kAlphabet[28] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О",
                             "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Э", "Ю", "Я"};
const Rgb kBlue{40, 46, 110}, kPaper{250, 246, 232};

Image LetterPicture(FontRenderer &fonts, int n, bool lit) {
    int w = kLetterX[n][1];
    Image img(w, 24, lit ? Rgb{250, 210, 90} : Shade(kBlue, 1.3));
    img.FrameRect(0, 0, w, 24, lit ? Rgb{160, 110, 30} : Shade(kBlue, 0.8));
    TextStyle t{Face::Serif, 17, true, false, lit ? Rgb{90, 40, 10} : Rgb{230, 230, 245}};
    fonts.DrawCentred(img, t, 0, 0, w, 24, kAlphabet[n]);
    return img;
}
}  // namespace

void WriteGlossary(Context &ctx) {
    std::vector<std::string> lines;
    // Numbers follow the sorted order from 1. Tabs part the four fields, so a term or definition
    // must not contain one.
    int number = 1;
    for (const SortedTerm &t : SortedGlossary())
        lines.push_back(std::to_string(number++) + "\t" + t.letter + "\t" + t.entry->term + "\t" + t.entry->definition);
    ctx.out.WriteText("glossary.txt", lines);

    const std::string folder = "Glossary_Source\\";
    FontRenderer &fonts = ctx.fonts;
    Image bg(800, 600);
    bg.VerticalGradient(0, 0, 800, 600, Shade(kBlue, 1.2), Shade(kBlue, 0.6));
    TextStyle title{Face::Serif, 20, true, false, {240, 226, 170}};
    fonts.Draw(bg, title, 26, 21, "Словарь строительных терминов");
    for (int n = 0; n < 28; ++n) bg.Paste(LetterPicture(fonts, n, false), kLetterX[n][0], 27);
    // Paper cards behind the eight entry panels.
    for (int k = 0; k < 8; ++k) {
        // Two columns of four: k = 5 gives x = 462 and y = 72 + 115 = 187. The cards are 113 high
        // on a step of 115, so two rows of background show between them.
        int x = k < 4 ? 71 : 462, y = 72 + 115 * (k % 4);
        bg.FillRect(x - 6, y - 4, 262, 113, Shade(kPaper, 0.8));
        bg.FillRect(x - 4, y - 2, 258, 109, kPaper);
    }
    struct Item {
        const char *file;
        int l, t, r, b;
        const char *caption;
    };
    const Item items[] = {{"Ok.bmp", 716, 564, 781, 599, "OK"},
                          {"next.bmp", 690, 535, 721, 554, ">"},
                          {"prev.bmp", 656, 535, 687, 554, "<"}};
    for (const Item &it : items) {
        for (bool lit : {false, true}) {
            int w = it.r - it.l, h = it.b - it.t;
            ButtonLook look{Shade(kBlue, 1.5), {235, 235, 250}, {255, 220, 110}, Face::Sans, 13, true, false};
            std::string caption = it.caption;
            // The arrows get an empty caption here and are drawn afterwards as triangles sized
            // from the button's height: h = 19 gives s = 5.7.
            Image img = PaintButton(fonts, w, h, caption == "OK" ? caption : "", look, lit ? 2 : 1);
            if (caption != "OK") {
                Rgb c = lit ? Rgb{255, 220, 110} : Rgb{235, 235, 250};
                double cx = w / 2.0, cy = h / 2.0, s = h * 0.3;
                if (caption == ">")
                    img.FillPolygon({cx - s, cy - s, cx - s, cy + s, cx + s, cy}, c);
                else
                    img.FillPolygon({cx + s, cy - s, cx + s, cy + s, cx - s, cy}, c);
            }
            if (lit)
                ctx.out.WriteBmp24(folder + it.file, img);
            else
                bg.Paste(img, it.l, it.t);
        }
    }
    // Comes after all other painting and before encoding, so no later shape can cover it.
    PutProbeBlock(ctx, bg, probe::kGlossary);
    ctx.out.WriteJpeg(folder + "Glossary.jpg", bg);
    for (int n = 0; n < 28; ++n)
        ctx.out.WriteBmp24(folder + std::to_string(n) + ".bmp", LetterPicture(fonts, n, true));

    // Magenta marks the see-through pixels: the same value is passed to WriteIcon below, so the
    // book itself must not use it.
    Image icon(32, 32, {255, 0, 255});
    icon.FillRect(5, 4, 22, 25, {150, 40, 40});
    icon.FillRect(8, 6, 17, 21, {250, 246, 232});
    for (int y = 10; y < 25; y += 4) icon.FillRect(10, y, 13, 1, {60, 60, 90});
    ctx.out.WriteIcon(folder + "Glossary.ico", icon, {255, 0, 255});
}

}  // namespace disc
