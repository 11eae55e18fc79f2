// The options pop-up and the exit confirmation, end to end on the sample
// disc, and closing the program from a section screen.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/program_state.h"
#include "host/host_menu.h"
#include "internal/clock.h"
#include "navigation_app.h"

namespace nav {
namespace {

using disc::probe::kMainScreen;
using disc::probe::kSectionScreen;

// The options window at its place of the screen area.
constexpr int kOptionsLeft = content::kOptionsPlace.left, kOptionsTop = content::kOptionsPlace.top;
constexpr Colour kPopup{64, 52, 42};  // the window picture's ground
constexpr POINT kPopupProbe{kOptionsLeft + 150, kOptionsTop + 15};

// The exit window, centred on the 800 x 600 display.
constexpr int kExitLeft = (800 - content::kExitWidth) / 2, kExitTop = (600 - content::kExitHeight) / 2;
constexpr Box OnScreen(const content::Rect &r) { return {kExitLeft + r.left, kExitTop + r.top, r.width, r.height}; }
constexpr Box kYes = OnScreen(content::kExitYesButton.place);
constexpr Box kNo = OnScreen(content::kExitNoButton.place);

bool OptionsShown(const Driver &app) { return Exact(app.Pixel(kPopupProbe.x, kPopupProbe.y), kPopup); }

bool ExitShown(const Driver &app) {
    return Near(app.Pixel(kExitLeft + disc::probe::kExitPoint.x, kExitTop + disc::probe::kExitPoint.y),
                disc::probe::kExit, disc::probe::kJpegTolerance);
}

// Green pixels of the check mark inside a check box (window coordinates).
int CheckPixels(const Driver &app, int left, int top) {
    int n = 0;
    for (int y = top; y < top + 18; ++y)
        for (int x = left; x < left + 19; ++x) {
            const uint32_t p = app.Pixel(kOptionsLeft + x, kOptionsTop + y);
            const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
            n += g > r + 40 && g > b + 40;
        }
    return n;
}
bool MusicChecked(const Driver &app) {
    return CheckPixels(app, content::kOptionsPlaces[0].left, content::kOptionsPlaces[0].top) > 5;
}
bool SpeechChecked(const Driver &app) {
    return CheckPixels(app, content::kOptionsPlaces[1].left, content::kOptionsPlaces[1].top) > 5;
}

class OptionsTest : public NavigationTest {
  protected:
    void OpenOptions() {
        App().Click(kOptionsButton.CentreX(), kOptionsButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return OptionsShown(App()); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("options opened");
    }
    void ClickAt(POINT p) {
        App().Click(p.x, p.y);
        ASSERT_TRUE(App().WaitIdle());
    }
    // Closed: the screen is enabled again and shows what was under the window.
    void ExpectClosed(uint32_t under) {
        ASSERT_TRUE(App().WaitUntil([&] { return App().Pixel(kPopupProbe.x, kPopupProbe.y) == under; }));
        ASSERT_TRUE(App().WaitIdle());
        EXPECT_TRUE(IsWindowEnabled(ScreenWindowHandle()));
        EXPECT_TRUE(App().Running());
        CheckRepaint("options closed");
    }
};

TEST_F(OptionsTest, BothChecksAtStartEachRowTogglesAndEscChangesNothing) {
    StartGuide();
    const uint32_t under = App().Pixel(kPopupProbe.x, kPopupProbe.y);
    OpenOptions();
    EXPECT_FALSE(IsWindowEnabled(ScreenWindowHandle()));
    EXPECT_TRUE(MusicChecked(App()));
    EXPECT_TRUE(SpeechChecked(App()));

    // The row under the pointer is lit.
    App().Move(kMusicRow.x, kMusicRow.y);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(Exact(App().Pixel(kOptionsLeft + 75, kOptionsTop + 8), kPopup));

    ClickAt(kMusicRow);
    EXPECT_FALSE(MusicChecked(App()));
    EXPECT_TRUE(SpeechChecked(App()));
    EXPECT_EQ(MusicEnabled, 0);
    EXPECT_EQ(SpeechEnabled, 1);
    // Leaving the music row puts its picture back unlit.
    App().Move(kSpeechRow.x, kSpeechRow.y);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(Exact(App().Pixel(kOptionsLeft + 75, kOptionsTop + 8), kPopup));

    ClickAt(kSpeechRow);
    EXPECT_FALSE(SpeechChecked(App()));
    EXPECT_EQ(SpeechEnabled, 0);
    ClickAt(kSpeechRow);
    EXPECT_TRUE(SpeechChecked(App()));
    EXPECT_EQ(SpeechEnabled, 1);

    App().Key("Esc");
    ExpectClosed(under);
    EXPECT_EQ(MusicEnabled, 0);
    EXPECT_EQ(SpeechEnabled, 1);

    // The switches last: the window shows them as they were left.
    OpenOptions();
    EXPECT_FALSE(MusicChecked(App()));
    EXPECT_TRUE(SpeechChecked(App()));
    App().Key("Esc");
    ExpectClosed(under);
}

TEST_F(OptionsTest, ClickOutsideOnlyClosesItEvenOnAScreenButton) {
    StartGuide();
    const uint32_t under = App().Pixel(kPopupProbe.x, kPopupProbe.y);
    OpenOptions();
    // On the main screen's Traditions button: no section opens.
    ClickAt({kTraditionsButton.CentreX(), kTraditionsButton.CentreY()});
    ExpectClosed(under);
    EXPECT_TRUE(ShowsBackground(App(), kMainScreen));
    EXPECT_EQ(CountMci("Back_Movie"), 0);
    EXPECT_EQ(MusicEnabled, 1);
    EXPECT_EQ(SpeechEnabled, 1);

    // The buttons work again once it is closed; on a section screen the
    // Return button under a click outside stays unclicked too.
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    const uint32_t underOnSection = App().Pixel(kPopupProbe.x, kPopupProbe.y);
    OpenOptions();
    ClickAt({kExitButton.CentreX(), kExitButton.CentreY()});
    ExpectClosed(underOnSection);
    EXPECT_TRUE(ShowsBackground(App(), kSectionScreen[0]));
    EXPECT_NE(SectionRecord(), nullptr);
}

TEST_F(OptionsTest, VolumeRowClosesTheWindowThenOpensTheHostMenusVolumePage) {
    const std::filesystem::path config =
        std::filesystem::path(::testing::TempDir()) / ("volume-row-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    StartGuide();
    plat::ConnectHostMenu(false);
    const uint32_t under = App().Pixel(kPopupProbe.x, kPopupProbe.y);
    OpenOptions();
    App().Click(kVolumeRow.x, kVolumeRow.y);
    ASSERT_TRUE(App().WaitTrace("exec", "SndVol32.Exe -> the host menu's volume page"));
    EXPECT_TRUE(plat::TheHostMenu().IsOpen());
    EXPECT_EQ(plat::TheHostMenu().CurrentPage(), plat::HostMenu::Page::Volume);
    EXPECT_TRUE(plat::ClockHeld());
    // F12 (from the window or a script) closes it; the guide goes on.
    plat::InputEvent f12{.kind = plat::InputKind::KeyDown, .vk = VK_F12};
    EXPECT_TRUE(plat::TheHostMenu().HandleInput(f12));
    EXPECT_FALSE(plat::ClockHeld());
    ExpectClosed(under);
    EXPECT_EQ(MusicEnabled, 1);
    EXPECT_EQ(SpeechEnabled, 1);
    plat::DisconnectHostMenu();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

class ExitTest : public NavigationTest {
  protected:
    void OpenExit() {
        App().Click(kExitButton.CentreX(), kExitButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return ExitShown(App()); }));
        ASSERT_TRUE(App().WaitIdle());
        EXPECT_FALSE(IsWindowEnabled(ScreenWindowHandle()));
        CheckRepaint("the exit window opened");
    }
    void ExpectStillRunningOnMainScreen() {
        ASSERT_TRUE(App().WaitUntil([&] { return !ExitShown(App()); }));
        ASSERT_TRUE(App().WaitIdle());
        EXPECT_TRUE(App().Running());
        EXPECT_TRUE(ShowsBackground(App(), kMainScreen));
        EXPECT_TRUE(IsWindowEnabled(ScreenWindowHandle()));
        EXPECT_EQ(GetFocus(), ScreenWindowHandle());
        CheckRepaint("the exit window closed");
    }
};

TEST_F(ExitTest, NoOrClosingTheWindowKeepsTheProgramWithTheScreenEnabledAndFocused) {
    StartGuide();
    OpenExit();
    // Keys do nothing but Alt+F4, which closes the window as No does.
    App().Key("Esc");
    App().Key("Enter");
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(ExitShown(App()));
    HWND exitWindow = WindowFromPoint(POINT{kExitLeft + 20, kExitTop + 20});
    EXPECT_NE(exitWindow, ScreenWindowHandle());
    EXPECT_EQ(GetFocus(), exitWindow);
    App().Key("alt+F4");
    ExpectStillRunningOnMainScreen();

    OpenExit();
    App().Click(kNo.CentreX(), kNo.CentreY());
    ExpectStillRunningOnMainScreen();
    // The screen's buttons answer again.
    App().Move(kTraditionsButton.CentreX(), kTraditionsButton.CentreY());
    EXPECT_TRUE(App().WaitUntil([&] { return StripeIs(App(), kTraditionsButton, 2); }));
}

TEST_F(ExitTest, YesEndsTheProgramWithCodeZeroButNotWhenReleasedOutside) {
    StartGuide();
    OpenExit();
    EXPECT_TRUE(StripeIs(App(), kYes, 1));
    EXPECT_TRUE(StripeIs(App(), kNo, 1));
    App().Down(kYes.CentreX(), kYes.CentreY());
    ASSERT_TRUE(App().WaitUntil([&] { return StripeIs(App(), kYes, 3); }));
    App().Up(kExitLeft + 60, kExitTop + 200);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(ExitShown(App()));
    EXPECT_TRUE(StripeIs(App(), kYes, 1));

    App().Click(kYes.CentreX(), kYes.CentreY());
    ASSERT_TRUE(App().WaitExit());
    EXPECT_EQ(App().ExitCode(), 0);
}

// On a display larger than the screen area both pop-ups stand where they do
// on an 800 x 600 one, relative to the area, and still answer there.
TEST_F(NavigationTest, PopUpsStandOverTheScreenAreaOnALargerDisplay) {
    constexpr int dx = 112, dy = 84;  // the area's origin on 1024 x 768
    app_ = std::make_unique<Driver>(&WinMain, DiscOptions(1024, 768));
    const auto onMain = [&] {
        return Near(App().Pixel(dx + disc::probe::kScreenPoint.x, dy + disc::probe::kScreenPoint.y), kMainScreen,
                    disc::probe::kJpegTolerance);
    };
    ASSERT_TRUE(App().WaitUntil(onMain, 60000));
    ASSERT_TRUE(App().WaitIdle());

    App().Click(dx + kOptionsButton.CentreX(), dy + kOptionsButton.CentreY());
    ASSERT_TRUE(App().WaitUntil([&] { return Exact(App().Pixel(dx + kPopupProbe.x, dy + kPopupProbe.y), kPopup); }));
    App().Click(dx + kOptionsLeft + 100, dy + kOptionsTop + 12);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(MusicEnabled, 0);
    App().Key("Esc");
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(IsWindowEnabled(ScreenWindowHandle()));

    // The exit window is centred on the display, which here is also the area's centre.
    App().Click(dx + kExitButton.CentreX(), dy + kExitButton.CentreY());
    const int exitLeft = (1024 - 350) / 2, exitTop = (768 - 250) / 2;
    ASSERT_TRUE(App().WaitUntil([&] {
        return Near(App().Pixel(exitLeft + disc::probe::kExitPoint.x, exitTop + disc::probe::kExitPoint.y),
                    disc::probe::kExit, disc::probe::kJpegTolerance);
    }));
    App().Click(exitLeft + 147 + 32, exitTop + 135 + 19);
    ASSERT_TRUE(App().WaitExit());
    EXPECT_EQ(App().ExitCode(), 0);
}

TEST_F(NavigationTest, AltF4OnASectionScreenEndsTheProgramWithCodeZero) {
    StartGuide();
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    App().Key("alt+F4");
    ASSERT_TRUE(App().WaitExit());
    EXPECT_EQ(App().ExitCode(), 0);
}

}  // namespace
}  // namespace nav
