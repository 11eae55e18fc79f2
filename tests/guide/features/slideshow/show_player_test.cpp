// The slide-show player: the picture jumps, the page counter, putting a frame
// up directly, the playback thread's states and the control buttons' mouse
// handling.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/cp1251_literal.h"
#include "features/slideshow/slide_buttons.h"
#include "features/slideshow/slide_player.h"
#include "shell_fixture.h"

namespace {

// Frames with the given picture names (null: a frame without picture).
void BuildFrames(SlidePlayer *player, const std::vector<const char *> &pictures, LONG duration = 0) {
    // Tail of the list built so far; while it is null, the next frame becomes the head. The player
    // must have no frames yet: a second call would restart from a null tail and overwrite
    // firstFrame, while frameCount went on counting.
    SlideFrame *last = nullptr;
    for (const char *picture : pictures) {
        auto *frame = new SlideFrame;
        frame->pictureFile = picture ? strdup(picture) : nullptr;
        frame->duration = duration;
        // Numbers the frames from 0 and leaves frameCount equal to the number of pictures, which
        // the page counter test relies on for its total of 12.
        frame->index = player->frameCount++;
        frame->prev = last;
        (last ? last->next : player->firstFrame) = frame;
        last = frame;
    }
}

// Walks the next links from the head: index 2 takes two steps. An index past the end gives null,
// which IndexOf turns into -1.
SlideFrame *FrameAt(const SlidePlayer &player, int index) {
    SlideFrame *f = player.firstFrame;
    while (f && index-- > 0) f = f->next;
    return f;
}

// Maps null to -1, so a jump that finds no target compares directly with the -1 of the case table.
int IndexOf(const SlideFrame *f) { return f ? int(f->index) : -1; }

TEST(ShowPictureJumps, FollowTheNeighbouringPictureNames) {
    struct Case {
        const char *label;
        std::vector<const char *> pictures;
        int from, next, previous;  // -1: does not move
    };
    // A run of frames with equal names counts as one picture, and a jump lands on the first frame
    // of the neighbouring run. In a, a, b, b, c from index 3, next is c at 4, while previous is 0
    // and not 1, although 1 is the nearer frame with that name.
    const Case cases[] = {
        {"three pictures, middle", {"a", "b", "c"}, 1, 2, 0},
        {"three pictures, first", {"a", "b", "c"}, 0, 1, -1},
        {"three pictures, last", {"a", "b", "c"}, 2, -1, 1},
        {"last picture shared by two frames", {"a", "b", "b"}, 1, -1, 0},
        {"second frame of a run goes to the previous picture", {"a", "b", "b"}, 2, -1, 0},
        {"runs on both sides", {"a", "a", "b", "b", "c"}, 3, 4, 0},
        {"first run's second frame", {"a", "a", "b", "b", "c"}, 1, 2, -1},
        {"frames without picture are one empty name", {nullptr, nullptr, "a"}, 0, 2, -1},
        {"a frame without picture between equal ones", {"a", nullptr, "a"}, 1, 2, 0},
        {"single frame", {"a"}, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SlidePlayer player;
        BuildFrames(&player, c.pictures);
        SlideFrame *from = FrameAt(player, c.from);
        // Both jumps start from the same frame and are only asked for their target; the player's
        // current frame plays no part.
        EXPECT_EQ(IndexOf(NextPictureFrame(from)), c.next);
        EXPECT_EQ(IndexOf(PreviousPictureFrame(from)), c.previous);
        FreeSlideFrames(&player);
    }
}

// A player on the test window with a black back buffer and its threads
// stopped and released at the end.
class PlayerTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        InitPlayer(&player);
        // The bitmap is made from the screen's DC because a new memory DC holds a monochrome
        // bitmap, and a bitmap compatible with it would be monochrome too.
        HDC screen = GetDC(nullptr);
        player.backBuffer = CreateCompatibleBitmap(screen, 800, 600);
        ReleaseDC(nullptr, screen);
        // A new bitmap's contents are undefined; the tests read 0 as "nothing drawn here", so it
        // has to start black.
        FillBuffer(player.backBuffer, 0);
    }
    // Undoes SetUp in reverse: the player is released before the base fixture is torn down.
    void TearDown() override {
        ReleasePlayer(&player);
        ShellTest::TearDown();
    }
    // Expects a bitmap of 800 by 600 that is not selected into another DC at the time.
    static void FillBuffer(HBITMAP bitmap, COLORREF colour) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ saved = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 800, 600};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // Puts the DC's own bitmap back, so that the filled one is free to be selected elsewhere.
        SelectObject(dc, saved);
        DeleteDC(dc);
    }
    // Waits up to two seconds of real time.
    template <typename Test>
    static bool Eventually(Test test) {
        // 400 rounds of 5 ms make the two seconds; a test that comes true earlier ends the wait at
        // once.
        for (int i = 0; i < 400; ++i) {
            if (test()) return true;
            Sleep(5);
        }
        // One more look after the last sleep, so that a change during those 5 ms still counts.
        return test();
    }
    // The picture area is 800 by 506 from row 23, so it ends at row 528, just above the band from
    // row 530 where the tests look for the page counter.
    void Start() { StartPlayer(&player, window, 0, 23, 800, 506, 700, 100, 100, 300); }

    SlidePlayer player;
};

