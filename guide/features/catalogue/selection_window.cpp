/*
 * Lets the user mark products or services in a scrolling list over the catalogue, which stays
 * disabled until this window is destroyed. OpenSelectionWindow fills a SelectionState that the
 * window takes on WM_CREATE; SelectionProc handles the buttons, scrolling and repeat timer, and
 * ListProc reaches the same state through the list's parent. Marks are written straight into the
 * borrowed CatalogueModel, so the model must outlive the window. Ok destroys the window first and
 * then sends WM_USER, on which the catalogue applies the marks.
 */
#include "features/catalogue/selection_window.h"

#include <cstring>
#include <memory>

#include "base/content_manifest.h"
#include "base/cp1251_literal.h"
#include "base/program_state.h"
#include "toolkit/side_window.h"

namespace {

constexpr int kWindowWidth = content::kSelectionPlace.width, kWindowHeight = content::kSelectionPlace.height;
constexpr int kThumbHeight = 29;
// In the selection window's client coordinates: the list runs from x = 23 up to 299, which keeps
// it clear of the thumb drawn at x = 306.
constexpr RECT kListPlace{23, 37, 23 + 276, 37 + kSelectionListHeight};
constexpr UINT_PTR kRepeatTimer = 1;
// In milliseconds. The timer runs as long as the window does; repeatStopped decides whether a tick
// does anything.
constexpr UINT kRepeatPeriod = 400;

// The open window: one at a time, over the catalogue.
HWND openWindow = nullptr;
// Each variant's list is where it was left (services 0, products 1).
// Carried over, the products' place opened the shorter services list
// scrolled past its first entries.
ListScroll keptPlace[2];

size_t VariantIndex(SelectionVariant variant) { return variant == SelectionVariant::Products ? 1 : 0; }

SelectionState *StateOf(HWND window) { return SideWindowState<SelectionState>(window); }

// Right and bottom edges are outside: an item from 10 to 20 contains 10 but not 20.
bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

// No range check here: callers keep row between 0 and itemCount - 1, and itemCount is counted from
// the same variant's table.
const char *RowName(const CatalogueModel &model, SelectionVariant variant, LONG row) {
    return variant == SelectionVariant::Products ? model.data.products[row].name : model.data.services[row].name;
}

// Returns a reference into the model, so assigning to it changes the catalogue's own record at
// once, before Ok is pressed.
LONG &RowMark(CatalogueModel &model, SelectionVariant variant, LONG row) {
    return variant == SelectionVariant::Products ? model.data.products[row].marked : model.data.services[row].marked;
}

// The first row sits one row height below the list's top. With first = 3, row 3 starts at one row
// height and row 5 at three, while row 2 starts at 0 and still shows. PaintList computes the same
// y, so a change here must be made there too.
RECT RowRect(const SelectionState &s, LONG row) {
    const LONG top = (row - s.list.first + 1) * kSelectionRowHeight;
    return RECT{0, top, 400, top + kSelectionRowHeight};
}

// Keeps the thumb's hit area in step with the place where PaintSelection draws it. A thumb at 50
// gets top 50 and bottom 79. Call it after each change of list.thumb.
void PlaceThumb(SelectionState &s) {
    s.items[kSelectionThumbItem].top = s.list.thumb;
    s.items[kSelectionThumbItem].bottom = s.list.thumb + kThumbHeight;
}

// Out-of-range rows are ignored, so callers may pass hoveredRow while it is -1, meaning no row is
// lit.
void InvalidateRow(const SelectionState &s, LONG row) {
    if (!s.listWindow || row < 0 || row >= s.itemCount) return;
    // Where the row is now: the list may have scrolled since a pointer move
    // noted its place.
    RECT r = RowRect(s, row);
    InvalidateRect(s.listWindow, &r, TRUE);
}

void PaintList(HWND list, SelectionState &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    if (!dc) return;
    if (CatalogueModel *model = s.model) {
        SelectedObject font(dc, s.listFont);
        for (LONG i = 0; i < s.itemCount; ++i) {
            const LONG y = (i - s.list.first + 1) * kSelectionRowHeight;
            if (y + kSelectionRowHeight < 0 || y > kSelectionListHeight) continue;  // out of sight
            if (RowMark(*model, s.variant, i) == 1 && s.checkIcon) DrawIcon(dc, 5, y, s.checkIcon.get());
            if (i == s.hoveredRow) {
                SetBkMode(dc, OPAQUE);
                SetBkColor(dc, RGB(0, 0, 120));
                SetTextColor(dc, RGB(255, 255, 255));
            } else {
                // Names of unlit rows are drawn without a background of their own, so the old
                // pixels must have been erased first; that is why the list is invalidated with
                // TRUE.
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, RGB(0, 0, 0));
            }
            const char *name = RowName(*model, s.variant, i);
            TextOutA(dc, 20, y, name, static_cast<int>(std::strlen(name)));
        }
    }
    EndPaint(list, &ps);
}

