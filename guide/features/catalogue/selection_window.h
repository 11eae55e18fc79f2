// The window that narrows the catalogue to firms offering chosen products or
// services: a list with check marks, mark-all and mark-none, a scroll bar of
// its own and an Ok that makes the catalogue apply the marks.
#pragma once
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "base/gdi_holders.h"
#include "base/pictures.h"
#include "features/catalogue/catalogue_model.h"

// The window's items; the scroll bar's are those of catalogue_model.h.
enum SelectionItem : int {
    kSelectionOkItem = 0,
    kSelectionMarkAllItem = 1,
    kSelectionMarkNoneItem = 2,
    kSelectionUpItem = kScrollUp,
    kSelectionDownItem = kScrollDown,
    kSelectionThumbItem = kScrollThumb,
    kSelectionTrackItem = kScrollTrack,
    kSelectionItems,
};

// What the open window holds; made on WM_CREATE, kept in the window's user
// data, freed on WM_NCDESTROY. Only the window thread touches it. The list's
// place survives from one opening of a variant (products or services) to the
// next opening of the same variant; each variant keeps a place of its own.
struct SelectionState {
    HWND catalogue = nullptr;  // the owner, told through WM_USER to apply the marks
    // Borrowed from the catalogue, which closes this window before it lets
    // them go: the model whose marks the list shows and sets, the list's font.
    CatalogueModel *model = nullptr;
    HFONT listFont = nullptr;
    SelectionVariant variant = SelectionVariant::Products;
    LONG itemCount = 0;
    ListScroll list;
    LONG pressedItem = 0;
    bool repeatStopped = true;
    LONG hoveredRow = -1;
    HWND listWindow = nullptr;
    std::string title;
    OwnedBitmap background;
    OwnedBrush listBrush;
    OwnedIcon checkIcon;
    OwnedBitmap thumbPicture;
    OwnedBitmapRects<kSelectionItems> items;
    std::array<bool, kSelectionItems> itemLit{};  // whose lit picture may be on the screen
};

// Opens the window for the model's current variant with its top-left corner
// at the given screen point; the catalogue window is disabled meanwhile, and
// must close this window before the model or the font go. Returns 0.
int OpenSelectionWindow(HWND catalogue, CatalogueModel *model, HFONT listFont, POINT topLeft);

// The open selection window, or null.
HWND SelectionWindow();
// The state of a selection window; null for any other window.
const SelectionState *SelectionStateOf(HWND window);
