/*
 * Runs a popup in which rows of the product or service table, chosen by productMode, are marked by
 * clicks. OpenSelectionWindow restores the variant's scroll position, loads the pictures,
 * registers the window classes and creates the popup; SelectionProc counts the rows before its
 * size message creates the child list, whose storage and scroll range depend on that count.
 * Presses go through PressAt to the marks or to ScrollSelectionList, which moves firstRow and
 * thumbTop together, and both paint functions draw from these globals. Marks are written straight
 * into the catalogue tables. WM_DESTROY releases the pictures and enables the catalogue window
 * again.
 */
#include "catalogue/selection_window.h"

#include <cstdlib>
#include <cstring>

#include "catalogue/catalogue_window.h"
#include "shell/cp1251_literal.h"
#include "shell/shell_globals.h"

LONG itemCount = 0;
LONG hiddenRows = 0;
LONG firstRow = 0;
LONG thumbTop = kThumbTopMin;
// Index into selectionItems of the last item hit by a press; the timer presses it again while
// repeatStopped is 0.
LONG pressedItem = 0;
LONG repeatStopped = 1;
// -1 when no row is lit. A click in the list toggles this row, so it is reset when the rows move
// under a resting pointer.
LONG hoveredRow = -1;
HWND selectionWindow = nullptr;
HWND selectionList = nullptr;
BitmapRect selectionItems[kSelectionItems];

namespace {

constexpr int kWindowWidth = 340, kWindowHeight = 535;
constexpr RECT kListPlace{23, 37, 23 + 276, 37 + kSelectionListHeight};
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatPeriod = 400;

RECT *rowRects = nullptr;  // itemCount entries, or null when they could not be had
char title[64]{};
HBITMAP background = nullptr;
HBRUSH listBrush = nullptr;
HICON checkIcon = nullptr;
HBITMAP thumbPicture = nullptr;
// Items whose lit picture may be on the screen.
bool itemLit[kSelectionItems]{};

// Each variant's list is where it was left: firstRow and thumbTop belong to
// positionMode's list (1 products, 0 services, -1 neither yet), the other
// variant's position waits here. Carried over, the products' position opened
// the shorter services list scrolled past its first entries.
struct ListPosition {
    LONG first = 0, thumb = kThumbTopMin;
};
ListPosition savedPosition[2];
LONG positionMode = -1;

// Swaps the scroll position when the variant differs from the last opening. On the first opening
// positionMode is -1, so nothing is saved and firstRow and thumbTop keep their initial values.
void TakeVariantPosition() {
    const LONG mode = productMode == 1 ? 1 : 0;
    if (mode != positionMode && positionMode >= 0) {
        savedPosition[positionMode] = {firstRow, thumbTop};
        firstRow = savedPosition[mode].first;
        thumbTop = savedPosition[mode].thumb;
    }
    positionMode = mode;
}

bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

// No range check here: callers pass rows from 0 to itemCount - 1. itemCount is taken once at
// window creation, so productMode and the tables must stay as they are while the window is open.
const char *RowName(LONG row) { return productMode == 1 ? catalogue.products[row].name : catalogue.services[row].name; }

// Returns a reference into the catalogue table itself, so a write through it is the stored mark
// and there is no copy to apply later.
LONG &RowMark(LONG row) { return productMode == 1 ? catalogue.products[row].marked : catalogue.services[row].marked; }

// The + 1 leaves one empty row above the first: with firstRow 5, row 5 spans y 20 to 40 and row 4
// spans 0 to 20. PaintList uses the same formula, and the two must agree or the lit row would not
// be the one under the pointer.
RECT RowRect(LONG row) {
    const LONG top = (row - firstRow + 1) * kSelectionRowHeight;
    return RECT{0, top, 400, top + kSelectionRowHeight};
}

// A row of -1 is accepted and ignored, so callers can pass hoveredRow unchecked. The erase flag is
// needed because unlit text is drawn transparently and would otherwise leave the old highlight or
// check mark behind it.
void InvalidateRow(LONG row) {
    if (!selectionList || row < 0 || row >= itemCount) return;
    // Where the row is now: the list may have scrolled since a pointer move
    // noted its place.
    RECT r = RowRect(row);
    InvalidateRect(selectionList, &r, TRUE);
}

void PaintList(HWND list) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    if (!dc) return;
    HGDIOBJ oldFont = SelectObject(dc, catalogueListFont);
    for (LONG i = 0; i < itemCount; ++i) {
        const LONG y = (i - firstRow + 1) * kSelectionRowHeight;
        if (y + kSelectionRowHeight < 0 || y > kSelectionListHeight) continue;  // out of sight
        if (RowMark(i) == 1 && checkIcon) DrawIcon(dc, 5, y, checkIcon);
        if (i == hoveredRow) {
            // Opaque mode fills just the cells behind the characters, so the dark bar is as long
            // as the name and not as wide as the list.
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, RGB(0, 0, 120));
            SetTextColor(dc, RGB(255, 255, 255));
        } else {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
        }
        const char *name = RowName(i);
        TextOutA(dc, 20, y, name, static_cast<int>(std::strlen(name)));
    }
    SelectObject(dc, oldFont);
    EndPaint(list, &ps);
}

