/*
 * Lays out one page of a hypertext document, draws it, finds the character under a point and
 * follows its link. The steps pass their results through the HyperTextView: PaintHyperText finds
 * the page range and wraps its paragraphs, HitTestHyperText walks the same layout and stores the
 * caret, and FollowLink reads the caret. InitHyperTextView comes before loading, as it empties the
 * document. The link handlers are shared by all views, and a link without a handler ends in a
 * message box.
 */
#include "features/hypertext/hyper_text_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/cp1251_literal.h"

namespace {

// A positive height asks for a line height of 16 pixels, not a character height. The two fonts
// differ in underline alone, so one width table serves both.
HFONT MakeTextFont(BOOL underline) {
    return CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Arial Cyr");
}

// With wantEqual false this asks for an anchor of some other name, not for the absence of this
// one: a paragraph with anchors a and b answers true both ways for a.
bool HasAnchor(const TextParagraph *paragraph, const char *name, bool wantEqual) {
    for (const TextTag &t : paragraph->tags)
        if (t.kind == NameAnchor && (t.value == name) == wantEqual) return true;
    return false;
}

LONG CellWidth(const HyperTextView *view, const TextCell &cell) {
    // Cyrillic bytes are negative as signed char; the cast turns -32 into index 224.
    return view->charWidths[static_cast<unsigned char>(cell.ch)];
}

// A pending piece of text in one font, drawn with one call.
struct TextRun {
    HDC dc;
    char text[kTextRunSize] = {};
    int length = 0;
    int x = 0;
    int y = 0;

    explicit TextRun(HDC target) : dc(target) {}
    // Draws what is pending at the place of its first character. It must run before the font or
    // the row changes, since the run remembers neither.
    void Flush() {
        if (length > 0) TextOutA(dc, x, y, text, length);
        length = 0;
    }
    void Append(char ch, int atX, int atY) {
        if (length == kTextRunSize) Flush();
        if (length == 0) {
            x = atX;
            y = atY;
        }
        text[length++] = ch;
    }
};

// First cell after the row's last one.
LONG RowEnd(const TextParagraph *p, LONG row) {
    return row + 1 < p->RowCount() ? p->rowStarts[static_cast<size_t>(row) + 1] : p->CellCount();
}

// Compared and skipped with sizeof - 1, which leaves out the closing zero: vocabulary:abc hands
// abc to the handler.
constexpr char kGlossaryPrefix[] = "vocabulary:";
constexpr char kCataloguePrefix[] = "base:";

// Installed once by the application before any text is shown; only the
// window thread reads them.
LinkHandlers linkHandlers;

}  // namespace

void SetLinkHandlers(const LinkHandlers &handlers) { linkHandlers = handlers; }

// Needs a view that is not null. It leaves the text area and the link handlers alone.
HyperTextView *InitHyperTextView(HyperTextView *view, HWND window) {
    ClearHyperText(view);
    view->caretParagraph = 0;
    view->caretCell = 0;
    view->firstShownParagraph = 0;
    view->window = window;
    view->owner = window;
    view->normalFont.reset(MakeTextFont(FALSE));
    view->linkFont.reset(MakeTextFont(TRUE));
    view->pageName = "";

    HDC dc = GetDC(window);
    // The widths are those of the font selected in the DC, so this comes before measuring.
    HGDIOBJ saved = SelectObject(dc, view->normalFont.get());
    INT widths[256] = {};
    if (GetCharWidth32A(dc, 0, 255, widths))
        for (int i = 0; i < 256; ++i) view->charWidths[i] = widths[i];
    if (saved) SelectObject(dc, saved);
    ReleaseDC(window, dc);

    view->textColour = RGB(240, 240, 240);
    view->pageFirst = 0;
    view->pageEnd = 0;
    return view;
}

void ReleaseHyperTextView(HyperTextView *view) {
    if (!view) return;
    view->normalFont.reset();
    view->linkFont.reset();
    ClearHyperText(view);
}

