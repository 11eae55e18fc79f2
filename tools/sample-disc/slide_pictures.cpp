/*
 * Paints one illustration of 800 by 506 pixels from a section, a topic and a page, using the fills
 * and lines of Image and the motifs of scenery. SlidePicture at the bottom makes the image and
 * hands it to one painter per section, which derives its colours from the numbers, lays down a
 * background and adds objects from back to front. Order matters throughout, because a later shape
 * covers an earlier one. The painters keep no state between calls: their tables are constant and
 * their randomness starts from the seed passed in. Their coordinates are fixed to that image size.
 */
#include "slide_pictures.h"

#include <algorithm>
#include <cmath>

#include "scenery.h"

namespace disc {

namespace {

// The order counts: the slide painters compute a number from 0 to 3 and cast it to Season, so
// moving an entry changes the season of many slides.
enum Season { Summer, Autumn, Winter, Spring };
enum Daytime { Day, Evening, Dusk };

// Season and hour travel together because the sky depends on both, while trees need just the
// season and window glass just the hour.
struct Mood {
    Season season;
    Daytime time;
};

// Starts from the defaults of Landscape and overrides them in two passes: the season sets the
// ground, then the hour sets the sky. A summer day therefore keeps the default sky.
Landscape LandscapeFor(Mood m) {
    Landscape l;
    switch (m.season) {
        case Summer:
            l.ground_far = {120, 170, 90}, l.ground_near = {70, 125, 60};
            break;
        case Autumn:
            l.ground_far = {170, 150, 80}, l.ground_near = {120, 100, 50};
            break;
        case Winter:
            // Winter sets a flag and leaves the ground colours at their defaults, so the look of
            // the snow is left to DrawLandscape.
            l.winter = true;
            break;
        case Spring:
            l.ground_far = {150, 195, 110}, l.ground_near = {95, 150, 70};
            break;
    }
    if (m.time == Evening) l.sky_top = {70, 80, 150}, l.sky_bottom = {250, 170, 110};
    // Dusk also takes the sun out of the sky; on the tradition slides Stars puts a moon there
    // instead.
    if (m.time == Dusk) l.sky_top = {20, 26, 70}, l.sky_bottom = {90, 80, 130}, l.sun = false;
    // The pale winter sky is limited to daytime, otherwise it would overwrite the evening or dusk
    // colours set just above.
    if (m.season == Winter && m.time == Day) l.sky_top = {130, 165, 205}, l.sky_bottom = {225, 232, 240};
    return l;
}

// Summer has no case of its own and takes the default, which also guarantees a return value on
// every path.
Rgb Crown(Season s) {
    switch (s) {
        case Autumn:
            return {210, 130, 40};
        case Winter:
            return {200, 205, 215};
        case Spring:
            return {140, 200, 90};
        default:
            return {70, 140, 60};
    }
}

// Trees that follow the season: bare branches in winter, blossom in spring.
void Tree(Image &img, double x, double ground, double h, Season s, uint32_t seed) {
    // The bare tree is drawn here by hand and returns early, so no crown is painted. For h = 170
    // the trunk rises 136 pixels and is 8.5 wide; the floor of 2 keeps the trunk of a small tree
    // visible.
    if (s == Winter) {
        img.Line(x, ground, x, ground - h * 0.8, {90, 70, 55}, std::max(2.0, h * 0.05));
        Random rnd(seed);
        for (int i = 0; i < 6; ++i) {
            // Boughs leave the trunk at 0.35 to 0.75 of the height, even ones to the left and odd
            // ones to the right. For h = 170 the lowest starts 59.5 above the ground and the
            // highest 127.5, and the tip of each lies another 25.5 up.
            double y = ground - h * (0.35 + 0.08 * i), dx = h * (0.15 + 0.2 * rnd.Unit()) * (i % 2 ? 1 : -1);
            img.Line(x, y, x + dx, y - h * 0.15, {100, 80, 65}, 2);
        }
        return;
    }
    DrawRoundTree(img, x, ground, h, Crown(s), seed);
    if (s == Spring) {
        // Blossom uses seed + 1 so that its positions do not repeat the sequence the crown was
        // given. The dots are scattered over the crown, so they have to follow DrawRoundTree.
        Random rnd(seed + 1);
        for (int i = 0; i < 40; ++i)
            img.FillEllipse(x + (rnd.Unit() - 0.5) * h * 0.6, ground - h * (0.45 + 0.4 * rnd.Unit()), 3, 3,
                            {250, 225, 235});
    }
}

// Lit windows glow after sunset; the glass of a house drawn then is warm.
Rgb Glass(Daytime t) { return t == Day ? Rgb{140, 190, 220} : Rgb{250, 205, 110}; }

// Does nothing unless it is dusk, so callers need not test the hour. Call it after the landscape,
// which would cover the stars, and before the house, which should hide those behind it. Row 180 is
// the lowest for a star, well above the horizons of 260 and 300 used by TraditionSlide.
void Stars(Image &img, Daytime t, uint32_t seed) {
    if (t != Dusk) return;
    Random rnd(seed);
    for (int i = 0; i < 50; ++i) img.Set(rnd.Range(0, img.Width() - 1), rnd.Range(0, 180), {250, 250, 230});
    img.FillEllipse(680, 70, 22, 22, {245, 240, 210});
}

// Inside a house of tradition: the izba round its stove, the American open plan.
void TraditionInterior(Image &img, int topic, uint32_t seed) {
    // Topic 4 gets the log-coloured room and any other topic the light one; the same test selects
    // the furniture below, so the two must stay in step.
    RoomStyle rs;
    rs.floor = {150, 105, 65};
    rs.wall = topic == 4 ? Rgb{196, 140, 84} : Rgb{242, 236, 222};
    rs.ceiling = topic == 4 ? Rgb{170, 120, 75} : Rgb{250, 248, 240};
    rs.accent = topic == 4 ? Rgb{170, 40, 40} : Rgb{70, 110, 160};
    DrawRoom(img, 0, 0, 800, 506, rs, seed);
    if (topic == 4) {
        // The seams come straight after the room because the stove must cover them. A step of 22
        // from 90 gives 15 lines, the last at 398.
        for (int y = 90; y < 420; y += 22) img.FillRect(160, y, 480, 2, Shade(rs.wall, 0.75));  // the logs
        // The stove is built in layers: body, dark mouth, flame, flue. The flame spans rows 360 to
        // 384 and so fits in the mouth, rows 330 to 390; the flue ends at 170, where the body
        // begins.
        img.FillRect(190, 170, 190, 260, {236, 232, 222});                                      // the stove
        img.FillRect(210, 330, 80, 60, {40, 30, 25});
        img.FillEllipse(250, 372, 26, 12, {240, 150, 40});
        img.FillRect(250, 90, 60, 80, {226, 222, 212});
        img.FillRect(470, 330, 170, 16, {140, 95, 55});  // the table in the red corner
        // The legs start at 346, the underside of the table top (330 + 16), and stand 10 pixels in
        // from either end. The dining table in the other branch is built the same way.
        for (int x : {480, 620}) img.FillRect(x, 346, 10, 80, {120, 80, 45});
        img.FillRect(600, 120, 30, 40, {200, 160, 60});
    } else {
        img.FillRect(170, 300, 150, 18, {230, 230, 226});  // kitchen counter
        img.FillRect(170, 318, 150, 110, {200, 170, 130});
        img.FillRect(380, 340, 120, 12, {150, 100, 60});  // dining table
        for (int x : {390, 486}) img.FillRect(x, 352, 8, 70, {120, 80, 50});
        img.FillRoundRect(530, 360, 170, 60, 10, {90, 120, 160});  // sofa
        img.FillRect(540, 330, 150, 34, {110, 140, 180});
    }
}

// Exterior: the house of a tradition, seen near, far or from the side.
void TraditionSlide(Image &img, int topic, int page, uint32_t seed) {
    // Two pages show the inside of the house. They return before any landscape is drawn, so the
    // viewpoint rules below do not apply to them.
    if ((topic == 4 && page == 1) || (topic == 3 && page == 2)) {
        TraditionInterior(img, topic, seed);
        return;
    }
    // Adding 3 modulo 4 steps one season back per page, so pages 0 to 3 of a topic show four
    // different seasons. Topic 0 gives 0, 3, 2, 1: summer, spring, winter, autumn. Page 2 is in
    // the evening and page 3 at dusk.
    Mood m{Season((topic + page * 3) % 4), page == 2 ? Evening : page == 3 ? Dusk : Day};
    DrawLandscape(img, 0, 0, 800, 506, LandscapeFor(m), 260 + 40 * (page % 2), seed);
    Stars(img, m.time, seed);
    HouseStyle st;
    // Four parallel tables with one entry per topic, so the topic must lie between 0 and 5. A new
    // tradition needs an entry in all four, at the same position.
    static const Walls walls[] = {Walls::Brick,   Walls::Stone, Walls::Timber,
                                  Walls::Plaster, Walls::Logs,  Walls::Plaster};
    static const Roof roofs[] = {Roof::Gable, Roof::Chalet, Roof::Gable, Roof::Hip, Roof::Gable, Roof::Hip};
    static const Rgb wall[] = {{170, 80, 60},   {190, 185, 175}, {240, 230, 205},
                               {225, 215, 190}, {176, 120, 70},  {245, 240, 228}};
    static const Rgb roof[] = {{150, 62, 44}, {110, 80, 60},  {150, 62, 44},
                               {90, 90, 100}, {120, 110, 90}, {80, 90, 100}};
    st.walls = walls[topic];
    st.roof_kind = roofs[topic];
    st.wall = wall[topic];
    st.roof = roof[topic];
    st.glass = Glass(m.time);
    st.porch = topic == 3 || topic == 4 || page == 2;
    st.second_floor = topic == 5 || page == 1 || topic == 1;
    // Yields 2 to 4 windows, changing from page to page: topic 0 has 2, 3 and 4 on pages 0, 1 and
    // 2.
    st.windows = 2 + (page + topic) % 3;
    // Viewpoints: the whole house, close up, and small in its garden.
    static const int width[] = {320, 520, 240, 300};
    // The width sets the scale of the view, and the height follows as four fifths of it: 520 gives
    // 416. Multiplying before dividing keeps the integer result exact to the pixel.
    int w = width[page % 4];
    // The position depends on the width chosen above. The close-up starts at 100 or 140 and ends
    // by 660; the small house of page 2 stands to the right, from 470 to 710, which leaves the
    // left for the garden.
    int x = page == 1 ? 140 - 40 * (topic % 2) : page == 2 ? 470 : 240 + 30 * (topic % 3);
    int ground = page == 1 ? 470 : 400;
    // The spruce goes in before the house so that the house stands in front of it; the close-up
    // has no room for it.
    if (page != 1)
        DrawSpruce(img, 80 + 40 * (topic % 3), ground + 10, 200,
                   m.season == Winter ? Rgb{70, 100, 90} : Rgb{40, 90, 50});
    DrawHouse(img, x, ground, w, w * 4 / 5, st, seed);
    // The foreground of the garden view. The path runs from the bottom edge to the middle of the
    // house, x = 470 + 120 = 590, and the fence comes last so that it crosses in front of the
    // path.
    if (page == 2) {
        DrawFlowerBed(img, 60, 410, 300, 70, seed + 5);
        DrawPath(img, x + w / 2, 506, x + w / 2, ground, 90, {205, 190, 150});
        DrawFence(img, 0, 500, 800, 40, {240, 236, 226});
    }
    // On page 2 the tree moves from 730 to 310, because the house then fills the right side. On
    // pages 0 and 3 the house ends at 620 at the latest, which leaves 730 free.
    if (page != 1) Tree(img, 730 - 420 * (page == 2), ground + 5, 170, m.season, seed + 3);
    if (topic == 1 && page != 2) img.FillPolygon({0, 250, 180, 120, 360, 250}, {235, 240, 248});  // the mountain
}

// A modern house and its parts: volumes, entrance, windows, winter garden, roof and mansard.
void ModernSlide(Image &img, int topic, int page, uint32_t seed) {
    // Doubling the topic makes even topics begin in summer and odd ones in winter, moving on one
    // season per page. Topic 1 gives 2, 3, 0: winter, spring, summer.
    Mood m{Season((topic * 2 + page) % 4), page == 2 && topic % 2 == 0 ? Evening : Day};
    // Holds the first winter garden page in winter whatever the rotation above yields; at present
    // (3 * 2 + 0) % 4 = 2 is winter as well.
    if (topic == 3 && page == 0) m.season = Winter;
    const Rgb white{240, 240, 236}, wood{170, 115, 70}, dark{60, 64, 72};
    switch (topic) {
        case 0: {  // tendencies: cubes of white and wood
            DrawLandscape(img, 0, 0, 800, 506, LandscapeFor(m), 300, seed);
            // The house moves 60 pixels to the right per page. Its parts are all placed relative
            // to x, so they move together; at x = 240 the upper roof ends at 710.
            int x = 120 + 60 * page;
            img.FillRect(x, 170, 360, 220, white);
            img.FillRect(x + 200, 110, 260, 140, page == 1 ? wood : Rgb{225, 225, 220});
            // The roof slabs overhang their volumes by 10 pixels on both sides: 280 over 260 here,
            // 380 over 360 below. The windows follow because the upper one must cover the lower
            // slab where the two meet.
            img.FillRect(x + 190, 100, 280, 12, dark);
            img.FillRect(x - 10, 160, 380, 12, dark);
            img.VerticalGradient(x + 30, 220, 150, 150, Shade(Glass(m.time), 1.2), Glass(m.time));
            img.VerticalGradient(x + 230, 140, 200, 80, Shade(Glass(m.time), 1.2), Glass(m.time));
            // The panels stand on the upper slab, whose top edge is at 100, and run from x + 220
            // to x + 435, inside its width. The .0 makes the sums double: a non-constant int would
            // be a narrowing conversion inside the braces.
            if (page == 2)  // solar panels on the flat roof
                for (int i = 0; i < 4; ++i)
                    img.FillPolygon({x + 220.0 + 55 * i, 98, x + 262.0 + 55 * i, 98, x + 270.0 + 55 * i, 80,
                                     x + 228.0 + 55 * i, 80},
                                    {40, 60, 120});
            Tree(img, 700, 400, 160, m.season, seed + 1);
            break;
        }
        case 1: {  // the entrance, close up
            img.VerticalGradient(0, 0, 800, 506, {232, 232, 228}, {205, 205, 200});
            img.FillRect(0, 430, 800, 76, {150, 150, 145});
            // Door, canopy, steps and lamp are placed relative to dx, so the page shifts the
            // entrance as a whole. The canopy reaches 320 past dx, which is 700 on page 2.
            int dx = 300 + 40 * page;
            img.FillRect(dx - 120, 60, 440, 18, dark);                             // canopy
            img.FillRect(dx, 110, 140, 320, page == 2 ? Rgb{150, 40, 40} : wood);  // door
            img.FillRect(dx + 115, 260, 8, 50, {220, 220, 210});
            if (page != 1) img.VerticalGradient(dx + 160, 110, 70, 320, {170, 210, 230}, {120, 170, 200});
            // Two steps, or three on page 1. Each lower step is 20 pixels wider on both sides, 24
            // further down and a little darker. The third ends at 430 + 72 = 502, just inside the
            // picture, so a fourth would not fit.
            for (int s = 0; s < 2 + (page == 1); ++s)
                img.FillRect(dx - 60 - 20 * s, 430 + 24 * s, 260 + 40 * s, 24, Shade({180, 180, 175}, 1.0 - 0.08 * s));
            img.FillEllipse(dx + 70, 95, 40, 10, {255, 240, 190}, page == 0 ? 0.8 : 0.3);
            DrawRoundTree(img, 100, 440, 160, {70, 140, 60}, seed);
            break;
        }
        case 2: {  // windows: a big window and the view through it
            img.Fill({235, 232, 226});
            // The window narrows with the page but stays centred: 120 + 280, 150 + 250 and 180 +
            // 220 all give 400. Change the two factors together, 30 for the left edge and 60 for
            // the width.
            int wx = 120 + 30 * page, wy = 50, ww = 560 - 60 * page, wh = 360;
            // The view is painted in an image of its own, the size of the opening, so that
            // landscape and tree are cut off at the glass. Tree coordinates are therefore
            // fractions of ww and wh and not slide positions.
            Image view(ww, wh);
            DrawLandscape(view, 0, 0, ww, wh, LandscapeFor(m), wh / 2, seed);
            Tree(view, ww * 0.3, wh * 0.8, wh * 0.5, m.season, seed + 2);
            img.Paste(view, wx, wy);
            Rgb frame = page == 2 ? Rgb{250, 250, 250} : wood;
            // The frame starts 14 pixels outside the opening and is 14 thick, hence the 28 added
            // to both sizes. It comes after the paste, as does the mullion, whose offset of 6 is
            // half its width of 12.
            img.FrameRect(wx - 14, wy - 14, ww + 28, wh + 28, frame, 14);
            img.FillRect(wx + ww / 2 - 6, wy, 12, wh, frame);
            if (page == 1) {  // the glazing in section: three panes and the gaps between them
                // The panes are 8 wide at a pitch of 30, leaving gaps of 22. The last ends at wx +
                // 108, inside the outline drawn from wx + 30 to wx + 130.
                for (int i = 0; i < 3; ++i) img.FillRect(wx + 40 + 30 * i, wy + 40, 8, wh - 80, {160, 200, 230});
                img.FrameRect(wx + 30, wy + 30, 100, wh - 60, {60, 60, 70}, 3);
            } else {
                // Twelve strips at a pitch of 7 run from wx - 60 to wx + 22, so the blinds hang
                // gathered at the left and hide little of the view.
                for (int i = 0; i < 12; ++i)
                    img.FillRect(wx - 60 + i * 7, wy - 10, 5, wh + 20, {200, 190, 170});  // blinds
            }
            img.FillRect(wx - 30, wy + wh + 14, ww + 60, 16, Shade(frame, 0.9));
            break;
        }
        case 3: {  // winter garden: a glass room full of plants
            DrawLandscape(img, 0, 0, 800, 506, LandscapeFor(m), 300, seed);
            // Page 2 moves the left edge by 80 and takes the same 80 off the width, so the right
            // end remains at 650.
            int gx = 150 + 80 * (page == 2), gw = 500 - 80 * (page == 2);
            img.FillRect(gx - 100, 160, 110, 240, {235, 225, 205});  // the house wall it leans on
            // The glass is a 45 percent tint blended over what is already there, which lets the
            // landscape show through. The plants are added afterwards and so keep their full
            // colours.
            for (int y = 160; y < 400; ++y)
                for (int x = gx; x < gx + gw; ++x) img.Blend(x, y, {200, 230, 240}, 0.45);
            img.FillPolygon({double(gx), 160, double(gx + gw), 200, double(gx + gw), 190, double(gx), 150},
                            {200, 205, 210});
            // Seven posts enclose six bays. Multiplying by i before dividing by 6 places the last
            // one at gx + gw exactly; dividing first would lose a remainder that grows with i.
            for (int i = 0; i <= 6; ++i) img.FillRect(gx + gw * i / 6, 160, 4, 240, {200, 205, 210});
            Random rnd(seed);
            for (int i = 0; i < 6 + 4 * page; ++i) {
                // The margin of 30 at both ends leaves room for the foliage, which reaches 26 to
                // either side of px. Page 0 has 6 plants, page 1 has 10 and page 2 has 14.
                int px = gx + 30 + rnd.Range(0, gw - 60);
                img.FillRect(px - 12, 370, 24, 28, {170, 90, 60});
                img.FillEllipse(px, 340 - rnd.Range(0, 60), 26, 34,
                                {uint8_t(50 + rnd.Range(0, 40)), uint8_t(130 + rnd.Range(0, 50)), 60});
                if (page == 2) img.FillEllipse(px + 6, 320, 6, 6, {250, 190, 40});  // citrus
            }
            break;
        }
        default: {  // roof and mansard
            DrawLandscape(img, 0, 0, 800, 506, LandscapeFor(m), 320, seed);
            // The section is made of nested triangles: each smaller one covers the middle of the
            // one before, leaving its rim visible as a layer. The break inside this block skips
            // the house drawn for the other pages.
            if (page == 2) {  // the warm roof in section over the attic room
                img.FillPolygon({100, 420, 400, 90, 700, 420}, {120, 60, 50});
                img.FillPolygon({140, 420, 400, 130, 660, 420}, {235, 210, 120});  // insulation
                img.FillPolygon({170, 420, 400, 165, 630, 420}, {240, 236, 226});
                for (int i = 0; i < 6; ++i)
                    img.Line(180 + 40 * i, 420 - 36 * i + 0.0, 180 + 40 * i + 10, 420 - 36 * i - 8.0, {200, 170, 90},
                             2);
                img.FillRect(300, 320, 200, 100, {210, 180, 140});
                img.FillRect(330, 340, 140, 40, {150, 60, 60});
                break;
            }
            HouseStyle st;
            st.roof_kind = Roof::Mansard;
            st.wall = white;
            st.roof = page == 0 ? Rgb{70, 75, 85} : Rgb{120, 60, 45};
            st.glass = Glass(m.time);
            st.windows = 3;
            // Page 0 shows the house from further off; the close-up is wider and stands lower, on
            // 500. The same w serves as height.
            int w = page == 0 ? 420 : 560;
            DrawHouse(img, page == 0 ? 190 : 120, page == 0 ? 420 : 500, w, w, st, seed);
            // Dormant for page 0. On page 1 these go over the finished house; their bottom edge is
            // 70 wide and the top 50, so that they seem to lean back with the roof.
            if (page == 1)  // windows in the slope
                for (int i = 0; i < 3; ++i)
                    img.FillPolygon(
                        {180.0 + 160 * i, 250, 250.0 + 160 * i, 250, 240.0 + 160 * i, 200, 190.0 + 160 * i, 200},
                        {150, 200, 235});
            break;
        }
    }
}

// A drawing of the engineering: pipes, appliances and what they serve.
void EquipmentSlide(Image &img, int topic, int page, uint32_t seed) {
    // One paper tint per topic, which limits the topic to 0 to 4.
    static const Rgb paper[] = {{225, 240, 236}, {240, 230, 225}, {228, 236, 245}, {242, 240, 225}, {232, 236, 226}};
    Rgb ink{30, 90, 90};
    DrawBlueprint(img, 0, 0, 800, 506, paper[topic], ink, 3 + topic + page, seed);
    // Covers the middle of the blueprint so that its lines do not run through the drawing; what
    // remains of it is a margin around the field. Most shapes below stay within 62 to 738 across
    // to leave the two-pixel frame intact.
    img.FillRect(60, 60, 680, 380, paper[topic]);  // the drawing's own field over the grid's plan
    img.FrameRect(60, 60, 680, 380, ink, 2);
    const Rgb cold{40, 120, 200}, hot{200, 60, 40}, waste{120, 100, 70};
    // Topic and page become one number, three per topic: topic 3 on page 1 is case 10. Pages
    // beyond 2 share the third drawing; without the clamp they would run into the next topic's
    // numbers.
    switch (topic * 3 + std::min(page, 2)) {
        case 0:  // water: a well and a borehole through the layers
            // Dividing by 3.0 gives the weights 0, 1/3, 2/3 and 1; integer division would leave
            // the first three layers alike. Four layers of 60 starting at 200 end at 440, the
            // lower edge of the field.
            for (int i = 0; i < 4; ++i)
                img.FillRect(62, 200 + 60 * i, 676, 60, Mix({200, 170, 120}, {120, 110, 100}, i / 3.0));
            img.FillRect(62, 380, 676, 40, {90, 150, 200});  // the water-bearing layer
            img.FillRect(200, 120, 60, 160, {170, 170, 170});
            img.FillRect(210, 120, 40, 170, {120, 170, 220});
            // The borehole goes down to 420, the bottom of the water-bearing layer, while the well
            // stops at 290 in the ground above it.
            img.FillRect(520, 130, 16, 290, {90, 90, 100});
            break;
        case 1:  // pump and tank
            img.FillRoundRect(200, 200, 160, 220, 70, {60, 100, 170});
            img.FillRect(420, 330, 120, 80, {70, 70, 80});
            img.Line(360, 300, 420, 360, cold, 10);
            img.Line(540, 360, 700, 360, cold, 10);
            img.FillEllipse(620, 330, 24, 24, {240, 240, 240});
            img.Line(620, 330, 630, 316, {200, 40, 40}, 3);
            break;
        case 2:  // boiler and mixer
            img.FillRoundRect(150, 120, 160, 260, 10, {235, 235, 235});
            img.FrameRect(150, 120, 160, 260, ink, 3);
            // Both pipes leave the boiler at its right edge, 150 + 160 = 310. The upright at x =
            // 600 joins them in an even mix of the two colours.
            img.Line(310, 200, 600, 200, hot, 10);
            img.Line(310, 300, 600, 300, cold, 10);
            img.Line(600, 200, 600, 300, Mix(hot, cold, 0.5), 10);
            img.FillRoundRect(570, 150, 80, 40, 12, {180, 180, 190});
            break;
        case 3:  // heating: the boiler, heart of the system
            img.FillRect(120, 140, 180, 260, {230, 230, 225});
            img.FillEllipse(210, 300, 40, 40, {250, 140, 40});
            img.Line(300, 180, 700, 180, hot, 10);
            img.Line(300, 360, 700, 360, cold, 10);
            break;
        case 4:  // radiators under the windows, pipes of a warm floor
            for (int r = 0; r < 2; ++r) {
                img.FillRect(120 + 320 * r, 120, 200, 110, {170, 210, 235});
                // Ten ribs at a pitch of 20 make 200, the width of the window above them; each is
                // 14 wide and leaves a gap of 6.
                for (int i = 0; i < 10; ++i) img.FillRect(120 + 320 * r + 20 * i, 270, 14, 90, {240, 240, 240});
            }
            // Alternating shades keep the lines apart, as they lie only 7 pixels from each other.
            // The last is at 425, still inside the field.
            for (int i = 0; i < 6; ++i) img.Line(100, 390 + 7 * i, 700, 390 + 7 * i, i % 2 ? hot : Shade(hot, 1.3), 3);
            break;
        case 5:  // fireplace and stove beside the system
            img.FillRect(160, 120, 200, 300, {170, 90, 70});
            img.FillRect(200, 260, 120, 120, {40, 25, 20});
            img.FillEllipse(260, 360, 40, 22, {250, 160, 40});
            img.FillRect(460, 100, 200, 320, {230, 225, 215});
            for (int y = 110; y < 410; y += 30) img.FillRect(460, y, 200, 2, {170, 160, 140});
            break;
        // The three pages share one base drawing and add to it: the split system from page 1, the
        // humidifier from page 2. That is why the tests use >= and not ==.
        case 6:  // climate: air in and out
        case 7:
        case 8: {
            img.FrameRect(120, 120, 560, 300, ink, 4);  // the house in section
            for (int i = 0; i < 4; ++i) {
                double y = 160 + 60 * i;
                img.Line(140, y, 300, y, cold, 4);
                img.FillPolygon({300, y - 10, 320, y, 300, y + 10}, cold);
                img.Line(480, y, 640, y - 40, hot, 4);
            }
            if (page >= 1) {  // the split system: the quiet unit inside, the compressor outside
                img.FillRoundRect(400, 140, 220, 60, 14, {245, 245, 245});
                img.FrameRect(400, 140, 220, 60, ink, 2);
                // At 690 this unit stands just outside the house outline, which ends at 680, while
                // the indoor one lies within it.
                img.FillRect(690, 300, 90, 90, {200, 200, 200});
                img.FillEllipse(735, 345, 30, 30, {120, 120, 120});
            }
            if (page >= 2) img.FillRoundRect(180, 320, 80, 90, 20, {200, 230, 250});  // humidifier
            break;
        }
        case 9:  // power: the panel and its lines
            img.FillRect(300, 100, 200, 300, {220, 220, 215});
            // A panel of 4 rows and 6 columns; columns 0 and 3, where c % 3 is zero, are dark. The
            // last breaker ends at 485 by 360, inside the panel.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 6; ++c)
                    img.FillRect(315 + 30 * c, 120 + 65 * r, 20, 45, c % 3 ? Rgb{250, 250, 250} : Rgb{40, 40, 40});
            for (int i = 0; i < 4; ++i) img.Line(500, 140 + 70 * i, 720, 140 + 70 * i, {200, 160, 30}, 4);
            break;
        case 10:  // stabiliser and generator
            img.FillRect(150, 200, 180, 180, {240, 240, 240});
            img.FillEllipse(240, 270, 50, 50, {250, 250, 250});
            img.Line(240, 270, 270, 240, {200, 40, 40}, 3);
            img.FillRoundRect(430, 250, 260, 150, 12, {210, 170, 40});
            img.FillRect(460, 280, 80, 60, {60, 60, 60});
            break;
        case 11: {  // lights in the garden at night
            // Night replaces the paper inside the frame, so it must be painted before the lamps.
            img.FillRect(62, 62, 676, 376, {20, 26, 60});
            img.FillRect(62, 340, 676, 98, {30, 50, 35});
            for (int i = 0; i < 5; ++i) {
                int x = 130 + 130 * i;
                img.FillRect(x - 3, 260, 6, 90, {70, 70, 70});
                // The wide halo is translucent and goes first; the small opaque bulb on top keeps
                // its brightness.
                img.FillEllipse(x, 255, 60, 40, {250, 230, 150}, 0.3);
                img.FillEllipse(x, 255, 12, 12, {255, 240, 180});
            }
            break;
        }
        case 13: {  // the pipe's fall, close up, under the frost line
            img.FillRect(62, 62, 676, 376, {200, 175, 130});
            // The pipe drops 120 pixels over a run of 640, and the level line at 230 gives the eye
            // something to compare the slope with.
            img.Line(80, 180, 720, 300, waste, 40);
            img.Line(80, 230, 720, 230, ink, 2);
            img.Line(720, 230, 720, 300, ink, 2);
            // Three lines at 120, 112 and 104, all above the thick pipe, whose upper edge is near
            // 160 at its highest point.
            for (int i = 0; i < 3; ++i)
                img.Line(62, 120 - 8.0 * i, 738, 120 - 8.0 * i, {150, 200, 240}, 2);  // frost line
            img.FillRect(300, 150, 200, 40, {235, 210, 120});                         // insulation over the pipe
            break;
        }
        case 12:  // sewage: house, pipe, septic tank, well far away
        case 14: {
            img.FillRect(62, 240, 676, 198, {190, 160, 110});
            img.FillRect(100, 120, 160, 120, {235, 225, 205});
            double drop = page == 1 ? 40 : 20;
            img.Line(260, 270, 480, 270 + drop, waste, 10);
            img.FillRoundRect(480, 270, 180, 140, 20, {160, 160, 160});
            img.FillRect(560, 230, 20, 50, {140, 140, 140});
            if (page == 2) img.FillRoundRect(420, 300, 60, 100, 10, {120, 190, 140});  // the clean-up station
            break;
        }
    }
    (void)seed;
}

// A building drawing: each step of the work from the ground up.
void TechnologySlide(Image &img, int topic, int page, uint32_t seed) {
    Rgb paper{240, 232, 210}, ink{90, 70, 40};
    // One blueprint kind per topic and page, for topics 0 to 5. Here the page wraps round, while
    // the switch below clamps it: page 3 takes the background of page 0 with the drawing of page
    // 2.
    static const int kinds[6][3] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 3}, {2, 1, 2}, {1, 1, 1}, {3, 0, 2}};
    DrawBlueprint(img, 0, 0, 800, 506, Shade(paper, 1.0 - 0.03 * page), ink, kinds[topic][page % 3], seed);
    const Rgb concrete{170, 170, 165}, wood{180, 130, 80}, insulation{235, 210, 120}, water{80, 140, 200};
    switch (topic * 3 + std::min(page, 2)) {
        case 0:  // footing types side by side
            // Each pass draws the ground line and then one footing on it, chosen by i: a wall
            // strip, three posts, a slab, two piles. The columns are 170 apart and 120 wide.
            for (int i = 0; i < 4; ++i) {
                int x = 90 + 170 * i;
                img.FillRect(x, 300, 120, 10, ink);
                if (i == 0) img.FillRect(x + 40, 240, 40, 180, concrete);
                if (i == 1)
                    for (int c = 0; c < 3; ++c) img.FillRect(x + 10 + 40 * c, 260, 20, 140, concrete);
                if (i == 2) img.FillRect(x, 290, 120, 40, concrete);
                if (i == 3)
                    for (int c = 0; c < 2; ++c) img.FillRect(x + 20 + 60 * c, 260, 14, 200, {120, 120, 130});
            }
            break;
        case 1:  // waterproofing and drainage
            img.FillRect(520, 260, 160, 60, {200, 200, 200});
            img.FillRect(335, 100, 8, 310, {30, 30, 30});
            img.FillEllipse(560, 410, 20, 20, water);
            for (int i = 0; i < 8; ++i) img.FillEllipse(540 + 6 * i, 430, 3, 3, ink);
            img.FillPolygon({420, 330, 700, 330, 700, 338, 420, 322}, concrete);
            break;
        case 2:  // the slab, reinforced
            // Concrete first, bars after, or the slab would hide its reinforcement. The bars run
            // from 100 to 703 across and 330 to 380 down, so the concrete covers them on all
            // sides.
            img.FillRect(90, 320, 620, 70, concrete);
            for (int i = 0; i < 20; ++i) img.FillRect(100 + 30 * i, 330, 3, 50, {60, 60, 60});
            img.FillRect(100, 340, 600, 3, {60, 60, 60});
            img.FillRect(100, 370, 600, 3, {60, 60, 60});
            break;
        case 3:  // materials of walls: logs, brick, blocks, frame
            for (int i = 0; i < 6; ++i) img.FillEllipse(150, 150 + 40 * i, 60, 18, wood);
            // Odd rows shift by 17, half the pitch of 34, so that joints do not line up. Bricks of
            // 30 by 24 on a grid of 34 by 28 leave joints of 4.
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 4; ++c)
                    img.FillRect(300 + 34 * c + 17 * (r % 2), 140 + 28 * r, 30, 24, {180, 80, 60});
            for (int r = 0; r < 4; ++r) img.FillRect(480, 140 + 56 * r, 120, 50, {225, 225, 220});
            for (int c = 0; c < 4; ++c) img.FillRect(640 + 30 * c, 140, 8, 230, wood);
            break;
        case 4:  // the layers of a warm wall
            // The layers touch without gaps: 250 + 80 = 330, then 450, then 460. Changing the
            // thickness of one means moving all those to its right.
            img.FillRect(250, 100, 80, 300, {180, 80, 60});
            img.FillRect(330, 100, 120, 300, insulation);
            img.FillRect(450, 100, 10, 300, {90, 150, 200});
            img.FillRect(460, 100, 30, 300, {240, 240, 235});
            break;
        case 5:  // timber soaked and stacked to dry
            // Row 0 is the bottom of the stack and r counts upwards. The shade cycles through four
            // tones by r + c, so boards next to each other never match.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 6; ++c)
                    img.FillRect(120 + 95 * c, 380 - 50 * r, 85, 40, Shade(wood, 0.9 + 0.04 * ((r + c) % 4)));
            img.FillRoundRect(640, 100, 80, 120, 10, {90, 140, 80});
            break;
        case 6:  // floors between storeys: beams on walls
            img.FillRect(80, 100, 40, 320, concrete);
            img.FillRect(680, 100, 40, 320, concrete);
            // The beams hang directly below the floor, which occupies rows 230 to 240; they start
            // at the inner face of the left wall, 80 + 40 = 120.
            for (int i = 0; i < 9; ++i) img.FillRect(120 + 62 * i, 240, 30, 50, wood);
            img.FillRect(120, 230, 560, 10, Shade(wood, 0.8));
            break;
        case 7:  // joists, insulation and the two floors
            // The insulation is one long strip and the joists painted over it divide it into bays.
            img.FillRect(100, 300, 600, 40, insulation);
            for (int i = 0; i < 7; ++i) img.FillRect(100 + 95 * i, 290, 24, 60, wood);
            img.FillRect(100, 280, 620, 10, Shade(wood, 0.85));
            img.FillRect(100, 266, 620, 14, Shade(wood, 1.15));
            break;
        case 8:  // the coffered ceiling seen from below
            img.FillRect(100, 80, 600, 360, Shade(wood, 1.1));
            // Panels of 96 by 95 on a pitch of 118 by 115 leave ribs 22 and 20 wide. They are
            // darker than the field, which makes them look recessed.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c) img.FillRect(120 + 118 * c, 100 + 115 * r, 96, 95, Shade(wood, 0.8));
            break;
        case 9:  // the truss over the wall plate
            // Just the plate and the wall under it are added here, meeting at 396; the rest of the
            // picture is whatever DrawBlueprint supplied.
            img.FillRect(120, 380, 560, 16, wood);
            img.FillRect(90, 396, 620, 30, concrete);
            break;
        case 10:  // the roof's layers
            for (int i = 0; i < 5; ++i) {
                static const Rgb layer[] = {
                    {150, 62, 44}, {90, 150, 200}, {235, 210, 120}, {90, 150, 200}, {240, 236, 226}};
                double o = 24.0 * i;
                // A chevron: three outer points, then three inner ones back again, 24 lower at the
                // ridge and 20 in at the feet. With each layer o grows by 24, so the next ridge
                // starts where this one's inner edge lies: 124 for the second layer.
                img.FillPolygon(
                    {100 + o, 420, 400, 100 + o, 700 - o, 420, 700 - o - 20, 420, 400, 124 + o, 120 + o, 420},
                    layer[i]);
            }
            break;
        case 11:  // tiles in rows
            // Rows are painted from the top down and overlap: a disc reaches 24 below its centre
            // and the next row starts 40 - 24 = 16 below it, so 8 pixels are covered. The 23 is
            // half the pitch.
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 14; ++c)
                    img.FillEllipse(90 + 46 * c + 23 * (r % 2), 90 + 40 * r, 24, 24,
                                    Shade({170, 70, 50}, 0.85 + 0.05 * (r % 3)));
            break;
        case 12:  // facade finishes: plaster, stone, wood, siding
            for (int i = 0; i < 4; ++i) {
                int x = 80 + 165 * i;
                static const Rgb f[] = {{235, 225, 200}, {170, 165, 155}, {180, 130, 80}, {200, 210, 220}};
                img.FillRect(x, 100, 140, 300, f[i]);
                // The step selects the pattern: siding gets a line every 20 pixels, wood every 30.
                // For plaster and stone the step equals the panel height of 300, so the loop runs
                // once and leaves one line along the top.
                for (int y = 100; y < 400; y += i == 3 ? 20 : i == 2 ? 30 : 300)
                    img.FillRect(x, y, 140, 2, Shade(f[i], 0.7));
            }
            // The grain covers the first panel alone, the plaster, and is applied after the fill
            // so that it is not painted over.
            img.Noise(80, 100, 140, 300, 10, seed);
            break;
        case 13:  // the warm facade: insulation, mesh, thin plaster
            img.FillRect(200, 90, 100, 330, concrete);
            img.FillRect(300, 90, 140, 330, {240, 240, 240});
            img.FillRect(440, 90, 6, 330, {80, 80, 80});
            img.FillRect(446, 90, 20, 330, {235, 220, 190});
            // The fixings run from 260 to 460: they begin inside the concrete, pass through
            // insulation and mesh, and end 6 pixels short of the outer face at 466.
            for (int i = 0; i < 5; ++i) img.FillRect(260, 130 + 60 * i, 200, 6, {90, 90, 90});
            break;
        case 14:  // clinker tiles
            // Running bond as in the brick wall, with a shift of 41 on a pitch of 82. The tone (r
            // * 3 + c) % 5 changes by one along a row and by three between rows, which avoids
            // visible stripes.
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 8; ++c)
                    img.FillRect(80 + 82 * c + 41 * (r % 2), 80 + 22 * r, 76, 18,
                                 Shade({150, 70, 50}, 0.8 + 0.06 * ((r * 3 + c) % 5)));
            break;
        default: {  // the house under key: four stages of one house
            int stage = topic == 5 ? page : 0;
            // The four houses build on each other: i = 0 has a foundation, 1 adds walls, 2 the
            // roof, 3 the windows. The tests are cumulative, so a new part belongs at the stage
            // where it first appears.
            for (int i = 0; i <= 3; ++i) {
                int x = 80 + 170 * i, g = 380;
                img.FillRect(x, g, 140, 14, concrete);
                if (i >= 1) img.FillRect(x + 10, g - 110, 120, 110, {200, 120, 90});
                if (i >= 2)
                    img.FillPolygon({x - 5.0, g - 110.0, x + 145.0, g - 110.0, x + 70.0, g - 180.0}, {150, 62, 44});
                if (i >= 3) {
                    img.FillRect(x + 25, g - 85, 30, 30, {150, 200, 235});
                    img.FillRect(x + 85, g - 85, 30, 30, {150, 200, 235});
                }
                // The red frame marks the step the page is about. The bare foundation is never
                // marked: page 0 points at the walls, page 1 at the roof, page 2 at the finished
                // house.
                if (i == stage + 1) img.FrameRect(x - 12, g - 200, 164, 230, {200, 40, 40}, 3);
            }
            if (page == 2) img.FillRect(80, 420, 650, 30, {100, 150, 80});  // the garden laid at the end
            break;
        }
    }
}