TEST_F(PlayerTest, PageCounterReadsPageThreeOfTwelveAndCoversALongerText) {
    BuildFrames(&player, std::vector<const char *>(12, nullptr));
    player.window = window;
    // Index 9 is page 10: the counter shows the index plus one. Drawing this longer text first
    // leaves a digit that the next, shorter text must cover.
    player.currentFrame = FrameAt(player, 9);
    DrawPageCounter(&player);  // "... 10 из 12", one digit longer
    player.currentFrame = FrameAt(player, 2);
    DrawPageCounter(&player);

    // The same text drawn alone on black, as the counter draws it.
    HDC screen = GetDC(nullptr);
    HBITMAP expected = CreateCompatibleBitmap(screen, 800, 600);
    ReleaseDC(nullptr, screen);
    FillBuffer(expected, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ saved = SelectObject(dc, expected);
    HGDIOBJ font = SelectObject(dc, player.pageFont);
    SetTextColor(dc, RGB(0, 200, 0));
    SetBkColor(dc, RGB(0, 0, 0));
    // The four blanks at the end belong to the expected text: drawn on an opaque background, they
    // paint over what a longer text left behind.
    const char *text = "Страница 3 из 12    "_cp1251;
    TextOutA(dc, 45, 540, text, int(std::strlen(text)));
    // The font belongs to the player and the bitmap is read below, so both leave the DC before it
    // is deleted.
    SelectObject(dc, font);
    SelectObject(dc, saved);
    DeleteDC(dc);

    int differing = 0, lit = 0;
    HDC window_dc = GetDC(window);
    for (int y = 530; y < 570; ++y)
        for (int x = 0; x < 400; ++x) {
            // The reference pixel is compared with the back buffer and with the window, so a
            // counter drawn on just one of them fails.
            const uint32_t want = BitmapPixel(expected, x, y);
            differing += BitmapPixel(player.backBuffer, x, y) != want;
            const COLORREF shown = GetPixel(window_dc, x, y);
            // GetPixel returns red in the low byte, whereas BitmapPixel has it in the high one; a
            // pure red of 200 turns from 0x0000C8 into 0xC80000.
            differing += uint32_t((GetRValue(shown) << 16) | (GetGValue(shown) << 8) | GetBValue(shown)) != want;
            lit += want != 0;
        }
    ReleaseDC(window, window_dc);
    DeleteObject(expected);
    // Guards against an empty success: if no text came out anywhere, three black areas would agree
    // as well.
    EXPECT_GT(lit, 50);
    EXPECT_EQ(differing, 0);
}

TEST_F(PlayerTest, PageCounterWithoutFramesDrawsNothing) {
    player.window = window;
    DrawPageCounter(&player);
    int lit = 0;
    for (int y = 530; y < 570; ++y)
        for (int x = 0; x < 400; ++x) lit += BitmapPixel(player.backBuffer, x, y) != 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(PlayerTest, FramePutUpDirectlyFillsThePictureAreaAndTheBackBuffer) {
    // Exactly the size of the picture area, with two flat halves, so that one pixel from each side
    // shows whether the picture fills it.
    WriteTestJpeg("Slide.jpg", 800, 506, [](int x, int) {
        return x < 400 ? TestRgb{200, 40, 40} : TestRgb{40, 40, 200};
    });
    BuildFrames(&player, {"Slide.jpg", "Missing.jpg", nullptr});
    player.window = window;
    Start();
    ASSERT_NE(player.pictureArea, nullptr);
    // Black before any frame.
    EXPECT_EQ(BitmapPixel(player.pictureArea, 10, 10), 0u);

    // No current frame has been set at this point; the first frame's picture is expected to go up.
    ShowFrameDirect(&player);
    // JPEG is lossy, so colours are compared with a tolerance: 200, 40, 40 should come back close
    // to 0xC82828.
    EXPECT_TRUE(Near(BitmapPixel(player.pictureArea, 10, 10), 0xC82828));
    EXPECT_TRUE(Near(BitmapPixel(player.pictureArea, 700, 500), 0x2828C8));
    // Row 0 of the picture area is row 23 of the back buffer.
    EXPECT_TRUE(Near(BitmapPixel(player.backBuffer, 10, 23), 0xC82828));
    EXPECT_EQ(BitmapPixel(player.backBuffer, 10, 22), 0u) << "the picture area starts at row 23";
    EXPECT_STREQ(player.pictureName, "Slide.jpg");
    EXPECT_EQ(player.reports.shown.load(), 1);

    // An undecodable picture is black, and its name is taken.
    player.currentFrame = FrameAt(player, 1);
    ShowFrameDirect(&player);
    EXPECT_EQ(BitmapPixel(player.pictureArea, 10, 10), 0u);
    EXPECT_EQ(BitmapPixel(player.backBuffer, 10, 23), 0u);
    EXPECT_STREQ(player.pictureName, "Missing.jpg");

    // A frame without picture keeps the one in place.
    player.currentFrame = FrameAt(player, 0);
    // Brings Slide.jpg back over the black picture, so that the frame without picture has
    // something visible to keep.
    ShowFrameDirect(&player);
    player.currentFrame = FrameAt(player, 2);
    ShowFrameDirect(&player);
    EXPECT_TRUE(Near(BitmapPixel(player.pictureArea, 10, 10), 0xC82828));
    EXPECT_STREQ(player.pictureName, "Slide.jpg");
}

TEST_F(PlayerTest, PlaybackStopsOnTheLastFrameAndPlayShowsItAgain) {
    BuildFrames(&player, {nullptr, nullptr, nullptr});
    Start();
    ASSERT_EQ(player.reports.playbackRunning.load(), 1);
    ASSERT_EQ(player.reports.musicRunning.load(), 1);
    EXPECT_EQ(player.currentFrame.load(), nullptr) << "nothing plays before Play";

    Play(&player);
    // Nobody pauses here: playback itself clears playing when it reaches the end. The frames have
    // duration 0, so this comes quickly.
    ASSERT_TRUE(Eventually([&] { return player.requests.playing.load() == 0; }));
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 2);
    EXPECT_EQ(player.reports.busy.load(), 0);
    EXPECT_EQ(player.reports.shown.load(), 1);

    // Play from the end leaves the current frame at index 2 once playing is cleared again.
    Play(&player);
    ASSERT_TRUE(Eventually([&] { return player.requests.playing.load() == 0; }));
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 2);

    StopThreads(&player);
    EXPECT_EQ(player.reports.playbackRunning.load(), 0);
    EXPECT_EQ(player.playbackThread, nullptr) << "joined and closed";
    EXPECT_EQ(player.musicThread, nullptr);
    EXPECT_EQ(player.reports.musicRunning.load(), 0);
    // TearDown's ReleasePlayer then also meets a player whose threads are already stopped.
    StopThreads(&player);  // again: returns at once
}