// Finds the row under the pointer by testing each row's rectangle. Only a change of row repaints,
// and then just the old row and the new one; a pointer that is over no row clears the highlight.
void ListPointerMoved(SelectionState &s, int x, int y) {
    for (LONG i = 0; i < s.itemCount; ++i) {
        const RECT r = RowRect(s, i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            if (i != s.hoveredRow) {
                InvalidateRow(s, s.hoveredRow);
                s.hoveredRow = i;
                InvalidateRow(s, i);
            }
            return;
        }
    }
    if (s.hoveredRow >= 0) {
        InvalidateRow(s, s.hoveredRow);
        s.hoveredRow = -1;
    }
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list's state is its parent's.
    SelectionState *s = StateOf(GetParent(list));
    if (!s) return DefWindowProcA(list, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            PaintList(list, *s);
            return 0;
        case WM_MOUSEMOVE:
            ListPointerMoved(*s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONDOWN:
            if (CatalogueModel *model = s->model; model && s->hoveredRow >= 0 && s->hoveredRow < s->itemCount) {
                // The row toggled is the one lit by the last pointer move; the coordinates of the
                // press itself are not used.
                LONG &mark = RowMark(*model, s->variant, s->hoveredRow);
                mark = mark ? 0 : 1;
                InvalidateRow(*s, s->hoveredRow);
            }
            return 0;
        case WM_LBUTTONUP:
            s->repeatStopped = true;
            return 0;
        default:
            return DefWindowProcA(list, message, wParam, lParam);
    }
}

// Reached from both WM_SIZE and OpenSelectionWindow: whichever comes first creates the list, and
// the later call returns at once.
void CreateSelectionList(HWND window, SelectionState &s) {
    if (s.listWindow) return;
    s.list.hidden = HiddenRowsFor(s.itemCount);
    s.listWindow = CreateWindowExA(WS_EX_TRANSPARENT, "ChildWind", "", WS_CHILD, kListPlace.left, kListPlace.top,
                                   kListPlace.right - kListPlace.left, kListPlace.bottom - kListPlace.top, window,
                                   nullptr, AppInstance, nullptr);
    ShowWindow(s.listWindow, SW_SHOW);
    UpdateWindow(s.listWindow);
    // The kept place may lie beyond what this list can scroll: first = 12 with 9 hidden rows
    // becomes 9.
    if (s.list.first > s.list.hidden) s.list.first = s.list.hidden;
    if (s.list.thumb > kThumbTopMax) s.list.thumb = kThumbTopMax;
    PlaceThumb(s);
}

// Scrolls the list and moves the thumb for a scroll item pressed at y.
void ScrollSelectionList(HWND window, SelectionState &s, int item, int y) {
    // Updates s.list before anything is repainted, so the painting below already uses the new
    // first row and thumb place.
    const SelectionScroll moved = ScrollList(&s.list, item, y);
    if (moved.move != 0) {
        PlaceThumb(s);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    if (!s.listWindow) return;
    // A positive row count moves the picture up: 2 rows shift it by minus two row heights. The
    // whole list is then invalidated, so every visible row is drawn afresh at its new place.
    if (moved.rows != 0) ScrollWindow(s.listWindow, 0, -kSelectionRowHeight * moved.rows, nullptr, nullptr);
    InvalidateRect(s.listWindow, nullptr, TRUE);
    UpdateWindow(s.listWindow);
}

void PaintSelection(HWND window, const SelectionState &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    // The list paints its own background.
    ExcludeClipRect(dc, kListPlace.left, kListPlace.top, kListPlace.right, kListPlace.bottom);
    DrawBitmap(dc, 0, 0, kWindowWidth, kWindowHeight, s.background.get());
    {
        OwnedFont titleFont(MakeDecipointFont(dc, "Arial Cyr", 130, 0));
        // Declared after titleFont and therefore destroyed before it, so the font is no longer
        // selected when it is deleted.
        SelectedObject font(dc, titleFont.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 20, 14, s.title.c_str(), static_cast<int>(s.title.size()));
    }
    DrawBitmap(dc, 306, s.list.thumb, 23, kThumbHeight, s.thumbPicture.get());
    // What the pointer or the keyboard lit stays lit.
    for (int i = 0; i < kSelectionItems; ++i)
        if (s.itemLit[i]) DrawBitmapRect(dc, s.items[i]);
    EndPaint(window, &ps);
}

// Lights the item under the pointer and darkens the ones it has left. It also ends the repeat
// unless the point is on a scroll arrow, so sliding off a held arrow stops the scrolling, and only
// a new press starts it again.
void HoverPass(HWND window, SelectionState &s, int x, int y) {
    bool stop = true;
    HDC dc = nullptr;
    for (int i = kSelectionOkItem; i <= kSelectionDownItem; ++i) {
        const BitmapRect &item = s.items[i];
        if (Contains(item, x, y)) {
            if (!dc) dc = GetDC(window);
            DrawBitmapRect(dc, item);
            s.itemLit[i] = true;
            stop = !(i == kSelectionUpItem || i == kSelectionDownItem);
        } else if (s.itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            InvalidateRect(window, &r, TRUE);
            s.itemLit[i] = false;
        }
    }
    if (dc) ReleaseDC(window, dc);
    if (stop) s.repeatStopped = true;
}

// Handles real presses and those the timer sends. It clears repeatStopped at once, but the closing
// HoverPass sets it again for anything except a scroll arrow, so only the arrows repeat.
void PressAt(HWND window, SelectionState &s, int x, int y) {
    s.repeatStopped = false;
    for (int i = 0; i < kSelectionItems; ++i) {
        if (!Contains(s.items[i], x, y)) continue;
        s.pressedItem = i;
        if (i == kSelectionOkItem) {
            // Copied out first because DestroyWindow frees the state on WM_NCDESTROY; s must not
            // be touched after that call.
            HWND catalogue = s.catalogue;
            DestroyWindow(window);
            if (catalogue) SendMessageA(catalogue, WM_USER, 0, 0);
            return;
        }
        if (i == kSelectionMarkAllItem || i == kSelectionMarkNoneItem) {
            if (CatalogueModel *model = s.model)
                for (LONG row = 0; row < s.itemCount; ++row)
                    RowMark(*model, s.variant, row) = i == kSelectionMarkAllItem ? 1 : 0;
            if (s.listWindow) InvalidateRect(s.listWindow, nullptr, TRUE);
            continue;
        }
        // A scroll arrow holds the mouse while pressed, as a real one does:
        // the release ends the repeat wherever it happens.
        if ((i == kSelectionUpItem || i == kSelectionDownItem) && GetCapture() != window) SetCapture(window);
        // With no hidden rows the whole list fits, and a press on a scroll item moves nothing.
        if (s.list.hidden != 0) {
            ScrollSelectionList(window, s, i, y);
            // The lit row moved with the list: it goes dark where it now is.
            InvalidateRow(s, s.hoveredRow);
            s.hoveredRow = -1;
        }
        break;
    }
    HoverPass(window, s, x, y);
}

void LoadSelectionItems(SelectionState &s) {
    static_assert(std::size(content::kSelectionItem) == kSelectionItems);
    for (int i = 0; i < kSelectionItems; ++i) {
        const content::Item &item = content::kSelectionItem[i];
        InitBitmapRect(&s.items[i], item.place.left, item.place.top, item.place.Right(), item.place.Bottom(),
                       item.picture);
    }
    // InitBitmapRect has just set the thumb to its place in the manifest; this moves it to the
    // kept scroll place, so s.list must be filled in before this function is called.
    PlaceThumb(s);
}

LRESULT CALLBACK SelectionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        SelectionState *s = TakeSideWindowState<SelectionState>(window, lParam);
        s->repeatStopped = true;
        SetTimer(window, kRepeatTimer, kRepeatPeriod, nullptr);
        return 0;
    }
    SelectionState *s = StateOf(window);
    if (message == WM_NCDESTROY) {
        FreeSideWindowState<SelectionState>(window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Messages such as WM_NCCREATE arrive before WM_CREATE has handed over the state and need the
    // default handling for creation to go on.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            CreateSelectionList(window, *s);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintSelection(window, *s);
            return 0;
        case WM_TIMER:
            if (!s->repeatStopped) {
                const BitmapRect &item = s->items[s->pressedItem];
                // Presses just inside the held item's corner: one at (300, 40) gets a press at
                // (301, 41). PressAt then finds the same item wherever the pointer is.
                SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 1, item.top + 1));
            }
            return 0;
        case WM_LBUTTONDOWN:
            PressAt(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONUP:
            s->repeatStopped = true;
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Capture can be lost without a button release reaching this window, and the repeat
            // would otherwise run on.
            s->repeatStopped = true;
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_DESTROY: {
            KillTimer(window, kRepeatTimer);
            s->repeatStopped = true;
            // The state is still there during WM_DESTROY and goes on WM_NCDESTROY, so the scroll
            // place is saved here, under the variant this window was opened with.
            keptPlace[VariantIndex(s->variant)] = s->list;
            if (openWindow == window) openWindow = nullptr;
            s->listWindow = nullptr;
            HWND catalogue = s->catalogue;
            if (IsWindow(catalogue)) {
                // Enabled before SetFocus, because a disabled window cannot take the keyboard
                // focus.
                SetWindowDisabled(catalogue, false);
                SetFocus(catalogue);
                InvalidateRect(catalogue, nullptr, TRUE);
                UpdateWindow(catalogue);
            }
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterSelectionClasses(HBRUSH listBackground) {
    const HCURSOR arrow = ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW);
    const HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    RegisterSideWindowClass({"Select", &SelectionProc, CS_DBLCLKS, arrow, nullptr, icon, true});
    // ListProc leaves erasing to the default handler, which fills the list with this class brush.
    // The Select class has none, as its picture covers the window.
    RegisterSideWindowClass({"ChildWind", &ListProc, CS_DBLCLKS, arrow, listBackground, icon, true});
}

}  // namespace

// Does nothing when a selection window is already open or there is no model. It returns 0 in every
// case, so the result does not tell whether a window was opened. The model and listFont are
// borrowed from the catalogue.
int OpenSelectionWindow(HWND catalogue, CatalogueModel *model, HFONT listFont, POINT topLeft) {
    if (openWindow || !model) return 0;
    auto state = std::make_unique<SelectionState>();
    SelectionState &s = *state;
    s.catalogue = catalogue;
    s.model = model;
    s.listFont = listFont;
    s.variant = model->variant;
    const bool products = s.variant == SelectionVariant::Products;
    s.itemCount = products ? model->data.ProductCount() : model->data.ServiceCount();
    s.title = products ? "Выбор фирм по товарам"_cp1251 : "Выбор фирм по услугам"_cp1251;
    s.list = keptPlace[VariantIndex(s.variant)];
    LoadSelectionItems(s);
    s.background.reset(LoadScreenPicture(content::kSelectionBackground));
    s.listBrush.reset(CreateSolidBrush(RGB(239, 231, 173)));
    s.checkIcon.reset(
        static_cast<HICON>(LoadImageA(nullptr, content::kSelectionCheck, IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    s.thumbPicture.reset(static_cast<HBITMAP>(LoadImageA(nullptr, content::kSelectionItem[kSelectionThumbItem].picture,
                                                         IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    RegisterSelectionClasses(s.listBrush.get());
    // The window takes the record on WM_CREATE; should it never get that far,
    // the record goes here.
    HWND window = CreateSideWindow("Select", "", WS_POPUP | WS_CLIPCHILDREN,
                                   RECT{topLeft.x, topLeft.y, topLeft.x + kWindowWidth, topLeft.y + kWindowHeight},
                                   catalogue, &state);
    // Read back through the window, which owns the state since WM_CREATE; a null here means the
    // handover did not happen.
    SelectionState *created = StateOf(window);
    if (!window || !created) return 0;
    openWindow = window;
    SetWindowDisabled(catalogue, true);
    ShowWindow(window, SW_SHOW);
    CreateSelectionList(window, *created);  // when no size notification came first
    UpdateWindow(window);
    return 0;
}

HWND SelectionWindow() { return openWindow; }

// Checks the window procedure before reading the state, since another class of window may keep
// something else in its user data. The pointer is valid only until the window is destroyed.
const SelectionState *SelectionStateOf(HWND window) {
    if (!window || GetWindowLongA(window, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&SelectionProc)) return nullptr;
    return StateOf(window);
}