// Rooms: their purpose in the furniture, the hour in the light.
void InteriorSlide(Image &img, int topic, int page, uint32_t seed) {
    RoomStyle rs;
    static const Rgb floors[] = {{170, 120, 80}, {200, 170, 130}, {140, 95, 60}, {160, 110, 80},
                                 {190, 140, 90}, {150, 100, 60},  {180, 130, 85}};
    static const Rgb walls[] = {{240, 230, 210}, {250, 245, 235}, {225, 215, 200}, {235, 220, 205},
                                {230, 236, 240}, {240, 225, 195}, {236, 230, 222}};
    // Each page darkens the floor by 6 percent and tints the wall by 12, so pages of one topic
    // differ in tone. The tables allow topics 0 to 6.
    rs.floor = Shade(floors[topic], 1.0 - 0.06 * page);
    rs.wall = Mix(walls[topic], {200, 180, 200}, 0.12 * page);
    // The sum divided by 9.0 stays between 0 and 1 for topics up to 6 and pages up to 3; topic 6
    // on page 2 gives 8/9, close to the second colour.
    rs.accent = Mix({190, 80, 80}, {60, 90, 150}, (topic + page) / 9.0);
    // The plan replaces the room altogether: it returns before DrawRoom, so neither furniture nor
    // evening light is applied.
    if (topic == 0) {  // planning: the floor plan of the house
        DrawBlueprint(img, 0, 0, 800, 506, {245, 238, 228}, {110, 50, 50}, 3, seed);
        static const Rgb zone[] = {{250, 220, 150}, {180, 210, 240}, {200, 230, 190}};
        if (page == 0) img.FillRect(104, 67, 290, 184, zone[0]), img.FillRect(406, 67, 290, 184, zone[1]);
        if (page == 1) {  // the sun's path around the plan
            // Half a sine wave lifts the discs: the first and last sit at 470, the middle one, i =
            // 3, at 430.
            for (int i = 0; i < 7; ++i)
                img.FillEllipse(140 + 90 * i, 470 - 40 * std::sin(i / 6.0 * 3.14159), 16, 16, {250, 200, 60});
        }
        if (page == 2)
            for (int i = 0; i < 6; ++i) img.FillRoundRect(140 + 90 * (i % 3), 300 + 70 * (i / 3), 60, 40, 6, zone[2]);
        return;
    }
    DrawRoom(img, 0, 0, 800, 506, rs, seed);
    // Worked out here, but applied after the switch, so that the dim light falls on the furniture
    // too.
    bool evening = (topic == 1 && page == 1) || (topic == 3 && page == 0) || (topic == 6 && page == 2);
    switch (topic) {
        case 1:  // light and colour: lamps
            img.FillEllipse(400, 120, 70, 20, {250, 240, 200});
            img.Line(400, 84, 400, 110, {80, 80, 80}, 2);
            img.FillRect(600, 250, 10, 180, {80, 70, 60});
            img.FillPolygon({575, 250, 635, 250, 620, 210, 590, 210}, {240, 220, 170});
            img.FillRoundRect(250, 360, 300, 80, 12, page == 2 ? Rgb{200, 120, 60} : Rgb{90, 120, 170});
            break;
        case 2:  // stairs: straight or winding
            if (page == 1) {
                // The post is centred at 402, and the treads swing 50 to either side of that line
                // in turn, each 36 higher than the last.
                img.FillRect(395, 90, 14, 380, {90, 90, 90});
                for (int s = 0; s < 10; ++s)
                    img.FillEllipse(402 + (s % 2 ? 50 : -50), 440 - 36 * s, 70, 10, Shade(rs.floor, 0.9 + 0.02 * s));
            } else {
                // Each slab starts 30 further right and is 30 shorter, so all end at the same
                // edge: s * 30 + 30 * (9 - s) = 270. Stacked, they form a solid flight. On page 2
                // the flight moves 60 to the left.
                for (int s = 0; s < 9; ++s)
                    img.FillRect(420 - 60 * (page == 2) + s * 30, 430 - s * 30, 30 * (9 - s), 30,
                                 Shade(rs.floor, 0.9 + 0.03 * s));
                // The balusters must follow the treads: each ends at 340 - 30 * s + 90, which is
                // the top of its step, and takes the same shift on page 2.
                for (int s = 0; s < 9; ++s)
                    img.FillRect(430 - 60 * (page == 2) + s * 30, 340 - s * 30, 4, 90, {60, 40, 30});
            }
            break;
        case 3:  // fireplace, flue, tiled stove
            if (page == 2) {
                img.FillRect(300, 150, 200, 290, {240, 236, 220});
                for (int y = 150; y < 440; y += 26)
                    for (int x = 300; x < 500; x += 26) img.FillEllipse(x + 13, y + 13, 6, 6, {60, 90, 160});
            } else {
                img.FillRect(300, 240, 200, 190, {170, 90, 70});
                img.FillRect(340, 320, 120, 110, {40, 25, 20});
                img.FillEllipse(400, 400, 40, 25, {250, 160, 40});
                if (page == 1) img.FillRect(360, 80, 80, 160, {160, 85, 65});  // the flue
            }
            break;
        case 4:  // materials: parquet, mosaic
            // The seams are 40 apart at the front edge and 18 apart at row 420, so they converge
            // and the floor appears to recede.
            for (int i = 0; i < 16; ++i) img.Line(100 + 40 * i, 506, 260 + 18 * i, 420, Shade(rs.floor, 0.75), 3);
            if (page >= 1) {
                // Tiles of 10 on a pitch of 12 leave joints of 2 through which the wall shows.
                // Their tones come from the seed, so the same seed gives the same mosaic.
                Random rnd(seed);
                for (int y = 100; y < 390; y += 12)
                    for (int x = 180; x < 620; x += 12)
                        img.FillRect(x, y, 10, 10, Mix({60, 120, 160}, {220, 230, 240}, rnd.Unit()));
            }
            break;
        case 5:  // country: a dresser, beams, checked curtains
            for (int i = 0; i < 4; ++i) img.FillRect(160 + 140 * i, 60, 30, 30, {120, 80, 50});
            // On page 1 the dresser stands 200 further left. Shelves and plates repeat the same
            // term, so the three lines have to be changed together.
            img.FillRect(480 - 200 * (page == 1), 220, 180, 220, {150, 100, 60});
            for (int s = 0; s < 3; ++s) img.FillRect(490 - 200 * (page == 1), 240 + 40 * s, 160, 4, {110, 70, 40});
            for (int s = 0; s < 6; ++s) img.FillEllipse(510 - 200 * (page == 1) + 25 * s, 230, 9, 9, {240, 240, 250});
            if (page == 2)
                for (int y = 330; y < 440; y += 10)
                    for (int x = 160; x < 400; x += 10)
                        img.FillRect(x, y, 5, 5, ((x + y) / 10) % 2 ? Rgb{200, 50, 50} : Rgb{250, 250, 250});
            break;
        default:  // the factory's furniture: kitchen, bedroom
            if (page == 1) {
                img.FillRect(180, 270, 440, 170, {190, 150, 100});
                // Five doors of 88 make 440, the width of the cabinet. The worktop that follows
                // overhangs it by 10 at both ends.
                for (int c = 0; c < 5; ++c) img.FrameRect(180 + 88 * c, 290, 88, 150, {120, 90, 60}, 2);
                img.FillRect(170, 260, 460, 14, {230, 225, 215});
                img.FillRect(200, 120, 400, 80, {190, 150, 100});
            } else {
                img.FillRoundRect(220, 330, 360, 110, 10, {160, 120, 80});
                img.FillRect(240, 300, 320, 60, {245, 240, 230});
                img.FillRect(220, 250, 360, 60, {140, 100, 60});
                img.FillRect(600, 260, 90, 180, {160, 120, 80});
            }
            break;
    }
    // A dark warm veil over the finished picture. The limits are written out and must match the
    // image made in SlidePicture.
    if (evening)
        for (int y = 0; y < 506; ++y)
            for (int x = 0; x < 800; ++x) img.Blend(x, y, {60, 40, 20}, 0.25);
}

