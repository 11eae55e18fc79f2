/*
 * These tests follow a hypertext page from layout to display and on to its links. A test loads a
 * page, names it and paints it, which finds the page's paragraphs and wraps them; hit testing then
 * turns a point into a caret position, and FollowLink acts on the text at that caret. The order
 * matters, as hits depend on the layout and links on the last hit. The owner window records the
 * pause and resume requests it receives, and message boxes are answered automatically and read
 * back from the log. Process-wide state, such as link handlers, is reset between tests.
 */
#include "features/hypertext/hyper_text_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_folder.h"
#include "features/catalogue/catalogue_window.h"
#include "features/glossary/glossary_window.h"
#include "internal/display.h"
#include "internal/input.h"
#include "test_window.h"
#include "testing/hooks.h"

namespace {

// Messages the view sends or posts to its owner.
std::vector<UINT> ownerRequests;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_USER asks the owner to pause and WM_USER + 1 to resume. A sent message is recorded during
    // the call that sends it, a posted one only when the queue is dispatched, and some tests use
    // that difference.
    if (message == WM_USER || message == WM_USER + 1) {
        ownerRequests.push_back(message);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible window over a black display and a text view drawing on it, with
// every character 10 pixels wide unless a test measures the real font.
class TextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::CreateDisplay(800, 600, 32);
        plat::SetMessageBoxAutoAnswer(IDOK);
        // The list outlives a test, so requests left by an earlier one must go before the window
        // is made.
        ownerRequests.clear();
        window = CreateFullScreenWindow(
            {"TextViewTestWindow", &OwnerProc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))});
        ASSERT_NE(window, nullptr);
        InitHyperTextView(&view, window);
        // Initialising the view fills in the real font's widths, so the fixed width has to be set
        // afterwards. With 10 pixels a character, x div 10 is the cell index in a first row.
        for (LONG &w : view.charWidths) w = 10;
        view.area = TextArea{100, 50, 300, 200};
    }
    void TearDown() override {
        // The view was set up on this window and is released while the window still exists.
        ReleaseHyperTextView(&view);
        DestroyWindow(window);
        plat::SetMessageBoxAutoAnswer(0);
        // Handlers are installed for the whole process; left in place they would answer the links
        // of the next test.
        SetLinkHandlers({});
    }
    void Load(const std::string &text) {
        disc.Write("page.txt", WithCrLf(text));
        LoadHyperText(&view, "page.txt");
    }
    // The rows of a paragraph after wrapping, as text.
    std::vector<std::string> Rows(LONG index) {
        const TextParagraph *p = ParagraphAt(&view, index);
        std::vector<std::string> rows;
        for (LONG r = 0; r < p->RowCount(); ++r) {
            // A row runs to the start of the next one, and the last row to the end of the cells.
            // For starts 0 and 10 in a paragraph of 14 cells the rows are 0 to 9 and 10 to 13.
            const LONG end = r + 1 < p->RowCount() ? p->rowStarts[r + 1] : p->CellCount();
            std::string row;
            for (LONG i = p->rowStarts[r]; i < end; ++i) row += p->cells[i].ch;
            rows.push_back(row);
        }
        return rows;
    }
    // Shows the page and lays it out as painting does.
    void Show(const char *page) {
        view.pageName = page;
        // Painting selects the page and wraps its paragraphs, which hit testing needs, so tests
        // call this before they look for hits.
        PaintHyperText(&view);
    }
    // The log covers the whole process, so callers compare the count before and after an action.
    size_t MessageBoxes() const { return plat::MessageBoxLog().size(); }

    ContentFolder disc;
    HWND window = nullptr;
    HyperTextView view;
};

// Two pages; the first opens with a paragraph that holds only its anchor and
// holds a second anchor of its own name; the second carries a link.
const char kTwoPages[] =
    "<a name=first>\n"
    "abc <a href=target one>link</a> <a name=first>mark</a>\n"
    "def\n"
    "<a name=second>ghi</a> <a href=vocabulary:term>jkl</a>\n"
    "mno\n";

