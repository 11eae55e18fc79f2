// The glossary window: a row of 28 letters, eight entries of the chosen letter
// at a time, paging within the letter, and opening at the page of a term with
// its entry highlighted.
#pragma once
#include <windows.h>

#include "glossary/glossary_data.h"
#include "shell/pictures.h"

enum : int {
    kGlossaryItems = 32,
    kGlossaryPanels = 8,
    kGlossaryOkItem = 29,
    kGlossaryNextItem = 30,
    kGlossaryPrevItem = 31,
};

// Window state; only the window thread touches it.
extern int currentLetter;      // letter number whose entries are shown
extern int pageStart;          // entry shown in panel 0
extern int foundEntry;         // entry drawn highlighted, or -1
extern int glossaryFocusItem;  // keyboard focus, kept between openings
extern HWND glossaryWindow;
extern BitmapRect glossaryItems[kGlossaryItems];

// Loads the glossary and shows the window over the screen area, owned by
// parent. Mode 1 opens at the page of term with its entry highlighted; mode 0,
// or a term not in the glossary, at the first letter. Returns 0.
int OpenGlossary(HWND parent, const char *term, int mode);
// Releases what OpenGlossary loaded once the window is gone. Returns 0.
int CloseGlossary();

// The first entry with the letter of slot currentLetter; the entry count when
// there is none.
int FirstEntryOfLetter();
// The first entry of the page of currentLetter that shows entry e.
int PageStartOfEntry(int e);
// Number of entries of the current letter (0 without an index).
int CurrentLetterCount();
// Whether entry e exists and has the current letter.
bool EntryHasCurrentLetter(int e);
// The page start after Next or Previous.
int NextPageStart(int start);
int PreviousPageStart(int start);

// Draws entry into panel (blank when it is not of the current letter).
void DrawGlossaryEntry(HWND panel, int entry);
