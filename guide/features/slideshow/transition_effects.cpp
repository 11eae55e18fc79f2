/*
 * Animates the change from one picture to the next by the clock rather than by counting steps.
 * RunTransition measures the time since the start, limits it to the effect's duration and has
 * EffectStep draw the state belonging to that moment, so a slow machine shows fewer steps but
 * takes no longer. Most steps copy from the new picture straight to the screen; FallingLinesStep
 * composes in the old picture first. The steps poll the playing flag, which another thread may
 * clear, and RunTransition ends by making the old picture equal to the new.
 */
#include "features/slideshow/transition_effects.h"

#include <algorithm>

#include "base/shared_random.h"

namespace {

// Days since 1970-01-01 of a Gregorian date.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month formula.
    year -= month <= 2;
    // An era is 400 years, always 146097 days. Subtracting 399 from a negative year makes the
    // division round down instead of towards zero.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months are renumbered from March = 0, and (153 * m + 2) / 5 gives the days before month m:
    // for April, m = 1 and 155 / 5 = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 moves the origin to 1970-01-01: that date gives era 4 and day 135080 of the era, and
    // 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

long long TimeMs(const SYSTEMTIME &t) {
    const long long day = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((day * 24 + t.wHour) * 60 + t.wMinute) * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
}

// Loads the atomic afresh at each call, so a pause from the window thread is noticed in the middle
// of a step.
bool Playing(const std::atomic<BYTE> &playing) { return playing.load() != 0; }

// One row of a picture onto the screen's picture area.
void RowToScreen(const EffectCanvas &c, LONG toRow, HDC from, LONG fromRow) {
    BitBlt(c.screen, c.x, c.y + toRow, c.width, 1, from, 0, fromRow, SRCCOPY);
}

}  // namespace

// Going through whole days makes 23:59:59.990 to 00:00:00.010 of the next day come out as 20. The
// result is negative when the clock was set back, and clamped where the 64-bit difference would
// not fit a LONG.
LONG ElapsedMs(const SYSTEMTIME &later, const SYSTEMTIME &earlier) {
    const long long d = TimeMs(later) - TimeMs(earlier);
    return static_cast<LONG>(std::clamp<long long>(d, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

// The step functions carry the same figures as divisors. A duration changed here alone would end
// the effect before its picture is complete or leave it drawing past its final state.
LONG EffectDuration(LONG effect) {
    switch (effect) {
        case FallingLines:
            return 3000;
        case SideLinesIn:
            return 2000;
        case VerticalCollapse:
            return 1000;
        case VerticalExplode:
            return 1000;
        case RandomBlocks:
            return 2000;
        case RectIrisIn:
            return 1000;
        case RadialIrisIn:
            return 1500;
        case PushLeft:
            return 1500;
        case PushRight:
            return 1500;
        default:
            return 0;
    }
}

// Lines of the new picture fall two rows apart and pile up at the bottom. With H = 506, edge is
// 506 at e = 0 (no lines yet), 0 at 1500 (lines reach the bottom) and -506 at 3000 (all settled).
// At 2250 it is -254: the lowest 254 rows are complete, and the lines above them still stand on
// every second row. Masking the low bit keeps edge even, so falling lines touch even depths only
// and old rows remain between them.
bool FallingLinesStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    const LONG W = c.width, H = c.height;
    // Depth j counts from the bottom: depth j is row H - j.
    const LONG edge = (((3000 - e) * H * 2 / 3000 + H) & ~1) - 2 * H;
    const LONG settled = std::max<LONG>(0, -edge);
    if (!Playing(playing)) return false;
    BitBlt(c.oldPicture, 0, H - settled, W, settled, c.newPicture, 0, H - settled, SRCCOPY);
    LONG i = settled;
    for (LONG j = std::max(edge, settled); j < H && Playing(playing); j += 2, ++i) {
        // Depth 0 lies just below the picture: nothing to copy there.
        if (j > 0 && i > 0) BitBlt(c.oldPicture, 0, H - j, W, 1, c.newPicture, 0, H - i, SRCCOPY);
    }
    if (!Playing(playing)) return false;
    // Sent to the screen in one copy, so the single lines are never seen being drawn. After a stop
    // the old picture may be left half mixed; RunTransition overwrites it.
    BitBlt(c.screen, c.x, c.y, W, H, c.oldPicture, 0, 0, SRCCOPY);
    return true;
}

// Even rows enter from the left edge and odd rows from the right. With W = 800 and e = 1000, d is
// 400: even rows show columns 400 to 799 of the new picture at the left, odd rows its columns 0 to
// 399 at the right.
bool SideLinesInStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    const LONG W = c.width, H = c.height;
    const LONG d = W * e / 2000;
    for (LONG r = 0; r < H && Playing(playing); r += 2) {
        BitBlt(c.screen, c.x, c.y + r, d, 1, c.newPicture, W - d, r, SRCCOPY);
        if (!Playing(playing)) break;
        // The test keeps the last pair inside a picture of odd height.
        if (r + 1 < H) BitBlt(c.screen, c.x + W - d, c.y + r + 1, d, 1, c.newPicture, 0, r + 1, SRCCOPY);
    }
    // A stop ends the rows but never the effect's time.
    return true;
}

bool VerticalCollapseStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    const LONG W = c.width, H = c.height;
    if (e == 0) e = 1;
    const LONG half = H / 2;
    // The old picture is squeezed towards the middle into k rows on each side. With H = 506 and e
    // = 500, k is 126, and i = 100 takes old row offset 100 * 506 / 252 = 200. At e = 1000 k is 0,
    // so the loop, and with it the division by k, is skipped.
    const LONG k = half * (1000 - e) / 1000;
    for (LONG i = 0; i < k; ++i) {
        if (!Playing(playing)) return false;
        const LONG s = i * H / (2 * k);
        RowToScreen(c, half + i, c.oldPicture, half + s);
        RowToScreen(c, half - i, c.oldPicture, half - s);
    }
    if (!Playing(playing)) return false;
    // The new picture appears unscaled in the space given up at the top and bottom: 126 rows each
    // at e = 500.
    const LONG m = (H * e / 1000) / 2;
    BitBlt(c.screen, c.x, c.y, W, m, c.newPicture, 0, 0, SRCCOPY);
    BitBlt(c.screen, c.x, c.y + H - m, W, m, c.newPicture, 0, H - m, SRCCOPY);
    return true;
}

