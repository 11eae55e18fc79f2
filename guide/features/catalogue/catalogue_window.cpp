#include "features/catalogue/catalogue_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/content_rect.h"
#include "base/cp1251_literal.h"
#include "base/program_state.h"
#include "features/catalogue/selection_window.h"
#include "toolkit/side_window.h"

namespace {

struct AreaPlace {
    int x, y, width, height;
};
constexpr AreaPlace kAreaPlaces[kCardAreas] = {
    {60, 77, 284, 17},    {62, 140, 650, 90}, {62, 235, 325, 234},
    {350, 235, 375, 234}, {61, 487, 411, 16}, {481, 487, 168, 16},
};
constexpr RECT kSearchRect = ToRect(content::kCatalogueItem[kCatalogueSearchItem].place);
// Where the lines of the products and services end: the information area
// overlaps the right of the list area, and its background, copied before its
// text, would cut a longer line mid-letter.
constexpr int kListRight = kAreaPlaces[InfoArea].x - kAreaPlaces[ListArea].x;
// A piece of the information text this long is the last one drawn.
constexpr size_t kLongInfoPiece = 325;

// The open window: the one catalogue there is at a time.
HWND openWindow = nullptr;
// What outlives the window, from one opening to the next.
struct KeptPlace {
    LONG cardPosition = 0;
    LONG focusItem = 0;
} kept;

CatalogueState *StateOf(HWND window) { return SideWindowState<CatalogueState>(window); }

bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

LPARAM InnerPoint(const BitmapRect &item) { return MAKELPARAM(item.left + 1, item.top + 1); }

void Refresh(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// An area is a transparent surface over the background: its earlier text goes
// by copying the background beneath it back first. The holder puts the
// device context back and takes the area's paint request with it.
class AreaDc {
  public:
    AreaDc(const CatalogueState &s, CardArea area) : window_(s.cardAreas[area]), dc_(window_) {
        if (!window_ || !dc_) return;
        const AreaPlace &place = kAreaPlaces[area];
        if (s.background) {
            MemoryDc source(dc_.get());
            SelectedObject picture(source.get(), s.background.get());
            BitBlt(dc_.get(), 0, 0, place.width, place.height, source.get(), place.x, place.y, SRCCOPY);
        }
        SetBkMode(dc_.get(), TRANSPARENT);
        SetTextColor(dc_.get(), RGB(0, 0, 0));
    }
    AreaDc(const AreaDc &) = delete;
    AreaDc &operator=(const AreaDc &) = delete;
    ~AreaDc() {
        if (window_) ValidateRect(window_, nullptr);
    }
    HDC get() const { return dc_.get(); }
    explicit operator bool() const { return window_ && dc_; }

  private:
    HWND window_;
    WindowDc dc_;
};

void DrawName(const CatalogueState &s, const FirmRecord *firm) {
    AreaDc dc(s, NameArea);
    if (!dc || !firm) return;
    SelectedObject font(dc.get(), s.nameFont.get());
    if (IsFeaturedFirm(firm->name)) SetTextColor(dc.get(), RGB(255, 0, 0));
    TextOutA(dc.get(), 0, 0, firm->name, static_cast<int>(std::strlen(firm->name)));
}

void DrawLabelled(HDC dc, int y, const char *label, const char *value) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %s", label, value);
    TextOutA(dc, 20, y, line, static_cast<int>(std::strlen(line)));
}

void DrawContacts(const CatalogueState &s, const FirmRecord *firm) {
    AreaDc dc(s, ContactsArea);
    if (!dc || !firm) return;
    SelectedObject font(dc.get(), s.bodyFont.get());
    TextOutA(dc.get(), 20, 0, firm->address, static_cast<int>(std::strlen(firm->address)));
    DrawLabelled(dc.get(), 20, "тел."_cp1251, firm->phone);
    if (firm->fax[0]) DrawLabelled(dc.get(), 40, "факс"_cp1251, firm->fax);
    if (firm->email[0]) DrawLabelled(dc.get(), 60, "e_mail", firm->email);
}

// The names linked to the firm, one below the other from y = top; the height
// they took.
template <typename Record>
int DrawLinkedNames(HDC dc, int top, LONG firmId, const std::vector<FirmLink> &links,
                    const std::vector<Record> &records) {
    int h = 0;
    for (const FirmLink &link : links) {
        if (link.firmId != firmId) continue;
        for (const Record &record : records) {
            if (record.id != link.itemId) continue;
            RECT box{20, top + h, kListRight, top + kAreaPlaces[ListArea].height + h};
            h += DrawTextA(dc, record.name, -1, &box, DT_WORDBREAK);
        }
    }
    return h;
}

void DrawHeading(const CatalogueState &s, HDC dc, int y, const char *text) {
    SelectedObject font(dc, s.headingFont.get());
    TextOutA(dc, 20, y, text, static_cast<int>(std::strlen(text)));
}

// Space between the products and the heading of the services below them.
constexpr int kListGap = 10;

void DrawLists(const CatalogueState &s, const FirmRecord *firm) {
    AreaDc dc(s, ListArea);
    if (!dc || !firm) return;
    const CatalogueData &data = s.model.data;
    SelectedObject font(dc.get(), s.bodyFont.get());
    const int products = DrawLinkedNames(dc.get(), 50, firm->id, data.firmProducts, data.products);
    if (products != 0) DrawHeading(s, dc.get(), 20, "ТОВАРЫ"_cp1251);
    // A firm with both lists has its services below its products, so that
    // neither is drawn over the other.
    const int headingY = products != 0 ? 50 + products + kListGap : 20;
    if (DrawLinkedNames(dc.get(), headingY + 30, firm->id, data.firmServices, data.services) != 0)
        DrawHeading(s, dc.get(), headingY, "УСЛУГИ"_cp1251);
}

void DrawInformation(const CatalogueState &s, const FirmRecord *firm) {
    AreaDc dc(s, InfoArea);
    if (!dc || !firm) return;
    SelectedObject font(dc.get(), s.bodyFont.get());
    // Laid out within the area: its window would cut a wider line mid-letter.
    RECT box{20, 50, kAreaPlaces[InfoArea].width, kAreaPlaces[InfoArea].height};
    int lastHeight = 0;
    const char *piece = firm->info;
    while (*piece) {
        const char *end = std::strchr(piece, '<');
        const size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
        if (length > 0) {
            lastHeight = DrawTextA(dc.get(), piece, static_cast<int>(length), &box, DT_WORDBREAK);
            box.top += lastHeight;
            if (length >= kLongInfoPiece) break;
        }
        if (!end) break;
        piece = end + 1;
    }
    if (lastHeight != 0) DrawHeading(s, dc.get(), 20, "ИНФОРМАЦИЯ"_cp1251);
}

// Repaints one status area and draws text into it.
void DrawStatusText(const CatalogueState &s, CardArea area, const char *text) {
    AreaDc dc(s, area);
    if (!dc) return;
    SelectedObject font(dc.get(), GetStockObject(SYSTEM_FONT));
    TextOutA(dc.get(), 0, 0, text, static_cast<int>(std::strlen(text)));
}

// Draws the card of the firm on the card and the status texts.
void DrawFirmCard(const CatalogueState &s) {
    const CatalogueModel &model = s.model;
    const FirmRecord *firm = CardFirm(model);
    DrawName(s, firm);
    DrawContacts(s, firm);
    DrawLists(s, firm);
    DrawInformation(s, firm);
    char counter[64];
    const int count = static_cast<int>(model.selection.size());
    FormatFirmCounter(counter, sizeof counter, firm ? model.cardPosition : -1, count);
    // Without any firm the card says so where a failed search would.
    if (model.recordsFound && firm) {
        DrawStatusText(s, RightStatusArea, counter);
        DrawStatusText(s, LeftStatusArea, "");
    } else {
        DrawStatusText(s, LeftStatusArea, "Записей не найдено!"_cp1251);
        DrawStatusText(s, RightStatusArea, counter);
    }
}

void DrawSearchText(const CatalogueState &s, HDC dc) {
    RECT all{0, 0, kSearchRect.right - kSearchRect.left, kSearchRect.bottom - kSearchRect.top};
    FillRect(dc, &all, s.blackBrush ? s.blackBrush.get() : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Selected at every use: the search box keeps its own device context only
    // where the platform gives one per window.
    SelectedObject font(dc, s.searchFont.get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(142, 170, 188));
    TextOutA(dc, 0, 0, s.searchText, static_cast<int>(std::strlen(s.searchText)));
}

LONG SearchTextWidth(const CatalogueState &s, HWND box) {
    WindowDc dc(box);
    SelectedObject font(dc.get(), s.searchFont.get());
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), s.searchText, static_cast<int>(std::strlen(s.searchText)), &size);
    return size.cx;
}

