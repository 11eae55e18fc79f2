// Fuzzes the glossary loader: one entry per line of the file, terms without
// trailing blanks and every field terminated, and letter slots that never
// pass the alphabet and together cover each entry exactly once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "features/glossary/glossary_data.h"
#include "loader_fuzz_folder.h"

using loader_fuzz::Terminated;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("glossary.txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    // A glossary of more lines than one has is damaged and loads nothing.
    long lines = loader_fuzz::CountTextLines(data, size);
    if (lines > kMaxGlossaryEntries) lines = 0;
    GlossaryData glossary;
    const int loaded = LoadGlossary(&glossary);
    const long entries = static_cast<long>(glossary.entries.size());
    if (loaded != lines || entries != loaded) abort();

    for (const GlossaryEntry &e : glossary.entries) {
        if (!Terminated(e.term) || !Terminated(e.definition)) abort();
        const size_t n = strlen(e.term);
        if (n > 0 && e.term[n - 1] == ' ') abort();
    }

    if ((entries > 0) != !glossary.slots.empty()) abort();
    if (glossary.slots.size() > static_cast<size_t>(kGlossaryLetters)) abort();
    long covered = 0;
    for (size_t s = 0; s < glossary.slots.size(); ++s) {
        if (glossary.slots[s].count < 0) abort();
        // Every slot after the first stands for its own letter of the alphabet.
        if (s > 0 && glossary.slots[s].letter != GlossaryAlphabet()[s]) abort();
        covered += glossary.slots[s].count;
    }
    if (covered != entries) abort();
    return 0;
}
