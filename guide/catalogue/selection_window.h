// The window that narrows the catalogue to firms offering chosen products or
// services: a list with check marks, mark-all and mark-none, a scroll bar of
// its own and an Ok that makes the catalogue apply the marks.
#pragma once
#include <windows.h>

#include "shell/pictures.h"

enum : int {
    kSelectionItems = 7,
    kSelectionRowHeight = 20,
    kSelectionListHeight = 411,
    kThumbTopMin = 46,
    kThumbTopMax = 420,
    kThumbTravel = 345,
};

// Selection state; only the window thread touches it. firstRow and thumbTop
// survive from one opening of a variant (products or services) to the next
// opening of the same variant; each variant keeps a position of its own.
extern LONG itemCount;
extern LONG hiddenRows;
extern LONG firstRow;
extern LONG thumbTop;
extern LONG pressedItem;
extern LONG repeatStopped;
extern LONG hoveredRow;
extern HWND selectionWindow;
extern HWND selectionList;
extern BitmapRect selectionItems[kSelectionItems];

// Rows the list can scroll for a number of rows (never negative).
LONG HiddenRowsFor(LONG rows);

// One scroll request worked out: rows to move the list and pixels to move the
// thumb, both already limited.
struct SelectionScroll {
    LONG rows;
    LONG move;
};
// For item 3 (up), 4 (down), 5 (thumb) or 6 (track) with the pointer at y;
// hidden must not be 0.
SelectionScroll ComputeSelectionScroll(int item, int y, LONG hidden, LONG first, LONG thumb);

// Opens the window for the variant of productMode with its top-left corner at
// the given screen point; the catalogue window is disabled meanwhile. Returns 0.
int OpenSelectionWindow(POINT topLeft);
void LoadSelectionItems();
// Scrolls the list and moves the thumb for a scroll item pressed at y.
void ScrollSelectionList(int item, int y);