// Finds the row under the pointer by testing the rectangles in turn. Two rows are repainted when
// the lit row changes and none while the pointer stays within it, which avoids flicker.
void ListPointerMoved(int x, int y) {
    for (LONG i = 0; i < itemCount; ++i) {
        const RECT r = RowRect(i);
        if (rowRects) rowRects[i] = r;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            if (i != hoveredRow) {
                InvalidateRow(hoveredRow);
                hoveredRow = i;
                InvalidateRow(i);
            }
            return;
        }
    }
    if (hoveredRow >= 0) {
        InvalidateRow(hoveredRow);
        hoveredRow = -1;
    }
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The array is sized once, so itemCount must be set before the list is created and
            // must not grow while it exists.
            rowRects = itemCount > 0 ? static_cast<RECT *>(std::calloc(itemCount, sizeof(RECT))) : nullptr;
            return 0;
        case WM_PAINT:
            PaintList(list);
            return 0;
        case WM_MOUSEMOVE:
            ListPointerMoved(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONDOWN:
            // The click's own coordinates are not read: it acts on the row lit by the last pointer
            // move.
            if (hoveredRow >= 0 && hoveredRow < itemCount) {
                LONG &mark = RowMark(hoveredRow);
                mark = mark ? 0 : 1;
                InvalidateRow(hoveredRow);
            }
            return 0;
        case WM_LBUTTONUP:
            // Without capture a release over the child list comes here and not to SelectionProc,
            // so the repeat is ended here too.
            repeatStopped = 1;
            return 0;
        case WM_DESTROY:
            std::free(rowRects);
            rowRects = nullptr;
            return 0;
        default:
            return DefWindowProcA(list, message, wParam, lParam);
    }
}

// Reached from WM_SIZE and again from OpenSelectionWindow; the first test makes the second call do
// nothing. The parent comes as a parameter because selectionWindow is still null while
// CreateWindowExA is sending its messages.
void CreateSelectionList(HWND window) {
    if (selectionList) return;
    hiddenRows = HiddenRowsFor(itemCount);
    selectionList = CreateWindowExA(WS_EX_TRANSPARENT, "ChildWind", "", WS_CHILD, kListPlace.left, kListPlace.top,
                                    kListPlace.right - kListPlace.left, kListPlace.bottom - kListPlace.top, window,
                                    nullptr, AppInstance, nullptr);
    ShowWindow(selectionList, SW_SHOW);
    UpdateWindow(selectionList);
    if (firstRow > hiddenRows) firstRow = hiddenRows;
    if (thumbTop > kThumbTopMax) thumbTop = kThumbTopMax;
    // The thumb's hit rectangle has to follow thumbTop, which PaintSelection uses to draw it; 29
    // is the height of the thumb in both places.
    selectionItems[5].top = thumbTop;
    selectionItems[5].bottom = thumbTop + 29;
}

