// Fuzzes the slide-show scenario parser through its file entry: any input
// must leave a well-formed frame list (what was parsed before an error) with
// bounded strings, and the player's fixed fields terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "features/slideshow/scenario_parser.h"
#include "features/slideshow/slide_frame.h"
#include "loader_fuzz_folder.h"

namespace {

bool ShortString(const char *s) { return !s || strnlen(s, kMaxScenarioString + 1) <= size_t(kMaxScenarioString); }

void CheckFrames(const SlidePlayer &player) {
    LONG count = 0;
    const SlideFrame *previous = nullptr;
    for (const SlideFrame *f = player.firstFrame; f; f = f->next) {
        if (f->prev != previous || f->index != count) abort();
        if (f->effect < NoEffect || f->effect > PushRight) abort();
        if (f->duration < 0 || f->duration > kMaxFrameDuration) abort();
        if (!ShortString(f->pictureFile) || !ShortString(f->soundFile) || !ShortString(f->pageLabel)) abort();
        previous = f;
        ++count;
    }
    if (count != player.frameCount) abort();
}

void CheckText(HyperTextView &view) {
    for (const TextParagraph &p : view.paragraphs)
        if (DWORD(p.CellCount()) > p.capacity) abort();
}

// One player for the process: its back buffer is kept between inputs, so
// that an input without a background item does not make a new one each run.
struct Harness {
    SlidePlayer player;
    HyperTextView view;
    Harness() { player.textView = &view; }

    void Reset() {
        FreeSlideFrames(&player);
        ClearHyperText(&view);
        player.titleText[0] = 0;
        player.buttonsPath[0] = 0;
        player.musicFile[0] = 0;
        player.textColor = RGB(255, 255, 255);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("Fuzz.Slide.Show.Txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    static Harness harness;
    SlidePlayer &player = harness.player;
    ParseScenarioFile(&player, "Fuzz.Slide.Show.Txt");
    CheckFrames(player);
    CheckText(harness.view);
    if (!player.backBuffer) abort();
    if (!loader_fuzz::Terminated(player.titleText) || !loader_fuzz::Terminated(player.buttonsPath) ||
        !loader_fuzz::Terminated(player.musicFile))
        abort();
    harness.Reset();
    return 0;
}
