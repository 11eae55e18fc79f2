/*
 * Shows the glossary as a picture window with eight child panels and a table of clickable items,
 * and pages through the entries of one letter. OpenGlossary loads the data, picks the letter and
 * page, and only then creates the window, which paints at once from that state. Mouse input goes
 * to HoverPass and PressAt, and keys are turned into the same mouse messages. A change of page
 * sets pageStart and calls RedrawPage, whose paint hands entry pageStart + k to panel k.
 * OpenGlossary returns without running a message loop; destroying the window posts WM_QUIT, and
 * CloseGlossary then frees the pictures, fonts and data.
 */
#include "glossary/glossary_window.h"

#include <cstdio>
#include <cstring>

#include "shell/screen_window.h"
#include "shell/shell_globals.h"

int currentLetter = 0;
int pageStart = 0;
int foundEntry = -1;
int glossaryFocusItem = 0;
HWND glossaryWindow = nullptr;
BitmapRect glossaryItems[kGlossaryItems];

namespace {

// kPageSize has to equal kGlossaryPanels: paging steps by the one while painting fills the other,
// and PressAt indexes panels with an offset below kPageSize.
constexpr int kPanelWidth = 250, kPanelHeight = 105, kPageSize = 8;
// Left edge and width of each letter picture, in alphabet order.
constexpr int kLetterPlaces[kGlossaryLetters][2] = {
    {25, 28},  {53, 23},  {76, 24},  {100, 23}, {123, 27}, {150, 24}, {174, 35}, {209, 23}, {232, 27}, {259, 26},
    {285, 27}, {312, 28}, {340, 26}, {366, 28}, {394, 26}, {420, 24}, {444, 23}, {467, 23}, {490, 25}, {515, 29},
    {544, 25}, {569, 27}, {596, 26}, {622, 32}, {654, 34}, {688, 25}, {713, 33}, {746, 24},
};

HWND panels[kGlossaryPanels]{};
HBITMAP background = nullptr;
HICON windowIcon = nullptr;
HFONT highlightFont = nullptr;
HFONT termFont = nullptr;
HFONT definitionFont = nullptr;
// Items whose lit picture may be on the screen.
bool itemLit[kGlossaryItems]{};

// Panels 0 to 3 fill the left column and 4 to 7 the right, 115 pixels apart, which leaves 10
// between panels of height 105. Panel 5 is at (462, 187).
POINT PanelPlace(int k) { return POINT{k < 4 ? 71 : 462, 72 + 115 * (k % 4)}; }

// The right and bottom edges are excluded, so neighbouring letters, which share an edge, are never
// both hit. An all-zero item contains no point.
bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

// One pixel inside the top left corner, so a message sent with this point passes Contains for that
// item.
LPARAM InnerPoint(const BitmapRect &item) { return MAKELPARAM(item.left + 1, item.top + 1); }

bool LetterHasEntries(int letter) {
    return letterSlots && letter >= 0 && letter < kGlossaryLetters && letterSlots[letter].count != 0;
}

// UpdateWindow makes the paint happen before this returns, so callers set currentLetter and
// pageStart first. The panels are filled by the window's own paint, not by theirs.
void RedrawPage(HWND window) {
    for (HWND panel : panels)
        if (panel) InvalidateRect(panel, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Draws lit pictures straight onto the window and records them in itemLit, from which
// PaintGlossary restores them. A letter without entries is not lit under the pointer.
void HoverPass(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    for (int i = 0; i < kGlossaryItems; ++i) {
        const BitmapRect &item = glossaryItems[i];
        const bool isLetter = i < kGlossaryLetters;
        if (Contains(item, x, y)) {
            if ((isLetter && LetterHasEntries(i)) || i >= kGlossaryOkItem) {
                DrawBitmapRect(dc, item);
                itemLit[i] = true;
            }
        } else if (i == currentLetter && LetterHasEntries(i)) {
            DrawBitmapRect(dc, item);  // the chosen letter stays lit
            itemLit[i] = true;
        } else if (itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            // Only marks the area; the background returns with the next WM_PAINT, by which time
            // itemLit is already false and the item is not drawn again.
            InvalidateRect(window, &r, TRUE);
            itemLit[i] = false;
        }
    }
    ReleaseDC(window, dc);
}

void PressAt(HWND window, int x, int y) {
    // The highlight of a looked-up term goes with the first click.
    const int highlighted = foundEntry;
    foundEntry = -1;
    // foundEntry is already -1 here, so the entry is drawn in the plain font. The range test skips
    // an entry on another page, and also -1, since pageStart is not negative.
    if (highlighted >= pageStart && highlighted < pageStart + kPageSize && panels[highlighted - pageStart])
        DrawGlossaryEntry(panels[highlighted - pageStart], highlighted);

    for (int i = 0; i < kGlossaryItems; ++i) {
        if (!Contains(glossaryItems[i], x, y)) continue;
        glossaryFocusItem = i;
        if (i == kGlossaryOkItem) {
            // WM_CLOSE destroys the window before SendMessageA returns, so nothing below may use
            // it.
            SendMessageA(window, WM_CLOSE, 0, 0);
            return;
        }
        if (i == kGlossaryNextItem) {
            // A letter with eight entries or fewer fits on one page, so there is nothing to turn
            // or redraw.
            if (CurrentLetterCount() > kPageSize) {
                pageStart = NextPageStart(pageStart);
                RedrawPage(window);
            }
        } else if (i == kGlossaryPrevItem) {
            if (CurrentLetterCount() > kPageSize && pageStart != FirstEntryOfLetter()) {
                pageStart = PreviousPageStart(pageStart);
                RedrawPage(window);
            }
        } else if (i < kGlossaryLetters && LetterHasEntries(i)) {
            currentLetter = i;
            // FirstEntryOfLetter reads currentLetter, so the letter has to be set first.
            pageStart = FirstEntryOfLetter();
            RedrawPage(window);
            return;
        }
    }
    HoverPass(window, x, y);
}

void KeyReleased(HWND window, WPARAM key) {
    switch (key) {
        case VK_TAB:
            // Tab steps through all 32 items and wraps from 31 to 0. The mouse move it sends
            // lights the item without moving the real pointer. At the empty item 28 the point is
            // (1, 1), which lies in no item.
            glossaryFocusItem = (glossaryFocusItem + 1) % kGlossaryItems;
            SendMessageA(window, WM_MOUSEMOVE, 0, InnerPoint(glossaryItems[glossaryFocusItem]));
            break;
        case VK_LEFT:
            glossaryFocusItem = kGlossaryPrevItem;
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(glossaryItems[kGlossaryPrevItem]));
            break;
        case VK_RIGHT:
            glossaryFocusItem = kGlossaryNextItem;
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(glossaryItems[kGlossaryNextItem]));
            break;
        case VK_RETURN:
            // Enter presses the focused item: Ok closes, a letter is chosen,
            // Next and Previous page. The empty item does nothing.
            if (glossaryFocusItem == kGlossaryOkItem)
                DestroyWindow(window);
            else if (glossaryFocusItem != 28)
                SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(glossaryItems[glossaryFocusItem]));
            break;
        default:
            break;
    }
}

