/*
 * Shows firms from loaded tables one at a time on a card and lets the user page, search and narrow
 * them. The tables sit in catalogue; selection lists the indexes of the firms currently shown, and
 * cardPosition picks one entry of it. Input handlers change that shared state, invalidate the
 * window and call UpdateWindow, so that PaintCatalogue and then DrawFirmCard draw the new state at
 * once. OpenCatalogue must load the tables before it sizes and fills selection, and it creates the
 * window last; CloseCatalogue destroys the windows before it frees what they draw from.
 */
#include "catalogue/catalogue_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/selection_window.h"
#include "shell/cp1251_literal.h"
#include "shell/screen_window.h"
#include "shell/shell_globals.h"

CatalogueData catalogue;
LONG *selection = nullptr;
// Only the first selectionCount entries of selection count; after a filter the entries behind them
// are leftovers.
LONG selectionCount = 0;
// A position in selection, not a firm index. The two are equal only while all firms are selected,
// because ResetSelection then makes selection[i] equal i.
LONG cardPosition = 0;
LONG recordsFound = 1;
LONG productMode = 1;
// Index into catalogueItems, matching the cases in PressAt: 0 closes, 1 and 2 page, 3 and 4 open
// the selection window, 5 selects all firms again, 6 is the search box.
LONG focusItem = 0;
LONG searchCaretX = 0;
HWND catalogueWindow = nullptr;
HFONT catalogueListFont = nullptr;
BitmapRect catalogueItems[kCatalogueItems];