// The garden: the plot, its plan, water, paving.
void LandscapeSlide(Image &img, int topic, int page, uint32_t seed) {
    // Two seasons per page means a topic alternates between just two: topic 0 shows spring,
    // autumn, spring. The last water page is the sole evening one.
    Mood m{Season((topic + 2 * page + 3) % 4), topic == 2 && page == 2 ? Evening : Day};
    DrawLandscape(img, 0, 0, 800, 506, LandscapeFor(m), 150 + 30 * page, seed);
    Rgb paving = topic == 3 ? Rgb{180, 90, 70} : Rgb{205, 190, 150};
    // The same numbering as in EquipmentSlide, three cases per topic. Topic 3 on its third page
    // gives 11, which has no case and takes the default.
    switch (topic * 3 + std::min(page, 2)) {
        case 0:  // the plot staked out, a slope and wet ground
            DrawFence(img, 0, 300, 800, 36, {240, 236, 226});
            // Asks LandscapeFor again for the ground colour, so that the slope is a darker tone of
            // whatever the season gave the meadow.
            img.FillPolygon({0, 506, 800, 380, 800, 506}, Shade(LandscapeFor(m).ground_near, 0.85));
            img.FillEllipse(560, 440, 120, 30, {110, 150, 190}, 0.7);
            for (int i = 0; i < 4; ++i) img.FillRect(200 + 100 * i, 360, 4, 40, {220, 80, 60});
            break;
        case 1: {  // the house on the high dry place
            HouseStyle st;
            st.glass = Glass(m.time);
            DrawHouse(img, 420, 320, 240, 200, st, seed);
            // The path ends at x = 540, the middle of the house (420 + 240 / 2), and at 320, the
            // line it stands on.
            DrawPath(img, 540, 506, 540, 320, 90, paving);
            Tree(img, 160, 360, 200, m.season, seed + 1);
            break;
        }
        case 2:  // fence and gate
            DrawFence(img, 0, 420, 800, 90, {120, 80, 50});
            // The gate is a dark panel over the fence, which runs across the full width; bars and
            // rings then go on the panel.
            img.FillRect(330, 300, 140, 140, {40, 40, 40});
            for (int i = 0; i < 7; ++i) img.FillRect(340 + 20 * i, 300, 3, 140, {90, 90, 90});
            for (int i = 0; i < 6; ++i) img.FillEllipse(350 + 20 * i, 320, 8, 8, {60, 60, 60});
            break;
        case 3:  // zones of the garden: parterre, pergola, kitchen garden
            for (int r = 0; r < 3; ++r) img.FillRect(80, 300 + 60 * r, 260, 30, {90, 60, 40});
            for (int i = 0; i < 4; ++i) img.FillRect(480 + 60 * i, 260, 10, 150, {150, 110, 70});
            // The beam rests on the posts and overhangs them by 10 on both sides. The foliage is
            // translucent, so the timber shows through.
            img.FillRect(470, 250, 210, 12, {150, 110, 70});
            img.FillEllipse(570, 250, 120, 30, {80, 150, 70}, 0.7);
            break;
        case 4:  // paths where people walk
            // Both paths end at the same point, 420 by 200, and so read as a fork; moving one end
            // means moving the other.
            DrawPath(img, 200, 506, 420, 200, 60, paving);
            DrawPath(img, 650, 506, 420, 200, 50, paving);
            DrawFlowerBed(img, 330, 360, 160, 60, seed);
            break;
        case 5:  // a rock garden on the slope, hedges along the fence
            for (int i = 0; i < 12; ++i) img.FillEllipse(200 + 35 * i, 400 - 10 * (i % 4), 28, 18, {150, 145, 140});
            DrawFlowerBed(img, 220, 380, 380, 50, seed + 1);
            // The bushes are 92 wide at a pitch of 80, so neighbours overlap by 12 and the hedge
            // has no gaps. It runs from -6 to 806, past both edges.
            for (int i = 0; i < 10; ++i) img.FillEllipse(40 + 80 * i, 260, 46, 34, {40, 100, 50});
            break;
        case 6:  // a pond with a stream
            DrawPond(img, 420, 380, 260, 80);
            // The stream is painted after the pond and its foot at row 350 lies within the water,
            // so the two join without a seam.
            img.FillPolygon({600, 200, 630, 200, 560, 350, 520, 350}, {110, 170, 210});
            Tree(img, 120, 360, 220, m.season, seed);
            break;
        case 7:  // the pit lined with film, stones, the deck
            img.FillPolygon({150, 300, 650, 300, 560, 460, 240, 460}, {40, 40, 40});
            // The water is a smaller copy of the pit, leaving 10 to 20 pixels of film visible
            // round it; the stones then cover the upper edge.
            img.FillPolygon({170, 310, 630, 310, 550, 450, 250, 450}, {80, 130, 170});
            for (int i = 0; i < 10; ++i) img.FillEllipse(160 + 50 * i, 300, 22, 14, {160, 155, 150});
            img.FillRect(600, 330, 180, 20, {170, 120, 70});
            for (int i = 0; i < 4; ++i) img.FillRect(610 + 45 * i, 350, 8, 60, {120, 80, 50});
            break;
        case 8: {  // a fountain in the evening
            DrawPond(img, 400, 420, 220, 60);
            // Nine jets rise from one point. The middle one reaches row 300 and the outer ones,
            // 120 to the side, row 324, which gives the fan a rounded top.
            for (int i = -4; i <= 4; ++i) img.Line(400, 420, 400 + 30 * i, 300 + 6 * std::abs(i), {220, 235, 250}, 2);
            img.FillEllipse(400, 300, 30, 20, {220, 235, 250}, 0.6);
            break;
        }
        case 9:  // paving patterns
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 16; ++c)
                    img.FillRect(c * 52 + (r % 2) * 26 - 26, 300 + r * 26, 48, 22,
                                 Shade(paving, 0.85 + 0.05 * ((r + c) % 4)));
            break;
        case 10: {  // the base in section: crushed stone, sand, tiles, kerb
            static const Rgb layer[] = {{150, 140, 120}, {220, 200, 150}, {180, 90, 70}};
            img.FillRect(0, 300, 800, 206, {120, 100, 70});
            for (int i = 0; i < 3; ++i) img.FillRect(100, 440 - 50 * i, 600, 50 - 20 * (i == 2), layer[i]);
            // The kerbs fit against the layers, which span 100 to 700: one ends at 100, the other
            // begins at 700.
            img.FillRect(80, 340, 20, 150, {170, 170, 165});
            img.FillRect(700, 340, 20, 150, {170, 170, 165});
            break;
        }
        default:  // stones and clinker in the yard
            for (int i = 0; i < 30; ++i) {
                // Each stone has its own generator, so its look depends on the seed and its index
                // and not on the stones drawn before it.
                Random rnd(seed + uint32_t(i));
                img.FillEllipse(rnd.Range(40, 760), rnd.Range(330, 490), rnd.Range(18, 40), rnd.Range(10, 22),
                                Mix({150, 145, 140}, {200, 190, 170}, rnd.Unit()));
            }
            for (int i = 0; i < 5; ++i) img.FillRect(560, 240 + 18 * i, 180, 16, Shade({150, 70, 50}, 0.9 + 0.05 * i));
            break;
    }
}

}  // namespace

// The single entry point, and the place where the image size is set. Sections 0 to 4 have a
// painter of their own, and any other value gets the garden. The caller must keep the topic within
// the tables: 0 to 5 for sections 0 and 3, 0 to 4 for section 2, 0 to 6 for section 4. Pages count
// from 0.
Image SlidePicture(int section, int topic, int page, uint32_t seed) {
    Image img(800, 506);
    switch (section) {
        case 0:
            TraditionSlide(img, topic, page, seed);
            break;
        case 1:
            ModernSlide(img, topic, page, seed);
            break;
        case 2:
            EquipmentSlide(img, topic, page, seed);
            break;
        case 3:
            TechnologySlide(img, topic, page, seed);
            break;
        case 4:
            InteriorSlide(img, topic, page, seed);
            break;
        default:
            LandscapeSlide(img, topic, page, seed);
            break;
    }
    return img;
}

}  // namespace disc
