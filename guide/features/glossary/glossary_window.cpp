/*
 * Shows the glossary as one popup window: a background picture, a strip of letters and buttons,
 * and child panels that hold the entries of the current page. OpenGlossary fills a GlossaryState
 * before the window exists and hands it over at creation; from then on GlossaryProc reaches it
 * through the window. Clicks go to PressAt, which changes letter or page in the state and has
 * RedrawPage repaint from it, while pointer moves go to HoverPass. Keys are turned into the same
 * mouse messages. Closing saves the focused item in WM_DESTROY and frees the state in
 * WM_NCDESTROY, so nothing may use the state after a call that destroys the window.
 */
#include "features/glossary/glossary_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/content_manifest.h"
#include "base/program_state.h"
#include "toolkit/side_window.h"

namespace {

constexpr int kPanelWidth = 250, kPanelHeight = 105;

// The open window: the one glossary there is at a time.
HWND openWindow = nullptr;
// The keyboard focus outlives the window, from one opening to the next.
int keptFocusItem = 0;

GlossaryState *StateOf(HWND window) { return SideWindowState<GlossaryState>(window); }

// Top-left corner of panel k in window pixels: 0 to 3 fill the left column, 4 to 7 the right.
// Panel 5 sits at 462, 72 + 115 * 1 = 187. The step of 115 leaves 10 pixels between panels 105
// high.
POINT PanelPlace(int k) { return POINT{k < 4 ? 71 : 462, 72 + 115 * (k % 4)}; }

// Right and bottom edges are outside, so items that share an edge never both contain a point.
bool Contains(const BitmapRect &item, int x, int y) {
    return x >= item.left && x < item.right && y >= item.top && y < item.bottom;
}

// A point one pixel inside the item, packed as mouse messages carry it. Keyboard handling sends it
// so that Contains picks this very item.
LPARAM InnerPoint(const BitmapRect &item) { return MAKELPARAM(item.left + 1, item.top + 1); }

// Draws entry into panel k (blank when it is not of the current letter).
void DrawEntry(const GlossaryState &s, int k, int entry) {
    if (k < 0 || k >= kGlossaryPanels || !s.panels[k]) return;
    HWND panel = s.panels[k];
    {
        // The DC lives in this inner block so that it is gone before ValidateRect below.
        WindowDc dc(panel);
        if (!dc) return;
        // The panel shows the background through: its earlier text goes by
        // copying the picture beneath it back.
        if (s.background) {
            // The picture is drawn at 0, 0 of the window, so a panel's place there is also its
            // place in the picture.
            const POINT place = PanelPlace(k);
            MemoryDc source(dc.get());
            SelectedObject picture(source.get(), s.background.get());
            BitBlt(dc.get(), 0, 0, kPanelWidth, kPanelHeight, source.get(), place.x, place.y, SRCCOPY);
        }
        if (EntryHasLetter(s.glossary, s.currentLetter, entry)) {
            const GlossaryEntry &e = s.glossary.entries[static_cast<size_t>(entry)];
            SetBkMode(dc.get(), TRANSPARENT);
            const bool found = entry == s.foundEntry;
            // Drawing depends on foundEntry at this moment: whoever ends the highlight must reset
            // it before calling here.
            SelectedObject font(dc.get(), found ? s.highlightFont.get() : s.termFont.get());
            SetTextColor(dc.get(), found ? RGB(57, 110, 29) : RGB(0, 0, 0));
            RECT termBox{3, 0, kPanelWidth, kPanelHeight};
            // DrawTextA returns the height the wrapped term took, and the definition starts there.
            // A term 38 pixels high puts the definition at 38; its box runs on to 143, but the
            // panel's own edge at 105 cuts the text.
            const int h = DrawTextA(dc.get(), e.term, -1, &termBox, DT_WORDBREAK);
            SelectObject(dc.get(), s.definitionFont.get());
            RECT definitionBox{3, h, kPanelWidth, h + kPanelHeight};
            DrawTextA(dc.get(), e.definition, -1, &definitionBox, DT_WORDBREAK);
        }
    }
    // Drops the panel's pending paint; otherwise the static control would later handle it itself,
    // over the text just drawn.
    ValidateRect(panel, nullptr);
}

// Repaints at once after a change of page. Invalidating the whole window makes the painted
// rectangle reach the panels too, so PaintGlossary refills them from pageStart.
void RedrawPage(HWND window, const GlossaryState &s) {
    for (HWND panel : s.panels)
        if (panel) InvalidateRect(panel, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Brings the lit pictures in line with a pointer at x, y. It draws newly lit items directly, but
// leaves unlighting to WM_PAINT, which restores the background.
void HoverPass(HWND window, GlossaryState &s, int x, int y) {
    WindowDc dc(window);
    for (int i = 0; i < kGlossaryItems; ++i) {
        const BitmapRect &item = s.items[i];
        const bool isLetter = i < kGlossaryLetters;
        if (Contains(item, x, y)) {
            // Letters without entries do not light, and the test from Ok upwards leaves out the
            // empty item between the letters and the buttons.
            if ((isLetter && LetterHasEntries(s.glossary, i)) || i >= kGlossaryOkItem) {
                DrawBitmapRect(dc.get(), item);
                s.itemLit[i] = true;
            }
        } else if (i == s.currentLetter && LetterHasEntries(s.glossary, i)) {
            DrawBitmapRect(dc.get(), item);  // the chosen letter stays lit
            s.itemLit[i] = true;
        } else if (s.itemLit[i]) {
            // Only a lit item needs the background back; the others show it already.
            RECT r{item.left, item.top, item.right, item.bottom};
            // This just marks the area; the paint comes later and by then finds itemLit false, so
            // it leaves the plain background there.
            InvalidateRect(window, &r, TRUE);
            s.itemLit[i] = false;
        }
    }
}

// Handles a click, real or sent by KeyReleased. Paging goes on to HoverPass at the end; choosing a
// letter or Ok returns early.
void PressAt(HWND window, GlossaryState &s, int x, int y) {
    // The highlight of a looked-up term goes with the first click.
    const int highlighted = s.foundEntry;
    // Cleared before DrawEntry, which compares against it and would otherwise draw the highlight
    // again. With pageStart 40 and entry 43 highlighted, panel 3 is redrawn in the ordinary font.
    s.foundEntry = -1;
    if (highlighted >= s.pageStart && highlighted < s.pageStart + kGlossaryPageSize)
        DrawEntry(s, highlighted - s.pageStart, highlighted);

    const int letterCount = LetterEntryCount(s.glossary, s.currentLetter);
    for (int i = 0; i < kGlossaryItems; ++i) {
        if (!Contains(s.items[i], x, y)) continue;
        // Set before the item acts, so a click on Ok is also what WM_DESTROY saves for the next
        // opening.
        s.focusItem = i;
        if (i == kGlossaryOkItem) {
            SendMessageA(window, WM_CLOSE, 0, 0);
            // WM_CLOSE falls to DefWindowProcA, which destroys the window and with it the state: s
            // must not be touched from here on.
            return;
        }
        if (i == kGlossaryNextItem) {
            if (letterCount > kGlossaryPageSize) {
                s.pageStart = NextPageStart(s.glossary, s.currentLetter, s.pageStart);
                RedrawPage(window, s);
            }
        } else if (i == kGlossaryPrevItem) {
            // On the letter's first page Previous leaves the page as it is.
            if (letterCount > kGlossaryPageSize && s.pageStart != FirstEntryOfLetter(s.glossary, s.currentLetter)) {
                s.pageStart = PreviousPageStart(s.glossary, s.currentLetter, s.pageStart);
                RedrawPage(window, s);
            }
        } else if (i < kGlossaryLetters && LetterHasEntries(s.glossary, i)) {
            s.currentLetter = i;
            s.pageStart = FirstEntryOfLetter(s.glossary, i);
            RedrawPage(window, s);
            return;
        }
    }
    HoverPass(window, s, x, y);
}

// Acts when a key is released, so holding an arrow down does not race through the pages. Keys are
// sent on as mouse messages at the item's inner point, which keeps one code path for both.
void KeyReleased(HWND window, GlossaryState &s, WPARAM key) {
    switch (key) {
        case VK_TAB:
            // Wraps round: from Previous, the last item, focus returns to letter 0.
            s.focusItem = (s.focusItem + 1) % kGlossaryItems;
            SendMessageA(window, WM_MOUSEMOVE, 0, InnerPoint(s.items[s.focusItem]));
            break;
        case VK_LEFT:
            s.focusItem = kGlossaryPrevItem;
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(s.items[kGlossaryPrevItem]));
            break;
        case VK_RIGHT:
            s.focusItem = kGlossaryNextItem;
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(s.items[kGlossaryNextItem]));
            break;
        case VK_RETURN:
            // Enter presses the focused item: Ok closes, a letter is chosen,
            // Next and Previous page. The empty item does nothing.
            if (s.focusItem == kGlossaryOkItem)
                DestroyWindow(window);
            else if (s.focusItem != kGlossaryEmptyItem)
                SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, InnerPoint(s.items[s.focusItem]));
            break;
        default:
            break;
    }
}