namespace {

// Indexes both kAreaPlaces and cardAreas, so the order must match the table below. The two status
// areas must stay next to each other, as DrawStatusText loops from the left one to the right one.
enum CardArea { NameArea, ContactsArea, ListArea, InfoArea, LeftStatusArea, RightStatusArea, kCardAreas };

// Pixels in the catalogue window. The background is drawn there from 0, 0, so the same numbers
// also locate the piece of the picture beneath an area.
struct AreaPlace {
    int x, y, width, height;
};
constexpr AreaPlace kAreaPlaces[kCardAreas] = {
    {60, 77, 284, 17},    {62, 140, 650, 90}, {62, 235, 325, 234},
    {350, 235, 375, 234}, {61, 487, 411, 16}, {481, 487, 168, 16},
};
constexpr RECT kSearchRect{41, 575, 232, 592};
// Where the lines of the products and services end: the information area
// overlaps the right of the list area, and its background, copied before its
// text, would cut a longer line mid-letter.
constexpr int kListRight = kAreaPlaces[InfoArea].x - kAreaPlaces[ListArea].x;
// A piece of the information text this long is the last one drawn.
constexpr size_t kLongInfoPiece = 325;

HWND cardAreas[kCardAreas]{};
HWND searchBox = nullptr;
// Drawn by PaintCatalogue as the whole window and by BeginArea piece by piece, so it has to live
// as long as the windows do.
HBITMAP background = nullptr;
HBITMAP caretPicture = nullptr;
HBRUSH blackBrush = nullptr;
HCURSOR catalogueWaitCursor = nullptr;
HFONT nameFont = nullptr;
HFONT bodyFont = nullptr;
HFONT headingFont = nullptr;
HFONT searchFont = nullptr;
char searchText[kSearchTextMax + 1]{};
// The search box takes typed text only while it is active: after a click on it,
// a Tab onto its place or a character typed. Enter then searches instead of
// acting on the focused item.
bool searchBoxActive = false;
// Items whose lit picture may be on the screen.
bool itemLit[kCatalogueItems]{};

// The right and bottom edges are outside, so an item from 705 to 737 covers x 705 to 736.
bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

// A point just inside the item, packed as a mouse message carries it. The keyboard handlers send
// it so that keys take the same path as the mouse.
LPARAM InnerPoint(const BitmapRect &item) { return MAKELPARAM(item.left + 1, item.top + 1); }

// UpdateWindow sends WM_PAINT before it returns, so the state to be shown must be set before this
// is called.
void RefreshCatalogue() {
    if (!catalogueWindow) return;
    InvalidateRect(catalogueWindow, nullptr, TRUE);
    UpdateWindow(catalogueWindow);
}

// An area is a transparent surface over the background: its earlier text goes
// by copying the background beneath it back first.
HDC BeginArea(CardArea area) {
    HWND window = cardAreas[area];
    // The handles are null before the areas are created and after WM_DESTROY, so drawing then ends
    // here. A caller that gets a device context must hand it back through EndArea with the same
    // area.
    if (!window) return nullptr;
    HDC dc = GetDC(window);
    if (!dc) return nullptr;
    const AreaPlace &place = kAreaPlaces[area];
    if (background) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, background);
        // The target starts at the area's own corner, the source at the area's place in the
        // picture. The name area, for instance, takes its 284 by 17 pixels from 60, 77.
        BitBlt(dc, 0, 0, place.width, place.height, source, place.x, place.y, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    return dc;
}

void EndArea(CardArea area, HDC dc) {
    ReleaseDC(cardAreas[area], dc);
    // Takes away the area's pending repaint, so the static control gets no WM_PAINT of its own for
    // what has just been drawn.
    ValidateRect(cardAreas[area], nullptr);
}

// A null firm still runs BeginArea, which wipes the earlier name. The other card parts treat null
// the same way.
void DrawName(const FirmRecord *firm) {
    HDC dc = BeginArea(NameArea);
    if (!dc) return;
    if (firm) {
        HGDIOBJ old = SelectObject(dc, nameFont);
        if (IsFeaturedFirm(firm->name)) SetTextColor(dc, RGB(255, 0, 0));
        TextOutA(dc, 0, 0, firm->name, static_cast<int>(std::strlen(firm->name)));
        SelectObject(dc, old);
    }
    EndArea(NameArea, dc);
}

void DrawLabelled(HDC dc, int y, const char *label, const char *value) {
    char line[128];
    // snprintf cuts a long value to fit the 128 bytes and always terminates the line.
    std::snprintf(line, sizeof line, "%s %s", label, value);
    TextOutA(dc, 20, y, line, static_cast<int>(std::strlen(line)));
}

void DrawContacts(const FirmRecord *firm) {
    HDC dc = BeginArea(ContactsArea);
    if (!dc) return;
    if (firm) {
        HGDIOBJ old = SelectObject(dc, bodyFont);
        TextOutA(dc, 20, 0, firm->address, static_cast<int>(std::strlen(firm->address)));
        // The rows are fixed: the phone is drawn even when empty, and a firm without a fax leaves
        // the row at 40 blank while its e-mail stays at 60.
        DrawLabelled(dc, 20, "тел."_cp1251, firm->phone);
        if (firm->fax[0]) DrawLabelled(dc, 40, "факс"_cp1251, firm->fax);
        if (firm->email[0]) DrawLabelled(dc, 60, "e_mail", firm->email);
        SelectObject(dc, old);
    }
    EndArea(ContactsArea, dc);
}

// The names linked to the firm, one below the other from y = top; the height
// they took.
template <typename Record>
int DrawLinkedNames(HDC dc, int top, LONG firmId, const FirmLink *links, LONG linkCount, const Record *records,
                    LONG recordCount) {
    // Running height of the wrapped names. DrawTextA returns the height it used, so two names of
    // 20 and 40 pixels from top 50 start at 50 and 70, and the result is 60. No match gives 0,
    // which tells DrawLists to leave the heading out.
    int h = 0;
    for (LONG l = 0; l < linkCount; ++l) {
        if (links[l].firmId != firmId) continue;
        for (LONG r = 0; r < recordCount; ++r) {
            if (records[r].id != links[l].itemId) continue;
            RECT box{20, top + h, kListRight, top + kAreaPlaces[ListArea].height + h};
            h += DrawTextA(dc, records[r].name, -1, &box, DT_WORDBREAK);
        }
    }
    return h;
}

void DrawHeading(HDC dc, int y, const char *text) {
    HGDIOBJ old = SelectObject(dc, headingFont);
    TextOutA(dc, 20, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, old);
}

// Space between the products and the heading of the services below them.
constexpr int kListGap = 10;

void DrawLists(const FirmRecord *firm) {
    HDC dc = BeginArea(ListArea);
    if (!dc) return;
    if (firm) {
        HGDIOBJ old = SelectObject(dc, bodyFont);
        // The names are drawn before their heading, because only the returned height shows whether
        // the firm has any.
        const int products = DrawLinkedNames(dc, 50, firm->id, catalogue.firmProducts, catalogue.firmProductCount,
                                             catalogue.products, catalogue.productCount);
        if (products != 0) DrawHeading(dc, 20, "ТОВАРЫ"_cp1251);
        // A firm with both lists has its services below its products, so that
        // neither is drawn over the other.
        const int headingY = products != 0 ? 50 + products + kListGap : 20;
        SelectObject(dc, bodyFont);
        if (DrawLinkedNames(dc, headingY + 30, firm->id, catalogue.firmServices, catalogue.firmServiceCount,
                            catalogue.services, catalogue.serviceCount) != 0)
            DrawHeading(dc, headingY, "УСЛУГИ"_cp1251);
        SelectObject(dc, old);
    }
    EndArea(ListArea, dc);
}

void DrawInformation(const FirmRecord *firm) {
    HDC dc = BeginArea(InfoArea);
    if (!dc) return;
    if (firm) {
        HGDIOBJ old = SelectObject(dc, bodyFont);
        // Laid out within the area: its window would cut a wider line mid-letter.
        RECT box{20, 50, kAreaPlaces[InfoArea].width, kAreaPlaces[InfoArea].height};
        // Stays 0 until a piece has been drawn, so a firm without information text gets no heading
        // either.
        int lastHeight = 0;
        const char *piece = firm->info;
        while (*piece) {
            // A '<' separates pieces and is not drawn itself. "A<<B" draws A, skips the empty
            // piece without taking any height, and draws B directly below A.
            const char *end = std::strchr(piece, '<');
            const size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
            if (length > 0) {
                lastHeight = DrawTextA(dc, piece, static_cast<int>(length), &box, DT_WORDBREAK);
                // The next piece starts where this one ended; the bottom edge stays fixed at the
                // area's height.
                box.top += lastHeight;
                if (length >= kLongInfoPiece) break;
            }
            if (!end) break;
            piece = end + 1;
        }
        if (lastHeight != 0) DrawHeading(dc, 20, "ИНФОРМАЦИЯ"_cp1251);
        SelectObject(dc, old);
    }
    EndArea(InfoArea, dc);
}

void DrawSearchText(HDC dc) {
    RECT all{0, 0, kSearchRect.right - kSearchRect.left, kSearchRect.bottom - kSearchRect.top};
    FillRect(dc, &all, blackBrush ? blackBrush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Selected at every use: the search box keeps its own device context only
    // where the platform gives one per window.
    HGDIOBJ old = SelectObject(dc, searchFont);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(142, 170, 188));
    TextOutA(dc, 0, 0, searchText, static_cast<int>(std::strlen(searchText)));
    SelectObject(dc, old);
}

// Measures with the font DrawSearchText uses; with another one the caret would not stand at the
// end of the typed text.
LONG SearchTextWidth(HWND box) {
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, searchFont);
    SIZE size{};
    GetTextExtentPoint32A(dc, searchText, static_cast<int>(std::strlen(searchText)), &size);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    return size.cx;
}

