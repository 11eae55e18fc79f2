/*
 * These tests check how a line of marked-up text becomes a paragraph of cells and tags, and how a
 * file becomes a list of paragraphs. A cell holds one visible character and the number of the tag
 * it belongs to, 0 for plain text; the tag's target or name is kept once in the paragraph's tag
 * list. The markup tests build paragraphs straight from strings, with no file involved. The file
 * tests load from disc and also watch the message boxes, since a missing file is reported to the
 * user.
 */
#include "features/hypertext/hyper_text_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_folder.h"
#include "internal/input.h"
#include "testing/hooks.h"

namespace {

// Only visible characters have cells, so this gives the line with its markup removed.
std::string Text(const TextParagraph *p) {
    std::string s;
    for (const TextCell &cell : p->cells) s += cell.ch;
    return s;
}

// Tag numbers of the cells as digits ('0' plain text), for short lines.
std::string TagDigits(const TextParagraph *p) {
    std::string s;
    for (const TextCell &cell : p->cells) s += static_cast<char>('0' + cell.tagNumber);
    return s;
}

// Tags as "number:kind:value" in order of number.
std::vector<std::string> Tags(const TextParagraph *p) {
    std::vector<std::string> tags;
    // The search goes ten numbers past the limit so that tags stored beyond it would show up in
    // the result. Kind 1 is an anchor made by name, kind 2 a link made by href, as the cases below
    // show.
    for (int number = 1; number <= kMaxParagraphTags + 10; ++number)
        for (const TextTag &t : p->tags)
            if (t.number == number)
                tags.push_back(std::to_string(t.number) + ":" + std::to_string(t.kind) + ":" + t.value);
    return tags;
}

const TextTag *FindTag(const TextParagraph *p, int number) {
    // The pointer leads into the paragraph's own list and lasts only as long as that list is
    // unchanged.
    for (const TextTag &t : p->tags)
        if (t.number == number) return &t;
    return nullptr;
}

struct Paragraph {
    TextParagraph built;
    // The pointer refers to the member of the same object, so a Paragraph has to stay where it was
    // made: a copy would still point at the original.
    const TextParagraph *p = &built;
    explicit Paragraph(const std::string &line) : built(BuildTextParagraph(line.data(), line.size())) {}
};

struct MarkupCase {
    const char *label;
    std::string line;
    std::string text;
    // One digit for each character of the text above, so both strings have the same length.
    std::string tagDigits;
    std::vector<std::string> tags;
};

TEST(HyperTextMarkup, LinesToCellsAndTags) {
    // A tag stays in force until a closing tag or the next name or href. In "A<a href=T>b</a>c"
    // only b gets number 1, giving 010. A name ends at the first blank and the rest of the tag
    // becomes text, whereas an href runs up to the closing bracket and may hold blanks.
    const MarkupCase cases[] = {
        {"empty line", "", "", "", {}},
        {"anchor only", "<a name=page1>", "", "", {"1:1:page1"}},
        {"link between plain text", "A<a href=T>b</a>c", "Abc", "010", {"1:2:T"}},
        {"upper-case keywords are dropped", "<A HREF=x>y</A>z<a HREF=q>w", "yzw", "000", {}},
        {"name ended by a blank", "<a name=x more text>z", " more text>z", "111111111111", {"1:1:x"}},
        {"longer word starting with a", "<a href=t>1<ab>2</a>3", "123", "110", {"1:2:t"}},
        {"a followed by a digit", "<a1 href=x>y", "y", "0", {}},
        {"a without name or href", "<a title=x>y</a>", "y", "0", {}},
        {"target with blanks", "<a href=vocabulary:two words>t</a>", "t", "1", {"1:2:vocabulary:two words"}},
        {"blanks and tabs around the value", "<a \t name= \tn1>x", "x", "1", {"1:1:n1"}},
        {"greater-than outside a tag", "a>b", "a>b", "000", {}},
        {"other tags are dropped", "<b>bold</b> <i>x", "bold x", "000000", {}},
        {"tag unclosed at the line end", "x<a href=abc", "x", "0", {"1:2:abc"}},
        {"closing tag with text", "<a href=l>x</a junk>y", "xy", "10", {"1:2:l"}},
        {"no nesting: the later tag wins", "<a href=1>x<a name=n>y</a>z", "xyz", "120", {"1:2:1", "2:1:n"}},
        {"anchor text then a link",
         "<a name=p>Title</a> see <a href=base:Firm>firm</a>.",
         "Title see firm.",
         "111110000022220",
         {"1:1:p", "2:2:base:Firm"}},
        {"cp1251 text",
         Cp("Дом из <a href=vocabulary:брус>бруса</a>"),
         Cp("Дом из бруса"),
         "000000011111",
         {"1:2:" + Cp("vocabulary:брус")}},
    };
    for (const MarkupCase &c : cases) {
        SCOPED_TRACE(c.label);
        Paragraph para(c.line);
        ASSERT_NE(para.p, nullptr);
        // Capacity is the length of the source line in bytes, markup included, and so can be
        // larger than the number of cells.
        EXPECT_EQ(para.p->capacity, c.line.size());
        EXPECT_EQ(Text(para.p), c.text);
        EXPECT_EQ(TagDigits(para.p), c.tagDigits);
        EXPECT_EQ(Tags(para.p), c.tags);
        // Row ends are set by wrapping; a freshly built paragraph has none.
        for (LONG i = 0; i < para.p->CellCount(); ++i) EXPECT_EQ(para.p->cells[i].rowEnd, 0u);
        // Room for the visible characters, not for the tags' bytes: a cell
        // takes eight bytes, and a page's cells are most of its memory.
        EXPECT_LE(para.p->cells.capacity(), 2 * para.p->cells.size());
    }
}

TEST(HyperTextMarkup, CellFlagsWordLayout) {
    Paragraph para("<a href=1>x<a href=2>y<a href=3>z");
    ASSERT_EQ(para.p->CellCount(), 3);
    for (LONG i = 0; i < 3; ++i) {
        unsigned char bytes[sizeof(TextCell)];
        // The cell is read as raw bytes to pin its layout: the character in byte 0 and the flags
        // as a 32-bit word from byte 4. The tag number starts at bit 1, so tags 1, 2 and 3 give
        // flags 2, 4 and 6 while bit 0 stays clear.
        memcpy(bytes, &para.p->cells[i], sizeof bytes);
        uint32_t flags;
        memcpy(&flags, bytes + 4, sizeof flags);
        EXPECT_EQ(bytes[0], static_cast<unsigned char>("xyz"[i]));
        EXPECT_EQ(flags, static_cast<uint32_t>(i + 1) << 1);
    }
}

// Past the 63rd tag a number no longer fits; no character may then point at
// another tag.
TEST(HyperTextMarkup, MoreThan63TagsNeverResolveToAnotherTag) {
    std::string line;
    // Each tag encloses one character, so cell i belongs to tag i + 1. With 140 tags a number cut
    // to six bits would come round more than once: 65 would turn into 1 and open the wrong link.
    for (int k = 1; k <= 140; ++k)
        line += "<a href=t" + std::to_string(k) + ">" + static_cast<char>('A' + k % 26) + "</a>";
    Paragraph para(line);
    ASSERT_EQ(para.p->CellCount(), 140);
    for (LONG i = 0; i < 140; ++i) {
        SCOPED_TRACE(i);
        int own = static_cast<int>(i) + 1;
        int number = para.p->cells[i].tagNumber;
        if (own <= kMaxParagraphTags) {
            EXPECT_EQ(number, own);
            ASSERT_NE(FindTag(para.p, number), nullptr);
            EXPECT_EQ(std::string(FindTag(para.p, number)->value), "t" + std::to_string(own));
        } else {
            // Characters past the limit become plain text.
            EXPECT_EQ(number, 0);
        }
    }
    // Tags over the limit are not stored either.
    EXPECT_EQ(Tags(para.p).size(), static_cast<size_t>(kMaxParagraphTags));
}

TEST(HyperTextMarkup, LongTagValueIsCut) {
    // The value is cut at kMaxTagValue, but the tag is still read to its end, so the surplus does
    // not leak into the text. For a name the end is the blank, which is why " tail>x" appears
    // below.
    Paragraph link("<a href=" + std::string(2000, 'v') + ">text</a>after");
    EXPECT_EQ(link.p->tags.at(0).value, std::string(kMaxTagValue, 'v'));
    EXPECT_EQ(Text(link.p), "textafter");
    Paragraph name("<a name=" + std::string(1500, 'n') + " tail>x");
    EXPECT_EQ(name.p->tags.at(0).value, std::string(kMaxTagValue, 'n'));
    EXPECT_EQ(Text(name.p), " tail>x");
}

class HyperTextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An automatic answer keeps an error box from waiting for a user. The log length taken
        // next marks where this test's own boxes begin.
        plat::SetMessageBoxAutoAnswer(IDOK);
        earlier = plat::MessageBoxLog().size();
    }
    // Message boxes shown by this test (the log is process-wide).
    std::vector<plat::MessageBoxRecord> Shown() const {
        // One copy of the log is kept in a local so that both iterators below come from the same
        // vector.
        std::vector<plat::MessageBoxRecord> log = plat::MessageBoxLog();
        return {log.begin() + static_cast<std::ptrdiff_t>(earlier), log.end()};
    }
    size_t earlier = 0;
    void TearDown() override { ClearHyperText(&view); }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (LONG i = 0; i < view.ParagraphCount(); ++i) texts.push_back(Text(ParagraphAt(&view, i)));
        return texts;
    }
    ContentFolder disc;
    HyperTextView view;
};

