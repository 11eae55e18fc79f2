// The program on copies of the sample disc whose media a hostile or careless
// copy made: four-gigabyte movies and sounds (a sparse tail of junk after the
// real content, or a header that claims four gigabytes of samples), and a
// scenario whose file names carry MCI flags or blanks. The program must run
// on, show and play what it can, answer a step on its window thread within a
// second of platform time after every open, end with code 0 and stay small.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_switching.h"
#include "app/section_screen.h"
#include "disc_copy.h"
#include "features/slideshow/slide_show.h"
#include "guide_session.h"
#include "internal/clock.h"
#include "navigation_app.h"
#include "toolkit/screen_window.h"

namespace {

using nav::Driver;
using nav::OnWindowThread;

constexpr uint64_t k4G = uint64_t(4) << 30;
constexpr double kSpeed = 4;
constexpr POINT kTraditions = nav::Centre(content::kSection[0].place),
                kCottedges = nav::Centre(content::kSection[0].topics[0].place),
                kShowExit = nav::Centre(content::kShowControl[content::kShowExit].place),
                kReturn = nav::Centre(content::kBar[content::kBarExit].place), kExitButton = kReturn,
                kExitProbe{235, 185}, kExitYes = nav::OnExitWindow(content::kExitYesButton.place);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // shadow memory counts as the process's own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string ReadDiscFile(const std::string &relative) {
    std::ifstream in(std::filesystem::path(E2E_DISC_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long PeakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A WAV whose RIFF and data sizes claim four gigabytes less a little.
std::string ClaimingFourGigabytes(std::string wav) {
    const size_t data = wav.find("data");
    if (data == std::string::npos || data + 8 > wav.size()) return wav;
    for (size_t i = 0; i < 4; ++i) wav[4 + i] = wav[data + 4 + i] = char(0xF0);
    return wav;
}

class HostileMedia : public ::testing::Test {
  protected:
    Driver &App() { return *app_; }
    void Start() {
        nav::DriverOptions options = nav::DiscOptions();
        options.speed = kSpeed;
        options.disc = disc_->Root();
        app_ = std::make_unique<Driver>(&WinMain, options);
    }
    void Click(POINT p) {
        App().Click(p.x, p.y);
        App().WaitIdle();
    }
    // A file of the copy: the sample disc's bytes, then a sparse tail up to `size`.
    void Plant(const std::string &relative, const std::string &bytes, uint64_t size) {
        disc_->Write(relative, bytes);
        std::filesystem::resize_file(std::filesystem::path(disc_->Root()) / relative, size);
    }

    // Waits for the traced open that starts so (its result included), then
    // checks that the window thread answers a step within a second of
    // platform time. The traced line, or empty.
    std::string Answers(const std::string &openStart, int timeoutMs = 30000) {
        std::string line;
        const bool opened = App().WaitUntil(
            [&] {
                for (const std::string &l : App().TraceLines("mci"))
                    if (l.rfind(openStart, 0) == 0 && l.find(" -> ") != std::string::npos) {
                        line = l;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        EXPECT_TRUE(opened) << "no open " << openStart;
        if (!opened) return line;
        const uint64_t before = plat::ClockNowMs();
        EXPECT_TRUE(OnWindowThread(App(), [] {})) << "no answer after " << line;
        EXPECT_LT(plat::ClockNowMs() - before, 1000u) << "a slow answer after " << line;
        return line;
    }
    LONG_PTR Procedure() {
        LONG_PTR proc = 0;
        OnWindowThread(App(), [&] {
            if (CurrentMainScreen && CurrentMainScreen->window)
                proc = GetWindowLongA(CurrentMainScreen->window, GWL_WNDPROC);
        });
        return proc;
    }
    bool Reach(LONG_PTR proc, int timeoutMs = 30000) {
        return App().WaitUntil([&] { return Procedure() == proc; }, timeoutMs);
    }
    bool ShowRuns() {
        bool runs = false;
        OnWindowThread(App(), [&] { runs = ActiveSlideShow != nullptr; });
        return runs;
    }
    // Back from a running show to the main screen and out through the exit window.
    void LeaveShowAndExit() {
        Click(kShowExit);
        ASSERT_TRUE(Reach(reinterpret_cast<LONG_PTR>(&SectionScreenProc))) << "the show did not end";
        Click(kReturn);
        ASSERT_TRUE(Reach(reinterpret_cast<LONG_PTR>(&MainScreenProc))) << "no main screen after the section";
        Click(kExitButton);
        ASSERT_TRUE(App().WaitUntil([&] {
            bool open = false;
            OnWindowThread(App(), [&] {
                for (HWND w = WindowFromPoint(kExitProbe); w && !open; w = GetParent(w)) {
                    char name[32] = "";
                    GetClassNameA(w, name, sizeof name);
                    open = std::string(name) == "ExitClass";
                }
            });
            return open;
        })) << "no exit window";
        Click(kExitYes);
        ASSERT_TRUE(App().WaitExit(30000)) << "the program did not end after Yes";
        EXPECT_EQ(App().ExitCode().value_or(-1), 0);
    }

    // Gone in reverse order: the program, then back out of the copy, then the copy.
    std::unique_ptr<e2e::DiscCopy> disc_;
    e2e::StartFolder startFolder_;
    std::unique_ptr<Driver> app_;
};

// The intro, the back movie and the speech of a show, each four gigabytes.
TEST_F(HostileMedia, FourGigabyteFilesNeitherFreezeNorFillMemory) {
    disc_ = std::make_unique<e2e::DiscCopy>();
    Plant("Main_Window/Start.Avi", ReadDiscFile("Main_Window/Start.Avi"), k4G);
    Plant("Traditions_Window/Back_Movie.Avi", ReadDiscFile("Traditions_Window/Back_Movie.Avi"), k4G);
    Plant("Traditions_Window/Cottedges/Speech1.wav",
          ClaimingFourGigabytes(ReadDiscFile("Traditions_Window/Cottedges/Speech1.wav")), k4G);
    Plant("Traditions_Window/Cottedges/Speech2.wav", ReadDiscFile("Traditions_Window/Cottedges/Speech2.wav"), k4G);
    Start();
    const uint64_t start = plat::ClockNowMs();

    // Both intros play their three seconds and pause two: the tail of junk
    // after the first one's frames ends it there (reading it through took
    // minutes). The bound leaves room for a loaded machine.
    Answers(std::string("open \"") + content::kStartMovie + "\"");
    Answers(std::string("open \"") + content::kIntroMovie + "\"");
    ASSERT_TRUE(e2e::WaitMainScreen(App()));
    EXPECT_LT(plat::ClockNowMs() - start, 90000u) << "the intros took too long";

    Click(kTraditions);
    ASSERT_TRUE(Reach(reinterpret_cast<LONG_PTR>(&SectionScreenProc))) << "no section screen";
    Answers(std::string("open \"") + content::kSection[0].movie + "\"");
    Click(kCottedges);
    EXPECT_NE(Answers("open \"Traditions_Window\\Cottedges\\Speech1.wav\" alias speech").find(" -> 0"),
              std::string::npos);
    // The claimed four gigabytes play as they decode: speech first.
    EXPECT_TRUE(App().WaitUntil([&] { return App().VoiceLevel("speech") > 0.01f; })) << "no speech";
    Answers("open \"Music\\Traditions.mid\" alias Music");
    EXPECT_NE(Answers("open \"Traditions_Window\\Cottedges\\Speech2.wav\" alias speech").find(" -> 0"),
              std::string::npos);
    EXPECT_TRUE(ShowRuns());
    LeaveShowAndExit();
    if (!kSanitized) {
        EXPECT_LT(PeakMegabytes(), 400);
    }
}

// A scenario whose music names a movie with a parent window (the show's own
// screen window), and whose first speech is a file with a blank in its name.
TEST_F(HostileMedia, FileNamesInAScenarioStayNames) {
    disc_ = std::make_unique<e2e::DiscCopy>();
    disc_->Write("Traditions_Window/Cottedges/Speech 1.wav", ReadDiscFile("Traditions_Window/Cottedges/Speech1.wav"));
    Start();
    ASSERT_TRUE(e2e::WaitMainScreen(App()));
    HWND screen = nullptr;
    OnWindowThread(App(), [&] { screen = CurrentMainScreen ? CurrentMainScreen->window : nullptr; });
    ASSERT_NE(screen, nullptr);
    const std::string handle = std::to_string(reinterpret_cast<intptr_t>(screen));
    std::string scenario = ReadDiscFile("Traditions_Window/Cottedges.Slide.Show.Txt");
    const std::string music = "Music\\Traditions.mid", speech = "Cottedges\\Speech1.wav";
    ASSERT_NE(scenario.find(music), std::string::npos);
    ASSERT_NE(scenario.find(speech), std::string::npos);
    const std::string injected = "Main_Window\\Intro.Avi parent " + handle;
    scenario.replace(scenario.find(music), music.size(), injected);
    scenario.replace(scenario.find(speech), speech.size(), "Cottedges\\Speech 1.wav");
    disc_->Write("Traditions_Window/Cottedges.Slide.Show.Txt", scenario);

    Click(kTraditions);
    ASSERT_TRUE(Reach(reinterpret_cast<LONG_PTR>(&SectionScreenProc))) << "no section screen";
    Click(kCottedges);
    // The blank is part of the name: the speech plays.
    EXPECT_NE(Answers("open \"Traditions_Window\\Cottedges\\Speech 1.wav\" alias speech").find(" -> 0"),
              std::string::npos);
    EXPECT_TRUE(App().WaitUntil([&] { return App().VoiceLevel("speech") > 0.01f; })) << "no speech";
    // The flags are part of the name too: no such file, so no music and no
    // film over the show; never an open of the movie.
    const std::string open = Answers("open \"" + injected + "\" alias Music");
    EXPECT_EQ(open.find(" -> 0"), std::string::npos) << open;
    for (const std::string &line : App().TraceLines("mci"))
        EXPECT_EQ(line.rfind("open " + injected, 0), std::string::npos) << "unquoted: " << line;
    // The show runs on to its next frame.
    Answers("open \"Traditions_Window\\Cottedges\\Speech2.wav\" alias speech");
    EXPECT_TRUE(ShowRuns());
    LeaveShowAndExit();
    if (!kSanitized) {
        EXPECT_LT(PeakMegabytes(), 400);
    }
}

}  // namespace