// A page runs from the first paragraph with an anchor of its name up to the next paragraph with an
// anchor of another name, or to the document's end. With a at 0, b at 5 and c at 9, page b is 5 to
// 8 and pageEnd is 9. An unknown name gives the empty range 0, 0, for which nothing is drawn.
void FindHyperTextPage(HyperTextView *view) {
    const char *name = view->pageName ? view->pageName : "";
    LONG first = -1, end = view->ParagraphCount();
    for (LONG i = 0; i < view->ParagraphCount(); ++i) {
        const TextParagraph *p = ParagraphAt(view, i);
        if (!p) break;
        if (first < 0) {
            if (HasAnchor(p, name, true)) first = i;
        } else if (HasAnchor(p, name, false)) {
            end = i;
            break;
        }
    }
    view->pageFirst = first < 0 ? 0 : first;
    view->pageEnd = first < 0 ? 0 : end;
}

// Breaks the paragraph into rows for the current width and returns whether their number changed.
// An empty paragraph still gets one row, so it takes up height on the page.
bool WrapParagraph(HyperTextView *view, LONG index) {
    TextParagraph *p = ParagraphAt(view, index);
    if (!p) return false;
    const LONG previousRows = p->RowCount();
    std::vector<TextCell> &cells = p->cells;
    const LONG cellCount = p->CellCount();
    std::vector<LONG> starts{0};
    LONG rowWidth = 0;
    // Marks from an earlier wrap, perhaps at another width, must go first.
    for (TextCell &cell : cells) cell.rowEnd = 0;
    for (LONG start = 0; start < cellCount;) {
        // A word runs up to and including its first blank or tab.
        LONG end = start, wordWidth = 0;
        while (end < cellCount) {
            const char ch = cells[static_cast<size_t>(end)].ch;
            wordWidth += CellWidth(view, cells[static_cast<size_t>(end++)]);
            if (ch == ' ' || ch == '\t') break;
        }
        // In a width of 100, words of 60, 50 and 30 give two rows: 60 + 50 is too wide, 50 + 30
        // fits. A word wider than the area is not split but gets its own row; start > 0 keeps row
        // 0 from being left empty for it.
        if (rowWidth + wordWidth > view->area.width && start > 0) {
            cells[static_cast<size_t>(start) - 1].rowEnd = 1;
            starts.push_back(start);
            rowWidth = 0;
        }
        rowWidth += wordWidth;
        start = end;
    }
    if (!cells.empty()) cells.back().rowEnd = 1;
    p->rowStarts = std::move(starts);
    return p->RowCount() != previousRows;
}

// Draws over what the window already shows, without erasing it. The page is looked up on each
// call, so a new pageName takes effect with the next paint.
void PaintHyperText(HyperTextView *view) {
    if (!view || !view->window) return;
    HDC dc = GetDC(view->window);
    HGDIOBJ savedFont = SelectObject(dc, view->normalFont.get());
    HFONT font = view->normalFont.get();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, view->textColour);

    FindHyperTextPage(view);
    // HitTestHyperText starts its walk here, so both must count from the same paragraph.
    view->firstShownParagraph = view->pageFirst;
    TextRun run(dc);
    LONG y = 0;
    for (LONG j = view->pageFirst; y < view->area.height && j < view->ParagraphCount() && j < view->pageEnd; ++j) {
        WrapParagraph(view, j);
        const TextParagraph *p = ParagraphAt(view, j);
        if (!p) break;
        // Tests the top of the row, so the last one may reach below the area.
        for (LONG row = 0; row < p->RowCount() && y < view->area.height; ++row) {
            LONG x = 0;
            for (LONG i = p->rowStarts[static_cast<size_t>(row)]; i < RowEnd(p, row); ++i) {
                const TextCell &cell = p->cells[static_cast<size_t>(i)];
                HFONT wanted = cell.tagNumber != 0 ? view->linkFont.get() : view->normalFont.get();
                if (wanted != font) {
                    // The pending text belongs to the old font and must go out before the new one
                    // is selected.
                    run.Flush();
                    SelectObject(dc, wanted);
                    font = wanted;
                }
                run.Append(cell.ch, view->area.x + x, view->area.y + y);
                x += CellWidth(view, cell);
            }
            y += kTextRowHeight;
            run.Flush();
        }
        y += kParagraphSpacing;
    }
    run.Flush();
    if (savedFont) SelectObject(dc, savedFont);
    ReleaseDC(view->window, dc);
}