void PaintSelection(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    // The list paints its own background.
    ExcludeClipRect(dc, kListPlace.left, kListPlace.top, kListPlace.right, kListPlace.bottom);
    // The background goes first because WM_ERASEBKGND erases nothing; the title, the thumb and the
    // lit pictures are laid over it in that order.
    DrawBitmap(dc, 0, 0, kWindowWidth, kWindowHeight, background);
    HFONT titleFont = MakeDecipointFont(dc, "Arial Cyr", 130, 0);
    HGDIOBJ old = SelectObject(dc, titleFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 20, 14, title, static_cast<int>(std::strlen(title)));
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(titleFont);
    DrawBitmap(dc, 306, thumbTop, 23, 29, thumbPicture);
    // What the pointer or the keyboard lit stays lit.
    for (int i = 0; i < kSelectionItems; ++i)
        if (itemLit[i]) DrawBitmapRect(dc, selectionItems[i]);
    EndPaint(window, &ps);
}

// Lights the item under the pointer among 0 to 4 and darkens those left. It also decides whether a
// held press goes on repeating: anywhere but on a scroll arrow, items 3 and 4, the repeat stops.
void HoverPass(HWND window, int x, int y) {
    bool stop = true;
    HDC dc = nullptr;
    for (int i = 0; i <= 4; ++i) {
        const BitmapRect &item = selectionItems[i];
        if (Contains(item, x, y)) {
            if (!dc) dc = GetDC(window);
            DrawBitmapRect(dc, item);
            itemLit[i] = true;
            stop = !(i == 3 || i == 4);
        } else if (itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            InvalidateRect(window, &r, TRUE);
            itemLit[i] = false;
        }
    }
    if (dc) ReleaseDC(window, dc);
    if (stop) repeatStopped = 1;
}

// Handles real presses and those the timer sends. The repeat is switched on first, and the closing
// HoverPass switches it off again unless the point is on an arrow, so marking buttons and the
// track act once per press.
void PressAt(HWND window, int x, int y) {
    repeatStopped = 0;
    for (int i = 0; i < kSelectionItems; ++i) {
        if (!Contains(selectionItems[i], x, y)) continue;
        pressedItem = i;
        if (i == 0) {
            HWND catalogueOwner = catalogueWindow;
            // WM_DESTROY runs inside this call and enables the catalogue window before WM_USER
            // reaches it. The handle is dead afterwards, hence the return without a HoverPass.
            DestroyWindow(window);
            if (catalogueOwner) SendMessageA(catalogueOwner, WM_USER, 0, 0);
            return;
        }
        if (i == 1 || i == 2) {
            for (LONG row = 0; row < itemCount; ++row) RowMark(row) = i == 1 ? 1 : 0;
            if (selectionList) InvalidateRect(selectionList, nullptr, TRUE);
            continue;
        }
        // A scroll arrow holds the mouse while pressed, as a real one does:
        // the release ends the repeat wherever it happens.
        if ((i == 3 || i == 4) && GetCapture() != window) SetCapture(window);
        // A list that fits has no hidden rows and does not scroll; the test also keeps the
        // precondition of ComputeSelectionScroll that hidden is not 0.
        if (hiddenRows != 0) {
            ScrollSelectionList(i, y);
            // The lit row moved with the list: it goes dark where it now is.
            InvalidateRow(hoveredRow);
            hoveredRow = -1;
        }
        // The thumb, item 5, lies inside the track, item 6. Stopping at the first hit keeps a
        // press on the thumb from scrolling a second time as a press on the track.
        break;
    }
    HoverPass(window, x, y);
}