// Lines holding nothing or only an anchor still become paragraphs, with empty text, because page
// positions count them. The last line needs no line feed. Loading "CRLF.TXT" finds crlf.txt, so
// case in the name does not matter.
TEST_F(HyperTextFileTest, EveryLineIsAParagraph) {
    const std::string body = "<a name=p1>\nFirst <a href=vocabulary:x>x</a>\n\n<a name=p2>\nlast";
    disc.Write("lf.txt", body);
    disc.Write("crlf.txt", WithCrLf(body));
    const std::vector<std::string> expected = {"", "First x", "", "", "last"};
    LoadHyperText(&view, "lf.txt");
    EXPECT_EQ(Texts(), expected);
    LoadHyperText(&view, "CRLF.TXT");
    EXPECT_EQ(Texts(), expected);
    // Tags are numbered afresh in each paragraph: this link is number 1 although an anchor stands
    // in the paragraph before it.
    EXPECT_EQ(TagDigits(ParagraphAt(&view, 1)), "0000001");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(HyperTextFileTest, OnlyTheLastControlByteIsRemoved) {
    std::string file = "tab\t\nbell\a\n";
    // The length is given because the literal contains a zero byte and would otherwise end there:
    // 4 + 1 + 7 + 1 = 13. The line itself is cut at that zero, which leaves "zero" with a capacity
    // of 4.
    file += std::string("zero\0ignored\n", 13);
    file += "end";
    disc.Write("ctl.txt", file);
    LoadHyperText(&view, "ctl.txt");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"tab\t", "bell\a", "zero", "end"}));
    EXPECT_EQ(ParagraphAt(&view, 2)->capacity, 4u);
}

