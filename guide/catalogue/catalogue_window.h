// The firm catalogue window: one firm at a time on a card, paging, a search
// box that jumps to a firm by the start of its name, and narrowing the firms
// to those offering chosen products or services (selection_window.h).
#pragma once
#include <windows.h>

#include "catalogue/catalogue_data.h"
#include "shell/pictures.h"

enum : int {
    kCatalogueItems = 7,
    kSearchTextMax = 19,  // characters the search box holds (plus the terminator)
};

// Catalogue state; only the window thread touches it.
extern CatalogueData catalogue;
extern LONG *selection;  // indexes into catalogue.firms, firmCount entries
extern LONG selectionCount;
extern LONG cardPosition;  // kept from one opening to the next
extern LONG recordsFound;  // 0 after a failed search
extern LONG productMode;   // 1 products, 0 services
extern LONG focusItem;     // keyboard focus over the seven items
extern LONG searchCaretX;
extern HWND catalogueWindow;
extern HFONT catalogueListFont;  // also the selection list's font
extern BitmapRect catalogueItems[kCatalogueItems];

// Loads the tables, prepares the selection, places the card and shows the
// window over the screen area, owned by parent. Mode 0 shows the first firm;
// mode 1 the firm whose name equals firmName (the card stays where it was
// when no firm has that name). Returns 0.
int OpenCatalogue(HWND parent, const char *firmName, int mode);
// Releases what OpenCatalogue loaded once the window is gone. Returns 0.
int CloseCatalogue();
// A text link's way into the catalogue: runs it over screen, opened at the
// firm named firm, until it is closed. Always true.
bool OpenCatalogueFromLink(HWND screen, const char *firm);

// All firms selected again; clears the service and/or product marks.
void ResetSelection(int clearServices, int clearProducts);
// Writes the firms offering a marked product (service) to selection, in file
// order and each once; the number written.
int FilterFirmsByProducts();
int FilterFirmsByServices();

// The character a typed code adds to the search text (Latin and Cyrillic
// lower case made upper case), or 0 when it is refused.
int NormaliseSearchChar(int c);
// Appends a typed character to a search text of kSearchTextMax + 1 bytes;
// false when it is refused or the text is full.
bool AppendSearchChar(char *text, int c);
// The first firm, in file order, whose name starts with text; -1 for none.
int FindFirmByPrefix(const char *text);
// The first firm whose name equals name exactly; -1 for none.
int FindFirmByName(const char *name);
// Whether a firm's name is drawn in red.
bool IsFeaturedFirm(const char *name);
// "Фирма  N  из  M": the counter of the card.
void FormatFirmCounter(char *out, size_t size, int position, int count);

// Draws the card of the firm at position of selection and the status texts.
void DrawFirmCard(int position);
// Repaints one status area and draws text into it.
void DrawStatusText(HWND area, const char *text);
