// What a window that goes away from above a screen exposes, by pixels: the
// guide's frame (a black backdrop pop-up that clips no children, holding a
// screen child that paints its picture through GetDC) under a child of the
// screen, a pop-up and a message box, each destroyed, hidden and moved, with
// the screen's paint made at once (UpdateWindow), posted by the program or
// left to the queue. Whatever the order, the backdrop's black erase must not
// land after the screen has painted.
#include <string>

#include "internal/input.h"
#include "user_test_util.h"

using namespace usertest;

namespace {

constexpr uint32_t kGreen = 0x00FF00, kRed = 0xFF0000;

// The screen: its whole picture through GetDC, as the guide's screens paint.
LRESULT CALLBACK ScreenProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        RECT rc;
        GetClientRect(h, &rc);
        HDC dc = GetDC(h);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &rc, green);
        DeleteObject(green);
        ReleaseDC(h, dc);
    }
    return DefWindowProcA(h, m, w, l);
}

enum class Cover { ChildOfScreen, Popup, MessageBox };
enum class Change { Destroy, Hide, Move };
enum class ScreenPaint { Queued, AtOnce, Posted };

struct Case {
    Cover cover;
    Change change;
    ScreenPaint paint;
};

std::string Name(const Case &c) {
    const char *cover[] = {"ChildOfScreen", "Popup", "MessageBox"};
    const char *change[] = {"Destroyed", "Hidden", "Moved"};
    const char *paint[] = {"Queued", "AtOnce", "Posted"};
    return std::string(cover[int(c.cover)]) + change[int(c.change)] + paint[int(c.paint)];
}

class ExposeTest : public UserTest, public ::testing::WithParamInterface<Case> {
  public:
    void SetUp() override {
        UserTest::SetUp();
        RegisterRecording("Backdrop", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RegisterRecording("Screen", nullptr, ScreenProc);
        RegisterRecording("Red", CreateSolidBrush(RGB(255, 0, 0)));
        backdrop = Popup(0, 0, 800, 600, nullptr, WS_VISIBLE, "Backdrop");
        screen = Child(backdrop, 0, 0, 800, 600, WS_VISIBLE, 0, "Screen");
        Pump();
    }
    void PaintScreen() {
        if (GetParam().paint == ScreenPaint::AtOnce) UpdateWindow(screen);
        if (GetParam().paint == ScreenPaint::Posted) PostMessageA(screen, WM_PAINT, 0, 0);
    }
    // Hides, moves or destroys the cover, lets the screen paint as the case
    // says and the queue run dry, and reads the pixels.
    void ChangeAndLook(HWND cover) {
        GetWindowRect(cover, &was);
        switch (GetParam().change) {
            case Change::Destroy:
                DestroyWindow(cover);
                break;
            case Change::Hide:
                ShowWindow(cover, SW_HIDE);
                break;
            case Change::Move:
                MoveWindow(cover, 560, 420, was.right - was.left, was.bottom - was.top, TRUE);
                break;
        }
        PaintScreen();
        Pump();
        Look();
        if (GetParam().change == Change::Move) movedShows = plat::ReadDisplayPixel(565, 425);
    }
    void Look() {
        corners = {plat::ReadDisplayPixel(was.left, was.top), plat::ReadDisplayPixel(was.right - 1, was.bottom - 1),
                   plat::ReadDisplayPixel((was.left + was.right) / 2, (was.top + was.bottom) / 2)};
    }

    HWND backdrop = nullptr, screen = nullptr;
    RECT was{};
    std::vector<uint32_t> corners;
    uint32_t movedShows = 0;
};

ExposeTest *running = nullptr;

// Inside the message box's own loop: change its window, or answer it.
void CALLBACK WhileTheBoxIsOpen(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND box = GetActiveWindow();
    if (running->GetParam().change == Change::Destroy)
        GetWindowRect(box, &running->was);  // it goes once answered
    else
        running->ChangeAndLook(box);
    plat::AnswerMessageBox(IDOK);
}

TEST_P(ExposeTest, TheScreenShowsWhereTheCoverWas) {
    const Case c = GetParam();
    switch (c.cover) {
        case Cover::ChildOfScreen:
            ChangeAndLook(Child(screen, 100, 100, 200, 150, WS_VISIBLE, 0, "Red"));
            break;
        case Cover::Popup: {
            HWND popup = Popup(100, 100, 200, 150, backdrop, WS_VISIBLE, "Red");
            Pump();
            ASSERT_EQ(plat::ReadDisplayPixel(150, 150), kRed);
            ChangeAndLook(popup);
            break;
        }
        case Cover::MessageBox:
            running = this;
            SetTimer(nullptr, 0, 10, &WhileTheBoxIsOpen);
            MessageBoxA(screen, "Answered", "Box", MB_OK);
            if (c.change == Change::Destroy) {
                PaintScreen();
                Pump();
                Look();
            }
            break;
    }
    ASSERT_EQ(corners.size(), 3u);
    for (uint32_t pixel : corners) EXPECT_EQ(pixel, kGreen) << "where the cover was";
    // A moved pop-up shows at its new place over the screen. (A moved child
    // is painted over there by the screen, whose GetDC does not clip
    // children.)
    if (c.change == Change::Move && c.cover == Cover::Popup) {
        EXPECT_EQ(movedShows, kRed);
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (Cover cover : {Cover::ChildOfScreen, Cover::Popup, Cover::MessageBox})
        for (Change change : {Change::Destroy, Change::Hide, Change::Move})
            for (ScreenPaint paint : {ScreenPaint::Queued, ScreenPaint::AtOnce, ScreenPaint::Posted})
                out.push_back({cover, change, paint});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Frame, ExposeTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return Name(info.param); });

}  // namespace