// The end is exclusive: page "first" holds paragraphs 0, 1 and 2, and the anchor "second" in
// paragraph 3 closes it. An unknown or empty name gives 0 and 0, an empty range.
TEST_F(TextViewTest, PagesRunFromTheirAnchorToTheNextOtherAnchor) {
    Load(kTwoPages);
    ASSERT_EQ(view.ParagraphCount(), 5);
    struct Case {
        const char *page;
        LONG first, end;
    } cases[] = {
        {"first", 0, 3},                     // the repeated anchor of the same name does not end it
        {"second", 3, 5},                    // the last page runs to the end of the file
        {"third", 0, 0},                     // no anchor: nothing shown
        {"", 0, 0},       {"Second", 0, 0},  // names compare case-sensitively
    };
    for (const Case &c : cases) {
        view.pageName = c.page;
        FindHyperTextPage(&view);
        EXPECT_EQ(view.pageFirst, c.first) << c.page;
        EXPECT_EQ(view.pageEnd, c.end) << c.page;
    }
}

// At 10 pixels a character a width of 100 holds ten cells. "aaaa bbbb " fills them exactly, blank
// included, so cccc starts the second row. A word wider than the area is never split: it takes a
// row of its own and runs over the edge.
TEST_F(TextViewTest, WrapsAtBlanksAndTabsOnly) {
    struct Case {
        const char *label;
        LONG width;
        std::string line;
        std::vector<std::string> rows;
    } cases[] = {
        {"fits", 100, "ab cd", {"ab cd"}},
        {"the blank at a row's end stays on it", 100, "aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}},
        {"a tab breaks like a blank", 100, "aaaa\tbbbbbbb", {"aaaa\t", "bbbbbbb"}},
        {"no break inside a word", 50, "a-b-c-d-e-f", {"a-b-c-d-e-f"}},
        {"a 150-pixel first word stays on the first row", 100, "aaaaaaaaaaaaaa b", {"aaaaaaaaaaaaaa ", "b"}},
        {"a later 150-pixel word starts a row and the next word another",
         100,
         "bb aaaaaaaaaaaaaa cc",
         {"bb ", "aaaaaaaaaaaaaa ", "cc"}},
        {"an empty paragraph is one empty row", 100, "", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Load(c.line + "\n");
        view.area.width = c.width;
        // The paragraph is freshly loaded and has no rows yet, so the first wrap reports a change
        // even for a single row.
        EXPECT_TRUE(WrapParagraph(&view, 0));
        EXPECT_EQ(Rows(0), c.rows);
        // The last cell of every row, and only it, ends the row.
        const TextParagraph *p = ParagraphAt(&view, 0);
        std::string ends;
        // Marks are compared as a string: a row of five cells reads "....|". An empty row has no
        // cell to carry the mark and adds nothing to either string.
        for (LONG i = 0; i < p->CellCount(); ++i) ends += p->cells[i].rowEnd ? '|' : '.';
        std::string expected;
        for (const std::string &row : c.rows)
            if (!row.empty()) expected += std::string(row.size() - 1, '.') + '|';
        EXPECT_EQ(ends, expected);
    }
}

TEST_F(TextViewTest, WrappingReportsAChangedRowCount) {
    Load("aaaa bbbb cccc dddd\n");
    view.area.width = 200;
    EXPECT_TRUE(WrapParagraph(&view, 0));  // none to one
    // Same width, same rows: the result is false, so it tells whether the number of rows changed
    // and not whether wrapping was done.
    EXPECT_FALSE(WrapParagraph(&view, 0));
    // At 60 pixels one "aaaa " of 50 fits and a second would need 100, so each word gets its own
    // row.
    view.area.width = 60;
    EXPECT_TRUE(WrapParagraph(&view, 0));
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"aaaa ", "bbbb ", "cccc ", "dddd"}));
    view.area.width = 100;
    EXPECT_TRUE(WrapParagraph(&view, 0));
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd"}));
    // No word fits into 30 pixels, yet the count goes back from two to four and not higher,
    // because words stay whole.
    view.area.width = 30;
    EXPECT_TRUE(WrapParagraph(&view, 0));
    EXPECT_EQ(Rows(0).size(), 4u);
    EXPECT_FALSE(WrapParagraph(&view, 7));  // no such paragraph
}

