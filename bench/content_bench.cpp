// Parsing a slide-show scenario and loading a text page of 1 MB and of 2 MB.
// The content is built in setup the way a disc holds it (code page 1251,
// CR LF, anchors and links in the pages, every frame item and the layout's
// settings), one topic's worth repeated to size. Text pages load through the
// real file loader. The scenario file reader refuses files over 1 MiB (a real
// scenario is a few KiB), so the scenarios are parsed from memory by the
// parser that reader hands its text to, each from a buffer of its own that
// is allocated and filled before the parse and freed after it, as the reader
// does: the parse then meets the heap the reader leaves it (a large
// allocation gathers up the small blocks the last release freed; parsed
// without one, the parse picked thousands of them up one by one, scattered
// over what the other size had used). Each iteration handles both sizes, so
// both share the machine's state at the time; the counter "ratio" is the 2 MB
// time over the 1 MB time (linear: about 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "features/hypertext/hyper_text_document.h"
#include "features/slideshow/scenario_parser.h"
#include "features/slideshow/slide_frame.h"
#include "internal/cp1251.h"
#include "internal/input.h"
#include "testing/hooks.h"

namespace {

constexpr size_t kMegabyte = 1 << 20;

const char *const kEffects[] = {"Falling_lines", "Side_lines_in", "Vertical_collapse", "Vertical_explode",
                                "Random_blocks", "Rect_iris_in",  "Radial_iris_in",    "No_effect",
                                "Push_left",     "Push_right"};

// The head and then numbered blocks until the code page text reaches the
// size; whole blocks only, so the last one may run a little past it.
template <typename Block>
std::string Repeated(size_t size, const std::string &head, Block block) {
    std::string text = plat::Utf8ToCp1251(head);
    for (int n = 0; text.size() < size; ++n) text += plat::Utf8ToCp1251(block(n));
    return text;
}

// A layout block (no background or text item: those would load pictures and
// pages on every parse) and then frames like the disc's.
std::string MakeScenario(size_t size) {
    const std::string head =
        "layout\r\n{\r\n"
        "    buttons { path \"Traditions_Window\\Buttons\\\"; };\r\n"
        "    text_color { rgb (255, 250, 235); };\r\n"
        "    music { file \"Music\\Traditions.mid\"; };\r\n"
        "    title \"Русская изба: от сруба до крыши\";\r\n"
        "};\r\n";
    return Repeated(size, head, [](int n) {
        const std::string media = "Traditions_Window\\Izba\\";
        const std::string picture = std::to_string(n % 4 + 1);
        std::string frame = "frame\r\n{\r\n    slide\r\n    {\r\n";
        frame += "        file \"" + media + "Slide" + picture + ".jpg\";\r\n";
        frame += "        effect " + std::string(kEffects[n % 10]) + ";\r\n    };\r\n";
        if (n % 4 != 3) frame += "    sound { file \"" + media + "Speech" + picture + ".wav\"; };\r\n";
        if (n % 3 == 0) {
            frame += "    title { label \"Izba-" + std::to_string(n) + "\"; rectangle { 40, 380, 720, 110 }; };\r\n";
        } else {
            frame += "    title { label \"Izba-" + std::to_string(n) + "\"; };\r\n";
        }
        frame += n % 5 == 4 ? "    duration { ::" + std::to_string(5 + n % 5) + "; };\r\n"
                            : "    duration { 0:0:" + std::to_string(5 + n % 5) + "; };\r\n";
        frame += "};\r\n";
        return frame;
    });
}

// Pages of a heading anchor and a body paragraph with glossary, catalogue
// and page links.
std::string MakePage(size_t size) {
    return Repeated(size, "", [](int n) {
        const std::string label = "Izba-" + std::to_string(n);
        return "<a name=" + label + ">Сруб и его венцы</a>\r\n" +
               "Основу избы составляет сруб из брёвен, уложенных венцами; нижний, <a href=vocabulary:Окладной "
               "венец>окладной венец</a>, кладут на фундамент из камня и защищают от сырости. Пазы между "
               "брёвнами прокладывают мхом или паклей, а углы рубят «в обло» или «в лапу». Материалы для сруба "
               "предлагает <a href=base:Северный лес>фирма «Северный лес»</a>; о кровле читайте на <a "
               "href=Izba-" +
               std::to_string(n + 1) + ">следующей странице</a>.\r\n";
    });
}

// A private folder with the two pages, the current directory while it lives,
// and the two scenarios' texts.
struct Fixture {
    std::filesystem::path root;
    std::filesystem::path previous;
    std::string scenarios[2];

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "content-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        scenarios[0] = MakeScenario(kMegabyte);
        scenarios[1] = MakeScenario(2 * kMegabyte);
        Write("One.Txt", MakePage(kMegabyte));
        Write("Two.Txt", MakePage(2 * kMegabyte));
        // A failed load shows a message box; it must not wait for a click.
        plat::SetMessageBoxAutoAnswer(IDOK);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    static void Write(const char *name, const std::string &bytes) {
        FILE *file = std::fopen(name, "wb");
        if (!file) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

using Clock = std::chrono::steady_clock;

// Runs load(0) for the 1 MB content and load(1) for the 2 MB content, each
// after its (untimed) prepare and followed by its (untimed) release; reports
// both mean times and their ratio.
template <typename Prepare, typename Load, typename Release>
void Growth(benchmark::State &state, Prepare prepare, Load load, Release release) {
    TheFixture();
    double seconds[2] = {0, 0};
    int64_t n = 0;
    for (auto _ : state) {
        double total = 0;
        // Alternating the order keeps whatever one load leaves behind (freed
        // memory, caches) from favouring one size.
        for (int step = 0; step < 2; ++step) {
            const int k = (n % 2 == 0) ? step : 1 - step;
            prepare(k);
            const auto start = Clock::now();
            if (!load(k)) {
                release();
                state.SkipWithError("the loader read nothing");
                return;
            }
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            seconds[k] += s;
            total += s;
            release();
        }
        state.SetIterationTime(total);
        ++n;
    }
    if (n == 0) return;
    // A scenario error or a missing page shows a message box and stops the load early.
    if (!plat::MessageBoxLog().empty()) {
        state.SkipWithError("a load reported an error");
        return;
    }
    state.counters["ms_1mb"] = seconds[0] * 1000 / double(n);
    state.counters["ms_2mb"] = seconds[1] * 1000 / double(n);
    state.counters["ratio"] = seconds[1] / seconds[0];
}

void BM_ScenarioParse1And2MB(benchmark::State &state) {
    SlidePlayer player;
    bool failed = false;
    char *text = nullptr;
    Growth(
        state,
        [&](int k) {
            // The reader's buffer: the file's size and a terminator, read whole.
            const std::string &scenario = TheFixture().scenarios[k];
            text = static_cast<char *>(std::malloc(scenario.size() + 1));
            if (!text) std::abort();
            std::memcpy(text, scenario.c_str(), scenario.size() + 1);
        },
        [&](int) {
            // As the file reader does: line numbers from 1, an error ends the parse.
            scenarioLine = 1;
            try {
                ParseScenario(&player, text);
            } catch (const ScenarioError &) {
                failed = true;
            }
            benchmark::DoNotOptimize(player.firstFrame);
            return player.frameCount > 0;
        },
        [&] {
            std::free(text);
            text = nullptr;
            FreeSlideFrames(&player);
        });
    if (failed) state.SkipWithError("a scenario did not parse to its end");
}
BENCHMARK(BM_ScenarioParse1And2MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TextPageLoad1And2MB(benchmark::State &state) {
    HyperTextView view;
    Growth(
        state, [](int) {},
        [&](int k) {
            LoadHyperText(&view, k == 0 ? "One.Txt" : "Two.Txt");
            benchmark::DoNotOptimize(view.paragraphs.data());
            return view.ParagraphCount() > 0;
        },
        [&] { ClearHyperText(&view); });
}
BENCHMARK(BM_TextPageLoad1And2MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
