// The firm catalogue, its selection windows and the glossary, end to end: the
// real program on the sample disc (or on a copy of it with a few files
// changed), driven through the bottom-bar buttons and the keyboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/pictures.h"
#include "disc_copy.h"
#include "features/catalogue/catalogue_window.h"
#include "features/catalogue/selection_window.h"
#include "features/glossary/glossary_data.h"
#include "features/glossary/glossary_window.h"
#include "internal/cp1251.h"
#include "navigation_app.h"

namespace nav {
namespace {

using disc::probe::kCatalogue;
using disc::probe::kGlossary;
using disc::probe::kMainScreen;
using disc::probe::kSectionScreen;

constexpr Box kCatalogueButton = content::kBar[content::kBarCatalogue].place;
constexpr Box kVocabularyButton = content::kBar[content::kBarVocabulary].place;
// The catalogue's and the glossary's items are nav's; the selection window
// stands at its place in the catalogue.
constexpr int kSelLeft = content::kSelectionPlace.left, kSelTop = content::kSelectionPlace.top;
constexpr Colour kThumb{80, 150, 110}, kLitLetter{250, 210, 90};

std::string Cp(const char *utf8) { return plat::Utf8ToCp1251(utf8); }

// The open catalogue's and selection window's state, on the window thread;
// an empty one while the window is not open.
const CatalogueState &Catalogue() {
    static const CatalogueState none;
    const CatalogueState *state = CatalogueStateOf(CatalogueWindow());
    return state ? *state : none;
}
const SelectionState &Selection() {
    static const SelectionState none;
    const SelectionState *state = SelectionStateOf(SelectionWindow());
    return state ? *state : none;
}

// The open glossary's state, on the window thread; an empty one while it is not open.
const GlossaryState &Glossary() {
    static const GlossaryState none;
    const GlossaryState *state = GlossaryStateOf(GlossaryWindow());
    return state ? *state : none;
}

using e2e::DiscCopy;

std::string ReadDiscFile(const std::string &name) {
    std::ifstream in(std::filesystem::path(E2E_DISC_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsDark(uint32_t p) { return ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90; }
bool IsRed(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; }
bool IsHighlight(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 30 && r < 90 && g > 80 && g < 140 && b < 60;
}

// Pixels of a status area of the catalogue that differ from the text drawn
// the way the card draws it: the system font, black, over the background.
int StatusDifference(const Driver &app, int left, int top, int width, int height, const std::string &text) {
    HBITMAP background = LoadScreenPicture("Database_Source\\db screen.jpg");
    HDC screen = GetDC(nullptr);
    HDC expected = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldCanvas = SelectObject(expected, canvas);
    HDC source = CreateCompatibleDC(expected);
    HGDIOBJ oldSource = SelectObject(source, background);
    BitBlt(expected, 0, 0, width, height, source, left, top, SRCCOPY);
    SelectObject(source, oldSource);
    DeleteDC(source);
    SetBkMode(expected, TRANSPARENT);
    SetTextColor(expected, RGB(0, 0, 0));
    SelectObject(expected, GetStockObject(SYSTEM_FONT));
    TextOutA(expected, 0, 0, text.c_str(), int(text.size()));
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(expected, x, y);
            const uint32_t rgb = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            differ += rgb != app.Pixel(left + x, top + y);
        }
    SelectObject(expected, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(expected);
    DeleteObject(background);
    return differ;
}
int CounterDifference(const Driver &app, const char *utf8) {
    return StatusDifference(app, 481, 487, 168, 16, Cp(utf8));
}
int LeftStatusDifference(const Driver &app, const char *utf8) {
    return StatusDifference(app, 61, 487, 411, 16, Cp(utf8));
}

class SideWindowsTest : public NavigationTest {
  protected:
    void StartOn(const std::string &disc = E2E_DISC_DIR) {
        DriverOptions options = DiscOptions();
        options.disc = disc;
        StartGuide(options);
    }
    void ClickAt(POINT p) {
        App().Click(p.x, p.y);
        ASSERT_TRUE(App().WaitIdle());
    }
    void Press(const char *key) {
        App().Key(key);
        ASSERT_TRUE(App().WaitIdle());
    }
    bool Shows(Colour c) { return ShowsBackground(App(), c); }
    void OpenCatalogueWindow() {
        App().Click(kCatalogueButton.CentreX(), kCatalogueButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return Shows(kCatalogue); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the catalogue opened");
    }
    void OpenGlossaryWindow() {
        App().Click(kVocabularyButton.CentreX(), kVocabularyButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return Shows(kGlossary); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the glossary opened");
    }
    void CloseBy(POINT ok, Colour screen) {
        App().Click(ok.x, ok.y);
        ASSERT_TRUE(App().WaitUntil([&] { return Shows(screen); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("a side window closed");
    }
    bool SelectionShown() {
        return Near(App().Pixel(kSelLeft + disc::probe::kSelectionPoint.x, kSelTop + disc::probe::kSelectionPoint.y),
                    disc::probe::kSelection, disc::probe::kJpegTolerance);
    }
    void OpenProducts() {
        ClickAt(kByProducts);
        ASSERT_TRUE(App().WaitUntil([&] { return SelectionShown(); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the selection window opened");
    }
    // A value of the program read on its window thread.
    template <typename T, typename Fn>
    T Read(Fn fn) {
        T value{};
        EXPECT_TRUE(OnWindowThread(App(), [&] { value = fn(); }));
        return value;
    }
    LONG Position() {
        return Read<LONG>([] { return Catalogue().model.cardPosition; });
    }
    LONG Count() {
        return Read<LONG>([] { return LONG(Catalogue().model.selection.size()); });
    }
    bool ScreenVisible() {
        return Read<bool>([] { return IsWindowVisible(ScreenWindowHandle()) != 0; });
    }

    template <typename Test>
    int CountPixels(int left, int top, int right, int bottom, Test test) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += test(App().Pixel(x, y));
        return n;
    }
    int DarkIn(int left, int top, int right, int bottom) { return CountPixels(left, top, right, bottom, IsDark); }
    // The glossary as the program loaded it: each letter's first entry and count.
    struct LetterRun {
        int first, count;
    };
    std::vector<LetterRun> Letters() {
        std::vector<LetterRun> runs;
        EXPECT_TRUE(OnWindowThread(App(), [&] {
            int first = 0;
            for (const LetterSlot &slot : Glossary().glossary.slots) {
                runs.push_back({first, int(slot.count)});
                first += int(slot.count);
            }
        }));
        return runs;
    }
    // The centre of letter n of the index, and a point inside its picture's edge.
    POINT LetterAt(int n) {
        return Read<POINT>([n] {
            const BitmapRect &item = Glossary().items[n];
            return POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        });
    }
    POINT LetterCorner(int n) {
        return Read<POINT>([n] { return POINT{Glossary().items[n].left + 2, Glossary().items[n].top + 2}; });
    }
    // Entry panel k of a page: four on the left, four on the right.
    static RECT Panel(int k) {
        const int x = k < 4 ? 71 : 462, y = 72 + 115 * (k % 4);
        return RECT{x, y, x + 250, y + 105};
    }
    // The longest row of highlight-coloured pixels: an underline runs the term's width.
    int LongestHighlightRun(int left, int top, int right, int bottom) {
        int longest = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left, run = 0; x < right; ++x) {
                run = IsHighlight(App().Pixel(x, y)) ? run + 1 : 0;
                if (run > longest) longest = run;
            }
        return longest;
    }
    int RedInName() { return CountPixels(60, 77, 344, 94, IsRed); }
};

TEST_F(SideWindowsTest, BottomBarOpensBothWindowsWhileTheScreenIsHidden) {
    StartOn();
    OpenCatalogueWindow();
    EXPECT_FALSE(ScreenVisible());
    CloseBy(kCatalogueOk, kMainScreen);
    EXPECT_TRUE(ScreenVisible());
    OpenGlossaryWindow();
    EXPECT_FALSE(ScreenVisible());
    CloseBy(kGlossaryOk, kMainScreen);
    EXPECT_TRUE(ScreenVisible());
    // The main loop still runs: a section opens, and its bar opens both windows too.
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    OpenCatalogueWindow();
    EXPECT_FALSE(ScreenVisible());
    CloseBy(kCatalogueOk, kSectionScreen[0]);
    OpenGlossaryWindow();
    CloseBy(kGlossaryOk, kSectionScreen[0]);
    EXPECT_TRUE(ScreenVisible());
    Return();
    EXPECT_TRUE(App().Running());
}

TEST_F(SideWindowsTest, CardShowsTheFirmAndPagingWrapsAtBothEnds) {
    StartOn();
    OpenCatalogueWindow();
    EXPECT_EQ(Position(), 0);
    EXPECT_GT(RedInName(), 20);  // ТОРВИ
    EXPECT_EQ(Count(), 27);
    // The counter with two blanks around each number, exactly.
    EXPECT_EQ(CounterDifference(App(), "Фирма  1  из  27"), 0);
    EXPECT_GT(CounterDifference(App(), "Фирма 1 из 27"), 0);
    EXPECT_EQ(LeftStatusDifference(App(), ""), 0);  // no status text
    EXPECT_GT(DarkIn(62, 181, 712, 199), 0);        // ТОРВИ has a fax
    EXPECT_GT(DarkIn(62, 235, 387, 469), 0);        // its products and services
    EXPECT_GT(DarkIn(350, 255, 725, 275), 0);       // "ИНФОРМАЦИЯ"
    ClickAt(kNextFirm);
    EXPECT_EQ(Position(), 1);
    EXPECT_GT(RedInName(), 20);               // МИРАДОКС
    EXPECT_EQ(DarkIn(62, 181, 712, 199), 0);  // an empty fax leaves its line blank
    EXPECT_GT(DarkIn(62, 201, 712, 220), 0);  // the e-mail line below it
    ClickAt(kNextFirm);
    EXPECT_EQ(RedInName(), 0);  // БЕРЕСТА is black
    EXPECT_GT(DarkIn(60, 77, 344, 94), 20);
    ClickAt(kPreviousFirm);
    ClickAt(kPreviousFirm);
    ClickAt(kPreviousFirm);
    EXPECT_EQ(Position(), 26);
    EXPECT_EQ(CounterDifference(App(), "Фирма  27  из  27"), 0);
    ClickAt(kNextFirm);
    EXPECT_EQ(Position(), 0);
    // Arrows page too.
    Press("Left");
    EXPECT_EQ(Position(), 26);
    Press("Right");
    EXPECT_EQ(Position(), 0);
}

TEST_F(SideWindowsTest, TypedLowerCaseFindsTheUpperCaseStart) {
    StartOn();
    OpenCatalogueWindow();
    App().Type("тепло");
    Press("Enter");
    EXPECT_EQ(Position(), 4);  // ТЕПЛОВЕД
    App().Type("к р");         // the blank is refused: КР
    Press("Enter");
    EXPECT_EQ(Position(), 7);        // КРОВЕЛЬЩИК
    EXPECT_TRUE(Shows(kCatalogue));  // the Enter searched, it did not close
    // A failed search keeps the card and says so; the next paging clears it.
    App().Type("щщ");
    Press("Enter");
    EXPECT_EQ(Position(), 7);
    EXPECT_EQ(LeftStatusDifference(App(), "Записей не найдено!"), 0);
    EXPECT_EQ(CounterDifference(App(), "Фирма  8  из  27"), 0);
    ClickAt(kNextFirm);
    EXPECT_EQ(LeftStatusDifference(App(), ""), 0);
    EXPECT_EQ(Position(), 8);
}

TEST_F(SideWindowsTest, EnterSearchesWhileTheBoxHasTheFocusAfterAClickOnTheCard) {
    StartOn();
    OpenCatalogueWindow();
    ClickAt(kSearchField);
    App().Type("тепло");
    ASSERT_TRUE(App().WaitIdle());
    // A click on the card leaves the keyboard focus in the box.
    ClickAt(POINT{200, 160});
    bool boxFocused = false;
    EXPECT_TRUE(OnWindowThread(App(), [&] { boxFocused = GetFocus() && GetFocus() != CatalogueWindow(); }));
    EXPECT_TRUE(boxFocused);
    Press("Enter");
    EXPECT_EQ(Position(), 4);  // ТЕПЛОВЕД
    EXPECT_TRUE(Shows(kCatalogue));
}

TEST_F(SideWindowsTest, KeyboardCyclesTheItemsAndEnterOnOkCloses) {
    StartOn();
    OpenCatalogueWindow();
    const LONG start = Read<LONG>([] { return Catalogue().focusItem; });
    for (int i = 0; i < 7; ++i) Press("Tab");
    EXPECT_EQ(Read<LONG>([] { return Catalogue().focusItem; }), start);
    while (Read<LONG>([] { return Catalogue().focusItem; }) != 0) Press("Tab");
    Press("Enter");
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kMainScreen); }));
    ASSERT_TRUE(App().WaitIdle());

    OpenGlossaryWindow();
    const int glossaryStart = Read<int>([] { return Glossary().focusItem; });
    for (int i = 0; i < 32; ++i) Press("Tab");
    EXPECT_EQ(Read<int>([] { return Glossary().focusItem; }), glossaryStart);
    while (Read<int>([] { return Glossary().focusItem; }) != kGlossaryOkItem) Press("Tab");
    Press("Enter");
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kMainScreen); }));
}

TEST_F(SideWindowsTest, SelectionMarksFilterTheFirmsAndShowAllClearsThem) {
    StartOn();
    OpenCatalogueWindow();
    ClickAt(kNextFirm);
    // Ok with nothing marked changes nothing.
    OpenProducts();
    ClickAt(kSelectionOk);
    ASSERT_TRUE(App().WaitUntil([&] { return !SelectionShown(); }));
    EXPECT_EQ(Count(), 27);
    EXPECT_EQ(Position(), 1);
    // Two rows: "Окна из ПВХ" (row 2) and "Газовые котлы" (row 8).
    OpenProducts();
    for (int row : {2, 8}) {
        const int y = kSelTop + 37 + (row + 1) * 20 + 10;
        App().Move(kSelLeft + 80, y);
        ASSERT_TRUE(App().WaitIdle());
        ClickAt(POINT{kSelLeft + 80, y});
    }
    ClickAt(kSelectionOk);
    EXPECT_EQ(Count(), 2);  // МИРАДОКС and ТЕПЛОВЕД
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(Read<LONG>([] { return Catalogue().model.selection[1]; }), 4);
    // Mark all, then none: the marks come and go; all again, and Ok.
    OpenProducts();
    ClickAt(kSelectionMarkNone);
    EXPECT_EQ(Read<LONG>([] { return Catalogue().model.data.products[2].marked; }), 0);
    ClickAt(kSelectionMarkAll);
    ClickAt(kSelectionOk);
    EXPECT_EQ(Count(), 22);  // every firm with a product
    ClickAt(kShowAll);
    EXPECT_EQ(Count(), 27);
    EXPECT_EQ(Read<LONG>([] {
                  LONG marked = 0;
                  const CatalogueData &data = Catalogue().model.data;
                  for (LONG i = 0; i < data.ProductCount(); ++i) marked += data.products[i].marked;
                  return marked;
              }),
              0);
}

// Thirty products, and one firm whose name only begins with a featured one.
class ThirtyProductsTest : public SideWindowsTest {
  protected:
    void SetUp() override {
        std::string products;
        for (int i = 1; i <= 30; ++i) products += std::to_string(i) + "\t" + Cp("Товар ") + std::to_string(i) + "\r\n";
        disc_.Write("product.txt", products);
        disc_.Write("firma.txt", Cp("1\tТОРВИ-СТРОЙ\tадрес\t111\t\t\tРаз\r\n") + ReadDiscFile("firma.txt"));
        StartOn(disc_.Root());
    }
    LONG Thumb() {
        return Read<LONG>([] { return Selection().list.thumb; });
    }
    LONG First() {
        return Read<LONG>([] { return Selection().list.first; });
    }
    bool ThumbAt(LONG top) { return Exact(App().Pixel(kSelLeft + 306 + 11, kSelTop + top + 4), kThumb); }
    DiscCopy disc_{{"product.txt", "firma.txt"}};
};

// A list scrolled down does not make the other variant's list open scrolled:
// each keeps its own place, the services open at their first entry and the
// products where they were left.
TEST_F(ThirtyProductsTest, EachVariantOpensWhereItsOwnListWasLeft) {
    OpenCatalogueWindow();
    OpenProducts();
    App().SetSpeed(1);
    for (int i = 0; i < 12; ++i) ClickAt(kSelectionDown);
    ASSERT_EQ(First(), 12);
    const LONG thumb = Thumb();
    ClickAt(kSelectionOk);
    ClickAt(kByServices);
    ASSERT_TRUE(App().WaitUntil([&] { return SelectionShown(); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(Read<int>([] { return int(Catalogue().model.variant); }), int(SelectionVariant::Services));
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(Thumb(), 46);
    EXPECT_TRUE(ThumbAt(46));
    ClickAt(kSelectionOk);
    OpenProducts();
    EXPECT_EQ(First(), 12);
    EXPECT_EQ(Thumb(), thumb);
    ClickAt(kSelectionOk);
}

TEST_F(ThirtyProductsTest, ScrollArithmeticOfThirtyRows) {
    OpenCatalogueWindow();
    EXPECT_EQ(RedInName(), 0);  // ТОРВИ-СТРОЙ is black
    EXPECT_GT(DarkIn(60, 77, 344, 94), 20);
    OpenProducts();
    // Each click is one step only while the button is up again before the
    // repeat timer's period ends: on a sped-up clock a busy machine can hold
    // a click longer than that.
    App().SetSpeed(1);
    ASSERT_EQ(Read<LONG>([] { return Selection().list.hidden; }), 12);
    ASSERT_EQ(Thumb(), 46);
    EXPECT_TRUE(ThumbAt(46));
    // A click on the track puts the thumb there and moves the list by whole steps.
    ClickAt(POINT{kSelLeft + 317, kSelTop + 300});
    EXPECT_EQ(Thumb(), 300);
    EXPECT_EQ(First(), 9);
    EXPECT_TRUE(ThumbAt(300));
    for (int i = 0; i < 9; ++i) ClickAt(kSelectionUp);
    EXPECT_EQ(First(), 0);
    ClickAt(POINT{kSelLeft + 317, kSelTop + 46});
    ASSERT_EQ(Thumb(), 46);
    for (int click = 1; click <= 12; ++click) ClickAt(kSelectionDown);
    EXPECT_EQ(First(), 12);
    EXPECT_EQ(Thumb(), 382);
    EXPECT_TRUE(ThumbAt(382));
    // The last product stands in the row at list y 360.
    EXPECT_GT(DarkIn(kSelLeft + 43, kSelTop + 37 + 362, kSelLeft + 200, kSelTop + 37 + 378), 0);
    EXPECT_EQ(DarkIn(kSelLeft + 43, kSelTop + 37 + 382, kSelLeft + 200, kSelTop + 37 + 400), 0);
    ClickAt(kSelectionDown);
    EXPECT_EQ(First(), 12);
    EXPECT_EQ(Thumb(), 410);
    ClickAt(kSelectionDown);
    EXPECT_EQ(Thumb(), 420);
    ClickAt(kSelectionDown);
    EXPECT_EQ(Thumb(), 420);
    EXPECT_TRUE(ThumbAt(420));
}

TEST_F(ThirtyProductsTest, HeldArrowRepeatsUntilReleased) {
    OpenCatalogueWindow();
    OpenProducts();
    App().Move(kSelectionDown.x, kSelectionDown.y);
    App().Down(kSelectionDown.x, kSelectionDown.y);
    ASSERT_TRUE(App().WaitUntil([&] { return First() >= 3; }));
    App().Up(kSelectionDown.x, kSelectionDown.y);
    ASSERT_TRUE(App().WaitIdle());
    const LONG released = First();
    // Several timer periods later nothing has moved.
    ASSERT_TRUE(OnWindowThread(App(), [] { Sleep(2000); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(First(), released);
}

TEST_F(ThirtyProductsTest, AReleaseOffTheArrowEndsTheRepeat) {
    OpenCatalogueWindow();
    OpenProducts();
    // Pressed on the arrow, dragged into the list and released there.
    App().Move(kSelectionDown.x, kSelectionDown.y);
    App().Down(kSelectionDown.x, kSelectionDown.y);
    ASSERT_TRUE(App().WaitUntil([&] { return First() >= 1; }));
    App().Move(kSelLeft + 100, kSelTop + 200);
    App().Up(kSelLeft + 100, kSelTop + 200);
    ASSERT_TRUE(App().WaitIdle());
    const LONG released = First();
    ASSERT_TRUE(OnWindowThread(App(), [] { Sleep(2000); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(First(), released);
    EXPECT_LT(First(), 12) << "the list ran to its end";
    // The arrow works as before.
    ClickAt(kSelectionDown);
    EXPECT_EQ(First(), released + 1);
}

// A quit from outside (a script's quit, the session ending) while the
// selection list repeats: the windows go before their tables do.
TEST_F(ThirtyProductsTest, AQuitWhileTheListRepeatsEndsTheProgramCleanly) {
    OpenCatalogueWindow();
    OpenProducts();
    App().Move(kSelectionDown.x, kSelectionDown.y);
    App().Down(kSelectionDown.x, kSelectionDown.y);
    ASSERT_TRUE(App().WaitUntil([&] { return First() >= 1; }));
    PostQuitMessage(0);
    // Timer periods after the side window's loop ended.
    Sleep(1500);
    PostQuitMessage(0);
    ASSERT_TRUE(App().WaitExit());
    EXPECT_EQ(App().ExitCode(), 0);
}

// One firm whose information and product name are far wider than their
// areas: every line wraps inside its area, none is cut at its right edge.
TEST_F(SideWindowsTest, LongCardLinesWrapWithinTheirAreas) {
    std::string info;
    for (int i = 0; i < 12; ++i) info += "дом для загородного дома ";
    DiscCopy disc({"firma.txt", "product.txt", "firmprod.txt", "firmserv.txt"});
    disc.Write("firma.txt", Cp(("101\tБЕРЕСТА\tадрес\t111\t\t\t" + info + "\r\n").c_str()));
    // Product names are kept to their field's length: three products make the lines.
    std::string name;
    for (int i = 0; i < 12; ++i) name += "дом ";
    std::string products;
    for (int i = 1; i <= 3; ++i) products += std::to_string(i) + "\t" + name + "\r\n";
    disc.Write("product.txt", Cp(products.c_str()));
    disc.Write("firmprod.txt", "1\t1\t101\r\n2\t2\t101\r\n3\t3\t101\r\n");
    disc.Write("firmserv.txt", "");
    StartOn(disc.Root());
    OpenCatalogueWindow();
    // The information area overlaps the right of the list area: the list's
    // lines end where the information begins.
    struct Area {
        const char *name;
        int left, top, right, height;
    };
    for (const Area &a : {Area{"information", 350, 235, 725, 234}, Area{"products", 62, 235, 350, 234}}) {
        SCOPED_TRACE(a.name);
        const int right = a.right;
        // Several lines of text...
        EXPECT_GT(DarkIn(a.left, a.top + 50, right, a.top + 100), 100);
        EXPECT_GT(DarkIn(a.left, a.top + 100, right, a.top + a.height), 100);
        // ...and no letter reaches the area's last columns.
        EXPECT_EQ(DarkIn(right - 3, a.top, right, a.top + a.height), 0);
    }
}

// A quit from outside ends the glossary's loop: its window goes with the loop,
// before its entries are freed, and the quit goes on to end the program.
TEST_F(SideWindowsTest, AQuitWhileTheGlossaryIsOpenTakesItsWindowAndEndsTheProgram) {
    StartOn();
    OpenGlossaryWindow();
    PostQuitMessage(0);
    ASSERT_TRUE(App().WaitExit()) << "the glossary's window outlived its loop";
    EXPECT_EQ(App().ExitCode(), 0);
    EXPECT_EQ(GlossaryWindow(), nullptr);
}

TEST_F(SideWindowsTest, GlossaryPagesWithinALetterAndDarkLettersStayDark) {
    StartOn();
    OpenGlossaryWindow();
    const std::vector<LetterRun> letters = Letters();
    ASSERT_EQ(letters.size(), 28u);
    // A letter without entries: hovering and clicking it do nothing.
    int empty = 0, longest = 0;
    while (empty < 28 && letters[size_t(empty)].count != 0) ++empty;
    ASSERT_LT(empty, 28) << "the disc keeps a letter without entries";
    for (int n = 0; n < 28; ++n)
        if (letters[size_t(n)].count > letters[size_t(longest)].count) longest = n;
    const LetterRun run = letters[size_t(longest)];
    ASSERT_GT(run.count, 16) << "a letter of three pages or more";
    App().Move(LetterAt(empty).x, LetterAt(empty).y);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(Exact(App().Pixel(LetterCorner(empty).x, LetterCorner(empty).y), kLitLetter));
    ClickAt(LetterAt(empty));
    EXPECT_EQ(Read<int>([] { return Glossary().currentLetter; }), 0);
    // The longest letter pages through its entries eight at a time.
    ClickAt(LetterAt(longest));
    EXPECT_EQ(Read<int>([] { return Glossary().currentLetter; }), longest);
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), run.first);
    App().Move(600, 300);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(Exact(App().Pixel(LetterCorner(longest).x, LetterCorner(longest).y), kLitLetter))
        << "the chosen letter stays lit";
    ClickAt(kGlossaryNext);
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), run.first + 8);
    const int lastPage = run.first + (run.count - 1) / 8 * 8;
    for (int page = run.first + 16; page <= lastPage; page += 8) {
        Press("Right");
        EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), page);
    }
    Press("Right");
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), lastPage);
    // The last page shows the letter's remaining entries; the other panels are blank.
    const int shown = run.first + run.count - lastPage;
    for (int panel = 0; panel < 8; ++panel) {
        SCOPED_TRACE(panel);
        const RECT r = Panel(panel);
        if (panel < shown)
            EXPECT_GT(DarkIn(r.left, r.top, r.right, r.bottom), 0);
        else
            EXPECT_EQ(DarkIn(r.left, r.top, r.right, r.bottom), 0);
    }
    for (int page = lastPage; page > run.first; page -= 8) Press("Left");
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), run.first);
}

// The glossary or the catalogue opened the way a text page's link opens it.
void CALLBACK OpenGlossaryAtKrovlya(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    static const std::string term = Cp("Кровля");
    OpenGlossaryFromLink(CurrentMainScreen->window, term.c_str());
}
void CALLBACK OpenGlossaryAtUnknownTerm(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    OpenGlossaryFromLink(CurrentMainScreen->window, "Nothing");
}

TEST_F(SideWindowsTest, LinkedTermOpensAtItsPageHighlightedUntilTheFirstClick) {
    StartOn();
    SetTimer(nullptr, 0, 10, &OpenGlossaryAtKrovlya);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kGlossary); }));
    ASSERT_TRUE(App().WaitIdle());
    // Кровля opens on the page of its letter that holds it, in its panel.
    const std::string krovlya = Cp("Кровля");
    const int entry = Read<int>([&] {
        const std::vector<GlossaryEntry> &entries = Glossary().glossary.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (krovlya == entries[i].term) return int(i);
        return -1;
    });
    ASSERT_GE(entry, 0);
    int first = 0;
    for (const LetterRun &run : Letters())
        if (entry >= run.first && entry < run.first + run.count) first = run.first;
    const int page = first + (entry - first) / 8 * 8;
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), page);
    const RECT term = Panel(entry - page), other = Panel(entry - page == 0 ? 1 : 0);
    EXPECT_GT(CountPixels(term.left, term.top, term.right, term.bottom, IsHighlight), 20);
    EXPECT_GT(LongestHighlightRun(term.left, term.top, term.right, term.top + 25), 30);  // underlined
    EXPECT_EQ(CountPixels(other.left, other.top, other.right, other.bottom, IsHighlight), 0);
    ClickAt(POINT{400, 560});
    EXPECT_EQ(CountPixels(term.left, term.top, term.right, term.bottom, IsHighlight), 0);
    EXPECT_GT(DarkIn(term.left, term.top, term.right, term.bottom), 20);
    CloseBy(kGlossaryOk, kMainScreen);

    SetTimer(nullptr, 0, 10, &OpenGlossaryAtUnknownTerm);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kGlossary); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(Read<int>([] { return Glossary().currentLetter; }), 0);
    EXPECT_EQ(Read<int>([] { return Glossary().pageStart; }), 0);
    EXPECT_EQ(CountPixels(71, 72, 321, 522, IsHighlight) + CountPixels(462, 72, 712, 522, IsHighlight), 0);
    CloseBy(kGlossaryOk, kMainScreen);
}

TEST_F(SideWindowsTest, WithEveryDataFileMissingBothWindowsOpenAndClose) {
    DiscCopy disc({"firma.txt", "service.txt", "product.txt", "firmserv.txt", "firmprod.txt", "glossary.txt"});
    StartOn(disc.Root());
    OpenCatalogueWindow();
    EXPECT_GT(DarkIn(61, 487, 472, 503), 0);  // says there is nothing
    ClickAt(kNextFirm);
    ClickAt(kPreviousFirm);
    App().Type("а");
    Press("Enter");
    OpenProducts();
    ClickAt(kSelectionMarkAll);
    ClickAt(kSelectionDown);
    ClickAt(kSelectionOk);
    ClickAt(kShowAll);
    CloseBy(kCatalogueOk, kMainScreen);
    OpenGlossaryWindow();
    for (int x : {40, 270, 500}) ClickAt(POINT{x, 38});
    ClickAt(kGlossaryNext);
    EXPECT_EQ(DarkIn(71, 72, 321, 522) + DarkIn(462, 72, 712, 522), 0);
    CloseBy(kGlossaryOk, kMainScreen);
    EXPECT_TRUE(App().Running());
}

}  // namespace
}  // namespace nav
