/*
 * Drives the catalogue window and its selection window with sent Win32 messages, then checks the
 * shared globals and counts pixels inside fixed rectangles. A test normally writes the tables,
 * opens the window and presses or types at known coordinates. The globals form a chain:
 * cardPosition indexes selection, and selection holds zero-based firm positions in file order, not
 * firm ids. Some of this state outlives a window, so the order of openings within a test matters.
 */
#include "catalogue/catalogue_window.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/selection_window.h"
#include "side_window_fixture.h"

namespace {

// Columns are id, name, address, phone, fax, e-mail and information, with "<" between information
// pieces. The gaps are deliberate: firm 2 has only a phone, firm 3 no fax, firm 4 no e-mail. Firm
// ids 1 to 4 sit at positions 0 to 3, which many expectations below rely on.
const char *const kFirms =
    "1\tТОРВИ\tг. Ровенск\t111\t222\ta@b.example\tПервый абзац<Второй абзац\n"
    "2\tТОРВИ-СТРОЙ\tадрес 2\t333\t\t\t\n"
    "3\tМИРАДОКС\tадрес 3\t444\t\tm@x.example\tОкна\n"
    "4\tБЕРЕСТА\tадрес 4\t555\t666\t\tДома\n";
const char *const kProducts = "1\tКухни\n2\tОкна\n3\tДвери\n";
const char *const kServices = "1\tПроекты\n2\tДоставка\n";
// Product 2 is linked to firm 4 twice; the link to product 9 matches nothing.
const char *const kFirmProducts = "1\t1\t1\n2\t2\t1\n3\t2\t4\n4\t2\t4\n5\t9\t3\n";
// Link rows hold their own number, then the item id, then the firm id: service 1 belongs to firm 3
// and service 2 to firm 4.
const char *const kFirmServices = "1\t1\t3\n2\t2\t4\n";

// SetUp provides only the pictures. Each test writes its own tables, so one of them can open the
// window with no data at all.
class CatalogueWindowTest : public SideWindowTest {
  protected:
    void SetUp() override {
        SideWindowTest::SetUp();
        // Plain white pictures keep the background out of the dark and red pixel counts.
        WriteSolidJpeg("Database_Source/db screen.jpg", 800, 600, {255, 255, 255});
        WriteSolidJpeg("Database_Source/db list.jpg", 340, 535, {255, 255, 255});
    }
    void TearDown() override {
        // A test that closed the window through Ok has already left catalogueWindow null, so only
        // a window still open is destroyed here.
        if (catalogueWindow) DestroyWindow(catalogueWindow);
        Pump();
        CloseCatalogue();
        SideWindowTest::TearDown();
    }
    // The link tables hold nothing but digits, tabs and line feeds, so they skip the code page
    // conversion. The product list can be replaced by a longer one for the scrolling test.
    void WriteTables(const char *products = kProducts) {
        disc.Write("firma.txt", WithCrLf(Cp(kFirms)));
        disc.Write("product.txt", WithCrLf(Cp(products)));
        disc.Write("service.txt", WithCrLf(Cp(kServices)));
        disc.Write("firmprod.txt", WithCrLf(kFirmProducts));
        disc.Write("firmserv.txt", WithCrLf(kFirmServices));
    }
    // Tables must be on disc before this call. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void Open(const std::string &name = "", int mode = 0) {
        OpenCatalogue(backdrop, Cp(name).c_str(), mode);
        ASSERT_NE(catalogueWindow, nullptr);
        Pump();
    }
    void Close() {
        if (catalogueWindow) DestroyWindow(catalogueWindow);
        Pump();
        CloseCatalogue();
    }
    void Press(HWND window, int x, int y) {
        // The point travels in client coordinates, x in the low word and y in the high one.
        // Sending calls the window procedure directly, without regard to where the real pointer
        // is.
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Pump();
    }
    void Type(const std::string &utf8) {
        // The unsigned type matters: 'Б' is 0xC1 in code page 1251 and must arrive as 193, whereas
        // a signed char would widen to a huge WPARAM.
        for (unsigned char c : Cp(utf8)) SendMessageA(catalogueWindow, WM_CHAR, c, 0);
        Pump();
    }
    // Only the release is sent, since the catalogue acts on WM_KEYUP. Characters for the search
    // box go separately as WM_CHAR.
    void KeyUp(WPARAM key) {
        SendMessageA(catalogueWindow, WM_KEYUP, key, 0);
        Pump();
    }
    void Next() { Press(catalogueWindow, 706, 486); }
    void Previous() { Press(catalogueWindow, 663, 486); }
    static int DarkIn(int left, int top, int right, int bottom) {
        return CountPixels(left, top, right, bottom, IsDark);
    }
};

