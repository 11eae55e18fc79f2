// Start-up end to end: the display check, the frame windows' placement, both
// intro movies, the first paint of the main screen and its music.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "guide_session.h"
#include "internal/input.h"

namespace {

using e2e::Commands;
using e2e::Find;
using plat::testing::Driver;

struct DisplayCase {
    const char *name;
    int width, height, bits;
    const char *message;  // UTF-8; null when the display is accepted
    friend void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }
};

const char kColourMessage[] = "Программе необходим как минимум режим HiColor:\n32768 цветов или 15 бит на точку";
const char kSizeMessage[] = "Программе необходимо разрешение минимум 800х600 точек";

class DisplayCheckTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCheckTest, RefusesOrStarts) {
    const DisplayCase &c = GetParam();
    Driver app(&WinMain, e2e::OnDisc(c.width, c.height, c.bits));
    if (!c.message) {
        ASSERT_TRUE(app.WaitTrace("mci", "open \"Main_Window\\Start.Avi\" alias Intro"));
        EXPECT_TRUE(app.MessageBoxes().empty());
        EXPECT_TRUE(app.Running());
        return;
    }
    ASSERT_TRUE(app.WaitMessageBox());
    const std::vector<plat::MessageBoxRecord> boxes = app.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Ровенгал");
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].type & MB_TASKMODAL, static_cast<UINT>(MB_TASKMODAL));
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(app.Running()) << "the program went on before the message was answered";
    ASSERT_TRUE(app.AnswerMessageBox());
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_TRUE(app.TraceLines("mci").empty()) << "media started after a failed display check";
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayCheckTest,
                         ::testing::Values(DisplayCase{"Bits8At1024x768", 1024, 768, 8, kColourMessage},
                                           // A display failing both tells only the colour depth.
                                           DisplayCase{"Bits8At640x480", 640, 480, 8, kColourMessage},
                                           DisplayCase{"Bits16At640x480", 640, 480, 16, kSizeMessage},
                                           DisplayCase{"Bits16At800x480", 800, 480, 16, kSizeMessage},
                                           DisplayCase{"Bits16At800x600", 800, 600, 16, nullptr},
                                           DisplayCase{"Bits15At800x600", 800, 600, 15, nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FrameWindows, ScreenAreaIsCentredOnALargerDisplay) {
    Driver app(&WinMain, e2e::OnDisc(1024, 768, 32, 20));
    const e2e::Origin o = e2e::ScreenOrigin(1024, 768);
    ASSERT_EQ(o.x, 112);
    ASSERT_EQ(o.y, 84);
    ASSERT_TRUE(e2e::WaitMainScreen(app, o));
    ASSERT_TRUE(app.WaitIdle());  // the buttons draw themselves after the background
    // The screen area's corners are the main screen's; the backdrop around it is black.
    const disc::probe::Colour normal = disc::probe::kButtonState[1];
    EXPECT_EQ(app.Pixel(o.x + 0 + 2, o.y + 148 + 20), e2e::Rgb(normal)) << "Traditions button";
    for (const auto &p : std::vector<std::pair<int, int>>{{50, 50}, {111, 400}, {912, 400}, {500, 83}, {500, 684}})
        EXPECT_EQ(app.Pixel(p.first, p.second), 0u) << p.first << ", " << p.second;
    EXPECT_FALSE(e2e::ShowsMainScreen(app)) << "the screen area stands at the display's origin";
}

// Lines of the command log at which each intro step was first seen, with the
// platform time of that moment.
struct Seen {
    std::string line;
    uint64_t atMs;
};

std::vector<Seen> WatchIntros(Driver &app, const std::vector<std::string> &steps) {
    std::vector<Seen> seen;
    size_t next = 0;
    app.WaitUntil(
        [&] {
            const std::vector<std::string> lines = app.TraceLines("mci");
            // Steps are looked for in order; each occurrence is counted once.
            size_t searchFrom = 0;
            for (size_t k = 0; k < seen.size(); ++k) {
                for (size_t i = searchFrom; i < lines.size(); ++i)
                    if (lines[i] == seen[k].line) {
                        searchFrom = i + 1;
                        break;
                    }
            }
            while (next < steps.size()) {
                size_t i = searchFrom;
                while (i < lines.size() && lines[i] != steps[next]) ++i;
                if (i == lines.size()) break;
                seen.push_back({steps[next], plat::ClockNowMs()});
                searchFrom = i + 1;
                ++next;
            }
            return next == steps.size();
        },
        60000);
    return seen;
}

const std::vector<std::string> kIntroSteps = {
    "open \"Main_Window\\Start.Avi\" alias Intro parent",  // prefix, see below
    "play Intro wait -> 0",
    "close Intro -> 0",
    "play Intro wait -> 0",
    "close Intro -> 0",
};

TEST(Intros, BothPlayToTheirEndWithTheirPausesThenTheMainScreenAndItsMusic) {
    Driver app(&WinMain, e2e::OnDisc(800, 600, 32, 5));
    std::vector<std::string> steps(kIntroSteps.begin() + 1, kIntroSteps.end());
    ASSERT_TRUE(app.WaitTrace("mci", "open \"Main_Window\\Start.Avi\""));
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Hidden);
    const uint64_t startMs = plat::ClockNowMs();
    const std::vector<Seen> seen = WatchIntros(app, steps);
    ASSERT_EQ(seen.size(), steps.size());
    ASSERT_TRUE(e2e::WaitMainScreen(app));
    EXPECT_NE(plat::CurrentCursorShape(), plat::CursorShape::Hidden);

    // The films last 3 and 4 seconds; each is followed by a 2-second pause.
    // Generous margins: the log is watched from outside.
    EXPECT_GE(seen[0].atMs - startMs, 2000u) << "the first film was cut short";
    EXPECT_GE(seen[1].atMs - seen[0].atMs, 1500u) << "no pause after the first film";
    EXPECT_GE(seen[2].atMs - seen[1].atMs, 3000u) << "the second film was cut short";
    EXPECT_GE(seen[3].atMs - seen[2].atMs, 1500u) << "no pause after the second film";

    const std::vector<std::string> c = Commands(app);
    const std::string screen = c[0].substr(c[0].find("parent ") + 7);
    const std::vector<std::string> intro = {
        "open \"Main_Window\\Start.Avi\" alias Intro parent " + screen.substr(0, screen.find(' ')) +
            " style 1073741824",
        "put Intro window client at 240 180 320 240",
        "play Intro wait",
        "status Intro mode",
        "stop Intro",
        "close Intro",
    };
    for (size_t i = 0; i < intro.size(); ++i) EXPECT_EQ(c[i], intro[i]) << i;
    const int second = Find(c, "open \"Main_Window\\Intro.Avi\" alias Intro parent " +
                                   screen.substr(0, screen.find(' ')) + " style 1073741824");
    ASSERT_GT(second, 0);
    // The music starts with the main screen's first paint, after the second film.
    ASSERT_TRUE(app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0"));
    // The music thread sends its play just after the open returns.
    ASSERT_TRUE(app.WaitTrace("mci", "play Music"));
    const std::vector<std::string> after = Commands(app);
    const int music = Find(after, "open \"Music\\Ralv27m1.mid\" alias Music");
    EXPECT_GT(music, Find(after, "close Intro", second));
    EXPECT_GT(Find(after, "play Music", music), music);
    EXPECT_TRUE(app.WaitUntil([&] { return app.VoiceLevel("Music") > 0.0f; })) << "the music is not heard";
}

TEST(Intros, AClickDuringTheFirstShortensNeither) {
    Driver app(&WinMain, e2e::OnDisc(800, 600, 32, 5));
    ASSERT_TRUE(app.WaitTrace("mci", "put Intro window client at 240 180 320 240"));
    const uint64_t startMs = plat::ClockNowMs();
    app.Click(400, 300);
    app.Key("Space");
    std::vector<std::string> steps(kIntroSteps.begin() + 1, kIntroSteps.end());
    const std::vector<Seen> seen = WatchIntros(app, steps);
    ASSERT_EQ(seen.size(), steps.size());
    EXPECT_GE(seen[0].atMs - startMs, 2000u) << "the first film was cut short";
    EXPECT_GE(seen[1].atMs - seen[0].atMs, 1500u);
    EXPECT_GE(seen[2].atMs - seen[1].atMs, 3000u) << "the second film was cut short";
    EXPECT_GE(seen[3].atMs - seen[2].atMs, 1500u);
    ASSERT_TRUE(e2e::WaitMainScreen(app));
    // After input the films are no longer asked for their mode.
    EXPECT_EQ(Find(Commands(app), "status Intro mode"), -1);
}

// Closing during a film ends the program at once instead of leaving the
// start-up waiting for a second film in a window that is gone.
TEST(Intros, AltF4DuringTheFirstEndsTheProgram) {
    Driver app(&WinMain, e2e::OnDisc(800, 600, 32, 5));
    ASSERT_TRUE(app.WaitTrace("mci", "put Intro window client at 240 180 320 240"));
    app.Key("alt+F4");
    ASSERT_TRUE(app.WaitExit(20000));
    EXPECT_EQ(app.ExitCode(), 0);
    for (const std::string &c : Commands(app)) EXPECT_EQ(c.find("Intro.Avi"), std::string::npos) << c;
}

TEST(MainScreenMusic, StartsAgainWhenItEnds) {
    Driver app(&WinMain, e2e::OnDisc(800, 600, 32, 20));
    ASSERT_TRUE(e2e::WaitMainScreen(app));
    ASSERT_TRUE(app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0"));
    // The tune lasts 40 seconds of the program's clock.
    ASSERT_TRUE(app.WaitUntil(
        [&] { return e2e::CountLines(app, "open \"Music\\Ralv27m1.mid\" alias Music -> 0") >= 2; }, 30000));
    const std::vector<std::string> c = Commands(app);
    const int first = Find(c, "open \"Music\\Ralv27m1.mid\" alias Music");
    const int again = Find(c, "open \"Music\\Ralv27m1.mid\" alias Music", first + 1);
    ASSERT_GT(again, first);
    // Between the two: play, the mode turning to stopped, close.
    EXPECT_EQ(c[first + 1], "play Music");
    EXPECT_EQ(c[again - 1], "close Music");
    EXPECT_NE(Find(app.TraceLines("mci"), "status Music mode -> 0 \"stopped\"", 0), -1);
    EXPECT_TRUE(app.WaitUntil([&] { return app.VoiceLevel("Music") > 0.0f; }));
}

TEST(Shutdown, AltF4OnTheMainScreenEndsWithCodeZero) {
    Driver app(&WinMain, e2e::OnDisc(800, 600, 32, 20));
    ASSERT_TRUE(e2e::WaitMainScreen(app));
    ASSERT_TRUE(app.WaitTrace("mci", "open \"Music\\Ralv27m1.mid\" alias Music -> 0"));
    ASSERT_TRUE(app.WaitIdle());
    app.Key("alt+F4");
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 0);
    const std::vector<std::string> c = Commands(app);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), "close Music");
}

}  // namespace
