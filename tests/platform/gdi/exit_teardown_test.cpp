// GDI objects kept in static storage by the program are deleted by their
// destructors while the process exits, after every static of the layer made
// later than them has been destroyed. The layer must still answer then.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>

namespace {

// Made before any GDI call of the process, so it is destroyed after the
// layer's own statics; each failure leaves with its own code.
struct ProgramStatics {
    HBITMAP picture = nullptr;
    HBRUSH brush = nullptr;
    ~ProgramStatics() {
        BITMAP bm{};
        if (GetObjectA(picture, sizeof bm, &bm) != int(sizeof bm) || bm.bmWidth != 4) _exit(2);
        if (!DeleteObject(picture)) _exit(3);
        if (!DeleteObject(brush)) _exit(4);
        HBRUSH late = CreateSolidBrush(RGB(1, 2, 3));
        if (!late || !DeleteObject(late)) _exit(5);
        if (!GetStockObject(BLACK_BRUSH)) _exit(6);
        _exit(0);
    }
};

TEST(ExitTeardownTest, StaticObjectsAreDeletedAfterTheLayersStatics) {
    // A fresh process, so that nothing of GDI exists before the holder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static ProgramStatics statics;
            statics.picture = CreateBitmap(4, 3, 1, 32, nullptr);
            statics.brush = CreateSolidBrush(RGB(10, 20, 30));
            if (!statics.picture || !statics.brush) _exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
