// Fuzzes the text page loader: any input must give a consistent paragraph
// list whose cells stay inside their paragraph, whose tag numbers name tags
// of that paragraph, and whose tag values are bounded; walking the list by
// index must reach every paragraph from any position.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hypertext/hyper_text_document.h"
#include "loader_fuzz_folder.h"

namespace {

void CheckParagraph(const TextParagraph *p) {
    if (p->cellCount < 0 || DWORD(p->cellCount) > p->capacity || p->capacity > DWORD(kMaxLinePiece)) abort();
    if (p->cellCount > 0 && !p->cells) abort();
    LONG tags = 0;
    for (const TextTag *t = p->tags; t; t = t->next) {
        ++tags;
        if (t->number != tags || (t->kind != NameAnchor && t->kind != LinkTag) || !t->value) abort();
        if (strnlen(t->value, kMaxTagValue + 1) > size_t(kMaxTagValue)) abort();
    }
    if (tags > kMaxParagraphTags) abort();
    for (LONG i = 0; i < p->cellCount; ++i) {
        const TextCell cell = CellAt(p, i);
        if (cell.tagNumber < 0 || cell.tagNumber > tags || cell.ch == 0) abort();
    }
    const TextCell outside = CellAt(p, p->cellCount);
    if (outside.ch != 0 || outside.tagNumber != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("Fuzz.Txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    static HyperTextView view;
    LoadHyperText(&view, "Fuzz.Txt");

    LONG count = 0;
    const TextParagraph *previous = nullptr;
    for (const TextParagraph *p = view.paragraphs; p; p = p->next) {
        if (p->previous != previous) abort();
        CheckParagraph(p);
        previous = p;
        ++count;
    }
    if (count != view.paragraphCount) abort();

    // Backwards from the end, then forwards from the start, then past both ends.
    for (LONG i = count - 1; i >= 0; --i)
        if (!ParagraphAt(&view, i)) abort();
    for (LONG i = 0; i < count; ++i)
        if (!ParagraphAt(&view, i)) abort();
    if (ParagraphAt(&view, count) || ParagraphAt(&view, -1)) abort();

    ClearHyperText(&view);
    return 0;
}