// Marking product 2 matches links 2, 3 and 4, that is firms 1, 4 and 4. The result must still be
// positions {0, 3}, with firm 4 listed once.
TEST_F(CatalogueWindowTest, FiltersSelectEachFirmOnceInFileOrder) {
    WriteTables();
    Open();
    ASSERT_EQ(catalogue.firmCount, 4);
    struct Case {
        const char *what;
        bool products;
        std::vector<int> markedIds;
        // Expected positions in the firm table, whereas markedIds holds ids as written in the
        // file.
        std::vector<LONG> firms;
    } cases[] = {
        {"product 2, linked twice to firm 4", true, {2}, {0, 3}},
        {"products 1 and 2, both of firm 1", true, {1, 2}, {0, 3}},
        {"a product without links", true, {3}, {}},
        {"every product; the link to a missing one never matches", true, {1, 2, 3}, {0, 3}},
        {"service 1", false, {1}, {2}},
        {"every service", false, {1, 2}, {2, 3}},
    };
    for (const Case &c : cases) {
        // Clears the marks of both tables, so that one case does not leak into the next.
        ResetSelection(1, 1);
        if (c.products) {
            for (LONG i = 0; i < catalogue.productCount; ++i)
                for (int id : c.markedIds)
                    if (catalogue.products[i].id == id) catalogue.products[i].marked = 1;
        } else {
            for (LONG i = 0; i < catalogue.serviceCount; ++i)
                for (int id : c.markedIds)
                    if (catalogue.services[i].id == id) catalogue.services[i].marked = 1;
        }
        const int n = c.products ? FilterFirmsByProducts() : FilterFirmsByServices();
        // This has to be fatal: the loop below runs to n and would read past c.firms if the filter
        // returned more firms than expected.
        ASSERT_EQ(n, static_cast<int>(c.firms.size())) << c.what;
        for (int i = 0; i < n; ++i) EXPECT_EQ(selection[i], c.firms[i]) << c.what;
    }
}

TEST_F(CatalogueWindowTest, ResetSelectionClearsOnlyTheMarksAskedFor) {
    WriteTables();
    Open();
    catalogue.products[0].marked = 1;
    catalogue.services[0].marked = 1;
    // A false count shows that the reset restores the full list, whichever marks it is asked to
    // clear.
    selectionCount = 1;
    // The first argument clears the service marks, the second the product marks.
    ResetSelection(1, 0);
    EXPECT_EQ(selectionCount, 4);
    for (LONG i = 0; i < 4; ++i) EXPECT_EQ(selection[i], i);
    EXPECT_EQ(catalogue.products[0].marked, 1);
    EXPECT_EQ(catalogue.services[0].marked, 0);
    ResetSelection(0, 1);
    EXPECT_EQ(catalogue.products[0].marked, 0);
}

// The position carries over from one opening to the next. The third opening finds no firm called
// "МИРА" and stays at 2, where "МИРАДОКС" left it, so these openings cannot be reordered.
TEST_F(CatalogueWindowTest, ModeOneOpensAtTheWholeNameAndKeepsThePlaceForAnUnknownOne) {
    WriteTables();
    Open("ТОРВИ-СТРОЙ", 1);
    EXPECT_EQ(cardPosition, 1);
    Close();
    Open("МИРАДОКС", 1);
    EXPECT_EQ(cardPosition, 2);
    Close();
    Open("МИРА", 1);  // a name is matched whole, never by its start
    EXPECT_EQ(cardPosition, 2);
    Close();
    Open("", 0);
    EXPECT_EQ(cardPosition, 0);
}