void ActivateSearchBox(CatalogueState &s, HWND box) {
    if (!s.searchBoxActive) {
        CreateCaret(box, s.caretPicture.get(), 2, 15);
        ShowCaret(box);
        s.searchBoxActive = true;
    }
    if (GetFocus() != box) SetFocus(box);
    SetCaretPos(s.searchCaretX, 1);
}

void DeactivateSearchBox(CatalogueState &s) {
    if (!s.searchBoxActive) return;
    s.searchBoxActive = false;
    DestroyCaret();
}

void SearchFirm(HWND window, CatalogueState &s, HWND box) {
    CatalogueModel &model = s.model;
    const int firm = FindFirmByPrefix(model.data, s.searchText);
    if (firm >= 0) {
        s.searchText[0] = 0;
        SetWindowTextA(box, s.searchText);
        s.searchCaretX = 1;
        SetCaretPos(1, 1);
        InvalidateRect(box, nullptr, FALSE);
        model.cardPosition = firm;
        ResetSelection(&model, true, true);
        model.recordsFound = true;
    } else {
        model.recordsFound = false;
    }
    Refresh(window);
}

void SearchBoxChar(HWND window, CatalogueState &s, int c) {
    HWND box = s.searchBox;
    if (!box) return;
    if (c == '\r') {
        // A click elsewhere on the card ends the typing but leaves the
        // keyboard focus in the box: Enter still searches there.
        if (s.searchBoxActive || GetFocus() == box) SearchFirm(window, s, box);
        return;
    }
    if (c == '\b') {
        const size_t length = std::strlen(s.searchText);
        ActivateSearchBox(s, box);
        if (length == 0) return;
        s.searchText[length - 1] = 0;
    } else if (!AppendSearchChar(s.searchText, c)) {
        return;
    } else {
        ActivateSearchBox(s, box);
    }
    SetWindowTextA(box, s.searchText);
    s.searchCaretX = SearchTextWidth(s, box);
    SetCaretPos(s.searchCaretX, 1);
    InvalidateRect(box, nullptr, FALSE);
}

