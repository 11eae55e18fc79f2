/*
 * Drives a picture button with mouse and paint messages handed straight to HandleMessage, then
 * checks its state, how often its action ran and what it drew. Each state picture is one solid
 * colour, so a single display pixel tells which state was drawn, and the same pixel of the back
 * buffer must agree. The fixture writes the pictures before Setup loads them. Setup leaves the
 * button inactive, so a test that wants the mouse handled first sets the state by hand. Click
 * sequences form a table run by one parameterised test; redraw counts, drawing order, missing
 * pictures and previews have tests of their own.
 */
#include "toolkit/image_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

// State pictures of distinct colours: inactive, normal, hover, pressed.
constexpr uint32_t kStateColours[kButtonStateCount] = {0x404040, 0x0000FF, 0x00FF00, 0xFF0000};
// The enumerator's value is the index, so the colour table must keep the order of ButtonState.
uint32_t StateColour(ButtonState s) { return kStateColours[static_cast<int>(s)]; }
constexpr uint32_t kPreviewColour = 0xFFFF00;
constexpr int kLeft = 100, kTop = 50, kWidth = 60, kHeight = 20;

// Counts the calls and still draws for real: Draw passes on to PictureButton, so the pixel checks
// hold while draws tells how many redraws a message caused.
class CountingButton : public PictureButton {
  public:
    void ButtonAction() override { ++actions; }
    void Draw() override {
        ++draws;
        PictureButton::Draw();
    }
    int actions = 0;
    int draws = 0;
};

// Packs a point as mouse messages carry it, x in the low 16 bits and y in the high. The casts wrap
// negative values: -5 arrives as 65531.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class ImageButtonTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The digit in the name is the state's index, and must be on disc before Setup below asks
        // for the base name.
        for (int i = 0; i < 4; ++i)
            WriteSolidBmp("Main_Window/Traditions." + std::to_string(i) + ".bmp", kWidth, kHeight, kStateColours[i]);
        WriteSolidBmp("Main_Window/Pic-History.Bmp", 220, 165, kPreviewColour);
        HDC display = GetDC(nullptr);
        // Taken from the display's DC to get the display's colour format; a bitmap compatible with
        // a fresh memory DC would be monochrome.
        backBuffer = CreateCompatibleBitmap(display, 800, 600);
        ReleaseDC(nullptr, display);
        button.Setup(window, backBuffer, "Main_Window\\", "Traditions", kLeft, kTop, kWidth, kHeight);
    }
    void TearDown() override {
        // The fixture created this bitmap and frees it; the button was only handed the handle.
        DeleteObject(backBuffer);
        ShellTest::TearDown();
    }
    void Send(UINT message, int x, int y) { button.HandleMessage(message, 0, At(x, y)); }
    // What the button shows, on the display and in the back buffer.
    uint32_t Shown() const {
        // Any point inside would do, as each picture has one colour. The comparison below makes
        // every call to Shown a check of the back buffer too.
        const uint32_t onDisplay = plat::ReadDisplayPixel(kLeft + 1, kTop + 1);
        EXPECT_EQ(BitmapPixel(backBuffer, kLeft + 1, kTop + 1), onDisplay);
        return onDisplay;
    }

    HBITMAP backBuffer = nullptr;
    CountingButton button;
};

TEST_F(ImageButtonTest, SetupLoadsTheFourStatePicturesAndStaysInactive) {
    EXPECT_EQ(button.state, ButtonState::Inactive);
    for (const OwnedBitmap &b : button.stateBitmaps) EXPECT_NE(b.get(), nullptr);
    EXPECT_EQ(button.window, window);
    EXPECT_EQ(button.backBuffer, backBuffer);
    // Every state draws its own picture.
    for (int s = 0; s < kButtonStateCount; ++s) {
        // Set directly, without a message, so that the picture depends on state alone.
        button.state = static_cast<ButtonState>(s);
        button.Draw();
        EXPECT_EQ(Shown(), kStateColours[s]) << "state " << s;
    }
}

// Mouse sequences from the normal state: each step is a message at a point.
struct Step {
    UINT message;
    int x, y;
};
// One row of the table. finalState also gives the colour expected on the display once the steps
// are done.
struct SequenceCase {
    const char *name;
    std::vector<Step> steps;
    ButtonState finalState;
    int actions;
    friend void PrintTo(const SequenceCase &c, std::ostream *os) { *os << c.name; }
};

class ButtonSequenceTest : public ImageButtonTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ButtonSequenceTest, EndsInStateWithActions) {
    // Setup leaves the button inactive, which would ignore every step. The draw after it matters
    // for rows that change no state, such as PressOutsideReleaseInside: without it the normal
    // colour would not have been put on the display.
    button.state = ButtonState::Normal;
    button.Draw();
    for (const Step &s : GetParam().steps) Send(s.message, s.x, s.y);
    EXPECT_EQ(button.state, GetParam().finalState);
    EXPECT_EQ(button.actions, GetParam().actions);
    EXPECT_EQ(Shown(), StateColour(GetParam().finalState));
}