// Takes x and y relative to the area's corner. Rows and spacing are counted exactly as
// PaintHyperText does; change one and the other must follow. The caret moves only on a hit.
bool HitTestHyperText(HyperTextView *view, LONG x, LONG y) {
    TextArea &area = view->area;
    // The cut height is stored in the view, so later paints stop there too.
    if (area.y + area.height >= kTextAreaLowestBottom) area.height = kTextAreaLowestBottom - area.y;
    if (x < 0 || x >= area.width || y < 0 || y >= area.height) return false;

    LONG d = 0;
    for (LONG i = view->firstShownParagraph; i < view->ParagraphCount(); ++i) {
        WrapParagraph(view, i);
        const TextParagraph *p = ParagraphAt(view, i);
        if (!p) return false;
        const LONG f = d + kTextRowHeight * p->RowCount();
        if (d <= y && y < f) {
            // A point 0 to kTextRowHeight - 1 below the paragraph's top is row 0. Points in the
            // spacing between paragraphs match none.
            const LONG row = (y - d) / kTextRowHeight;
            LONG g = 0;
            for (LONG c = p->rowStarts[static_cast<size_t>(row)]; c < RowEnd(p, row); ++c) {
                const LONG w = CellWidth(view, p->cells[static_cast<size_t>(c)]);
                if (x >= g && x < g + w) {
                    // The walk runs on past the page's last paragraph, into text that is not
                    // drawn; such a hit is refused.
                    if (i < view->pageFirst || i >= view->pageEnd) return false;
                    view->caretParagraph = i;
                    view->caretCell = c;
                    return true;
                }
                g += w;
            }
            return false;
        }
        d = f + kParagraphSpacing;
        if (d > area.height) return false;
    }
    return false;
}

// Follows the link at the caret. Plain text, a stale caret and text inside a name anchor do
// nothing.
void FollowLink(HyperTextView *view) {
    TextParagraph *p = ParagraphAt(view, view->caretParagraph);
    if (!p) return;
    const TextCell cell = CellAt(p, view->caretCell);
    if (cell.tagNumber == 0) return;
    const TextTag *link = nullptr;
    for (const TextTag &t : p->tags) {
        // Name anchors share the numbering with links, so the kind is checked as well.
        if (t.kind == LinkTag && t.number == cell.tagNumber) {
            link = &t;
            break;
        }
    }
    if (!link) return;
    // The tag list belongs to the document, which a side window never
    // replaces; the target stays valid while it is followed.
    const char *target = link->value.c_str();

    // Sent, not posted: the owner has handled it before the side window opens.
    SendMessageA(view->owner, WM_USER, 0, 0);
    bool opened = false;
    if (std::strncmp(target, kGlossaryPrefix, sizeof kGlossaryPrefix - 1) == 0) {
        if (linkHandlers.openTerm) opened = linkHandlers.openTerm(view->window, target + sizeof kGlossaryPrefix - 1);
    } else if (std::strncmp(target, kCataloguePrefix, sizeof kCataloguePrefix - 1) == 0) {
        if (linkHandlers.openFirm) opened = linkHandlers.openFirm(view->window, target + sizeof kCataloguePrefix - 1);
        // After the catalogue the show also gets a queued resume, which
        // arrives after the one sent below.
        if (opened) PostMessageA(view->owner, WM_USER + 1, 0, 0);
    }
    // Reached for an unknown prefix, a handler that is not set, or one that returned false.
    if (!opened) {
        char text[kMaxTagValue + 64];
        std::snprintf(text, sizeof text, "Переход на %s"_cp1251, target);
        MessageBoxA(view->window, text, "Гипертекстовый переход"_cp1251, MB_OK);
    }
    // Sent whether or not anything opened, so the owner gets it after every WM_USER above.
    SendMessageA(view->owner, WM_USER + 1, 0, 0);
}
