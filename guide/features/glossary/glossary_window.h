// The glossary window: a row of 28 letters, eight entries of the chosen letter
// at a time, paging within the letter, and opening at the page of a term with
// its entry highlighted.
#pragma once
#include <windows.h>

#include <array>

#include "base/gdi_holders.h"
#include "base/pictures.h"
#include "features/glossary/glossary_data.h"

// The window's items: the letters 0..27, an empty place, Ok, Next, Previous.
enum GlossaryItem : int {
    kGlossaryFirstLetterItem = 0,
    kGlossaryEmptyItem = kGlossaryLetters,
    kGlossaryOkItem,
    kGlossaryNextItem,
    kGlossaryPrevItem,
    kGlossaryItems,
};
constexpr int kGlossaryPanels = kGlossaryPageSize;

// What the open window holds; made on WM_CREATE, kept in the window's user
// data, freed on WM_NCDESTROY. Only the window thread touches it.
struct GlossaryState {
    GlossaryData glossary;
    int currentLetter = 0;  // letter number whose entries are shown
    int pageStart = 0;      // entry shown in panel 0
    int foundEntry = -1;    // entry drawn highlighted, or -1
    int focusItem = 0;      // keyboard focus, kept from one opening to the next
    std::array<HWND, kGlossaryPanels> panels{};
    OwnedBitmap background;
    OwnedIcon windowIcon;
    OwnedFont highlightFont;
    OwnedFont termFont;
    OwnedFont definitionFont;
    OwnedBitmapRects<kGlossaryItems> items;
    // Items whose lit picture may be on the screen.
    std::array<bool, kGlossaryItems> itemLit{};
};

// Loads the glossary and shows the window over the screen area, owned by
// parent. Mode 1 opens at the page of term with its entry highlighted; mode 0,
// or a term not in the glossary, at the first letter. Returns 0.
int OpenGlossary(HWND parent, const char *term, int mode);
// Takes the window down if a quit from outside left it up. Returns 0.
int CloseGlossary();
// A text link's way into the glossary: runs it over screen, opened at term,
// until it is closed. Always true.
bool OpenGlossaryFromLink(HWND screen, const char *term);

// The open glossary window, or null.
HWND GlossaryWindow();
// The state of a glossary window; null for any other window.
const GlossaryState *GlossaryStateOf(HWND window);