// Points are relative to the area's corner. A one-row paragraph takes 21 pixels, the last few of
// them a gap that hits nothing. At x = 40, y = 30 the point lies in the second paragraph, cell 40
// div 10 = 4, the l after "abc ".
TEST_F(TextViewTest, HitsMapToCharactersBelowTheAnchorOnlyParagraph) {
    Load(kTwoPages);
    Show("first");
    struct Case {
        const char *label;
        LONG x, y;
        bool hit;
        LONG paragraph, cell;
    } cases[] = {
        {"the anchor-only paragraph's 21 pixels", 5, 0, false, 0, 0},
        {"its last pixel", 5, 20, false, 0, 0},
        {"first character below it", 5, 21, true, 1, 0},
        {"second character", 15, 36, true, 1, 1},
        {"the link's first letter", 40, 30, true, 1, 4},
        {"beyond the row's end", 295, 25, false, 0, 0},
        {"the gap after a paragraph", 5, 39, false, 0, 0},
        {"the third paragraph", 25, 42, true, 2, 2},
        {"left of the area", -1, 25, false, 0, 0},
        {"right of the area", 300, 25, false, 0, 0},
        {"above the area", 5, -1, false, 0, 0},
    };
    for (const Case &c : cases) {
        // The caret is reset before each case so that a miss can show it left the caret alone.
        view.caretParagraph = view.caretCell = 0;
        EXPECT_EQ(HitTestHyperText(&view, c.x, c.y), c.hit) << c.label;
        EXPECT_EQ(view.caretParagraph, c.paragraph) << c.label;
        EXPECT_EQ(view.caretCell, c.cell) << c.label;
    }
}

TEST_F(TextViewTest, NoHitBelowThePagesLastParagraph) {
    Load(kTwoPages);
    Show("first");
    // The next page's text, link included, lies in the rows after "def".
    const LONG below = 21 + 21 + 21;
    // This point is y = 44, inside the row of "def", and proves that the last paragraph itself can
    // be hit.
    EXPECT_TRUE(HitTestHyperText(&view, 5, below - 21 + 2));
    view.caretParagraph = view.caretCell = 0;
    // y = 66 is where the next page's first row would lie if the layout simply ran on. A hit there
    // would let an invisible link be followed.
    for (LONG x : {5L, 45L, 55L}) EXPECT_FALSE(HitTestHyperText(&view, x, below + 3)) << x;
    EXPECT_FALSE(HitTestHyperText(&view, 5, below + 21 + 3));
    EXPECT_EQ(view.caretParagraph, 0);

    // Shown itself, the second page is hit from its first row.
    Show("second");
    EXPECT_TRUE(HitTestHyperText(&view, 45, 3));
    // The caret counts paragraphs from the start of the document and not of the page, so the first
    // row of this page is paragraph 3.
    EXPECT_EQ(view.caretParagraph, 3);
    EXPECT_EQ(view.caretCell, 4);
}

