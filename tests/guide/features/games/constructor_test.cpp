/*
 * Drives the room constructor with window messages and judges it by pixels read back from the
 * display, by the stored choice and by the message boxes raised. The fixtures write pictures of
 * known plain colours to disc before the constructor opens, so the colour at a probe point tells
 * which picture ended up there. Mouse messages are sent and handled at once, while closing is
 * posted and waits for Pump, which also lets pending painting happen before pixels are read. The
 * choice of room and variants outlives a visit, so both fixtures reset it before opening.
 */
#include "features/games/constructor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "games_fixture.h"
#include "internal/input.h"
#include "testing/hooks.h"

namespace {

// ---- the constructor on the screen window

// Layer files are 20 x 10: the left half opaque in a colour that names room,
// category and variant, the right half black. Floors are opaque throughout.
uint32_t LayerColour(int room, int category, int variant) {
    // Each argument has its own channel: red for the category, green for the variant, blue for the
    // room. LayerColour(1, 3, 2) is red 160, green 110, blue 200, or 0xA06EC8. No channel is 0, so
    // a painted pixel cannot be confused with the black that lets lower layers through.
    return (uint32_t(40 + 40 * category) << 16) | (uint32_t(30 + 40 * variant) << 8) | uint32_t(room ? 200 : 100);
}
// A strip stands for a whole category, so no variant enters. Strips are JPEG files whose colours
// come back slightly changed, hence the comparisons with Near; green steps of 40 between
// categories are well beyond its tolerance of 8.
uint32_t StripColour(int room, int category) {
    return (uint32_t(room ? 220 : 60) << 16) | (uint32_t(40 * category + 30) << 8) | 90u;
}

// Probe points within a 20 x 10 layer: x 4 is in the opaque left half, x 15 in the half that only
// floors fill, and (100, 100) lies beyond the picture.
constexpr POINT kLeftHalf{kRoomLeft + 4, kRoomTop + 5};
constexpr POINT kRightHalf{kRoomLeft + 15, kRoomTop + 5};
constexpr POINT kOutside{kRoomLeft + 100, kRoomTop + 100};
constexpr POINT kStripPoint{100, 60};

class ConstructorTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        Jpeg("Constructor/Background.jpg", 800, 600, [](int, int) { return TestRgb{200, 120, 0}; });
        for (int room = 0; room < 2; ++room)
            for (int c = 0; c < 5; ++c) {
                WriteStrip(room, c, StripColour(room, c));
                for (int v = 0; v < 5; ++v) WriteLayer(room, c, v, LayerColour(room, c, v));
            }
        // Must come before Open, which shows the stored room and variants; otherwise a test would
        // start from what the previous one in the same process had chosen.
        ConstructorChoice() = RoomChoice{};
        Open();
    }
    void TearDown() override {
        // Tests that closed the constructor themselves have DefWindowProcA back on the window, and
        // that would answer WM_CLOSE by destroying it. So the close is posted only while the
        // constructor's procedure is installed.
        if (GetWindowLongA(screen, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&ConstructorWindowProc)) Close();
        GamesTest::TearDown();
    }
    void Open() {
        // The second argument is the procedure the window is expected to have again once the visit
        // ends.
        OpenConstructor(screen, &DefWindowProcA);
        Pump();
    }
    void Close() {
        // Posted rather than sent, so it is handled inside Pump, which also notes the resulting
        // quit in quitPosted.
        PostMessageA(screen, WM_CLOSE, 0, 0);
        Pump();
    }
    static void WriteLayer(int room, int category, int variant, uint32_t colour) {
        const std::string name = std::string("Constructor/") + kConstructorRooms[room].layerFiles[category][variant];
        const bool floor = category == 0;
        Bmp(name, 20, 10, [=](int x, int) { return floor || x < 10 ? Colour(colour) : TestRgb{0, 0, 0}; });
    }
    static void WriteStrip(int room, int category, uint32_t colour) {
        Jpeg(std::string("Constructor/") + kConstructorRooms[room].strips[category], 147, 550,
             [=](int, int) { return Colour(colour); });
    }
    void Click(int x, int y) {
        SendMessageA(screen, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        Pump();
    }
    void ClickAt(const content::Rect &r) { Click(r.CentreX(), r.CentreY()); }
    void ClickVariant(int v) {
        const content::Rect &strip = content::kConstructorStrip;
        Click(strip.CentreX(),
              strip.top + content::kConstructorVariantHeight * v + content::kConstructorVariantHeight / 2);
    }
    void ClickCategory(int c) { ClickAt(content::kConstructorSquare[c]); }
    void ClickKitchen() { ClickAt(content::kConstructorButton[kKitchenButton].place); }
    void ClickBedroom() { ClickAt(content::kConstructorButton[kBedroomButton].place); }
    static uint32_t At(POINT p) { return Screen(p.x, p.y); }
};

