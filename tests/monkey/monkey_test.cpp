// The monkey soak: the guide on a copy of the sample disc in which two topics
// report a fault in a message box of no owner (a scenario with an error, a
// missing text page), so that clicks land behind such a box; headless with
// its clock sped up, under a seeded random stream of clicks, drags, keys and typed text aimed
// at whatever window it shows. Each run of the program (from its start to its
// own exit: the exit window's Yes, Alt+F4 on a screen) is a process of its
// own, forked from this one, as a user's next start would be; the stream goes
// on counting across them. It fails on a crash or a sanitizer report (the
// process dies or exits non-zero), on a hang (not idle again within kHangMs of
// real time after an action), on a display that differs from a full repaint
// of every window at a quiet point (checked every kRepaintEvery actions) and
// on a heap that grows from the first quarter of the run to the last.
//
//   ROVENGAL_MONKEY_SEED     the seed (default: from the time); printed first
//   ROVENGAL_MONKEY_EVENTS   the count of actions (default 3000)
//   ROVENGAL_MONKEY_VERBOSE  1: print every action as it is made
//
// A failure writes monkey-<seed>.log (seed, count, the last actions) into the
// test output folder; the same seed and count replay the run.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "disc_copy.h"
#include "event_stream.h"
#include "failure_log.h"
#include "heap_meter.h"
#include "internal/input.h"
#include "internal/trace.h"
#include "program_view.h"
#include "testing/driver.h"
#include "testing/hooks.h"

