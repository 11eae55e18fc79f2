#include "app/fun_menu.h"

#include <gtest/gtest.h>

namespace {

TEST(FunMenuItemAt, TheLowerLineStartsAtRow25AndNothingOutsideTheMenu) {
    struct Case {
        unsigned x, y;
        LONG item;
    } cases[] = {
        {0, 0, 0},        {199, 24, 0}, {100, 25, 1},     {200, 50, 1},  // the menu is 200 x 50; its edges count
        {201, 10, -1},    {10, 51, -1}, {0xFFFF, 10, -1},                // right of, below and left of the menu
        {10, 0xFFFE, -1},                                                // above it
    };
    for (const Case &k : cases) EXPECT_EQ(FunMenuItemAt(MAKELPARAM(k.x, k.y)), k.item) << "at " << k.x << ", " << k.y;
}

}  // namespace
