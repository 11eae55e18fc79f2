#include <gtest/gtest.h>

#include "features/catalogue/catalogue_model.h"

namespace {

class SelectionScrollTest : public ::testing::Test {
  protected:
    ListScroll list{HiddenRowsFor(30), 0, kThumbTopMin};
};

TEST(SelectionRows, HiddenRowsNeverNegative) {
    struct Case {
        LONG rows, hidden;
    } cases[] = {{0, 0}, {1, 0}, {18, 0}, {19, 1}, {30, 12}, {100, 82}};
    for (const Case &c : cases) EXPECT_EQ(HiddenRowsFor(c.rows), c.hidden) << c.rows << " rows";
}

// Thirty rows: twelve steps of 28 pixels move list and thumb together, then the
// thumb alone reaches the end of its track.
TEST_F(SelectionScrollTest, DownArrowWalksThirtyRowsToTheEnd) {
    ASSERT_EQ(list.hidden, 12);
    for (int click = 1; click <= 12; ++click) {
        ScrollList(&list, 4, 0);
        EXPECT_EQ(list.first, click);
        EXPECT_EQ(list.thumb, 46 + 28 * click);
    }
    EXPECT_EQ(list.thumb, 382);
    // The last row (29) now stands at list y 360.
    EXPECT_EQ((29 - list.first + 1) * kSelectionRowHeight, 360);
    ScrollList(&list, 4, 0);
    EXPECT_EQ(list.first, 12);
    EXPECT_EQ(list.thumb, 410);
    ScrollList(&list, 4, 0);
    EXPECT_EQ(list.thumb, 420);
    for (int click = 0; click < 3; ++click) ScrollList(&list, 4, 0);
    EXPECT_EQ(list.first, 12);
    EXPECT_EQ(list.thumb, 420);
}

TEST_F(SelectionScrollTest, UpArrowStopsAtTheTop) {
    ScrollList(&list, 3, 0);
    EXPECT_EQ(list.first, 0);
    EXPECT_EQ(list.thumb, 46);
    list.first = 12;
    list.thumb = 420;
    ScrollList(&list, 3, 0);
    EXPECT_EQ(list.first, 11);
    EXPECT_EQ(list.thumb, 392);
}

TEST_F(SelectionScrollTest, TrackAndThumbClicksJumpByWholeSteps) {
    struct Case {
        int item, y;
        LONG first, thumb;  // before
        LONG firstAfter, thumbAfter;
    } cases[] = {
        {6, 300, 0, 46, 9, 300},   // 254 px: 9 steps of 28
        {6, 448, 0, 46, 12, 420},  // at the track: both stop at their ends
        {5, 60, 0, 46, 0, 60},     // less than a step: the thumb moves alone
        {6, 100, 9, 300, 2, 100},  // upwards: -200 px, 7 steps, truncated toward zero
        {6, 46, 3, 130, 0, 46},    // -84 px is 3 steps back to the top
    };
    for (const Case &c : cases) {
        list.first = c.first;
        list.thumb = c.thumb;
        ScrollList(&list, c.item, c.y);
        EXPECT_EQ(list.first, c.firstAfter) << "item " << c.item << " at " << c.y;
        EXPECT_EQ(list.thumb, c.thumbAfter) << "item " << c.item << " at " << c.y;
    }
}

TEST(SelectionScroll, ManyHiddenRowsKeepAStepOfOnePixel) {
    // 400 hidden rows would make 345 div 400 a step of 0.
    const SelectionScroll down = ComputeSelectionScroll(4, 0, 400, 0, 46);
    EXPECT_EQ(down.rows, 1);
    EXPECT_EQ(down.move, 1);
    const SelectionScroll track = ComputeSelectionScroll(6, 146, 400, 0, 46);
    EXPECT_EQ(track.rows, 100);
    EXPECT_EQ(track.move, 100);
}

}  // namespace
