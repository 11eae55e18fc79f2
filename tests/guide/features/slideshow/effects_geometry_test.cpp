/*
 * Checks single steps of the picture changes: for a given elapsed time, which pixels of the
 * picture area have been drawn and from which picture. The fixture's surfaces are painted so that
 * OriginOf can read a source, row and column back out of a pixel; a test runs a step on the
 * canvas, reads the screen surface and compares it with bands of expected origins. Effects do not
 * wait here, as elapsed milliseconds are passed in. Clearing the playing flag before a step must
 * leave the screen undrawn. The last test covers the clock arithmetic on its own.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "effects_fixture.h"
#include "features/slideshow/transition_effects.h"
#include "internal/clock.h"

namespace effects_test {
namespace {

// One step from a fresh start (random blocks newly seeded).
bool Step(LONG effect, const EffectCanvas &c, LONG e, const std::atomic<BYTE> &playing) {
    RandomBlocksState blocks;
    StartRandomBlocks(&blocks, 0);
    // Inside the tests below, the name EffectStep means the fixture class, which hides the
    // function. This helper stands before that class, so here the name still finds the function to
    // call.
    return EffectStep(effect, c, &blocks, e, playing);
}

enum Rows { AllRows, EvenRows, OddRows };

// Every pixel of a rectangle of the picture area, with where it must come from.
struct Band {
    int x0, x1, y0, y1;  // inclusive
    Source source;
    Rows rows = AllRows;
    std::function<int(int y)> row = nullptr;        // expected picture row; null: any
    std::optional<int> columnShift = std::nullopt;  // N's column is x + shift
};
int SameRow(int y) { return y; }

struct StepCase {
    const char *label;
    LONG effect;
    LONG elapsed;
    std::vector<Band> bands;
};

// Bands are checked on their own, so they may overlap: a wide band can ask for a source while a
// one-row band inside it pins the picture row. Failures are non-fatal, and reporting stops after
// three per band, as one wrong band can hold hundreds of thousands of pixels.
void ExpectBands(const std::vector<uint32_t> &shot, const std::vector<Band> &bands, const std::string &label) {
    for (const Band &band : bands) {
        int failures = 0;
        for (int y = band.y0; y <= band.y1; ++y) {
            if ((band.rows == EvenRows && y % 2) || (band.rows == OddRows && !(y % 2))) continue;
            for (int x = band.x0; x <= band.x1; ++x) {
                const Origin o = OriginOf(shot[static_cast<size_t>(kY + y) * kScreenW + kX + x]);
                bool ok = o.source == band.source;
                if (ok && band.row) ok = o.row == band.row(y);
                // Columns compare in steps of four: at x = 5 with shift 400, 405 is rounded down
                // to 404. A band with a negative shift must start far enough right to keep the sum
                // from going below zero, as integer division would then round up.
                if (ok && band.columnShift) ok = o.column == ((x + *band.columnShift) / 4) * 4;
                if (!ok && failures++ < 3)
                    ADD_FAILURE() << label << ": picture-area pixel (" << x << ", " << y << ") came from source "
                                  << static_cast<int>(o.source) << " row " << o.row << " column " << o.column;
            }
        }
    }
}

class EffectStep : public EffectsTest {};

TEST_F(EffectStep, GeometryForAnElapsedTime) {
    const int last = kH - 1;
    // The squeezed rows follow 3 + 2 * (y - 128): row 128 shows picture row 3, row 253 shows 253
    // and row 378 shows 503. For the falling lines, 253 + y / 2 takes rows 2 to 504 to picture
    // rows 254 to 505; at 2250 ms, 126 + 250 / 2 is 251, just above the settled row 252.
    // Source::Screen bands hold pixels that the step must leave alone.
    const StepCase cases[] = {
        {"Vertical_collapse at 500 ms: old squeezed into rows 128 to 378, new in the top and bottom 126 rows",
         VerticalCollapse,
         500,
         {{0, 799, 0, 125, Source::New, AllRows, SameRow, 0},
          {0, 799, 126, 127, Source::Screen},
          {0, 799, 128, 378, Source::Old},
          {0, 799, 379, 379, Source::Screen},
          {0, 799, 380, last, Source::New, AllRows, SameRow, 0},
          {0, 799, 128, 128, Source::Old, AllRows, [](int) { return 3; }},
          {0, 799, 253, 253, Source::Old, AllRows, SameRow},
          {0, 799, 378, 378, Source::Old, AllRows, [](int) { return 503; }}}},
        {"Vertical_explode at 500 ms: new squeezed into the middle 251 rows",
         VerticalExplode,
         500,
         {{0, 799, 0, 127, Source::Screen},
          {0, 799, 128, 378, Source::New},
          {0, 799, 379, last, Source::Screen},
          {0, 799, 128, 128, Source::New, AllRows, [](int) { return 3; }, 0},
          {0, 799, 378, 378, Source::New, AllRows, [](int) { return 503; }, 0}}},
        {"Rect_iris_in at 500 ms: the centred half-size rectangle",
         RectIrisIn,
         500,
         {{200, 599, 126, 378, Source::New, AllRows, SameRow, 0},
          {0, 199, 0, last, Source::Screen},
          {600, 799, 0, last, Source::Screen},
          {200, 599, 0, 125, Source::Screen},
          {200, 599, 379, last, Source::Screen}}},
        {"Push_left at 750 ms: the right half of the new picture in place",
         PushLeft,
         750,
         {{400, 799, 0, last, Source::New, AllRows, SameRow, 0}, {0, 399, 0, last, Source::Screen}}},
        {"Push_right at 750 ms: the left half of the new picture in place",
         PushRight,
         750,
         {{0, 399, 0, last, Source::New, AllRows, SameRow, 0}, {400, 799, 0, last, Source::Screen}}},
        {"Side_lines_in at 1000 ms: even rows carry the right half at the left, odd rows the left half at the right",
         SideLinesIn,
         1000,
         {{0, 399, 0, last, Source::New, EvenRows, SameRow, 400},
          {400, 799, 0, last, Source::Screen, EvenRows},
          {400, 799, 0, last, Source::New, OddRows, SameRow, -400},
          {0, 399, 0, last, Source::Screen, OddRows}}},
        {"Falling_lines at 1500 ms: the new picture stretched over every second row, its bottom at the bottom",
         FallingLines,
         1500,
         {{0, 799, 2, last - 1, Source::New, EvenRows, [](int y) { return 253 + y / 2; }, 0},
          {0, 799, 0, 0, Source::Old, AllRows, SameRow},
          {0, 799, 1, last, Source::Old, OddRows, SameRow}}},
        {"Falling_lines at 2250 ms: the bottom 254 rows settled, the stretched rest above",
         FallingLines,
         2250,
         {{0, 799, 252, last, Source::New, AllRows, SameRow, 0},
          {0, 799, 2, 250, Source::New, EvenRows, [](int y) { return 126 + y / 2; }, 0},
          {0, 799, 1, 251, Source::Old, OddRows, SameRow},
          {0, 799, 0, 0, Source::Old, AllRows, SameRow}}},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Both surfaces are repainted for each case, because a step draws on the screen and what
        // the previous case left there would pass for this one's drawing.
        screen->Paint([](int, int) { return kScreenColour; });
        oldPicture->Paint(OldPixel);
        EXPECT_TRUE(Step(c.effect, canvas, c.elapsed, playing));
        ExpectBands(screen->Read(), c.bands, c.label);
    }
}

TEST_F(EffectStep, RadialIrisInAt750MsIsACentredCircleOfDiameter533) {
    ASSERT_TRUE(RadialIrisInStep(canvas, 750, playing));
    const std::vector<uint32_t> shot = screen->Read();
    // Across the centre row the circle is 533 pixels wide, from x = 133.
    int first = -1, count = 0;
    // The circle's width is taken as the number of new pixels on the centre row, its left edge as
    // the first of them. Centred in 800 pixels, a width of 533 leaves 267 over, 133 of them on the
    // left.
    for (int x = 0; x < kW; ++x)
        if (At(shot, x, kH / 2).source == Source::New) {
            if (first < 0) first = x;
            ++count;
        }
    EXPECT_NEAR(count, 533, 1);
    EXPECT_NEAR(first, 133, 1);
    // Taller than the area, the circle is cut at its top and bottom edges; its
    // corners stay old, and nothing is drawn outside the area.
    EXPECT_EQ(At(shot, kW / 2, 0).source, Source::New);
    EXPECT_EQ(At(shot, kW / 2, kH - 1).source, Source::New);
    EXPECT_EQ(At(shot, 150, 20).source, Source::Screen);
    EXPECT_EQ(At(shot, 650, kH - 20).source, Source::Screen);
    // With its centre at row 253, a radius of 266.5 would reach some 13 rows above the area, so
    // this pixel just over the top edge shows that the drawing is clipped.
    EXPECT_EQ(OriginOf(shot[static_cast<size_t>(kY - 1) * kScreenW + kW / 2]).source, Source::Screen);
    // A point at 45 degrees just inside the rim (radius 266.5).
    EXPECT_EQ(At(shot, 400 + 185, 253 + 185).source, Source::New);
    // Offsets of 185 on both axes give a distance of about 261.6, inside the rim; 192 gives about
    // 271.5, outside it.
    EXPECT_EQ(At(shot, 400 + 192, 253 - 192).source, Source::Screen);
    const Origin centre = At(shot, 400, 253);
    EXPECT_EQ(centre.row, 253);
    EXPECT_EQ(centre.column, 400);
}

// Block numbers run down a column before moving to the next: with ten rows to a column, number 23
// is column 2, row 3, and its 80 x 50 block is sampled at its centre, (200, 175). The tally comes
// from the screen alone, independent of the state's own counter.
int PlacedOnScreen(const std::vector<uint32_t> &shot, const EffectsTest &) {
    int placed = 0;
    for (int r = 0; r < kBlockCount; ++r) {
        const int x = (r / kBlockRows) * 80 + 40, y = (r % kBlockRows) * 50 + 25;
        if (OriginOf(shot[static_cast<size_t>(kY + y) * kScreenW + kX + x]).source == Source::New) ++placed;
    }
    return placed;
}

TEST_F(EffectStep, RandomBlocksStoppedAt1000MsHas50BlocksInARepeatableOrder) {
    RandomBlocksState first;
    StartRandomBlocks(&first, 37);
    for (LONG e = 10; e <= 1000; e += 10) ASSERT_TRUE(RandomBlocksStep(canvas, &first, e, playing));
    playing.store(0);
    EXPECT_FALSE(RandomBlocksStep(canvas, &first, 1010, playing));
    EXPECT_EQ(first.placed, 50);
    EXPECT_EQ(PlacedOnScreen(screen->Read(), *this), 50);

    // A second run started in the same clock second, stepped at other times,
    // places the same blocks in the same order.
    playing.store(1);
    RandomBlocksState second;
    StartRandomBlocks(&second, 37);
    // Four uneven steps must catch up with the hundred even ones above, so the number of blocks
    // placed depends on the elapsed time passed in and not on how often the step runs.
    for (LONG e : {400, 401, 999, 1000}) ASSERT_TRUE(RandomBlocksStep(canvas, &second, e, playing));
    ASSERT_EQ(second.placed, 50);
    EXPECT_TRUE(std::equal(first.order, first.order + 50, second.order));

    RandomBlocksState otherSecond;
    StartRandomBlocks(&otherSecond, 38);
    RandomBlocksStep(canvas, &otherSecond, 1000, playing);
    EXPECT_FALSE(std::equal(first.order, first.order + 50, otherSecond.order));

    // Every block is placed once: a drawn number that is taken falls to its
    // nearest free neighbour.
    RandomBlocksStep(canvas, &first, 2000, playing);
    ASSERT_EQ(first.placed, kBlockCount);
    std::vector<int> seen(kBlockCount, 0);
    for (LONG r : first.order) ++seen[static_cast<size_t>(r)];
    // A number placed twice would leave a 2 in one slot and a 0 in another, so a repeat makes the
    // count of ones fall short.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kBlockCount);
}

TEST_F(EffectStep, EveryEffectEndsWithTheWholeNewPictureAndDrawsOnlyInTheArea) {
    // The loop relies on the animated effects having consecutive values, with FallingLines lowest
    // and PushRight highest.
    for (LONG effect = FallingLines; effect <= PushRight; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        screen->Paint([](int, int) { return kScreenColour; });
        oldPicture->Paint(OldPixel);
        EXPECT_TRUE(Step(effect, canvas, EffectDuration(effect), playing));
        const std::vector<uint32_t> shot = screen->Read();
        // The bottom 6 rows belong to no block, and the explosion's last step
        // stops one row short of the top: the repaint after the change brings
        // them.
        const int top = effect == VerticalExplode ? 1 : 0;
        const int bottom = effect == RandomBlocks ? 10 * (kH / 10) - 1 : kH - 1;
        ExpectBands(shot, {{0, kW - 1, top, bottom, Source::New, AllRows, SameRow, 0}}, "last step");
        for (int y : {0, kY - 1, kY + kH, kScreenH - 1})
            for (int x : {0, kW / 2, kW - 1})
                EXPECT_EQ(OriginOf(shot[static_cast<size_t>(y) * kScreenW + x]).source, Source::Screen)
                    << "(" << x << ", " << y << ")";
    }
}

TEST_F(EffectStep, AStoppedShowCutsEachEffectAtItsFirstCheck) {
    playing.store(0);
    for (LONG effect = FallingLines; effect <= PushRight; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        screen->Paint([](int, int) { return kScreenColour; });
        // Half the duration is a time at which a running show would have drawn part of the new
        // picture, so an untouched area is the flag's doing.
        const bool go = Step(effect, canvas, EffectDuration(effect) / 2, playing);
        // Side_lines_in runs out its time; the others say they were cut.
        EXPECT_EQ(go, effect == SideLinesIn);
        ExpectBands(screen->Read(), {{0, kW - 1, 0, kH - 1, Source::Screen}}, "stopped");
    }
}

TEST(ElapsedMs, CountsTrueTimeAcrossMidnightAndDates) {
    struct Case {
        const char *label;
        SYSTEMTIME earlier, later;
        LONG expected;
    };
    // The day of the week stays 0, so the results must rest on the date and time fields alone.
    auto t = [](WORD year, WORD month, WORD day, WORD h, WORD m, WORD s, WORD ms) {
        SYSTEMTIME st{};
        st.wYear = year;
        st.wMonth = month;
        st.wDay = day;
        st.wHour = h;
        st.wMinute = m;
        st.wSecond = s;
        st.wMilliseconds = ms;
        return st;
    };
    // Across the leap day, one hour is left of 28 February and the whole of the 29th follows: 25
    // hours, or 90,000,000 ms, which a LONG still holds. A difference of the time fields without
    // the date would go negative over midnight.
    const Case cases[] = {
        {"same second", t(2026, 3, 5, 10, 0, 7, 100), t(2026, 3, 5, 10, 0, 7, 350), 250},
        {"over a minute", t(2026, 3, 5, 10, 0, 59, 990), t(2026, 3, 5, 10, 1, 0, 5), 15},
        {"over midnight", t(2026, 3, 5, 23, 59, 59, 990), t(2026, 3, 6, 0, 0, 0, 20), 30},
        {"over a month's end", t(2026, 4, 30, 23, 59, 58, 0), t(2026, 5, 1, 0, 0, 1, 0), 3000},
        {"over a leap day", t(2024, 2, 28, 23, 0, 0, 0), t(2024, 3, 1, 0, 0, 0, 0), 25 * 3600 * 1000},
        {"over the new year", t(2026, 12, 31, 23, 59, 59, 500), t(2027, 1, 1, 0, 0, 0, 500), 1000},
        {"no time", t(2026, 3, 5, 10, 0, 0, 0), t(2026, 3, 5, 10, 0, 0, 0), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ElapsedMs(c.later, c.earlier), c.expected) << c.label;
}

}  // namespace
}  // namespace effects_test
