// The driver of end-to-end tests: runs a program entry (WinMain, or any
// function of its signature) on a window thread of its own over the headless
// display, and lets a GoogleTest test act as the user and look at the result.
//
//   plat::testing::Driver app(&WinMain, {.speed = 20});
//   ASSERT_TRUE(app.WaitIdle());
//   app.Click(400, 300);
//   ASSERT_TRUE(app.WaitUntil([&] { return app.Pixel(400, 300) == 0xFF0000; }));
//
// When the test has failed by the time the driver is destroyed, the display is
// saved as "<Suite>.<Test>-failure.png" in the output folder.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "internal/host.h"
#include "internal/input.h"

namespace plat::testing {

// A rectangle of the display; right and bottom exclusive.
struct DisplayRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const DisplayRect &) const = default;
};

// What the repaint oracle found (Driver::CheckRepaint).
struct RepaintCheck {
    bool quiet = false;                    // a quiet point came within the time
    bool settled = false;                  // every window's paint validated it
    std::vector<DisplayRect> differences;  // where the display differed from its full repaint
    std::vector<DisplayRect> leftOut;      // films playing and the caret, which change on their own
    std::string Describe() const;          // "(l, t)-(r, b) w x h; ..."
};

struct DriverOptions {
    int width = 800, height = 600, bits = 32;
    double speed = 1.0;  // platform clock factor
    std::string disc;    // run from this folder (the disc root); empty: stay
    // Where snapshots go. Empty: $ROVENGAL_TEST_OUTPUT, else "test-output" in
    // the working folder the test started in.
    std::string outputDir;
};

class Driver {
  public:
    static constexpr int kDefaultTimeoutMs = 10000;  // real time

    // Sets up the display, clock and (headless) audio and starts the entry.
    // Throws std::runtime_error when the disc folder cannot be entered.
    explicit Driver(ProgramEntry entry, DriverOptions options = {});
    ~Driver() {
        if (::testing::Test::HasFailure()) {
            const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "driver";
            for (char &c : name)
                if (c == '/') c = '_';
            std::string path = Snapshot(name + "-failure.png");
            if (!path.empty()) std::fprintf(stderr, "display saved to %s\n", path.c_str());
        }
        if (!Shutdown()) ADD_FAILURE() << "the program did not end when asked to quit";
    }
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // --- input, in display coordinates (left button)
    void Move(int x, int y);
    void Down(int x, int y);
    void Up(int x, int y);
    void Click(int x, int y);
    // "Esc", "alt+F4", "shift+Tab", ...; throws std::invalid_argument for an
    // unknown name.
    void Key(std::string_view chord);
    // UTF-8 text; throws std::invalid_argument for characters code page 1251
    // lacks.
    void Type(std::string_view utf8);
    // The window manager's close button.
    void RequestClose();
    void Post(const InputEvent &event);

    // --- waiting (real milliseconds; false on timeout)
    // Until the window thread waits with nothing to deliver. False at once
    // when the program has ended.
    bool WaitIdle(int timeoutMs = kDefaultTimeoutMs);
    bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = kDefaultTimeoutMs);

    // Runs `step` on the program's window thread between two messages (a
    // thread timer's procedure, which every loop of the program dispatches)
    // and waits for it. False when it did not run within the time; it then
    // never runs.
    bool OnWindowThread(const std::function<void()> &step, int timeoutMs = kDefaultTimeoutMs);

    // --- the display
    uint32_t Pixel(int x, int y) const;  // 0x00RRGGBB
    // The repaint oracle. At a quiet point (the program idle, the display
    // unchanged for a moment outside the films that play) it stops the
    // clock, takes the display, invalidates every window from the desktop
    // down with erase and repaints them as a full expose does (erase at
    // once, then the WM_PAINTs in their order), takes the display again and
    // compares the two, leaving out the rectangles of films that play and
    // of the blinking caret. The clock then runs on. A write into the display
    // by another thread of the program (one that turned a page on a time it
    // read before the clock stopped) from the first capture until a moment
    // after the second makes this no quiet point either.
    // `underWay`, when given, runs on the window thread with the clock
    // stopped: true when the program is in the middle of something the
    // display does not show yet (a transition), so that this is no quiet
    // point. A message waiting to be taken (a paint among them) makes none
    // either.
    RepaintCheck CheckRepaint(int timeoutMs = kDefaultTimeoutMs, const std::function<bool()> &underWay = {});
    // CheckRepaint for a test: a failure names the step and the rectangles
    // that differ, and the two displays are saved as PNG files.
    ::testing::AssertionResult RepaintsAlike(std::string_view step, const std::function<bool()> &underWay = {},
                                             int timeoutMs = kDefaultTimeoutMs);
    // Writes the two displays of the last check that found differences as
    // "<name>-shown.png" and "<name>-repainted.png"; what it wrote.
    std::string SaveRepaintDifference(std::string_view name) const;
    // Writes the display as PNG into the output folder; the full path, or
    // empty on failure.
    std::string Snapshot(const std::string &fileName) const;
    const std::string &OutputDir() const { return outputDir_; }

    // --- message boxes (every box is recorded, answered or not)
    bool MessageBoxOpen() const;
    bool WaitMessageBox(int timeoutMs = kDefaultTimeoutMs);
    // Presses a button of the open box; false when none is open.
    bool AnswerMessageBox(int result = IDOK);
    std::vector<MessageBoxRecord> MessageBoxes() const;

    // --- the trace: "channel: details" lines since the driver started
    std::vector<std::string> TraceLines() const;
    // The details of one channel's lines ("missing", "msgbox", "mci", ...).
    std::vector<std::string> TraceLines(std::string_view channel) const;
    bool WaitTrace(std::string_view channel, std::string_view containing, int timeoutMs = kDefaultTimeoutMs);

    // --- audio: the mixer's meter per voice
    // The RMS level (1.0 is full scale) a named voice contributed over the last
    // `ms` milliseconds of mixed output; 0 for a silent or unknown voice.
    float VoiceLevel(const std::string &name, int ms = 100) const;
    // The voices metered during the last second.
    std::vector<std::string> Voices() const;

    // --- the clock
    void SetSpeed(double factor);

    // --- the program's end
    bool Running() const;
    bool WaitExit(int timeoutMs = kDefaultTimeoutMs);
    std::optional<int> ExitCode() const;
    // Ends a program still running: answers an open message box and posts
    // WM_QUIT once a second (each nested loop takes one) until the entry
    // returns. False when it never did; the thread is then left behind.
    bool Shutdown(int timeoutMs = kDefaultTimeoutMs);

  private:
    void RunEntry(ProgramEntry entry);

    // The trace lines live apart from the driver: a thread of the program may
    // still be in the listener while the driver goes away.
    struct TraceStore {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

    std::string outputDir_;
    std::vector<uint32_t> lastShown_, lastRepainted_;  // of the last check that found differences
    std::shared_ptr<TraceStore> trace_ = std::make_shared<TraceStore>();
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace plat::testing
