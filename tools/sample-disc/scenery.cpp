/*
 * Paints the landscapes, houses, rooms and technical drawings that serve as picture content, using
 * the Image primitives. The functions keep no state between calls: they draw straight onto the
 * given canvas, and later shapes cover earlier ones, so the order of steps runs from back to
 * front. Where chance is used it comes from the caller's seed, so equal seeds repeat the same
 * choices. DrawLandscape, DrawRoom and DrawBlueprint paint over their whole rectangle and
 * therefore have to come before anything placed on them.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace disc {

void DrawCloud(Image &img, double cx, double cy, double s, Rgb c) {
    img.FillEllipse(cx, cy, s, s * 0.45, c, 0.85);
    img.FillEllipse(cx - s * 0.6, cy + s * 0.1, s * 0.6, s * 0.35, c, 0.85);
    img.FillEllipse(cx + s * 0.6, cy + s * 0.08, s * 0.7, s * 0.32, c, 0.85);
    img.FillEllipse(cx + s * 0.1, cy - s * 0.25, s * 0.5, s * 0.35, c, 0.85);
}

// horizon is measured down from y, not from the top of the image, and must be less than h for any
// ground to appear.
void DrawLandscape(Image &img, int x, int y, int w, int h, const Landscape &land, int horizon, uint32_t seed) {
    Random rnd(seed);
    img.VerticalGradient(x, y, w, horizon, land.sky_top, land.sky_bottom);
    // Without a sun one random number fewer is taken, so the same seed gives other clouds and
    // hills.
    if (land.sun) {
        double sx = x + w * (0.7 + 0.2 * rnd.Unit()), sy = y + horizon * 0.25;
        img.FillEllipse(sx, sy, h * 0.09, h * 0.09, {255, 250, 215}, 0.45);
        img.FillEllipse(sx, sy, h * 0.06, h * 0.06, {255, 244, 190});
    }
    for (int i = 0; i < 3; ++i)
        DrawCloud(img, x + w * rnd.Unit(), y + horizon * (0.15 + 0.4 * rnd.Unit()), h * (0.05 + 0.05 * rnd.Unit()),
                  {252, 252, 255});
    // Two bands of rolling hills, then the near ground.
    for (int band = 0; band < 2; ++band) {
        // The far band takes 45% of the sky colour and the near one 10%, which makes distance look
        // hazy.
        Rgb c = Mix(land.ground_far, land.sky_bottom, band == 0 ? 0.45 : 0.1);
        double phase = rnd.Unit() * 6.28, amp = h * (0.03 + 0.02 * band);
        for (int xx = 0; xx < w; ++xx) {
            // The bracket runs from 0 to 3, so the ridge never dips below the horizon: with h =
            // 420 the far band has amp 12.6 and rises at most 37 pixels. The 2 extra rows reach
            // under the ground painted next, which leaves no gap.
            int top = y + horizon - int(amp * (1.5 + std::sin(xx * 0.012 + phase) + 0.5 * std::sin(xx * 0.031 + phase)));
            img.FillRect(x + xx, top, 1, y + horizon - top + 2, c);
        }
    }
    img.VerticalGradient(x, y + horizon, w, h - horizon, land.ground_far, land.ground_near);
    // Snow replaces the ground gradient, but the hill bands keep their mix with ground_far.
    if (land.winter) img.VerticalGradient(x, y + horizon, w, h - horizon, {235, 240, 248}, {205, 215, 230});
    img.Noise(x, y + horizon, w, h - horizon, 5, seed + 7);
}

void DrawSpruce(Image &img, double x, double ground, double h, Rgb c) {
    img.FillRect(int(x - h * 0.03), int(ground - h * 0.12), int(std::max(2.0, h * 0.06)), int(h * 0.12), {90, 60, 40});
    for (int i = 0; i < 4; ++i) {
        // Each further tier starts and ends lower, and is wider and lighter. With ground 150 and h
        // 100 the first spans y 50 to 104 and the last 110 to 140, above a trunk of 12 pixels.
        double top = ground - h + i * h * 0.2, bottom = ground - h * 0.1 - (3 - i) * h * 0.12;
        double half = h * (0.14 + 0.06 * i);
        img.FillPolygon({x, top, x + half, bottom, x - half, bottom}, Shade(c, 0.85 + 0.08 * i));
    }
}

void DrawRoundTree(Image &img, double x, double ground, double h, Rgb crown, uint32_t seed) {
    Random rnd(seed);
    img.FillRect(int(x - h * 0.04), int(ground - h * 0.45), int(std::max(2.0, h * 0.08)), int(h * 0.45), {105, 75, 50});
    for (int i = 0; i < 6; ++i) {
        double dx = (rnd.Unit() - 0.5) * h * 0.5, dy = (rnd.Unit() - 0.5) * h * 0.3;
        img.FillEllipse(x + dx, ground - h * 0.65 + dy, h * 0.25, h * 0.22, Shade(crown, 0.8 + 0.35 * rnd.Unit()));
    }
}

void DrawFence(Image &img, int x, int ground, int w, int h, Rgb c) {
    img.FillRect(x, ground - h * 2 / 3, w, std::max(2, h / 8), Shade(c, 0.8));
    // max keeps the step above 0 for low fences. For h = 30 the pickets are 8 wide every 10
    // pixels; the last may stick out past x + w, because the loop tests the left edge alone.
    for (int px = x; px < x + w; px += std::max(6, h / 3)) {
        img.FillPolygon({double(px), double(ground), double(px), double(ground - h + 3), px + h / 12.0 + 1.5,
                         double(ground - h), px + h / 6.0 + 3.0, double(ground - h + 3), px + h / 6.0 + 3.0,
                         double(ground)},
                        c);
    }
}

void DrawPond(Image &img, double cx, double cy, double rx, double ry) {
    img.FillEllipse(cx, cy, rx + 4, ry + 3, {150, 140, 120});
    img.FillEllipse(cx, cy, rx, ry, {70, 130, 170});
    img.FillEllipse(cx - rx * 0.3, cy - ry * 0.3, rx * 0.4, ry * 0.2, {150, 195, 220}, 0.6);
}

void DrawFlowerBed(Image &img, int x, int y, int w, int h, uint32_t seed) {
    Random rnd(seed);
    img.FillEllipse(x + w / 2.0, y + h / 2.0, w / 2.0, h / 2.0, {95, 70, 45});
    static const Rgb colours[] = {{230, 60, 70}, {250, 210, 60}, {240, 240, 250}, {200, 90, 200}, {250, 140, 40}};
    // One flower per 40 square pixels of the bounding box: 140 x 50 gives 175.
    for (int i = 0; i < w * h / 40; ++i) {
        // The square root spreads the flowers evenly over the area; a plain Unit radius would
        // crowd them in the middle. Dividing by 2.2 below, not 2, keeps their centres inside the
        // soil.
        double a = rnd.Unit() * 6.283, r = std::sqrt(rnd.Unit());
        double fx = x + w / 2.0 + std::cos(a) * r * w / 2.2, fy = y + h / 2.0 + std::sin(a) * r * h / 2.2;
        img.FillEllipse(fx, fy + 2, 2.5, 2, {60, 120, 50});
        img.FillEllipse(fx, fy, 2, 2, colours[rnd.Range(0, 4)]);
    }
}

void DrawPath(Image &img, double x0, double y0, double x1, double y1, double width, Rgb c) {
    img.FillPolygon({x0 - width / 2, y0, x0 + width / 2, y0, x1 + width / 6, y1, x1 - width / 6, y1}, c);
}

// x is the left edge of the wall, and h the height from the ground to the top of a gable, hip or
// mansard roof; eaves, shadow and log ends reach further out sideways. Wall details go over the
// plain wall, followed by windows, door, roof and chimney.
void DrawHouse(Image &img, int x, int ground, int w, int h, const HouseStyle &s, uint32_t seed) {
    Random rnd(seed);
    int wallH = s.roof_kind == Roof::Flat ? h * 8 / 10 : h * 55 / 100;
    int top = ground - wallH;
    // Shadow on the ground.
    img.FillEllipse(x + w / 2.0 + 8, ground + 4, w * 0.6, 8, {0, 0, 0}, 0.25);
    img.FillRect(x, top, w, wallH, s.wall);
    switch (s.walls) {
        case Walls::Logs:
            // max keeps the step from falling to 0 on a very low wall, which would loop for ever.
            for (int yy = top; yy < ground; yy += std::max(4, wallH / 10)) {
                img.FillRect(x, yy, w, 2, Shade(s.wall, 0.7));
                img.FillEllipse(x, yy + wallH / 20.0, 3, wallH / 22.0, Shade(s.wall, 0.85));
                img.FillEllipse(x + w, yy + wallH / 20.0, 3, wallH / 22.0, Shade(s.wall, 0.85));
            }
            break;
        case Walls::Timber: {
            Rgb beam = Shade(s.roof, 0.55);
            int t = std::max(3, w / 60);
            img.FrameRect(x, top, w, wallH, beam, t);
            img.FillRect(x, top + wallH / 2, w, t, beam);
            for (int i = 1; i < 4; ++i) img.FillRect(x + w * i / 4, top, t, wallH, beam);
            for (int i = 0; i < 4; ++i) {
                img.Line(x + w * i / 4.0, top + wallH / 2.0, x + w * (i + 1) / 4.0, top, beam, t);
                img.Line(x + w * i / 4.0, ground, x + w * (i + 1) / 4.0, top + wallH / 2.0, beam, t);
            }
            break;
        }
        case Walls::Brick:
            for (int yy = top, row = 0; yy < ground; yy += 6, ++row) {
                img.FillRect(x, yy, w, 1, Shade(s.wall, 0.75));
                // Odd rows shift by 7, half of the 14-pixel brick, so the joints do not line up.
                for (int xx = x + (row % 2) * 7; xx < x + w; xx += 14) img.FillRect(xx, yy, 1, 6, Shade(s.wall, 0.75));
            }
            break;
        case Walls::Stone:
            for (int i = 0; i < w * wallH / 150; ++i)
                img.FillEllipse(x + rnd.Range(0, w), top + rnd.Range(0, wallH), rnd.Range(4, 9), rnd.Range(3, 6),
                                Shade(s.wall, 0.75 + 0.4 * rnd.Unit()));
            // Stones centred near the sides spill past the wall; these strips cover the first 4
            // pixels of the spill and make the wall 8 wider.
            img.FillRect(x - 4, top, 4, wallH, s.wall);
            img.FillRect(x + w, top, 4, wallH, s.wall);
            break;
        case Walls::Glass:
            // Glass fills the right two thirds; the window loop skips windows that would start
            // there.
            img.FillRect(x + w / 3, top + 4, w * 2 / 3 - 4, wallH - 4, s.glass);
            for (int i = 1; i < 4; ++i) img.FillRect(x + w / 3 + (w * 2 / 3 - 4) * i / 4, top + 4, 2, wallH - 4, s.trim);
            break;
        case Walls::Plaster:
            img.Noise(x, top, w, wallH, 4, seed);
            break;
    }
    if (s.second_floor) img.FillRect(x, top + wallH / 2 - 2, w, 4, s.trim);
    // Windows.
    int rows = s.second_floor ? 2 : 1;
    for (int r = 0; r < rows; ++r) {
        int wy = top + wallH * (r == 0 && rows == 2 ? 12 : rows == 2 ? 60 : 25) / 100;
        int wh = wallH * (rows == 2 ? 26 : 38) / 100;
        for (int i = 0; i < s.windows; ++i) {
            // Windows and the gaps between them are equally wide: w = 240 with 2 windows gives 240
            // / 5 = 48, so they start at x + 48 and x + 144.
            int ww = w / (s.windows * 2 + 1);
            int wx = x + ww + i * 2 * ww;
            if (s.walls == Walls::Glass && wx > x + w / 3) continue;
            img.FillRect(wx - 3, wy - 3, ww + 6, wh + 6, s.trim);
            img.VerticalGradient(wx, wy, ww, wh, Shade(s.glass, 1.25), Shade(s.glass, 0.8));
            img.FillRect(wx + ww / 2 - 1, wy, 2, wh, s.trim);
            img.FillRect(wx, wy + wh / 3, ww, 2, s.trim);
        }
    }
    // Door.
    int dw = std::max(8, w / 9), dh = wallH * 45 / 100;
    // An odd count puts a window in the middle, so the door moves right. For w = 240 and 3 windows
    // that one covers x + 102..135; the door, 26 wide, shifts by 17 + 13 from x + 107 to x + 137.
    int dx = x + w / 2 - dw / 2 + (s.windows % 2 == 1 ? w / (s.windows * 2 + 1) / 2 + dw / 2 : 0);
    if (rows == 2) dh = wallH * 35 / 100;
    img.FillRect(dx - 2, ground - dh - 2, dw + 4, dh + 2, s.trim);
    img.FillRect(dx, ground - dh, dw, dh, Shade(s.roof, 0.6));
    if (s.porch) {
        img.FillPolygon({dx - dw * 0.8, ground - dh - 4.0, dx + dw * 1.8, ground - dh - 4.0, dx + dw / 2.0,
                         ground - dh - dw * 0.9},
                        s.roof);
        img.FillRect(dx - dw * 4 / 5, ground - dh - 4, 3, dh + 4, s.trim);
        img.FillRect(dx + dw * 9 / 5 - 3, ground - dh - 4, 3, dh + 4, s.trim);
    }
    // Roof.
    int rh = h - wallH;
    int over = w / 12;
    switch (s.roof_kind) {
        case Roof::Gable:
            // The factor 1.0 makes these int expressions double, as a braced list of doubles does
            // not accept a plain int variable.
            img.FillPolygon({x - over * 1.0, double(top), x + w + over * 1.0, double(top), x + w / 2.0, double(top - rh)},
                            s.roof);
            img.Line(x - over, top, x + w / 2.0, top - rh, Shade(s.roof, 0.7), 3);
            img.Line(x + w + over, top, x + w / 2.0, top - rh, Shade(s.roof, 0.7), 3);
            break;
        case Roof::Hip:
            img.FillPolygon({x - over * 1.0, double(top), x + w + over * 1.0, double(top), x + w * 0.72,
                             double(top - rh), x + w * 0.28, double(top - rh)},
                            s.roof);
            break;
        case Roof::Chalet:
            // This roof is flatter and wider: 0.6 of rh high, with double eaves 6 pixels below the
            // wall top, so the ridge stays below the full height h.
            img.FillPolygon({x - over * 2.0, top + 6.0, x + w + over * 2.0, top + 6.0, x + w / 2.0, top - rh * 0.6},
                            s.roof);
            img.Line(x - over * 2.0, top + 6.0, x + w / 2.0, top - rh * 0.6, Shade(s.roof, 0.6), 4);
            img.Line(x + w + over * 2.0, top + 6.0, x + w / 2.0, top - rh * 0.6, Shade(s.roof, 0.6), 4);
            break;
        case Roof::Flat:
            img.FillRect(x - over, top - h / 12, w + 2 * over, h / 12, s.roof);
            break;
        case Roof::Mansard:
            img.FillPolygon({x - over * 1.0, double(top), x + w + over * 1.0, double(top), x + w * 0.85,
                             top - rh * 0.6, x + w * 0.15, top - rh * 0.6},
                            s.roof);
            img.FillPolygon({x + w * 0.15, top - rh * 0.6, x + w * 0.85, top - rh * 0.6, x + w * 0.5, double(top - rh)},
                            Shade(s.roof, 0.85));
            img.FillRect(x + w * 4 / 10, int(top - rh * 0.5), w / 5, int(rh * 0.35), s.trim);
            img.FillRect(x + w * 4 / 10 + 3, int(top - rh * 0.5) + 3, w / 5 - 6, int(rh * 0.35) - 6, s.glass);
            break;
    }
    if (s.chimney && s.roof_kind != Roof::Flat) {
        int cw = std::max(6, w / 14);
        int cx = x + w * 7 / 10;
        // Starts above the roof slope and ends on it: on a gable the slope at this x is about 0.66
        // rh high, while the chimney spans 0.75 rh down to 0.25 rh. It has to be drawn after the
        // roof.
        img.FillRect(cx, top - rh * 3 / 4, cw, rh / 2, {150, 80, 60});
        img.FillRect(cx - 2, top - rh * 3 / 4 - 3, cw + 4, 4, {110, 60, 45});
    }
}

void DrawRoom(Image &img, int x, int y, int w, int h, const RoomStyle &s, uint32_t seed) {
    // The back wall is inset by a fifth at each side and a sixth at the top; for 500 x 420 it is
    // 300 x 252 at (100, 70). The four trapezoids below join its corners to the corners of the
    // picture.
    int bx = x + w / 5, by = y + h / 6, bw = w * 3 / 5, bh = h * 3 / 5;
    img.FillPolygon({double(x), double(y), double(x + w), double(y), double(bx + bw), double(by), double(bx),
                     double(by)},
                    s.ceiling);
    img.FillPolygon({double(x), double(y + h), double(x + w), double(y + h), double(bx + bw), double(by + bh),
                     double(bx), double(by + bh)},
                    s.floor);
    for (int i = 1; i < 10; ++i) {
        double t = i / 10.0;
        // Equal fractions t along the wall's foot and the wider front edge make the boards fan out
        // in perspective.
        img.Line(bx + bw * t, by + bh, x + w * t, y + h, Shade(s.floor, 0.8), 1.5);
    }
    img.FillPolygon({double(x), double(y), double(bx), double(by), double(bx), double(by + bh), double(x),
                     double(y + h)},
                    Shade(s.wall, 0.85));
    img.FillPolygon({double(x + w), double(y), double(bx + bw), double(by), double(bx + bw), double(by + bh),
                     double(x + w), double(y + h)},
                    Shade(s.wall, 0.92));
    img.FillRect(bx, by, bw, bh, s.wall);
    img.Noise(bx, by, bw, bh, 3, seed);
    if (s.window) {
        int ww = bw / 4, wh = bh / 2;
        int wx = bx + bw / 2 - ww / 2, wy = by + bh / 6;
        img.FillRect(wx - 4, wy - 4, ww + 8, wh + 8, {250, 250, 245});
        img.VerticalGradient(wx, wy, ww, wh, {150, 200, 235}, {210, 235, 245});
        img.FillRect(wx + ww / 2 - 2, wy, 4, wh, {250, 250, 245});
        img.FillRect(wx - ww / 3, wy - 8, ww / 3, wh + 20, s.accent);
        img.FillRect(wx + ww, wy - 8, ww / 3, wh + 20, s.accent);
    }
    img.FillRect(bx, by + bh - 6, bw, 6, Shade(s.wall, 0.7));  // skirting board
}

void DrawBlueprint(Image &img, int x, int y, int w, int h, Rgb paper, Rgb ink, int kind, uint32_t seed) {
    Random rnd(seed);
    img.FillRect(x, y, w, h, paper);
    for (int gx = x; gx < x + w; gx += 20) img.FillRect(gx, y, 1, h, Mix(paper, ink, 0.15));
    for (int gy = y; gy < y + h; gy += 20) img.FillRect(x, gy, w, 1, Mix(paper, ink, 0.15));
    int cx = x + w / 2, ground = y + h * 2 / 3;
    switch (kind % 4) {
        case 0: {  // strip foundation in section
            img.FillRect(x + 20, ground, w - 40, 2, ink);
            img.FillRect(cx - w / 10, ground - h / 6, w / 5, h / 6 + h / 5, Mix(paper, ink, 0.35));
            img.FillRect(cx - w / 6, ground + h / 5, w / 3, h / 12, Mix(paper, ink, 0.5));
            img.FrameRect(cx - w / 6, ground + h / 5, w / 3, h / 12, ink, 2);
            img.FrameRect(cx - w / 10, ground - h / 6, w / 5, h / 6 + h / 5, ink, 2);
            // Range needs lo <= hi, so h must be at least 96, where h / 12 - 4 is 4, and w at
            // least 36.
            for (int i = 0; i < 12; ++i)
                img.FillEllipse(cx - w / 6 + rnd.Range(6, w / 3 - 6), ground + h / 5 + rnd.Range(4, h / 12 - 4), 3, 2,
                                ink);
            break;
        }
        case 1: {  // layered wall
            // The shares add up to 1, so the four layers fill half the width, starting at a
            // quarter.
            static const double shares[] = {0.15, 0.45, 0.25, 0.15};
            double wx = x + w * 0.25;
            for (int i = 0; i < 4; ++i) {
                double lw = w * 0.5 * shares[i];
                img.FillRect(int(wx), y + h / 8, int(lw), h * 3 / 4, Mix(paper, ink, 0.15 + 0.15 * i));
                img.FrameRect(int(wx), y + h / 8, int(lw), h * 3 / 4, ink, 2);
                wx += lw;
            }
            break;
        }
        case 2: {  // roof truss
            double l = x + w * 0.15, r = x + w * 0.85, b = y + h * 0.75, t = y + h * 0.2;
            img.Line(l, b, r, b, ink, 3);
            img.Line(l, b, cx, t, ink, 3);
            img.Line(r, b, cx, t, ink, 3);
            img.Line(cx, t, cx, b, ink, 2);
            img.Line((l + cx) / 2, (b + t) / 2, cx, b, ink, 2);
            img.Line((r + cx) / 2, (b + t) / 2, cx, b, ink, 2);
            break;
        }
        default: {  // floor plan
            img.FrameRect(x + w / 8, y + h / 8, w * 3 / 4, h * 3 / 4, ink, 4);
            img.FillRect(x + w / 2, y + h / 8, 3, h * 3 / 8, ink);
            img.FillRect(x + w / 8, y + h / 2, w * 3 / 8, 3, ink);
            // Starts w / 8 to the right of the dividing wall, leaving an opening between the upper
            // right room and the lower half.
            img.FillRect(x + w / 2 + w / 8, y + h / 2, w / 4, 3, ink);
            img.FillRect(x + w / 3, y + h * 7 / 8 - 2, w / 10, 4, paper);  // doorway
            break;
        }
    }
}

}  // namespace disc
