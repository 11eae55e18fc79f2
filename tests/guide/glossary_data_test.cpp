/*
 * Writes small glossary.txt files into a content folder, loads them with LoadGlossary and checks
 * the global tables it fills: the entries, the letter slots and the alphabet. Lines builds the
 * file text in the glossary's code page, Slots turns the slot table back into readable UTF-8, and
 * ExpectSlotsInsideTheEntries checks that slots and entries agree. The tables are globals that
 * outlive a test, so the fixture frees them afterwards. Within a test, loads follow one another
 * without freeing, and what a failed load leaves behind depends on the failure.
 */
#include "glossary/glossary_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_folder.h"

namespace {

class GlossaryTest : public ::testing::Test {
  protected:
    void TearDown() override { FreeGlossary(); }
    ContentFolder disc;
};

// One line per letter given (UTF-8), terms numbered in order.
std::string Lines(const std::vector<std::string> &letters) {
    std::string out;
    int n = 1;
    for (const std::string &letter : letters) {
        // Four columns parted by tabs, as in "1, а, term1, definition". The line feed at the end
        // is needed on the last line too, or the loader would not count it.
        out += std::to_string(n) + "\t" + Cp(letter) + "\tterm" + std::to_string(n) + "\tdefinition\n";
        ++n;
    }
    return out;
}

// Slot counts of the first letterSlotCount slots, as "letter:count" in UTF-8.
std::vector<std::string> Slots() {
    // Gives "а:2", "б:0", "в:1" for entries а, а, в: letters skipped in between keep a slot with
    // count 0.
    std::vector<std::string> slots;
    for (int i = 0; i < letterSlotCount; ++i)
        slots.push_back(plat::Cp1251ToUtf8(std::string(1, letterSlots[i].letter)) + ":" +
                        std::to_string(letterSlots[i].count));
    return slots;
}

// Every slot covers consecutive entries that exist, and the slots past
// letterSlotCount are empty.
void ExpectSlotsInsideTheEntries() {
    int covered = 0;
    // Runs over the whole table, not just the slots in use, to reach the empty ones behind them.
    for (int i = 0; i < kGlossaryLetters; ++i) {
        if (i >= letterSlotCount) {
            EXPECT_EQ(letterSlots[i].count, 0) << i;
            continue;
        }
        if (letterSlots[i].count == 0) continue;
        // A slot's run starts at the first entry with its letter. If no entry has it, first stops
        // at glossaryEntryCount and the slot's count pushes the sum past the end.
        int first = 0;
        while (first < glossaryEntryCount && glossaryEntries[first].letter != letterSlots[i].letter) ++first;
        EXPECT_LE(first + letterSlots[i].count, glossaryEntryCount) << i;
        covered += letterSlots[i].count;
    }
    // The counts must add up to all entries, so none is left outside the slots.
    EXPECT_EQ(covered, glossaryEntryCount);
}

// Slots follow the alphabet and do not go back. In а, в, б, в the third entry comes too late for a
// slot of its own, so it and the last one join в, giving в:3. The first slot takes the first
// entry's letter whatever it is, which is why в, г gives в twice, the second time with 0.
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
        ASSERT_EQ(LoadGlossary(), static_cast<int>(c.letters.size()));
        EXPECT_EQ(Slots(), c.slots);
        ExpectSlotsInsideTheEntries();
    }
}

TEST_F(GlossaryTest, BlankLinesAtTheEndStayInsideTheSlots) {
    disc.Write("glossary.txt", Lines({"а", "б"}) + "\n\n\n");
    // Two lines and three blank ones make five entries. The blank ones have letter 0 and join the
    // last slot, so б counts 1 + 3 = 4.
    ASSERT_EQ(LoadGlossary(), 5);
    EXPECT_EQ(glossaryEntries[4].letter, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"а:1", "б:4"}));
    ExpectSlotsInsideTheEntries();
}

