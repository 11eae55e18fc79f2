// Visible regions: what of a window GDI may draw on, checked as exact sets of
// rectangles and, through window DCs, as pixels.
#include "internal/window_surface.h"

#include "internal/world_lock.h"
#include "user_test_util.h"

using namespace usertest;

namespace {

// Compares the region a window may draw on with a hand-made one, and in the last test checks the
// same rule by drawing through a window DC. Visible() queries the region in screen coordinates,
// Rects() builds the expected one, and EXPECT_REGION compares their printed forms. That comparison
// needs equal areas to be split into the same rectangles in the same order.
class WindowSurfaceTest : public UserTest {
  protected:
    // The world lock is held during the query and until the region has been copied out for the
    // caller.
    plat::Region Visible(HWND h) {
        plat::WorldGuard g(plat::WorldLock());
        plat::WindowSurface s;
        EXPECT_TRUE(plat::QueryWindowSurface(h, true, &s));
        return s.visible;
    }
    // Adds the rectangles one by one, so the list may be in whatever grouping is easiest to read.
    static plat::Region Rects(std::initializer_list<plat::IntRect> rects) {
        plat::Region r;
        for (const auto &rc : rects) r.Union(rc);
        return r;
    }
    // Text makes a failed comparison show both sets of rectangles. An empty region gets a word, so
    // that it does not print as nothing.
    static std::string Describe(const plat::Region &r) {
        std::string out;
        for (const auto &rc : r.Rects())
            out += "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
                   std::to_string(rc.bottom) + ")";
        return out.empty() ? "empty" : out;
    }
};

// Describe is a member of the fixture, so the macro works only inside its tests.
#define EXPECT_REGION(actual, expected) EXPECT_EQ(Describe(actual), Describe(expected))

TEST_F(WindowSurfaceTest, ChildUnderAPopupIsClippedExactly) {
    // The frame: a backdrop, a screen window in it, a pop-up over part of it.
    HWND backdrop = Popup(0, 0, 800, 600);
    HWND screen = Child(backdrop, 100, 50, 600, 500);
    HWND popup = Popup(300, 400, 200, 50, screen);
    // `screen` spans (100, 50) to (700, 550), and the pop-up takes x 300 to 500, y 400 to 450.
    // What remains falls into bands: full width above, two pieces beside the pop-up, full width
    // below.
    plat::Region expected =
        Rects({{100, 50, 700, 400}, {100, 400, 300, 450}, {500, 400, 700, 450}, {100, 450, 700, 550}});
    EXPECT_REGION(Visible(screen), expected);
    EXPECT_REGION(Visible(popup), Rects({{300, 400, 500, 450}}));
    // The backdrop does not clip its children: it keeps the screen's area.
    EXPECT_REGION(Visible(backdrop),
                  Rects({{0, 0, 800, 400}, {0, 400, 300, 450}, {500, 400, 800, 450}, {0, 450, 800, 600}}));
    ShowWindow(popup, SW_HIDE);
    EXPECT_REGION(Visible(screen), Rects({{100, 50, 700, 550}}));
    ShowWindow(screen, SW_HIDE);
    EXPECT_TRUE(Visible(screen).Empty());
    ShowWindow(screen, SW_SHOW);
    // `screen` itself has just been shown again, so only the hidden backdrop can make its region
    // empty.
    ShowWindow(backdrop, SW_HIDE);
    EXPECT_TRUE(Visible(screen).Empty());  // an ancestor hidden
}

// One combination of styles with the part of the parent that should stay drawable.
struct ClipCase {
    const char *name;
    DWORD parentStyle, childStyle, childEx;
    std::vector<plat::IntRect> parentVisible;
};

TEST_F(WindowSurfaceTest, ClipStylesCutChildrenAndSiblings) {
    const std::vector<plat::IntRect> whole{{0, 0, 100, 100}};
    // The parent without the child's square (10, 10) to (30, 30): a band above, one piece on each
    // side, and a band below.
    const std::vector<plat::IntRect> holed{{0, 0, 100, 10}, {0, 10, 10, 30}, {30, 10, 100, 30}, {0, 30, 100, 100}};
    const ClipCase cases[] = {
        {"no clip children", 0, 0, 0, whole},
        {"clip children", WS_CLIPCHILDREN, 0, 0, holed},
        {"transparent child is not cut out", WS_CLIPCHILDREN, 0, WS_EX_TRANSPARENT, whole},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = Popup(0, 0, 100, 100, nullptr, WS_VISIBLE | c.parentStyle);
        HWND child = Child(parent, 10, 10, 20, 20, WS_VISIBLE | c.childStyle, c.childEx);
        plat::Region expected;
        for (const auto &r : c.parentVisible) expected.Union(r);
        EXPECT_REGION(Visible(parent), expected);
        // The child keeps its whole square in each case: the styles decide only what the parent
        // loses.
        EXPECT_REGION(Visible(child), Rects({{10, 10, 30, 30}}));
        // Clears the screen for the next case, which puts its windows in the same place.
        DestroyWindow(parent);
    }
}

TEST_F(WindowSurfaceTest, SiblingsAboveAreCutOnlyWithClipSiblings) {
    HWND parent = Popup(0, 0, 100, 100);
    // `above` starts at (25, 25), so the lower right quarter is lost. The upper band keeps its
    // full width, and the lower one ends at x = 25.
    HWND below = Child(parent, 0, 0, 50, 50, WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND above = Child(parent, 25, 25, 50, 50);  // created later: on top
    // Overlaps `above` between 60 and 75 and is created after it. `above` has no WS_CLIPSIBLINGS
    // and so keeps that corner.
    HWND plain = Child(parent, 60, 60, 30, 30);
    EXPECT_REGION(Visible(below), Rects({{0, 0, 50, 25}, {0, 25, 25, 50}}));
    EXPECT_REGION(Visible(above), Rects({{25, 25, 75, 75}}));  // nothing above it
    (void)plain;
    // Children end at their parent's edge.
    HWND spill = Child(parent, 90, 90, 50, 50);
    EXPECT_REGION(Visible(spill), Rects({{90, 90, 100, 100}}));
}

TEST_F(WindowSurfaceTest, TreeGenerationChangesWithGeometry) {
    HWND h = Popup(0, 0, 10, 10);
    // Only inequality is checked: a change of geometry or visibility must alter the number, by
    // whatever amount.
    uint64_t g0 = plat::WindowTreeGeneration();
    MoveWindow(h, 5, 5, 10, 10, TRUE);
    uint64_t g1 = plat::WindowTreeGeneration();
    EXPECT_NE(g0, g1);
    ShowWindow(h, SW_HIDE);
    EXPECT_NE(plat::WindowTreeGeneration(), g1);
}

TEST_F(WindowSurfaceTest, WindowDcDrawsOnlyOnVisiblePixels) {
    HWND backdrop = Popup(0, 0, 800, 600);
    HWND screen = Child(backdrop, 100, 50, 600, 500);
    HWND popup = Popup(300, 400, 200, 50, screen);
    (void)popup;
    HDC dc = GetDC(screen);
    ASSERT_TRUE(dc);
    // Client coordinates for the whole of `screen`, the pop-up's area included, so the clipping of
    // the DC has to protect the pop-up.
    RECT all{0, 0, 600, 500};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(screen, dc);
    DeleteObject(red);
    EXPECT_EQ(plat::ReadDisplayPixel(150, 100), 0xFF0000u);  // screen
    EXPECT_EQ(plat::ReadDisplayPixel(299, 420), 0xFF0000u);  // just left of the pop-up
    // The pop-up spans x 300 to 499 and y 400 to 449. The pixels on both sides of its left and
    // right edges would show an error of one.
    EXPECT_NE(plat::ReadDisplayPixel(300, 420), 0xFF0000u);  // the pop-up
    EXPECT_NE(plat::ReadDisplayPixel(499, 449), 0xFF0000u);
    EXPECT_EQ(plat::ReadDisplayPixel(500, 449), 0xFF0000u);
    EXPECT_NE(plat::ReadDisplayPixel(99, 100), 0xFF0000u);  // the backdrop
}

}  // namespace