void ActivateSearchBox(HWND box) {
    // The flag keeps a second caret from being created. SetFocus below sends WM_SETFOCUS, which
    // enters this function again; by then the flag is set and the box has the focus, so the inner
    // call only places the caret.
    if (!searchBoxActive) {
        // With a bitmap the caret takes its size from it; 2 by 15 applies only when caretPicture
        // is null, and the caret is then solid.
        CreateCaret(box, caretPicture, 2, 15);
        ShowCaret(box);
        searchBoxActive = true;
    }
    if (GetFocus() != box) SetFocus(box);
    SetCaretPos(searchCaretX, 1);
}

// Ends the typing without moving the keyboard focus, so the box may be inactive and still have the
// focus. SearchBoxChar and KeyReleased check both for that reason.
void DeactivateSearchBox() {
    if (!searchBoxActive) return;
    searchBoxActive = false;
    DestroyCaret();
}

void SearchFirm(HWND box) {
    // An empty text matches every name, so Enter in an empty box goes to the first firm.
    const int firm = FindFirmByPrefix(searchText);
    if (firm >= 0) {
        searchText[0] = 0;
        SetWindowTextA(box, searchText);
        searchCaretX = 1;
        SetCaretPos(1, 1);
        InvalidateRect(box, nullptr, FALSE);
        // FindFirmByPrefix returns an index into catalogue.firms. It serves as a position only
        // because ResetSelection puts all firms back in order, which also drops any filter and its
        // marks.
        cardPosition = firm;
        ResetSelection(1, 1);
        recordsFound = 1;
    } else {
        // The typed text and the card's position stay as they were: the same firm is drawn again,
        // with the not-found message in the left status area.
        recordsFound = 0;
    }
    RefreshCatalogue();
}

void SearchBoxChar(HWND box, int c) {
    if (c == '\r') {
        // A click elsewhere on the card ends the typing but leaves the
        // keyboard focus in the box: Enter still searches there.
        if (searchBoxActive || GetFocus() == box) SearchFirm(box);
        return;
    }
    // Backspace in an empty text only activates the box. A refused character, or one typed into a
    // full text, returns further down without activating anything.
    if (c == '\b') {
        const size_t length = std::strlen(searchText);
        ActivateSearchBox(box);
        if (length == 0) return;
        searchText[length - 1] = 0;
    } else if (!AppendSearchChar(searchText, c)) {
        return;
    } else {
        ActivateSearchBox(box);
    }
    SetWindowTextA(box, searchText);
    searchCaretX = SearchTextWidth(box);
    SetCaretPos(searchCaretX, 1);
    InvalidateRect(box, nullptr, FALSE);
}

