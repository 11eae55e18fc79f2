/*
 * Feeds scenario texts to the slide-show parser and checks what ends up in the player: frames,
 * layout settings, error messages and line numbers. The first tests pass text straight to
 * ParseScenario through a helper that catches its error; the later ones write files to a content
 * folder and call ParseScenarioFile, where an error becomes a message box. In both, what was
 * completed before an error stays in the player. The line counter scenarioLine lives outside the
 * player and is shared by the parses.
 */
#include "features/slideshow/scenario_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "content_folder.h"
#include "internal/input.h"
#include "picture_files.h"
#include "testing/hooks.h"

namespace {

struct Outcome {
    std::optional<std::string> error;  // message of the ScenarioError, if any
    LONG line = 0;                     // line counter when it was raised
};

// Runs the parser as the file parse does: counter at 1, errors caught.
Outcome Parse(SlidePlayer &player, const std::string &text) {
    Outcome outcome;
    // The counter carries over between parses; without this, the second case of a loop would start
    // from the first one's last line.
    scenarioLine = 1;
    try {
        ParseScenario(&player, text.c_str());
    } catch (const ScenarioError &error) {
        outcome.error = error.message;
    }
    // Read after the catch, so an error's line is still the one at which the parser threw.
    outcome.line = scenarioLine;
    return outcome;
}

// Frees in its destructor the frames and the back buffer that a parse hangs on the player, so a
// test that leaves early through a failed ASSERT still releases them. The back buffer may still be
// null at that point.
struct Player : SlidePlayer {
    ~Player() {
        FreeSlideFrames(this);
        if (backBuffer) DeleteObject(backBuffer);
    }
    std::vector<SlideFrame *> Frames() const {
        std::vector<SlideFrame *> frames;
        for (SlideFrame *f = firstFrame; f; f = f->next) frames.push_back(f);
        return frames;
    }
};

struct ErrorCase {
    const char *label;
    const char *text;
    const char *message;  // null: no error
    LONG line;            // line of the error
    int frames;           // frames kept
};

const ErrorCase kErrorCases[] = {
    {"empty file", "", nullptr, 1, 0},
    {"only line ends", "\r\n\r\n\n", "Syntax error", 4, 0},
    {"blank lines after the last block", "frame { };\r\n\r\n\r\n", nullptr, 4, 1},
    {"brace right after the keyword", "frame{};frame{};", nullptr, 1, 2},
    {"upper-case keyword", "\nFrame { };", "Syntax error", 2, 0},
    {"keyword followed by letters", "frames { };", "Syntax error", 1, 0},
    {"unknown top-level word", "frame { };\nslide { };", "Syntax error", 2, 1},
    {"unknown frame item", "frame {\n  picture { };\n};", "Syntax error", 2, 0},
    {"effect keyword with a tail", "frame {\n slide {\n  effect No_effect_x;\n };\n};", "Syntax error", 3, 0},
    {"unknown effect", "frame {\n slide {\n  effect\n   Fade_out;\n };\n};", "Unknown effect", 4, 0},
    {"missing semicolon reported at the next token", "frame {\n slide { file \"a.jpg\"\n\n };\n};", "Syntax error", 4,
     0},
    {"unclosed frame block", "frame {\n slide { };\n", "Syntax error", 3, 0},
    {"unclosed string", "frame { slide { file \"a.jpg;\n};\n};\n", "Syntax error", 4, 0},
    {"line feeds inside a string are counted", "frame { slide { file \"a\n\nb\"; }; };\nx", "Syntax error", 4, 1},
    {"missing block semicolon", "frame { }\nframe { };", "Syntax error", 2, 0},
    {"sound entry other than file", "frame { sound { path \"a.wav\"; }; };", "Syntax error", 1, 0},
    {"unknown layout item", "layout {\n colour { rgb (1,2,3); };\n};", "Syntax error", 2, 0},
    {"layout entry other than the one shown", "layout { music { path \"a.mid\"; }; };", "Syntax error", 1, 0},
    {"rectangle with a missing comma", "frame { title { rectangle { 1, 2 3, 4 }; }; };", "Syntax error", 1, 0},
    {"signed number", "frame { title { rectangle { -1, 2, 3, 4 }; }; };", "Syntax error", 1, 0},
    {"blank between hours and colon", "frame { duration { 0 :0:1; }; };", "Syntax error", 1, 0},
    {"blank after a colon", "frame { duration { 0: 0:1; }; };", "Syntax error", 1, 0},
    {"duration of two parts", "frame { duration { 0:12; }; };", "Syntax error", 1, 0},
};

TEST(ScenarioParser, ErrorsAndLineCounter) {
    for (const ErrorCase &c : kErrorCases) {
        SCOPED_TRACE(c.label);
        Player player;
        Outcome outcome = Parse(player, c.text);
        if (c.message) {
            ASSERT_TRUE(outcome.error.has_value());
            EXPECT_EQ(*outcome.error, c.message);
        } else {
            EXPECT_FALSE(outcome.error.has_value()) << *outcome.error;
        }
        EXPECT_EQ(outcome.line, c.line);
        EXPECT_EQ(player.frameCount, c.frames);
        // The counter and the linked list are checked apart, since an abandoned frame must show in
        // neither.
        EXPECT_EQ(static_cast<int>(player.Frames().size()), c.frames);
    }
}

TEST(ScenarioParser, Durations) {
    // Hours, minutes and seconds are weighted and added without a limit of 59: 0:90:0 is 90 * 60 =
    // 5400. An empty part is 0, so 2:: is 7200. The limit comes from milliseconds: 596:31:23 is
    // 2,147,483 s, whose 2,147,483,000 ms still fit a LONG, while one second more does not.
    // 1193046:28:16 is exactly 2 to the power 32 seconds and would wrap to 0 in 32 bits.
    struct Case {
        const char *value;
        LONG seconds;
    } cases[] = {
        {"0:0:12", 12},
        {"::5", 5},
        {"0:90:0", 5400},
        {"1:2:3", 3723},
        {"  \r\n 0:0:7 \r\n", 7},
        {"::", 0},
        {"2::", 7200},
        // Past the longest duration whose milliseconds fit a LONG the time
        // is cut, never wrapped to a short or negative one.
        {"596:31:23", kMaxFrameDuration},
        {"596:31:24", kMaxFrameDuration},
        {"::2147483648", kMaxFrameDuration},
        {"1193046:28:16", kMaxFrameDuration},
        {"99999999999999999999::", kMaxFrameDuration},
        {"0:99999999999999999999:1", kMaxFrameDuration},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Player player;
        Outcome outcome = Parse(player, std::string("frame { duration {") + c.value + "; }; };");
        ASSERT_FALSE(outcome.error.has_value());
        ASSERT_EQ(player.frameCount, 1);
        EXPECT_EQ(player.firstFrame->duration, c.seconds);
    }
    Player player;
    ASSERT_FALSE(Parse(player, "frame { slide { file \"a.jpg\"; }; };").error);
    // A frame without a duration item gets the default rather than 0, which a written :: gives.
    EXPECT_EQ(player.firstFrame->duration, kDefaultFrameDuration);
}

TEST(ScenarioParser, TextColourKeepsTheLowEightBits) {
    // 300 is 256 + 44, so 44 is left; 256 leaves 0 and 511 leaves 255. An empty component counts
    // as 0, and 4294967295, the largest 32-bit value, leaves 255.
    struct Case {
        const char *rgb;
        COLORREF colour;
    } cases[] = {
        {"(300, 0, 0)", RGB(44, 0, 0)},
        {"(1,2,3)", RGB(1, 2, 3)},
        {"( , , )", RGB(0, 0, 0)},
        {"(255, 256, 511)", RGB(255, 0, 255)},
        {"(4294967295, 0, 0)", RGB(255, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rgb);
        Player player;
        ASSERT_FALSE(Parse(player, std::string("layout { text_color { rgb ") + c.rgb + "; }; };").error);
        EXPECT_EQ(player.textColor, c.colour);
    }
    // White is the colour a player has before any layout is read.
    Player fresh;
    EXPECT_EQ(fresh.textColor, RGB(255, 255, 255));
}

TEST(ScenarioParser, FramesInFileOrder) {
    Player player;
    // The first frame names two pictures and two sounds to show that the later entry wins, and
    // that an effect between two file entries is kept.
    Outcome outcome = Parse(player,
                            "frame {\r\n"
                            "  slide { file \"Traditions_Window\\one.jpg\"; effect Radial_iris_in; "
                            "file \"Traditions_Window\\two.jpg\"; };\r\n"
                            "  sound { file \"a.wav\"; file \"b.wav\"; };\r\n"
                            "  title { label \"page1\"; };\r\n"
                            "  duration { 0:0:12; };\r\n"
                            "};\r\n"
                            "frame { title { rectangle { 10, 20, 300, 4000 }; label \"p2\"; }; sound { }; };\r\n"
                            "frame { slide { effect Push_right; }; };\r\n");
    ASSERT_FALSE(outcome.error.has_value());
    std::vector<SlideFrame *> frames = player.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(player.frameCount, 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->index, static_cast<LONG>(i));
        EXPECT_EQ(frames[i]->prev, i ? frames[i - 1] : nullptr);
    }
    EXPECT_STREQ(frames[0]->pictureFile, "Traditions_Window\\two.jpg");
    EXPECT_EQ(frames[0]->effect, RadialIrisIn);
    EXPECT_STREQ(frames[0]->soundFile, "b.wav");
    EXPECT_STREQ(frames[0]->pageLabel, "page1");
    // The first frame has a title block but no rectangle, so these are the default position and
    // size.
    EXPECT_EQ(frames[0]->textRect.x, 50);
    EXPECT_EQ(frames[0]->textRect.y, 400);
    EXPECT_EQ(frames[0]->textRect.width, 700);
    EXPECT_EQ(frames[0]->textRect.height, 100);
    EXPECT_EQ(frames[0]->duration, 12);

    // An empty sound block leaves its pointer null, and so does an absent slide block.
    EXPECT_EQ(frames[1]->pictureFile, nullptr);
    EXPECT_EQ(frames[1]->soundFile, nullptr);
    EXPECT_EQ(frames[1]->effect, NoEffect);
    EXPECT_STREQ(frames[1]->pageLabel, "p2");
    EXPECT_EQ(frames[1]->textRect.x, 10);
    EXPECT_EQ(frames[1]->textRect.y, 20);
    EXPECT_EQ(frames[1]->textRect.width, 300);
    EXPECT_EQ(frames[1]->textRect.height, 4000);

    EXPECT_EQ(frames[2]->effect, PushRight);
    EXPECT_EQ(frames[2]->pageLabel, nullptr);
}

TEST(ScenarioParser, EveryEffectKeyword) {
    const std::pair<const char *, TransitionEffect> effects[] = {
        {"No_effect", NoEffect},
        {"Falling_lines", FallingLines},
        {"Side_lines_in", SideLinesIn},
        {"Vertical_collapse", VerticalCollapse},
        {"Vertical_explode", VerticalExplode},
        {"Random_blocks", RandomBlocks},
        {"Rect_iris_in", RectIrisIn},
        {"Radial_iris_in", RadialIrisIn},
        {"Push_left", PushLeft},
        {"Push_right", PushRight},
    };
    for (const auto &[keyword, value] : effects) {
        SCOPED_TRACE(keyword);
        Player player;
        ASSERT_FALSE(Parse(player, std::string("frame { slide { effect ") + keyword + " ; }; };").error);
        EXPECT_EQ(player.firstFrame->effect, value);
    }
}

TEST(ScenarioParser, PartialScenarioKeptAfterAnError) {
    Player player;
    Outcome outcome = Parse(player,
                            "layout { title \"Shale\"; music { file \"Music\\a.mid\"; }; };\n"
                            "frame { slide { file \"1.jpg\"; }; };\n"
                            "frame { slide { file \"2.jpg\"; }; };\n"
                            "frame { slide { file \"3.jpg\";\n"
                            "                effect Dissolve; }; };\n"
                            "frame { slide { file \"4.jpg\"; }; };\n"
                            "layout { title \"Never\"; };\n");
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(*outcome.error, "Unknown effect");
    EXPECT_EQ(outcome.line, 5);
    std::vector<SlideFrame *> frames = player.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(player.frameCount, 2);
    EXPECT_STREQ(frames[0]->pictureFile, "1.jpg");
    EXPECT_STREQ(frames[1]->pictureFile, "2.jpg");
    EXPECT_EQ(frames[1]->index, 1);
    // The abandoned frame must not stay linked behind the last one kept.
    EXPECT_EQ(frames[1]->next, nullptr);
    EXPECT_STREQ(player.titleText, "Shale ");
    EXPECT_STREQ(player.musicFile, "Music\\a.mid");
}

TEST(ScenarioParser, Strings) {
    // A backslash is an ordinary character, not an escape, so the quote after it closes the string
    // and a folder name can end in one. Leading blanks are dropped while trailing ones stay, and
    // of 1500 characters 1023 are kept.
    struct Case {
        const char *label;
        std::string literal;
        std::string content;
    } cases[] = {
        {"leading blanks are lost", "\"   a.jpg\"", "a.jpg"},
        {"trailing blanks stay", "\"a.jpg  \"", "a.jpg  "},
        {"backslash before the closing quote", "\"Traditions_Window\\\"", "Traditions_Window\\"},
        {"empty", "\"\"", ""},
        {"cp1251 bytes", "\"" + Cp("Сруб.jpg") + "\"", Cp("Сруб.jpg")},
        {"cut at 1023 bytes", "\"" + std::string(1500, 'x') + "\"", std::string(1023, 'x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Player player;
        ASSERT_FALSE(Parse(player, "frame { slide { file " + c.literal + "; }; };").error);
        EXPECT_EQ(std::string(player.firstFrame->pictureFile), c.content);
    }
}

TEST(ScenarioParser, FixedFieldsAreCutAtTheirWidth) {
    Player player;
    std::string longText(400, 'p');
    ASSERT_FALSE(Parse(player, "layout { title \"" + longText + "\"; buttons { path \"" + longText +
                                   "\"; }; music { file \"" + longText + "\"; }; };")
                     .error);
    // All three fields end up 255 characters long. The title gives up one of them to the blank
    // added at its end, which leaves 254 of its own.
    EXPECT_EQ(std::string(player.titleText), std::string(254, 'p') + " ");
    EXPECT_EQ(std::string(player.buttonsPath), std::string(255, 'p'));
    EXPECT_EQ(std::string(player.musicFile), std::string(255, 'p'));

    Player shortTitle;
    ASSERT_FALSE(
        Parse(shortTitle, "layout { title \"Shale\"; title \"Brick\"; buttons { path \"Slide\\\"; }; };").error);
    EXPECT_STREQ(shortTitle.titleText, "Brick ");
    EXPECT_STREQ(shortTitle.buttonsPath, "Slide\\");
}

COLORREF BackBufferPixel(HBITMAP buffer, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, buffer);
    COLORREF colour = GetPixel(dc, x, y);
    // The bitmap has to leave this DC: one still selected can be neither selected into another nor
    // deleted by the player's destructor.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// JPEG is lossy, so a decoded colour may be off by up to 6 per channel. The channels are widened
// to int, so a difference can go negative instead of wrapping.
bool Near(COLORREF a, COLORREF b) {
    auto close = [](int u, int v) { return u - v <= 6 && v - u <= 6; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

class ScenarioFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Answered automatically, a message box cannot hold up the test.
        plat::SetMessageBoxAutoAnswer(IDOK);
        earlier = plat::MessageBoxLog().size();
    }
    // Message boxes shown by this test (the log is process-wide).
    std::vector<plat::MessageBoxRecord> Shown() const {
        std::vector<plat::MessageBoxRecord> log = plat::MessageBoxLog();
        return {log.begin() + static_cast<std::ptrdiff_t>(earlier), log.end()};
    }
    size_t earlier = 0;
    ContentFolder disc;
};

TEST_F(ScenarioFileTest, ErrorShownWithItsLine) {
    disc.Write("Traditions_Window/Shale.Slide.Show.Txt", WithCrLf("frame { slide { file \"1.jpg\"; }; };\n"
                                                                  "frame {\n"
                                                                  "  duration { 0:0:5; }\n"
                                                                  "};\n"));
    Player player;
    ParseScenarioFile(&player, "Traditions_Window\\Shale.Slide.Show.Txt");
    std::vector<plat::MessageBoxRecord> log = Shown();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, "Slide-Show Scenario Parser");
    EXPECT_EQ(log[0].text, "Syntax error in line 4");
    // The mask keeps the icon bits and leaves out the button and other flags.
    EXPECT_EQ(log[0].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(player.frameCount, 1);

    // Each file parse counts from line 1 again.
    disc.Write("second.txt", "\n\nlayout { title \"x\" };");
    Player other;
    ParseScenarioFile(&other, "second.txt");
    log = Shown();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].text, "Syntax error in line 3");
    // The title was stored before its missing semicolon was noticed, so a layout item takes effect
    // at once, unlike a frame.
    EXPECT_STREQ(other.titleText, "x ");
}

TEST_F(ScenarioFileTest, CompleteFileShowsNothingAndLoadsItsText) {
    disc.Write("pages.txt", WithCrLf("<a name=p1>\nFirst page\n"));
    disc.Write("show.txt", WithCrLf("layout {\n  text { file \"pages.txt\"; };\n};\nframe { };\n"));
    HyperTextView view;
    Player player;
    // The text file is loaded into this view during the parse, so the view has to be attached
    // first; declared before the player, it also outlives it.
    player.textView = &view;
    ParseScenarioFile(&player, "show.txt");
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(player.frameCount, 1);
    EXPECT_EQ(view.ParagraphCount(), 2);
    ClearHyperText(&view);
}

TEST_F(ScenarioFileTest, MissingFileReturnsQuietly) {
    Player player;
    ParseScenarioFile(&player, "none.Slide.Show.Txt");
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(player.frameCount, 0);
}

// A show always gets an 800 x 600 back buffer: from its background item,
// black when the item is missing or its picture cannot be decoded.
TEST_F(ScenarioFileTest, BackBufferAlwaysExists) {
    disc.Write("plain.txt", "frame { };");
    disc.Write("broken.txt", "layout { background { file \"missing.jpg\"; }; };");
    for (const char *name : {"plain.txt", "broken.txt"}) {
        SCOPED_TRACE(name);
        Player player;
        ParseScenarioFile(&player, name);
        ASSERT_NE(player.backBuffer, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectA(player.backBuffer, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, 800);
        EXPECT_EQ(info.bmHeight, 600);
        EXPECT_EQ(BackBufferPixel(player.backBuffer, 400, 300), RGB(0, 0, 0));
    }
}

// The background picture fills the back buffer and the bottom bar's strip
// covers its last 21 rows; a second background replaces the first.
TEST_F(ScenarioFileTest, BackgroundWithBottomBar) {
    ASSERT_TRUE(WriteTestJpeg("first.jpg", 800, 600, [](int x, int) {
        return x < 400 ? TestRgb{200, 40, 40} : TestRgb{40, 40, 200};
    }));
    ASSERT_TRUE(WriteTestJpeg("second.jpg", 800, 600, [](int, int) { return TestRgb{40, 160, 40}; }));
    std::filesystem::create_directories(disc.Root() / "Main_Window");
    // The bar picture is 30 rows high and changes colour after its first 21, so cyan on the buffer
    // would mean that too many rows, or the wrong ones, were copied.
    WriteTestBmp((disc.Root() / "Main_Window" / "Bottom_Bar.bmp").string(), 800, 30, [](int, int y) {
        return y < 21 ? TestRgb{250, 250, 0} : TestRgb{0, 250, 250};
    });
    disc.Write("one.txt", "layout { background { file \"first.jpg\"; }; };");
    disc.Write("two.txt", "layout { background { file \"first.jpg\"; file \"second.jpg\"; }; };");

    Player one;
    ParseScenarioFile(&one, "one.txt");
    ASSERT_NE(one.backBuffer, nullptr);
    EXPECT_TRUE(Near(BackBufferPixel(one.backBuffer, 100, 300), RGB(200, 40, 40)));
    // Row 578 is the last one above the bar, as 600 - 21 = 579 is the bar's first row.
    EXPECT_TRUE(Near(BackBufferPixel(one.backBuffer, 700, 578), RGB(40, 40, 200)));
    EXPECT_EQ(BackBufferPixel(one.backBuffer, 0, 579), RGB(250, 250, 0));
    EXPECT_EQ(BackBufferPixel(one.backBuffer, 799, 599), RGB(250, 250, 0));

    Player two;
    ParseScenarioFile(&two, "two.txt");
    EXPECT_TRUE(Near(BackBufferPixel(two.backBuffer, 100, 300), RGB(40, 160, 40)));
    // The bar must lie over the second background too, so replacing the picture may not leave it
    // covered.
    EXPECT_EQ(BackBufferPixel(two.backBuffer, 400, 590), RGB(250, 250, 0));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