// The point (105, 55) lies inside the button, which covers x 100 to 159 and y 50 to 69; the point
// (10, 10) used in the steps is outside.
constexpr int kInX = kLeft + 5, kInY = kTop + 5;
// A release runs the action only if the press has held until then and the point is inside. In
// PressOutMoveBackRelease the move to (10, 10) drops the press, so coming back merely hovers and
// the release counts 0. ReleaseOutside sends no move, so nothing takes the button out of Pressed.
const SequenceCase kSequences[] = {
    {"ClickWithoutMoving", {{WM_LBUTTONDOWN, kInX, kInY}, {WM_LBUTTONUP, kInX, kInY}}, ButtonState::Hover, 1},
    {"HoverThenClick",
     {{WM_MOUSEMOVE, kInX, kInY},
      {WM_LBUTTONDOWN, kInX, kInY},
      {WM_MOUSEMOVE, kInX + 3, kInY},
      {WM_LBUTTONUP, kInX + 3, kInY}},
     ButtonState::Hover,
     1},
    {"PressOutMoveBackRelease",
     {{WM_LBUTTONDOWN, kInX, kInY}, {WM_MOUSEMOVE, 10, 10}, {WM_MOUSEMOVE, kInX, kInY}, {WM_LBUTTONUP, kInX, kInY}},
     ButtonState::Hover,
     0},
    {"ReleaseOutside", {{WM_LBUTTONDOWN, kInX, kInY}, {WM_LBUTTONUP, 10, 10}}, ButtonState::Pressed, 0},
    {"PressOutsideReleaseInside", {{WM_LBUTTONDOWN, 10, 10}, {WM_LBUTTONUP, kInX, kInY}}, ButtonState::Normal, 0},
    {"LeaveAfterHover", {{WM_MOUSEMOVE, kInX, kInY}, {WM_MOUSEMOVE, 10, 10}}, ButtonState::Normal, 0},
    // The last pixel column and row are outside.
    {"EdgesAreExclusive",
     {{WM_MOUSEMOVE, kLeft + kWidth, kTop}, {WM_LBUTTONDOWN, kLeft, kTop + kHeight}},
     ButtonState::Normal,
     0},
    {"FirstPixelIsInside", {{WM_LBUTTONDOWN, kLeft, kTop}, {WM_LBUTTONUP, kLeft, kTop}}, ButtonState::Hover, 1},
    // Points left of or above the window arrive as large unsigned words.
    {"NegativeCoordinatesNeverHit",
     {{WM_MOUSEMOVE, -5, kInY}, {WM_LBUTTONDOWN, kInX, -3}, {WM_LBUTTONUP, kInX, -3}},
     ButtonState::Normal,
     0},
    {"TwoClicks",
     {{WM_LBUTTONDOWN, kInX, kInY},
      {WM_LBUTTONUP, kInX, kInY},
      {WM_LBUTTONDOWN, kInX, kInY},
      {WM_LBUTTONUP, kInX, kInY}},
     ButtonState::Hover,
     2},
};

// GoogleTest needs these names unique and made of letters, digits and underscores, which binds the
// name of each new row.
INSTANTIATE_TEST_SUITE_P(Mouse, ButtonSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageButtonTest, InactiveButtonIsDrawnButIgnoresTheMouse) {
    Send(WM_MOUSEMOVE, kInX, kInY);
    Send(WM_LBUTTONDOWN, kInX, kInY);
    Send(WM_LBUTTONUP, kInX, kInY);
    EXPECT_EQ(button.state, ButtonState::Inactive);
    EXPECT_EQ(button.actions, 0);
    // The ignored messages must not even repaint; the paint below is the first draw.
    EXPECT_EQ(button.draws, 0);
    Send(WM_PAINT, 0, 0);
    EXPECT_EQ(button.draws, 1);
    EXPECT_EQ(Shown(), StateColour(ButtonState::Inactive));
}

TEST_F(ImageButtonTest, MovesRedrawOnlyWhenTheStateChanges) {
    // Assigned without a draw, so the count is still 0 when the first move arrives.
    button.state = ButtonState::Normal;
    Send(WM_MOUSEMOVE, kInX, kInY);
    Send(WM_MOUSEMOVE, kInX + 1, kInY);
    Send(WM_MOUSEMOVE, kInX + 2, kInY);
    // The first move enters Hover and draws; the next two find the state unchanged.
    EXPECT_EQ(button.draws, 1);
    Send(WM_MOUSEMOVE, 10, 10);
    Send(WM_MOUSEMOVE, 11, 10);
    // Leaving adds one draw, and the second move outside adds none.
    EXPECT_EQ(button.draws, 2);
    // A press redraws even when already pressed.
    Send(WM_LBUTTONDOWN, kInX, kInY);
    Send(WM_LBUTTONDOWN, kInX, kInY);
    // The 2 draws from the moves, and one for each press.
    EXPECT_EQ(button.draws, 4);
}

