/*
 * Generates the sample disc's tunes and AVI movies in code. WriteMusic passes a style and a seed
 * per tune to ComposeTune and stores the returned bytes. WriteMovies fills a MoviePlan for each
 * movie, attaches a draw callback that paints frame f and hands the plan to WriteAvi; the two
 * intros and the company movie also get a Chime as sound. Scenery that stands still in the section
 * and company movies is drawn once and pasted at the start of each frame.
 */
#include <cmath>

#include "avi_movie.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"
#include "sound_files.h"

namespace disc {

namespace {

constexpr double kTau = 6.283185307179586;

// A back movie loops: every moving part completes whole cycles in `frames`.
void BackMovieFrame(Image &img, int section, int f, int frames, const Image &still) {
    img.Paste(still, 0, 0);
    // For 30 frames the last t is 29/30, not 1, so frame 0 can follow without a repeated picture.
    double t = double(f) / frames;  // 0..1 over one loop
    switch (section) {
        case 0:  // smoke from the chimney and drifting clouds
            DrawCloud(img, std::fmod(30 + 260 * t, 260) - 20, 30, 16, {252, 252, 255});
            for (int k = 0; k < 4; ++k) {
                // The puffs are a quarter loop apart. As p grows each one rises 50 pixels, swells
                // and fades to zero opacity, which hides its jump back to the chimney.
                double p = std::fmod(t + k / 4.0, 1.0);
                img.FillEllipse(133 + 10 * std::sin(kTau * p), 62 - 50 * p, 4 + 8 * p, 3 + 6 * p, {225, 225, 230},
                                0.8 * (1 - p));
            }
            break;
        case 1:  // a light reflection sweeping the glass
            // (140 - y) / 3 slants the streak: 23 pixels to the right at y 70 and none at y 139.
            // From about t = 0.8 it lies wholly beyond the 220-pixel width, where Blend drops it.
            for (int y = 70; y < 140; ++y)
                for (int dx = 0; dx < 14; ++dx) img.Blend(int(60 + 200 * t) + dx + (140 - y) / 3, y, {255, 255, 255}, 0.35);
            break;
        case 2:  // water and heat flowing along the pipes
            for (int k = 0; k < 6; ++k) {
                // Six drops 30 apart fill the 180-pixel run and each moves 180 per loop, so the
                // pattern closes. The second pipe uses 200 - x to flow the other way.
                double x = 20 + std::fmod(180 * t + 30 * k, 180);
                img.FillEllipse(x, 120, 4, 4, {220, 240, 255});
                img.FillEllipse(200 - x, 130, 4, 4, {255, 220, 200});
            }
            break;
        case 3: {  // a crane lifting a beam
            double lift = 0.5 - 0.5 * std::cos(kTau * t);
            img.FillRect(180, 20, 6, 130, {230, 170, 30});
            img.FillRect(60, 20, 126, 6, {230, 170, 30});
            int y = int(120 - 80 * lift);
            img.FillRect(99, 26, 1, y - 26, {40, 40, 40});
            img.FillRect(60, y, 80, 8, {150, 110, 60});
            break;
        }
        case 4:  // a fireplace flickering
            for (int k = 0; k < 5; ++k) {
                double h = 14 + 8 * std::sin(kTau * (2 * t + k * 0.21));
                img.FillEllipse(96 + 7 * k, 128 - h / 2, 5, h / 2, k % 2 ? Rgb{250, 200, 60} : Rgb{240, 120, 30});
            }
            break;
        default: {  // ripples on the pond and a bird
            for (int k = 0; k < 3; ++k) {
                double p = std::fmod(t + k / 3.0, 1.0);
                img.FillEllipse(120, 112, 8 + 40 * p, 3 + 14 * p, {190, 225, 240}, 0.5 * (1 - p));
                img.FillEllipse(120, 112, 6 + 40 * p, 2 + 13 * p, {70, 130, 170}, 0.5 * (1 - p));
            }
            double bx = std::fmod(240 * t, 240) - 10, by = 30 + 6 * std::sin(kTau * 2 * t);
            double wing = 5 * std::sin(kTau * 6 * t);
            img.Line(bx - 8, by - wing, bx, by, {40, 40, 40}, 2);
            img.Line(bx, by, bx + 8, by - wing, {40, 40, 40}, 2);
            break;
        }
    }
}

// Paints the part of a section's movie that does not move. Its coordinates are tied to those in
// BackMovieFrame: pipes, fireplace and pond must be moved in both.
Image BackMovieStill(int section) {
    Image img(220, 165);
    uint32_t seed = 700 + uint32_t(section);
    switch (section) {
        case 0: {
            DrawLandscape(img, 0, 0, 220, 165, {}, 100, seed);
            HouseStyle st;
            st.walls = Walls::Logs;
            st.wall = {176, 120, 70};
            st.roof = {110, 70, 50};
            st.windows = 2;
            // With a pitched roof DrawHouse puts a chimney at x 60 + 70 = 130, 7 wide, with the
            // top of its cap at y 96 - 30 - 3 = 63. The smoke in BackMovieFrame starts at (133,
            // 62), so moving the house means moving the smoke.
            DrawHouse(img, 60, 145, 100, 90, st, seed);
            DrawSpruce(img, 28, 150, 70, {40, 90, 50});
            break;
        }
        case 1: {
            DrawLandscape(img, 0, 0, 220, 165, {{60, 120, 200}, {190, 220, 245}, {130, 180, 100}, {80, 140, 70}}, 110,
                          seed);
            img.FillRect(40, 60, 160, 90, {240, 240, 236});
            img.VerticalGradient(60, 70, 130, 70, {130, 180, 220}, {90, 140, 190});
            img.FillRect(34, 54, 172, 8, {70, 75, 85});
            break;
        }
        case 2:
            DrawBlueprint(img, 0, 0, 220, 165, {225, 240, 236}, {30, 90, 90}, 3, seed);
            img.Line(10, 120, 210, 120, {40, 120, 200}, 8);
            img.Line(10, 130, 210, 130, {200, 60, 40}, 8);
            break;
        case 3:
            DrawBlueprint(img, 0, 0, 220, 165, {240, 232, 210}, {90, 70, 40}, 0, seed);
            break;
        case 4:
            DrawRoom(img, 0, 0, 220, 165, {{160, 110, 70}, {236, 214, 200}, {245, 238, 230}, {190, 80, 80}, false},
                     seed);
            img.FillRect(80, 95, 60, 45, {170, 90, 70});
            img.FillRect(90, 110, 40, 30, {40, 25, 20});
            break;
        default:
            DrawLandscape(img, 0, 0, 220, 165, {}, 60, seed);
            DrawPond(img, 120, 112, 60, 24);
            DrawRoundTree(img, 195, 100, 70, {70, 140, 60}, seed + 2);
            break;
    }
    return img;
}

// Mixes the notes into one channel of 16-bit samples, each note entering 0.35 seconds after the
// one before. A note due after the end adds nothing, because its sample loop does not run.
std::vector<int16_t> Chime(const std::vector<double> &notes, double seconds, int rate) {
    std::vector<double> mix(size_t(seconds * rate), 0.0);
    for (size_t k = 0; k < notes.size(); ++k) {
        size_t start = size_t(k * 0.35 * rate);
        for (size_t i = start; i < mix.size(); ++i) {
            double t = double(i - start) / rate;
            // The exponential is the ringing decay, down to about 8% after one second; the last
            // factor ramps up over 10 ms so that a note does not start with a click.
            mix[i] += std::exp(-t * 2.5) * std::sin(kTau * notes[k] * t) * std::min(1.0, t * 100);
        }
    }
    // The tiny floor keeps the division by peak valid when notes is empty or the mix is silent.
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double fade = std::min(1.0, double(mix.size() - i) / (0.3 * rate));  // no click at the end
        // Dividing by peak brings the loudest value to 1 and 0.5 leaves it at about 16384, so the
        // result fits int16_t however many notes overlap.
        out[i] = int16_t(std::lround(mix[i] / peak * fade * 0.5 * 32767));
    }
    return out;
}

}  // namespace

