// The firm catalogue window: one firm at a time on a card, paging, a search
// box that jumps to a firm by the start of its name, and narrowing the firms
// to those offering chosen products or services (selection_window.h).
#pragma once
#include <windows.h>

#include <array>

#include "base/gdi_holders.h"
#include "base/pictures.h"
#include "features/catalogue/catalogue_model.h"

// The window's items, in the order the keyboard's Tab walks them.
enum CatalogueItem : int {
    kCatalogueOkItem,
    kCatalogueNextItem,
    kCataloguePreviousItem,
    kCatalogueByProductsItem,
    kCatalogueByServicesItem,
    kCatalogueShowAllItem,
    kCatalogueSearchItem,
    kCatalogueItems,
};

// The card's text areas: transparent children over the background.
enum CardArea : int { NameArea, ContactsArea, ListArea, InfoArea, LeftStatusArea, RightStatusArea, kCardAreas };

// What the open window holds; made on WM_CREATE, kept in the window's user
// data, freed on WM_NCDESTROY. Only the window thread touches it.
struct CatalogueState {
    CatalogueModel model;
    LONG focusItem = 0;  // keyboard focus; it and the card's place outlive the window
    char searchText[kSearchTextMax + 1]{};
    LONG searchCaretX = 0;
    // The search box takes typed text only while it is active: after a click
    // on it, a Tab onto its place or a character typed. Enter then searches
    // instead of acting on the focused item.
    bool searchBoxActive = false;
    std::array<bool, kCatalogueItems> itemLit{};  // whose lit picture may be on the screen
    std::array<HWND, kCardAreas> cardAreas{};
    HWND searchBox = nullptr;
    OwnedBitmap background;
    OwnedBitmap caretPicture;
    OwnedBrush blackBrush;
    HCURSOR waitCursor = nullptr;
    OwnedFont nameFont;
    OwnedFont listFont;  // also the selection list's
    OwnedFont bodyFont;
    OwnedFont headingFont;
    OwnedFont searchFont;
    OwnedBitmapRects<kCatalogueItems> items;
};

// Loads the tables, prepares the selection, places the card and shows the
// window over the screen area, owned by parent. Mode 0 shows the first firm;
// mode 1 the firm whose name equals firmName (the card stays where it was
// when no firm has that name). Returns 0.
int OpenCatalogue(HWND parent, const char *firmName, int mode);
// Takes the windows down if a quit from outside left them up. Returns 0.
int CloseCatalogue();
// A text link's way into the catalogue: runs it over screen, opened at the
// firm named firm, until it is closed. Always true.
bool OpenCatalogueFromLink(HWND screen, const char *firm);

// The open catalogue window, or null.
HWND CatalogueWindow();
// The state of a catalogue window; null for any other window.
CatalogueState *CatalogueStateOf(HWND window);