LRESULT CALLBACK SearchBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
            ActivateSearchBox(box);
            return 0;
        case WM_KILLFOCUS:
            DeactivateSearchBox();
            return 0;
        case WM_LBUTTONDOWN:
            // Keeps the Tab order in step with the mouse: the next Tab goes on from the box, to (6
            // + 1) % 7 = 0.
            focusItem = 6;
            ActivateSearchBox(box);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(box, &ps);
            if (dc) DrawSearchText(dc);
            EndPaint(box, &ps);
            return 0;
        }
        case WM_CHAR:
            // Nothing is typed while a selection window holds the catalogue.
            if (catalogueWindow && IsWindowEnabled(catalogueWindow)) SearchBoxChar(box, static_cast<int>(wParam));
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // The catalogue's keys work wherever the focus is.
            if (catalogueWindow) return SendMessageA(catalogueWindow, message, wParam, lParam);
            return 0;
        default:
            return DefWindowProcA(box, message, wParam, lParam);
    }
}

// Serves the mouse and the Tab key alike. It covers items 0 to 5 only, so the search box never
// gets a lit picture and a point inside it just puts out the others.
void HoverPass(int x, int y) {
    if (!catalogueWindow) return;
    HDC dc = nullptr;
    for (int i = 0; i <= 5; ++i) {
        const BitmapRect &item = catalogueItems[i];
        if (Contains(item, x, y)) {
            if (!dc) dc = GetDC(catalogueWindow);
            DrawBitmapRect(dc, item);
            itemLit[i] = true;
        } else if (itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            // This only queues the repaint. The flag is cleared before the WM_PAINT arrives, so
            // PaintCatalogue then finds the item unlit and leaves plain background there.
            InvalidateRect(catalogueWindow, &r, TRUE);
            itemLit[i] = false;
        }
    }
    if (dc) ReleaseDC(catalogueWindow, dc);
}

void ShowNextFirm(int step) {
    if (selectionCount <= 0) return;  // nothing to page through
    if (step > 0)
        cardPosition = (cardPosition + 1) % selectionCount;
    else
        cardPosition = cardPosition == 0 ? selectionCount - 1 : cardPosition - 1;
    InvalidateRect(catalogueWindow, nullptr, TRUE);
    recordsFound = 1;
    UpdateWindow(catalogueWindow);
}

void OpenSelectionFromItem(int item) {
    // Set before the selection window opens. ApplySelection reads it later to decide which kind of
    // marks to filter by.
    productMode = item == 3 ? 1 : 0;
    HCURSOR previous = SetCursor(catalogueWaitCursor);
    RECT place{};
    GetWindowRect(catalogueWindow, &place);
    // The offset is added to the catalogue's corner from GetWindowRect, so the point is in screen
    // coordinates.
    OpenSelectionWindow(POINT{place.left + 460, place.top + 28});
    SetCursor(previous);
}

// true when the press closed the window.
bool PressAt(int x, int y) {
    // The message is sent by hand to end the typing and remove the caret. The real keyboard focus
    // does not move.
    if (searchBox) SendMessageA(searchBox, WM_KILLFOCUS, 0, 0);
    for (int i = 0; i < kCatalogueItems; ++i) {
        if (!Contains(catalogueItems[i], x, y)) continue;
        focusItem = i;
        switch (i) {
            case 0:
                DestroyWindow(catalogueWindow);
                // The window is gone here and WM_DESTROY has cleared catalogueWindow, so nothing
                // after this may draw into it.
                return true;
            case 1:
                ShowNextFirm(1);
                break;
            case 2:
                ShowNextFirm(-1);
                break;
            case 3:
            case 4:
                OpenSelectionFromItem(i);
                return false;
            case 5:
                InvalidateRect(catalogueWindow, nullptr, TRUE);
                ResetSelection(1, 1);
                cardPosition = 0;
                recordsFound = 1;
                UpdateWindow(catalogueWindow);
                return false;
            default:
                break;
        }
    }
    HoverPass(x, y);
    return false;
}

void SendPress(HWND window, int item) {
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(catalogueItems[item]));
}