TEST_F(PlayerTest, PauseDuringAFrameKeepsItAndAShowWithoutFramesKeepsPlaying) {
    // The long duration keeps frame 0 up while the test pauses it. It also matters for GoLast
    // below: with duration 0 the last frame would soon end the show and clear playing.
    BuildFrames(&player, {nullptr, nullptr}, 3600);
    Start();
    Play(&player);
    // Waits for both reports, so that Pause arrives while the frame is up and not before playback
    // has reached it.
    ASSERT_TRUE(Eventually([&] { return player.reports.shown.load() == 1 && player.reports.busy.load() == 1; }));
    Pause(&player);
    // Read without waiting: when Pause returns, the playback thread must already have let go of
    // the frame.
    EXPECT_EQ(player.reports.busy.load(), 0);
    EXPECT_EQ(player.requests.playing.load(), 0);
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 0);
    // Gives playback time to move on, should it still be running in spite of the pause.
    Sleep(50);
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 0);

    // Navigation moves only while paused, and resumes what ran.
    Play(&player);
    GoLast(&player);
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 1);
    EXPECT_EQ(player.requests.playing.load(), 1);
    GoFirst(&player);
    EXPECT_EQ(IndexOf(player.currentFrame.load()), 0);
    StopThreads(&player);
}

TEST_F(PlayerTest, AShowWithoutFramesStaysPlayingAndPausesAtOnce) {
    Start();
    Play(&player);
    // The play indicator goes up while it plays and is erased once paused,
    // as in a show with frames.
    // Read under the buffer's lock: a bitmap is selected into one DC at a
    // time, and the playback thread draws into this one meanwhile.
    auto indicator = [&] {
        std::lock_guard<std::mutex> lock(BackBufferLock);
        return BitmapPixel(player.backBuffer, 21, 551);
    };
    ASSERT_TRUE(Eventually([&] { return indicator() != 0; }));
    // Time enough for the show to end by itself if having no frames counted as reaching the last
    // one; playing must still be 1.
    Sleep(50);
    EXPECT_EQ(player.requests.playing.load(), 1);
    Pause(&player);
    EXPECT_EQ(player.reports.busy.load(), 0);
    EXPECT_EQ(player.currentFrame.load(), nullptr);
    // The erasing is waited for, unlike busy above: the test does not demand that it is done when
    // Pause returns.
    EXPECT_TRUE(Eventually([&] { return indicator() == 0; }));
}

