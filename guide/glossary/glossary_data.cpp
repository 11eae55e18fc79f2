/*
 * Reads a tab-separated text file into one array of entries and counts how many consecutive
 * entries each letter has. LoadGlossary goes through the file twice, first counting line feeds to
 * size the array, then filling it through ReadEntry. BuildLetterSlots depends on the entries and
 * their count being set before it runs. The arrays and counts are globals that FreeGlossary resets
 * together.
 */
#include "glossary/glossary_data.h"

#include <io.h>

#include <cstdlib>
#include <cstring>

#include "shell/cp1251_literal.h"

char glossaryAlphabet[kGlossaryLetters + 1];
GlossaryEntry *glossaryEntries = nullptr;
int glossaryEntryCount = 0;
LetterSlot *letterSlots = nullptr;
int letterSlotCount = 0;

namespace {

constexpr const char (&kAlphabet)[kGlossaryLetters + 1] = "абвгдежзиклмнопрстуфхцчшщэюя"_cp1251;

void ReadEntry(FILE *file, GlossaryEntry *entry) {
    int number = 0;
    if (fscanf(file, "%d\t", &number) != 1) number = 0;
    entry->number = number;
    // Only the first character of the letter column counts.
    char letter[2];
    ReadGlossaryField(file, letter, sizeof letter);
    entry->letter = letter[0];
    ReadGlossaryField(file, entry->term, sizeof entry->term);
    // OpenGlossary looks terms up with strcmp, so a trailing blank left here would make the term
    // impossible to find.
    TrimTrailingBlanks(entry->term);
    ReadGlossaryField(file, entry->definition, sizeof entry->definition);
}

}  // namespace

void ReadGlossaryField(FILE *file, char *field, size_t width) {
    size_t n = 0;
    int c;
    while ((c = fgetc(file)) != EOF && c != '\t' && c != '\n') {
        if (c == '\r') continue;
        // An overlong column is still read to its end, so the next call starts at the next column.
        // A 50-byte field keeps 49 characters.
        if (n + 1 < width) field[n++] = static_cast<char>(c);
    }
    if (width > 0) field[n] = 0;
}

void TrimTrailingBlanks(char *text) {
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
}

void BuildLetterSlots() {
    free(letterSlots);
    letterSlots = nullptr;
    letterSlotCount = 0;
    if (glossaryEntryCount <= 0 || !glossaryEntries) return;
    // Zeroed for all 28 letters, so those after the last one used read as having no entries.
    letterSlots = static_cast<LetterSlot *>(calloc(kGlossaryLetters, sizeof(LetterSlot)));
    if (!letterSlots) return;
    letterSlots[0].letter = glossaryEntries[0].letter;
    letterSlots[0].count = 1;
    int j = 0;
    for (int k = 1; k < glossaryEntryCount; ++k) {
        char letter = glossaryEntries[k].letter;
        if (letter == glossaryEntries[k - 1].letter) {
            ++letterSlots[j].count;
            continue;
        }
        int l = j + 1;
        while (l < kGlossaryLetters && glossaryAlphabet[l] != letter) ++l;
        if (l == kGlossaryLetters) {
            // A letter outside the alphabet or out of its order (a blank line
            // too) starts no slot: the entry joins the current letter's run,
            // so every slot still covers consecutive entries.
            ++letterSlots[j].count;
            continue;
        }
        // Skipped letters get empty slots. For entries а, а, г slot 0 counts 2, slots 1 and 2 stay
        // at 0, slot 3 counts 1 and letterSlotCount becomes 4.
        for (int m = j + 1; m < l; ++m) {
            letterSlots[m].letter = glossaryAlphabet[m];
            letterSlots[m].count = 0;
        }
        letterSlots[l].letter = letter;
        letterSlots[l].count = 1;
        j = l;
    }
    letterSlotCount = j + 1;
}

void FreeGlossary() {
    free(glossaryEntries);
    glossaryEntries = nullptr;
    glossaryEntryCount = 0;
    free(letterSlots);
    letterSlots = nullptr;
    letterSlotCount = 0;
}

int LoadGlossary() {
    memcpy(glossaryAlphabet, kAlphabet, sizeof glossaryAlphabet);
    FILE *file = _fsopen("glossary.txt", "rt", _SH_DENYNO);
    if (!file) return 0;
    FreeGlossary();
    int n = 0;
    for (int c; (c = fgetc(file)) != EOF;)
        if (c == '\n') ++n;
    // The counting pass ended at the end of the file; if rewinding fails, reopening gives the same
    // fresh start.
    if (fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        file = _fsopen("glossary.txt", "rt", _SH_DENYNO);
        if (!file) return 0;
    }
    if (n > kMaxGlossaryEntries) n = 0;
    glossaryEntries =
        n > 0 ? static_cast<GlossaryEntry *>(calloc(static_cast<size_t>(n), sizeof(GlossaryEntry))) : nullptr;
    if (!glossaryEntries) n = 0;
    for (int k = 0; k < n; ++k) ReadEntry(file, &glossaryEntries[k]);
    glossaryEntryCount = n;
    BuildLetterSlots();
    fclose(file);
    return n;
}