void KeyReleased(HWND window, WPARAM key) {
    switch (key) {
        case VK_TAB:
            // Steps through 0 to 6 and back to 0. Item 6 is the search box, which is activated
            // instead of lit.
            focusItem = (focusItem + 1) % kCatalogueItems;
            if (focusItem == 6 && searchBox) {
                ActivateSearchBox(searchBox);
            } else {
                DeactivateSearchBox();
                // The keyboard focus leaves the box with the Tab.
                if (searchBox && GetFocus() == searchBox) SetFocus(window);
            }
            // A made-up mouse move lights the new item through HoverPass and puts out the one lit
            // before.
            SendMessageA(window, WM_MOUSEMOVE, 0, InnerPoint(catalogueItems[focusItem]));
            break;
        // The '\r' of the same key press has already reached SearchBoxChar as WM_CHAR, so this
        // release must not also close the window. It closes only when item 0 has the focus and the
        // search box has no part in it.
        case VK_RETURN:
            // An Enter that searched belongs to the search box.
            if (!searchBoxActive && focusItem == 0 && (!searchBox || GetFocus() != searchBox)) DestroyWindow(window);
            break;
        case VK_LEFT:
            focusItem = 2;
            SendPress(window, 2);
            break;
        case VK_RIGHT:
            focusItem = 1;
            SendPress(window, 1);
            break;
        case VK_DOWN:
            if (focusItem == 3 || focusItem == 4) SendPress(window, focusItem);
            break;
        default:
            break;
    }
}

void ApplySelection() {
    // The firm on the card, so that a selection of nothing keeps showing it.
    const LONG shownFirm =
        selection && cardPosition >= 0 && cardPosition < selectionCount ? selection[cardPosition] : cardPosition;
    int n;
    if (productMode == 1) {
        // Clears only the marks of the other kind, so the choice just made survives for the
        // filter.
        ResetSelection(1, 0);
        n = FilterFirmsByProducts();
    } else {
        ResetSelection(0, 1);
        n = FilterFirmsByServices();
    }
    InvalidateRect(catalogueWindow, nullptr, TRUE);
    // The filter returns the number it wrote but leaves selectionCount alone. When it is 0 nothing
    // was written, so the full list from ResetSelection still holds.
    if (n != 0) {
        selectionCount = n;
        recordsFound = 1;
        cardPosition = 0;
    } else if (shownFirm >= 0 && shownFirm < selectionCount) {
        // All firms are selected again: their positions are their indexes.
        cardPosition = shownFirm;
    }
    UpdateWindow(catalogueWindow);
}

// Runs inside WM_CREATE, before CreateWindowExA has returned, so catalogueWindow is not set yet
// and the parent has to come as an argument.
void CreateCardAreas(HWND window) {
    for (int a = 0; a < kCardAreas; ++a) {
        const AreaPlace &p = kAreaPlaces[a];
        cardAreas[a] = CreateWindowExA(WS_EX_TRANSPARENT, "static", "", WS_CHILD | WS_VISIBLE, p.x, p.y, p.width,
                                       p.height, window, nullptr, AppInstance, nullptr);
    }
    HDC dc = GetDC(cardAreas[NameArea]);
    nameFont = MakeDecipointFont(dc, "Arial Cyr", 150, kFontBold);
    catalogueListFont = MakeDecipointFont(dc, "Arial Cyr", 110, 0);
    bodyFont = MakeDecipointFont(dc, "Times New Roman Cyr", 130, 0);
    headingFont = MakeDecipointFont(dc, "Times New Roman Cyr", 140, kFontBold);
    searchFont = MakeDecipointFont(dc, "Courier New Cyr", 120, 0);
    ReleaseDC(cardAreas[NameArea], dc);
}

void PaintCatalogue(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        // Keeps the background picture from being painted over the search box, which draws itself.
        ExcludeClipRect(dc, kSearchRect.left, kSearchRect.top, kSearchRect.right, kSearchRect.bottom);
        DrawBitmap(dc, 0, 0, kScreenWidth, kScreenHeight, background);
        // What the pointer or the keyboard lit stays lit.
        for (int i = 0; i < kCatalogueItems; ++i)
            if (itemLit[i]) DrawBitmapRect(dc, catalogueItems[i]);
    }
    const RECT painted = ps.rcPaint;
    EndPaint(window, &ps);
    // Repainting the lit look of an item leaves the card as it is.
    for (const AreaPlace &place : kAreaPlaces) {
        const RECT area{place.x, place.y, place.x + place.width, place.y + place.height};
        RECT common;
        if (IntersectRect(&common, &area, &painted)) {
            DrawFirmCard(cardPosition);
            break;
        }
    }
}

