#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "button_painter.h"
#include "disc_layout.h"
#include "generators.h"
#include "scenery.h"
#include "slide_pictures.h"
#include "sound_files.h"
#include "spoken_commentary.h"
#include "topic_texts.h"

namespace disc {

namespace {

const char *kEffects[10] = {"No_effect",     "Falling_lines", "Side_lines_in",  "Vertical_collapse", "Vertical_explode",
                            "Random_blocks", "Rect_iris_in",  "Radial_iris_in", "Push_left",         "Push_right"};

struct TextRect {
    int x, y, w, h;
    bool written;  // false: the title block leaves the default rectangle
};
// Where a frame's page goes: along the bottom, in a right-hand column, or the default place.
const TextRect kLayouts[3] = {{40, 420, 720, 100, true}, {460, 70, 310, 200, true}, {50, 400, 700, 100, false}};

// Text colour per section; Technology keeps the default white.
const int kTextColour[6][3] = {{255, 240, 205}, {225, 240, 255}, {215, 255, 240},
                               {-1, -1, -1},    {255, 228, 225}, {235, 255, 215}};

std::string Links(const std::string &src) {
    // {v:Term|shown}, {b:FIRM}, {l:target|shown} become the page file's anchors.
    std::string out;
    size_t i = 0;
    while (i < src.size()) {
        size_t open = src.find('{', i);
        if (open == std::string::npos) {
            out += src.substr(i);
            break;
        }
        out += src.substr(i, open - i);
        size_t close = src.find('}', open);
        if (close == std::string::npos || open + 2 >= src.size() || src[open + 2] != ':')
            throw std::runtime_error("bad link markup: " + src);
        char kind = src[open + 1];
        std::string inner = src.substr(open + 3, close - open - 3);
        size_t bar = inner.find('|');
        std::string target = inner.substr(0, bar), shown = bar == std::string::npos ? target : inner.substr(bar + 1);
        std::string prefix = kind == 'v' ? "vocabulary:" : kind == 'b' ? "base:" : "";
        out += "<a href=" + prefix + target + ">" + shown + "</a>";
        i = close + 1;
    }
    return out;
}

// The body as read aloud: link markup reduced to the words shown.
std::string Readable(const std::string &src) {
    std::string out;
    for (size_t i = 0; i < src.size(); ++i) {
        if (src[i] != '{') {
            out += src[i];
            continue;
        }
        size_t close = src.find('}', i), bar = src.find('|', i);
        if (close == std::string::npos) break;
        out += bar < close ? src.substr(bar + 1, close - bar - 1) : src.substr(i + 3, close - i - 3);
        i = close;
    }
    return out;
}

// The section and topic (button) index of a topic's texts.
std::pair<int, int> Locate(const TopicText &tt) {
    const auto &sections = Sections();
    for (size_t s = 0; s < sections.size(); ++s)
        if (sections[s].key == tt.section)
            for (size_t t = 0; t < sections[s].topics.size(); ++t)
                if (sections[s].topics[t].name == tt.topic) return {int(s), int(t)};
    throw std::runtime_error(std::string("unknown topic ") + tt.topic);
}

// The second frame of every fourth topic has no speech.
bool Silent(int topic, size_t page) { return page == 1 && topic % 4 == 3; }

// What the voice reads: the page as shown, heading first.
std::string SpokenText(const PageText &pg) { return std::string(pg.heading) + ". " + Readable(pg.body); }

std::string BaseName(const std::string &scenario) { return scenario.substr(0, scenario.find('.')); }

void DarkPanel(Image &img, const TextRect &r) {
    // Under the page text, so that the light letters stay readable on any picture.
    int x = r.x - 10, y = r.y - 23 - 8, w = r.w + 20, h = r.h + 16;
    for (int yy = std::max(0, y); yy < std::min(img.Height(), y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(img.Width(), x + w); ++xx) img.Blend(xx, yy, {16, 16, 24}, 0.62);
}

Image SlideShowBackground(Context &ctx, int section) {
    const Section &sec = Sections()[size_t(section)];
    Image bg(800, 600);
    bg.VerticalGradient(0, 0, 800, 23, Shade(sec.dark, 0.8), Shade(sec.dark, 1.2));
    bg.FillRect(0, 23, 800, 506, {30, 30, 30});
    bg.VerticalGradient(0, 529, 800, 50, Shade(sec.dark, 1.1), Shade(sec.dark, 0.6));
    bg.FillRect(0, 529, 800, 2, sec.accent);
    bg.FillRoundRect(352, 532, 390, 40, 6, Shade(sec.dark, 0.45));
    bg.FillRect(12, 536, 186, 28, {0, 0, 0});  // play indicator and page counter
    TextStyle brand{Face::Serif, 15, true, true, Shade(sec.light, 0.9)};
    ctx.fonts.Draw(bg, brand, 10, 17, "Ровенгал · " + sec.caption);
    bg.FillRect(0, 579, 800, 21, {30, 24, 20});
    PutProbeBlock(ctx, bg, probe::kSlideShowBackground[section]);
    return bg;
}

}  // namespace

void WriteSlideShows(Context &ctx) {
    const auto &sections = Sections();
    // Control buttons and a background for each section's scenarios.
    const struct {
        const char *name;
        int w, h;
    } controls[] = {{"Stop", 63, 31},   {"Play", 63, 31}, {"Back", 61, 31}, {"Forward", 61, 31},
                    {"Rewind", 63, 31}, {"End", 61, 31},  {"Exit", 61, 44}};
    for (size_t s = 0; s < sections.size(); ++s) {
        const Section &sec = sections[s];
        for (const auto &c : controls)
            for (int state = 1; state <= 3; ++state)
                ctx.out.WriteBmp24(sec.folder + "Buttons\\" + c.name + "." + std::to_string(state) + ".bmp",
                                   PaintControlButton(ctx.fonts, c.w, c.h, c.name, sec.accent, {255, 250, 235}, state));
        ctx.out.WriteJpeg(sec.folder + "Slide_Back.jpg", SlideShowBackground(ctx, int(s)));
    }

    // The voice works on its own threads while the slides are drawn; a frame's duration waits for its speech.
    std::vector<std::string> spoken;
    for (const TopicText &tt : TopicTexts()) {
        int topic = Locate(tt).second;
        for (size_t p = 0; p < tt.pages.size(); ++p)
            if (!Silent(topic, p)) spoken.push_back(SpokenText(tt.pages[p]));
    }
    SpeechPool voice(std::move(spoken));
    size_t speechCounter = 0;

    int frameCounter = 0;
    for (const TopicText &tt : TopicTexts()) {
        const auto [section, topic] = Locate(tt);
        const Section &sec = sections[size_t(section)];
        const std::string base = BaseName(sec.topics[size_t(topic)].scenario);
        const std::string media = sec.folder + base + "\\";
        const std::string textFile = sec.folder + base + ".Txt";

        std::vector<std::string> sc, page;
        sc.push_back("layout");
        sc.push_back("{");
        sc.push_back("    background { file \"" + sec.folder + "Slide_Back.jpg\"; };");
        sc.push_back("    buttons { path \"" + sec.folder + "Buttons\\\"; };");
        if (kTextColour[section][0] >= 0) {
            char rgb[64];
            std::snprintf(rgb, sizeof rgb, "    text_color { rgb (%d, %d, %d); };", kTextColour[section][0],
                          kTextColour[section][1], kTextColour[section][2]);
            sc.push_back(rgb);
        }
        sc.push_back("    text { file \"" + textFile + "\"; };");
        sc.push_back("    music { file \"Music\\" + sec.key + ".mid\"; };");
        sc.push_back("    title \"" + std::string(tt.title) + "\";");
        sc.push_back("};");

        int picture = 0;
        int layout = 0;
        for (size_t p = 0; p < tt.pages.size(); ++p) {
            const PageText &pg = tt.pages[p];
            const std::string label = base + "-" + std::to_string(p + 1);
            page.push_back("<a name=" + label + ">" + pg.heading + "</a>");
            page.push_back(Links(pg.body));

            // Every third topic lets its last frame keep the previous picture (a new page, same slide).
            bool sharePicture = p == tt.pages.size() - 1 && p > 0 && topic % 3 == 1;
            bool silent = Silent(topic, p);
            if (!sharePicture) {
                ++picture;
                layout = int(p % 3);
                Image slide = SlidePicture(section, topic, int(p), 1000 + uint32_t(frameCounter) * 7);
                DarkPanel(slide, kLayouts[layout]);
                PutProbeBlock(ctx, slide, probe::SlideColour(section, topic, picture));
                ctx.out.WriteJpeg(media + "Slide" + std::to_string(picture) + ".jpg", slide, 88);
            }
            const TextRect &r = kLayouts[layout];
            sc.push_back("frame");
            sc.push_back("{");
            sc.push_back("    slide");
            sc.push_back("    {");
            sc.push_back("        file \"" + media + "Slide" + std::to_string(picture) + ".jpg\";");
            sc.push_back("        effect " + std::string(kEffects[frameCounter % 10]) + ";");
            sc.push_back("    };");
            // A frame stays up its speech rounded up to whole seconds and one more, five seconds at least.
            int seconds = 5;
            if (!silent) {
                const std::string speech = media + "Speech" + std::to_string(p + 1) + ".wav";
                sc.push_back("    sound { file \"" + speech + "\"; };");
                const Speech &said = voice.Get(speechCounter++);
                seconds = std::max(seconds, int(std::ceil(said.Seconds())) + 1);
                // Written with a header of our own, so nothing of the voice's file but the sound is kept.
                ctx.out.WriteBytes(speech, EncodeWav(said.samples, said.rate, 1));
            }
            if (r.written) {
                char rect[96];
                std::snprintf(rect, sizeof rect, "    title { label \"%s\"; rectangle { %d, %d, %d, %d }; };",
                              label.c_str(), r.x, r.y, r.w, r.h);
                sc.push_back(rect);
            } else {
                sc.push_back("    title { label \"" + label + "\"; };");
            }
            // Durations in both spellings the language allows.
            sc.push_back(frameCounter % 5 == 4 ? "    duration { ::" + std::to_string(seconds) + "; };"
                                               : "    duration { 0:0:" + std::to_string(seconds) + "; };");
            sc.push_back("};");
            ++frameCounter;
        }
        ctx.out.WriteText(sec.folder + sec.topics[size_t(topic)].scenario, sc);
        ctx.out.WriteText(textFile, page);
    }
}

}  // namespace disc
