/*
 * Runs ParseHostOptions over argument lists and checks three outcomes: the defaults, the values it
 * fills in, and the one-line error for input it refuses. The tests that parse go through Parse,
 * which turns a plain list of strings into the argc and argv form the parser takes. Each parse
 * starts from a fresh HostOptions and error string, so no value can leak from an earlier one. The
 * last test calls HostUsage instead, to keep the help text in step with the options tested here.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

// Puts a program name at index 0, because the parser is handed a whole command line. The pointers
// in argv borrow from the by-value copy args, so the insert has to come before they are collected:
// it can move the strings. They stay valid until ParseHostOptions returns. There is no null after
// the last entry, so the parser has only the count to stop at.
bool Parse(std::vector<std::string> args, HostOptions *o, std::string *error) {
    args.insert(args.begin(), "rovengal");
    std::vector<const char *> argv;
    for (const std::string &a : args) argv.push_back(a.c_str());
    return ParseHostOptions(int(argv.size()), argv.data(), o, error);
}

TEST(HostOptions, DefaultsWithoutArguments) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, &o, &error));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.bits, 32);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.speed, 1.0);
    // Zero here can only mean that no scale was given, since "--scale 0" is refused in
    // BadArgumentsNameTheProblem.
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.scaleMode, ScaleMode::Sharp);
    EXPECT_TRUE(o.disc.empty());
}

TEST(HostOptions, EveryOptionInBothSpellings) {
    for (bool inlineValues : {false, true}) {
        SCOPED_TRACE(inlineValues ? "--opt=value" : "--opt value");
        // Builds one option in the spelling of this round: {"--speed=20.5"} when inlineValues is
        // true, {"--speed", "20.5"} when it is false.
        auto opt = [&](const std::string &name, const std::string &value) {
            return inlineValues ? std::vector<std::string>{name + "=" + value} : std::vector<std::string>{name, value};
        };
        // These two take no value, so they look the same in both rounds.
        std::vector<std::string> args = {"--headless", "--window"};
        for (auto &&[n, v] : std::vector<std::pair<std::string, std::string>>{{"--disc", "cd"},
                                                                              {"--display", "1024x768x16"},
                                                                              {"--scale", "2"},
                                                                              {"--scale-mode", "integer"},
                                                                              {"--speed", "20.5"},
                                                                              {"--screenshot", "s.png"},
                                                                              {"--soundfont", "gm.sf2"},
                                                                              {"--trace", "t.txt"},
                                                                              {"--script", "run.txt"}}) {
            auto part = opt(n, v);
            args.insert(args.end(), part.begin(), part.end());
        }
        // Declared inside the loop so that the second spelling cannot pass on values left by the
        // first.
        HostOptions o;
        std::string error;
        ASSERT_TRUE(Parse(args, &o, &error)) << error;
        EXPECT_TRUE(o.headless && o.window);
        EXPECT_EQ(o.scaleMode, ScaleMode::Integer);
        EXPECT_EQ(o.disc, "cd");
        EXPECT_EQ(o.width, 1024);
        EXPECT_EQ(o.height, 768);
        EXPECT_EQ(o.bits, 16);
        EXPECT_EQ(o.scale, 2);
        // 20.5 has an exact binary form, so the near-equality check hides no rounding here.
        EXPECT_DOUBLE_EQ(o.speed, 20.5);
        EXPECT_EQ(o.screenshot, "s.png");
        EXPECT_EQ(o.soundFont, "gm.sf2");
        EXPECT_EQ(o.trace, "t.txt");
        EXPECT_EQ(o.script, "run.txt");
    }
}

// Each accepted depth must come back unchanged, 15 and 16 as separate values. A number between
// them and 8, such as 12, is refused in BadArgumentsNameTheProblem.
TEST(HostOptions, DisplayDepths) {
    for (int bits : {8, 15, 16, 24, 32}) {
        HostOptions o;
        std::string error;
        ASSERT_TRUE(Parse({"--display", "640x480x" + std::to_string(bits)}, &o, &error)) << bits;
        EXPECT_EQ(o.bits, bits);
        EXPECT_EQ(o.width, 640);
        EXPECT_EQ(o.height, 480);
    }
}

TEST(HostOptions, ScaleModes) {
    // The cases mix the two spellings with --smooth, which sets the same field as "--scale-mode
    // smooth". That is why giving both counts as a repeat among the bad arguments below.
    const std::pair<std::vector<std::string>, ScaleMode> cases[] = {
        {{"--scale-mode", "sharp"}, ScaleMode::Sharp},
        {{"--scale-mode=integer"}, ScaleMode::Integer},
        {{"--scale-mode", "smooth"}, ScaleMode::Smooth},
        {{"--smooth"}, ScaleMode::Smooth},
    };
    for (const auto &[args, mode] : cases) {
        SCOPED_TRACE(args[0]);
        HostOptions o;
        std::string error;
        ASSERT_TRUE(Parse(args, &o, &error)) << error;
        EXPECT_EQ(o.scaleMode, mode);
    }
}

TEST(HostOptions, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        // A part of the error text that must appear. Where the entry is just an option name, the
        // test leaves the rest of the wording free.
        const char *mentions;
    } cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"disc"}, "unknown option \"disc\""},
        {{"--disc"}, "--disc needs a value"},
        {{"--disc="}, "--disc needs a value"},
        {{"--display", "800x600"}, "--display"},
        {{"--display", "800x600x12"}, "--display"},
        {{"--display", "0x600x32"}, "--display"},
        {{"--display", "800x600x32x1"}, "--display"},
        {{"--display", "99999x600x32"}, "--display"},
        {{"--display", "-800x600x32"}, "--display"},
        {{"--speed", "0"}, "--speed"},
        {{"--speed", "-2"}, "--speed"},
        {{"--speed", "fast"}, "--speed"},
        {{"--speed", "inf"}, "--speed"},
        {{"--speed", "nan"}, "--speed"},
        // Slower than a hundredth stands the clock still for good.
        {{"--speed", "1e-300"}, "--speed wants a number from 0.01 to 1000"},
        {{"--speed", "0.009"}, "--speed"},
        {{"--speed", "1000.5"}, "--speed"},
        {{"--scale-mode", "blurry"}, "--scale-mode wants sharp, integer or smooth"},
        {{"--scale-mode"}, "--scale-mode needs a value"},
        // Every option once: the second would silently win.
        {{"--disc", "a", "--disc", "b"}, "--disc is given more than once"},
        {{"--disc=a", "--disc", "b"}, "--disc is given more than once"},
        {{"--speed", "2", "--speed=3"}, "--speed is given more than once"},
        {{"--window", "--window"}, "--window is given more than once"},
        {{"--smooth", "--scale-mode", "sharp"}, "--scale-mode (or --smooth) is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "1.5"}, "--scale"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script"}, "--script needs a value"},
    };
    for (const Case &c : cases) {
        std::string line;
        // Joined only to label a failure; the parser gets the separate arguments.
        for (const std::string &a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        HostOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &o, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The error carries no line break, not even a final one, so whoever prints it decides
        // where the line ends.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(HostOptions, UsageListsEveryOption) {
    // The list also holds the speed range, so the help must state the same limits as the error
    // message for a bad --speed.
    std::string usage = HostUsage("rovengal");
    for (const char *name : {"--disc", "--display", "--headless", "--window", "--scale", "--scale-mode", "--smooth",
                             "--speed", "0.01 to 1000", "--screenshot", "--soundfont", "--trace", "--script", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace plat