// Draws the background and lit items, then the panels. WS_CLIPCHILDREN keeps the picture off the
// panels, which is why DrawEntry copies their background itself.
void PaintGlossary(HWND window, const GlossaryState &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        DrawBitmap(dc, 0, 0, kScreenWidth, kScreenHeight, s.background.get());
        // What the pointer lit stays lit: the chosen letter, the item under it.
        for (int i = 0; i < kGlossaryItems; ++i)
            if (s.itemLit[i]) DrawBitmapRect(dc, s.items[i]);
    }
    const RECT painted = ps.rcPaint;
    EndPaint(window, &ps);
    for (int k = 0; k < kGlossaryPanels; ++k) {
        const POINT place = PanelPlace(k);
        const RECT panel{place.x, place.y, place.x + kPanelWidth, place.y + kPanelHeight};
        RECT common;
        // Panels outside the painted rectangle keep their text, so unlighting an item away from
        // them does not redraw entries. Where the letter ends within the page, pageStart + k
        // passes its last entry and DrawEntry leaves that panel blank.
        if (IntersectRect(&common, &panel, &painted)) DrawEntry(s, k, s.pageStart + k);
    }
}

void LoadGlossaryItems(GlossaryState &s) {
    // The manifest lists the letters, then Ok, Next and Previous; the empty
    // place between them has no picture and no place.
    static_assert(content::kGlossaryLetters == kGlossaryLetters &&
                  std::size(content::kGlossaryItem) == kGlossaryLetters + kGlossaryItems - kGlossaryOkItem);
    for (int n = 0; n < static_cast<int>(std::size(content::kGlossaryItem)); ++n) {
        const content::Item &item = content::kGlossaryItem[n];
        // Skips the empty item: with 28 letters, manifest place 27 is item 27, but place 28 is
        // item 29, Ok, and place 30 is item 31, Previous.
        const int i = n < kGlossaryLetters ? n : kGlossaryOkItem + (n - kGlossaryLetters);
        InitBitmapRect(&s.items[i], item.place.left, item.place.top, item.place.Right(), item.place.Bottom(),
                       item.picture);
    }
}

