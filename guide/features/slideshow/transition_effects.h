// The ten transitions from the picture now shown to a frame's new one: small
// animations drawn straight onto the slide-show window, each step going as
// far as the elapsed time says, cut short when playback stops.
#pragma once
#include <windows.h>

#include <atomic>

#include "features/slideshow/slide_frame.h"

// Milliseconds from earlier to later, two readings of GetSystemTime; true
// across midnight and across a change of date.
LONG ElapsedMs(const SYSTEMTIME &later, const SYSTEMTIME &earlier);

// Running time of an effect in milliseconds; 0 for No_effect and for values
// outside the ten.
LONG EffectDuration(LONG effect);

// What one step draws with: the screen (the window's device context), the
// new picture N and the old one O (memory device contexts holding bitmaps of
// the picture area's size), and the picture area's place on the screen.
struct EffectCanvas {
    HDC screen = nullptr;
    HDC newPicture = nullptr;  // N
    HDC oldPicture = nullptr;  // O
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

// Random_blocks: which of the 100 blocks are on the screen, and in what order
// they came.
enum : int { kBlockColumns = 10, kBlockRows = 10, kBlockCount = kBlockColumns * kBlockRows };
struct RandomBlocksState {
    bool placedBlock[kBlockCount] = {};
    LONG placed = 0;
    LONG order[kBlockCount] = {};  // block numbers in the order they were drawn
};
// Clears the blocks and seeds the shared generator with the seconds of the
// effect's first clock reading.
void StartRandomBlocks(RandomBlocksState *state, WORD seconds);

// One step of each animated effect for the elapsed time e (already limited to
// the effect's time). Each returns false when it found playing at 0 at one of
// its checks: the effect then stops drawing.
bool FallingLinesStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool SideLinesInStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool VerticalCollapseStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool VerticalExplodeStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool RandomBlocksStep(const EffectCanvas &canvas, RandomBlocksState *state, LONG e, const std::atomic<BYTE> &playing);
bool RectIrisInStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool RadialIrisInStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool PushLeftStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);
bool PushRightStep(const EffectCanvas &canvas, LONG e, const std::atomic<BYTE> &playing);

// The step of effect 1 to 9 by its value; false, drawing nothing, for any
// other value.
bool EffectStep(LONG effect, const EffectCanvas &canvas, RandomBlocksState *blocks, LONG e,
                const std::atomic<BYTE> &playing);

// Runs the player's effect from O to N on the player's window: a step every
// 10 ms until its time is up or playback stops, then all of N onto O. A value
// outside 1 to 9 is No_effect.
void RunTransition(SlidePlayer *player, LONG effect, HDC newPicture, HDC oldPicture);
