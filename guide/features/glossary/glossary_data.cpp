/*
 * Loads the glossary's tab-separated text file and answers questions about letters and pages.
 * LoadGlossary counts the lines, reads one entry for each and then builds the letter slots, which
 * the paging functions use to tell whether an entry belongs to a letter. Entries must be in place
 * before the slots are built, and both must be rebuilt together.
 */
#include "features/glossary/glossary_data.h"

#include <io.h>

#include <cstring>

#include "base/cp1251_literal.h"
#include "base/text_field.h"

namespace {

constexpr const char (&kAlphabet)[kGlossaryLetters + 1] = "абвгдежзиклмнопрстуфхцчшщэюя"_cp1251;

void ReadEntry(FILE *file, GlossaryEntry *entry) {
    int number = 0;
    // A line without a readable number gets 0, and its other columns are still read.
    if (fscanf(file, "%d\t", &number) != 1) number = 0;
    entry->number = number;
    // Only the first character of the letter column counts.
    char letter[2];
    ReadGlossaryField(file, letter, sizeof letter);
    entry->letter = letter[0];
    ReadGlossaryField(file, entry->term, sizeof entry->term);
    TrimTrailingBlanks(entry->term);
    ReadGlossaryField(file, entry->definition, sizeof entry->definition);
}

}  // namespace

const char *GlossaryAlphabet() { return kAlphabet; }

void ReadGlossaryField(FILE *file, char *field, size_t width) { ReadTabSeparatedField(file, field, width); }

void TrimTrailingBlanks(char *text) {
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
}

void BuildLetterSlots(GlossaryData *glossary) {
    std::vector<LetterSlot> &slots = glossary->slots;
    const std::vector<GlossaryEntry> &entries = glossary->entries;
    slots.clear();
    if (entries.empty()) return;
    // All 28 slots are made first and the unused tail is cut off at the end.
    slots.assign(kGlossaryLetters, LetterSlot{0, 0});
    slots[0] = {entries[0].letter, 1};
    int j = 0;
    for (size_t k = 1; k < entries.size(); ++k) {
        const char letter = entries[k].letter;
        // Compared with the entry before, not with the slot, so a run of letters that opened no
        // slot keeps counting in the current one.
        if (letter == entries[k - 1].letter) {
            ++slots[j].count;
            continue;
        }
        // The search starts after the current slot, so slots are only opened forwards.
        int l = j + 1;
        while (l < kGlossaryLetters && kAlphabet[l] != letter) ++l;
        if (l == kGlossaryLetters) {
            // A letter outside the alphabet or out of its order (a blank line
            // too) starts no slot: the entry joins the current letter's run,
            // so every slot still covers consecutive entries.
            ++slots[j].count;
            continue;
        }
        // Letters passed over get empty slots, which keeps slot numbers equal to alphabet
        // positions: entries а, а, г give counts 2, 0, 0, 1.
        for (int m = j + 1; m < l; ++m) slots[m] = {kAlphabet[m], 0};
        slots[l] = {letter, 1};
        j = l;
    }
    slots.resize(static_cast<size_t>(j) + 1);
}

int LoadGlossary(GlossaryData *glossary, const char *fileName) {
    if (!glossary || !fileName) return 0;
    FILE *file = _fsopen(fileName, "rt", _SH_DENYNO);
    if (!file) return 0;
    int n = 0;
    // Each line feed stands for one entry, so a last line counts only if it is ended by one.
    for (int c; (c = fgetc(file)) != EOF;)
        if (c == '\n') ++n;
    // Reading starts again from the top; a file that cannot be rewound is opened anew.
    if (fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        file = _fsopen(fileName, "rt", _SH_DENYNO);
        if (!file) return 0;
    }
    // A file over the limit leaves the glossary empty, its former entries and slots gone, whereas
    // a failed open leaves them untouched.
    if (n > kMaxGlossaryEntries) n = 0;
    glossary->entries.assign(static_cast<size_t>(n), GlossaryEntry{});
    for (GlossaryEntry &entry : glossary->entries) ReadEntry(file, &entry);
    BuildLetterSlots(glossary);
    fclose(file);
    return n;
}

bool LetterHasEntries(const GlossaryData &glossary, int letter) { return LetterEntryCount(glossary, letter) != 0; }

int LetterEntryCount(const GlossaryData &glossary, int letter) {
    if (letter < 0 || letter >= static_cast<int>(glossary.slots.size())) return 0;
    return glossary.slots[static_cast<size_t>(letter)].count;
}

// Accepts any index and answers false outside the ranges, so the paging functions can pass start +
// 8 or start - 8 unchecked.
bool EntryHasLetter(const GlossaryData &glossary, int letter, int e) {
    if (letter < 0 || letter >= static_cast<int>(glossary.slots.size())) return false;
    if (e < 0 || e >= static_cast<int>(glossary.entries.size())) return false;
    return glossary.entries[static_cast<size_t>(e)].letter == glossary.slots[static_cast<size_t>(letter)].letter;
}

int FirstEntryOfLetter(const GlossaryData &glossary, int letter) {
    const int count = static_cast<int>(glossary.entries.size());
    for (int i = 0; i < count; ++i)
        if (EntryHasLetter(glossary, letter, i)) return i;
    return count;
}

int PageStartOfEntry(const GlossaryData &glossary, int letter, int e) {
    int start = FirstEntryOfLetter(glossary, letter);
    // Pages are counted from the letter's first entry: with the first at 10 and e = 27, start goes
    // 10, 18, 26 and stops.
    while (start <= e - kGlossaryPageSize && EntryHasLetter(glossary, letter, start + kGlossaryPageSize))
        start += kGlossaryPageSize;
    return start;
}

int NextPageStart(const GlossaryData &glossary, int letter, int start) {
    // On the last page start is returned unchanged.
    return EntryHasLetter(glossary, letter, start + kGlossaryPageSize) ? start + kGlossaryPageSize : start;
}

int PreviousPageStart(const GlossaryData &glossary, int letter, int start) {
    const int back = start - kGlossaryPageSize;
    // Stepping back past the letter's beginning lands on its first entry: from 10, entry 2 has
    // another letter, so the result is 10 again.
    return EntryHasLetter(glossary, letter, back) ? back : FirstEntryOfLetter(glossary, letter);
}

GlossaryPage PageOfTerm(const GlossaryData &glossary, const char *term) {
    GlossaryPage page;
    if (!term) return page;
    for (size_t i = 0; i < glossary.entries.size(); ++i) {
        const GlossaryEntry &entry = glossary.entries[i];
        // The first entry with exactly this term, case included, wins; later duplicates are not
        // reached.
        if (std::strcmp(entry.term, term) != 0) continue;
        page.found = static_cast<int>(i);
        // An entry whose letter has no slot leaves page.letter at 0.
        for (size_t s = 0; s < glossary.slots.size(); ++s) {
            if (glossary.slots[s].letter == entry.letter) {
                page.letter = static_cast<int>(s);
                break;
            }
        }
        page.start = PageStartOfEntry(glossary, page.letter, page.found);
        break;
    }
    return page;
}
