// Fuzzes the glossary loader: one entry per line of the file, terms without
// trailing blanks and every field terminated, and letter slots that never
// pass the alphabet and together cover each entry exactly once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "glossary/glossary_data.h"
#include "loader_fuzz_folder.h"

using loader_fuzz::Terminated;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("glossary.txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    // A glossary of more lines than one has is damaged and loads nothing.
    long lines = loader_fuzz::CountTextLines(data, size);
    if (lines > kMaxGlossaryEntries) lines = 0;
    const int loaded = LoadGlossary();
    if (loaded != lines || glossaryEntryCount != loaded) abort();

    for (int k = 0; k < glossaryEntryCount; ++k) {
        const GlossaryEntry &e = glossaryEntries[k];
        if (!Terminated(e.term) || !Terminated(e.definition)) abort();
        const size_t n = strlen(e.term);
        if (n > 0 && e.term[n - 1] == ' ') abort();
    }

    if ((glossaryEntryCount > 0) != (letterSlots != nullptr)) abort();
    if (letterSlotCount < 0 || letterSlotCount > kGlossaryLetters) abort();
    if (glossaryEntryCount > 0 && letterSlotCount < 1) abort();
    long covered = 0;
    for (int s = 0; s < letterSlotCount; ++s) {
        if (letterSlots[s].count < 0) abort();
        // Every slot after the first stands for its own letter of the alphabet.
        if (s > 0 && letterSlots[s].letter != glossaryAlphabet[s]) abort();
        covered += letterSlots[s].count;
    }
    if (covered != glossaryEntryCount) abort();

    FreeGlossary();
    return 0;
}