// With four firms, going back from 0 gives 3 and going on from 3 gives 0.
TEST_F(CatalogueWindowTest, PagingWrapsAtBothEnds) {
    WriteTables();
    Open();
    Previous();
    EXPECT_EQ(cardPosition, 3);
    Next();
    EXPECT_EQ(cardPosition, 0);
    Next();
    EXPECT_EQ(cardPosition, 1);
    KeyUp(VK_RIGHT);
    EXPECT_EQ(cardPosition, 2);
    // The arrow keys also move the keyboard focus to the matching paging item: 1 for forward, 2
    // for back.
    EXPECT_EQ(focusItem, 1);
    KeyUp(VK_LEFT);
    EXPECT_EQ(cardPosition, 1);
    EXPECT_EQ(focusItem, 2);
}

TEST_F(CatalogueWindowTest, SearchFindsTheUpperCaseStartAndRefusesBlanks) {
    WriteTables();
    Open();
    Type("б е\r");  // the blank is refused: "БЕ" is searched
    EXPECT_EQ(cardPosition, 3);
    EXPECT_EQ(recordsFound, 1);
    // Both ТОРВИ and ТОРВИ-СТРОЙ start this way, and the first in file order wins even though the
    // card stood at 3. It also shows that the previous search text was dropped, as "БЕТОР" would
    // match nothing.
    Type("тор\r");
    EXPECT_EQ(cardPosition, 0);
    Type("мир\r");
    EXPECT_EQ(cardPosition, 2);
}

TEST_F(CatalogueWindowTest, FailedSearchKeepsTheCardAndTheNextPagingClearsIt) {
    WriteTables();
    Open();
    // Moves off the first card, so that a kept position differs from a reset to 0.
    Next();
    // The rectangle is the status line at the bottom left; the counter has its own rectangle to
    // the right of it.
    const int statusDarkBefore = DarkIn(61, 487, 472, 503);
    Type("щ\r");
    EXPECT_EQ(cardPosition, 1);
    EXPECT_EQ(recordsFound, 0);
    EXPECT_GT(DarkIn(61, 487, 472, 503), statusDarkBefore);
    // The counter is still shown.
    EXPECT_GT(DarkIn(481, 487, 649, 503), 0);
    Next();
    EXPECT_EQ(recordsFound, 1);
    EXPECT_EQ(DarkIn(61, 487, 472, 503), 0);
}

// Letters beyond the limit are discarded, not remembered: 19 kept less two backspaces gives 17,
// while a hidden buffer of 24 would still leave 22. The expected byte 0xC1 is the capital Б,
// because typing is turned to upper case.
TEST_F(CatalogueWindowTest, BackspaceAndAFullTextStayWithinTheBox) {
    WriteTables();
    Open();
    Type("бббббббббббббббббббббббб");  // 24 letters: 19 are kept
    Type("\b\b");
    char text[64]{};
    HWND box = GetFocus();  // typing gave the search box the focus
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, catalogueWindow);
    GetWindowTextA(box, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(17, static_cast<char>(0xC1)));
}

TEST_F(CatalogueWindowTest, FeaturedNamesAreRedAndOthersBlack) {
    WriteTables();
    Open();
    const auto redInName = [] { return CountPixels(60, 77, 344, 94, IsRed); };
    EXPECT_GT(redInName(), 20);  // ТОРВИ
    Next();
    // This name begins with a featured one and still stays black, so the start of a name is not
    // enough to make it red.
    EXPECT_EQ(redInName(), 0);  // ТОРВИ-СТРОЙ
    EXPECT_GT(DarkIn(60, 77, 344, 94), 20);
    Next();
    EXPECT_GT(redInName(), 20);  // МИРАДОКС
}