void WriteMusic(Context &ctx) {
    // Main screen: a warm welcome on piano and strings, flute answering.
    ctx.out.WriteBytes("Music\\Ralv27m1.mid", ComposeTune({60, 96, 0, 48, 32, false, 73, 46, false}, 27));
    // General MIDI programs after the section's mood:
    static const TuneStyle sectionTunes[6] = {
        {57, 88, 21, 48, 32, true, 74, 24, false},    // Traditions: accordion, recorder, nylon guitar, folk minor
        {64, 110, 4, 89, 38, false, 11, 5, true},     // Modern: electric piano, warm pad, vibraphone, light kit
        {62, 100, 12, 49, 33, false, 11, 8, false},   // Equipment: marimba, vibraphone, celesta, even pulse
        {55, 92, 61, 48, 58, false, 56, 0, true},     // Technology: brass section, tuba, trumpet, steady beat
        {65, 84, 0, 49, 32, false, 40, 46, false},    // Interior: piano and strings, violin, harp, at home
        {67, 96, 73, 48, 32, false, 71, 46, false}};  // Landscapes: flute, clarinet, harp, pastoral
    // sectionTunes is indexed by place in Sections(), so both must keep one order, and a seventh
    // section would need a seventh style.
    for (size_t s = 0; s < Sections().size(); ++s)
        ctx.out.WriteBytes("Music\\" + Sections()[s].key + ".mid", ComposeTune(sectionTunes[s], 40 + uint32_t(s)));
}

