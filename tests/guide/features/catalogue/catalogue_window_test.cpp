/*
 * Drives the catalogue window and its selection window with window messages and checks the outcome
 * in the model, in the windows' state and in the pixels on the display. A test writes its tables
 * first, then opens the catalogue, then sends clicks, characters and key releases through the
 * fixture's helpers, which pump the queue afterwards. The state accessors read from the live
 * window, so they need it open. A derived fixture adds the opening of the product selection.
 */
#include "features/catalogue/catalogue_window.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue_tables.h"
#include "features/catalogue/selection_window.h"
#include "side_window_fixture.h"

namespace {

class CatalogueWindowTest : public SideWindowTest {
  protected:
    void SetUp() override {
        SideWindowTest::SetUp();
        WriteSolidJpeg("Database_Source/db screen.jpg", 800, 600, {255, 255, 255});
        WriteSolidJpeg("Database_Source/db list.jpg", 340, 535, {255, 255, 255});
    }
    // A test may have closed the window itself, hence the check. Messages left by the destruction
    // are dispatched before CloseCatalogue, and the backdrop the catalogue was opened on goes
    // last, in the base class.
    void TearDown() override {
        if (CatalogueWindow()) DestroyWindow(CatalogueWindow());
        Pump();
        CloseCatalogue();
        SideWindowTest::TearDown();
    }
    void WriteTables(const char *products = kProducts) {
        disc.Write("firma.txt", WithCrLf(Cp(kFirms)));
        disc.Write("product.txt", WithCrLf(Cp(products)));
        disc.Write("service.txt", WithCrLf(Cp(kServices)));
        disc.Write("firmprod.txt", WithCrLf(kFirmProducts));
        disc.Write("firmserv.txt", WithCrLf(kFirmServices));
    }
    void Open(const std::string &name = "", int mode = 0) {
        OpenCatalogue(backdrop, Cp(name).c_str(), mode);
        // A fatal failure here returns from Open alone; the calling test goes on.
        ASSERT_NE(CatalogueWindow(), nullptr);
        Pump();
    }
    void Close() {
        if (CatalogueWindow()) DestroyWindow(CatalogueWindow());
        Pump();
        CloseCatalogue();
    }
    // The button goes down but is not released. The held-arrow test relies on that and sends the
    // release itself.
    void Press(HWND window, int x, int y) {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Pump();
    }
    void Type(const std::string &utf8) {
        // Cp gives one byte per letter, and unsigned char keeps codes such as 0xE1 from being
        // sign-extended into negative values.
        for (unsigned char c : Cp(utf8)) SendMessageA(CatalogueWindow(), WM_CHAR, c, 0);
        Pump();
    }
    void KeyUp(WPARAM key) {
        SendMessageA(CatalogueWindow(), WM_KEYUP, key, 0);
        Pump();
    }
    static CatalogueState &State() { return *CatalogueStateOf(CatalogueWindow()); }
    static CatalogueModel &Model() { return State().model; }
    static LONG Count() { return static_cast<LONG>(Model().selection.size()); }
    static const SelectionState &Selection() { return *SelectionStateOf(SelectionWindow()); }
    void Next() { Press(CatalogueWindow(), 706, 486); }
    void Previous() { Press(CatalogueWindow(), 663, 486); }
    static int DarkIn(int left, int top, int right, int bottom) {
        return CountPixels(left, top, right, bottom, IsDark);
    }
};

// The card position outlives the window. The third opening finds no firm of that whole name, so
// the card is still at 2 from the second; mode 0 without a name starts at 0 again.
TEST_F(CatalogueWindowTest, ModeOneOpensAtTheWholeNameAndKeepsThePlaceForAnUnknownOne) {
    WriteTables();
    Open("ТОРВИ-СТРОЙ", 1);
    EXPECT_EQ(Model().cardPosition, 1);
    Close();
    Open("МИРАДОКС", 1);
    EXPECT_EQ(Model().cardPosition, 2);
    Close();
    Open("МИРА", 1);  // a name is matched whole, never by its start
    EXPECT_EQ(Model().cardPosition, 2);
    Close();
    Open("", 0);
    EXPECT_EQ(Model().cardPosition, 0);
}

TEST_F(CatalogueWindowTest, PagingWrapsAtBothEnds) {
    WriteTables();
    Open();
    Previous();
    EXPECT_EQ(Model().cardPosition, 3);
    Next();
    EXPECT_EQ(Model().cardPosition, 0);
    Next();
    EXPECT_EQ(Model().cardPosition, 1);
    // The arrow keys page as the buttons do and also move the focus: to item 1 after the right
    // arrow, to item 2 after the left.
    KeyUp(VK_RIGHT);
    EXPECT_EQ(Model().cardPosition, 2);
    EXPECT_EQ(State().focusItem, 1);
    KeyUp(VK_LEFT);
    EXPECT_EQ(Model().cardPosition, 1);
    EXPECT_EQ(State().focusItem, 2);
}

TEST_F(CatalogueWindowTest, SearchFindsTheUpperCaseStartAndRefusesBlanks) {
    WriteTables();
    Open();
    Type("б е\r");  // the blank is refused: "БЕ" is searched
    EXPECT_EQ(Model().cardPosition, 3);
    EXPECT_TRUE(Model().recordsFound);
    // Enter ends a search text: if "БЕ" were still in the box, this would look for "БЕТОР" and the
    // card would stay at 3. Two names start with "ТОР", and the first in file order wins.
    Type("тор\r");
    EXPECT_EQ(Model().cardPosition, 0);
    Type("мир\r");
    EXPECT_EQ(Model().cardPosition, 2);
}

TEST_F(CatalogueWindowTest, FailedSearchKeepsTheCardAndTheNextPagingClearsIt) {
    WriteTables();
    Open();
    Next();
    // Taken before the search as a baseline, so that the rise in dark pixels shows the message
    // being drawn.
    const int statusDarkBefore = DarkIn(61, 487, 472, 503);
    Type("щ\r");
    EXPECT_EQ(Model().cardPosition, 1);
    EXPECT_FALSE(Model().recordsFound);
    EXPECT_GT(DarkIn(61, 487, 472, 503), statusDarkBefore);
    // The counter is still shown.
    EXPECT_GT(DarkIn(481, 487, 649, 503), 0);
    Next();
    EXPECT_TRUE(Model().recordsFound);
    EXPECT_EQ(DarkIn(61, 487, 472, 503), 0);
}

TEST_F(CatalogueWindowTest, BackspaceAndAFullTextStayWithinTheBox) {
    WriteTables();
    Open();
    Type("бббббббббббббббббббббббб");  // 24 letters: 19 are kept
    // The five surplus letters were dropped as they were typed, so two backspaces leave 19 - 2 =
    // 17 letters, not 24 - 2 = 22.
    Type("\b\b");
    char text[64]{};
    HWND box = GetFocus();  // typing gave the search box the focus
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, CatalogueWindow());
    GetWindowTextA(box, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(17, static_cast<char>(0xC1)));
}