bool VerticalExplodeStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    const LONG H = c.height;
    if (e == 0) e = 1;
    const LONG half = H / 2;
    // The reverse mapping: the whole new picture, squeezed into k rows on each side of the middle,
    // grows outwards. Rows beyond that band are not touched and keep showing the old picture.
    const LONG k = half * e / 1000;
    for (LONG i = 0; i < k; ++i) {
        if (!Playing(playing)) return false;
        const LONG s = i * H / (2 * k);
        RowToScreen(c, half + i, c.newPicture, half + s);
        RowToScreen(c, half - i, c.newPicture, half - s);
    }
    return Playing(playing);
}

void StartRandomBlocks(RandomBlocksState *state, WORD seconds) {
    *state = RandomBlocksState{};
    SeedSharedRandom(seconds);
}

bool RandomBlocksStep(const EffectCanvas &c, RandomBlocksState *state, LONG e, const std::atomic<BYTE> &playing) {
    const LONG bw = c.width / kBlockColumns, bh = c.height / kBlockRows;
    // One block falls due every 20 ms. At e = 500 the target is 25, so with 20 placed this step
    // draws 5, catching up however late it runs.
    const LONG target = std::min<LONG>(e * kBlockCount / 2000, kBlockCount);
    for (LONG n = target - state->placed; n > 0; --n) {
        LONG r = NextSharedRandom() % kBlockCount;
        // A block already placed is replaced by the nearest free one below its number, or above it
        // if none is free below. Each pass thus places a new block, without drawing random numbers
        // until one fits.
        if (state->placedBlock[r]) {
            LONG free = -1;
            for (LONG b = r - 1; b >= 0 && free < 0; --b)
                if (!state->placedBlock[b]) free = b;
            for (LONG b = r + 1; b < kBlockCount && free < 0; ++b)
                if (!state->placedBlock[b]) free = b;
            if (free < 0) break;
            r = free;
        }
        if (!Playing(playing)) return false;
        // Numbers run down the columns: block 37 is column 3, row 7, which at 80 by 50 pixels lies
        // at 240, 350.
        const LONG left = (r / kBlockRows) * bw, top = (r % kBlockRows) * bh;
        BitBlt(c.screen, c.x + left, c.y + top, bw, bh, c.newPicture, left, top, SRCCOPY);
        // Recorded only after drawing, so a stop in between leaves the state matching the screen.
        state->placedBlock[r] = true;
        state->order[state->placed++] = r;
    }
    return Playing(playing);
}

