// The guide's peak resident size over a walk through every screen, against
// FluidSynth alone playing the main screen's tune with only the samples of
// its presets loaded, each a process of its own measured from outside.
//
// The walk is a host script on the headless display with the clock sped up:
// the intros, each section with its first topic's show played through (its
// pictures, pages, speech and music), the glossary, the catalogue, the puzzle,
// the interior constructor with the company window, the options and about
// windows, and the exit.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/content_manifest.h"
#include "guide_bench.h"

namespace {

struct Section {
    int buttonX, buttonY, topicX, topicY;  // the centres of the section's button and its first topic
    const char *music;
};
constexpr Section Walk(int s, const char *music) {
    const content::Rect &button = content::kSection[s].place, &topic = content::kSection[s].topics[0].place;
    return {button.CentreX(), button.CentreY(), topic.CentreX(), topic.CentreY(), music};
}
const Section kSections[] = {
    Walk(0, "Music\\Traditions.mid"), Walk(1, "Music\\Modern.mid"),   Walk(2, "Music\\Equipment.mid"),
    Walk(3, "Music\\Technology.mid"), Walk(4, "Music\\Interior.mid"), Walk(5, "Music\\Landscapes.mid"),
};

std::string WalkScript() {
    std::string s = "wait 60000\nidle\n";
    auto step = [&](const std::string &line) { s += line + "\n"; };
    auto click = [&](int x, int y, int waitMs) {
        step("click " + std::to_string(x) + " " + std::to_string(y));
        if (waitMs) step("wait " + std::to_string(waitMs) + "\nidle");
    };
    // The centre of an item of a window whose top left corner stands at (windowLeft, windowTop).
    auto clickItem = [&](const content::Rect &item, int waitMs, int windowLeft = 0, int windowTop = 0) {
        click(windowLeft + item.CentreX(), windowTop + item.CentreY(), waitMs);
    };
    // Return on a section screen, Exit on the main one.
    const content::Rect &back = content::kBar[content::kBarExit].place;
    for (const Section &c : kSections) {
        click(c.buttonX, c.buttonY, 3000);
        click(c.topicX, c.topicY, 30000);  // the show plays through its frames
        clickItem(content::kShowControl[content::kShowExit].place, 3000);
        clickItem(back, 3000);  // back to the main screen
    }
    // The glossary and its Ok; the catalogue, a few cards on (Next), its Ok.
    clickItem(content::kBar[content::kBarVocabulary].place, 3000);
    clickItem(content::kGlossaryItem[content::kGlossaryLetters].place, 2000);
    clickItem(content::kBar[content::kBarCatalogue].place, 3000);
    for (int i = 0; i < 5; ++i) clickItem(content::kCatalogueItem[1].place, 0);
    clickItem(content::kCatalogueItem[0].place, 2000);
    // The fun menu: the puzzle with two of its pictures.
    clickItem(content::kBar[content::kBarFun].place, 2000);
    clickItem(content::kFunMenuLines[0], 3000, content::kFunMenuPlace.left, content::kFunMenuPlace.top);
    clickItem(content::PuzzleThumbnail(0), 0);
    clickItem(content::PuzzleThumbnail(1), 2000);
    clickItem(content::kPuzzleExit.place, 3000);
    // The constructor (a category, a variant, the bedroom) and the company window.
    clickItem(content::kBar[content::kBarFun].place, 2000);
    clickItem(content::kFunMenuLines[1], 3000, content::kFunMenuPlace.left, content::kFunMenuPlace.top);
    clickItem(content::kConstructorButton[0].place, 0);
    const content::Rect &strip = content::kConstructorStrip;
    click(strip.CentreX(), strip.top + content::kConstructorVariantHeight / 2, 0);
    clickItem(content::kConstructorButton[6].place, 2000);
    clickItem(content::kConstructorButton[8].place, 3000);
    click(100, 400, 2000);  // anywhere closes the company window
    clickItem(content::kConstructorButton[7].place, 3000);
    clickItem(content::kBar[content::kBarOptions].place, 2000);  // options, closed by a click beside them
    click(100, 100, 2000);
    clickItem(content::kBar[content::kBarAbout].place, 3000);  // about, closed by a click
    click(400, 100, 2000);
    clickItem(back, 2000);  // exit, yes
    clickItem(content::kExitYesButton.place, 5000, (800 - content::kExitWidth) / 2, (600 - content::kExitHeight) / 2);
    step("quit");
    return s;
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

void BM_WalkPeakMemoryVsFluidSynth(benchmark::State &state) {
    const std::string disc = bench::BenchDisc();
    const std::string font = bench::SystemSoundFont();
    if (disc.empty() || font.empty()) {
        state.SkipWithError(disc.empty() ? "the sample disc could not be generated" : "no SoundFont installed");
        return;
    }
    const std::string folder = std::string(NAVIGATION_BENCH_DIR) + "/memory-walk";
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/walk.txt", trace = folder + "/trace.txt";
    std::ofstream(script) << WalkScript();
    double peak = 0, peer = 0;
    for (auto _ : state) {
        std::filesystem::remove(trace);
        const bench::ChildRun walk = bench::RunChild({GUIDE_EXE, "--disc", disc, "--headless", "--speed", "40",
                                                      "--soundfont", font, "--script", script, "--trace", trace},
                                                     folder);
        std::ifstream in(trace);
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The walk must have reached every screen it claims to measure.
        bool reached = walk.ran && walk.exitCode == 0 && Contains(lines, "open \"Main_Window\\Torvi\\Torvi.Avi\"") &&
                       Contains(lines, "open \"Puzzle_Source\\puzzle2.mid\" alias My_MIDI -> 0");
        for (const Section &c : kSections)
            reached = reached && Contains(lines, std::string("open \"") + c.music + "\" alias Music -> 0");
        if (!reached) {
            state.SkipWithError("the walk did not reach every screen or end cleanly");
            return;
        }
        const bench::ChildRun alone =
            bench::RunChild({FLUIDSYNTH_RENDER_EXE, font, disc + "/Music/Ralv27m1.mid", "60"}, folder);
        if (!alone.ran || alone.exitCode != 0) {
            state.SkipWithError("FluidSynth alone did not render the tune");
            return;
        }
        peak = std::max(peak, walk.peakMb);
        peer = std::max(peer, alone.peakMb);
    }
    state.counters["peak_mb"] = peak;
    state.counters["fluidsynth_peak_mb"] = peer;
    state.counters["peak_vs_fluidsynth"] = peer > 0 ? peak / peer : 0;
}
BENCHMARK(BM_WalkPeakMemoryVsFluidSynth)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