LRESULT CALLBACK SelectionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Has to be set here, since the WM_SIZE that follows creates the list from it.
            itemCount = productMode == 1 ? catalogue.productCount : catalogue.serviceCount;
            std::strcpy(title, productMode == 1 ? "Выбор фирм по товарам"_cp1251 : "Выбор фирм по услугам"_cp1251);
            repeatStopped = 1;
            SetTimer(window, kRepeatTimer, kRepeatPeriod, nullptr);
            return 0;
        case WM_SIZE:
            CreateSelectionList(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintSelection(window);
            return 0;
        case WM_TIMER:
            // The timer runs as long as the window does and repeatStopped gates it. The press is
            // sent to a point just inside the item, (310, 453) for the down arrow, so that PressAt
            // finds the same item and HoverPass keeps the repeat going.
            if (repeatStopped == 0) {
                const BitmapRect &item = selectionItems[pressedItem];
                SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 1, item.top + 1));
            }
            return 0;
        case WM_LBUTTONDOWN:
            PressAt(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_LBUTTONUP:
            repeatStopped = 1;
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Capture can be taken away without a button release, for instance by another window;
            // the arrow must not go on scrolling then.
            repeatStopped = 1;
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_DESTROY: {
            KillTimer(window, kRepeatTimer);
            repeatStopped = 1;
            selectionWindow = nullptr;
            selectionList = nullptr;
            if (listBrush) DeleteObject(listBrush);
            listBrush = nullptr;
            if (checkIcon) DestroyIcon(checkIcon);
            checkIcon = nullptr;
            if (thumbPicture) DeleteObject(thumbPicture);
            thumbPicture = nullptr;
            if (background) DeleteObject(background);
            background = nullptr;
            for (BitmapRect &item : selectionItems) {
                if (item.bitmap) DeleteObject(item.bitmap);
                item.bitmap = nullptr;
            }
            if (catalogueWindow) {
                // A disabled window takes no keyboard input, so the style bit is cleared before
                // the focus is given back.
                SetWindowLongA(catalogueWindow, GWL_STYLE, GetWindowLongA(catalogueWindow, GWL_STYLE) & ~WS_DISABLED);
                SetFocus(catalogueWindow);
                InvalidateRect(catalogueWindow, nullptr, TRUE);
                UpdateWindow(catalogueWindow);
            }
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The classes are registered anew at each opening because the list's class holds listBrush, which
// is created per opening and deleted in WM_DESTROY. A name still registered would make
// RegisterClassA fail, hence the unregistering first.
void RegisterSelectionClasses() {
    UnregisterClassA("Select", AppInstance);
    WNDCLASSA select{};
    select.style = CS_DBLCLKS;
    select.lpfnWndProc = SelectionProc;
    select.hInstance = AppInstance;
    select.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    select.hCursor = ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW);
    select.lpszClassName = "Select";
    RegisterClassA(&select);

    UnregisterClassA("ChildWind", AppInstance);
    WNDCLASSA list = select;
    list.lpfnWndProc = ListProc;
    list.hbrBackground = listBrush;
    list.lpszClassName = "ChildWind";
    RegisterClassA(&list);
}

}  // namespace

// The division gives 20 whole rows and two are held back, so 18 rows fit: 30 rows give 12 hidden
// ones, 10 rows give 0.
LONG HiddenRowsFor(LONG rows) {
    const LONG hidden = rows + 2 - kSelectionListHeight / kSelectionRowHeight;
    return hidden > 0 ? hidden : 0;
}

// An arrow moves one row and one step of the thumb; the thumb and the track bring the thumb's top
// to y and derive the rows from that distance. With 12 hidden rows a step is 345 / 12 = 28 pixels,
// so a press at y 130 with the thumb at 46 moves it 84 pixels and the list 3 rows.
SelectionScroll ComputeSelectionScroll(int item, int y, LONG hidden, LONG first, LONG thumb) {
    // Beyond 345 hidden rows a row is less than a pixel of travel: one pixel
    // per row keeps the division defined.
    LONG step = hidden > 0 ? kThumbTravel / hidden : kThumbTravel;
    if (step < 1) step = 1;
    SelectionScroll s{0, 0};
    if (item == 3) {
        s = {-1, -step};
    } else if (item == 4) {
        s = {1, step};
    } else {
        s.move = y - thumb;
        s.rows = s.move / step;
    }
    // These limits keep first + rows between 0 and hidden, and the thumb between 0 and
    // kThumbTopMax; its real upper end, kThumbTopMin, is enforced by the caller.
    if (s.rows < -first) s.rows = -first;
    if (s.rows > hidden - first) s.rows = hidden - first;
    if (s.move < -thumb) s.move = -thumb;
    if (s.move > kThumbTopMax - thumb) s.move = kThumbTopMax - thumb;
    return s;
}