// The panels of a new window and their fonts.
void CreatePanels(HWND window, GlossaryState &s) {
    for (int k = 0; k < kGlossaryPanels; ++k) {
        const POINT place = PanelPlace(k);
        // Child windows, so Windows destroys them along with the parent.
        s.panels[k] = CreateWindowExA(WS_EX_TRANSPARENT, "static", "", WS_CHILD | WS_VISIBLE, place.x, place.y,
                                      kPanelWidth, kPanelHeight, window, nullptr, AppInstance, nullptr);
    }
    WindowDc dc(s.panels[0]);
    s.highlightFont.reset(
        MakeDecipointFont(dc.get(), "Times New Roman Cyr", 120, kFontBold | kFontItalic | kFontUnderline));
    s.termFont.reset(MakeDecipointFont(dc.get(), "Times New Roman Cyr", 120, kFontBold | kFontItalic));
    s.definitionFont.reset(MakeDecipointFont(dc.get(), "Arial Cyr", 100, 0));
}

LRESULT CALLBACK GlossaryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // Must come first: the panels and items are written into the state taken over here.
        GlossaryState *s = TakeSideWindowState<GlossaryState>(window, lParam);
        CreatePanels(window, *s);
        LoadGlossaryItems(*s);
        return 0;
    }
    GlossaryState *s = StateOf(window);
    if (message == WM_NCDESTROY) {
        // The last message a window gets, so no later one can find the freed state.
        FreeSideWindowState<GlossaryState>(window);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Windows sends some messages ahead of WM_CREATE, when there is no state yet.
    if (!s) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the picture covers the window
        case WM_PAINT:
            PaintGlossary(window, *s);
            return 0;
        case WM_LBUTTONDOWN:
            // Coordinates are signed 16-bit values: -5 arrives as 65531 in LOWORD, and the cast to
            // short turns it back.
            PressAt(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            HoverPass(window, *s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_KEYUP:
            KeyReleased(window, *s, wParam);
            return 0;
        case WM_DESTROY:
            keptFocusItem = s->focusItem;
            if (openWindow == window) openWindow = nullptr;
            // The panels are destroyed after this message; with null handles DrawEntry skips them.
            s->panels.fill(nullptr);
            // Ends the message loop that is running for the window.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// Everything WM_PAINT reads from the state, apart from the panels, fonts and items, is set before
// the window is created.
int OpenGlossary(HWND parent, const char *term, int mode) {
    auto state = std::make_unique<GlossaryState>();
    GlossaryState &s = *state;
    LoadGlossary(&s.glossary);
    if (mode == 1 && term) {
        const GlossaryPage page = PageOfTerm(s.glossary, term);
        s.currentLetter = page.letter;
        s.pageStart = page.start;
        s.foundEntry = page.found;
    }
    s.focusItem = keptFocusItem;
    s.background.reset(LoadScreenPicture(content::kGlossaryBackground));
    // Loaded before the class is registered, since the class is given its handle.
    s.windowIcon.reset(
        static_cast<HICON>(LoadImageA(nullptr, content::kGlossaryIcon, IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    RegisterSideWindowClass({"Glossary", &GlossaryProc, CS_DBLCLKS,
                             ArrowCursor ? ArrowCursor : LoadCursorA(nullptr, IDC_ARROW), nullptr, s.windowIcon.get(),
                             true});
    // The address of the unique_ptr is passed so that WM_CREATE can take the state over. Below
    // this call the code goes through StateOf and no longer uses s.
    openWindow = CreateSideWindow("Glossary", "CD-ROM Database", WS_POPUP | WS_CLIPCHILDREN, ScreenAreaPlacement(),
                                  parent, &state);
    if (!openWindow || !StateOf(openWindow)) return 0;
    ShowWindow(openWindow, SW_SHOW);
    UpdateWindow(openWindow);
    // Without the focus the window would get no WM_KEYUP.
    SetFocus(openWindow);
    return 0;
}

// DestroyWindow runs WM_DESTROY before it returns, which clears openWindow; after an ordinary
// close, or on a second call, there is nothing to do.
int CloseGlossary() {
    // Left up by a WM_QUIT from outside: it goes with everything it holds.
    if (openWindow) DestroyWindow(openWindow);
    return 0;
}

// Passes mode 1, so OpenGlossary looks the term up. The lambdas drop the int results of the two
// functions.
bool OpenGlossaryFromLink(HWND screen, const char *term) {
    RunSideWindow(
        screen, [](HWND owner, const char *text, int mode) { OpenGlossary(owner, text, mode); }, term, 1,
        [] { CloseGlossary(); });
    return true;
}

HWND GlossaryWindow() { return openWindow; }

// Compares the window procedure first, because another window's user data would be read as a
// GlossaryState.
const GlossaryState *GlossaryStateOf(HWND window) {
    if (!window || GetWindowLongA(window, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&GlossaryProc)) return nullptr;
    return StateOf(window);
}
