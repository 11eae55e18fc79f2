/*
 * Writes the catalogue's data tables as tab-separated text and the pictures of its two windows.
 * Each window is one JPEG with its controls painted in their normal look, while the lit look of
 * each control goes to a separate bitmap of the same size. One list of rectangles drives both, so
 * a lit picture fits exactly over its place in the background. The tables go to the disc's root,
 * the pictures to the database folder.
 */
#include <cstdio>

#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "glossary_terms.h"

namespace disc {

namespace {

const Rgb kFrame{22, 70, 52}, kPaper{246, 240, 222}, kGold{230, 200, 120};

// The right and bottom edges are exclusive, since the size is taken as r - l by b - t: "ok_1.bmp"
// at 753..793 by 569..600 gives a picture of 40 x 31.
struct Item {
    const char *file;
    int l, t, r, b;
    const char *caption;
};

// The lit look of a spot of the background: the same panel, brighter.
Image ItemPicture(FontRenderer &fonts, const Item &it, bool lit) {
    int w = it.r - it.l, h = it.b - it.t;
    ButtonLook look{{44, 110, 84}, {236, 230, 210}, {255, 226, 120}, Face::Sans, 12, true, false};
    std::string caption = it.caption;
    // An arrow gets an empty caption here, so that PaintButton supplies only the panel and the
    // triangle below takes the text's place.
    Image img = PaintButton(fonts, w, h, caption == "<" || caption == ">" ? "" : caption, look, lit ? 2 : 1);
    if (caption == "<" || caption == ">") {
        Rgb c = lit ? Rgb{255, 226, 120} : Rgb{236, 230, 210};
        // For the 32 x 20 arrow button s is 6 and the centre (16, 10), so ">" has its base at x =
        // 10, from y 4 to 16, and its tip at x = 22.
        double cx = w / 2.0, cy = h / 2.0, s = h * 0.3;
        if (caption == ">")
            img.FillPolygon({cx - s, cy - s, cx - s, cy + s, cx + s, cy}, c);
        else
            img.FillPolygon({cx + s, cy - s, cx + s, cy + s, cx - s, cy}, c);
    }
    return img;
}

// Flattens the firms into five tables. A firm's product and service lists become link rows of link
// number, product or service number, and firm number.
void WriteTables(Context &ctx) {
    std::vector<std::string> firma, product, service, firmprod, firmserv;
    // The link numbers run on across all firms, so they stay unique within each link table;
    // resetting them per firm would repeat them.
    int prodLink = 1, servLink = 1;
    for (const Firm &f : Firms()) {
        char id[16];
        std::snprintf(id, sizeof id, "%d", f.id);
        firma.push_back(std::string(id) + "\t" + f.name + "\t" + f.address + "\t" + f.phone + "\t" + f.fax + "\t" +
                        f.email + "\t" + f.info);
        for (int p : f.products)
            firmprod.push_back(std::to_string(prodLink++) + "\t" + std::to_string(p) + "\t" + std::to_string(f.id));
        for (int s : f.services)
            firmserv.push_back(std::to_string(servLink++) + "\t" + std::to_string(s) + "\t" + std::to_string(f.id));
    }
    for (const auto &p : Products()) product.push_back(std::to_string(p.id) + "\t" + p.name);
    for (const auto &s : Services()) service.push_back(std::to_string(s.id) + "\t" + s.name);
    // The catalogue opens its tables by their bare names, in the disc's root.
    ctx.out.WriteText("firma.txt", firma);
    ctx.out.WriteText("product.txt", product);
    ctx.out.WriteText("service.txt", service);
    ctx.out.WriteText("firmprod.txt", firmprod);
    ctx.out.WriteText("firmserv.txt", firmserv);
}

}  // namespace

void WriteCatalogue(Context &ctx) {
    WriteTables(ctx);
    const std::string folder = "Database_Source\\";
    FontRenderer &fonts = ctx.fonts;

    const Item items[] = {{"ok_1.bmp", 753, 569, 793, 600, "OK"},       {"nr_1.bmp", 705, 485, 737, 505, ">"},
                          {"pr_1.bmp", 662, 485, 694, 505, "<"},        {"st_1.bmp", 380, 579, 485, 599, "По товарам"},
                          {"su_1.bmp", 494, 579, 596, 599, "По услугам"}, {"sa_1.bmp", 605, 579, 709, 599, "Все фирмы"}};
    Image bg(800, 600);
    bg.VerticalGradient(0, 0, 800, 600, Shade(kFrame, 1.2), Shade(kFrame, 0.7));
    TextStyle title{Face::Serif, 28, true, false, kGold};
    fonts.Draw(bg, title, 40, 44, "Каталог фирм");
    TextStyle sub{Face::Sans, 13, false, true, {210, 220, 210}};
    fonts.Draw(bg, sub, 260, 42, "строительство, оборудование, интерьер и сад");
    // The gold rectangle is 2 pixels larger than the paper on every side and shows as its frame,
    // so it must be painted first.
    bg.FillRect(38, 58, 724, 459, Shade(kGold, 0.8));
    bg.FillRect(40, 60, 720, 455, kPaper);
    bg.Noise(40, 60, 720, 455, 3, 71);
    bg.FillRect(56, 98, 688, 2, Shade(kGold, 0.7));   // under the firm's name
    bg.FillRect(56, 232, 688, 1, Shade(kGold, 0.7));  // above the lists
    bg.FillRect(344, 240, 1, 230, Shade(kGold, 0.7));
    bg.FillRect(56, 480, 688, 1, Shade(kGold, 0.7));
    // The background carries the normal look; the loop after the JPEG writes the lit look from the
    // same items.
    for (const Item &it : items) bg.Paste(ItemPicture(fonts, it, false), it.l, it.t);
    TextStyle label{Face::Sans, 12, true, false, kGold};
    fonts.Draw(bg, label, 41, 571, "Поиск по названию:");
    bg.FillRect(40, 574, 193, 19, Shade(kGold, 0.8));
    // This black area is 191 x 17, the same size as the picture in "edit.bmp". Change the two
    // together.
    bg.FillRect(41, 575, 191, 17, {0, 0, 0});
    // Comes after all other painting, so that nothing covers the block, and before the JPEG is
    // written.
    PutProbeBlock(ctx, bg, probe::kCatalogue);
    ctx.out.WriteJpeg(folder + "db screen.jpg", bg);
    for (const Item &it : items) ctx.out.WriteBmp24(folder + it.file, ItemPicture(fonts, it, true));
    Image edit(191, 17, {0, 0, 0});
    edit.FrameRect(0, 0, 191, 17, {142, 170, 188});
    ctx.out.WriteBmp24(folder + "edit.bmp", edit);
    ctx.out.WriteBmp24(folder + "Caret.bmp", Image(2, 15, {255, 255, 255}));

    // The selection window: 340 x 535, list at (23, 37) 276 x 411, scroll bar at x 306..329.
    Image list(340, 535);
    list.VerticalGradient(0, 0, 340, 535, Shade(kFrame, 1.3), Shade(kFrame, 0.8));
    list.FillRect(0, 0, 340, 34, Shade(kFrame, 0.6));
    list.FillRect(21, 35, 280, 415, Shade(kGold, 0.8));
    list.FillRect(23, 37, 276, 411, {239, 231, 173});
    list.FillRect(306, 35, 23, 428, Shade(kFrame, 0.5));
    const Item listItems[] = {{"dblok_1.bmp", 254, 480, 321, 515, "OK"},
                              {"mrka_1.bmp", 16, 460, 161, 480, "Отметить все"},
                              {"mrkn_1.bmp", 170, 460, 305, 480, "Снять отметки"}};
    for (const Item &it : listItems) {
        list.Paste(ItemPicture(fonts, it, false), it.l, it.t);
        ctx.out.WriteBmp24(folder + it.file, ItemPicture(fonts, it, true));
    }
    // Draws one scroll arrow. The dim version is pasted into the window, the lit one written as a
    // file of the same size.
    auto arrow = [&](bool up, bool lit) {
        Image img(18, 11, lit ? Rgb{90, 160, 120} : Rgb{60, 120, 90});
        img.FrameRect(0, 0, 18, 11, Shade(kGold, 0.8));
        Rgb c = lit ? Rgb{255, 226, 120} : Rgb{236, 230, 210};
        if (up)
            img.FillPolygon({5, 8, 13, 8, 9, 2}, c);
        else
            img.FillPolygon({5, 3, 13, 3, 9, 9}, c);
        return img;
    };
    list.Paste(arrow(true, false), 309, 35);
    // The arrow is 11 rows high, so from y = 452 it ends at 463, the lower end of the trough that
    // starts at 35 and is 428 high.
    list.Paste(arrow(false, false), 309, 452);
    ctx.out.WriteBmp24(folder + "sbup_1.bmp", arrow(true, true));
    ctx.out.WriteBmp24(folder + "sbdn_1.bmp", arrow(false, true));
    // The thumb is as wide as the trough, 23 pixels. Its grip lines fall at y = 9, 14 and 19,
    // centred in the 29 rows.
    Image thumb(23, 29, {80, 150, 110});
    thumb.FrameRect(0, 0, 23, 29, Shade(kGold, 0.9), 2);
    for (int y = 9; y <= 19; y += 5) thumb.FillRect(6, y, 11, 1, Shade(kGold, 0.9));
    ctx.out.WriteBmp24(folder + "sboff.bmp", thumb);
    // 324 is 340 - 16, the same right-hand place that the default would choose.
    PutProbeBlock(ctx, list, probe::kSelection, 324, 0);
    ctx.out.WriteJpeg(folder + "db list.jpg", list);

    // Check mark for a marked row: drawn at (5, y) of a 20-pixel row.
    Image check(32, 32, {255, 0, 255});
    check.Line(2, 9, 6, 14, {20, 120, 40}, 3);
    check.Line(6, 14, 13, 3, {20, 120, 40}, 3);
    // The colour passed here must equal the fill above, as the icon writer finds transparent
    // pixels by exact match. At 32 x 32 the picture is taken without scaling, which could blend
    // the key colour into the edges.
    ctx.out.WriteIcon(folder + "checker.ico", check, {255, 0, 255});
}

}  // namespace disc
