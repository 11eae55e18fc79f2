/*
 * Checks how script text becomes commands, and how key chords and typed text become input events.
 * The parser tests go from text through ParseScript to a list of commands, each with its source
 * line and, for input commands, its events. The later tests call KeyChordEvents and TypeEvents
 * directly. Describe turns event lists into short strings, so the order, key codes and modifiers
 * of a whole sequence are compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script.h"
#include "host/synthetic_input.h"

namespace plat {
namespace {

// Uses EXPECT because the ASSERT macros return without a value and so need a void function. After
// a failed parse the test therefore goes on with whatever was read, and callers check the size
// before they index.
std::vector<ScriptCommand> ParseOk(std::string_view text) {
    std::vector<ScriptCommand> cmds;
    ScriptError error;
    EXPECT_TRUE(ParseScript(text, &cmds, &error)) << "line " << error.line << ": " << error.message;
    return cmds;
}

// A compact picture of an event list: "D12 C61 U12" and so on.
std::string Describe(const std::vector<InputEvent> &events) {
    // M, B and R are mouse move, press and release with their position; D and U are key down and
    // up with the key code; C is a character code and X a close request. A trailing a, s or c
    // marks alt, shift or ctrl as held.
    std::string s;
    for (const InputEvent &e : events) {
        if (!s.empty()) s += ' ';
        switch (e.kind) {
            case InputKind::MouseMove:
                s += "M" + std::to_string(e.x) + "," + std::to_string(e.y);
                break;
            case InputKind::ButtonDown:
                s += "B" + std::to_string(e.x) + "," + std::to_string(e.y);
                break;
            case InputKind::ButtonUp:
                s += "R" + std::to_string(e.x) + "," + std::to_string(e.y);
                break;
            case InputKind::KeyDown:
                s += "D" + std::to_string(e.vk);
                break;
            case InputKind::KeyUp:
                s += "U" + std::to_string(e.vk);
                break;
            case InputKind::Char:
                s += "C" + std::to_string(unsigned(e.ch));
                break;
            case InputKind::CloseRequest:
                s += "X";
                break;
        }
        // Modifiers are shown for keys and close requests only. In "shift+a" the character is
        // therefore C65 while its key reads D65s.
        if (e.kind != InputKind::Char && e.kind != InputKind::MouseMove && e.kind != InputKind::ButtonDown &&
            e.kind != InputKind::ButtonUp) {
            if (e.alt) s += "a";
            if (e.shift) s += "s";
            if (e.ctrl) s += "c";
        }
    }
    return s;
}

TEST(ScriptParser, EveryCommand) {
    auto cmds = ParseOk(
        "# a comment\n"
        "\n"
        "wait 250\n"
        "  idle  \r\n"
        "move 10 20\n"
        "down 11 21\n"
        "up 12 22\n"
        "click -5 600\n"
        "key alt+F4\n"
        "type Да  да\n"
        "answer\n"
        "snapshot out dir/shot.png\n"
        "quit");
    // Thirteen lines less the comment and the blank one. The last command has no line break after
    // it and still counts.
    ASSERT_EQ(cmds.size(), 11u);
    const ScriptOp ops[] = {ScriptOp::Wait,   ScriptOp::Idle,     ScriptOp::Move, ScriptOp::Down,
                            ScriptOp::Up,     ScriptOp::Click,    ScriptOp::Key,  ScriptOp::Type,
                            ScriptOp::Answer, ScriptOp::Snapshot, ScriptOp::Quit};
    const int lines[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].op, ops[i]) << i;
        EXPECT_EQ(cmds[i].line, lines[i]) << i;
    }
    EXPECT_EQ(cmds[0].ms, 250u);
    // The blanks on both sides and the carriage return are gone from the stored source.
    EXPECT_EQ(cmds[1].source, "idle");
    EXPECT_EQ(Describe(cmds[2].events), "M10,20");
    // A press first moves the pointer to its position; a click is the move, the press and the
    // release, all at the same point.
    EXPECT_EQ(Describe(cmds[3].events), "M11,21 B11,21");
    EXPECT_EQ(Describe(cmds[4].events), "M12,22 R12,22");
    EXPECT_EQ(Describe(cmds[5].events), "M-5,600 B-5,600 R-5,600");
    // Alt is 18 and F4 is 115, three past F1 at 112. The alt flag is set on alt's own press and
    // already clear on its release.
    EXPECT_EQ(Describe(cmds[6].events), "D18a D115a U115a U18");
    // "Да  да": Cyrillic has no key here, only characters; both blanks kept.
    EXPECT_EQ(Describe(cmds[7].events), "C196 C224 D32 C32 U32 D32 C32 U32 C228 C224");
    EXPECT_EQ(cmds[8].source, "answer");
    // The file name is the rest of the line, blanks included.
    EXPECT_EQ(cmds[9].file, "out dir/shot.png");
}

// For each bad line the parse must fail, give the right line number and name the problem.
// Positions must be whole numbers within a limit that 99999 exceeds, command names are
// case-sensitive, and a chord may not contain blanks.
TEST(ScriptParser, BadLinesReportTheirNumber) {
    struct Case {
        const char *text;
        int line;
        const char *mentions;
    } cases[] = {
        {"idle\njump 1 2\n", 2, "unknown command \"jump\""},
        {"wait\n", 1, "wait wants MS"},
        {"wait -1\n", 1, "wait wants MS"},
        {"wait 1.5\n", 1, "wait wants MS"},
        {"wait 10 20\n", 1, "wait wants MS"},
        {"\n\n# c\nclick 1\n", 4, "click wants X Y"},
        {"move a b\n", 1, "move wants X Y"},
        {"down 1 2 3\n", 1, "down wants X Y"},
        {"up 1 99999\n", 1, "up wants X Y"},
        {"key\n", 1, "key wants"},
        {"key alt + F4\n", 1, "key wants"},
        {"key hyper+F4\n", 1, "unknown modifier \"hyper\""},
        {"key F13\n", 1, "unknown key \"F13\""},
        {"key alt+\n", 1, "unknown key \"\""},
        {"type\n", 1, "type wants TEXT"},
        {"type \xE2\x82\xAC\xE2\x98\x83\n", 1, "U+2603"},  // the euro sign has a byte, the snowman none
        {"type \xFF\n", 1, "bad UTF-8"},
        {"answer now\n", 1, "answer takes no arguments"},
        {"quit 3\n", 1, "quit takes no arguments"},
        {"idle\nsnapshot\n", 2, "snapshot wants FILE"},
        {"Click 1 2\n", 1, "unknown command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptCommand> cmds;
        ScriptError error;
        EXPECT_FALSE(ParseScript(c.text, &cmds, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << error.message;
    }
}

TEST(ScriptParser, MissingFileIsAnErrorWithoutLine) {
    std::vector<ScriptCommand> cmds;
    ScriptError error;
    EXPECT_FALSE(LoadScript("no-such-dir/no-such-script.txt", &cmds, &error));
    // Real lines start at 1, so 0 marks an error that concerns the file as a whole.
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("no-such-script.txt"), std::string::npos);
}

TEST(ScriptParser, ByteOrderMarkAndEmptyScript) {
    // A script without commands is valid and gives an empty list, not an error.
    EXPECT_TRUE(ParseOk("").empty());
    EXPECT_TRUE(ParseOk("# only\n\n   \n").empty());
    // Left in place, the three bytes of the mark would become part of the word and turn "idle"
    // into an unknown command.
    auto cmds = ParseOk("\xEF\xBB\xBFidle\n");
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].op, ScriptOp::Idle);
}

TEST(SyntheticInput, KeyChords) {
    struct Case {
        const char *chord;
        const char *events;
    } cases[] = {
        {"Esc", "D27 U27"},
        {"escape", "D27 U27"},
        {"Enter", "D13 U13"},
        {"Tab", "D9 U9"},
        {"Backspace", "D8 U8"},
        {"Left", "D37 U37"},
        {"PageDown", "D34 U34"},
        {"F1", "D112 U112"},
        {"f12", "D123 U123"},
        {"a", "D65 C97 U65"},
        {"shift+a", "D16s D65s C65 U65s U16"},
        {"7", "D55 C55 U55"},
        {"Space", "D32 C32 U32"},
        {"ctrl+shift+Home", "D17c D16sc D36sc U36sc U16c U17"},
        {"ALT+f4", "D18a D115a U115a U18"},
        {"ctrl+c", "D17c D67c U67c U17"},
    };
    // Modifiers go down in the order written, then the key, and they are released in reverse.
    // "shift+a" gives D16s D65s C65 U65s U16: the character follows its key press and is the
    // capital 65, while plain "a" gives 97. With ctrl held, "ctrl+c" yields no character at all.
    for (const Case &c : cases) {
        std::vector<InputEvent> ev;
        std::string error;
        ASSERT_TRUE(KeyChordEvents(c.chord, &ev, &error)) << c.chord << ": " << error;
        EXPECT_EQ(Describe(ev), c.events) << c.chord;
    }
}

// Characters without a key here produce just a C event, the others a full key press around it. The
// literal is split before the 1 because a hex escape takes in every hex digit that follows, and
// \x96 would swallow it.
TEST(SyntheticInput, TypedTextCarriesCodePageBytes) {
    std::vector<InputEvent> ev;
    std::string error;
    // "Ёж №1": Ё A8, ж E6, blank, № B9, then the digit with its key.
    ASSERT_TRUE(
        TypeEvents("\xD0\x81\xD0\xB6 \xE2\x84\x96"
                   "1",
                   &ev, &error))
        << error;
    // Each Cyrillic letter is two bytes in UTF-8 but one event here: D0 81 becomes 168, which is
    // A8.
    EXPECT_EQ(Describe(ev), "C168 C230 D32 C32 U32 C185 D49 C49 U49");
    // The vector is used again, so it is emptied for the second text.
    ev.clear();
    ASSERT_TRUE(TypeEvents("Hi\t", &ev, &error)) << error;
    // The capital needs shift around its key, the small i does not, though its key code is still
    // that of the capital, 73. Tab has a key but gives no character.
    EXPECT_EQ(Describe(ev), "D16s D72s C72 U72s U16 D73 C105 U73 D9 U9");
}

}  // namespace
}  // namespace plat
