/*
 * Runs ChangeSlide on a hand-built player and checks the bitmaps, the window, the sound commands
 * and the text view it leaves behind. Each test appends frames with Add and calls ChangeSlide,
 * which is expected to show the first frame while currentFrame has not been set; tests of a second
 * slide then store it in currentFrame and call again. Sound commands are collected through a trace
 * listener, and the starting colours of the bitmaps reveal which pixels were written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/program_state.h"
#include "content_folder.h"
#include "features/hypertext/hyper_text_view.h"
#include "features/slideshow/change_slide.h"
#include "features/slideshow/slide_player.h"
#include "internal/clock.h"
#include "internal/display.h"
#include "internal/trace.h"
#include "picture_files.h"
#include "test_window.h"
#include "testing/hooks.h"

namespace {

constexpr uint32_t kBlue = 0x0000FF, kBlack = 0;

// Null stays null, because strdup must not be given null and a frame may lack a picture, sound or
// label.
char *Copy(const char *text) { return text ? strdup(text) : nullptr; }

// Returns 0x00RRGGBB, whereas a COLORREF keeps red in its lowest byte. The old bitmap is selected
// back before the DC goes, since a bitmap can be in just one DC at a time.
uint32_t PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Allows a difference of 8 in each channel, because JPEG compression does not keep colours
// exactly.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

void Fill(HBITMAP bitmap, int width, int height, COLORREF colour) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// A player as the slide show has it once started, without its threads.
class ChangeSlideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::CreateDisplay(800, 600, 32);
        plat::SetClockSpeed(50);
        window = CreateFullScreenWindow({"ChangeSlideWindow"});
        ASSERT_NE(window, nullptr);
        InitPlayer(&player);
        player.window = window;
        player.areaX = 0;
        player.areaY = 23;
        player.areaWidth = 800;
        player.areaHeight = 506;
        // Compatibility is taken from the screen DC; a fresh memory DC would yield monochrome
        // bitmaps.
        HDC screen = GetDC(nullptr);
        player.pictureArea = CreateCompatibleBitmap(screen, 800, 506);
        player.backBuffer = CreateCompatibleBitmap(screen, 800, 600);
        ReleaseDC(nullptr, screen);
        Fill(player.pictureArea, 800, 506, RGB(0, 0, 0));
        // Blue differs from the black picture area, so a test can tell untouched parts of the back
        // buffer from copied ones.
        Fill(player.backBuffer, 800, 600, RGB(0, 0, 255));
        player.textView->window = player.textView->owner = window;
        player.requests.playing.store(1);
        SpeechEnabled.store(1);
        plat::SetTraceListener([this](std::string_view channel, std::string_view line) {
            if (channel != "mci") return;
            // Keeps the command and drops what follows the arrow; a line without an arrow is kept
            // whole, as substr accepts npos.
            const size_t arrow = line.find(" -> ");
            mci.emplace_back(line.substr(0, arrow));
        });
    }
    void TearDown() override {
        // The listener holds this fixture's pointer, so it is removed first and the cleanup below
        // adds nothing to mci.
        plat::SetTraceListener(nullptr);
        SpeechEnabled.store(1);
        ReleasePlayer(&player);
        DestroyWindow(window);
        plat::SetClockSpeed(1);
    }
    SlideFrame *Add(const char *picture, LONG effect, const char *sound, const char *page) {
        auto *frame = new SlideFrame;
        frame->pictureFile = Copy(picture);
        frame->effect = effect;
        frame->soundFile = Copy(sound);
        frame->pageLabel = Copy(page);
        // The x position differs from frame to frame, 50 for the first and 51 for the second, so
        // it identifies the frame. It has to be read before frameCount goes up below.
        frame->textRect = TextArea{50 + player.frameCount, 400, 700, 100};
        frame->duration = 1;
        frame->index = player.frameCount++;
        if (!player.firstFrame) {
            player.firstFrame = frame;
        } else {
            // Walks to the tail so that frames stay in the order they were added, then links both
            // directions.
            SlideFrame *last = player.firstFrame;
            while (last->next) last = last->next;
            last->next = frame;
            frame->prev = last;
        }
        return frame;
    }
    bool PaintPosted() {
        // The invalidated window keeps offering WM_PAINT until it is validated.
        MSG message;
        bool posted = false;
        // Stops when the queue is empty or after 100 messages, so it cannot hang; messages other
        // than WM_PAINT are discarded.
        for (int i = 0; i < 100 && PeekMessageA(&message, window, 0, 0, PM_REMOVE); ++i)
            if (message.message == WM_PAINT) {
                posted = true;
                ValidateRect(window, nullptr);
            }
        return posted;
    }
    void BlankWindow() {
        HDC dc = GetDC(window);
        PatBlt(dc, 0, 0, 800, 600, BLACKNESS);
        ReleaseDC(window, dc);
    }

    ContentFolder disc;
    HWND window = nullptr;
    SlidePlayer player;
    std::vector<std::string> mci;
};

TEST_F(ChangeSlideTest, ANewPictureGoesThroughItsEffectIntoBothBitmaps) {
    // Taller than the area: only its top 506 rows are shown.
    ASSERT_TRUE(WriteTestJpeg("one.jpg", 800, 600, [](int, int y) {
        // Green starts at row 506. Squeezing 600 rows into 506 would bring green to row 505, so
        // the checks below tell cropping from scaling.
        return y < 506 ? TestRgb{220, 30, 30} : TestRgb{30, 220, 30};
    }));
    const SlideFrame *first = Add("one.jpg", PushRight, "Speech\\one.wav", "page1");
    ChangeSlide(&player);

    EXPECT_STREQ(player.pictureName, "one.jpg");
    for (int y : {0, 253, 505}) EXPECT_TRUE(Near(PixelOf(player.pictureArea, 400, y), 0xDC1E1E)) << y;
    // The same three picture rows as above, moved down by areaY: 0 becomes 23 and 505 becomes 528.
    for (int y : {23, 276, 528}) EXPECT_TRUE(Near(PixelOf(player.backBuffer, 400, y), 0xDC1E1E)) << y;
    // Around the picture area the back buffer keeps what it had.
    EXPECT_EQ(PixelOf(player.backBuffer, 400, 22), kBlue);
    EXPECT_EQ(PixelOf(player.backBuffer, 400, 529), kBlue);
    // The effect drew on the window.
    EXPECT_TRUE(Near(plat::ReadDisplayPixel(400, 276), 0xDC1E1E));

    // The alias is closed before it is opened again, because MCI refuses an alias that is still in
    // use.
    EXPECT_EQ(mci, (std::vector<std::string>{"close speech", "open \"Speech\\one.wav\" alias speech", "play speech"}));
    EXPECT_EQ(player.reports.shown.load(), 1);
    // Compares addresses, not text: the view must point at the frame's own label.
    EXPECT_EQ(player.textView->pageName, first->pageLabel);
    EXPECT_EQ(player.textView->area.x, first->textRect.x);
    EXPECT_TRUE(PaintPosted());
}

TEST_F(ChangeSlideTest, TheSamePictureAgainRunsNoEffect) {
    ASSERT_TRUE(WriteTestJpeg("one.jpg", 800, 506, [](int, int) { return TestRgb{220, 30, 30}; }));
    Add("one.jpg", NoEffect, nullptr, "page1");
    SlideFrame *second = Add("one.jpg", FallingLines, nullptr, "page2");
    ChangeSlide(&player);
    // Clearing the list and blanking the window leaves just the second call's work to be seen.
    mci.clear();
    BlankWindow();
    player.currentFrame.store(second);
    ChangeSlide(&player);
    // Falling_lines would have drawn the area within its first step.
    EXPECT_EQ(plat::ReadDisplayPixel(400, 276), kBlack);
    EXPECT_TRUE(mci.empty());  // no sound block: the previous speech goes on
    EXPECT_STREQ(player.textView->pageName, "page2");
    EXPECT_TRUE(PaintPosted());
}

TEST_F(ChangeSlideTest, AnUndecodablePictureShowsBlackAndIsNotTriedAgain) {
    ASSERT_TRUE(WriteTestJpeg("one.jpg", 800, 506, [](int, int) { return TestRgb{220, 30, 30}; }));
    disc.Write("broken.jpg", "not a picture");
    Add("one.jpg", NoEffect, nullptr, nullptr);
    SlideFrame *broken = Add("broken.jpg", NoEffect, nullptr, nullptr);
    // Puts red into both bitmaps first, so the black found later must come from the failed picture
    // and not from SetUp.
    ChangeSlide(&player);
    player.currentFrame.store(broken);
    ChangeSlide(&player);
    // The name is taken over even though decoding failed.
    EXPECT_STREQ(player.pictureName, "broken.jpg");
    EXPECT_EQ(PixelOf(player.pictureArea, 400, 253), kBlack);
    EXPECT_EQ(PixelOf(player.backBuffer, 400, 276), kBlack);
    // Row 10 lies above the picture area, so the blackening must not reach it.
    EXPECT_EQ(PixelOf(player.backBuffer, 400, 10), kBlue);
}

TEST_F(ChangeSlideTest, SpeechSwitchedOffOnlyClosesTheOldSpeech) {
    Add(nullptr, NoEffect, "Speech\\one.wav", nullptr);
    SpeechEnabled.store(0);
    ChangeSlide(&player);
    // The close is expected even with speech off, so speech already running ends.
    EXPECT_EQ(mci, (std::vector<std::string>{"close speech"}));
    // A frame without a picture leaves the picture in place.
    EXPECT_STREQ(player.pictureName, "");
    EXPECT_EQ(PixelOf(player.backBuffer, 400, 276), kBlue);
    // The slide is reported as shown although it has neither picture nor audible speech.
    EXPECT_EQ(player.reports.shown.load(), 1);
}

}  // namespace
