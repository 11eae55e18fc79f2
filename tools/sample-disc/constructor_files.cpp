/*
 * Draws the room constructor: interchangeable layers for a kitchen and a bedroom, strips of
 * thumbnails to choose from, and the window with its buttons. Each room has five categories with
 * five variants each, and Layer picks the painter for a category. All layers are full-size
 * pictures in the same perspective, so any variant of one can lie over any variant of another.
 * Pure black means "nothing here" throughout: the thumbnails skip it, and the 8-bit bitmap writer
 * gives it a palette index of its own.
 */
#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"

namespace disc {

namespace {

// The size of every layer and also of the black preview area in the window's background, which is
// filled as 565 x 424 at (197, 134).
constexpr int W = 565, H = 424;
// The room's geometry, shared by all layers so that they fit together.
constexpr int BX = 113, BY = 70, BW = 339, BH = 254;

// Colours must never be pure black: black is the layers' transparency.
Rgb Opaque(Rgb c) { return c == Rgb{0, 0, 0} ? Rgb{8, 8, 8} : c; }

// Indexed by variant, 0 to 4. The floor and the bed use v itself, while other furniture adds an
// offset modulo 5, so that it differs in colour from the floor of the same variant number.
const Rgb kWood[5] = {{176, 124, 74}, {232, 222, 200}, {110, 150, 100}, {170, 60, 50}, {96, 62, 40}};

// The floor is a trapezium from the front edge of the picture to the foot of the back wall, at y =
// 324. Joints are drawn over the fill, and the rug over the joints.
Image FloorLayer(int v) {
    Image img(W, H);
    Rgb base = kWood[v];
    std::vector<double> floor = {0, H, W, H, BX + BW, BY + BH, BX, BY + BH};
    img.FillPolygon(floor, base);
    for (int i = 1; i < 12; ++i) {
        double t = i / 12.0;
        if (v == 2 || v == 3) {  // tiles: a grid in perspective
            // Squaring t crowds the cross joints towards the back wall: i = 1 gives y of about
            // 324.7, i = 6 gives 349 and i = 11 about 408.
            double y = BY + BH + (H - BY - BH) * t * t;
            // The ends follow the slanted sides of the floor. At y = 349, a quarter of the way to
            // the front, l is 84.75 and r is 480.25.
            double l = BX * (1 - (y - BY - BH) / (H - BY - BH)), r = W - l;
            img.Line(l, y, r, y, Shade(base, 0.75), 2);
        }
        // Joins equal fractions of the back and front edges, so the lines spread towards the
        // viewer; the middle one, at t = 0.5, stands upright at x = 282.5.
        img.Line(BX + BW * t, BY + BH, W * t, H, Shade(base, 0.78), 2);
    }
    if (v == 4) {  // a rug
        img.FillPolygon({160, 400, 405, 400, 380, 345, 185, 345}, {150, 40, 50});
        img.FillPolygon({172, 394, 393, 394, 372, 351, 193, 351}, {200, 150, 80});
    }
    return img;
}

Image WallLayer(int v, bool kitchen) {
    Image img(W, H);
    static const Rgb walls[5] = {{236, 226, 206}, {206, 224, 236}, {226, 236, 206}, {240, 214, 200}, {200, 170, 130}};
    Rgb c = walls[v];
    // The side walls are darker than the back wall, by different amounts, which sets the three
    // planes apart. Stripes and logs are drawn on the back wall only.
    img.FillPolygon({0, 0, BX, BY, BX, BY + BH, 0, H}, Shade(c, 0.84));
    img.FillPolygon({W, 0, BX + BW, BY, BX + BW, BY + BH, W, H}, Shade(c, 0.92));
    img.FillRect(BX, BY, BW, BH, c);
    if (v == 1 || v == 3)  // striped wallpaper
        for (int x = BX; x < BX + BW; x += 18) img.FillRect(x, BY, 6, BH, Shade(c, 0.93));
    if (v == 4)  // log wall
        for (int y = BY; y < BY + BH; y += 22) img.FillRect(BX, y, BW, 3, Shade(c, 0.7));
    // The window sits higher in the kitchen, above the worktop.
    int wx = BX + BW / 2 - 50, wy = kitchen ? BY + 30 : BY + 50, ww = 100, wh = kitchen ? 90 : 120;
    // The frame is 6 pixels wider than the opening on each side. A kitchen window with its frame
    // ends at y = 196, clear of the worktop that starts at 238; the bedroom's lower window would
    // reach 246.
    img.FillRect(wx - 6, wy - 6, ww + 12, wh + 12, {250, 250, 245});
    img.VerticalGradient(wx, wy, ww, wh, {150, 200, 235}, {215, 236, 246});
    img.FillRect(wx + ww / 2 - 2, wy, 4, wh, {250, 250, 245});
    img.FillRect(BX, BY + BH - 8, BW, 8, Shade(c, 0.66));
    return img;
}

Image CeilingLayer(int v) {
    Image img(W, H);
    static const Rgb ceil[5] = {{248, 246, 240}, {236, 224, 200}, {200, 160, 110}, {246, 240, 228}, {230, 236, 244}};
    // The trapezium shares its lower edge with the top of the back wall, and its sides with the
    // upper edges of the side walls.
    img.FillPolygon({0, 0, W, 0, BX + BW, BY, BX, BY}, ceil[v]);
    if (v == 1 || v == 2)  // beams
        for (int i = 1; i < 6; ++i) {
            // Beams join equal fractions of the front and back edges, so they converge like the
            // floor joints.
            double t = i / 6.0;
            img.Line(W * t, 0, BX + BW * t, BY, Shade(ceil[v], 0.6), 8);
        }
    if (v == 3) img.FillPolygon({60, 8, W - 60, 8, BX + BW - 30, BY - 8, BX + 30, BY - 8}, Shade(ceil[v], 0.9));
    if (v == 4) {  // a lamp
        img.FillRect(W / 2 - 1, 0, 3, 40, {90, 90, 90});
        // The shade starts at y = 38 while the cord runs to 40, so no gap shows between them.
        img.FillPolygon({W / 2.0 - 30, 60, W / 2.0 + 30, 60, W / 2.0 + 12, 38, W / 2.0 - 12, 38}, {240, 200, 120});
    }
    return img;
}

Image KitchenFurniture(int v) {
    Image img(W, H);
    // The offset wraps round: variant 4 takes kWood[0].
    Rgb c = Opaque(kWood[(v + 1) % 5]);
    // Lower cabinets with a worktop, upper cabinets either side of the window.
    img.FillRect(BX, BY + BH - 80, BW, 80, c);
    img.FillRect(BX - 4, BY + BH - 86, BW + 8, 8, {200, 196, 186});
    // Doors start at x = 117 and repeat every 56 pixels up to 397. That makes six, and the last
    // ends at 449, inside the back wall's right edge at 452.
    for (int x = BX + 4; x < BX + BW - 40; x += 56) {
        img.FrameRect(x, BY + BH - 72, 52, 66, Shade(c, 0.7), 2);
        img.FillRect(x + 22, BY + BH - 62, 8, 3, {200, 200, 200});
    }
    // The upper cabinets cover x 113..213 and 352..452, which leaves the framed kitchen window at
    // 226..338 free.
    img.FillRect(BX, BY + 10, 100, 80, c);
    img.FillRect(BX + BW - 100, BY + 10, 100, 80, c);
    img.FrameRect(BX + 4, BY + 14, 44, 72, Shade(c, 0.7), 2);
    img.FrameRect(BX + 52, BY + 14, 44, 72, Shade(c, 0.7), 2);
    img.FrameRect(BX + BW - 96, BY + 14, 44, 72, Shade(c, 0.7), 2);
    img.FrameRect(BX + BW - 48, BY + 14, 44, 72, Shade(c, 0.7), 2);
    img.FillRect(BX + BW - 160, BY + BH - 84, 60, 4, {60, 60, 66});  // hob
    return img;
}

Image KitchenTable(int v) {
    Image img(W, H);
    Rgb c = Opaque(kWood[(v + 3) % 5]);
    img.FillPolygon({170, 330, 395, 330, 420, 360, 145, 360}, c);
    img.FillRect(155, 360, 10, 50, Shade(c, 0.7));
    img.FillRect(400, 360, 10, 50, Shade(c, 0.7));
    for (int x : {120, 430}) {  // chairs
        img.FillRect(x, 300, 14, 90, Shade(c, 0.85));
        img.FillRect(x - 6, 350, 26, 8, Shade(c, 0.85));
    }
    // Only variants 0, 2 and 4 have the bowl.
    if (v % 2 == 0) img.FillEllipse(282, 322, 26, 10, {230, 230, 240});  // a bowl
    return img;
}

Image Bed(int v) {
    Image img(W, H);
    static const Rgb linen[5] = {{236, 236, 246}, {200, 60, 60}, {120, 160, 210}, {240, 220, 160}, {110, 150, 110}};
    Rgb frame = Opaque(kWood[v]);
    img.FillRect(170, 240, 225, 70, Shade(frame, 0.9));  // headboard
    img.FillPolygon({150, 310, 415, 310, 450, 400, 115, 400}, linen[v]);
    img.FillRect(115, 400, 335, 14, frame);
    // The pillows lie across the edge between headboard and linen at y = 310, so they must be
    // painted after both.
    img.FillRoundRect(185, 296, 80, 26, 8, {250, 250, 250});
    img.FillRoundRect(300, 296, 80, 26, 8, {250, 250, 250});
    return img;
}

Image BedroomFurnishings(int v) {
    Image img(W, H);
    Rgb c = Opaque(kWood[(v + 2) % 5]);
    img.FillRect(20, 120, 80, 260, c);  // wardrobe on the left wall
    img.FrameRect(24, 126, 34, 248, Shade(c, 0.7), 2);
    img.FrameRect(62, 126, 34, 248, Shade(c, 0.7), 2);
    img.FillRect(120, 290, 44, 50, Shade(c, 0.9));  // nightstands
    img.FillRect(402, 290, 44, 50, Shade(c, 0.9));
    img.FillPolygon({130, 290, 154, 290, 148, 270, 136, 270}, {250, 220, 140});
    img.FillPolygon({412, 290, 436, 290, 430, 270, 418, 270}, {250, 220, 140});
    img.FillPolygon({100, 420, 465, 420, 440, 380, 125, 380}, Shade(c, 1.2));  // rug
    return img;
}

// Maps a category number to its painter; the order must match the layer and strip name tables in
// WriteConstructor. Floors and ceilings are the same in both rooms, walls differ in the window's
// place, and the last two categories have separate painters. Any number above 3 lands in the
// default.
Image Layer(bool kitchen, int category, int v) {
    switch (category) {
        case 0: return FloorLayer(v);
        case 1: return WallLayer(v, kitchen);
        case 2: return CeilingLayer(v);
        case 3: return kitchen ? KitchenFurniture(v) : Bed(v);
        default: return kitchen ? KitchenTable(v) : BedroomFurnishings(v);
    }
}

}  // namespace

// Writes the layers and strips for both rooms first, then the background with its buttons. The
// backslashes in the names are turned into host separators by the writer.
void WriteConstructor(Context &ctx) {
    const std::string folder = "Constructor\\";
    FontRenderer &fonts = ctx.fonts;
    const char *kitchenLayers[5] = {"pol", "wal", "pot", "kit", "sto"};
    const char *bedroomLayers[5] = {"pol", "wal", "pot", "bed", "obs"};
    const char *kitchenStrips[5] = {"kit-pol-5.jpg", "kit-wall-5.jpg", "kit-pot-5.jpg", "kit-mebl-5.jpg",
                                    "kit-sto-5.jpg"};
    const char *bedroomStrips[5] = {"spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg", "spal-mebl-5.jpg",
                                    "spal-obst-5.jpg"};
    for (int room = 0; room < 2; ++room) {
        bool kitchen = room == 0;
        for (int c = 0; c < 5; ++c) {
            Image strip(147, 550, {60, 40, 20});
            for (int v = 0; v < 5; ++v) {
                Image layer = Layer(kitchen, c, v);
                // Variants count from 0 in the code and from 1 in file names: the kitchen's first
                // floor is "kit1-pol.bmp", the bedroom's last furnishings "spl5-obs.bmp".
                std::string name = std::string(kitchen ? "kit" : "spl") + std::to_string(v + 1) + "-" +
                                   (kitchen ? kitchenLayers[c] : bedroomLayers[c]) + ".bmp";
                // The layer is saved before it is composed over a neutral colour, so the bitmap
                // keeps its transparent black.
                ctx.out.WriteBmp8(folder + name, layer);
                // The strip shows each variant over a neutral room, 5 cells of 110 rows.
                Image shown(W, H, {120, 110, 100});
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (!(layer.At(x, y) == Rgb{0, 0, 0})) shown.Set(x, y, layer.At(x, y));
                // The light mat is 3 pixels larger than the thumbnail on every side. Cell v starts
                // at row 110 v, so the fifth ends at the strip's full height of 550.
                strip.FillRect(4, 110 * v + 4, 139, 102, {230, 210, 170});
                strip.Paste(shown.Scaled(133, 96), 7, 110 * v + 7);
            }
            ctx.out.WriteJpeg(folder + (kitchen ? kitchenStrips[c] : bedroomStrips[c]), strip);
        }
    }

    Image bg(800, 600);
    bg.VerticalGradient(0, 0, 800, 600, {120, 80, 30}, {60, 38, 14});
    bg.FillRect(16, 22, 155, 558, {230, 200, 150});
    bg.FillRect(193, 130, 573, 432, {230, 200, 150});
    // Exactly the size of a layer, inside a border of 4 pixels.
    bg.FillRect(197, 134, 565, 424, {0, 0, 0});
    TextStyle title{Face::Serif, 22, true, false, {250, 230, 180}};
    fonts.Draw(bg, title, 200, 28, "Конструктор интерьера");
    const int squares[5] = {200, 294, 388, 482, 576};
    const char *labels[5] = {"Пол", "Стены", "Потолок", "Мебель", "Обстановка"};
    const char *files[5] = {"Floor.bmp", "Walls.bmp", "Ceiling.bmp", "Furniture.bmp", "Tables.bmp"};
    ButtonLook look{{150, 100, 40}, {255, 245, 220}, {255, 220, 100}, Face::Sans, 13, true, false};
    for (int c = 0; c < 5; ++c) {
        int x = squares[c];
        bg.FillRect(x, 43, 80, 60, {240, 220, 180});
        // The icons come from the kitchen's first variant, composed over the square's own colour
        // so that the empty parts blend in.
        Image icon = Layer(true, c, 0);
        Image shown(W, H, {240, 220, 180});
        for (int y = 0; y < H; ++y)
            for (int xx = 0; xx < W; ++xx)
                if (!(icon.At(xx, y) == Rgb{0, 0, 0})) shown.Set(xx, y, icon.At(xx, y));
        bg.Paste(shown.Scaled(76, 56), x + 2, 45);
        int lx = c == 4 ? 577 : x;
        // State 1 is baked into the background and state 2 saved as a file; both have the same
        // size, so one can replace the other.
        bg.Paste(PaintButton(fonts, 80, 24, labels[c], look, 1), lx, 103);
        ctx.out.WriteBmp24(folder + "Buttons\\" + files[c], PaintButton(fonts, 80, 24, labels[c], look, 2));
    }
    struct Btn {
        const char *file, *caption;
        int l, t, r, b;
    };
    const Btn btns[] = {{"Kitchen.bmp", "Кухня", 667, 38, 721, 66},
                        {"Bedroom.bmp", "Спальня", 724, 38, 792, 63},
                        {"Return.bmp", "Назад", 708, 579, 800, 600},
                        {"Torvi.bmp", "ТОРВИ", 197, 562, 327, 600}};
    for (const Btn &b : btns) {
        // A copy, so that the special colour and text size of one button do not carry over to the
        // next.
        ButtonLook l = look;
        if (std::string(b.file) == "Torvi.bmp") l.base = {150, 20, 40}, l.textHeight = 18;
        bg.Paste(PaintButton(fonts, b.r - b.l, b.b - b.t, b.caption, l, 1), b.l, b.t);
        ctx.out.WriteBmp24(folder + "Buttons\\" + b.file, PaintButton(fonts, b.r - b.l, b.b - b.t, b.caption, l, 2));
    }
    PutProbeBlock(ctx, bg, probe::kConstructor);
    ctx.out.WriteJpeg(folder + "Background.jpg", bg);
}

}  // namespace disc