LRESULT CALLBACK CatalogueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateCardAreas(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintCatalogue(window);
            return 0;
        case WM_LBUTTONDOWN:
            // The casts to short keep the sign of the coordinates; without them a position of -1
            // would be read as 65535.
            PressAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_KEYUP:
            // No key acts while a selection window holds the catalogue.
            if (IsWindowEnabled(window)) KeyReleased(window, wParam);
            return 0;
        case WM_CHAR:
            // Typing goes to the search box wherever the focus is.
            if (searchBox && IsWindowEnabled(window)) SearchBoxChar(searchBox, static_cast<int>(wParam));
            return 0;
        case WM_USER:
            ApplySelection();
            return 0;
        case WM_DESTROY:
            // The selection window goes first. Clearing the handles afterwards makes late hover
            // and drawing calls do nothing and tells CloseCatalogue that the window is already
            // gone.
            if (selectionWindow) DestroyWindow(selectionWindow);
            DeactivateSearchBox();
            catalogueWindow = nullptr;
            searchBox = nullptr;
            for (HWND &area : cardAreas) area = nullptr;
            // Ends the message loop that runs the catalogue.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterCatalogueClasses() {
    // RegisterClassA refuses a name that is already registered, so a class left from an earlier
    // opening is removed first. The search box class below is handled the same way.
    UnregisterClassA("CDBase", AppInstance);
    WNDCLASSA base{};
    base.style = CS_DBLCLKS;
    base.lpfnWndProc = CatalogueProc;
    base.hInstance = AppInstance;
    base.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    base.hCursor = ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW);
    base.lpszClassName = "CDBase";
    RegisterClassA(&base);

    UnregisterClassA("editbox", AppInstance);
    WNDCLASSA edit{};
    edit.style = CS_OWNDC;
    edit.lpfnWndProc = SearchBoxProc;
    edit.hInstance = AppInstance;
    edit.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    edit.hbrBackground = blackBrush;
    edit.lpszClassName = "editbox";
    RegisterClassA(&edit);
}

void LoadCatalogueItems() {
    struct ItemPlace {
        LONG left, top, right, bottom;
        const char *picture;
    };
    // The order is the item number used throughout: PressAt switches on it and KeyReleased names
    // items by it. The last entry repeats kSearchRect, so the two must change together.
    static const ItemPlace places[kCatalogueItems] = {
        {753, 569, 793, 600, "Database_Source\\ok_1.bmp"}, {705, 485, 737, 505, "Database_Source\\nr_1.bmp"},
        {662, 485, 694, 505, "Database_Source\\pr_1.bmp"}, {380, 579, 485, 599, "Database_Source\\st_1.bmp"},
        {494, 579, 596, 599, "Database_Source\\su_1.bmp"}, {605, 579, 709, 599, "Database_Source\\sa_1.bmp"},
        {41, 575, 232, 592, "Database_Source\\edit.bmp"},
    };
    for (int i = 0; i < kCatalogueItems; ++i) {
        const ItemPlace &p = places[i];
        InitBitmapRect(&catalogueItems[i], p.left, p.top, p.right, p.bottom, p.picture);
    }
}

