// Fuzzes the text page loader: any input must give a consistent paragraph
// list whose cells stay inside their paragraph, whose tag numbers name tags
// of that paragraph, and whose tag values are bounded; walking the list by
// index must reach every paragraph from any position.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "features/hypertext/hyper_text_document.h"
#include "loader_fuzz_folder.h"

namespace {

void CheckParagraph(const TextParagraph *p) {
    if (DWORD(p->CellCount()) > p->capacity || p->capacity > DWORD(kMaxLinePiece)) abort();
    LONG tags = 0;
    for (const TextTag &t : p->tags) {
        ++tags;
        if (t.number != tags || (t.kind != NameAnchor && t.kind != LinkTag)) abort();
        if (t.value.size() > size_t(kMaxTagValue) || strlen(t.value.c_str()) != t.value.size()) abort();
    }
    if (tags > kMaxParagraphTags) abort();
    for (LONG i = 0; i < p->CellCount(); ++i) {
        const TextCell cell = CellAt(p, i);
        if (cell.tagNumber < 0 || cell.tagNumber > tags || cell.ch == 0) abort();
    }
    const TextCell outside = CellAt(p, p->CellCount());
    if (outside.ch != 0 || outside.tagNumber != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("Fuzz.Txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    static HyperTextView view;
    LoadHyperText(&view, "Fuzz.Txt");

    const LONG count = view.ParagraphCount();
    for (LONG i = 0; i < count; ++i) {
        const TextParagraph *p = ParagraphAt(&view, i);
        if (!p) abort();
        CheckParagraph(p);
    }
    if (ParagraphAt(&view, count) || ParagraphAt(&view, -1)) abort();

    ClearHyperText(&view);
    return 0;
}