void ScrollSelectionList(int item, int y) {
    const SelectionScroll s = ComputeSelectionScroll(item, y, hiddenRows, firstRow, thumbTop);
    if (s.move != 0) {
        thumbTop += s.move;
        // An up press at the top with a step of 28 would put the thumb at 18; it is brought back
        // to 46.
        if (thumbTop < kThumbTopMin) thumbTop = kThumbTopMin;
        selectionItems[5].top = thumbTop;
        selectionItems[5].bottom = thumbTop + 29;
        if (selectionWindow) {
            InvalidateRect(selectionWindow, nullptr, TRUE);
            UpdateWindow(selectionWindow);
        }
    }
    if (s.rows != 0) {
        firstRow += s.rows;
        // Positive rows move the contents up, so the offset is negative: one row down shifts the
        // pixels by -20.
        if (selectionList) ScrollWindow(selectionList, 0, -kSelectionRowHeight * s.rows, nullptr, nullptr);
    }
    if (selectionList) {
        InvalidateRect(selectionList, nullptr, TRUE);
        UpdateWindow(selectionList);
    }
}

void LoadSelectionItems() {
    struct ItemPlace {
        LONG left, top, right, bottom;
        const char *picture;
    };
    // The index is the item number tested in PressAt, HoverPass and ComputeSelectionScroll, so the
    // order is fixed. The track ends at 449, the bottom of a 29 pixel thumb standing at
    // kThumbTopMax.
    static const ItemPlace places[kSelectionItems] = {
        {254, 480, 321, 515, "Database_Source\\dblok_1.bmp"},
        {16, 460, 161, 480, "Database_Source\\mrka_1.bmp"},
        {170, 460, 305, 480, "Database_Source\\mrkn_1.bmp"},
        {309, 35, 327, 46, "Database_Source\\sbup_1.bmp"},
        {309, 452, 327, 463, "Database_Source\\sbdn_1.bmp"},
        {306, 46, 329, 75, "Database_Source\\sboff.bmp"},
        {306, 46, 329, 449, nullptr},
    };
    for (int i = 0; i < kSelectionItems; ++i) {
        const ItemPlace &p = places[i];
        InitBitmapRect(&selectionItems[i], p.left, p.top, p.right, p.bottom, p.picture);
    }
    // The table holds the thumb at its topmost place; a remembered position replaces it.
    selectionItems[5].top = thumbTop;
    selectionItems[5].bottom = thumbTop + 29;
}

int OpenSelectionWindow(POINT topLeft) {
    if (selectionWindow || !catalogueWindow) return 0;
    for (bool &lit : itemLit) lit = false;
    // Must precede LoadSelectionItems, which places the thumb's rectangle by thumbTop.
    TakeVariantPosition();
    LoadSelectionItems();
    background = LoadScreenPicture("Database_Source\\db list.jpg");
    listBrush = CreateSolidBrush(RGB(239, 231, 173));
    checkIcon =
        static_cast<HICON>(LoadImageA(nullptr, "Database_Source\\checker.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    thumbPicture =
        static_cast<HBITMAP>(LoadImageA(nullptr, "Database_Source\\sboff.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // Comes after listBrush is created, because the class takes the brush for the list's
    // background.
    RegisterSelectionClasses();
    selectionWindow = CreateWindowExA(0, "Select", "", WS_POPUP | WS_CLIPCHILDREN, topLeft.x, topLeft.y, kWindowWidth,
                                      kWindowHeight, catalogueWindow, nullptr, AppInstance, nullptr);
    if (!selectionWindow) return 0;
    SetWindowLongA(catalogueWindow, GWL_STYLE, GetWindowLongA(catalogueWindow, GWL_STYLE) | WS_DISABLED);
    ShowWindow(selectionWindow, SW_SHOW);
    CreateSelectionList(selectionWindow);  // when no size notification came first
    UpdateWindow(selectionWindow);
    return 0;
}
