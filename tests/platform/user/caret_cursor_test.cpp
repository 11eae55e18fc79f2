// The caret (inversion, blinking on the platform clock, off the window while it
// paints), cursors and the "static" class.
#include <atomic>

#include "../image/dib_builder.h"
#include "../kernel/temp_disc.h"
#include "internal/clock.h"
#include "user_test_util.h"

using namespace usertest;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

class CaretTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        white = HBRUSH(GetStockObject(WHITE_BRUSH));
        RegisterRecording("White", white, CaretTest::Proc);
        h = Popup(0, 0, 100, 50, nullptr, WS_VISIBLE, "White");
        Pump();
    }
    // Paints white and notes what the caret's pixel showed before.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            pixelAtPaint = plat::ReadDisplayPixel(5, 5);
            RECT all{0, 0, 100, 50};
            FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcA(hwnd, m, w, l);
    }
    // Runs the loop until a timer of `ms` platform milliseconds fires.
    void RunFor(UINT ms) {
        SetTimer(h, 99, ms, nullptr);
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0)) {
            DispatchMessageA(&m);
            if (m.message == WM_TIMER && m.wParam == 99) break;
        }
        KillTimer(h, 99);
    }
    HBRUSH white = nullptr;
    HWND h = nullptr;
    static inline uint32_t pixelAtPaint = 0;
};

TEST_F(CaretTest, ShownCaretInvertsAndHidingCounts) {
    ASSERT_TRUE(CreateCaret(h, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kWhite);  // hidden when made
    ASSERT_TRUE(ShowCaret(h));
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kBlack);
    EXPECT_EQ(plat::ReadDisplayPixel(6, 14), kBlack);
    EXPECT_EQ(plat::ReadDisplayPixel(7, 5), kWhite);
    HideCaret(h);
    HideCaret(h);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kWhite);
    ShowCaret(h);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kWhite);  // still hidden once
    ShowCaret(h);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kBlack);
    SetCaretPos(20, 5);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kWhite);
    EXPECT_EQ(plat::ReadDisplayPixel(20, 5), kBlack);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 20);
    EXPECT_FALSE(ShowCaret(Popup(200, 0, 10, 10)));  // not that window's caret
    DestroyCaret();
    EXPECT_EQ(plat::ReadDisplayPixel(20, 5), kWhite);
}

TEST_F(CaretTest, BlinksOnThePlatformClock) {
    EXPECT_EQ(GetCaretBlinkTime(), 530u);
    plat::SetClockSpeed(10);
    CreateCaret(h, nullptr, 2, 10);
    SetCaretPos(5, 5);
    ShowCaret(h);
    const uint64_t shown = plat::ClockNowMs();
    ASSERT_EQ(plat::ReadDisplayPixel(5, 5), kBlack);
    // Each change is waited for and its platform time noted, so a busy machine
    // cannot make a blink fall on the wrong side of a fixed wait. A caret on
    // real time would first blink only at 5300 ms of this clock.
    auto changeTo = [&](uint32_t colour) {
        while (plat::ReadDisplayPixel(5, 5) != colour && plat::ClockNowMs() - shown < 4000) RunFor(10);
        return plat::ClockNowMs() - shown;
    };
    const uint64_t off = changeTo(kWhite);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kWhite) << "no blink took it off";
    EXPECT_GE(off, 530u);
    const uint64_t on = changeTo(kBlack);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kBlack) << "no blink brought it back";
    EXPECT_GE(on, 1060u);
}

TEST_F(CaretTest, PaintTakesTheCaretOffAndPutsItBack) {
    CreateCaret(h, nullptr, 2, 10);
    SetCaretPos(5, 5);
    ShowCaret(h);
    InvalidateRect(h, nullptr, FALSE);
    Pump();
    EXPECT_EQ(pixelAtPaint, kWhite);                  // off while painting
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), kBlack);  // back on the new paint
    DestroyWindow(h);
    EXPECT_FALSE(SetCaretPos(1, 1));  // went with its window
}