TEST_F(ImageButtonTest, HoverPictureIsDrawnBeforeTheActionRuns) {
    // Reads the display from within the action. Checking after the release could not tell whether
    // the hover picture came before or after the call.
    class Probe : public ImageButton {
      public:
        void ButtonAction() override { seen = plat::ReadDisplayPixel(kLeft + 1, kTop + 1); }
        uint32_t seen = 0;
    } probe;
    probe.Setup(window, backBuffer, "Main_Window\\", "Traditions", kLeft, kTop, kWidth, kHeight);
    probe.state = ButtonState::Normal;
    probe.HandleMessage(WM_LBUTTONDOWN, 0, At(kInX, kInY));
    probe.HandleMessage(WM_LBUTTONUP, 0, At(kInX, kInY));
    EXPECT_EQ(probe.seen, StateColour(ButtonState::Hover));
}

TEST_F(ImageButtonTest, MissingPicturesDrawNothingAndStillWork) {
    class Plain : public ImageButton {
      public:
        void ButtonAction() override { ++actions; }
        int actions = 0;
    } plain;
    // No picture has this base name, so the four bitmaps stay null, and painting and clicking must
    // manage without them.
    plain.Setup(window, backBuffer, "Main_Window\\", "Nothing", kLeft, kTop, kWidth, kHeight);
    for (const OwnedBitmap &b : plain.stateBitmaps) EXPECT_EQ(b.get(), nullptr);
    plain.state = ButtonState::Normal;
    plain.HandleMessage(WM_PAINT, 0, 0);
    plain.HandleMessage(WM_LBUTTONDOWN, 0, At(kInX, kInY));
    plain.HandleMessage(WM_LBUTTONUP, 0, At(kInX, kInY));
    EXPECT_EQ(plain.actions, 1);
}

TEST_F(ImageButtonTest, PreviewShowsWhileHoveredAndStaysAfterLeaving) {
    button.LoadPreview("Main_Window\\", "Pic-History.Bmp");
    ASSERT_NE(button.preview.get(), nullptr);
    button.state = ButtonState::Normal;
    // With the box at (556, 12) this is the point (566, 22), well inside the preview and far from
    // the button.
    const int px = button.previewRect.left + 10, py = button.previewRect.top + 10;
    button.Draw();
    // A loaded preview does not show in the normal state; it takes the hover below.
    EXPECT_NE(plat::ReadDisplayPixel(px, py), kPreviewColour);

    Send(WM_MOUSEMOVE, kInX, kInY);
    EXPECT_EQ(plat::ReadDisplayPixel(px, py), kPreviewColour);
    EXPECT_EQ(BitmapPixel(backBuffer, px, py), kPreviewColour);
    // The last pixel inside is 556 + 220 - 1 = 775 across and 12 + 165 - 1 = 176 down, so (776,
    // 177) is just past the corner.
    EXPECT_EQ(plat::ReadDisplayPixel(775, 176), kPreviewColour);  // the box is 220 x 165 at (556, 12)
    EXPECT_NE(plat::ReadDisplayPixel(776, 177), kPreviewColour);

    // Leaving redraws the button but leaves the preview in both places.
    Send(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(button.state, ButtonState::Normal);
    EXPECT_EQ(plat::ReadDisplayPixel(px, py), kPreviewColour);
    EXPECT_EQ(BitmapPixel(backBuffer, px, py), kPreviewColour);

    // Another button's preview replaces it.
    WriteSolidBmp("Main_Window/Pic-Modern.Bmp", 220, 165, 0x00FFFF);
    CountingButton other;
    other.Setup(window, backBuffer, "Main_Window\\", "Traditions", 100, 200, kWidth, kHeight);
    other.LoadPreview("Main_Window\\", "Pic-Modern.Bmp");
    other.state = ButtonState::Normal;
    // This button sits 150 pixels lower, yet its preview lands on the same box and covers the
    // first one.
    other.HandleMessage(WM_MOUSEMOVE, 0, At(105, 205));
    EXPECT_EQ(plat::ReadDisplayPixel(px, py), 0x00FFFFu);
}

TEST_F(ImageButtonTest, JpegPreviewAndMissingPreview) {
    ASSERT_TRUE(WriteTestJpeg("Main_Window/Pic.jpg", 220, 165, [](int, int) { return TestRgb{255, 255, 255}; }));
    button.LoadPreview("Main_Window\\", "Pic.jpg");
    EXPECT_NE(button.preview.get(), nullptr);
    button.LoadPreview("Main_Window\\", "Absent.Bmp");  // replaces, and the old one is released
    EXPECT_EQ(button.preview.get(), nullptr);
    // Hover is a state that shows the preview, so this draw meets the null bitmap and must still
    // put up the state picture.
    button.state = ButtonState::Hover;
    button.Draw();
    EXPECT_EQ(Shown(), StateColour(ButtonState::Hover));
}

}  // namespace
