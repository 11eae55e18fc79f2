// The main screen and the six section screens, end to end on the sample disc:
// previews, section pictures with their films and buttons, the return to the
// main screen and what it leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/button_actions.h"
#include "app/section_screen.h"
#include "disc_copy.h"
#include "navigation_app.h"
#include "toolkit/media.h"

namespace nav {
namespace {

using disc::probe::kButtonState;
using disc::probe::kMainScreen;
using disc::probe::kPreview;
using disc::probe::kSectionScreen;

std::string Decimal(HWND window) { return std::to_string(static_cast<long>(reinterpret_cast<LONG_PTR>(window))); }

// Pixels of a box and a margin around it, row by row.
std::vector<uint32_t> Area(const Driver &app, const Box &b, int margin) {
    std::vector<uint32_t> pixels;
    for (int y = b.top - margin; y < b.top + b.height + margin; ++y)
        for (int x = b.left - margin; x < b.left + b.width + margin; ++x)
            pixels.push_back(x < 0 || y < 0 || x >= 800 || y >= 600 ? 0 : app.Pixel(x, y));
    return pixels;
}

// The film plays in the box and nowhere around it: over a few frames pixels
// change inside, none in the margin.
::testing::AssertionResult FilmPlaysAt(Driver &app, const Box &film) {
    constexpr int kMargin = 6;
    const int rowLength = film.width + 2 * kMargin;
    const std::vector<uint32_t> first = Area(app, film, kMargin);
    int inside = 0, outside = 0, frames = 0;
    std::vector<uint32_t> last = first;
    app.WaitUntil([&] {
        std::vector<uint32_t> now = Area(app, film, kMargin);
        if (now == last) return false;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == first[i]) continue;
            const int x = int(i) % rowLength - kMargin, y = int(i) / rowLength - kMargin;
            (x >= 0 && y >= 0 && x < film.width && y < film.height ? inside : outside)++;
        }
        last = std::move(now);
        return ++frames >= 4;
    });
    if (frames < 4) return ::testing::AssertionFailure() << "the film did not move (" << frames << " changes)";
    if (outside > 0) return ::testing::AssertionFailure() << outside << " pixels changed around the film";
    if (inside == 0) return ::testing::AssertionFailure() << "nothing changed inside the film";
    return ::testing::AssertionSuccess();
}

// Nothing moves in the box for a while.
bool StillAt(Driver &app, const Box &box) {
    const std::vector<uint32_t> first = Area(app, box, 0);
    return !app.WaitUntil([&] { return Area(app, box, 0) != first; }, 600);
}

struct SectionCase {
    const char *label;
    int index;  // probe colour order, and the section's place in the manifest
    Box mainButton;
    const char *folder;
    const char *movie;
    Box film;
    int buttonCount;
    Box firstTopic, lastTopic;
    const char *lastScenario;
};

constexpr SectionCase Case(const char *label, int index, int buttonCount) {
    const content::Section &s = content::kSection[index];
    return {label,
            index,
            s.place,
            s.folder,
            s.movie,
            s.movieWindow,
            buttonCount,
            s.topics.front().place,
            s.topics.back().place,
            s.topics.back().scenario};
}

const SectionCase kSections[] = {
    Case("Traditions", 0, 12), Case("Modern", 1, 11),   Case("Equipment", 2, 11),
    Case("Technology", 3, 12), Case("Interior", 4, 13), Case("Landscapes", 5, 10),
};

void PrintTo(const SectionCase &c, std::ostream *out) { *out << c.label; }

const char *ScenarioOf(ImageButton *button) {
    if (auto *topic = dynamic_cast<TopicButton *>(button)) return topic->scenarioPath;
    if (auto *landscape = dynamic_cast<LandscapeTopicButton *>(button)) return landscape->scenarioPath;
    return "";
}

class MainScreenTest : public NavigationTest {};

TEST_F(MainScreenTest, HoveringSectionButtonsShowsTheirPreviewsWhichStay) {
    StartGuide();
    struct {
        Box button;
        int preview;
    } const cases[] = {{content::kSection[0].place, 0}, {content::kSection[1].place, 1},
                       {content::kSection[2].place, 2}, {content::kSection[3].place, 3},
                       {content::kSection[4].place, 4}, {content::kSection[5].place, 5}};
    const auto previewShown = [&](int section) {
        return Exact(App().Pixel(disc::probe::kPreviewPoint.x, disc::probe::kPreviewPoint.y), kPreview[section]);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preview);
        App().Move(c.button.CentreX(), c.button.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return previewShown(c.preview) && StripeIs(App(), c.button, 2); }));
        // Empty space: the button is normal again, its preview stays.
        App().Move(450, 250);
        ASSERT_TRUE(App().WaitUntil([&] { return StripeIs(App(), c.button, 1); }));
        ASSERT_TRUE(App().WaitIdle());
        EXPECT_TRUE(previewShown(c.preview));
    }
    // Nothing else happened: still the main screen, no film.
    EXPECT_TRUE(ShowsBackground(App(), kMainScreen));
    EXPECT_EQ(CountMci("Back_Movie"), 0);
}