TEST_F(CatalogueWindowTest, FeaturedNamesAreRedAndOthersBlack) {
    WriteTables();
    Open();
    // More than 20 pixels stand for drawn letters, while a single red one already fails the check
    // for an ordinary name.
    const auto redInName = [] { return CountPixels(60, 77, 344, 94, IsRed); };
    EXPECT_GT(redInName(), 20);  // ТОРВИ
    Next();
    EXPECT_EQ(redInName(), 0);  // ТОРВИ-СТРОЙ
    EXPECT_GT(DarkIn(60, 77, 344, 94), 20);
    Next();
    EXPECT_GT(redInName(), 20);  // МИРАДОКС
}

TEST_F(CatalogueWindowTest, CardShowsOnlyTheCurrentFirmsTexts) {
    WriteTables();
    Open();
    // Firm 1: products, two information pieces with their heading, all contact lines.
    EXPECT_GT(DarkIn(62, 235, 387, 469), 0);
    EXPECT_GT(DarkIn(350, 255, 725, 275), 0);  // the heading
    EXPECT_GT(DarkIn(62, 181, 712, 199), 0);   // the fax line
    Next();
    // Firm 2 has no links, no information, no fax and no e-mail: nothing of firm 1 is left.
    EXPECT_EQ(DarkIn(62, 235, 387, 469), 0);
    // The area starts at 235, above the heading's place at 255, so the heading must be gone along
    // with the rows.
    EXPECT_EQ(DarkIn(350, 235, 725, 469), 0);
    EXPECT_EQ(DarkIn(62, 181, 712, 230), 0);
    EXPECT_GT(DarkIn(62, 160, 712, 179), 0);  // the phone line is always there
    Next();
    // Firm 3: an empty fax leaves its line blank above the e-mail line.
    EXPECT_EQ(DarkIn(62, 181, 712, 199), 0);
    EXPECT_GT(DarkIn(62, 201, 712, 220), 0);
}