TEST_F(ConstructorTest, TheKitchenLaysTheTablesOverTheFurnitureOnTheFloor) {
    EXPECT_EQ(At(kLeftHalf), LayerColour(kKitchen, 4, 0));
    // Black acts as transparent, so the right half shows the bottom layer, the floor, through the
    // four layers above it.
    EXPECT_EQ(At(kRightHalf), LayerColour(kKitchen, 0, 0));  // the others are black there
    EXPECT_EQ(At(kOutside), 0u);                             // black in every layer
    EXPECT_TRUE(Near(At(kStripPoint), StripColour(kKitchen, 0)));
    EXPECT_TRUE(Near(Screen(400, 580), 0xC87800));  // the background
}

TEST_F(ConstructorTest, TheBedroomLaysTheFurnishingsUnderTheBed) {
    ClickBedroom();
    EXPECT_EQ(ConstructorChoice().room, kBedroom);
    // The stacking differs from the kitchen's: here category 3 covers category 4, although both
    // are opaque at this point.
    EXPECT_EQ(At(kLeftHalf), LayerColour(kBedroom, 3, 0));
    EXPECT_EQ(At(kRightHalf), LayerColour(kBedroom, 0, 0));
    EXPECT_EQ(At(kOutside), 0u);
}

TEST_F(ConstructorTest, AVariantClickReplacesTheLayerAndMovesTheMarker) {
    ClickVariant(3);
    EXPECT_EQ(ConstructorChoice().variant[0], 3);
    // The floor has to be probed in the right half, since the furniture and tables cover it in the
    // left.
    EXPECT_EQ(At(kRightHalf), LayerColour(kKitchen, 0, 3));
    // The middle of variant 3's band, y = 26 + 330 + 55 = 411, written out instead of taken from
    // the constants that ClickVariant uses. The line after it checks that the marker has left
    // variant 0 at y = 81.
    EXPECT_EQ(Screen(22, 26 + 110 * 3 + 55), 0xF00000u);
    EXPECT_NE(Screen(22, 26 + 55), 0xF00000u);
}

TEST_F(ConstructorTest, SwitchingRoomsKeepsTheFiveVariantNumbers) {
    ClickVariant(3);  // floor
    ClickCategory(3);
    ClickVariant(2);  // furniture
    EXPECT_TRUE(Near(At(kStripPoint), StripColour(kKitchen, 3)));
    ClickBedroom();
    EXPECT_EQ(ConstructorChoice().variant[0], 3);
    EXPECT_EQ(ConstructorChoice().variant[3], 2);
    EXPECT_EQ(ActiveConstructor()->currentCategory, 3);
    EXPECT_EQ(At(kRightHalf), LayerColour(kBedroom, 0, 3));
    EXPECT_EQ(At(kLeftHalf), LayerColour(kBedroom, 3, 2));
    EXPECT_TRUE(Near(At(kStripPoint), StripColour(kBedroom, 3)));
}