// The bottom bar is the same six places on the main screen and on a section
// screen (Exit there, Return here); each lights up under the pointer alone.
TEST_F(MainScreenTest, BottomBarButtonsHoverOnTheMainAndTheSectionScreens) {
    std::vector<Box> bar;
    for (const content::Button &button : content::kBar) bar.push_back(button.place);
    StartGuide();
    for (bool section : {false, true}) {
        if (section) OpenSection(kTraditionsButton, kSectionScreen[0]);
        for (const Box &hovered : bar) {
            SCOPED_TRACE(testing::Message() << (section ? "section " : "main ") << hovered.left);
            App().Move(hovered.CentreX(), hovered.CentreY());
            ASSERT_TRUE(App().WaitUntil([&] { return StripeIs(App(), hovered, 2); }));
            for (const Box &other : bar) {
                if (other.left != hovered.left) {
                    EXPECT_TRUE(StripeIs(App(), other, 1)) << other.left;
                }
            }
        }
        App().Move(450, 250);
        ASSERT_TRUE(App().WaitIdle());
    }
}

class SectionScreenTest : public NavigationTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionScreenTest, OpensWithItsPictureFilmAndButtonsAndReturns) {
    const SectionCase &c = GetParam();
    StartGuide();
    OpenSection(c.mainButton, kSectionScreen[c.index]);
    HWND screen = ScreenWindowHandle();

    EXPECT_EQ(CountMci(std::string("open \"") + c.movie + "\" alias Back_Movie style child parent " + Decimal(screen) +
                       " -> 0"),
              1);
    const std::string at = std::to_string(c.film.left) + " " + std::to_string(c.film.top) + " " +
                           std::to_string(c.film.width) + " " + std::to_string(c.film.height);
    EXPECT_EQ(CountMci("put Back_Movie window at " + at + " -> 0"), 1);
    EXPECT_EQ(CountMci("play Back_Movie repeat -> 0"), 1);
    EXPECT_TRUE(FilmPlaysAt(App(), c.film));

    ScreenWindow *record = SectionRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->folder, c.folder);
    ASSERT_EQ(record->buttonCount, c.buttonCount);
    EXPECT_STREQ(ScenarioOf(record->buttons[c.buttonCount - 1]), c.lastScenario);
    // Bar and topics are drawn active (the pointer rests on the main screen's
    // button, which is no button here).
    for (const Box &b : {kOptionsButton, kExitButton, c.firstTopic, c.lastTopic})
        EXPECT_TRUE(StripeIs(App(), b, 1)) << b.left << "," << b.top;

    Return();
    EXPECT_EQ(SectionRecord(), nullptr);
    EXPECT_EQ(CountMci("close Back_Movie"), 1);
    EXPECT_EQ(BackMoviePlaying, 0);
}

INSTANTIATE_TEST_SUITE_P(Sections, SectionScreenTest, ::testing::ValuesIn(kSections),
                         [](const ::testing::TestParamInfo<SectionCase> &info) { return info.param.label; });

TEST_F(NavigationTest, LandscapesWaterPoolsPlaysTheWaterScenario) {
    StartGuide();
    OpenSection(content::kSection[5].place, kSectionScreen[5]);
    ScreenWindow *record = SectionRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->buttonCount, 10);
    EXPECT_STREQ(ScenarioOf(record->buttons[8]), "Landscapes_Window\\Water.slide.show.txt");
}

// A picture whose data is whole but whose end marker is missing, as a
// careless copy leaves it, shows as the picture, not black.
TEST_F(NavigationTest, ABackgroundLackingOnlyItsEndMarkerShows) {
    std::ifstream in(std::string(E2E_DISC_DIR) + "/Traditions_Window/Traditions.jpg", std::ios::binary);
    std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(picture.size(), 2u);
    ASSERT_EQ(picture.substr(picture.size() - 2), "\xFF\xD9");
    e2e::DiscCopy disc;
    disc.Write("Traditions_Window/Traditions.jpg", picture.substr(0, picture.size() - 2));
    DriverOptions options = DiscOptions();
    options.disc = disc.Root();
    StartGuide(options);
    OpenSection(kTraditionsButton, kSectionScreen[0]);
}