void PaintGlossary(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        DrawBitmap(dc, 0, 0, kScreenWidth, kScreenHeight, background);
        // What the pointer lit stays lit: the chosen letter, the item under it.
        for (int i = 0; i < kGlossaryItems; ++i)
            if (itemLit[i]) DrawBitmapRect(dc, glossaryItems[i]);
    }
    // Bounds of the area being repainted, used after EndPaint to choose the panels. The letters
    // end at y = 51 and the page buttons start at 535, while the panels span 72 to 522, so
    // repainting just a letter or button redraws no panel.
    const RECT painted = ps.rcPaint;
    EndPaint(window, &ps);
    for (int k = 0; k < kGlossaryPanels; ++k) {
        const POINT place = PanelPlace(k);
        const RECT panel{place.x, place.y, place.x + kPanelWidth, place.y + kPanelHeight};
        RECT common;
        if (IntersectRect(&common, &panel, &painted)) DrawGlossaryEntry(panels[k], pageStart + k);
    }
}

// Runs from WM_CREATE, so the panels and fonts exist before the first paint. The panels are child
// windows and are destroyed together with the main window.
void CreatePanels(HWND window) {
    for (int k = 0; k < kGlossaryPanels; ++k) {
        const POINT place = PanelPlace(k);
        panels[k] = CreateWindowExA(WS_EX_TRANSPARENT, "static", "", WS_CHILD | WS_VISIBLE, place.x, place.y,
                                    kPanelWidth, kPanelHeight, window, nullptr, AppInstance, nullptr);
    }
    HDC dc = GetDC(panels[0]);
    highlightFont = MakeDecipointFont(dc, "Times New Roman Cyr", 120, kFontBold | kFontItalic | kFontUnderline);
    termFont = MakeDecipointFont(dc, "Times New Roman Cyr", 120, kFontBold | kFontItalic);
    definitionFont = MakeDecipointFont(dc, "Arial Cyr", 100, 0);
    ReleaseDC(panels[0], dc);
}