// The lowest row a view may use ends at y = 529. An area from 500 with height 100 is cut to 29,
// while 400 + 129 just reaches the limit and is kept.
TEST_F(TextViewTest, TheAreaIsCutAtTheControlBar) {
    Load("a\nb\nc\nd\n");
    view.pageName = "";
    struct Case {
        TextArea area;
        LONG height;
    } cases[] = {
        {{10, 500, 200, 100}, 29},
        {{10, 400, 200, 129}, 129},
        {{10, 400, 200, 128}, 128},
        {{10, 100, 200, 300}, 300},
    };
    for (const Case &c : cases) {
        view.area = c.area;
        // The hit test applies the cut itself, even when no page is shown and there is nothing to
        // hit.
        HitTestHyperText(&view, 0, 0);
        EXPECT_EQ(view.area.height, c.height) << c.area.y << "+" << c.area.height;
    }
    // Cut to 29 pixels, a point 40 pixels down is outside.
    Load("<a name=p>x\nsecond row\n");
    view.area = TextArea{10, 500, 200, 100};
    Show("p");
    // The area is 29 pixels high after the cut, so 40 is outside; 25 falls in the second
    // paragraph, which begins at 21.
    EXPECT_FALSE(HitTestHyperText(&view, 5, 40));
    EXPECT_TRUE(HitTestHyperText(&view, 5, 25));
}

// Rows of the display in [top, bottom) with a pixel that is not black.
std::vector<int> InkedRows(int left, int right, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (plat::ReadDisplayPixel(x, y) != 0) {
                // One lit pixel is enough for a row, and the break keeps the row from being listed
                // twice.
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(TextViewTest, PaintsThePageBelowItsEmptyFirstParagraphAndNothingElse) {
    // The fixture's equal widths would not match the letters really drawn, so a second view is
    // initialised just to read the font's own widths. W being wider than i shows that they were
    // measured.
    HyperTextView measured;
    InitHyperTextView(&measured, window);
    EXPECT_GT(measured.charWidths[int{'W'}], measured.charWidths[int{'i'}]);
    for (int i = 0; i < 256; ++i) view.charWidths[i] = measured.charWidths[i];
    ReleaseHyperTextView(&measured);

    Load(kTwoPages);
    // The pending erase is carried out now; if it came after Show it would wipe the painted text.
    UpdateWindow(window);  // black
    Show("first");
    const std::vector<int> rows = InkedRows(100, 400, 0, 600);
    ASSERT_FALSE(rows.empty());
    // Three paragraphs: the empty one, then one row each at 21 and 42.
    EXPECT_GE(rows.front(), 50 + 21);
    EXPECT_LT(rows.front(), 50 + 21 + 16);
    EXPECT_LT(rows.back(), 50 + 42 + 21);
    // Text colour near RGB (240, 240, 240) somewhere in the first row.
    bool light = false;
    for (int y = 50 + 21; y < 50 + 37 && !light; ++y)
        for (int x = 100; x < 200 && !light; ++x) light = plat::ReadDisplayPixel(x, y) == 0xF0F0F0;
    EXPECT_TRUE(light);
    // Text must not spill to the left of the area, which starts at x = 100.
    EXPECT_TRUE(InkedRows(0, 100, 0, 600).empty());

    // A page no anchor names draws nothing.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    Show("none");
    EXPECT_TRUE(InkedRows(0, 800, 0, 600).empty());
}

// The real font's widths in the view, as InitHyperTextView measured them.
void MeasureRealWidths(HWND window, HyperTextView *view) {
    HyperTextView measured;
    // A separate view does the measuring, which leaves the fonts and the area of the view under
    // test as they are.
    InitHyperTextView(&measured, window);
    for (int i = 0; i < 256; ++i) view->charWidths[i] = measured.charWidths[i];
    ReleaseHyperTextView(&measured);
}

std::vector<uint32_t> Area(int left, int top, int width, int height) {
    std::vector<uint32_t> pixels;
    // Pixels are listed row by row from the top, so two captures of the same size can be compared
    // directly.
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) pixels.push_back(plat::ReadDisplayPixel(x, y));
    return pixels;
}

// Long text is drawn in runs of kTextRunSize characters, and the start of a run is worked out from
// character widths. Any rounding or wrong width would shift the later runs, so the result is
// compared with the same row drawn by a single call.
TEST_F(TextViewTest, RunsOfAHundredCharactersJoinUpAsOneText) {
    MeasureRealWidths(window, &view);
    // Narrow letters, so that three runs fit across the window.
    std::string line;
    LONG width = 0;
    // The line stops at 780 pixels or one letter beyond, which keeps it within the 800-pixel area
    // and so on one row.
    for (int i = 0; width < 780; ++i) {
        const char ch = "ilftjr"[i % 6];
        line += ch;
        // The cast matters where char is signed: bytes above 127 would otherwise give a negative
        // index.
        width += view.charWidths[static_cast<unsigned char>(ch)];
    }
    ASSERT_GT(line.size(), 2u * kTextRunSize);
    // The anchor is closed before the line begins, so the letters are plain text without an
    // underline, just as the direct call draws them.
    Load("<a name=p></a>" + line + "\n");
    view.area = TextArea{0, 100, 800, 100};
    UpdateWindow(window);
    Show("p");
    const std::vector<uint32_t> painted = Area(0, 100, 800, 16);

    // The same row drawn in one call.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    // Font, background mode and colour are taken over from the view's painting; a difference in
    // any of them would show as a difference in pixels.
    HGDIOBJ saved = SelectObject(dc, view.normalFont.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, view.textColour);
    TextOutA(dc, 0, 100, line.data(), static_cast<int>(line.size()));
    SelectObject(dc, saved);
    ReleaseDC(window, dc);
    const std::vector<uint32_t> whole = Area(0, 100, 800, 16);
    // Two black areas would also be equal, so the reference must contain a fair amount of ink.
    EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](uint32_t p) { return p != 0; }), 500);
    EXPECT_TRUE(painted == whole);
}

