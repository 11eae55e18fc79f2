// The host end to end: RunHost with the demo as the program, driven by
// --script, writing --trace and --screenshot files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "internal/host.h"
#include "layer_demo.h"

namespace {

namespace fs = std::filesystem;

// Gives the centre of a rectangle as the "X Y" text that click expects, so the scripts follow the
// demo's layout instead of fixed numbers. Integer division drops a half: left 10 and right 31 give
// 20.
std::string At(const RECT &r) {
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which makes the later signature and text checks fail without a separate test for
// existence.
std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares just the eight signature bytes; the picture itself is not decoded. A missing file
// counts as no PNG, since ReadFile then returns nothing.
bool IsPng(const fs::path &p) { return ReadFile(p).starts_with("\x89PNG\r\n\x1a\n"); }

// A fresh folder per test; the host runs from it.
class HostRun : public ::testing::Test {
  protected:
    // The test name and process id keep parallel runs apart, and remove_all clears what an earlier
    // process with the same id may have left. Creating "disc" creates dir_ as well. The working
    // folder belongs to the whole process and a run can change it, so it is set anew for each
    // test.
    void SetUp() override {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::path(::testing::TempDir()) / (std::string("host-run-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "disc");
        fs::current_path(dir_);
    }

    void TearDown() override {
        // With an error code the file system calls report failure without throwing, so cleanup
        // cannot hide the result of the test.
        std::error_code ec;
        // Steps out of the folder before it is deleted; the run may have left the process inside
        // it.
        fs::current_path(::testing::TempDir(), ec);
        // A failed test keeps its folder, so the trace and pictures can be looked at.
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before Run
    // reads it.
    void WriteScript(const std::string &text) { std::ofstream(dir_ / "script.txt") << text; }

    // Builds a main-style argv: writable strings, with a null after the last one that the count
    // leaves out. The pointers refer to the local args, which outlives the call to RunHost.
    // Returns the exit code of the host.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "rovengal");
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return plat::RunHost(int(args.size()), argv.data(), &demo::DemoMain);
    }

    fs::path dir_;
};

TEST_F(HostRun, ScriptDrivesTheProgramAndTraceRecordsIt) {
    WriteScript(
        "# open the message box, answer it, then leave with Esc\n"
        "idle\n"
        "click " +
        At(demo::kMessageButtonRect) +
        "\n"
        "answer\n"
        "idle\n"
        "click " +
        At(demo::kTextBoxRect) +
        "\n"
        "type Дача\n"
        "idle\n"
        "snapshot typed.png\n"
        "wait 20\n"
        "key Esc\n");
    int code = Run({"--headless", "--disc", "disc", "--trace", "trace.txt", "--screenshot", "end.png", "--script",
                    "script.txt", "--speed", "4"});
    EXPECT_EQ(code, 0);
    // Files named relative to where the host started, not to the disc.
    EXPECT_TRUE(IsPng(dir_ / "typed.png"));
    // Written because of --screenshot, whereas typed.png above comes from the script's own
    // snapshot command.
    EXPECT_TRUE(IsPng(dir_ / "end.png"));
    EXPECT_FALSE(fs::exists(dir_ / "disc" / "typed.png"));
    // The host has moved into the disc folder by now, which is why the checks above use dir_ and
    // not relative names. The canonical path is needed because the temporary folder may be reached
    // through a symbolic link.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_ / "disc"));
    EXPECT_EQ(demo::TypedText(), "Дача");
    EXPECT_EQ(demo::CurrentStatus().lastAnswer, IDOK);

    std::string trace = ReadFile(dir_ / "trace.txt");
    // The closing quote of the message is left out on purpose, so just the beginning of its text
    // is fixed.
    EXPECT_NE(trace.find("msgbox: \"Демонстрация\" \"Это окно сообщения"), std::string::npos) << trace;
    EXPECT_NE(trace.find("-> OK"), std::string::npos) << trace;
    for (const char *line : {"script: idle\n", "script: answer\n", "script: type Дача\n", "script: key Esc\n",
                             "script: snapshot typed.png\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    // The script's lines come in order, the box between its click and answer.
    size_t click = trace.find("script: click"), box = trace.find("msgbox:"), esc = trace.find("script: key Esc");
    // find returns the first match, which is the click on the message button and not the later one
    // on the text box. A missing click would give npos, the largest value, and fail here.
    EXPECT_LT(click, box);
    EXPECT_LT(box, esc);
}

TEST_F(HostRun, QuitEndsTheProgramThroughEveryLoop) {
    // The pop-up's nested loop takes the first WM_QUIT; the outer loop the next.
    WriteScript("idle\nclick " + At(demo::kPopupButtonRect) + "\nidle\nquit\n");
    EXPECT_EQ(Run({"--headless", "--script", "script.txt"}), 0);
    // Equal counts show that the pop-up was really opened by the click and that its loop was left
    // again, not skipped.
    EXPECT_EQ(demo::CurrentStatus().popupsOpened, 1);
    EXPECT_EQ(demo::CurrentStatus().popupsClosed, 1);
}

TEST_F(HostRun, NoSoundDeviceIsOneLineAndTheProgramRunsSilently) {
    // A window on SDL's dummy driver, and an ALSA device that does not exist:
    // ALSA's library would report every step of its failure on stderr.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The final 1 makes setenv replace a value that the environment already has, so a developer's
    // own sound settings cannot change the result.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "no_such_sound_device", 1);
    WriteScript("idle\nquit\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--window", "--script", "script.txt"}), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Compares the whole of stderr, so a single extra line from a library fails the test.
    EXPECT_EQ(err, "rovengal: no sound device could be opened; sound is off\n");
}

TEST_F(HostRun, ExitCodeOfTheProgramPassesThrough) {
    // Below 15 bits the demo refuses with a message box and exit code 1.
    WriteScript("answer\nquit\n");
    // The script has to answer the box before DemoMain can return. Depth 8 is a valid option
    // value, so this 1 comes from the program, unlike the 2 that bad arguments give.
    EXPECT_EQ(Run({"--headless", "--display", "800x600x8", "--script", "script.txt", "--trace", "t.txt"}), 1);
    std::string trace = ReadFile(dir_ / "t.txt");
    // Shows that the exit code came from the refusal and not from some other failure.
    EXPECT_NE(trace.find("msgbox: \"Демонстрация\" \"Демонстрации нужен режим не менее 15 бит"), std::string::npos)
        << trace;
}

TEST_F(HostRun, BadInputStopsBeforeTheProgramStarts) {
    WriteScript("idle\n\nclick 10\n");
    // ISO 9660 keeps its volume descriptors from sector 16 on, at byte 32768. With 40000 bytes the
    // first descriptor's sector is there in full but holds no signature, so the image is refused
    // for its content and not for being short.
    std::ofstream("broken.iso") << std::string(40000, 'x');
    struct Case {
        std::vector<std::string> args;
        int code;
        const char *mentions;
    } cases[] = {
        {{"--headless", "--script", "script.txt"}, 2, "script.txt:3: click wants X Y"},
        {{"--headless", "--script", "none.txt"}, 2, "cannot read the script"},
        // A folder reads as an empty script: the program would run undriven.
        {{"--headless", "--script", "disc"}, 2, "is a folder, not a file"},
        {{"--headless", "--disc", "disc", "--disc=disc"}, 2, "--disc is given more than once"},
        {{"--headless", "--speed", "1e-300"}, 2, "--speed wants a number from 0.01 to 1000"},
        {{"--headless", "--disc", "no-such-disc"}, 2, "no-such-disc"},
        {{"--headless", "--disc", "broken.iso"},
         2,
         "cannot run from the disc \"broken.iso\": no ISO 9660 volume found"},
        {{"--headless", "--bogus"}, 2, "unknown option \"--bogus\""},
        {{"--display", "800x600x12"}, 2, "--display"},
        {{"--headless", "--trace", "no-such-dir/t.txt"}, 2, "trace"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mentions);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(c.args), c.code);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // Exactly one line break: the host adds it to the message and prints nothing else.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // No message reached the demo's outer loop, so none of the refused runs got as far as running
    // it.
    EXPECT_EQ(demo::CurrentStatus().outerLoopMessages, 0);
}

TEST_F(HostRun, HelpPrintsUsage) {
    ::testing::internal::CaptureStdout();
    // Asked-for help counts as success and goes to stdout; the errors above go to stderr.
    EXPECT_EQ(Run({"--help"}), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("--script FILE"), std::string::npos);
}

TEST_F(HostRun, NoDisplayNamesHeadless) {
    // No video driver SDL can open.
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    ::testing::internal::CaptureStderr();
    // The arguments are valid and the display is what fails, hence 1 here and not the 2 of bad
    // input.
    EXPECT_EQ(Run({"--window"}), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The message has to offer the option that works without a display.
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(demo::CurrentStatus().outerLoopMessages, 0);
}

}  // namespace