// The background, the brush and the caret bitmap come first, as the class registration and the
// first paint use them. The search box is created hidden and shown only after the catalogue has
// painted itself.
void CreateCatalogueWindow(HWND parent) {
    background = LoadScreenPicture("Database_Source\\db screen.jpg");
    catalogueWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
    blackBrush = CreateSolidBrush(RGB(0, 0, 0));
    caretPicture =
        static_cast<HBITMAP>(LoadImageA(nullptr, "Database_Source\\Caret.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    RegisterCatalogueClasses();

    HDC screen = GetDC(nullptr);
    const int x = (GetDeviceCaps(screen, HORZRES) - kScreenWidth) / 2;
    const int y = (GetDeviceCaps(screen, VERTRES) - kScreenHeight) / 2;
    ReleaseDC(nullptr, screen);
    catalogueWindow = CreateWindowExA(0, "CDBase", "CD-ROM Database", WS_POPUP | WS_CLIPCHILDREN, x, y, kScreenWidth,
                                      kScreenHeight, parent, nullptr, AppInstance, nullptr);
    if (!catalogueWindow) return;
    searchBox = CreateWindowExA(WS_EX_TRANSPARENT, "editbox", "", WS_CHILD, kSearchRect.left, kSearchRect.top,
                                kSearchRect.right - kSearchRect.left, kSearchRect.bottom - kSearchRect.top,
                                catalogueWindow, nullptr, AppInstance, nullptr);
    LoadCatalogueItems();
    ShowWindow(catalogueWindow, SW_SHOW);
    UpdateWindow(catalogueWindow);
    ShowWindow(searchBox, SW_SHOW);
    UpdateWindow(searchBox);
    // Typing starts out with the catalogue window, so the box is inactive until it is clicked,
    // tabbed to or typed into.
    SetFocus(catalogueWindow);
}

template <typename Handle>
void DeleteObjectOnce(Handle &object) {
    // Clearing the handle makes a second CloseCatalogue harmless for it.
    if (object) DeleteObject(object);
    object = nullptr;
}

}  // namespace

// Restores the identity list: entry i holds firm i. Without an allocated list the count becomes 0,
// which paging and DrawFirmCard take as having no firm.
void ResetSelection(int clearServices, int clearProducts) {
    selectionCount = catalogue.firmCount;
    if (selection)
        for (LONG i = 0; i < catalogue.firmCount; ++i) selection[i] = i;
    else
        selectionCount = 0;
    if (clearServices)
        for (LONG i = 0; i < catalogue.serviceCount; ++i) catalogue.services[i].marked = 0;
    if (clearProducts)
        for (LONG i = 0; i < catalogue.productCount; ++i) catalogue.products[i].marked = 0;
}

namespace {

// Writes the matches over selection from the start. At most one entry is written per firm, so n
// cannot pass firmCount. If only the firms at 0 and 2 have a link to a marked record, the list
// begins 0, 2 and the result is 2.
template <typename Record>
int FilterFirms(const FirmLink *links, LONG linkCount, const Record *records, LONG recordCount) {
    if (!selection) return 0;
    int n = 0;
    for (LONG f = 0; f < catalogue.firmCount; ++f) {
        const LONG firmId = catalogue.firms[f].id;
        bool chosen = false;
        // Stops at the first marked record, which is why a firm with several chosen products is
        // listed once.
        for (LONG l = 0; l < linkCount && !chosen; ++l) {
            if (links[l].firmId != firmId) continue;
            for (LONG r = 0; r < recordCount; ++r) {
                if (records[r].id == links[l].itemId && records[r].marked == 1) {
                    chosen = true;
                    break;
                }
            }
        }
        if (chosen) selection[n++] = f;
    }
    return n;
}

}  // namespace

int FilterFirmsByProducts() {
    return FilterFirms(catalogue.firmProducts, catalogue.firmProductCount, catalogue.products, catalogue.productCount);
}

int FilterFirmsByServices() {
    return FilterFirms(catalogue.firmServices, catalogue.firmServiceCount, catalogue.services, catalogue.serviceCount);
}

int NormaliseSearchChar(int c) {
    c &= 0xFF;
    // In code page 1251 the codes 224 to 255 are Cyrillic small letters with their capitals 32
    // lower, the same distance as in Latin: 'a' 97 becomes 65, 224 becomes 192. The mask above
    // matters, since a sign-extended char would come in negative.
    if ((c >= 'a' && c <= 'z') || c >= 224) return c - 32;
    // Refuses control characters and also the space, so the search text never contains one.
    if (c <= 32) return 0;
    return c;
}

bool AppendSearchChar(char *text, int c) {
    const int taken = NormaliseSearchChar(c);
    if (taken == 0) return false;
    const size_t length = std::strlen(text);
    // At 18 characters the new one goes to index 18 and the terminator to 19, the last of the 20
    // bytes.
    if (length >= kSearchTextMax) return false;  // a full text refuses more
    text[length] = static_cast<char>(taken);
    text[length + 1] = 0;
    return true;
}

// Compares bytes with case, against a search text that AppendSearchChar has already put in
// capitals.
int FindFirmByPrefix(const char *text) {
    const size_t length = std::strlen(text);
    for (LONG i = 0; i < catalogue.firmCount; ++i)
        if (std::strncmp(catalogue.firms[i].name, text, length) == 0) return i;
    return -1;
}

int FindFirmByName(const char *name) {
    if (!name) return -1;
    for (LONG i = 0; i < catalogue.firmCount; ++i)
        if (std::strcmp(catalogue.firms[i].name, name) == 0) return i;
    return -1;
}

bool IsFeaturedFirm(const char *name) {
    return std::strcmp(name, "ТОРВИ"_cp1251) == 0 || std::strcmp(name, "МИРАДОКС"_cp1251) == 0;
}

void FormatFirmCounter(char *out, size_t size, int position, int count) {
    // The position counts from 0 and is printed from 1. DrawFirmCard passes -1 when there is no
    // firm, which prints as 0.
    std::snprintf(out, size, "%s %d %s %d", "Фирма "_cp1251, position + 1, " из "_cp1251, count);
}

void DrawStatusText(HWND area, const char *text) {
    for (int a = LeftStatusArea; a <= RightStatusArea; ++a) {
        // Finds the area's place by its handle. A null handle is skipped explicitly, as it would
        // otherwise equal the cleared entries of a closed window.
        if (cardAreas[a] != area || !area) continue;
        HDC dc = BeginArea(static_cast<CardArea>(a));
        if (!dc) return;
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TextOutA(dc, 0, 0, text, static_cast<int>(std::strlen(text)));
        SelectObject(dc, old);
        EndArea(static_cast<CardArea>(a), dc);
    }
}

void DrawFirmCard(int position) {
    // An invalid position leads to a null firm, and each part of the card is then wiped instead of
    // read from the tables.
    const bool valid = position >= 0 && position < selectionCount && selection;
    const FirmRecord *firm = valid ? &catalogue.firms[selection[position]] : nullptr;
    DrawName(firm);
    DrawContacts(firm);
    DrawLists(firm);
    DrawInformation(firm);
    char counter[64];
    FormatFirmCounter(counter, sizeof counter, valid ? position : -1, selectionCount);
    // Without any firm the card says so where a failed search would.
    if (recordsFound == 1 && firm) {
        DrawStatusText(cardAreas[RightStatusArea], counter);
        DrawStatusText(cardAreas[LeftStatusArea], "");
    } else {
        DrawStatusText(cardAreas[LeftStatusArea], "Записей не найдено!"_cp1251);
        DrawStatusText(cardAreas[RightStatusArea], counter);
    }
}

int OpenCatalogue(HWND parent, const char *firmName, int mode) {
    FreeCatalogueData(&catalogue);
    LoadCatalogueTable(&catalogue, "firma.txt", FirmTable);
    LoadCatalogueTable(&catalogue, "service.txt", ServiceTable);
    LoadCatalogueTable(&catalogue, "product.txt", ProductTable);
    LoadCatalogueTable(&catalogue, "firmserv.txt", FirmServiceTable);
    LoadCatalogueTable(&catalogue, "firmprod.txt", FirmProductTable);

    std::free(selection);
    // Sized for all firms, the most a filter can write. At least one entry is requested, so an
    // empty catalogue still gets a list and null means only that the allocation failed.
    selection = static_cast<LONG *>(std::calloc(catalogue.firmCount > 0 ? catalogue.firmCount : 1, sizeof(LONG)));
    ResetSelection(1, 1);
    productMode = 1;

    if (mode == 1) {
        const int firm = FindFirmByName(firmName);
        // The index is a position too, as ResetSelection has just selected all firms in order. A
        // null name gives -1 and leaves the card where it was.
        if (firm >= 0) cardPosition = firm;
    } else {
        cardPosition = 0;
    }
    // A position kept from an earlier opening must still name a firm.
    if (cardPosition < 0 || cardPosition >= selectionCount) cardPosition = 0;
    recordsFound = 1;
    searchText[0] = 0;
    searchBoxActive = false;
    for (bool &lit : itemLit) lit = false;
    CreateCatalogueWindow(parent);
    return 0;
}

int CloseCatalogue() {
    // A WM_QUIT from outside ends the side window's loop with the windows
    // still up: they go first (the selection window with its repeat timer),
    // before anything they draw from is freed. Their destruction posts one
    // more WM_QUIT, which ends the loop around this one, as a quit should.
    if (selectionWindow) DestroyWindow(selectionWindow);
    if (catalogueWindow) DestroyWindow(catalogueWindow);
    DeleteObjectOnce(nameFont);
    DeleteObjectOnce(bodyFont);
    DeleteObjectOnce(headingFont);
    DeleteObjectOnce(catalogueListFont);
    DeleteObjectOnce(searchFont);
    DeleteObjectOnce(background);
    DeleteObjectOnce(caretPicture);
    DeleteObjectOnce(blackBrush);
    for (BitmapRect &item : catalogueItems) {
        DeleteObjectOnce(item.bitmap);
        item = BitmapRect{};
    }
    FreeCatalogueData(&catalogue);
    std::free(selection);
    selection = nullptr;
    // cardPosition is left alone on purpose: a later opening in mode 1 with an unknown name
    // returns to it.
    selectionCount = 0;
    return 0;
}

bool OpenCatalogueFromLink(HWND screen, const char *firm) {
    RunSideWindow(
        screen, [](HWND owner, const char *text, int mode) { OpenCatalogue(owner, text, mode); }, firm, 1,
        [] { CloseCatalogue(); });
    return true;
}