TEST_F(GlossaryTest, ColumnsAndTrimming) {
    const std::string body = Cp("1\tа\tАрхитрав   \tБалка над проёмом\n"
                                "2   \tабв\tАнтресоль\tВерхний этаж\n"
                                "3\tб\t" +
                                std::string(80, 'T') + "\t" + std::string(300, 'D') + "\n") +
                             Cp("4\tв\tВе\rранда \r\tКры\rльцо\n");
    // The same expectations hold with both kinds of line ending, since the carriage return before
    // a line feed is dropped as well.
    for (const std::string &bytes : {body, WithCrLf(body)}) {
        disc.Write("glossary.txt", bytes);
        ASSERT_EQ(LoadGlossary(), 4);
        EXPECT_EQ(glossaryEntries[0].number, 1);
        EXPECT_EQ(glossaryEntries[0].letter, Cp("а")[0]);
        EXPECT_EQ(std::string(glossaryEntries[0].term), Cp("Архитрав"));
        EXPECT_EQ(std::string(glossaryEntries[0].definition), Cp("Балка над проёмом"));
        // Blanks after the number are skipped; only the first letter counts.
        EXPECT_EQ(glossaryEntries[1].number, 2);
        EXPECT_EQ(glossaryEntries[1].letter, Cp("а")[0]);
        EXPECT_EQ(std::string(glossaryEntries[1].term), Cp("Антресоль"));
        // Overlong columns are cut, not refused: 80 characters become 49 here, and 300 become 256
        // in the definition.
        EXPECT_EQ(std::string(glossaryEntries[2].term), std::string(49, 'T'));
        EXPECT_EQ(std::string(glossaryEntries[2].definition), std::string(256, 'D'));
        // Carriage returns inside a column are dropped.
        EXPECT_EQ(std::string(glossaryEntries[3].term), Cp("Веранда"));
        EXPECT_EQ(std::string(glossaryEntries[3].definition), Cp("Крыльцо"));
        EXPECT_EQ(Slots(), (std::vector<std::string>{"а:2", "б:1", "в:1"}));
    }
}

TEST_F(GlossaryTest, OnlyLinesEndedByALineFeedAreRead) {
    disc.Write("glossary.txt", Cp("1\tа\tАрка\tСвод\n2\tб\tБрус\tБалка"));
    EXPECT_EQ(LoadGlossary(), 1);
    EXPECT_EQ(glossaryEntryCount, 1);
    EXPECT_EQ(letterSlotCount, 1);

    // With no finished line at all the load leaves empty tables, not those of the load before.
    disc.Write("glossary.txt", Cp("1\tа\tАрка\tСвод"));
    EXPECT_EQ(LoadGlossary(), 0);
    EXPECT_EQ(glossaryEntryCount, 0);
    EXPECT_EQ(letterSlots, nullptr);
    EXPECT_EQ(letterSlotCount, 0);
}

TEST_F(GlossaryTest, MoreLinesThanAGlossaryHasLoadNothing) {
    // Each line costs an entry, however short: a flood of line feeds is damage.
    disc.Write("glossary.txt", std::string(kMaxGlossaryEntries, '\n'));
    // The limit itself is still accepted; one line more and the whole file is refused, with
    // nothing kept of it or of the earlier load.
    EXPECT_EQ(LoadGlossary(), kMaxGlossaryEntries);
    disc.Write("glossary.txt", std::string(kMaxGlossaryEntries + 1, '\n'));
    EXPECT_EQ(LoadGlossary(), 0);
    EXPECT_EQ(glossaryEntryCount, 0);
    EXPECT_EQ(glossaryEntries, nullptr);
}

TEST_F(GlossaryTest, MissingFileChangesNothing) {
    disc.Write("glossary.txt", Lines({"а", "б"}));
    ASSERT_EQ(LoadGlossary(), 2);
    std::filesystem::remove(disc.Root() / "glossary.txt");
    // The return value is 0 as for an empty glossary, but the earlier tables stay, so 0 alone does
    // not tell whether there are entries.
    EXPECT_EQ(LoadGlossary(), 0);
    EXPECT_EQ(glossaryEntryCount, 2);
    EXPECT_EQ(letterSlotCount, 2);
    // These are the 28 letters that can have a slot; ё, й, ъ, ы and ь are not among them.
    EXPECT_EQ(std::string(glossaryAlphabet), Cp("абвгдежзиклмнопрстуфхцчшщэюя"));
}

// Only spaces at the end are cut: in "a", tab, space the tab stays and stops the trimming.
TEST(GlossaryTrim, TrailingBlanks) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""}, {"   ", ""}, {"a b  ", "a b"}, {"a\t ", "a\t"}, {" a", " a"}, {"word", "word"},
    };
    for (const Case &c : cases) {
        // The trimming works in place, so each literal is first copied into a writable buffer.
        char text[16];
        strcpy(text, c.in);
        TrimTrailingBlanks(text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
}

}  // namespace