namespace monkey {
namespace {

using plat::testing::Driver;

constexpr int kSpeed = 80;          // platform clock factor
constexpr int kHangMs = 30000;      // real time an action may take to settle
constexpr int kLookMs = 2000;       // real time for a look at the screen records
constexpr int kSilenceMs = 120000;  // a program process that says nothing this long is stuck
constexpr uint64_t kDefaultEvents = 3000;
// Every this many actions, at a quiet point, the display is compared with a
// full repaint of every window (the test driver's repaint oracle).
constexpr uint64_t kRepaintEvery = 20;
constexpr int kRepaintMs = 3000;   // real time to find a quiet point; none found: no check
constexpr size_t kLongRun = 1000;  // heap samples of a program run checked on its own

// The heap may end up 10% above its first-quarter mean plus 16 MB. Every
// sample holds the SoundFont, the fonts and the main screen (about 140 MB
// under ASan); what a window adds on top of that spans about 35 MB, from the
// main screen alone to a slide show or the puzzle with their pictures, and a
// quarter of a run mixes them. The margin takes a quarter that happens to
// stay in the heavy windows and the caches that fill once (a window's first
// glyphs, a codec's first film); a leak of a window's pictures on every visit
// exceeds it within a few hundred visits.
constexpr double kHeapGrowth = 0.10;
constexpr double kHeapSlackBytes = 16.0 * 1024 * 1024;

uint64_t EnvNumber(const char *name, uint64_t otherwise) {
    const char *v = std::getenv(name);
    if (!v || !*v) return otherwise;
    return std::strtoull(v, nullptr, 10);
}

uint64_t ChooseSeed() {
    if (const char *v = std::getenv("ROVENGAL_MONKEY_SEED"); v && *v) return std::strtoull(v, nullptr, 10);
    return uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007ULL;
}

std::filesystem::path OutputFolder() {
    const char *env = std::getenv("ROVENGAL_TEST_OUTPUT");
    return std::filesystem::absolute(env && *env ? std::filesystem::path(env)
                                                 : std::filesystem::current_path() / "test-output");
}

std::string Megabytes(double bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", bytes / (1024.0 * 1024.0));
    return buf;
}

// ---------------------------------------------------------------------------
// One run of the program, in the forked process. It reports to the monkey
// through a pipe, a line each: "l <n> <action>" before action n, "h <bytes>"
// after it settled, and at the end the tallies, failures and the stream's
// state, then "end".

// The trace without the driver's store, which keeps every line of a run: the
// last lines for a failure and what WinExec did.
class TraceTail {
  public:
    void Listen() {
        plat::SetTraceListener([this](std::string_view channel, std::string_view details) {
            std::lock_guard lock(mutex_);
            std::string line = std::string(channel) + ": " + std::string(details);
            if (channel == "exec") {
                ++execs_;
                // The run has no host menu to be the volume control: anything
                // but "not started" means something ran.
                if (details.find("-> no volume control") == std::string_view::npos &&
                    details.find("-> unknown program") == std::string_view::npos)
                    started_.push_back(line);
            }
            lines_.push_back(std::move(line));
            if (lines_.size() > 40) lines_.pop_front();
        });
    }
    std::deque<std::string> Last() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int Execs() const {
        std::lock_guard lock(mutex_);
        return execs_;
    }
    std::vector<std::string> Started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::vector<std::string> started_;
    int execs_ = 0;
};

void Apply(Driver &app, const Action &a) {
    switch (a.kind) {
        case ActionKind::Click:
            app.Click(a.x, a.y);
            break;
        case ActionKind::RightClick:
            for (plat::InputKind kind :
                 {plat::InputKind::MouseMove, plat::InputKind::ButtonDown, plat::InputKind::ButtonUp}) {
                plat::InputEvent e;
                e.kind = kind;
                e.x = a.x;
                e.y = a.y;
                e.button = 1;
                app.Post(e);
            }
            break;
        case ActionKind::Drag:
            app.Down(a.x, a.y);
            for (int step = 1; step <= 3; ++step)
                app.Move(a.x + (a.x2 - a.x) * step / 4, a.y + (a.y2 - a.y) * step / 4);
            app.Up(a.x2, a.y2);
            break;
        case ActionKind::Move:
            app.Move(a.x, a.y);
            break;
        case ActionKind::Key:
            app.Key(a.text);
            break;
        case ActionKind::Type:
            app.Type(a.text);
            break;
        case ActionKind::Close:
            app.RequestClose();
            break;
        case ActionKind::Pause:
            std::this_thread::sleep_for(std::chrono::milliseconds(a.number));
            break;
        case ActionKind::Answer:
            app.AnswerMessageBox(a.number);
            break;
    }
}

// The disc the program runs from; set before the first program starts.
std::string monkeyDisc;

// The sample disc with two topics in every section whose shows open a box of
// no owner while they are built: the first (in name order) has a scenario
// error after its frames, the second has no text page.
std::unique_ptr<e2e::DiscCopy> MakeMonkeyDisc() {
    namespace fs = std::filesystem;
    const std::set<std::string> sections = {"Traditions_Window", "Modern_Window",   "Equipment_Window",
                                            "Technology_Window", "Interior_Window", "Landscapes_Window"};
    auto disc = std::make_unique<e2e::DiscCopy>();
    const std::string suffix = ".slide.show.txt";
    for (const std::string &section : sections) {
        std::vector<std::string> scenarios;
        for (const auto &entry : fs::directory_iterator(fs::path(MONKEY_DISC_DIR) / section)) {
            std::string name = entry.path().filename().string(), lower = name;
            for (char &c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (lower.size() > suffix.size() && lower.ends_with(suffix)) scenarios.push_back(name);
        }
        std::sort(scenarios.begin(), scenarios.end());
        if (scenarios.size() < 2) continue;
        std::ifstream in(fs::path(MONKEY_DISC_DIR) / section / scenarios[0], std::ios::binary);
        const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        disc->Write(section + "/" + scenarios[0], scenario + "\nbogus\n");
        disc->Remove(section + "/" + scenarios[1].substr(0, scenarios[1].size() - suffix.size()) + ".Txt");
    }
    return disc;
}

[[noreturn]] void RunProgram(int fd, EventStream stream, uint64_t done, uint64_t events, bool verbose) {
    FILE *out = fdopen(fd, "w");
    const auto report = [&](const std::string &line) {
        std::fputs((line + "\n").c_str(), out);
        std::fflush(out);
    };
    TraceTail trace;
    std::map<std::string, uint64_t> windows, screens;
    uint64_t answered = 0;
    std::string failure;

    plat::testing::DriverOptions options;
    options.speed = kSpeed;
    options.disc = monkeyDisc;
    auto app = std::make_unique<Driver>(&WinMain, options);
    trace.Listen();
    if (!app->WaitIdle(kHangMs) && app->Running())
        failure = "hang: the guide was not idle within " + std::to_string(kHangMs / 1000) + " s of its start";

    while (failure.empty() && done < events && app->Running()) {
        const uint64_t i = done + 1;
        ProgramView view = LookAtWindows();
        app->OnWindowThread([&] { LookAtScreen(&view); }, kLookMs);
        for (const std::string &name : view.windowNames) ++windows[name];
        if (!view.screen.empty()) ++screens[view.screen];

        const Action action = stream.Next(view);
        answered += action.kind == ActionKind::Answer;
        const std::string line = EventStream::Describe(action) + "  (on " +
                                 (view.topClass.empty() ? "nothing" : view.topClass) +
                                 (view.screen.empty() ? "" : ", screen: " + view.screen) + ")";
        report("l " + std::to_string(i) + " " + line);
        if (verbose) {
            std::printf("#%llu %s\n", (unsigned long long)i, line.c_str());
            std::fflush(stdout);
        }
        Apply(*app, action);
        done = i;
        if (!app->WaitIdle(kHangMs) && app->Running()) {
            failure = "hang: the guide was not idle within " + std::to_string(kHangMs / 1000) + " s after action #" +
                      std::to_string(i);
            break;
        }
        // Not while a message box is open: the program is in the middle of the
        // action it reports on, and draws what it did once the box is answered.
        if (i % kRepaintEvery == 0 && !app->MessageBoxOpen()) {
            const plat::testing::RepaintCheck check = app->CheckRepaint(kRepaintMs, &SlideChangeUnderWay);
            if (check.quiet && !check.settled) {
                failure = "repaint: a full repaint never validated after action #" + std::to_string(i);
                break;
            }
            if (check.quiet && !check.differences.empty()) {
                failure = "repaint: after action #" + std::to_string(i) +
                          " the display differs from its full repaint at " + check.Describe() + " (" +
                          app->SaveRepaintDifference("monkey-repaint-" + std::to_string(i)) + ")";
                break;
            }
        }
        // The heap from the main screen on: before it (the intros) the
        // program has not yet loaded its music's SoundFont, a fixed hundred
        // megabytes or so, and those samples would only pull the first
        // quarter down.
        if (view.screen != "intro" && !view.topClass.empty())
            report("h " + std::to_string(LiveHeapBytes()) + " " + view.topClass + ":" + view.screen);
    }

    const bool hung = failure.rfind("hang:", 0) == 0;
    if (!hung) {
        app.reset();  // asks a program still running to quit
        if (::testing::Test::HasFailure() && failure.empty()) failure = "the guide did not end when asked to quit";
    }
    for (const auto &[name, n] : windows) report("w " + std::to_string(n) + " " + name);
    for (const auto &[name, n] : screens) report("s " + std::to_string(n) + " " + name);
    report("a " + std::to_string(answered));
    report("e " + std::to_string(trace.Execs()));
    for (const std::string &l : trace.Started()) report("x " + l);
    if (!failure.empty()) {
        report("f " + failure);
        for (const std::string &l : trace.Last()) report("t " + l);
    }
    report("r " + stream.State());
    report("n " + std::to_string(done));
    report("end");
    std::fclose(out);
    // A hung program cannot be shut down; otherwise the process ends as any
    // run of the program does, with the leak check of a sanitizer build.
    if (hung) std::_Exit(3);
    std::exit(0);
}

// ---------------------------------------------------------------------------
// The monkey's side: runs the program processes one after another.

struct Tally {
    std::vector<size_t> heap;
    std::map<std::string, uint64_t> windows, screens;
    std::map<std::string, std::pair<double, uint64_t>> heapByState;  // sum and count of samples
    uint64_t answered = 0, execs = 0, starts = 0;
};

TEST(Monkey, GuideSurvivesASeededStreamOfInput) {
    const uint64_t seed = ChooseSeed();
    const uint64_t events = EnvNumber("ROVENGAL_MONKEY_EVENTS", kDefaultEvents);
    const bool verbose = EnvNumber("ROVENGAL_MONKEY_VERBOSE", 0) != 0;
    std::printf("monkey: seed %llu, %llu events\n", (unsigned long long)seed, (unsigned long long)events);
    std::fflush(stdout);

    const std::filesystem::path output = OutputFolder();
    std::filesystem::create_directories(output);
    FailureLog log((output / ("monkey-" + std::to_string(seed) + ".log")).string(), seed, events);

    // WinExec looks for the volume control on the path: an empty folder there
    // keeps the run from starting host programs, and WinExec only traces.
    const std::filesystem::path noPrograms = output / "monkey-no-programs";
    std::filesystem::create_directories(noPrograms);
    setenv("PATH", noPrograms.c_str(), 1);
    setenv("ROVENGAL_TEST_OUTPUT", output.c_str(), 1);

    const auto fail = [&](const std::string &reason, const std::string &details = {}) {
        log.Write(reason);
        ADD_FAILURE() << reason << "\nseed " << seed << "; log in " << log.Path() << "\n" << details;
    };

    const std::unique_ptr<e2e::DiscCopy> disc = MakeMonkeyDisc();
    monkeyDisc = disc->Root();

    Tally tally;
    tally.heap.reserve(events);
    EventStream stream(seed);
    uint64_t done = 0;
    std::vector<size_t> longestLife;
    HeapVerdict longestVerdict;
    const uint64_t progressEvery = std::max<uint64_t>(events / 20, 100);
    const auto began = std::chrono::steady_clock::now();

    while (done < events) {
        std::fflush(stdout);
        std::fflush(stderr);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunProgram(fds[1], stream, done, events, verbose);
        }
        close(fds[1]);
        ++tally.starts;
        const size_t lifeStart = tally.heap.size();

        std::string pending, failure, trace, streamState;
        uint64_t lifeDone = done;
        bool ended = false, silent = false;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, kSilenceMs) == 0) {
                silent = true;
                kill(pid, SIGKILL);
                break;
            }
            char buf[65536];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, size_t(n));
            size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (line == "end") {
                    ended = true;
                    continue;
                }
                const char kind = line.empty() ? ' ' : line[0];
                const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
                const auto counted = [&](std::map<std::string, uint64_t> &m) {
                    const size_t space = rest.find(' ');
                    m[rest.substr(space + 1)] += std::strtoull(rest.c_str(), nullptr, 10);
                };
                switch (kind) {
                    case 'l': {
                        const size_t space = rest.find(' ');
                        const uint64_t i = std::strtoull(rest.c_str(), nullptr, 10);
                        log.Note(i, rest.substr(space + 1));
                        if (i % progressEvery == 0) {
                            std::printf("monkey: action %llu, program start %llu\n", (unsigned long long)i,
                                        (unsigned long long)tally.starts);
                            std::fflush(stdout);
                        }
                        break;
                    }
                    case 'h': {
                        const size_t bytes = std::strtoull(rest.c_str(), nullptr, 10);
                        tally.heap.push_back(bytes);
                        auto &[sum, count] = tally.heapByState[rest.substr(rest.find(' ') + 1)];
                        sum += double(bytes);
                        ++count;
                        break;
                    }
                    case 'w':
                        counted(tally.windows);
                        break;
                    case 's':
                        counted(tally.screens);
                        break;
                    case 'a':
                        tally.answered += std::strtoull(rest.c_str(), nullptr, 10);
                        break;
                    case 'e':
                        tally.execs += std::strtoull(rest.c_str(), nullptr, 10);
                        break;
                    case 'x':
                        fail("a host program was started: " + rest);
                        break;
                    case 'f':
                        failure = rest;
                        break;
                    case 't':
                        trace += "  " + rest + "\n";
                        break;
                    case 'r':
                        streamState = rest;
                        break;
                    case 'n':
                        lifeDone = std::strtoull(rest.c_str(), nullptr, 10);
                        break;
                    default:
                        break;
                }
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);

        if (silent) return fail("the program's process said nothing for " + std::to_string(kSilenceMs / 1000) + " s");
        if (!failure.empty()) return fail(failure, "last trace lines:\n" + trace);
        if (WIFSIGNALED(status))
            return fail("the program's process died of signal " + std::to_string(WTERMSIG(status)) +
                        " (a sanitizer's report or the crash is above)");
        if (WEXITSTATUS(status) != 0)
            return fail("the program's process ended with exit code " + std::to_string(WEXITSTATUS(status)) +
                        " (a sanitizer's report is above)");
        if (!ended || streamState.empty()) return fail("the program's process stopped before its report");
        if (lifeDone == done) return fail("the program ended before its first action");
        // A program run long enough is held to the same margin on its own:
        // being a process of its own, its heap is where a leak accumulates.
        const std::vector<size_t> life(tally.heap.begin() + long(lifeStart), tally.heap.end());
        const HeapVerdict lifeVerdict = CompareQuarters(life, kHeapGrowth, kHeapSlackBytes);
        if (life.size() > longestLife.size()) {
            longestLife = life;
            longestVerdict = lifeVerdict;
        }
        if (life.size() >= kLongRun && !lifeVerdict.flat)
            return fail("the heap grew within program start " + std::to_string(tally.starts) + ": last quarter " +
                        Megabytes(lifeVerdict.lastQuarter) + " against " + Megabytes(lifeVerdict.firstQuarter) +
                        " in the first (limit " + Megabytes(lifeVerdict.limit) + ")");
        stream.Restore(streamState);
        done = lifeDone;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    const HeapVerdict verdict = CompareQuarters(tally.heap, kHeapGrowth, kHeapSlackBytes);
    std::printf(
        "monkey: %llu actions in %.0f s, %llu program starts, %llu message boxes answered, %llu WinExec calls\n",
        (unsigned long long)events, seconds, (unsigned long long)tally.starts, (unsigned long long)tally.answered,
        (unsigned long long)tally.execs);
    std::printf("monkey: heap (%s) first quarter %s, last quarter %s, ratio %.3f, limit %s\n", LiveHeapSource(),
                Megabytes(verdict.firstQuarter).c_str(), Megabytes(verdict.lastQuarter).c_str(), verdict.ratio,
                Megabytes(verdict.limit).c_str());
    std::printf("monkey: longest program run: %zu heap samples, first quarter %s, last quarter %s, ratio %.3f\n",
                longestLife.size(), Megabytes(longestVerdict.firstQuarter).c_str(),
                Megabytes(longestVerdict.lastQuarter).c_str(), longestVerdict.ratio);
    std::printf("monkey: %zu windows seen (class path: actions while visible)\n", tally.windows.size());
    for (const auto &[name, n] : tally.windows) std::printf("  %s: %llu\n", name.c_str(), (unsigned long long)n);
    std::printf("monkey: %zu screens seen\n", tally.screens.size());
    for (const auto &[name, n] : tally.screens) std::printf("  %s: %llu\n", name.c_str(), (unsigned long long)n);
    std::printf("monkey: mean heap by window and screen when sampled\n");
    for (const auto &[state, sum] : tally.heapByState)
        std::printf("  %s: %s over %llu samples\n", state.c_str(), Megabytes(sum.first / double(sum.second)).c_str(),
                    (unsigned long long)sum.second);
    if (!verdict.flat)
        fail("the heap grew: last quarter " + Megabytes(verdict.lastQuarter) + " against " +
             Megabytes(verdict.firstQuarter) + " in the first (limit " + Megabytes(verdict.limit) + ")");
}

}  // namespace
}  // namespace monkey