LRESULT CALLBACK SearchBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // The box's state is its parent's.
    HWND window = GetParent(box);
    CatalogueState *s = StateOf(window);
    if (!s) return DefWindowProcA(box, message, wParam, lParam);
    switch (message) {
        case WM_SETFOCUS:
            ActivateSearchBox(*s, box);
            return 0;
        case WM_KILLFOCUS:
            DeactivateSearchBox(*s);
            return 0;
        case WM_LBUTTONDOWN:
            s->focusItem = kCatalogueSearchItem;
            ActivateSearchBox(*s, box);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(box, &ps);
            if (dc) DrawSearchText(*s, dc);
            EndPaint(box, &ps);
            return 0;
        }
        case WM_CHAR:
            // Nothing is typed while a selection window holds the catalogue.
            if (IsWindowEnabled(window)) SearchBoxChar(window, *s, static_cast<int>(wParam));
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // The catalogue's keys work wherever the focus is.
            return SendMessageA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(box, message, wParam, lParam);
    }
}

void HoverPass(HWND window, CatalogueState &s, int x, int y) {
    HDC dc = nullptr;
    for (int i = kCatalogueOkItem; i <= kCatalogueShowAllItem; ++i) {
        const BitmapRect &item = s.items[i];
        if (Contains(item, x, y)) {
            if (!dc) dc = GetDC(window);
            DrawBitmapRect(dc, item);
            s.itemLit[i] = true;
        } else if (s.itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            InvalidateRect(window, &r, TRUE);
            s.itemLit[i] = false;
        }
    }
    if (dc) ReleaseDC(window, dc);
}

void ShowNextFirm(HWND window, CatalogueState &s, int step) {
    if (s.model.selection.empty()) return;  // nothing to page through
    StepCard(&s.model, step);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void OpenSelectionFromItem(HWND window, CatalogueState &s, int item) {
    s.model.variant = item == kCatalogueByProductsItem ? SelectionVariant::Products : SelectionVariant::Services;
    HCURSOR previous = SetCursor(s.waitCursor);
    RECT place{};
    GetWindowRect(window, &place);
    OpenSelectionWindow(window, &s.model, s.listFont.get(),
                        POINT{place.left + content::kSelectionPlace.left, place.top + content::kSelectionPlace.top});
    SetCursor(previous);
}

void PressAt(HWND window, CatalogueState &s, int x, int y) {
    if (s.searchBox) SendMessageA(s.searchBox, WM_KILLFOCUS, 0, 0);
    for (int i = 0; i < kCatalogueItems; ++i) {
        if (!Contains(s.items[i], x, y)) continue;
        s.focusItem = i;
        switch (i) {
            case kCatalogueOkItem:
                DestroyWindow(window);
                return;
            case kCatalogueNextItem:
                ShowNextFirm(window, s, 1);
                break;
            case kCataloguePreviousItem:
                ShowNextFirm(window, s, -1);
                break;
            case kCatalogueByProductsItem:
            case kCatalogueByServicesItem:
                OpenSelectionFromItem(window, s, i);
                return;
            case kCatalogueShowAllItem:
                InvalidateRect(window, nullptr, TRUE);
                ResetSelection(&s.model, true, true);
                s.model.cardPosition = 0;
                s.model.recordsFound = true;
                UpdateWindow(window);
                return;
            default:
                break;
        }
    }
    HoverPass(window, s, x, y);
}

void SendPress(HWND window, const CatalogueState &s, int item) {
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(s.items[item]));
}

