// The glossary: the entries of its text file in file order, an index of the
// 28 letters of the glossary's alphabet over them, and the paging of a
// letter's entries eight at a time. No windows here.
#pragma once
#include <windows.h>

#include <cstdio>
#include <vector>

#include "base/content_manifest.h"

constexpr int kGlossaryLetters = 28;
// Entries a page of the glossary window shows.
constexpr int kGlossaryPageSize = 8;

struct GlossaryEntry {
    LONG number;    // first column; not shown
    char letter;    // initial letter, a byte of GlossaryAlphabet()
    char term[50];  // trailing blanks removed
    char definition[257];
};

struct LetterSlot {
    char letter;
    LONG count;  // consecutive entries with this letter; 0 for none
};

struct GlossaryData {
    std::vector<GlossaryEntry> entries;
    // Slot n stands for letter n of the alphabet, up to the last letter that
    // opened a run; none without entries.
    std::vector<LetterSlot> slots;
};

// The alphabet in code page 1251: letter number n is its position.
const char *GlossaryAlphabet();

// Loads the glossary file; the number of entries, 0 when the file cannot be
// opened (nothing is changed then).
// Most lines a glossary may have: each costs an entry (316 bytes) however
// short it is, and a real glossary has some hundred terms. A longer file is
// damaged, and nothing of it is loaded.
constexpr int kMaxGlossaryEntries = 65536;

int LoadGlossary(GlossaryData *glossary, const char *fileName = content::kGlossaryTable);
// Reads one text column up to a tab, a line feed or the end of the file into
// a field of width bytes (cut at width - 1, always terminated).
void ReadGlossaryField(FILE *file, char *field, size_t width);
void TrimTrailingBlanks(char *text);
// Builds the letter slots over the entries; no slots for no entries.
void BuildLetterSlots(GlossaryData *glossary);

// Paging within one letter (a slot number). A letter without entries, or
// past the slots, has none of them.
bool LetterHasEntries(const GlossaryData &glossary, int letter);
// Number of entries of the letter.
int LetterEntryCount(const GlossaryData &glossary, int letter);
// Whether entry e exists and has the letter.
bool EntryHasLetter(const GlossaryData &glossary, int letter, int e);
// The first entry with the letter; the entry count when there is none.
int FirstEntryOfLetter(const GlossaryData &glossary, int letter);
// The first entry of the letter's page that shows entry e.
int PageStartOfEntry(const GlossaryData &glossary, int letter, int e);
// The page start after Next or Previous.
int NextPageStart(const GlossaryData &glossary, int letter, int start);
int PreviousPageStart(const GlossaryData &glossary, int letter, int start);

// Where the glossary opens for a term: the letter, the first entry shown and
// the entry drawn highlighted. A term no entry has, matched whole, opens the
// first letter's first page with nothing highlighted.
struct GlossaryPage {
    int letter = 0;
    int start = 0;
    int found = -1;
};
GlossaryPage PageOfTerm(const GlossaryData &glossary, const char *term);