TEST_F(CatalogueWindowTest, InformationPiecesStandOneBelowTheOther) {
    WriteTables();
    Open();
    // "Первый абзац<Второй абзац": two rows, the less-than sign not drawn.
    EXPECT_GT(DarkIn(350, 287, 725, 302), 0);
    EXPECT_GT(DarkIn(350, 307, 725, 322), 0);
    // The two rows are 20 pixels apart, so a third one would begin at about 327 and show up in
    // this area.
    EXPECT_EQ(DarkIn(350, 328, 725, 469), 0);
}

TEST_F(CatalogueWindowTest, APieceOf325BytesIsTheLastOneDrawn) {
    std::string long325;
    // 65 times 5 bytes make 325. Cutting to 324 takes off just the closing blank, so both lengths
    // draw the same letters and the tail alone can change the count.
    for (int i = 0; i < 65; ++i) long325 += "abcd ";
    const std::string long324 = long325.substr(0, 324);
    const std::string firms = "1\tA\ta\t1\t\t\t" + long325 + "<Tail\n" + "2\tB\tb\t2\t\t\t" + long325 + "\n" +
                              "3\tC\tc\t3\t\t\t" + long324 + "<Tail\n" + "4\tD\td\t4\t\t\t" + long324 + "\n";
    disc.Write("firma.txt", firms);
    Open();
    int dark[4];
    for (int i = 0; i < 4; ++i) {
        dark[i] = DarkIn(350, 235, 725, 469);
        Next();
    }
    EXPECT_EQ(dark[0], dark[1]);  // the tail after a long piece is left out
    EXPECT_GT(dark[2], dark[3]);  // one byte shorter, and the tail is drawn
}

TEST_F(CatalogueWindowTest, FirmWithBothListsHasItsServicesBelowItsProducts) {
    WriteTables();
    Open();
    // Firm 1: two products, no service; nothing below its two rows.
    EXPECT_GT(DarkIn(62, 285, 387, 325), 0);
    EXPECT_EQ(DarkIn(62, 330, 387, 469), 0);
    Previous();
    // Firm 4: product 2 twice, then the services heading and service 2 below them.
    ASSERT_EQ(Model().cardPosition, 3);
    // The card has a row per link, so the doubled link gives two rows, although the filter chooses
    // the firm once.
    EXPECT_GT(DarkIn(62, 285, 387, 325), 0);
    EXPECT_GT(DarkIn(62, 330, 387, 400), 0);
}

TEST_F(CatalogueWindowTest, SelectingNothingAfterAFilterKeepsTheFirmOnTheCard) {
    WriteTables();
    Open();
    Model().variant = SelectionVariant::Products;
    Model().data.products[1].marked = 1;
    // WM_USER makes the catalogue apply the marks in the model, so no selection window is needed
    // here. products[1] has id 2, which leaves firms 0 and 3.
    SendMessageA(CatalogueWindow(), WM_USER, 0, 0);
    ASSERT_EQ(Count(), 2);
    Next();
    ASSERT_EQ(Model().selection[Model().cardPosition], 3);
    Model().data.products[1].marked = 0;
    SendMessageA(CatalogueWindow(), WM_USER, 0, 0);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Model().cardPosition, 3);  // still БЕРЕСТА, now among all firms
}

