/*
 * These tests write a small glossary.txt, load it through the fixture and compare the resulting
 * entries and letter slots with hand-worked values. Input text is written in UTF-8 and turned into
 * cp1251 with Cp before it reaches the disc, because the loaded data holds single-byte letters.
 * The first tests cover loading: how letters form slots, how columns are cut and trimmed, and what
 * damaged or missing input leaves behind. The paging tests then start from one fixed glossary of
 * 28 entries and check the arithmetic that turns letters, entries and terms into page starts.
 */
#include "features/glossary/glossary_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_folder.h"

namespace {

// The same glossary object takes each load of a test, so a second Load also shows what happens to
// the contents of the first. Load returns the number of entries read, 0 when nothing was.
class GlossaryTest : public ::testing::Test {
  protected:
    int Load() { return LoadGlossary(&glossary); }
    ContentFolder disc;
    GlossaryData glossary;
};

// One line per letter given (UTF-8), terms numbered in order.
std::string Lines(const std::vector<std::string> &letters) {
    std::string out;
    // Numbering starts at 1 while entries are indexed from 0, so the term of entry e is "term"
    // followed by e + 1. The paging tests rely on this: "term13" is entry 12.
    int n = 1;
    for (const std::string &letter : letters) {
        out += std::to_string(n) + "\t" + Cp(letter) + "\tterm" + std::to_string(n) + "\tdefinition\n";
        ++n;
    }
    return out;
}

// The slot counts, as "letter:count" in UTF-8.
std::vector<std::string> Slots(const GlossaryData &glossary) {
    std::vector<std::string> slots;
    // Converting the letter back to UTF-8 lets the expected values be written as plain literals,
    // such as "а:2" for a slot of two entries.
    for (const LetterSlot &slot : glossary.slots)
        slots.push_back(plat::Cp1251ToUtf8(std::string(1, slot.letter)) + ":" + std::to_string(slot.count));
    return slots;
}

// Every slot covers consecutive entries that exist, and no letter past the
// slots has entries.
void ExpectSlotsInsideTheEntries(const GlossaryData &glossary) {
    const int entries = static_cast<int>(glossary.entries.size());
    int covered = 0;
    // The loop runs over the whole alphabet and not just the slots, since the slot list may stop
    // early: a glossary ending at в has three slots, and the letters after it must count 0.
    for (int i = 0; i < kGlossaryLetters; ++i) {
        if (i >= static_cast<int>(glossary.slots.size())) {
            EXPECT_EQ(LetterEntryCount(glossary, i), 0) << i;
            continue;
        }
        const LetterSlot &slot = glossary.slots[static_cast<size_t>(i)];
        // An empty slot has to be skipped before the search below: its letter may belong to
        // another slot. With entries в, г the first slot is в:1 and the third is в:0.
        if (slot.count == 0) continue;
        int first = 0;
        while (first < entries && glossary.entries[static_cast<size_t>(first)].letter != slot.letter) ++first;
        EXPECT_LE(first + slot.count, entries) << i;
        covered += slot.count;
    }
    // The sum catches entries that belong to no slot or are counted twice. For а, ё, б the slots
    // give 2 + 1 = 3, the number of entries.
    EXPECT_EQ(covered, entries);
}

// A slot's place is its letter's place in the alphabet, except that the first slot takes the
// letter of the first entry whatever it is. A letter further on opens its slot and leaves the
// skipped ones at 0. For а, в, б, в the first в opens slot 2 and leaves б at 0; the б that follows
// comes too late for its slot and joins в, as does the last entry, giving 1, 0 and 3.
TEST_F(GlossaryTest, LetterSlots) {
    struct Case {
        const char *label;
        std::vector<std::string> letters;
        std::vector<std::string> slots;
    } cases[] = {
        {"gap in the alphabet", {"а", "а", "в"}, {"а:2", "б:0", "в:1"}},
        {"single entry", {"а"}, {"а:1"}},
        {"last letter of the alphabet",
         {"а", "я", "я"},
         {"а:1", "б:0", "в:0", "г:0", "д:0", "е:0", "ж:0", "з:0", "и:0", "к:0", "л:0", "м:0", "н:0", "о:0",
          "п:0", "р:0", "с:0", "т:0", "у:0", "ф:0", "х:0", "ц:0", "ч:0", "ш:0", "щ:0", "э:0", "ю:0", "я:2"}},
        // Letters that cannot open a later slot join the run before them.
        {"letter outside the alphabet", {"а", "ё", "б"}, {"а:2", "б:1"}},
        {"group out of order", {"а", "в", "б", "в"}, {"а:1", "б:0", "в:3"}},
        {"earlier letter after the last one", {"я", "а", "а"}, {"я:3"}},
        {"first entry not the first letter", {"в", "г"}, {"в:1", "б:0", "в:0", "г:1"}},
        {"Latin letter", {"а", "a", "б"}, {"а:2", "б:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        disc.Write("glossary.txt", Lines(c.letters));
        // The count is asserted and not just expected, because the checks below would otherwise
        // judge the slots left by the previous case.
        ASSERT_EQ(Load(), static_cast<int>(c.letters.size()));
        EXPECT_EQ(Slots(glossary), c.slots);
        ExpectSlotsInsideTheEntries(glossary);
    }
}

TEST_F(GlossaryTest, BlankLinesAtTheEndStayInsideTheSlots) {
    disc.Write("glossary.txt", Lines({"а", "б"}) + "\n\n\n");
    // Two real lines and three bare line feeds make five entries. The blank ones carry letter 0,
    // which opens no slot, so they are added to б: 1 + 3 = 4.
    ASSERT_EQ(Load(), 5);
    EXPECT_EQ(glossary.entries[4].letter, 0);
    EXPECT_EQ(Slots(glossary), (std::vector<std::string>{"а:1", "б:4"}));
    ExpectSlotsInsideTheEntries(glossary);
}

// The four lines cover blanks after a term, blanks after a number with a letter column of several
// letters, columns that are too long, and carriage returns in the middle of a column.
TEST_F(GlossaryTest, ColumnsAndTrimming) {
    const std::string body = Cp("1\tа\tАрхитрав   \tБалка над проёмом\n"
                                "2   \tабв\tАнтресоль\tВерхний этаж\n"
                                "3\tб\t" +
                                std::string(80, 'T') + "\t" + std::string(300, 'D') + "\n") +
                             Cp("4\tв\tВе\rранда \r\tКры\rльцо\n");
    // The same body must load alike with either line ending. In the second pass the carriage
    // returns at the line ends come on top of those already inside the fourth line.
    for (const std::string &bytes : {body, WithCrLf(body)}) {
        disc.Write("glossary.txt", bytes);
        ASSERT_EQ(Load(), 4);
        EXPECT_EQ(glossary.entries[0].number, 1);
        EXPECT_EQ(glossary.entries[0].letter, Cp("а")[0]);
        EXPECT_EQ(std::string(glossary.entries[0].term), Cp("Архитрав"));
        EXPECT_EQ(std::string(glossary.entries[0].definition), Cp("Балка над проёмом"));
        // Blanks after the number are skipped; only the first letter counts.
        EXPECT_EQ(glossary.entries[1].number, 2);
        EXPECT_EQ(glossary.entries[1].letter, Cp("а")[0]);
        EXPECT_EQ(std::string(glossary.entries[1].term), Cp("Антресоль"));
        // Overlong columns are cut and the line is still accepted: 80 characters of term become
        // 49, and 300 of definition become 256.
        EXPECT_EQ(std::string(glossary.entries[2].term), std::string(49, 'T'));
        EXPECT_EQ(std::string(glossary.entries[2].definition), std::string(256, 'D'));
        // Carriage returns inside a column are dropped.
        EXPECT_EQ(std::string(glossary.entries[3].term), Cp("Веранда"));
        EXPECT_EQ(std::string(glossary.entries[3].definition), Cp("Крыльцо"));
        EXPECT_EQ(Slots(glossary), (std::vector<std::string>{"а:2", "б:1", "в:1"}));
    }
}

TEST_F(GlossaryTest, OnlyLinesEndedByALineFeedAreRead) {
    // The second line has all its columns but no line feed, so it adds neither an entry nor a slot
    // for б.
    disc.Write("glossary.txt", Cp("1\tа\tАрка\tСвод\n2\tб\tБрус\tБалка"));
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(glossary.entries.size(), 1u);
    EXPECT_EQ(glossary.slots.size(), 1u);

    // A file without any line feed loads as empty, and the entry from the load above is gone too:
    // a file that can be read replaces the old contents even when it yields nothing.
    disc.Write("glossary.txt", Cp("1\tа\tАрка\tСвод"));
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(glossary.entries.empty());
    EXPECT_TRUE(glossary.slots.empty());
}

TEST_F(GlossaryTest, MoreLinesThanAGlossaryHasLoadNothing) {
    // Each line costs an entry, however short: a flood of line feeds is damage.
    disc.Write("glossary.txt", std::string(kMaxGlossaryEntries, '\n'));
    // The limit itself is still accepted. One line more rejects the file as a whole; it is not cut
    // down to the first kMaxGlossaryEntries lines.
    EXPECT_EQ(Load(), kMaxGlossaryEntries);
    disc.Write("glossary.txt", std::string(kMaxGlossaryEntries + 1, '\n'));
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(glossary.entries.empty());
    EXPECT_TRUE(glossary.slots.empty());
}

TEST_F(GlossaryTest, MissingFileChangesNothing) {
    disc.Write("glossary.txt", Lines({"а", "б"}));
    ASSERT_EQ(Load(), 2);
    std::filesystem::remove(disc.Root() / "glossary.txt");
    // The return value is 0 as for an empty file, but here the two earlier entries and their slots
    // stay. A result of 0 therefore does not tell a caller that the glossary is empty.
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(glossary.entries.size(), 2u);
    EXPECT_EQ(glossary.slots.size(), 2u);
    // The alphabet has 28 letters: ё, й, ъ, ы and ь are left out, so a letter number here is not
    // the letter's place in the full Russian alphabet.
    EXPECT_EQ(std::string(GlossaryAlphabet()), Cp("абвгдежзиклмнопрстуфхцчшщэюя"));
}

// Three entries of а, seventeen of в, eight of г: entries 0-2, 3-19, 20-27.
class GlossaryPagingTest : public GlossaryTest {
  protected:
    void SetUp() override {
        std::vector<std::string> letters(3, "а");
        letters.insert(letters.end(), 17, "в");
        letters.insert(letters.end(), 8, "г");
        disc.Write("glossary.txt", Lines(letters));
        // Everything below uses entry indexes from this layout, so a failed load ends the set-up
        // here.
        ASSERT_EQ(Load(), 28);
    }
    static constexpr int kV = 2, kG = 3;  // letter numbers: а 0, б 1, в 2, г 3
};

// Pages hold eight entries and are counted from the letter's first entry, not from entry 0. Entry
// 18 of в lies 15 past entry 3, and 15 div 8 = 1, so its page starts at 3 + 8 = 11; entry 19 lies
// 16 past it and opens the third page at 19.
TEST_F(GlossaryPagingTest, FirstEntriesAndPageStartsOfEachLetter) {
    struct Case {
        int letter, entry, pageStart;
    } cases[] = {
        {0, 0, 0},    {0, 2, 0},  // the alphabet's first letter starts at 0
        {kV, 3, 3},   {kV, 10, 3},  {kV, 11, 11}, {kV, 18, 11}, {kV, 19, 19},  // first + 8 x ((e - first) div 8)
        {kG, 20, 20}, {kG, 27, 20},                                            // exactly eight entries: one page
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageStartOfEntry(glossary, c.letter, c.entry), c.pageStart)
            << "letter " << c.letter << ", entry " << c.entry;
    // A letter with no entries, or a number outside the alphabet, gives 28: the entry count, one
    // past the last valid index. A caller must compare before using it as an index.
    struct First {
        int letter, entry;
    } firsts[] = {{0, 0}, {1, 28}, {kV, 3}, {kG, 20}, {27, 28}, {-1, 28}, {kGlossaryLetters, 28}};
    for (const First &f : firsts) EXPECT_EQ(FirstEntryOfLetter(glossary, f.letter), f.entry) << "letter " << f.letter;
    // б has a slot with count 0, while letter 4 lies past the last slot; both answer 0, as do
    // numbers outside the alphabet.
    struct Count {
        int letter, count;
    } counts[] = {{0, 3}, {1, 0}, {kV, 17}, {kG, 8}, {4, 0}, {-1, 0}, {kGlossaryLetters, 0}};
    for (const Count &c : counts) {
        EXPECT_EQ(LetterEntryCount(glossary, c.letter), c.count) << "letter " << c.letter;
        EXPECT_EQ(LetterHasEntries(glossary, c.letter), c.count != 0) << "letter " << c.letter;
    }
}

// A step of eight is taken only if it lands inside the letter. From 11, в can go to 19 because its
// entries end before 20; from 19 the step would reach 27, which exists but belongs to г, so the
// start stays.
TEST_F(GlossaryPagingTest, NextAndPreviousStayWithinTheLetter) {
    struct Case {
        int letter, start, next, previous;
    } cases[] = {
        {kV, 3, 11, 3},    // the first page: Previous stays
        {kV, 11, 19, 3},   //
        {kV, 19, 19, 11},  // the last page, of one entry: Next stays
        {kG, 20, 20, 20},  // a single page
        {0, 0, 0, 0},      // a page of three
        {1, 28, 28, 28},   // a letter without entries has nowhere to go
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NextPageStart(glossary, c.letter, c.start), c.next) << "letter " << c.letter << " at " << c.start;
        EXPECT_EQ(PreviousPageStart(glossary, c.letter, c.start), c.previous)
            << "letter " << c.letter << " at " << c.start;
    }
}

// The whole term must match. "term13" is entry 12, nine past the first entry of в, which puts it
// on the page starting at 3 + 8 = 11.
TEST_F(GlossaryPagingTest, ATermOpensAtItsLettersPageHighlighted) {
    struct Case {
        const char *term;
        GlossaryPage page;
    } cases[] = {
        {"term13", {kV, 11, 12}},  // в's tenth entry: its second page
        {"term1", {0, 0, 0}},      //
        {"term28", {kG, 20, 27}},  //
        {"term", {0, 0, -1}},      // only the start of a term: the first page, nothing highlighted
        {"", {0, 0, -1}},          //
    };
    for (const Case &c : cases) {
        const GlossaryPage page = PageOfTerm(glossary, c.term);
        EXPECT_EQ(page.letter, c.page.letter) << c.term;
        EXPECT_EQ(page.start, c.page.start) << c.term;
        EXPECT_EQ(page.found, c.page.found) << c.term;
    }
    // A null term and an empty glossary count as not found and must not be dereferenced or
    // indexed.
    EXPECT_EQ(PageOfTerm(glossary, nullptr).found, -1);
    EXPECT_EQ(PageOfTerm(GlossaryData{}, "term1").found, -1);
}

// Blanks are removed from the end until another character is met, and a tab is such a character:
// "a\t " loses its blank and keeps the tab.
TEST(GlossaryTrim, TrailingBlanks) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""}, {"   ", ""}, {"a b  ", "a b"}, {"a\t ", "a\t"}, {" a", " a"}, {"word", "word"},
    };
    for (const Case &c : cases) {
        // Trimming happens in place, so the literal is copied to a writable buffer first; 16 bytes
        // hold the longest case with its terminator.
        char text[16];
        strcpy(text, c.in);
        TrimTrailingBlanks(text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
}

}  // namespace