void KeyReleased(HWND window, CatalogueState &s, WPARAM key) {
    switch (key) {
        case VK_TAB:
            s.focusItem = (s.focusItem + 1) % kCatalogueItems;
            if (s.focusItem == kCatalogueSearchItem && s.searchBox) {
                ActivateSearchBox(s, s.searchBox);
            } else {
                DeactivateSearchBox(s);
                // The keyboard focus leaves the box with the Tab.
                if (s.searchBox && GetFocus() == s.searchBox) SetFocus(window);
            }
            SendMessageA(window, WM_MOUSEMOVE, 0, InnerPoint(s.items[s.focusItem]));
            break;
        case VK_RETURN:
            // An Enter that searched belongs to the search box.
            if (!s.searchBoxActive && s.focusItem == kCatalogueOkItem && (!s.searchBox || GetFocus() != s.searchBox))
                DestroyWindow(window);
            break;
        case VK_LEFT:
            s.focusItem = kCataloguePreviousItem;
            SendPress(window, s, kCataloguePreviousItem);
            break;
        case VK_RIGHT:
            s.focusItem = kCatalogueNextItem;
            SendPress(window, s, kCatalogueNextItem);
            break;
        case VK_DOWN:
            if (s.focusItem == kCatalogueByProductsItem || s.focusItem == kCatalogueByServicesItem)
                SendPress(window, s, s.focusItem);
            break;
        default:
            break;
    }
}

void PaintCatalogue(HWND window, const CatalogueState &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        ExcludeClipRect(dc, kSearchRect.left, kSearchRect.top, kSearchRect.right, kSearchRect.bottom);
        DrawBitmap(dc, 0, 0, kScreenWidth, kScreenHeight, s.background.get());
        // What the pointer or the keyboard lit stays lit.
        for (int i = 0; i < kCatalogueItems; ++i)
            if (s.itemLit[i]) DrawBitmapRect(dc, s.items[i]);
    }
    const RECT painted = ps.rcPaint;
    EndPaint(window, &ps);
    // Repainting the lit look of an item leaves the card as it is.
    for (const AreaPlace &place : kAreaPlaces) {
        const RECT area{place.x, place.y, place.x + place.width, place.y + place.height};
        RECT common;
        if (IntersectRect(&common, &area, &painted)) {
            DrawFirmCard(s);
            break;
        }
    }
}

void CreateCardAreas(HWND window, CatalogueState &s) {
    for (int a = 0; a < kCardAreas; ++a) {
        const AreaPlace &p = kAreaPlaces[a];
        s.cardAreas[a] = CreateWindowExA(WS_EX_TRANSPARENT, "static", "", WS_CHILD | WS_VISIBLE, p.x, p.y, p.width,
                                         p.height, window, nullptr, AppInstance, nullptr);
    }
    WindowDc dc(s.cardAreas[NameArea]);
    s.nameFont.reset(MakeDecipointFont(dc.get(), "Arial Cyr", 150, kFontBold));
    s.listFont.reset(MakeDecipointFont(dc.get(), "Arial Cyr", 110, 0));
    s.bodyFont.reset(MakeDecipointFont(dc.get(), "Times New Roman Cyr", 130, 0));
    s.headingFont.reset(MakeDecipointFont(dc.get(), "Times New Roman Cyr", 140, kFontBold));
    s.searchFont.reset(MakeDecipointFont(dc.get(), "Courier New Cyr", 120, 0));
}

