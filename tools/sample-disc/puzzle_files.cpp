/*
 * Produces the contents of the puzzle folder: five pictures, the screen background, two button
 * images, an icon, five tunes and three sounds. PuzzlePicture paints a scene for a number from 1
 * to 5, and WritePuzzle saves each scene and pastes a reduced copy into the background in the same
 * pass. The background is built up in steps and gets its probe block last, just before it is
 * written as bg.jpg.
 */
#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"
#include "sound_files.h"

namespace disc {

namespace {

// Numbers other than 1 to 4 take the chalet. Seeds are 13 apart, so the small offsets added here
// and in DrawLandscape (up to + 7) do not meet the next picture's seed.
Image PuzzlePicture(int n) {
    Image img(500, 420);
    uint32_t seed = 500 + uint32_t(n) * 13;
    switch (n) {
        case 1: {  // a summer cottage
            DrawLandscape(img, 0, 0, 500, 420, {}, 230, seed);
            HouseStyle st;
            st.second_floor = true;
            st.porch = true;
            DrawHouse(img, 130, 340, 240, 230, st, seed);
            DrawRoundTree(img, 440, 350, 180, {80, 150, 70}, seed + 1);
            DrawFlowerBed(img, 20, 350, 140, 50, seed + 2);
            break;
        }
        case 2: {  // a log house in winter
            Landscape land;
            land.winter = true;
            land.sky_top = {120, 150, 200};
            DrawLandscape(img, 0, 0, 500, 420, land, 240, seed);
            HouseStyle st;
            st.walls = Walls::Logs;
            st.wall = {176, 120, 70};
            st.roof = {235, 240, 248};
            st.porch = true;
            DrawHouse(img, 120, 350, 260, 220, st, seed);
            DrawSpruce(img, 60, 360, 220, {40, 80, 60});
            DrawSpruce(img, 450, 360, 200, {40, 80, 60});
            break;
        }
        case 3:  // a garden pond
            DrawLandscape(img, 0, 0, 500, 420, {}, 150, seed);
            DrawPond(img, 260, 290, 170, 70);
            DrawRoundTree(img, 70, 260, 200, {70, 140, 60}, seed + 1);
            DrawFlowerBed(img, 330, 350, 150, 55, seed + 2);
            break;
        case 4: {  // a living room with a fireplace
            DrawRoom(img, 0, 0, 500, 420, {{150, 100, 60}, {232, 212, 190}, {245, 238, 230}, {140, 50, 50}, true},
                     seed);
            img.FillRect(190, 200, 120, 130, {170, 90, 70});
            img.FillRect(215, 250, 70, 80, {40, 25, 20});
            // Surround, opening and glow are painted in that order; the glow's lower edge, 315 +
            // 15 = 330, meets the bottom of the opening, 250 + 80.
            img.FillEllipse(250, 315, 25, 15, {250, 160, 40});
            img.FillRoundRect(40, 300, 130, 60, 10, {120, 60, 60});
            break;
        }
        default: {  // a chalet below the mountains
            DrawLandscape(img, 0, 0, 500, 420, {{80, 140, 210}, {210, 230, 245}, {110, 160, 90}, {60, 120, 55}}, 250,
                          seed);
            // Both mountains stand on y 250, the horizon passed to DrawLandscape, and cover its
            // hills there. The snow caps reuse each peak's tip, so moving a peak means moving its
            // cap.
            img.FillPolygon({0, 250, 120, 60, 230, 250}, {150, 160, 180});
            img.FillPolygon({120, 60, 150, 110, 90, 110}, {245, 248, 252});
            img.FillPolygon({200, 250, 350, 40, 500, 250}, {140, 150, 170});
            img.FillPolygon({350, 40, 390, 100, 310, 100}, {245, 248, 252});
            HouseStyle st;
            st.walls = Walls::Stone;
            st.wall = {190, 185, 175};
            st.roof = {110, 80, 60};
            st.roof_kind = Roof::Chalet;
            DrawHouse(img, 140, 360, 220, 170, st, seed);
            break;
        }
    }
    img.FrameRect(0, 0, 500, 420, {250, 245, 230}, 1);
    return img;
}

}  // namespace

void WritePuzzle(Context &ctx) {
    const std::string folder = "Puzzle_Source\\";
    Image bg(800, 600);
    bg.VerticalGradient(0, 0, 800, 600, {70, 30, 90}, {30, 12, 40});
    bg.FillRect(226, 111, 512, 432, {200, 170, 110});
    // The 500 x 420 well has the size of PuzzlePicture's image; the frame behind it shows 6 pixels
    // on each side.
    bg.FillRect(232, 117, 500, 420, {20, 10, 24});
    TextStyle title{Face::Serif, 30, true, false, {245, 220, 160}};
    ctx.fonts.Draw(bg, title, 232, 60, "Головоломка");
    TextStyle hint{Face::Sans, 14, false, true, {220, 210, 230}};
    ctx.fonts.Draw(bg, hint, 232, 90, "Выберите картину слева и соберите её, передвигая фрагменты");
    for (int n = 1; n <= 5; ++n) {
        Image pic = PuzzlePicture(n);
        ctx.out.WriteJpeg(folder + "puzzle" + std::to_string(n) + ".jpg", pic);
        int top = 23 + 111 * (n - 1);
        bg.FillRect(22, top - 4, 139, 117, {200, 170, 110});
        bg.Paste(pic.Scaled(131, 109), 26, top);
    }
    ButtonLook look{{110, 60, 130}, {245, 235, 250}, {255, 220, 110}, Face::Sans, 13, true, false};
    // Painted into the background at the lower right: 698 + 102 = 800 and 579 + 21 = 600. The two
    // BMP files below have the same sizes as these buttons, so they can cover them exactly.
    bg.Paste(PaintButton(ctx.fonts, 102, 21, "Выход", look, 1), 698, 579);
    bg.Paste(PaintButton(ctx.fonts, 100, 21, "Перемешать", look, 1), 569, 579);
    ctx.out.WriteBmp24(folder + "exit.bmp", PaintButton(ctx.fonts, 102, 21, "Выход", look, 2));
    ctx.out.WriteBmp24(folder + "rand.bmp", PaintButton(ctx.fonts, 100, 21, "Перемешать", look, 2));
    // Must follow all other painting, or something could cover the colour that tests read.
    PutProbeBlock(ctx, bg, probe::kPuzzle);
    ctx.out.WriteJpeg(folder + "bg.jpg", bg);

    Image marker(32, 32, {255, 0, 255});
    // FillPolygon writes whole pixels without blending, so no edge pixel mixes with the magenta
    // that is also passed to WriteIcon.
    marker.FillPolygon({2, 4, 2, 28, 24, 16}, {230, 40, 40});
    marker.FillPolygon({6, 10, 6, 22, 16, 16}, {255, 200, 90});
    ctx.out.WriteIcon(folder + "puzzle.ico", marker, {255, 0, 255});

    // Melody, chords, bass, answer and counter-voice (General MIDI programs); one with drums.
    static const TuneStyle tunes[5] = {{62, 104, 73, 48, 32, false, 12, 46, false},
                                       {57, 84, 0, 89, 33, true, 11, 8, false},
                                       {65, 96, 11, 49, 32, false, 73, 46, false},
                                       {60, 112, 24, 48, 35, false, 71, 9, true},
                                       {64, 90, 71, 52, 32, true, 68, 46, false}};
    for (int n = 1; n <= 5; ++n)
        ctx.out.WriteBytes(folder + "puzzle" + std::to_string(n) + ".mid", ComposeTune(tunes[n - 1], 900 + uint32_t(n)));

    const int rate = 22050;
    // The rate given to the generator and to EncodeWav must match, or the sound plays at the wrong
    // pitch and length.
    ctx.out.WriteBytes(folder + "Wop.wav", EncodeWav(ToneSequence({220, 165}, 0.12, rate, 18), rate, 1));
    ctx.out.WriteBytes(folder + "Switch.wav", EncodeWav(NoiseBurst(0.06, rate, 3000, 5), rate, 1));
    ctx.out.WriteBytes(folder + "Hockey.wav",
                       EncodeWav(ToneSequence({523.25, 659.25, 783.99, 1046.5, 783.99, 1046.5}, 0.16, rate, 4), rate, 1));
}

}  // namespace disc
