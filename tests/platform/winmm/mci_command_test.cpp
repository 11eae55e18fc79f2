/*
 * Pins down how ParseCommand turns a command string into a Command, and which MCI error it returns
 * for a string it refuses. The strings go straight to the parser, so the media paths in them are
 * plain text and name no files made here. Two tests reuse one Command over a run of good strings
 * and read fields back after the parses; the third feeds a table of bad strings and compares the
 * return value alone. A return of 0 means the string was accepted.
 */
#include "winmm/mci_command.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

namespace {

using namespace plat::mci;

TEST(MciCommand, ParsesTheCommandsTheProgramSends) {
    Command c;
    // ASSERT ends the test when a parse is refused, since the fields checked next would say
    // nothing about this string.
    ASSERT_EQ(ParseCommand("open Music\\Ralv27m1.mid alias Music", &c), 0u);
    EXPECT_EQ(c.verb, Verb::Open);
    EXPECT_EQ(c.device, "Music\\Ralv27m1.mid");
    EXPECT_EQ(c.alias, "Music");

    ASSERT_EQ(ParseCommand("open Main_Window\\Torvi\\Torvi.Avi alias Torvi style child parent 1234567", &c), 0u);
    EXPECT_EQ(c.style, 0x40000000);
    EXPECT_TRUE(c.hasParent);
    EXPECT_EQ(c.parent, 1234567);

    // The intro writes its style as a number, before or after the parent.
    ASSERT_EQ(ParseCommand("open Main_Window\\Start.Avi alias Intro parent 42 style 1073741824", &c), 0u);
    // 1073741824 is 0x40000000, so the number must give the same style as the word child did
    // above.
    EXPECT_EQ(c.style, 0x40000000);
    EXPECT_EQ(c.parent, 42);

    ASSERT_EQ(ParseCommand("put Back_Movie window at 561 41 220 165", &c), 0u);
    EXPECT_EQ(c.put, PutTarget::Window);
    // The numbers are kept as written: 220 stays the third value and is not added to 561 to make a
    // right edge of 781.
    EXPECT_EQ(std::vector<int>(c.rect, c.rect + 4), (std::vector<int>{561, 41, 220, 165}));
    // The word window is a complete target by itself, so the parser must look at the next word
    // before settling on one.
    ASSERT_EQ(ParseCommand("put Intro window client at 240 180 320 240", &c), 0u);
    EXPECT_EQ(c.put, PutTarget::WindowClient);
    EXPECT_EQ(c.rect[0], 240);

    ASSERT_EQ(ParseCommand("play My_MIDI from 0", &c), 0u);
    // The flag tells an explicit start at 0 from a command without a from; the value alone could
    // not.
    EXPECT_TRUE(c.hasFrom);
    EXPECT_EQ(c.from, 0);
    ASSERT_EQ(ParseCommand("play Intro wait", &c), 0u);
    EXPECT_TRUE(c.wait);
    ASSERT_EQ(ParseCommand("play Back_Movie repeat", &c), 0u);
    EXPECT_TRUE(c.repeat);
    ASSERT_EQ(ParseCommand("status Music mode", &c), 0u);
    EXPECT_EQ(c.item, StatusItem::Mode);
    ASSERT_EQ(ParseCommand("status Intro window handle", &c), 0u);
    EXPECT_EQ(c.item, StatusItem::WindowHandle);
    ASSERT_EQ(ParseCommand("close all", &c), 0u);
    EXPECT_EQ(c.device, "all");
}

TEST(MciCommand, KeywordsIgnoreCaseQuotesKeepBlanks) {
    Command c;
    ASSERT_EQ(ParseCommand("  OPEN \"C:\\My Music\\a b.mid\"   ALIAS \"my song\"  TYPE Sequencer ", &c), 0u);
    EXPECT_EQ(c.device, "C:\\My Music\\a b.mid");
    EXPECT_TRUE(c.quotedDevice);
    EXPECT_EQ(c.alias, "my song");
    // The type comes back in lower case, while the path above keeps the case it was written in.
    EXPECT_EQ(c.type, "sequencer");
    ASSERT_EQ(ParseCommand("open waveaudio!speech.wav alias s", &c), 0u);
    // The part before the exclamation mark becomes the type, with no type keyword needed.
    EXPECT_EQ(c.type, "waveaudio");
    EXPECT_EQ(c.device, "speech.wav");
    ASSERT_EQ(ParseCommand("Status X Mode", &c), 0u);
    ASSERT_EQ(ParseCommand("seek x to start", &c), 0u);
    EXPECT_EQ(c.seek, SeekTarget::Start);
    ASSERT_EQ(ParseCommand("seek x to 1500", &c), 0u);
    EXPECT_EQ(c.seekTo, 1500);
    // A quoted word is a name, never a keyword.
    EXPECT_EQ(ParseCommand("status x \"mode\"", &c), uint32_t(MCIERR_UNRECOGNIZED_KEYWORD));
}

TEST(MciCommand, RejectsMalformedCommands) {
    // Near-identical rows differ in where they fail. A from of -5 is no valid integer at all,
    // while a width of -3 is read as a number and then refused as out of range.
    const struct {
        const char *text;
        uint32_t error;
    } cases[] = {
        {"", MCIERR_MISSING_COMMAND_STRING},
        {"   ", MCIERR_MISSING_COMMAND_STRING},
        {"dance Music", MCIERR_UNRECOGNIZED_COMMAND},
        {"play", MCIERR_MISSING_DEVICE_NAME},
        {"play Music loudly", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play Music from", MCIERR_MISSING_PARAMETER},
        {"play Music from ten", MCIERR_BAD_INTEGER},
        {"play Music from -5", MCIERR_BAD_INTEGER},
        {"play Music from 99999999999999999999", MCIERR_BAD_INTEGER},
        {"play Music from 10 to 5", MCIERR_OUTOFRANGE},
        {"play Music from 1 from 2", MCIERR_DUPLICATE_FLAGS},
        {"open \"a.mid alias x", MCIERR_NO_CLOSING_QUOTE},
        {"open a.mid alias", MCIERR_MISSING_STRING_ARGUMENT},
        {"open a.mid alias x alias y", MCIERR_DUPLICATE_FLAGS},
        {"open a.avi style sideways", MCIERR_BAD_CONSTANT},
        {"open a.avi parent -1", MCIERR_BAD_INTEGER},
        {"open !a.wav", MCIERR_INVALID_DEVICE_NAME},
        {"status Music", MCIERR_MISSING_PARAMETER},
        {"status Music mode length", MCIERR_FLAGS_NOT_COMPATIBLE},
        {"status Music volume", MCIERR_UNRECOGNIZED_KEYWORD},
        {"status Torvi window", MCIERR_MISSING_PARAMETER},
        {"status Torvi window handle mode", MCIERR_FLAGS_NOT_COMPATIBLE},
        {"put Torvi window at 1 2 3", MCIERR_MISSING_PARAMETER},
        {"put Torvi window at 1 2 3 x", MCIERR_BAD_INTEGER},
        {"put Torvi window at 1 2 -3 4", MCIERR_OUTOFRANGE},
        {"put Torvi window at 1 2 3 99999999999", MCIERR_BAD_INTEGER},
        {"put Torvi", MCIERR_MISSING_PARAMETER},
        {"seek x", MCIERR_MISSING_PARAMETER},
        {"set x time format frames", MCIERR_BAD_TIME_FORMAT},
    };
    for (const auto &tc : cases) {
        // A fresh Command for each row keeps flags set by one string from reaching the next.
        Command c;
        EXPECT_EQ(ParseCommand(tc.text, &c), tc.error) << "command: \"" << tc.text << "\"";
    }
}

}  // namespace