// Uncovers a centred rectangle without scaling: for 800 by 506 at e = 500 it is 400 by 253,
// starting at 200, 126.
bool RectIrisInStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    const LONG w = c.width * e / 1000, h = c.height * e / 1000;
    const LONG bx = (c.width - w) / 2, by = (c.height - h) / 2;
    if (!Playing(playing)) return false;
    BitBlt(c.screen, c.x + bx, c.y + by, w, h, c.newPicture, bx, by, SRCCOPY);
    return true;
}

bool RadialIrisInStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    // The circle ends at 4/3 of the width, 1066 for 800, which exceeds the diagonal of an 800 by
    // 506 picture (about 947), so the corners are reached.
    const LONG d = (c.width * 4 / 3) * e / 1500;
    const LONG cx = c.x + (c.width - d) / 2, cy = c.y + (c.height - d) / 2;
    // Clip regions are in device coordinates, hence the area's c.x and c.y are included.
    // SelectClipRgn works with a copy, which is why the region can be deleted while the clip stays
    // in force.
    HRGN circle = CreateRoundRectRgn(cx, cy, cx + d, cy + d, d, d);
    SelectClipRgn(c.screen, circle);
    const bool go = Playing(playing);
    if (go) BitBlt(c.screen, c.x, c.y, c.width, c.height, c.newPicture, 0, 0, SRCCOPY);
    DeleteObject(circle);
    return go;
}

bool PushLeftStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    // The picture does not move: a growing strip at the right edge is uncovered in place, columns
    // 400 to 799 of 800 at e = 750.
    const LONG d = c.width * e / 1500;
    if (!Playing(playing)) return false;
    BitBlt(c.screen, c.x + c.width - d, c.y, d, c.height, c.newPicture, c.width - d, 0, SRCCOPY);
    return true;
}

bool PushRightStep(const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    // The mirror case, uncovering in place from the left edge: columns 0 to 399 of 800 at e = 750.
    const LONG d = c.width * e / 1500;
    if (!Playing(playing)) return false;
    BitBlt(c.screen, c.x, c.y, d, c.height, c.newPicture, 0, 0, SRCCOPY);
    return true;
}

bool EffectStep(LONG effect, const EffectCanvas &canvas, RandomBlocksState *blocks, LONG e,
                const std::atomic<BYTE> &playing) {
    switch (effect) {
        case FallingLines:
            return FallingLinesStep(canvas, e, playing);
        case SideLinesIn:
            return SideLinesInStep(canvas, e, playing);
        case VerticalCollapse:
            return VerticalCollapseStep(canvas, e, playing);
        case VerticalExplode:
            return VerticalExplodeStep(canvas, e, playing);
        case RandomBlocks:
            return RandomBlocksStep(canvas, blocks, e, playing);
        case RectIrisIn:
            return RectIrisInStep(canvas, e, playing);
        case RadialIrisIn:
            return RadialIrisInStep(canvas, e, playing);
        case PushLeft:
            return PushLeftStep(canvas, e, playing);
        case PushRight:
            return PushRightStep(canvas, e, playing);
        default:
            return false;
    }
}

void RunTransition(SlidePlayer *player, LONG effect, HDC newPicture, HDC oldPicture) {
    const LONG T = EffectDuration(effect);
    if (T > 0) {
        SYSTEMTIME start, now;
        GetSystemTime(&start);
        HDC screen = GetDC(player->window);
        const EffectCanvas canvas{screen,        newPicture,        oldPicture,        player->areaX,
                                  player->areaY, player->areaWidth, player->areaHeight};
        RandomBlocksState blocks;
        if (effect == RandomBlocks) StartRandomBlocks(&blocks, start.wSecond);
        LONG e = 0;
        do {
            Sleep(10);
            GetSystemTime(&now);
            // Limiting to T makes the last step draw exactly the final state, after which the loop
            // condition fails. A clock set back would give a negative time, which is treated as 0.
            e = std::min(ElapsedMs(now, start), T);
            if (e < 0) e = 0;
            if (!EffectStep(effect, canvas, &blocks, e, player->requests.playing)) break;
            // The window's end cuts every effect short, Side_lines_in too.
            if (player->requests.stop.load()) break;
        } while (e < T);
        ReleaseDC(player->window, screen);
    }
    // Runs after a cut and for effects without duration as well, so the next transition starts
    // from the complete picture.
    BitBlt(oldPicture, 0, 0, player->areaWidth, player->areaHeight, newPicture, 0, 0, SRCCOPY);
}