TEST_F(CatalogueWindowTest, KeyboardCyclesSevenItemsAndEnterOnOkCloses) {
    WriteTables();
    Open();
    State().focusItem = 0;
    // Item 0 is Ok, and the seventh Tab comes back to it: 7 % 7 = 0.
    for (int i = 1; i <= 7; ++i) {
        KeyUp(VK_TAB);
        EXPECT_EQ(State().focusItem, i % 7);
    }
    KeyUp(VK_TAB);
    EXPECT_EQ(State().focusItem, 1);
    KeyUp(VK_RETURN);  // Enter elsewhere than on Ok does nothing
    EXPECT_NE(CatalogueWindow(), nullptr);
    EXPECT_FALSE(quitPosted);
    for (int i = 0; i < 6; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(State().focusItem, 0);
    KeyUp(VK_RETURN);
    EXPECT_EQ(CatalogueWindow(), nullptr);
    EXPECT_TRUE(quitPosted);
}

TEST_F(CatalogueWindowTest, EnterThatSearchesDoesNotClose) {
    WriteTables();
    Open();
    State().focusItem = 0;
    Type("бер");
    SendMessageA(CatalogueWindow(), WM_CHAR, '\r', 0);
    // One Enter reaches the window twice, as a character and as a key release. The character ran
    // the search; the release must not press Ok, although the focus item is 0.
    KeyUp(VK_RETURN);
    EXPECT_NE(CatalogueWindow(), nullptr);
    EXPECT_EQ(Model().cardPosition, 3);
}

TEST_F(CatalogueWindowTest, TabLeavesTheSearchBoxAndDownOpensTheFocusedSelection) {
    WriteTables();
    Open();
    State().focusItem = 5;
    KeyUp(VK_TAB);  // onto the search box's place
    ASSERT_EQ(State().focusItem, 6);
    Type("бер");
    KeyUp(VK_TAB);  // away again: Enter acts on the items once more
    ASSERT_EQ(State().focusItem, 0);
    KeyUp(VK_DOWN);  // not on a selection item: nothing
    EXPECT_EQ(SelectionWindow(), nullptr);
    // Four steps from Ok reach item 4, the services selection.
    for (int i = 0; i < 4; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(State().focusItem, 4);
    KeyUp(VK_DOWN);
    ASSERT_NE(SelectionWindow(), nullptr);
    EXPECT_EQ(Model().variant, SelectionVariant::Services);
    KeyUp(VK_TAB);  // the catalogue takes no key while the selection is open
    EXPECT_EQ(State().focusItem, 4);
    SendMessageA(SelectionWindow(), WM_CLOSE, 0, 0);  // closed without Ok: nothing applied
    Pump();
    EXPECT_EQ(SelectionWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(CatalogueWindow()));
    EXPECT_EQ(Count(), 4);
    for (int i = 0; i < 3; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(State().focusItem, 0);
    KeyUp(VK_RETURN);
    EXPECT_EQ(CatalogueWindow(), nullptr);
}

TEST_F(CatalogueWindowTest, WithoutFirmsTheWindowOpensSaysSoAndCloses) {
    // No data file at all, no picture but the background.
    Open();
    EXPECT_EQ(Count(), 0);
    EXPECT_GT(DarkIn(61, 487, 472, 503), 0);  // "Записей не найдено!"
    // With an empty selection, paging, searching, Tab, showing all and applying marks must all
    // leave the position at 0.
    Next();
    Previous();
    Type("а\r");
    KeyUp(VK_TAB);
    Press(CatalogueWindow(), 606, 580);  // show all
    SendMessageA(CatalogueWindow(), WM_USER, 0, 0);
    EXPECT_EQ(Model().cardPosition, 0);
    Press(CatalogueWindow(), 754, 570);  // Ok
    EXPECT_EQ(CatalogueWindow(), nullptr);
    EXPECT_TRUE(quitPosted);
}

class SelectionWindowTest : public CatalogueWindowTest {
  protected:
    void OpenProducts() {
        // This button opens the product selection; the one at x 495 opens the services.
        Press(CatalogueWindow(), 381, 580);
        ASSERT_NE(SelectionWindow(), nullptr);
    }
};

TEST_F(SelectionWindowTest, MarksAppliedByOkAndShowAllClearsThem) {
    WriteTables();
    Open();
    Next();
    OpenProducts();
    // The catalogue is disabled while its selection window is open; Ok closes that window and
    // enables the catalogue again.
    EXPECT_FALSE(IsWindowEnabled(CatalogueWindow()));
    EXPECT_EQ(Selection().itemCount, 3);
    // Mark none and Ok: nothing changes.
    Press(SelectionWindow(), 171, 461);
    Press(SelectionWindow(), 255, 481);
    EXPECT_EQ(SelectionWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(CatalogueWindow()));
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Model().cardPosition, 1);
    // Mark all: the firms linked to an existing product, counted from the first.
    OpenProducts();
    Press(SelectionWindow(), 17, 461);
    for (LONG i = 0; i < Model().data.ProductCount(); ++i) EXPECT_EQ(Model().data.products[i].marked, 1);
    Press(SelectionWindow(), 255, 481);
    // All three products are marked, but product 3 has no link and the link to product 9 matches
    // none of them, so firms 0 and 3 remain. The card, at position 1 before, goes to the first of
    // them.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Model().cardPosition, 0);
    EXPECT_EQ(Model().selection[1], 3);
    // Show all.
    Press(CatalogueWindow(), 606, 580);
    EXPECT_EQ(Count(), 4);
    for (LONG i = 0; i < Model().data.ProductCount(); ++i) EXPECT_EQ(Model().data.products[i].marked, 0);
}

TEST_F(SelectionWindowTest, ServicesVariantClearsTheProductMarks) {
    WriteTables();
    Open();
    // Set in the model directly, in place of a mark left from an earlier product choice.
    Model().data.products[0].marked = 1;
    Press(CatalogueWindow(), 495, 580);
    ASSERT_NE(SelectionWindow(), nullptr);
    EXPECT_EQ(Model().variant, SelectionVariant::Services);
    EXPECT_EQ(Selection().itemCount, 2);
    // Rows are 20 pixels high and the first begins at y 20, so y 45 gives 45 / 20 - 1 = 1, and y
    // 25 gives row 0.
    SendMessageA(Selection().listWindow, WM_MOUSEMOVE, 0, MAKELPARAM(50, 45));  // row 1
    EXPECT_EQ(Selection().hoveredRow, 1);
    SendMessageA(Selection().listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 45));
    EXPECT_EQ(Model().data.services[1].marked, 1);
    Press(SelectionWindow(), 255, 481);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Model().selection[0], 3);
    EXPECT_EQ(Model().data.products[0].marked, 0);
}

