// Helpers of the benchmarks that run the guide: the sample disc with its
// probe marks, colour comparison, a tight poll of the display, the process's
// CPU time, the SoundFont the guide finds, and peers run as programs of their
// own with their CPU and peak resident size.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// At 16 bits colours lose their low bits, and pictures carry dither noise.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// A tight poll: the driver's own waits sleep longer than a frame.
template <class F>
bool SpinUntil(F condition, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// The test disc (with the marks the probes read), made once beside the benchmarks.
inline std::string BenchDisc() {
    const std::string disc = std::string(NAVIGATION_BENCH_DIR) + "/disc-probes";
    if (!std::filesystem::exists(disc + "/Main_Window/MainScreen.jpg")) {
        const std::string command = std::string("\"") + SAMPLE_DISC_EXE + "\" --probes \"" + disc + "\" >/dev/null";
        if (std::system(command.c_str()) != 0) return {};
    }
    return disc;
}

inline double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The SoundFont the guide's synthesizer takes when none is named.
inline std::string SystemSoundFont() {
    for (const char *font : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(font, ec)) return font;
    }
    return {};
}

struct ChildRun {
    bool ran = false;
    int exitCode = -1;
    double cpuSeconds = 0;  // user and system
    double peakMb = 0;      // peak resident size
    std::string output;     // what it wrote to stdout
};

// Runs a program to its end in a folder, its stdout captured and its stderr
// dropped, and reads its resource use from its exit.
inline ChildRun RunChild(const std::vector<std::string> &args, const std::string &folder) {
    ChildRun run;
    int pipeFds[2];
    if (args.empty() || pipe(pipeFds) != 0) return run;
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (FILE *null = std::freopen("/dev/null", "w", stderr)) (void)null;
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) run.output.append(buf, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.ran = WIFEXITED(status);
    run.exitCode = run.ran ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                     double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes
    return run;
}

}  // namespace bench