TEST_F(ConstructorTest, ClickingWhatIsAlreadyChosenLoadsNothing) {
    // New files on the disc show only when they are loaded again.
    WriteLayer(kKitchen, 0, 0, 0x123456);
    // The constructor is already open with the old pictures, so any reload caused by the three
    // clicks below would bring the new colours to the display.
    WriteStrip(kKitchen, 0, 0xF0F0F0);
    ClickVariant(0);
    ClickCategory(0);
    ClickKitchen();
    EXPECT_EQ(At(kRightHalf), LayerColour(kKitchen, 0, 0));
    EXPECT_TRUE(Near(At(kStripPoint), StripColour(kKitchen, 0)));
    // Choosing again does load them.
    ClickVariant(1);
    // Variant 0 is loaded afresh after variant 1 replaced it, so the overwritten file shows now;
    // the categories below do the same for the strip.
    ClickVariant(0);
    EXPECT_EQ(At(kRightHalf), 0x123456u);
    ClickCategory(1);
    ClickCategory(0);
    EXPECT_TRUE(Near(At(kStripPoint), 0xF0F0F0));
}

TEST_F(ConstructorTest, ReopeningShowsTheLastRoomWithTheFloorStrip) {
    ClickBedroom();
    ClickCategory(2);
    ClickVariant(4);
    Close();
    EXPECT_TRUE(quitPosted);
    EXPECT_EQ(GetWindowLongA(screen, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    EXPECT_EQ(ActiveConstructor(), nullptr);

    Open();
    EXPECT_EQ(ConstructorChoice().room, kBedroom);
    // The category is not part of what is kept: the strip starts at the floor again although
    // category 2 was current, while its variant 4 is remembered.
    EXPECT_EQ(ActiveConstructor()->currentCategory, 0);
    EXPECT_EQ(ConstructorChoice().variant[2], 4);
    EXPECT_TRUE(Near(At(kStripPoint), StripColour(kBedroom, 0)));
    EXPECT_EQ(At(kLeftHalf), LayerColour(kBedroom, 3, 0));
}

TEST_F(ConstructorTest, TheReturnButtonGivesTheWindowBack) {
    ClickAt(content::kConstructorButton[kReturnButton].place);
    EXPECT_TRUE(quitPosted);
    EXPECT_EQ(GetWindowLongA(screen, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}

TEST_F(ConstructorTest, HoveredButtonsLightUpAndGoDarkWhenLeft) {
    Bmp("Constructor/Buttons/Walls.bmp", 80, 24, [](int, int) { return TestRgb{0, 255, 0}; });
    // SetUp opened the constructor before the label picture was written, so a new visit is started
    // to pick it up.
    Close();
    Open();
    SendMessageA(screen, WM_MOUSEMOVE, 0, MAKELPARAM(300, 60));  // the walls square
    EXPECT_TRUE(ActiveConstructor()->hoverFlags[1]);
    EXPECT_EQ(Screen(300, 110), 0x00FF00u);  // its label
    SendMessageA(screen, WM_MOUSEMOVE, 0, MAKELPARAM(450, 300));
    // The flag drops while the message is handled, but the pixel is read only after Pump, once the
    // background has been painted over the label.
    EXPECT_FALSE(ActiveConstructor()->hoverFlags[1]);
    Pump();
    EXPECT_TRUE(Near(Screen(300, 110), 0xC87800));
}

// Pictures that cannot be loaded are reported and leave their part empty;
// the rest of the room is built all the same.
class ConstructorMissingTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        // Without an automatic answer, the message box for a missing picture would wait for a user
        // and block the test.
        plat::SetMessageBoxAutoAnswer(IDOK);
        Jpeg("Constructor/Background.jpg", 800, 600, [](int, int) { return TestRgb{200, 120, 0}; });
        for (int c = 0; c < 5; ++c) {
            Jpeg(std::string("Constructor/") + kConstructorRooms[kKitchen].strips[c], 147, 550,
                 [=](int, int) { return Colour(StripColour(kKitchen, c)); });
            // Only variant 0 of each kitchen category gets a file, so choosing another variant
            // meets a missing picture. The constructor is not opened here, because the tests first
            // remove the file they are about.
            Bmp(std::string("Constructor/") + kConstructorRooms[kKitchen].layerFiles[c][0], 20, 10, [=](int x, int) {
                return c == 0 || x < 10 ? Colour(LayerColour(kKitchen, c, 0)) : TestRgb{0, 0, 0};
            });
        }
        ConstructorChoice() = RoomChoice{};
    }
    void TearDown() override {
        if (GetWindowLongA(screen, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&ConstructorWindowProc)) {
            PostMessageA(screen, WM_CLOSE, 0, 0);
            Pump();
        }
        plat::SetMessageBoxAutoAnswer(0);
        GamesTest::TearDown();
    }
    void Open() {
        OpenConstructor(screen, &DefWindowProcA);
        Pump();
    }
    static std::vector<plat::MessageBoxRecord> Boxes() { return plat::MessageBoxLog(); }
};

TEST_F(ConstructorMissingTest, AMissingLayerIsReportedAndTheRoomIsLaidFromTheOthers) {
    std::filesystem::remove(std::string("Constructor/") + kConstructorRooms[kKitchen].layerFiles[4][0]);
    Open();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Конструктор");
    EXPECT_EQ(boxes[0].text, "Не могу загрузить картинку Constructor\\kit1-sto.bmp");
    // The mask 0xF0 keeps the icon bits of the box type and ignores its button bits.
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONERROR));
    EXPECT_EQ(Screen(kLeftHalf.x, kLeftHalf.y), LayerColour(kKitchen, 3, 0));  // the furniture shows
}

