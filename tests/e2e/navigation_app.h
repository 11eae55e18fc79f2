// The guide started on the sample disc for the navigation tests: probe
// colours, the screen window and its current section record, the film's
// child window, and a way to run a step on the program's window thread.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/content_manifest.h"
#include "base/program_state.h"
#include "features/catalogue/catalogue_window.h"
#include "features/catalogue/selection_window.h"
#include "features/games/constructor_model.h"
#include "features/glossary/glossary_window.h"
#include "features/slideshow/slide_show.h"
#include "probe_points.h"
#include "testing/driver.h"
#include "toolkit/image_button.h"
#include "toolkit/screen_window.h"

namespace nav {

using disc::probe::Colour;
using plat::testing::Driver;
using plat::testing::DriverOptions;

inline bool Near(uint32_t pixel, Colour c, int tolerance) {
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
}

inline bool Exact(uint32_t pixel, Colour c) { return Near(pixel, c, 0); }

inline DriverOptions DiscOptions(int width = 800, int height = 600) {
    DriverOptions options;
    options.width = width;
    options.height = height;
    options.speed = 20;
    options.disc = E2E_DISC_DIR;
    return options;
}

// A placed rectangle of the screen area: left, top, width, height. The
// places of the buttons the tests click come from the content manifest.
using Box = content::Rect;
constexpr POINT Centre(const Box &b) { return {b.CentreX(), b.CentreY()}; }
// The exit window's place on the 800 x 600 display: centred.
constexpr POINT OnExitWindow(const Box &b) {
    return {(800 - content::kExitWidth) / 2 + b.CentreX(), (600 - content::kExitHeight) / 2 + b.CentreY()};
}

// The state stripe of a disc button, read where the disc puts it.
inline uint32_t Stripe(const Driver &app, const Box &b) { return app.Pixel(b.left + 2, b.top + b.height / 2); }
inline bool StripeIs(const Driver &app, const Box &b, LONG state) {
    return Exact(Stripe(app, b), disc::probe::kButtonState[state]);
}

inline constexpr Box kTraditionsButton = content::kSection[0].place;
inline constexpr Box kModernButton = content::kSection[1].place;
inline constexpr Box kEquipmentButton = content::kSection[2].place;
inline constexpr Box kOptionsButton = content::kBar[content::kBarOptions].place;
inline constexpr Box kExitButton = content::kBar[content::kBarExit].place;  // Return on the section screens

// Where the tests click the small windows' and the games' items: the centres
// of their places in the manifest. The catalogue, the glossary and the games
// fill the screen area; the selection window and the pop-ups stand at their
// places in it.
constexpr POINT At(const content::Rect &window, const Box &b) {
    return {window.left + b.CentreX(), window.top + b.CentreY()};
}
constexpr POINT CatalogueItemAt(int item) { return Centre(content::kCatalogueItem[item].place); }
constexpr POINT SelectionItemAt(int item) { return At(content::kSelectionPlace, content::kSelectionItem[item].place); }
// Ok, Next or Previous of the glossary (the manifest lists them after the letters).
constexpr POINT GlossaryButtonAt(int item) {
    return Centre(content::kGlossaryItem[content::kGlossaryLetters + item - kGlossaryOkItem].place);
}
constexpr POINT ConstructorButtonAt(int button) { return Centre(content::kConstructorButton[button].place); }
// The middle of a variant in the constructor's strip.
constexpr POINT ConstructorVariantAt(int v) {
    const content::Rect &strip = content::kConstructorStrip;
    return {strip.CentreX(),
            strip.top + content::kConstructorVariantHeight * v + content::kConstructorVariantHeight / 2};
}

inline constexpr POINT kCatalogueOk = CatalogueItemAt(kCatalogueOkItem),
                       kNextFirm = CatalogueItemAt(kCatalogueNextItem),
                       kPreviousFirm = CatalogueItemAt(kCataloguePreviousItem),
                       kByProducts = CatalogueItemAt(kCatalogueByProductsItem),
                       kByServices = CatalogueItemAt(kCatalogueByServicesItem),
                       kShowAll = CatalogueItemAt(kCatalogueShowAllItem),
                       kSearchField = CatalogueItemAt(kCatalogueSearchItem);
inline constexpr POINT kSelectionOk = SelectionItemAt(kSelectionOkItem),
                       kSelectionMarkAll = SelectionItemAt(kSelectionMarkAllItem),
                       kSelectionMarkNone = SelectionItemAt(kSelectionMarkNoneItem),
                       kSelectionUp = SelectionItemAt(kSelectionUpItem),
                       kSelectionDown = SelectionItemAt(kSelectionDownItem);
inline constexpr POINT kGlossaryOk = GlossaryButtonAt(kGlossaryOkItem),
                       kGlossaryNext = GlossaryButtonAt(kGlossaryNextItem),
                       kGlossaryPrevious = GlossaryButtonAt(kGlossaryPrevItem);
inline constexpr POINT kMusicRow = At(content::kOptionsPlace, content::kOptionsRows[0]),
                       kSpeechRow = At(content::kOptionsPlace, content::kOptionsRows[1]),
                       kVolumeRow = At(content::kOptionsPlace, content::kOptionsRows[2]);
inline constexpr POINT kPuzzleLine = At(content::kFunMenuPlace, content::kFunMenuLines[0]),
                       kConstructorLine = At(content::kFunMenuPlace, content::kFunMenuLines[1]);
inline constexpr POINT kPuzzleExit = Centre(content::kPuzzleExit.place),
                       kPuzzleShuffle = Centre(content::kPuzzleShuffle.place);
inline constexpr POINT kConstructorKitchen = ConstructorButtonAt(kKitchenButton),
                       kConstructorBedroom = ConstructorButtonAt(kBedroomButton),
                       kConstructorReturn = ConstructorButtonAt(kReturnButton),
                       kConstructorCompany = ConstructorButtonAt(kCompanyButton);

inline bool ShowsBackground(const Driver &app, Colour c) {
    return Near(app.Pixel(disc::probe::kScreenPoint.x, disc::probe::kScreenPoint.y), c, disc::probe::kJpegTolerance);
}

// Starts the guide and waits until the main screen is painted after the intros.
class NavigationTest : public ::testing::Test {
  protected:
    void StartGuide(DriverOptions options = DiscOptions()) {
        app_ = std::make_unique<Driver>(&WinMain, options);
        ASSERT_TRUE(app_->WaitUntil([&] { return ShowsBackground(*app_, disc::probe::kMainScreen); }, 60000))
            << "the main screen never appeared";
        ASSERT_TRUE(app_->WaitIdle());
        CheckRepaint("the main screen after the intros");
    }
    void TearDown() override { app_.reset(); }