TEST_F(NavigationTest, ReturnShowsTheMainScreenAsLeftAndDeletesTheSection) {
    StartGuide();
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    ScreenWindow *record = SectionRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ShownSectionScreen, record);
    const std::vector<HGDIOBJ> owned = OwnedBitmaps(*record);
    ASSERT_GT(owned.size(), 40u);

    Return();
    // The button that opened the section is still hovered, with its preview,
    // although the pointer rests on Exit, which has not seen it yet.
    EXPECT_TRUE(StripeIs(App(), kTraditionsButton, 2));
    EXPECT_TRUE(Exact(App().Pixel(disc::probe::kPreviewPoint.x, disc::probe::kPreviewPoint.y), kPreview[0]));
    EXPECT_TRUE(StripeIs(App(), kExitButton, 1));
    // The section's record is gone with everything it owned, and its film.
    EXPECT_EQ(SectionRecord(), nullptr);
    EXPECT_EQ(ShownSectionScreen, nullptr);
    for (HGDIOBJ object : owned) EXPECT_EQ(GetObjectType(object), 0u);
    EXPECT_EQ(CountMci("stop Back_Movie -> 0"), 1);
    EXPECT_EQ(CountMci("close Back_Movie -> 0"), 1);
    EXPECT_TRUE(StillAt(App(), content::kSection[0].movieWindow));

    // The next movement brings the hover to where the pointer is.
    App().Move(kExitButton.CentreX() + 1, kExitButton.CentreY());
    ASSERT_TRUE(App().WaitUntil([&] { return StripeIs(App(), kTraditionsButton, 1); }));
    EXPECT_TRUE(StripeIs(App(), kExitButton, 2));
}

TEST_F(NavigationTest, ModernThenEquipmentLeavesOneSectionAndItsFilm) {
    StartGuide();
    OpenSection(kModernButton, kSectionScreen[1]);
    ScreenWindow *modern = SectionRecord();
    ASSERT_NE(modern, nullptr);
    const std::vector<HGDIOBJ> modernOwned = OwnedBitmaps(*modern);
    Return();
    OpenSection(kEquipmentButton, kSectionScreen[2]);

    ScreenWindow *equipment = SectionRecord();
    ASSERT_NE(equipment, nullptr);
    EXPECT_STREQ(equipment->folder, "Equipment_Window\\");
    for (HGDIOBJ object : modernOwned) EXPECT_EQ(GetObjectType(object), 0u);
    // One film open: Modern's was closed before Equipment's was opened.
    EXPECT_EQ(CountMci("open \"Modern_Window\\Back_Movie.Avi\" alias Back_Movie"), 1);
    EXPECT_EQ(CountMci("open \"Equipment_Window\\Back_Movie.Avi\" alias Back_Movie"), 1);
    EXPECT_EQ(CountMci("close Back_Movie"), 1);
    EXPECT_EQ(CountMci("put Back_Movie window at 12 32 220 165"), 1);
    EXPECT_TRUE(FilmPlaysAt(App(), content::kSection[2].movieWindow));
    // Nothing of Modern's film is left in its place.
    EXPECT_TRUE(StillAt(App(), content::kSection[1].movieWindow));
}

TEST_F(NavigationTest, HidingAndShowingTheScreenKeepsTheFilmRunning) {
    StartGuide();
    OpenSection(kEquipmentButton, kSectionScreen[2]);
    const Box film = content::kSection[2].movieWindow;
    ASSERT_TRUE(FilmPlaysAt(App(), film));
    HWND screen = ScreenWindowHandle();

    ASSERT_TRUE(OnWindowThread(App(), [&] { ShowWindow(screen, SW_HIDE); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(IsWindowVisible(screen));
    ASSERT_TRUE(OnWindowThread(App(), [&] { ShowWindow(screen, SW_SHOW); }));
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsBackground(App(), kSectionScreen[2]); }));
    ASSERT_TRUE(App().WaitIdle());

    EXPECT_EQ(CountMci(std::string("open \"") + content::kSection[2].movie + "\""), 1);
    EXPECT_EQ(CountMci("play Back_Movie"), 1);
    EXPECT_EQ(CountMci("stop Back_Movie"), 0);
    EXPECT_EQ(CountMci("close Back_Movie"), 0);
    EXPECT_TRUE(FilmPlaysAt(App(), film));
}

}  // namespace
}  // namespace nav