using SlideButtonTest = ShellTest;

// Replaces the action with a counter, so a test can tell one click from none or from two.
class CountingButton : public SlideButton {
  public:
    void ButtonAction() override { ++actions; }
    int actions = 0;
};

TEST_F(SlideButtonTest, RunsItsActionOnlyForAClickInside) {
    struct Event {
        UINT message;
        int x, y;
    };
    // The events run in order on one button; the action count and the state are checked after the
    // last. Moving off drops the press for good: coming back gives Hover, and the release there
    // runs nothing.
    struct Case {
        const char *label;
        std::vector<Event> events;
        int actions;
        ButtonState state;
    };
    // The button covers (100, 100) to (163, 131).
    const Case cases[] = {
        {"press and release inside", {{WM_LBUTTONDOWN, 110, 110}, {WM_LBUTTONUP, 110, 110}}, 1, ButtonState::Hover},
        {"moving off while pressed",
         {{WM_LBUTTONDOWN, 110, 110}, {WM_MOUSEMOVE, 300, 300}, {WM_MOUSEMOVE, 110, 110}, {WM_LBUTTONUP, 110, 110}},
         0,
         ButtonState::Hover},
        {"pressed, moved off and released outside",
         {{WM_LBUTTONDOWN, 110, 110}, {WM_MOUSEMOVE, 300, 300}, {WM_LBUTTONUP, 300, 300}},
         0,
         ButtonState::Normal},
        {"pressed inside, moved inside",
         {{WM_LBUTTONDOWN, 110, 110}, {WM_MOUSEMOVE, 150, 120}, {WM_LBUTTONUP, 150, 120}},
         1,
         ButtonState::Hover},
        {"release without press", {{WM_MOUSEMOVE, 110, 110}, {WM_LBUTTONUP, 110, 110}}, 0, ButtonState::Hover},
        {"right and bottom edges are outside",
         {{WM_LBUTTONDOWN, 163, 131}, {WM_LBUTTONUP, 163, 131}},
         0,
         ButtonState::Normal},
        {"left of the window never hits", {{WM_LBUTTONDOWN, -5, 110}, {WM_LBUTTONUP, -5, 110}}, 0, ButtonState::Normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CountingButton button;
        // Neither a player nor pictures exist here, so the mouse handling has to work without
        // them. With 63 by 31 pixels from (100, 100), the last point inside is (162, 130).
        button.Setup(nullptr, window, "Missing", 100, 100, 63, 31);
        EXPECT_EQ(button.state, ButtonState::Normal);
        // Coordinates travel as 16-bit words: -5 is sent as 0xFFFB, a miss whether it is read as
        // -5 or as 65531.
        for (const Event &e : c.events) button.HandleMessage(e.message, 0, MAKELPARAM(WORD(e.x), WORD(e.y)));
        EXPECT_EQ(button.actions, c.actions);
        EXPECT_EQ(button.state, c.state);
    }
}

TEST_F(SlideButtonTest, DrawsTheStatePictureOfItsState) {
    // The digit in the file name selects the state: 1 for normal, 2 for hover, 3 for pressed.
    WriteSolidBmp("B.1.bmp", 63, 31, 0x2040A0);
    WriteSolidBmp("B.2.bmp", 63, 31, 0xF0B428);
    WriteSolidBmp("B.3.bmp", 63, 31, 0xC82828);
    SlidePlayer player;
    CountingButton button;
    button.Setup(&player, window, "B", 100, 100, 63, 31);
    auto shown = [&] {
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, 130, 115);
        ReleaseDC(window, dc);
        return uint32_t((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    // The steps build on each other: each message meets the state the one before left. After the
    // release the pointer is still over the button, hence the hover colour again and not the
    // normal one.
    const struct {
        UINT message;
        uint32_t colour;
    } steps[] = {{WM_PAINT, 0x2040A0}, {WM_MOUSEMOVE, 0xF0B428}, {WM_LBUTTONDOWN, 0xC82828}, {WM_LBUTTONUP, 0xF0B428}};
    for (const auto &s : steps) {
        button.HandleMessage(s.message, 0, MAKELPARAM(130, 115));
        EXPECT_EQ(shown(), s.colour) << s.message;
    }
    EXPECT_EQ(button.actions, 1);
}

}  // namespace
