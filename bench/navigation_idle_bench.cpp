// The guide idle: on its main screen, in a window under a private X server
// against headless, in one run (the program's CPU share, its music included,
// the same in both, while nothing on the screen changes: a presenter that
// wakes only when something changes costs nothing more than no presenter).
// The baseline is the same program headless, reached the same way and read
// over the same 6 s; both read the threads' CPU time in nanoseconds, and
// the figures are the medians of five runs of each. And
// headless on a screen with no media at all (a paused show, its music and
// speech switched off, its last speech over), where nothing is left to do.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/platform/sdl/xvfb_server.h"
#include "base/content_manifest.h"
#include "guide_bench.h"
#include "testing/driver.h"

namespace {

using bench::Clock;

// The CPU time each thread of a running child has used, in nanoseconds, by
// thread id: the scheduler's own account (/proc/PID/task/TID/schedstat),
// exact where the process's user and system times count whole clock ticks.
std::map<std::string, unsigned long long> ChildThreadCpuNs(pid_t pid) {
    std::map<std::string, unsigned long long> threads;
    std::error_code ec;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns) threads[task.path().filename().string()] = ns;
    }
    return threads;
}

// The CPU seconds the child's threads used between two readings: a thread
// that started between them counts from zero; one that ended between them
// is lost, which an idle program does not do.
double CpuSecondsBetween(const std::map<std::string, unsigned long long> &before,
                         const std::map<std::string, unsigned long long> &after) {
    unsigned long long ns = 0;
    for (const auto &[tid, used] : after) {
        auto it = before.find(tid);
        ns += used - (it == before.end() ? 0 : std::min(used, it->second));
    }
    return double(ns) * 1e-9;
}

// Runs the guide to its main screen (its music opened), lets it settle and
// returns its share of a core over `window`; -1 when it never got there.
double IdleShare(const std::string &disc, bool windowed, std::chrono::seconds window) {
    const std::string trace = disc + "/../idle-trace.txt";
    std::remove(trace.c_str());
    std::vector<std::string> args = {GUIDE_EXE, "--disc", disc, "--trace", trace};
    if (windowed) {
        args.push_back("--window");
        args.push_back("--scale=1");
    } else {
        args.push_back("--headless");
    }
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (FILE *null = std::freopen("/dev/null", "w", stderr)) (void)null;
        if (FILE *null = std::freopen("/dev/null", "w", stdout)) (void)null;
        execv(argv[0], argv.data());
        _exit(127);
    }
    auto atMainScreen = [&] {
        std::ifstream in(trace);
        std::stringstream all;
        all << in.rdbuf();
        return all.str().find("Ralv27m1.mid") != std::string::npos;  // the main screen's tune opened
    };
    double share = -1;
    if (bench::SpinUntil(atMainScreen, std::chrono::seconds(90))) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto cpu0 = ChildThreadCpuNs(pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(window);
        const auto cpu1 = ChildThreadCpuNs(pid);
        const double real = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!cpu0.empty() && !cpu1.empty()) share = CpuSecondsBetween(cpu0, cpu1) / real;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return share;
}

void BM_IdleMainScreenWindowVsHeadless(benchmark::State &state) {
    const std::string disc = bench::BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    plat::testing_sdl::XvfbServer xvfb;
    if (!plat::testing_sdl::OnPath("Xvfb") || !xvfb.Start(1024, 768)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    std::vector<double> windowed, headless;
    for (auto _ : state) {
        // Each run goes first in every other iteration: neither takes what
        // the one before it leaves behind (a cold cache, the X server's
        // clean-up of a window that just went) every time.
        const bool windowFirst = windowed.size() % 2 == 0;
        double w = -1, h = -1;
        if (!windowFirst) h = IdleShare(disc, false, std::chrono::seconds(6));
        w = IdleShare(disc, true, std::chrono::seconds(6));
        if (windowFirst) h = IdleShare(disc, false, std::chrono::seconds(6));
        if (w < 0 || h < 0) {
            state.SkipWithError("the guide did not reach its main screen");
            return;
        }
        windowed.push_back(w);
        headless.push_back(h);
    }
    std::sort(windowed.begin(), windowed.end());
    std::sort(headless.begin(), headless.end());
    const double w = windowed[windowed.size() / 2], h = headless[headless.size() / 2];
    state.counters["window_core_pct"] = 100 * w;
    state.counters["headless_core_pct"] = 100 * h;
    state.counters["window_vs_headless"] = h > 0 ? w / h : 0;
}
BENCHMARK(BM_IdleMainScreenWindowVsHeadless)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paused show's screen, the process's share of a core: the guide's
// threads, the layer's and the headless sound output's.
void BM_IdlePausedShowShareOfACore(benchmark::State &state) {
    const std::string disc = bench::BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    plat::testing::DriverOptions options;
    options.disc = disc;
    options.speed = 20;  // through the intros quickly
    plat::testing::Driver app(&WinMain, options);
    auto shows = [&](int x, int y, uint32_t colour) { return bench::Near(app.Pixel(x, y), colour, 24); };
    auto step = [&](int x, int y) {
        app.Click(x, y);
        return app.WaitIdle();
    };
    auto press = [&](const content::Rect &r) { return step(r.CentreX(), r.CentreY()); };
    // The main screen, the traditional styles' section, its first topic's
    // show; the show stopped, the options' music and speech rows clicked off.
    if (!app.WaitUntil([&] { return shows(792, 8, 0xD22878); }, 60000) || !app.WaitIdle() ||
        !press(content::kSection[0].place) || !app.WaitUntil([&] { return shows(792, 8, 0xB45A1E); }) ||
        !press(content::kSection[0].topics[0].place) || !app.WaitTrace("mci", "play speech", 20000) ||
        !press(content::kShowControl[content::kShowStop].place) || !press(content::kShowOptions.place) ||
        !step(526, 515) || !step(526, 540)) {
        state.SkipWithError("the paused show with its music and speech off was not reached");
        return;
    }
    app.Key("Esc");
    app.WaitIdle();
    // A pause leaves the frame's speech playing to its end (the switch stops
    // it only while a frame waits): the screen has no media once it is over
    // and the meter has forgotten it.
    if (!app.WaitUntil([&] { return app.Voices().empty(); }, 30000)) {
        state.SkipWithError("the paused show's speech never ended");
        return;
    }
    app.SetSpeed(1);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double share = 0;
    for (auto _ : state) {
        const double cpu0 = bench::ProcessCpuSeconds();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double real = std::chrono::duration<double>(Clock::now() - t0).count();
        share += (bench::ProcessCpuSeconds() - cpu0) / real;
    }
    state.counters["share_of_core"] = share / double(state.iterations());
}
BENCHMARK(BM_IdlePausedShowShareOfACore)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