TEST_F(SelectionWindowTest, RowClicksToggleTheRowLastHovered) {
    WriteTables();
    Open();
    OpenProducts();
    SendMessageA(Selection().listWindow, WM_MOUSEMOVE, 0, MAKELPARAM(50, 25));
    EXPECT_EQ(Selection().hoveredRow, 0);
    // A click toggles the hovered row, so three clicks leave it marked: 1, 0, 1.
    SendMessageA(Selection().listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    SendMessageA(Selection().listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    SendMessageA(Selection().listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    EXPECT_EQ(Model().data.products[0].marked, 1);
    SendMessageA(Selection().listWindow, WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));  // above the first row
    EXPECT_EQ(Selection().hoveredRow, -1);
    // With no row hovered (-1) the click has nothing to toggle.
    SendMessageA(Selection().listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(Model().data.products[0].marked, 1);
}

TEST_F(SelectionWindowTest, HeldArrowRepeatsOnEachTimerUntilReleasedOrLeft) {
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += std::to_string(i) + "\tТовар " + std::to_string(i) + "\n";
    WriteTables(thirty.c_str());
    Open();
    OpenProducts();
    // 18 rows fit, so 30 leave 12 hidden, and the thumb moves 345 div 12 = 28 pixels per row.
    EXPECT_EQ(Selection().list.hidden, 12);
    Press(SelectionWindow(), 310, 453);  // down
    EXPECT_EQ(Selection().list.first, 1);
    EXPECT_FALSE(Selection().repeatStopped);
    // The timer messages are sent by hand. The press itself moved the list to 1, two repeats bring
    // it to 3, and the thumb then stands at 46 + 84 = 130.
    SendMessageA(SelectionWindow(), WM_TIMER, 1, 0);
    SendMessageA(SelectionWindow(), WM_TIMER, 1, 0);
    EXPECT_EQ(Selection().list.first, 3);
    EXPECT_EQ(Selection().list.thumb, 46 + 3 * 28);
    EXPECT_EQ(Selection().items[kSelectionThumbItem].top, 46 + 3 * 28);  // the thumb is pressed where it is drawn
    EXPECT_EQ(Selection().items[kSelectionThumbItem].bottom, 46 + 3 * 28 + 29);
    SendMessageA(SelectionWindow(), WM_LBUTTONUP, 0, MAKELPARAM(310, 453));
    SendMessageA(SelectionWindow(), WM_TIMER, 1, 0);
    EXPECT_EQ(Selection().list.first, 3);
    Press(SelectionWindow(), 310, 453);
    SendMessageA(SelectionWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 300));  // the pointer leaves the arrow
    SendMessageA(SelectionWindow(), WM_TIMER, 1, 0);
    // One row from the press and none from the timer, since leaving the arrow stopped the repeat.
    EXPECT_EQ(Selection().list.first, 4);
    // The scroll state outlives the window.
    Press(SelectionWindow(), 255, 481);
    OpenProducts();
    EXPECT_EQ(Selection().list.first, 4);
    EXPECT_EQ(Selection().list.thumb, 46 + 4 * 28);
}

}  // namespace