TEST_F(CaretTest, BitmapCaretInvertsWithItsPixels) {
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 3, 4);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 3, 4};
    FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(CreateCaret(h, bm, 0, 0));
    SetCaretPos(10, 10);
    ShowCaret(h);
    EXPECT_EQ(plat::ReadDisplayPixel(12, 13), kBlack);
    EXPECT_EQ(plat::ReadDisplayPixel(13, 13), kWhite);  // three wide
    DestroyCaret();
    DeleteObject(bm);
}

class CursorTest : public UserTest {};

TEST_F(CursorTest, SystemCursorsSetCursorAndTheDisplayCount) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));  // the same handle each time
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(12345)), nullptr);
    SetCursor(arrow);
    const uint64_t g = plat::CursorGeneration();
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Wait);
    EXPECT_NE(plat::CursorGeneration(), g);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Hidden);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Hidden);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Wait);
    SetCursor(nullptr);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Hidden);
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Hand);
    plat::CursorImage img;
    EXPECT_FALSE(plat::CurrentCursorImage(&img));  // system shapes are the backend's
}

// A 4 x 4 cursor with its hotspot at (1, 2): the left half transparent by
// its AND mask, the right half red.
std::string MaskedCursorFile() {
    dibtest::Dib d;
    d.width = 4;
    d.height = 8;  // colour rows then mask rows
    d.bits = 24;
    dibtest::Bytes colour = dibtest::PackRows(4, 4, 24, false, [](int x, int) { return x < 2 ? 0u : 0xFF0000u; });
    dibtest::Bytes mask = dibtest::PackRows(4, 4, 1, false, [](int x, int) { return x < 2 ? 1u : 0u; });
    d.pixels = colour;
    d.pixels.insert(d.pixels.end(), mask.begin(), mask.end());
    dibtest::IcoImage im;
    im.width = 4, im.height = 4, im.bits = 24, im.hotX = 1, im.hotY = 2;
    im.data = dibtest::DibBytes(d);
    dibtest::Bytes file = dibtest::IcoFile({im}, true);
    return std::string(file.begin(), file.end());
}

TEST_F(CursorTest, CursorFromAFileIsCustomWithItsImage) {
    TempDisc disc;
    disc.Write("hand.cur", MaskedCursorFile());
    HCURSOR cur = HCURSOR(LoadImageA(nullptr, "hand.cur", IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(cur);
    SetCursor(cur);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Custom);
    plat::CursorImage img;
    ASSERT_TRUE(plat::CurrentCursorImage(&img));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 4);
    EXPECT_EQ(img.hotX, 1);
    EXPECT_EQ(img.hotY, 2);
    ASSERT_EQ(img.argb.size(), 16u);
    EXPECT_EQ(img.argb[0] >> 24, 0u);  // masked out
    EXPECT_EQ(img.argb[3], 0xFFFF0000u);
}

class StaticTest : public UserTest {};

TEST_F(StaticTest, DrawsItsTextAndRepaintsOnSetText) {
    HWND parent = Popup(0, 0, 300, 100, nullptr, WS_VISIBLE, "Rec");
    HWND label =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 40, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(label);
    Pump();
    // Text pixels: darker than the face (glyph edges may be smoothed).
    auto darkPixels = [] {
        int n = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 210; ++x) n += (plat::ReadDisplayPixel(x, y) & 0xFF) < 0x60 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(plat::ReadDisplayPixel(15, 15), 0xC0C0C0u);  // button face, no text
    EXPECT_EQ(darkPixels(), 0);
    SetWindowTextA(label, "\xD2\xE5\xEA\xF1\xF2");  // "Текст"
    Pump();
    EXPECT_GT(darkPixels(), 20);
    // Clicks go through a static to the window beneath.
    Log().clear();
    plat::PostInput(Mouse(plat::InputKind::ButtonDown, 20, 20));
    Pump();
    EXPECT_EQ(MessagesOf(parent, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(StaticTest, TransparentStaticLeavesThePictureBeneath) {
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RegisterRecording("Blue", blue);
    HWND parent = Popup(0, 0, 300, 100, nullptr, WS_VISIBLE, "Blue");
    HWND panel = CreateWindowExA(WS_EX_TRANSPARENT, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 40, parent,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(panel);
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(15, 15), 0x0000FFu);
    DeleteObject(blue);
}

}  // namespace
