// What the catalogue shows, without its windows: the loaded tables, the
// firms selected by the marks of products or services, the card's place
// among them, the search by the start of a name, and the scrolling of the
// selection window's list.
#pragma once
#include <windows.h>

#include <cstddef>
#include <vector>

#include "features/catalogue/catalogue_data.h"

enum : int {
    kSearchTextMax = 19,  // characters the search box holds (plus the terminator)
};

// Which marks the selection window sets, and which a filter reads.
enum class SelectionVariant { Services = 0, Products = 1 };

struct CatalogueModel {
    CatalogueData data;
    std::vector<LONG> selection;  // indexes into data.firms, in file order
    LONG cardPosition = 0;        // place of the card in selection
    bool recordsFound = true;     // false after a failed search
    SelectionVariant variant = SelectionVariant::Products;
};

// Loads the five tables of the current directory, selects every firm and
// clears every mark.
void LoadCatalogue(CatalogueModel *model);
// All firms selected again; clears the service and/or product marks.
void ResetSelection(CatalogueModel *model, bool clearServices, bool clearProducts);
// Replaces the selection with the firms offering a marked product (service),
// in file order and each once, and returns their number; with none of them
// the selection is left as it was and 0 returned.
int FilterFirmsByProducts(CatalogueModel *model);
int FilterFirmsByServices(CatalogueModel *model);
// The marks the selection window's Ok applies: the other variant's marks are
// cleared, the firms filtered; the card goes to the first of them, or, when
// none is chosen, stays on the firm it showed, now among all firms.
void ApplySelectionMarks(CatalogueModel *model);
// The card one firm on (step > 0) or back, wrapping at both ends.
void StepCard(CatalogueModel *model, int step);
// The firm on the card, or null when none is selected.
const FirmRecord *CardFirm(const CatalogueModel &model);

// The character a typed code adds to the search text (Latin and Cyrillic
// lower case made upper case), or 0 when it is refused.
int NormaliseSearchChar(int c);
// Appends a typed character to a search text of kSearchTextMax + 1 bytes;
// false when it is refused or the text is full.
bool AppendSearchChar(char *text, int c);
// The first firm, in file order, whose name starts with text; -1 for none.
int FindFirmByPrefix(const CatalogueData &data, const char *text);
// The first firm whose name equals name exactly; -1 for none.
int FindFirmByName(const CatalogueData &data, const char *name);
// Whether a firm's name is drawn in red.
bool IsFeaturedFirm(const char *name);
// "Фирма  N  из  M": the counter of the card.
void FormatFirmCounter(char *out, size_t size, int position, int count);

// The selection window's list: rows of 20 pixels in a list 411 high, and a
// thumb that travels 345 pixels of its track.
enum : int {
    kSelectionRowHeight = 20,
    kSelectionListHeight = 411,
    kThumbTopMin = 46,
    kThumbTopMax = 420,
    kThumbTravel = 345,
};

// What a press on the list's scroll bar aims at.
enum SelectionScrollItem : int { kScrollUp = 3, kScrollDown = 4, kScrollThumb = 5, kScrollTrack = 6 };

// Rows the list can scroll for a number of rows (never negative).
LONG HiddenRowsFor(LONG rows);

// One scroll request worked out: rows to move the list and pixels to move the
// thumb, both already limited.
struct SelectionScroll {
    LONG rows;
    LONG move;
};
// For the up or down arrow, the thumb or the track with the pointer at y;
// hidden must not be 0.
SelectionScroll ComputeSelectionScroll(int item, int y, LONG hidden, LONG first, LONG thumb);

// The place of a list: its first row shown and its thumb's top.
struct ListScroll {
    LONG hidden = 0;
    LONG first = 0;
    LONG thumb = kThumbTopMin;
};
// Moves the list and the thumb for a press on item at y; what moved.
SelectionScroll ScrollList(ListScroll *list, int item, int y);