void WriteMovies(Context &ctx) {
    for (size_t s = 0; s < Sections().size(); ++s) {
        Image still = BackMovieStill(int(s));
        MoviePlan plan;
        plan.frames = 30;
        plan.codec = "mjpeg";  // 220 x 165 is not a multiple of the block codecs' 4 x 4 cells
        // The callback holds plan and still by reference, so plan must not be used after this
        // iteration ends; s is copied.
        plan.draw = [&, s](Image &img, int f) { BackMovieFrame(img, int(s), f, plan.frames, still); };
        WriteAvi(ctx.out.HostPath(Sections()[s].folder + "Back_Movie.Avi"), plan);
        // WriteAvi gets a host path instead of writing through ctx.out, so the file is recorded
        // separately under the same disc path.
        ctx.out.Record(Sections()[s].folder + "Back_Movie.Avi");
    }

    // First intro: the title grows out of a sunrise.
    MoviePlan start;
    start.width = 320, start.height = 240, start.fps = 12, start.frames = 36;
    start.sound = Chime({523.25, 659.25, 783.99}, 3.0, start.soundRate);
    Image title(320, 240);
    start.draw = [&](Image &img, int f) {
        // Dividing by frames - 1 lets the last frame reach t = 1 exactly, with the sunrise
        // complete.
        double t = double(f) / (start.frames - 1);
        img.VerticalGradient(0, 0, 320, 240, Mix({10, 10, 40}, {80, 130, 200}, t), Mix({40, 20, 30}, {240, 200, 150}, t));
        img.FillEllipse(250, 215 - 65 * t, 26, 26, {255, 230, 150}, 0.9);
        img.FillRect(0, 190, 320, 50, Mix({20, 30, 20}, {70, 120, 60}, t));
        TextStyle style{Face::Serif, 20 + int(22 * t), true, false, Mix({40, 30, 30}, {250, 226, 160}, t)};
        TextStyle shadow = style;
        shadow.colour = Mix({10, 10, 30}, {90, 50, 30}, t);
        ctx.fonts.DrawCentred(img, shadow, 2, 62, 320, 60, "РОВЕНГАЛ");
        ctx.fonts.DrawCentred(img, style, 0, 60, 320, 60, "РОВЕНГАЛ");
    };
    WriteAvi(ctx.out.HostPath("Main_Window\\Start.Avi"), start);
    ctx.out.Record("Main_Window\\Start.Avi");

    // Second intro: a house is built, from the foundation to the lit windows.
    MoviePlan intro;
    intro.width = 320, intro.height = 240, intro.fps = 12, intro.frames = 48;
    intro.sound = Chime({392.0, 493.88, 587.33, 783.99}, 4.0, intro.soundRate);
    intro.draw = [&](Image &img, int f) {
        double t = double(f) / (intro.frames - 1);
        DrawLandscape(img, 0, 0, 320, 240, {}, 150, 9);
        HouseStyle st;
        st.second_floor = true;
        int full = 150;
        int grown = int(full * std::min(1.0, t * 1.6));
        // The house is drawn on a black canvas, and black counts as not painted in the copy below.
        // The soft black shadow from DrawHouse stays black here, so it does not reach the movie,
        // and a pure black part of the house would be left out too.
        Image house(320, 240);
        DrawHouse(house, 90, 215, 140, full, st, 10);
        // Reveal the house from the ground up.
        for (int y = 215 - grown; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (!(house.At(x, y) == Rgb{0, 0, 0})) img.Set(x, y, house.At(x, y));
        img.FillRect(80, 215, 160, 6, {120, 110, 100});
        if (t > 0.8) {
            TextStyle style{Face::Sans, 16, true, false, {255, 255, 255}};
            ctx.fonts.DrawCentred(img, style, 0, 10, 320, 30, "Ваш загородный дом");
        }
    };
    WriteAvi(ctx.out.HostPath("Main_Window\\Intro.Avi"), intro);
    ctx.out.Record("Main_Window\\Intro.Avi");

    // The company movie loops: a light moves over the showroom.
    MoviePlan company;
    company.width = 320, company.height = 240, company.fps = 10, company.frames = 40;
    company.sound = Chime({440.0, 554.37, 659.25}, 4.0, company.soundRate);
    Image room(320, 240);
    DrawRoom(room, 0, 0, 320, 240, {{170, 120, 80}, {240, 226, 210}, {248, 242, 236}, {150, 30, 50}, true}, 77);
    room.FillRoundRect(90, 170, 140, 40, 8, {150, 40, 50});
    room.FillRect(100, 150, 120, 24, {170, 60, 70});
    company.draw = [&](Image &img, int f) {
        img.Paste(room, 0, 0);
        // Divides by frames, not frames - 1, so the light's path closes and the last frame leads
        // into the first.
        double a = kTau * f / company.frames;
        img.FillEllipse(160 + 110 * std::cos(a), 120 + 40 * std::sin(a), 40, 40, {255, 250, 220}, 0.3);
        TextStyle style{Face::Serif, 28, true, false, {150, 0, 40}};
        ctx.fonts.DrawCentred(img, style, 0, 8, 320, 40, "ТОРВИ");
    };
    WriteAvi(ctx.out.HostPath("Main_Window\\Torvi\\Torvi.Avi"), company);
    ctx.out.Record("Main_Window\\Torvi\\Torvi.Avi");
}

}  // namespace disc
