#include "features/hypertext/hyper_text_document.h"

#include <io.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/cp1251_literal.h"

namespace {

bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A keyword ending in a letter must not run on into a longer word.
bool MatchWord(const char *p, const char *end, const char *word) {
    size_t n = strlen(word);
    if (static_cast<size_t>(end - p) < n || memcmp(p, word, n) != 0) return false;
    return p + n == end || !IsWordByte(static_cast<unsigned char>(p[n]));
}

bool MatchPrefix(const char *p, const char *end, const char *prefix) {
    size_t n = strlen(prefix);
    return static_cast<size_t>(end - p) >= n && memcmp(p, prefix, n) == 0;
}

const char *SkipPastTagEnd(const char *p, const char *end) {
    while (p < end && *p != '>') ++p;
    return p < end ? p + 1 : p;
}

// Reads a name (ends at a blank, tab or '>') or a link target (ends at '>')
// into value, cut at kMaxTagValue bytes; a directly following '>' is consumed.
const char *ReadTagValue(const char *p, const char *end, bool isName, char *value) {
    while (p < end && IsBlank(*p)) ++p;
    size_t n = 0;
    while (p < end && *p != '>' && !(isName && IsBlank(*p))) {
        if (n < static_cast<size_t>(kMaxTagValue)) value[n++] = *p;
        ++p;
    }
    value[n] = 0;
    if (p < end && *p == '>') ++p;
    return p;
}

// The number of characters outside tags, the cells of the paragraph but for
// a name anchor's value that ends at a blank: the rest of its tag is then
// text, and the cells grow for it.
size_t VisibleLength(const char *p, const char *end) {
    size_t n = 0;
    while (p < end) {
        const char *tag = static_cast<const char *>(memchr(p, '<', static_cast<size_t>(end - p)));
        if (!tag) return n + static_cast<size_t>(end - p);
        n += static_cast<size_t>(tag - p);
        p = SkipPastTagEnd(tag + 1, end);
    }
    return n;
}

}  // namespace

TextParagraph BuildTextParagraph(const char *line, size_t length) {
    TextParagraph paragraph;
    paragraph.capacity = static_cast<DWORD>(length);
    // A cell takes eight bytes: room for the tags' bytes as well would be a
    // quarter of a page's cells reserved and never used.
    paragraph.cells.reserve(VisibleLength(line, line + length));
    char value[kMaxTagValue + 1];
    int state = 0;  // 0 plain, 1 inside a name anchor, 2 inside a link
    int tagCount = 0;
    const char *p = line;
    const char *end = line + length;
    while (p < end) {
        if (*p != '<') {
            TextCell cell{};
            cell.ch = *p++;
            cell.rowEnd = 0;
            // Past the 63rd tag a number no longer fits the cell: such text
            // stays plain rather than pointing at another tag.
            cell.tagNumber = (state != 0 && tagCount <= kMaxParagraphTags) ? tagCount : 0;
            paragraph.cells.push_back(cell);
            continue;
        }
        ++p;
        if (MatchWord(p, end, "a")) {
            ++p;
            while (p < end && IsBlank(*p)) ++p;
            int kind = 0;
            if (MatchPrefix(p, end, "name=")) {
                kind = NameAnchor;
            } else if (MatchPrefix(p, end, "href=")) {
                kind = LinkTag;
            }
            if (kind == 0) {
                p = SkipPastTagEnd(p, end);
                continue;
            }
            p += 5;
            state = kind;
            ++tagCount;
            p = ReadTagValue(p, end, kind == NameAnchor, value);
            if (tagCount <= kMaxParagraphTags) paragraph.tags.push_back(TextTag{tagCount, kind, value});
        } else if (MatchWord(p, end, "/a")) {
            state = 0;
            p = SkipPastTagEnd(p + 2, end);
        } else {
            p = SkipPastTagEnd(p, end);
        }
    }
    return paragraph;
}

void ClearHyperText(HyperTextView *view) {
    if (!view) return;
    view->paragraphs.clear();
}

TextParagraph *ParagraphAt(HyperTextView *view, LONG index) {
    if (!view || index < 0 || index >= view->ParagraphCount()) return nullptr;
    return &view->paragraphs[static_cast<size_t>(index)];
}

TextCell CellAt(const TextParagraph *paragraph, LONG index) {
    TextCell empty{};
    if (!paragraph || index < 0 || index >= paragraph->CellCount()) return empty;
    return paragraph->cells[static_cast<size_t>(index)];
}

void LoadHyperText(HyperTextView *view, const char *fileName) {
    if (!view || !fileName) return;
    ClearHyperText(view);
    FILE *file = _fsopen(fileName, "rt", _SH_DENYNO);
    if (!file) {
        char message[1100];
        snprintf(message, sizeof message, "Не найден текст %s\n"_cp1251, fileName);
        MessageBoxA(nullptr, message, "Загрузка текстового файла"_cp1251, MB_OK | MB_ICONERROR);
        return;
    }
    std::vector<char> buffer(kMaxLinePiece + 1);
    char *line = buffer.data();
    while (fgets(line, static_cast<int>(buffer.size()), file)) {
        // A zero byte ends the line's text.
        size_t length = strlen(line);
        if (length > 0 && static_cast<unsigned char>(line[length - 1]) < 32) line[--length] = 0;
        view->paragraphs.push_back(BuildTextParagraph(line, length));
    }
    fclose(file);
}