// The marks y and z sit on either side of the split: index 31997 is the last cell of the first
// piece and 31998 the first of the second. The second piece holds the remaining 8002 bytes, and
// the line feed after it adds no empty paragraph.
TEST_F(HyperTextFileTest, LongLineSplitsAt31998Bytes) {
    std::string line(40000, 'x');
    line[31997] = 'y';
    line[31998] = 'z';
    disc.Write("long.txt", line + "\nnext\n");
    LoadHyperText(&view, "long.txt");
    ASSERT_EQ(view.ParagraphCount(), 3);
    EXPECT_EQ(ParagraphAt(&view, 0)->CellCount(), 31998);
    EXPECT_EQ(ParagraphAt(&view, 0)->cells[31997].ch, 'y');
    EXPECT_EQ(ParagraphAt(&view, 1)->CellCount(), 40000 - 31998);
    EXPECT_EQ(ParagraphAt(&view, 1)->cells[0].ch, 'z');
    EXPECT_EQ(Text(ParagraphAt(&view, 2)), "next");
}

TEST_F(HyperTextFileTest, SecondLoadReplacesAndMissingFileIsReported) {
    disc.Write("a.txt", "one\ntwo\nthree\n");
    LoadHyperText(&view, "a.txt");
    ASSERT_EQ(view.ParagraphCount(), 3);
    disc.Write("b.txt", "only\n");
    LoadHyperText(&view, "b.txt");
    EXPECT_EQ(Texts(), std::vector<std::string>{"only"});

    LoadHyperText(&view, "Texts\\missing.txt");
    // A failed load empties the view; the page from b.txt does not stay.
    EXPECT_EQ(view.ParagraphCount(), 0);
    std::vector<plat::MessageBoxRecord> log = Shown();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Загрузка текстового файла");
    EXPECT_EQ(log[0].text, "Не найден текст Texts\\missing.txt\n");
    // The mask 0xF0 keeps the icon bits of the box type and ignores its buttons.
    EXPECT_EQ(log[0].type & 0xF0u, static_cast<UINT>(MB_ICONERROR));

    // A null view or name is ignored without a message, so the log still holds just the box for
    // the missing file.
    LoadHyperText(nullptr, "a.txt");
    LoadHyperText(&view, nullptr);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(HyperTextFileTest, ParagraphAtAndCellAtStayInsideTheDocument) {
    disc.Write("n.txt", "p0\np1\np2\np3\np4\n");
    LoadHyperText(&view, "n.txt");
    ASSERT_EQ(view.ParagraphCount(), 5);
    // The order jumps forwards and back and repeats an index, so a lookup that remembers its last
    // position must cope with all of these moves.
    for (LONG index : {4, 0, 3, 3, 1, 2}) {
        SCOPED_TRACE(index);
        TextParagraph *p = ParagraphAt(&view, index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Text(p), "p" + std::to_string(index));
    }
    EXPECT_EQ(ParagraphAt(&view, 5), nullptr);
    EXPECT_EQ(ParagraphAt(&view, -1), nullptr);
    EXPECT_EQ(ParagraphAt(nullptr, 0), nullptr);

    TextParagraph *p = ParagraphAt(&view, 0);
    // "p0" has two cells, which makes 2 the first index outside it.
    EXPECT_EQ(CellAt(p, 1).ch, '0');
    for (LONG outside : {-1, 2, 100}) {
        // CellAt answers an index outside the paragraph, or a null paragraph, with a cell of
        // zeros, so callers may look one past the end without checking.
        TextCell cell = CellAt(p, outside);
        EXPECT_EQ(cell.ch, 0);
        EXPECT_EQ(cell.tagNumber, 0);
        EXPECT_EQ(cell.rowEnd, 0u);
    }
    EXPECT_EQ(CellAt(nullptr, 0).ch, 0);
}

}  // namespace
