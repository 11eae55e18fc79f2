// The glossary: the entries of "glossary.txt" in file order and an index of
// the 28 letters of the glossary's alphabet over them.
#pragma once
#include <windows.h>

#include <cstdio>

constexpr int kGlossaryLetters = 28;

struct GlossaryEntry {
    LONG number;    // first column; not shown
    char letter;    // initial letter, a byte of glossaryAlphabet
    char term[50];  // trailing blanks removed
    char definition[257];
};

struct LetterSlot {
    char letter;
    LONG count;  // consecutive entries with this letter; 0 for none
};

// The alphabet, copied in at every load: letter number n is its position.
extern char glossaryAlphabet[kGlossaryLetters + 1];
extern GlossaryEntry *glossaryEntries;  // owned (malloc)
extern int glossaryEntryCount;
extern LetterSlot *letterSlots;  // owned (malloc), kGlossaryLetters slots
extern int letterSlotCount;

// Loads "glossary.txt" from the current directory; the number of entries,
// 0 when the file cannot be opened (nothing is changed then).
// Most lines a glossary may have: each costs an entry (316 bytes) however
// short it is, and a real glossary has some hundred terms. A longer file is
// damaged, and nothing of it is loaded.
constexpr int kMaxGlossaryEntries = 65536;

int LoadGlossary();
// Reads one text column up to a tab, a line feed or the end of the file into
// a field of width bytes (cut at width - 1, always terminated).
void ReadGlossaryField(FILE *file, char *field, size_t width);
void TrimTrailingBlanks(char *text);
// Builds letterSlots over the entries; no slots for no entries.
void BuildLetterSlots();
// Frees both arrays.
void FreeGlossary();