    Driver &App() { return *app_; }
    // The repaint oracle after a step: the display is what a full repaint draws.
    void CheckRepaint(const std::string &step) { EXPECT_TRUE(app_->RepaintsAlike(step, &SlideChangeUnderWay)); }
    // A slide show is changing its slide: its window lags its back buffer.
    static bool SlideChangeUnderWay() { return ActiveSlideShow && ActiveSlideShow->player.reports.changing.load(); }

    static HWND ScreenWindowHandle() { return CurrentMainScreen ? CurrentMainScreen->window : nullptr; }
    static ScreenWindow *SectionRecord() {
        return reinterpret_cast<ScreenWindow *>(GetWindowLongA(ScreenWindowHandle(), GWL_USERDATA));
    }

    // Clicks a main-screen section button and waits for its screen.
    void OpenSection(const Box &button, Colour background) {
        App().Click(button.CentreX(), button.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return ShowsBackground(App(), background); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("a section screen opened");
    }
    void Return() {
        App().Click(kExitButton.CentreX(), kExitButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return ShowsBackground(App(), disc::probe::kMainScreen); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("Return to the main screen");
    }

    int CountMci(std::string_view containing) const {
        int n = 0;
        for (const std::string &line : app_->TraceLines("mci"))
            if (line.find(containing) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<Driver> app_;
};

// Runs a step on the window thread, between two messages, and waits for it.
inline bool OnWindowThread(Driver &app, const std::function<void()> &step) { return app.OnWindowThread(step); }

// All bitmaps a screen record owns.
inline std::vector<HGDIOBJ> OwnedBitmaps(const ScreenWindow &screen) {
    std::vector<HGDIOBJ> owned;
    if (screen.backBuffer) owned.push_back(screen.backBuffer);
    for (LONG i = 0; i < screen.buttonCount; ++i)
        for (const OwnedBitmap &b : screen.buttons[i]->stateBitmaps)
            if (b) owned.push_back(b.get());
    return owned;
}

}  // namespace nav