// The firms are paged in an order that exposes leftovers: the full card of firm 1 comes first,
// then firm 2, whose lists, information, fax and e-mail areas must all be blank.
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
    // Nothing may follow the second row, so the text was split into exactly the two pieces.
    EXPECT_EQ(DarkIn(350, 328, 725, 469), 0);
}

// Firms are compared in pairs that differ only by the tail. A and B have a first piece of 65 * 5 =
// 325 bytes and must look alike; C and D have 324 bytes, and there the tail must add dark pixels.
TEST_F(CatalogueWindowTest, APieceOf325BytesIsTheLastOneDrawn) {
    std::string long325;
    for (int i = 0; i < 65; ++i) long325 += "abcd ";
    // Only the final blank is cut off, so both lengths show the same visible letters.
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
    // The empty strip here is the reference for firm 4: whatever appears below 330 there comes
    // from its services, not from two product rows.
    EXPECT_EQ(DarkIn(62, 330, 387, 469), 0);
    Previous();
    // Firm 4: product 2 twice, then the services heading and service 2 below them.
    ASSERT_EQ(cardPosition, 3);
    EXPECT_GT(DarkIn(62, 285, 387, 325), 0);
    EXPECT_GT(DarkIn(62, 330, 387, 400), 0);
}

// Position 1 in the filtered list {0, 3} and position 3 in the full list are the same firm.
// Dropping the filter therefore has to translate cardPosition instead of keeping its number.
TEST_F(CatalogueWindowTest, SelectingNothingAfterAFilterKeepsTheFirmOnTheCard) {
    WriteTables();
    Open();
    productMode = 1;
    catalogue.products[1].marked = 1;
    // WM_USER makes the catalogue apply the current marks, here those of the products because
    // productMode is 1.
    SendMessageA(catalogueWindow, WM_USER, 0, 0);
    ASSERT_EQ(selectionCount, 2);
    Next();
    ASSERT_EQ(selection[cardPosition], 3);
    catalogue.products[1].marked = 0;
    SendMessageA(catalogueWindow, WM_USER, 0, 0);
    EXPECT_EQ(selectionCount, 4);
    EXPECT_EQ(cardPosition, 3);  // still БЕРЕСТА, now among all firms
}

