/*
 * Runs complete picture changes on a real window and then looks at both places the new picture has
 * to reach: the display, and the old picture's bitmap, which takes over its content. The fixture
 * opens the window, describes the picture area in the player and speeds up the clock; a test
 * repaints the old picture and the window, sets the playing flag and calls RunTransition, which
 * has finished the change when it returns.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "effects_fixture.h"
#include "features/slideshow/transition_effects.h"
#include "internal/clock.h"

namespace effects_test {
namespace {

// The whole procedure on a real window, the clock sped up.
class EffectRun : public EffectsTest {
  protected:
    void SetUp() override {
        WNDCLASSA c{};
        c.lpfnWndProc = &DefWindowProcA;
        c.lpszClassName = "EffectRunWindow";
        RegisterClassA(&c);
        // A popup without border or caption at (0, 0) makes window coordinates equal display
        // coordinates, which OnDisplay relies on.
        window = CreateWindowExA(0, "EffectRunWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        player.window = window;
        player.areaX = kX;
        player.areaY = kY;
        player.areaWidth = kW;
        player.areaHeight = kH;
        plat::SetClockSpeed(50);
    }
    void TearDown() override {
        // The clock speed outlives the fixture and has to be put back for tests that run later.
        plat::SetClockSpeed(1);
        DestroyWindow(window);
    }
    void BlankWindow() {
        HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, kScreenW, kScreenH, screen->Dc(), 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    Origin OnDisplay(int x, int y) const { return OriginOf(plat::ReadDisplayPixel(kX + x, kY + y)); }

    HWND window = nullptr;
    SlidePlayer player;
};

TEST_F(EffectRun, EveryEffectLeavesTheNewPictureInTheOldOnesPlace) {
    // 10 and -1 lie on either side of the known range 0 to 9.
    for (LONG effect : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        oldPicture->Paint(OldPixel);
        BlankWindow();
        player.requests.playing.store(1);
        RunTransition(&player, effect, newPicture->Dc(), oldPicture->Dc());
        // Mismatches are counted, so a failed copy gives one message instead of one per pixel.
        const std::vector<uint32_t> old = oldPicture->Read();
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (old[static_cast<size_t>(y) * kW + x] != NewPixel(x, y)) ++wrong;
        EXPECT_EQ(wrong, 0);
        // The animated ones have drawn the new picture on the window; No_effect
        // and unknown values leave that to the repaint.
        const bool animated = effect >= 1 && effect <= 9;
        EXPECT_EQ(OnDisplay(kW / 2, kH / 2).source, animated ? Source::New : Source::Screen);
        // Row 503 lies in the bottom strip that no random block covers, hence the exception.
        EXPECT_EQ(OnDisplay(10, kH - 3).source, animated && effect != RandomBlocks ? Source::New : Source::Screen);
    }
}

TEST_F(EffectRun, AStoppedShowDrawsNothingButStillTakesTheNewPicture) {
    for (LONG effect = FallingLines; effect <= PushRight; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        oldPicture->Paint(OldPixel);
        BlankWindow();
        player.requests.playing.store(0);
        RunTransition(&player, effect, newPicture->Dc(), oldPicture->Dc());
        EXPECT_EQ(OnDisplay(kW / 2, kH / 2).source, Source::Screen);
        EXPECT_EQ(OnDisplay(5, 5).source, Source::Screen);
        EXPECT_EQ(OriginOf(oldPicture->Read()[static_cast<size_t>(kH / 2) * kW + kW / 2]).source, Source::New);
    }
}

}  // namespace
}  // namespace effects_test