LRESULT CALLBACK CatalogueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CatalogueState *s = TakeSideWindowState<CatalogueState>(window, lParam);
        CreateCardAreas(window, *s);
        return 0;
    }
    CatalogueState *s = StateOf(window);
    if (message == WM_NCDESTROY) {
        FreeSideWindowState<CatalogueState>(window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintCatalogue(window, *s);
            return 0;
        case WM_LBUTTONDOWN:
            PressAt(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_KEYUP:
            // No key acts while a selection window holds the catalogue.
            if (IsWindowEnabled(window)) KeyReleased(window, *s, wParam);
            return 0;
        case WM_CHAR:
            // Typing goes to the search box wherever the focus is.
            if (IsWindowEnabled(window)) SearchBoxChar(window, *s, static_cast<int>(wParam));
            return 0;
        case WM_USER:
            // The selection window's Ok.
            InvalidateRect(window, nullptr, TRUE);
            ApplySelectionMarks(&s->model);
            UpdateWindow(window);
            return 0;
        case WM_DESTROY:
            if (HWND selection = SelectionWindow()) DestroyWindow(selection);
            DeactivateSearchBox(*s);
            kept = {s->model.cardPosition, s->focusItem};
            if (openWindow == window) openWindow = nullptr;
            s->searchBox = nullptr;
            s->cardAreas.fill(nullptr);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterCatalogueClasses(HBRUSH searchBackground) {
    RegisterSideWindowClass({"CDBase", &CatalogueProc, CS_DBLCLKS,
                             ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW), nullptr,
                             LoadIconA(nullptr, IDI_APPLICATION), true});
    RegisterSideWindowClass(
        {"editbox", &SearchBoxProc, CS_OWNDC, LoadCursorA(nullptr, IDC_IBEAM), searchBackground, nullptr, true});
}

void LoadCatalogueItems(CatalogueState &s) {
    static_assert(std::size(content::kCatalogueItem) == kCatalogueItems);
    for (int i = 0; i < kCatalogueItems; ++i) {
        const content::Item &item = content::kCatalogueItem[i];
        InitBitmapRect(&s.items[i], item.place.left, item.place.top, item.place.Right(), item.place.Bottom(),
                       item.picture);
    }
}

}  // namespace

int OpenCatalogue(HWND parent, const char *firmName, int mode) {
    auto state = std::make_unique<CatalogueState>();
    CatalogueState &s = *state;
    CatalogueModel &model = s.model;
    LoadCatalogue(&model);
    model.cardPosition = kept.cardPosition;
    s.focusItem = kept.focusItem;
    if (mode == 1) {
        const int firm = FindFirmByName(model.data, firmName);
        if (firm >= 0) model.cardPosition = firm;
    } else {
        model.cardPosition = 0;
    }
    // A position kept from an earlier opening must still name a firm.
    if (model.cardPosition < 0 || model.cardPosition >= static_cast<LONG>(model.selection.size()))
        model.cardPosition = 0;

    s.background.reset(LoadScreenPicture(content::kCatalogueBackground));
    s.waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    s.blackBrush.reset(CreateSolidBrush(RGB(0, 0, 0)));
    s.caretPicture.reset(
        static_cast<HBITMAP>(LoadImageA(nullptr, content::kCatalogueCaret, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    RegisterCatalogueClasses(s.blackBrush.get());

    // The window takes the record on WM_CREATE; should it never get that far,
    // the record goes here.
    HWND window = CreateSideWindow("CDBase", "CD-ROM Database", WS_POPUP | WS_CLIPCHILDREN, ScreenAreaPlacement(),
                                   parent, &state);
    CatalogueState *created = StateOf(window);
    if (!window || !created) return 0;
    openWindow = window;
    created->searchBox = CreateWindowExA(WS_EX_TRANSPARENT, "editbox", "", WS_CHILD, kSearchRect.left, kSearchRect.top,
                                         kSearchRect.right - kSearchRect.left, kSearchRect.bottom - kSearchRect.top,
                                         window, nullptr, AppInstance, nullptr);
    LoadCatalogueItems(*created);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    ShowWindow(created->searchBox, SW_SHOW);
    UpdateWindow(created->searchBox);
    SetFocus(window);
    return 0;
}

int CloseCatalogue() {
    // A WM_QUIT from outside ends the side window's loop with the windows
    // still up: they go now (the selection window, with its repeat timer,
    // first), and everything they hold with them. Their destruction posts one
    // more WM_QUIT, which ends the loop around this one, as a quit should.
    if (HWND selection = SelectionWindow()) DestroyWindow(selection);
    if (openWindow) DestroyWindow(openWindow);
    return 0;
}

bool OpenCatalogueFromLink(HWND screen, const char *firm) {
    RunSideWindow(
        screen, [](HWND owner, const char *text, int mode) { OpenCatalogue(owner, text, mode); }, firm, 1,
        [] { CloseCatalogue(); });
    return true;
}

HWND CatalogueWindow() { return openWindow; }

CatalogueState *CatalogueStateOf(HWND window) {
    if (!window || GetWindowLongA(window, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&CatalogueProc)) return nullptr;
    return StateOf(window);
}