LRESULT CALLBACK GlossaryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreatePanels(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintGlossary(window);
            return 0;
        case WM_LBUTTONDOWN:
            // Taken as signed 16-bit values, since client coordinates can be negative.
            PressAt(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_KEYUP:
            KeyReleased(window, wParam);
            return 0;
        case WM_DESTROY:
            // Tells CloseGlossary that the window is already gone, so it does not destroy it
            // again. The cleared panel handles make any later DrawGlossaryEntry return at once.
            glossaryWindow = nullptr;
            for (HWND &panel : panels) panel = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void LoadGlossaryItems() {
    for (int n = 0; n < kGlossaryLetters; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "%s%d%s", "Glossary_Source\\", n, ".bmp");
        const int x = kLetterPlaces[n][0];
        InitBitmapRect(&glossaryItems[n], x, 27, x + kLetterPlaces[n][1], 51, path);
    }
    // Item 28 lies between the letters and the buttons and stays empty, so no click or hover can
    // reach it.
    glossaryItems[28] = BitmapRect{};
    InitBitmapRect(&glossaryItems[kGlossaryOkItem], 716, 564, 781, 599, "Glossary_Source\\Ok.bmp");
    InitBitmapRect(&glossaryItems[kGlossaryNextItem], 690, 535, 721, 554, "Glossary_Source\\next.bmp");
    InitBitmapRect(&glossaryItems[kGlossaryPrevItem], 656, 535, 687, 554, "Glossary_Source\\prev.bmp");
}

void CreateGlossaryWindow(HWND parent) {
    background = LoadScreenPicture("Glossary_Source\\Glossary.jpg");
    windowIcon =
        static_cast<HICON>(LoadImageA(nullptr, "Glossary_Source\\Glossary.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    // The class left from an earlier opening still names an icon that CloseGlossary has destroyed.
    // Removing it lets the registration below take the new icon; at the first opening the call
    // just fails.
    UnregisterClassA("Glossary", AppInstance);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = GlossaryProc;
    wc.hInstance = AppInstance;
    wc.hIcon = windowIcon;
    wc.hIconSm = windowIcon;
    wc.hCursor = ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Glossary";
    RegisterClassExA(&wc);

    HDC screen = GetDC(nullptr);
    const int x = (GetDeviceCaps(screen, HORZRES) - kScreenWidth) / 2;
    const int y = (GetDeviceCaps(screen, VERTRES) - kScreenHeight) / 2;
    ReleaseDC(nullptr, screen);
    glossaryWindow = CreateWindowExA(0, "Glossary", "CD-ROM Database", WS_POPUP | WS_CLIPCHILDREN, x, y, kScreenWidth,
                                     kScreenHeight, parent, nullptr, AppInstance, nullptr);
    // The window is created hidden, so the item pictures are ready before ShowWindow causes any
    // painting. If creation failed, CloseGlossary still frees them.
    LoadGlossaryItems();
    if (!glossaryWindow) return;
    ShowWindow(glossaryWindow, SW_SHOW);
    UpdateWindow(glossaryWindow);
    SetFocus(glossaryWindow);
}

template <typename Handle>
void DeleteObjectOnce(Handle &object) {
    if (object) DeleteObject(object);
    object = nullptr;
}

}  // namespace

int CurrentLetterCount() { return LetterHasEntries(currentLetter) ? letterSlots[currentLetter].count : 0; }

// Does all the range checks, so the paging functions and DrawGlossaryEntry may pass numbers before
// the first entry or past the last and simply get false.
bool EntryHasCurrentLetter(int e) {
    return letterSlots && glossaryEntries && e >= 0 && e < glossaryEntryCount && currentLetter >= 0 &&
           currentLetter < kGlossaryLetters && glossaryEntries[e].letter == letterSlots[currentLetter].letter;
}

int FirstEntryOfLetter() {
    for (int i = 0; i < glossaryEntryCount; ++i)
        if (EntryHasCurrentLetter(i)) return i;
    return glossaryEntryCount;
}

int PageStartOfEntry(int e) {
    // Steps by whole pages from the letter's first entry, so the page matches what Next would
    // reach. With a first entry of 20 and e = 37, start goes 20, 28, 36 and stops. currentLetter
    // must already be the letter of e.
    int start = FirstEntryOfLetter();
    while (start <= e - kPageSize && EntryHasCurrentLetter(start + kPageSize)) start += kPageSize;
    return start;
}

// Stays put on the last page. If a letter has entries 20 to 39, the pages start at 20, 28 and 36;
// entry 44 has another letter or does not exist, so 36 is returned.
int NextPageStart(int start) { return EntryHasCurrentLetter(start + kPageSize) ? start + kPageSize : start; }

int PreviousPageStart(int start) {
    const int back = start - kPageSize;
    return EntryHasCurrentLetter(back) ? back : FirstEntryOfLetter();
}

void DrawGlossaryEntry(HWND panel, int entry) {
    if (!panel) return;
    // Finds which panel this is, because its place in the window is also the place of its
    // background in the picture.
    int k = 0;
    while (k < kGlossaryPanels && panels[k] != panel) ++k;
    HDC dc = GetDC(panel);
    if (!dc) return;
    // The panel shows the background through: its earlier text goes by copying
    // the picture beneath it back.
    if (background && k < kGlossaryPanels) {
        const POINT place = PanelPlace(k);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, background);
        BitBlt(dc, 0, 0, kPanelWidth, kPanelHeight, source, place.x, place.y, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    if (EntryHasCurrentLetter(entry)) {
        const GlossaryEntry &e = glossaryEntries[entry];
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old;
        if (entry == foundEntry) {
            old = SelectObject(dc, highlightFont);
            SetTextColor(dc, RGB(57, 110, 29));
        } else {
            old = SelectObject(dc, termFont);
            SetTextColor(dc, RGB(0, 0, 0));
        }
        RECT termBox{3, 0, kPanelWidth, kPanelHeight};
        // DrawTextA returns the height of the wrapped term, and the definition starts right below
        // it. What runs past the panel's bottom is clipped by the panel.
        const int h = DrawTextA(dc, e.term, -1, &termBox, DT_WORDBREAK);
        SelectObject(dc, definitionFont);
        RECT definitionBox{3, h, kPanelWidth, h + kPanelHeight};
        DrawTextA(dc, e.definition, -1, &definitionBox, DT_WORDBREAK);
        // Puts back the font the DC came with, which also leaves none of the glossary's fonts
        // selected when CloseGlossary deletes them.
        SelectObject(dc, old);
    }
    ReleaseDC(panel, dc);
    // The panel was drawn outside a WM_PAINT of its own. Clearing its pending update keeps the
    // static control from painting itself afterwards.
    ValidateRect(panel, nullptr);
}

int OpenGlossary(HWND parent, const char *term, int mode) {
    // LoadGlossary keeps the old entries when the file cannot be opened, so they are freed first
    // and a failed load shows an empty glossary.
    FreeGlossary();
    LoadGlossary();
    pageStart = 0;
    currentLetter = 0;
    foundEntry = -1;
    for (bool &lit : itemLit) lit = false;
    if (mode == 1 && term) {
        for (int i = 0; i < glossaryEntryCount; ++i) {
            // The match is exact, including case, and the first of several equal terms wins.
            if (std::strcmp(glossaryEntries[i].term, term) != 0) continue;
            foundEntry = i;
            for (int s = 0; s < letterSlotCount && s < kGlossaryLetters; ++s) {
                if (letterSlots && letterSlots[s].letter == glossaryEntries[i].letter) {
                    currentLetter = s;
                    break;
                }
            }
            // Needs the currentLetter found just above, as pages are counted from that letter's
            // first entry.
            pageStart = PageStartOfEntry(i);
            break;
        }
    }
    CreateGlossaryWindow(parent);
    return 0;
}

int CloseGlossary() {
    // Left up by a WM_QUIT from outside: its panels go before what they draw.
    if (glossaryWindow) DestroyWindow(glossaryWindow);
    DeleteObjectOnce(background);
    if (windowIcon) DestroyIcon(windowIcon);
    windowIcon = nullptr;
    DeleteObjectOnce(highlightFont);
    DeleteObjectOnce(termFont);
    DeleteObjectOnce(definitionFont);
    for (BitmapRect &item : glossaryItems) {
        DeleteObjectOnce(item.bitmap);
        item = BitmapRect{};
    }
    FreeGlossary();
    return 0;
}