TEST_F(ConstructorMissingTest, AMissingStripIsReportedAndItsColumnIsBlack) {
    std::filesystem::remove(std::string("Constructor/") + kConstructorRooms[kKitchen].strips[0]);
    Open();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Конструктор / Load_Dithered");
    EXPECT_EQ(boxes[0].text, "Не могу загрузить картинку Constructor\\kit-pol-5.jpg");
    // The column is black, not the background's colour: the missing strip does not let the
    // background through.
    EXPECT_EQ(Screen(kStripPoint.x, kStripPoint.y), 0u);
    EXPECT_EQ(Screen(kLeftHalf.x, kLeftHalf.y), LayerColour(kKitchen, 4, 0));
}

TEST_F(ConstructorMissingTest, AMissingBackgroundIsReportedAndTheRestShowsOnBlack) {
    std::filesystem::remove("Constructor/Background.jpg");
    Open();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Screen(400, 580), 0u);
    EXPECT_TRUE(Near(Screen(kStripPoint.x, kStripPoint.y), StripColour(kKitchen, 0)));
    EXPECT_EQ(Screen(kLeftHalf.x, kLeftHalf.y), LayerColour(kKitchen, 4, 0));
}

// The message box of a missing layer runs a loop of its own; a close that
// arrives meanwhile ends the visit (and, with its quit, the box), and the
// click that loads the layer still finishes on the pictures of that visit,
// not on freed ones.
TEST_F(ConstructorMissingTest, AVisitClosedWhileItsMessageBoxIsOpenEndsCleanly) {
    Open();
    ASSERT_NE(ActiveConstructor(), nullptr);
    // The automatic answer would end the box at once; turning it off makes the box run its message
    // loop, where the posted close can arrive.
    plat::SetMessageBoxAutoAnswer(0);
    // Should the box wait for an answer after all, it gets one.
    std::atomic<bool> clicked{false};
    // The helper needs its own thread because this one is held inside SendMessageA while the box
    // is open. It retries every 10 ms until an answer is accepted or the click has returned.
    std::thread answer([&] {
        while (!clicked && !plat::AnswerMessageBox(IDOK)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // The order matters: the posted close stays queued while the sent click goes straight to the
    // window procedure, so the close is first dispatched by the loop of the box.
    PostMessageA(screen, WM_CLOSE, 0, 0);
    SendMessageA(screen, WM_LBUTTONDOWN, 0, MAKELPARAM(90, 26 + 110 + 50));  // variant 1 has no file
    // Lets the helper stop even if it never answered a box; it must be joined before the flag it
    // holds by reference goes away.
    clicked = true;
    answer.join();
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Не могу загрузить картинку Constructor\\kit2-pol.bmp");
    EXPECT_TRUE(quitPosted);
    EXPECT_EQ(ActiveConstructor(), nullptr);
    EXPECT_EQ(GetWindowLongA(screen, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    // The chosen number is kept even though its picture could not be loaded and the visit ended
    // meanwhile.
    EXPECT_EQ(ConstructorChoice().variant[kFloor], 1);
}

}  // namespace