TEST_F(CatalogueWindowTest, KeyboardCyclesSevenItemsAndEnterOnOkCloses) {
    WriteTables();
    Open();
    focusItem = 0;
    for (int i = 1; i <= 7; ++i) {
        KeyUp(VK_TAB);
        // The seventh Tab gives 7 % 7 = 0, back on the Ok item.
        EXPECT_EQ(focusItem, i % 7);
    }
    KeyUp(VK_TAB);
    EXPECT_EQ(focusItem, 1);
    KeyUp(VK_RETURN);  // Enter elsewhere than on Ok does nothing
    EXPECT_NE(catalogueWindow, nullptr);
    EXPECT_FALSE(quitPosted);
    for (int i = 0; i < 6; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(focusItem, 0);
    KeyUp(VK_RETURN);
    EXPECT_EQ(catalogueWindow, nullptr);
    EXPECT_TRUE(quitPosted);
}

// One Enter press arrives twice, as WM_CHAR and then as WM_KEYUP. The character starts the search,
// and the release that follows must not count as Enter on Ok, although focusItem is 0.
TEST_F(CatalogueWindowTest, EnterThatSearchesDoesNotClose) {
    WriteTables();
    Open();
    focusItem = 0;
    Type("бер");
    SendMessageA(catalogueWindow, WM_CHAR, '\r', 0);
    KeyUp(VK_RETURN);
    EXPECT_NE(catalogueWindow, nullptr);
    EXPECT_EQ(cardPosition, 3);
}

TEST_F(CatalogueWindowTest, TabLeavesTheSearchBoxAndDownOpensTheFocusedSelection) {
    WriteTables();
    Open();
    focusItem = 5;
    KeyUp(VK_TAB);  // onto the search box's place
    ASSERT_EQ(focusItem, 6);
    Type("бер");
    KeyUp(VK_TAB);  // away again: Enter acts on the items once more
    ASSERT_EQ(focusItem, 0);
    KeyUp(VK_DOWN);  // not on a selection item: nothing
    EXPECT_EQ(selectionWindow, nullptr);
    for (int i = 0; i < 4; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(focusItem, 4);
    KeyUp(VK_DOWN);
    ASSERT_NE(selectionWindow, nullptr);
    // Item 4 opens the services variant, which sets productMode to 0.
    EXPECT_EQ(productMode, 0);
    KeyUp(VK_TAB);  // the catalogue takes no key while the selection is open
    EXPECT_EQ(focusItem, 4);
    SendMessageA(selectionWindow, WM_CLOSE, 0, 0);  // closed without Ok: nothing applied
    Pump();
    EXPECT_EQ(selectionWindow, nullptr);
    EXPECT_TRUE(IsWindowEnabled(catalogueWindow));
    EXPECT_EQ(selectionCount, 4);
    // From item 4, three Tabs give 7 % 7 = 0, which shows that the keys work again once the
    // selection is gone.
    for (int i = 0; i < 3; ++i) KeyUp(VK_TAB);
    ASSERT_EQ(focusItem, 0);
    KeyUp(VK_RETURN);
    EXPECT_EQ(catalogueWindow, nullptr);
}

// With an empty list there is no card to wrap to, so paging, searching, showing all and applying
// marks must each leave cardPosition at 0.
TEST_F(CatalogueWindowTest, WithoutFirmsTheWindowOpensSaysSoAndCloses) {
    // No data file at all, no picture but the background.
    Open();
    EXPECT_EQ(selectionCount, 0);
    EXPECT_GT(DarkIn(61, 487, 472, 503), 0);  // "Записей не найдено!"
    Next();
    Previous();
    Type("а\r");
    KeyUp(VK_TAB);
    Press(catalogueWindow, 606, 580);  // show all
    SendMessageA(catalogueWindow, WM_USER, 0, 0);
    EXPECT_EQ(cardPosition, 0);
    Press(catalogueWindow, 754, 570);  // Ok
    EXPECT_EQ(catalogueWindow, nullptr);
    EXPECT_TRUE(quitPosted);
}

// Adds the selection window to the catalogue fixture. Deriving from it shares the helpers without
// running the catalogue tests again.
class SelectionWindowTest : public CatalogueWindowTest {
  protected:
    void OpenProducts() {
        Press(catalogueWindow, 381, 580);
        ASSERT_NE(selectionWindow, nullptr);
    }
};

TEST_F(SelectionWindowTest, MarksAppliedByOkAndShowAllClearsThem) {
    WriteTables();
    Open();
    Next();
    OpenProducts();
    EXPECT_FALSE(IsWindowEnabled(catalogueWindow));
    EXPECT_EQ(itemCount, 3);
    // Mark none and Ok: nothing changes.
    Press(selectionWindow, 171, 461);
    Press(selectionWindow, 255, 481);
    EXPECT_EQ(selectionWindow, nullptr);
    EXPECT_TRUE(IsWindowEnabled(catalogueWindow));
    EXPECT_EQ(selectionCount, 4);
    EXPECT_EQ(cardPosition, 1);
    // Mark all: the firms linked to an existing product, counted from the first.
    OpenProducts();
    Press(selectionWindow, 17, 461);
    for (LONG i = 0; i < catalogue.productCount; ++i) EXPECT_EQ(catalogue.products[i].marked, 1);
    Press(selectionWindow, 255, 481);
    EXPECT_EQ(selectionCount, 2);
    // Position 1 was firm 2, which has no product link, so the card goes to the first firm found.
    EXPECT_EQ(cardPosition, 0);
    // Firm 3 stays out even with every product marked, because its only link names product 9,
    // which does not exist.
    EXPECT_EQ(selection[1], 3);
    // Show all.
    Press(catalogueWindow, 606, 580);
    EXPECT_EQ(selectionCount, 4);
    for (LONG i = 0; i < catalogue.productCount; ++i) EXPECT_EQ(catalogue.products[i].marked, 0);
}

TEST_F(SelectionWindowTest, ServicesVariantClearsTheProductMarks) {
    WriteTables();
    Open();
    catalogue.products[0].marked = 1;
    Press(catalogueWindow, 495, 580);
    ASSERT_NE(selectionWindow, nullptr);
    EXPECT_EQ(productMode, 0);
    EXPECT_EQ(itemCount, 2);
    // Coordinates are relative to the list: y 25 falls in row 0 and y 45 in row 1.
    SendMessageA(selectionList, WM_MOUSEMOVE, 0, MAKELPARAM(50, 45));  // row 1
    EXPECT_EQ(hoveredRow, 1);
    SendMessageA(selectionList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 45));
    EXPECT_EQ(catalogue.services[1].marked, 1);
    Press(selectionWindow, 255, 481);
    EXPECT_EQ(selectionCount, 1);
    // Row 1 is service 2, linked to firm 4 at position 3. The product mark set beforehand takes no
    // part in this filter.
    EXPECT_EQ(selection[0], 3);
    EXPECT_EQ(catalogue.products[0].marked, 0);
}

TEST_F(SelectionWindowTest, RowClicksToggleTheRowLastHovered) {
    WriteTables();
    Open();
    OpenProducts();
    SendMessageA(selectionList, WM_MOUSEMOVE, 0, MAKELPARAM(50, 25));
    EXPECT_EQ(hoveredRow, 0);
    SendMessageA(selectionList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    SendMessageA(selectionList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    // An odd number of clicks, so the mark goes 1, 0, 1 and ends set.
    SendMessageA(selectionList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 25));
    EXPECT_EQ(catalogue.products[0].marked, 1);
    SendMessageA(selectionList, WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));  // above the first row
    EXPECT_EQ(hoveredRow, -1);
    // With no row hovered the click has no target, and the mark from before survives.
    SendMessageA(selectionList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(catalogue.products[0].marked, 1);
}

TEST_F(SelectionWindowTest, HeldArrowRepeatsOnEachTimerUntilReleasedOrLeft) {
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += std::to_string(i) + "\tТовар " + std::to_string(i) + "\n";
    WriteTables(thirty.c_str());
    // The scroll state is global and outlives a window, so the test sets its own starting point.
    firstRow = 0;
    thumbTop = kThumbTopMin;
    Open();
    OpenProducts();
    // Thirty items with 12 hidden leave 18 rows in view.
    EXPECT_EQ(hiddenRows, 12);
    Press(selectionWindow, 310, 453);  // down
    EXPECT_EQ(firstRow, 1);
    EXPECT_EQ(repeatStopped, 0);
    // The timer message is sent by hand, so repeats need no waiting: the press moved to row 1 and
    // two ticks reach row 3.
    SendMessageA(selectionWindow, WM_TIMER, 1, 0);
    SendMessageA(selectionWindow, WM_TIMER, 1, 0);
    EXPECT_EQ(firstRow, 3);
    // The thumb moves 28 pixels for each row here: 46 + 84 = 130.
    EXPECT_EQ(thumbTop, 46 + 3 * 28);
    SendMessageA(selectionWindow, WM_LBUTTONUP, 0, MAKELPARAM(310, 453));
    SendMessageA(selectionWindow, WM_TIMER, 1, 0);
    EXPECT_EQ(firstRow, 3);
    Press(selectionWindow, 310, 453);
    SendMessageA(selectionWindow, WM_MOUSEMOVE, 0, MAKELPARAM(100, 300));  // the pointer leaves the arrow
    // The second press moved from 3 to 4; this tick adds nothing because leaving the arrow stopped
    // the repeat, even without a button release.
    SendMessageA(selectionWindow, WM_TIMER, 1, 0);
    EXPECT_EQ(firstRow, 4);
    // The scroll state outlives the window.
    Press(selectionWindow, 255, 481);
    OpenProducts();
    EXPECT_EQ(firstRow, 4);
    EXPECT_EQ(thumbTop, 46 + 4 * 28);
}

}  // namespace