TEST_F(TextViewTest, LinkAndAnchorTextIsUnderlined) {
    MeasureRealWidths(window, &view);
    // Four spans of four m's follow one another: plain, link, plain, anchor. With m as the width
    // of one letter they start at 0, 4m, 8m and 12m.
    Load("<a name=p></a>mmmm<a href=x>mmmm</a>mmmm<a name=p>mmmm</a>\n");
    view.area = TextArea{0, 100, 800, 100};
    UpdateWindow(window);
    Show("p");
    const LONG m = view.charWidths[int{'m'}];
    // The longest run of lit pixels in any row of a span: an underline spans it.
    auto longestRun = [&](LONG from, LONG to) {
        int best = 0;
        for (int y = 100; y < 116; ++y) {
            int run = 0;
            for (LONG x = from; x < to; ++x) {
                // A dark pixel ends the run. The gaps between the strokes of an m keep plain text
                // below 2m, while an underline crosses the whole span; two pixels are allowed at
                // its ends.
                run = plat::ReadDisplayPixel(x, y) != 0 ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    };
    const int plain = longestRun(0, 4 * m), link = longestRun(4 * m, 8 * m), after = longestRun(8 * m, 12 * m),
              anchor = longestRun(12 * m, 16 * m);
    EXPECT_GE(link, 4 * m - 2);
    EXPECT_GE(anchor, 4 * m - 2);
    EXPECT_LT(plain, 2 * m);
    EXPECT_LT(after, 2 * m);
}

TEST_F(TextViewTest, APlainLinkNamesItsTargetBetweenPauseAndResume) {
    Load(kTwoPages);
    Show("first");
    // x = 45 is cell 4, the first letter of the link.
    ASSERT_TRUE(HitTestHyperText(&view, 45, 25));  // "link"
    const size_t before = MessageBoxes();
    FollowLink(&view);
    const std::vector<plat::MessageBoxRecord> log = plat::MessageBoxLog();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().text, "Переход на target one");
    EXPECT_EQ(log.back().caption, "Гипертекстовый переход");
    // The mask 0xF keeps the button bits of the box type, whatever icon is set.
    EXPECT_EQ(log.back().type & 0xF, static_cast<UINT>(MB_OK));
    // Both requests have arrived without the test dispatching any message, the pause before the
    // resume.
    EXPECT_EQ(ownerRequests, (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

TEST_F(TextViewTest, AnchorAndPlainTextDoNothing) {
    Load(kTwoPages);
    Show("first");
    const size_t before = MessageBoxes();
    struct Case {
        const char *label;
        LONG x, y;
    } cases[] = {{"plain text", 5, 25}, {"anchor text", 95, 25}};
    for (const Case &c : cases) {
        ASSERT_TRUE(HitTestHyperText(&view, c.x, c.y)) << c.label;
        FollowLink(&view);
        EXPECT_TRUE(ownerRequests.empty()) << c.label;
        EXPECT_EQ(MessageBoxes(), before) << c.label;
    }
    // A caret left outside the document after a reload does nothing either.
    Load("x\n");
    // The document now has one paragraph, so paragraph 4 does not exist. FollowLink has to check
    // the caret itself, since a reload can shorten the text under it.
    view.caretParagraph = 4;
    FollowLink(&view);
    EXPECT_TRUE(ownerRequests.empty());
}

// What the installed link handlers were asked for, and what they answer.
struct LinkCall {
    std::string kind, target;
    HWND screen;
    // The comparison includes the screen, so a handler called with the wrong window makes a case
    // fail.
    bool operator==(const LinkCall &) const = default;
};
std::vector<LinkCall> linkCalls;
// A handler that returns false refuses the link, and the view then shows its message instead.
bool handlerAnswer = true;
bool RecordTerm(HWND screen, const char *term) {
    // The target arrives without its prefix: "vocabulary:term" reaches this handler as "term".
    linkCalls.push_back({"term", term, screen});
    return handlerAnswer;
}
bool RecordFirm(HWND screen, const char *firm) {
    linkCalls.push_back({"firm", firm, screen});
    return handlerAnswer;
}

// The page reads "tt ff", so x = 5 hits the term and x = 35, cell 3, the firm. A refused link has
// still been offered to its handler, and the fallback message names the full target with its
// prefix. The second resume comes only after a firm that was handled.
TEST_F(TextViewTest, LinksReachTheInstalledHandlersAndFallBackToTheMessage) {
    Load("<a name=p><a href=vocabulary:term>tt</a> <a href=base:Firm A>ff</a>\n");
    Show("p");
    struct Case {
        const char *label;
        LinkHandlers handlers;
        bool answer;
        LONG x;
        std::vector<LinkCall> calls;
        const char *message;  // null for none
        std::vector<UINT> requests;
    } cases[] = {
        {"a term, handled",
         {&RecordTerm, &RecordFirm},
         true,
         5,
         {{"term", "term", window}},
         nullptr,
         {WM_USER, WM_USER + 1}},
        {"a firm, handled: one more resume queued",
         {&RecordTerm, &RecordFirm},
         true,
         35,
         {{"firm", "Firm A", window}},
         nullptr,
         {WM_USER, WM_USER + 1, WM_USER + 1}},
        {"a term, refused",
         {&RecordTerm, &RecordFirm},
         false,
         5,
         {{"term", "term", window}},
         "Переход на vocabulary:term",
         {WM_USER, WM_USER + 1}},
        {"a firm, refused",
         {&RecordTerm, &RecordFirm},
         false,
         35,
         {{"firm", "Firm A", window}},
         "Переход на base:Firm A",
         {WM_USER, WM_USER + 1}},
        {"a term without handlers", {}, true, 5, {}, "Переход на vocabulary:term", {WM_USER, WM_USER + 1}},
        {"a firm without handlers", {}, true, 35, {}, "Переход на base:Firm A", {WM_USER, WM_USER + 1}},
    };
    for (const Case &c : cases) {
        // An empty set removes the handlers of the case before.
        SetLinkHandlers(c.handlers);
        handlerAnswer = c.answer;
        linkCalls.clear();
        ownerRequests.clear();
        const size_t before = MessageBoxes();
        ASSERT_TRUE(HitTestHyperText(&view, c.x, 3)) << c.label;
        FollowLink(&view);
        EXPECT_EQ(linkCalls, c.calls) << c.label;
        const std::vector<plat::MessageBoxRecord> log = plat::MessageBoxLog();
        if (c.message) {
            ASSERT_EQ(log.size(), before + 1) << c.label;
            EXPECT_EQ(log.back().text, c.message) << c.label;
        } else {
            EXPECT_EQ(log.size(), before) << c.label;
        }
        // The additional resume is posted, so the queue must be emptied before the requests are
        // compared. This also keeps it from turning up in the next case.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        EXPECT_EQ(ownerRequests, c.requests) << c.label;
    }
}

// What the side window looked like while it was up; the timer closes it.
struct SideWindowSeen {
    bool glossary = false, catalogue = false;
    bool screenHidden = false;
    int glossaryEntry = -1;
} sideSeen;
HWND screenUnderTest = nullptr;
void CALLBACK CloseSideWindow(HWND, UINT, UINT_PTR, DWORD) {
    // The side window runs its own message loop inside FollowLink, so the test cannot look at it
    // directly; this timer callback fires within that loop and does the looking. Ticks with no
    // side window open do nothing.
    HWND side = GlossaryWindow() ? GlossaryWindow() : CatalogueWindow();
    if (!side) return;
    sideSeen.glossary = GlossaryWindow() != nullptr;
    sideSeen.catalogue = CatalogueWindow() != nullptr;
    if (const GlossaryState *glossary = GlossaryStateOf(GlossaryWindow()))
        sideSeen.glossaryEntry = glossary->foundEntry;
    sideSeen.screenHidden = !IsWindowVisible(screenUnderTest);
    // Posting lets the callback return before the window closes, and closing it is what lets
    // FollowLink return to the test.
    PostMessageA(side, WM_CLOSE, 0, 0);
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

TEST_F(TextViewTest, SideWindowLinksRunTheirWindowWhileTheShowWaits) {
    disc.Write("glossary.txt", WithCrLf(Cp("1\tа\tабрис\tОчертание\n2\tб\tбрус\tБревно\n")));
    Load(Cp("<a name=p><a href=vocabulary:брус>брус</a> <a href=base:Фирма>фирма</a>\n"));
    Show("p");
    // The callback has no parameter for the screen, so the window is set here before the first
    // tick can need it.
    screenUnderTest = window;
    SetLinkHandlers({&OpenGlossaryFromLink, &OpenCatalogueFromLink});
    // Without a window the system chooses the timer's number, which has to be kept for KillTimer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseSideWindow);

    sideSeen = {};
    ASSERT_TRUE(HitTestHyperText(&view, 5, 3));
    FollowLink(&view);
    EXPECT_TRUE(sideSeen.glossary);
    // брус is the second line of the file and so entry 1. The default of -1 would mean that no
    // term was found.
    EXPECT_EQ(sideSeen.glossaryEntry, 1);  // opened at the term
    EXPECT_TRUE(sideSeen.screenHidden);
    // The screen was hidden while the side window was up and must be visible again by the time the
    // call returns.
    EXPECT_TRUE(IsWindowVisible(window));
    // The queue is emptied before the comparison so that a posted resume would be seen; a glossary
    // link must not leave one.
    Pump();
    EXPECT_EQ(ownerRequests, (std::vector<UINT>{WM_USER, WM_USER + 1}));

    // The catalogue also queues one more resume, which arrives after the sent one.
    ownerRequests.clear();
    sideSeen = {};
    // "брус " takes five cells, so x = 55 is cell 5, the first letter of the firm.
    ASSERT_TRUE(HitTestHyperText(&view, 55, 3));
    FollowLink(&view);
    EXPECT_TRUE(sideSeen.catalogue);
    EXPECT_TRUE(sideSeen.screenHidden);
    EXPECT_TRUE(IsWindowVisible(window));
    // Checked before pumping, the list holds just the two sent requests. The third appears only
    // after the queue has been dispatched, so it reaches the owner last.
    EXPECT_EQ(ownerRequests, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    Pump();
    EXPECT_EQ(ownerRequests, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 1}));
    // A timer left running would go on ticking in later tests and close their side windows.
    KillTimer(nullptr, timer);
}

}  // namespace
