/*
 * Paints the main screen and the section screens, each as an 800 by 600 background JPEG with its
 * buttons as separate bitmaps. Shapes are painted back to front, so later calls cover earlier
 * ones. Sections() supplies captions, colours, folders and places, and a section's index also
 * picks its illustration, seed and probe mark, so the order of Sections() must match both
 * switches. WriteButtonStates makes the four pictures of a button for both kinds of screen, from a
 * look that the caller fills in.
 */
#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"

namespace disc {

namespace {

// No height is kept: the bar buttons are all painted 20 pixels high, to suit a bar of 24.
struct BarButton {
    const char *name;
    int x, w;
    const char *caption;
};

// The bottom bar is shared by the main screen ("Exit") and the section screens ("Return").
const BarButton kBar[] = {{"Catalogue", 201, 78, "Каталог"},   {"Vocabulary", 287, 94, "Словарь"},
                          {"Fun", 391, 97, "Досуг"},           {"Options", 496, 96, "Настройки"},
                          {"About", 599, 115, "О программе"}, {"Exit", 719, 71, "Выход"},
                          {"Return", 719, 71, "Назад"}};

const ButtonLook kBarLook{{70, 58, 46}, {236, 226, 204}, {255, 214, 90}, Face::Sans, 12, true, true};

// folder must end in a backslash, since the name is joined straight to it: Exit in the main
// window's folder becomes Main_Window\Exit.0.bmp to Main_Window\Exit.3.bmp.
void WriteButtonStates(Context &ctx, const std::string &folder, const std::string &name, int w, int h,
                       const std::string &caption, const ButtonLook &look) {
    // Callers reuse one look for several buttons, so the stripe is changed on a copy.
    ButtonLook marked = look;
    marked.stripe = look.stripe && ctx.probes;  // the state stripe is a probe mark
    for (int s = 0; s < 4; ++s)
        ctx.out.WriteBmp24(folder + name + "." + std::to_string(s) + ".bmp",
                           PaintButton(ctx.fonts, w, h, caption, marked, s));
}

// The picture is 220 by 165, the size of the well in the main screen's preview box. section must
// be a real index even for the default branch, because Sections() is indexed before the switch.
Image PreviewPicture(const Context &ctx, int section, uint32_t seed) {
    Image img(220, 165);
    const Section &sec = Sections()[size_t(section)];
    switch (section) {
        case 0: {  // traditions: a log house among spruces
            DrawLandscape(img, 0, 0, 220, 165, {}, 95, seed);
            HouseStyle st;
            st.walls = Walls::Logs;
            st.wall = {176, 120, 70};
            st.roof = {110, 70, 50};
            st.windows = 2;
            DrawHouse(img, 60, 140, 100, 90, st, seed);
            DrawSpruce(img, 30, 145, 80, {40, 90, 50});
            DrawSpruce(img, 190, 148, 70, {40, 90, 50});
            break;
        }
        case 1: {  // modern: flat roof and glass
            DrawLandscape(img, 0, 0, 220, 165, {{60, 120, 200}, {190, 220, 245}, {130, 180, 100}, {80, 140, 70}},
                          100, seed);
            HouseStyle st;
            st.roof_kind = Roof::Flat;
            st.walls = Walls::Glass;
            st.wall = {235, 235, 230};
            st.roof = {70, 75, 85};
            DrawHouse(img, 40, 145, 140, 80, st, seed);
            break;
        }
        case 2: {  // equipment: a boiler room drawn as a plan
            DrawBlueprint(img, 0, 0, 220, 165, {225, 240, 236}, {30, 90, 90}, 3, seed);
            img.FillEllipse(150, 60, 22, 22, {200, 80, 40});
            img.FillRect(143, 82, 14, 50, {150, 150, 160});
            img.Line(60, 120, 140, 120, {40, 120, 200}, 4);
            img.Line(60, 130, 140, 130, {200, 60, 40}, 4);
            break;
        }
        case 3:  // technology: a roof truss
            DrawBlueprint(img, 0, 0, 220, 165, {240, 232, 210}, {90, 70, 40}, 2, seed);
            break;
        case 4:  // interior
            DrawRoom(img, 0, 0, 220, 165, {{160, 110, 70}, {236, 214, 200}, {245, 238, 230}, sec.accent, true}, seed);
            img.FillRoundRect(70, 110, 80, 30, 6, {150, 50, 50});
            // Covers rows 100 to 113 and so overlaps the top four rows of the block at 110, which
            // joins the two without a gap.
            img.FillRect(75, 100, 70, 14, {170, 70, 70});
            break;
        default: {  // landscape: a garden with a pond
            DrawLandscape(img, 0, 0, 220, 165, {}, 60, seed);
            DrawPath(img, 110, 165, 120, 110, 34, {200, 185, 150});
            DrawPond(img, 120, 110, 55, 22);
            DrawFlowerBed(img, 15, 120, 60, 30, seed + 1);
            DrawRoundTree(img, 190, 100, 70, {70, 140, 60}, seed + 2);
            break;
        }
    }
    img.FrameRect(0, 0, 220, 165, {250, 245, 230}, 2);
    if (ctx.probes) {
        // Starts at (2, 2), just inside the 2-pixel frame, and is painted after it so that the
        // colour stays whole.
        probe::Colour c = probe::kPreview[section];
        img.FillRect(2, 2, 10, 10, {c.r, c.g, c.b});
    }
    return img;
}

}  // namespace

void WriteMainWindow(Context &ctx) {
    const std::string folder = "Main_Window\\";
    Image bg(800, 600);
    // Sky and a summer landscape with the guide's own cottage.
    DrawLandscape(bg, 0, 0, 800, 600, {{70, 130, 200}, {205, 226, 240}, {130, 180, 95}, {60, 120, 55}}, 330, 11);
    HouseStyle st;
    st.second_floor = true;
    st.windows = 3;
    st.porch = true;
    st.roof_kind = Roof::Mansard;
    st.wall = {236, 222, 190};
    st.roof = {160, 70, 48};
    DrawHouse(bg, 440, 500, 250, 250, st, 12);
    DrawSpruce(bg, 390, 520, 170, {38, 90, 52});
    DrawSpruce(bg, 745, 515, 150, {38, 90, 52});
    DrawRoundTree(bg, 705, 530, 120, {80, 150, 70}, 13);
    DrawFence(bg, 330, 560, 470, 26, {240, 236, 226});
    DrawPath(bg, 565, 600, 575, 500, 110, {205, 190, 160});
    // Title.
    bg.VerticalGradient(0, 0, 540, 120, {40, 30, 24}, {96, 70, 50});
    // Three rows from 118 cover the gradient's last two and one row below it, so no gap shows
    // between title and rule.
    bg.FillRect(0, 118, 540, 3, {230, 190, 110});
    TextStyle title{Face::Serif, 54, true, false, {250, 226, 160}};
    ctx.fonts.Draw(bg, title, 24, 66, "РОВЕНГАЛ");
    TextStyle sub{Face::Serif, 19, false, true, {240, 232, 214}};
    ctx.fonts.Draw(bg, sub, 26, 98, "Загородный дом: от проекта до сада");
    // The preview box and the panel behind the section buttons.
    bg.FillRect(548, 4, 236, 181, {60, 44, 34});
    // Each frame is inset by 4 pixels on all sides: 236 by 181, then 228 by 173, which leaves the
    // 220 by 165 well at (556, 12) for a preview.
    bg.FillRect(552, 8, 228, 173, {236, 222, 190});
    bg.VerticalGradient(556, 12, 220, 165, {120, 100, 80}, {80, 64, 52});
    TextStyle hint{Face::Sans, 13, false, true, {240, 230, 210}};
    ctx.fonts.DrawCentred(bg, hint, 556, 12, 220, 165, "Выберите раздел");
    // The section buttons run from y = 148 to 357 + 42 = 399 and are at most 310 wide, so this
    // panel, 318 wide and ending at 408, shows around them.
    bg.VerticalGradient(0, 140, 318, 268, {58, 42, 32}, {90, 66, 48});
    bg.FillRect(316, 140, 3, 268, {230, 190, 110});
    bg.VerticalGradient(0, 576, 800, 24, {52, 42, 34}, {30, 24, 20});
    PutProbeBlock(ctx, bg, probe::kMainScreen);
    ctx.out.WriteJpeg(folder + "MainScreen.jpg", bg);

    // Rows stand in screen order, while section is the index into Sections(): Technology is third
    // on the screen but has index 3, and Equipment is fourth but has index 2. When rows are moved,
    // section and preview must move with them.
    struct SectionButton {
        const char *name;
        int y, w, h, section;
        const char *preview;
    };
    const SectionButton buttons[] = {{"Traditions", 148, 310, 41, 0, "Pic-History.Bmp"},
                                     {"Modern", 190, 310, 41, 1, "Pic-Modern.Bmp"},
                                     {"Technology", 233, 305, 41, 3, "Pic-Build.Bmp"},
                                     {"Equipment", 274, 278, 42, 2, "Pic-Equip.Bmp"},
                                     {"Interior", 316, 276, 41, 4, "Pic-Interiors.Bmp"},
                                     {"Landscape", 357, 280, 42, 5, "Pic-Landscp.Bmp"}};
    for (const auto &b : buttons) {
        const Section &sec = Sections()[size_t(b.section)];
        ButtonLook look{Shade(sec.accent, 0.75), {255, 255, 255}, {255, 226, 120}, Face::Serif, 19, true, true};
        WriteButtonStates(ctx, folder, b.name, b.w, b.h, sec.caption, look);
        ctx.out.WriteBmp24(folder + b.preview, PreviewPicture(ctx, b.section, 100 + uint32_t(b.section)));
    }
    // Return goes into this folder too, although the section screens use it, so this loop writes 7
    // * 4 = 28 bitmaps.
    for (const auto &b : kBar) WriteButtonStates(ctx, folder, b.name, b.w, 20, b.caption, kBarLook);

    // The strip under a slide show's control bar.
    Image bar(800, 21);
    bar.VerticalGradient(0, 0, 800, 21, {58, 48, 38}, {26, 22, 18});
    bar.FillRect(0, 0, 800, 1, {200, 170, 110});
    TextStyle small{Face::Sans, 11, false, false, {200, 190, 170}};
    ctx.fonts.Draw(bar, small, 10, 15, "Ровенгал — путеводитель по загородному строительству");
    ctx.out.WriteBmp24(folder + "Bottom_Bar.bmp", bar);
}

void WriteSectionScreens(Context &ctx) {
    int index = 0;
    for (const Section &sec : Sections()) {
        Image bg(800, 600);
        // Steps of 17 leave room for the + 1 and + 2 offsets below: section 0 uses 200 and 201,
        // and section 1 starts at 217.
        uint32_t seed = 200 + uint32_t(index) * 17;
        bg.VerticalGradient(0, 0, 800, 600, sec.light, Shade(sec.light, 0.82));
        // The illustration fills the side opposite the topic buttons.
        int illX = sec.buttonsOnRight ? 20 : 360, illW = 420;
        int illY = 215, illH = 340;
        // The cases follow the same order as in PreviewPicture, so a section's preview and its
        // screen show the same subject. Changing the order of Sections() means changing both.
        switch (index) {
            case 0: {
                // A street of traditions: a half-timbered house and an alpine chalet.
                DrawLandscape(bg, illX, illY, illW, illH, {}, 150, seed);
                // Places are offsets from illX and illY, so one drawing serves either side: + 30
                // is x = 50 when the buttons are on the right and 390 when they are on the left.
                HouseStyle timber;
                timber.walls = Walls::Timber;
                timber.wall = {240, 230, 205};
                timber.roof = {150, 62, 44};
                timber.second_floor = true;
                DrawHouse(bg, illX + 30, illY + 300, 170, 190, timber, seed);
                HouseStyle chalet;
                chalet.walls = Walls::Stone;
                chalet.wall = {190, 185, 175};
                chalet.roof = {110, 80, 60};
                chalet.roof_kind = Roof::Chalet;
                DrawHouse(bg, illX + 250, illY + 305, 140, 130, chalet, seed + 1);
                DrawSpruce(bg, illX + 225, illY + 310, 120, {40, 90, 50});
                DrawSpruce(bg, illX + 392, illY + 315, 90, {40, 90, 50});
                break;
            }
            case 1: {
                DrawLandscape(bg, illX, illY, illW, illH,
                              {{60, 120, 200}, {190, 220, 245}, {130, 180, 100}, {80, 140, 70}}, 170, seed);
                HouseStyle st;
                st.roof_kind = Roof::Flat;
                st.walls = Walls::Glass;
                st.wall = {240, 240, 236};
                st.roof = {70, 75, 85};
                st.second_floor = true;
                DrawHouse(bg, illX + 70, illY + 300, 280, 170, st, seed);
                break;
            }
            case 2:
                DrawBlueprint(bg, illX, illY, illW, illH, {225, 240, 236}, {30, 90, 90}, 3, seed);
                bg.FillEllipse(illX + 300, illY + 120, 40, 40, {200, 80, 40});
                bg.Line(illX + 80, illY + 260, illX + 300, illY + 260, {40, 120, 200}, 6);
                bg.Line(illX + 80, illY + 280, illX + 300, illY + 280, {200, 60, 40}, 6);
                break;
            case 3:
                DrawBlueprint(bg, illX, illY, illW, illH, {240, 232, 210}, {90, 70, 40}, 0, seed);
                break;
            case 4: {
                DrawRoom(bg, illX, illY, illW, illH, {{160, 110, 70}, {236, 214, 200}, {245, 238, 230}, sec.accent, true},
                         seed);
                bg.FillRoundRect(illX + 130, illY + 230, 160, 60, 10, {150, 50, 50});
                bg.FillRect(illX + 140, illY + 210, 140, 26, {170, 70, 70});
                break;
            }
            default: {
                DrawLandscape(bg, illX, illY, illW, illH, {}, 110, seed);
                DrawPath(bg, illX + 200, illY + illH, illX + 240, illY + 230, 70, {200, 185, 150});
                DrawPond(bg, illX + 250, illY + 230, 110, 45);
                DrawFlowerBed(bg, illX + 20, illY + 250, 120, 60, seed + 1);
                DrawRoundTree(bg, illX + 370, illY + 190, 140, {70, 140, 60}, seed + 2);
                break;
            }
        }
        // Grown by 4 on each side to match the thickness, so the frame lies around the picture and
        // not on it. Its lower edge is at 559, clear of the bottom bar at 576.
        bg.FrameRect(illX - 4, illY - 4, illW + 8, illH + 8, sec.dark, 4);
        // Frame for the back movie.
        bg.FillRect(sec.movieX - 5, sec.movieY - 5, 230, 175, sec.dark);
        bg.FillRect(sec.movieX, sec.movieY, 220, 165, {20, 20, 20});
        // Section title, beside the movie.
        bool movieLeft = sec.movieX < 400;
        // Text at 260 clears a movie on the left only while movieX + 225, the right edge of its
        // border, is at most 260.
        int titleX = movieLeft ? 260 : 24;
        TextStyle title{Face::Serif, 34, true, false, sec.dark};
        // With 34-pixel letters and a gap of 6, the baselines fall at 60 + 30 = 90 and then 130. A
        // third line would land at 170, past the subtitle's baseline at 160, so a caption must fit
        // in two.
        ctx.fonts.DrawWrapped(bg, title, titleX, 60, 500, sec.caption, 6);
        TextStyle sub{Face::Sans, 15, false, true, Shade(sec.dark, 1.3)};
        ctx.fonts.Draw(bg, sub, titleX, 160,
                       sec.buttonsOnRight ? "Выберите тему справа — начнётся показ" : "Выберите тему слева — начнётся показ");
        // Panel behind the topic buttons.
        int left = 800, top = 600, right = 0, bottom = 0;
        // Grows a box from inverted limits, so the first topic on the screen sets all four edges;
        // at least one topic is needed. Topics at (30, 220) sized 200 by 24 and at (30, 250) sized
        // 210 by 24 span x 30 to 240 and y 220 to 274, and the panel becomes 218 by 66 at (26,
        // 214).
        for (const auto &t : sec.topics) {
            left = std::min(left, t.x), top = std::min(top, t.y);
            right = std::max(right, t.x + t.w), bottom = std::max(bottom, t.y + t.h);
        }
        bg.FillRect(left - 4, top - 6, right - left + 8, bottom - top + 12, Shade(sec.dark, 1.1));
        // Painted after the panel, so the bar stays whole if the topics reach down to it.
        bg.VerticalGradient(0, 576, 800, 24, {52, 42, 34}, {30, 24, 20});
        PutProbeBlock(ctx, bg, probe::kSectionScreen[index]);
        ctx.out.WriteJpeg(sec.folder + sec.background, bg);

        ButtonLook look{sec.accent, {255, 255, 255}, {255, 236, 140}, Face::Sans, 15, true, true};
        for (const auto &t : sec.topics) {
            ButtonLook l = look;
            // Two thirds of the button's height, capped at 18: a height of 20 gives 13, and 27 or
            // more gives 18. Multiplying first matters, as 2 / 3 in integers is 0.
            l.textHeight = std::min(18, t.h * 2 / 3);
            WriteButtonStates(ctx, sec.folder, t.name, t.w, t.h, t.caption, l);
        }
        // Must be reached on every pass: a continue added above would give the next section the
        // wrong drawing, seed and probe mark.
        ++index;
    }
}

}  // namespace disc
