/*
 * These tests run the real glossary window and drive it with mouse and key messages, then check
 * the window's state and the pixels it has drawn. The fixture supplies plain one-colour pictures,
 * so lit letters, highlighted terms and dark text can be told apart by counting pixels of a
 * colour. Messages are sent and the queue is then pumped, so that a check sees the finished
 * result. State can be read only while the window exists, which is why tests that press Ok look at
 * the window handle afterwards.
 */
#include "features/glossary/glossary_window.h"

#include <gtest/gtest.h>

#include <string>

#include "../catalogue/side_window_fixture.h"

namespace {

// Three entries of а, seventeen of в, eight of г: entries 0-2, 3-19, 20-27.
std::string GlossaryFile() {
    std::string file;
    int number = 1;
    auto add = [&](const char *letter, int count) {
        for (int i = 1; i <= count; ++i)
            file += std::to_string(number++) + "\t" + letter + "\t" + letter + "-термин " + std::to_string(i) +
                    "\tОпределение " + std::to_string(i) + "\n";
    };
    add("а", 3);
    add("в", 17);
    add("г", 8);
    return WithCrLf(Cp(file));
}

constexpr int kV = 2, kG = 3;  // letter numbers: а 0, б 1, в 2, г 3

class GlossaryWindowTest : public SideWindowTest {
  protected:
    void SetUp() override {
        // The base set-up comes first and its tear-down last, because the window opened in between
        // uses the base's backdrop.
        SideWindowTest::SetUp();
        // A white page leaves the text as the dark part of the picture. The letter pictures are
        // (0, 0, 200), the exact colour IsLit looks for, so finding it means a letter picture was
        // drawn.
        WriteSolidJpeg("Glossary_Source/Glossary.jpg", 800, 600, {255, 255, 255});
        for (int n = 0; n < kGlossaryLetters; ++n)
            WriteSolidBmp("Glossary_Source/" + std::to_string(n) + ".bmp", 40, 30, {0, 0, 200});
    }
    void TearDown() override {
        // Tests that press Ok have already lost the window, so it is destroyed only if it is still
        // there.
        if (GlossaryWindow()) DestroyWindow(GlossaryWindow());
        Pump();
        CloseGlossary();
        SideWindowTest::TearDown();
    }
    void Open(const std::string &term = "", int mode = 0) {
        // The term must be in cp1251 like the file, or it would match no entry.
        OpenGlossary(backdrop, Cp(term).c_str(), mode);
        ASSERT_NE(GlossaryWindow(), nullptr);
        Pump();
    }
    // The state is dereferenced without a check, so this may be called only between Open and the
    // closing of the window.
    static const GlossaryState &State() { return *GlossaryStateOf(GlossaryWindow()); }
    // Tabs round to an item (the focus is kept from one opening to the next).
    void FocusOn(int item) {
        // The loop is bounded by one full round of the items. If the item cannot be reached the
        // assertion fails and the test does not hang.
        for (int i = 0; i < kGlossaryItems && State().focusItem != item; ++i) KeyUp(VK_TAB);
        ASSERT_EQ(State().focusItem, item);
    }
    void Press(int x, int y) {
        SendMessageA(GlossaryWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Pump();
    }
    void KeyUp(WPARAM key) {
        SendMessageA(GlossaryWindow(), WM_KEYUP, key, 0);
        Pump();
    }
    void Next() { Press(691, 536); }
    void Previous() { Press(657, 536); }
    // A range of dark greens and not one value: red 31 to 89, green 81 to 139, blue below 60.
    // Black text and the white page both fall outside it.
    static bool IsHighlight(uint32_t rgb) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return r > 30 && r < 90 && g > 80 && g < 140 && b < 60;
    }
    static bool IsLit(uint32_t rgb) { return rgb == 0x0000C8; }
};

// в owns entries 3 to 19, so its pages start at 3, 11 and 19. Buttons and arrow keys are mixed on
// purpose: they must move the same page start.
TEST_F(GlossaryWindowTest, PagingStaysWithinTheLetter) {
    disc.Write("glossary.txt", GlossaryFile());
    Open();
    Press(77, 28);  // в
    ASSERT_EQ(State().currentLetter, kV);
    EXPECT_EQ(State().pageStart, 3);
    Next();
    EXPECT_EQ(State().pageStart, 11);
    Next();
    EXPECT_EQ(State().pageStart, 19);
    Next();  // the last page of the letter
    EXPECT_EQ(State().pageStart, 19);
    Previous();
    EXPECT_EQ(State().pageStart, 11);
    KeyUp(VK_LEFT);
    EXPECT_EQ(State().pageStart, 3);
    Previous();
    EXPECT_EQ(State().pageStart, 3);
    KeyUp(VK_RIGHT);
    EXPECT_EQ(State().pageStart, 11);
    // Eight entries of г: Next and Previous do nothing; the last letter's last page stays.
    Press(101, 28);
    ASSERT_EQ(State().currentLetter, kG);
    Next();
    EXPECT_EQ(State().pageStart, 20);
    Previous();
    EXPECT_EQ(State().pageStart, 20);
}

// б has no entries here. Hovering over it must not draw its picture, and pressing it must leave
// the first letter chosen; hovering over в shows that the same probe does find a lit letter.
TEST_F(GlossaryWindowTest, LettersWithoutEntriesNeverLightOrGetChosen) {
    disc.Write("glossary.txt", GlossaryFile());
    Open();
    SendMessageA(GlossaryWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(60, 30));  // б
    EXPECT_EQ(CountPixels(53, 27, 76, 51, IsLit), 0);
    SendMessageA(GlossaryWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(80, 30));  // в
    EXPECT_GT(CountPixels(76, 27, 100, 51, IsLit), 0);
    Press(60, 30);
    EXPECT_EQ(State().currentLetter, 0);
    EXPECT_EQ(State().pageStart, 0);
}

TEST_F(GlossaryWindowTest, TermOfALinkOpensItsPageHighlightedUntilTheFirstClick) {
    disc.Write("glossary.txt", GlossaryFile());
    Open("в-термин 10", 1);  // the tenth entry of в: second page, panel 1
    EXPECT_EQ(State().currentLetter, kV);
    // Entry 12 is one past the page start 11, so it appears in panel 1. Panels are 115 pixels
    // apart: panel 0 covers rows 72 to 176 and panel 1 rows 187 to 291.
    EXPECT_EQ(State().pageStart, 11);
    EXPECT_EQ(State().foundEntry, 12);
    const auto highlightInPanel1 = [] { return CountPixels(71, 187, 321, 292, IsHighlight); };
    EXPECT_GT(highlightInPanel1(), 20);
    // Underlined: one row of highlight colour runs along the term.
    int longest = 0;
    for (int y = 187; y < 212; ++y)
        for (int x = 71, run = 0; x < 321; ++x) {
            // A run is reset by any other colour and at the start of each row, so only an unbroken
            // horizontal line can exceed 40 pixels.
            run = IsHighlight(plat::ReadDisplayPixel(x, y)) ? run + 1 : 0;
            if (run > longest) longest = run;
        }
    EXPECT_GT(longest, 40);
    EXPECT_EQ(CountPixels(71, 72, 321, 177, IsHighlight), 0);  // panel 0 is drawn plain
    // This point lies between the two columns of panels, so the click hits no item. It still
    // clears the found entry, and the page stays where it was.
    Press(400, 300);                                           // anywhere
    EXPECT_EQ(State().foundEntry, -1);
    EXPECT_EQ(highlightInPanel1(), 0);
    EXPECT_GT(CountPixels(71, 187, 321, 292, IsDark), 20);  // the entry is still there, in black
}

TEST_F(GlossaryWindowTest, UnknownTermOpensAtTheFirstPage) {
    disc.Write("glossary.txt", GlossaryFile());
    // A partial match must not count, although seventeen terms begin with this text.
    Open("в-термин", 1);  // only the start of a term
    EXPECT_EQ(State().currentLetter, 0);
    EXPECT_EQ(State().pageStart, 0);
    EXPECT_EQ(State().foundEntry, -1);
    // Panels past the three entries of а stay blank.
    EXPECT_GT(CountPixels(71, 72, 321, 177, IsDark), 0);
    // Panel 3 starts at 72 + 3 x 115 = 417 and is the first unused one; the next line covers the
    // whole right-hand column.
    EXPECT_EQ(CountPixels(71, 417, 321, 522, IsDark), 0);
    EXPECT_EQ(CountPixels(462, 72, 712, 522, IsDark), 0);
}

TEST_F(GlossaryWindowTest, KeyboardCyclesThirtyTwoItemsAndEnterPressesTheFocusedOne) {
    disc.Write("glossary.txt", GlossaryFile());
    Open();
    FocusOn(0);
    // Thirty-two tabs from item 0 must end at item 0, and the tab after the Previous item shows
    // where the round closes.
    for (int i = 1; i <= 32; ++i) KeyUp(VK_TAB);
    EXPECT_EQ(State().focusItem, 0);
    FocusOn(kGlossaryPrevItem);
    KeyUp(VK_TAB);
    EXPECT_EQ(State().focusItem, 0);
    // Enter on a letter chooses it; on the empty item it does nothing.
    FocusOn(kV);
    KeyUp(VK_RETURN);
    EXPECT_EQ(State().currentLetter, kV);
    FocusOn(kGlossaryEmptyItem);
    KeyUp(VK_RETURN);
    EXPECT_EQ(State().currentLetter, kV);
    EXPECT_NE(GlossaryWindow(), nullptr);
    FocusOn(kGlossaryOkItem);
    // Enter on Ok destroys the window, so the state may not be read from here on.
    KeyUp(VK_RETURN);
    EXPECT_EQ(GlossaryWindow(), nullptr);
    EXPECT_TRUE(quitPosted);
}

TEST_F(GlossaryWindowTest, WithoutAGlossaryEveryLetterIsInactive) {
    Open();  // no glossary.txt
    EXPECT_TRUE(State().glossary.entries.empty());
    for (int n = 0; n < kGlossaryLetters; ++n) {
        // The points come from the window's own item rectangles, two pixels inside the corner, so
        // each letter is both hovered over and pressed.
        const BitmapRect &item = State().items[n];
        SendMessageA(GlossaryWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 2, item.top + 2));
        Press(item.left + 2, item.top + 2);
    }
    EXPECT_EQ(CountPixels(25, 27, 770, 51, IsLit), 0);
    EXPECT_EQ(State().currentLetter, 0);
    // Paging and tabbing with no entries at all must leave the panels blank, and Ok must still
    // close the window.
    Next();
    Previous();
    KeyUp(VK_TAB);
    EXPECT_EQ(CountPixels(71, 72, 712, 522, IsDark), 0);
    Press(717, 565);  // Ok
    EXPECT_EQ(GlossaryWindow(), nullptr);
    EXPECT_TRUE(quitPosted);
}

}  // namespace
