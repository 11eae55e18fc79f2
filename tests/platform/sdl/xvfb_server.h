// A private X server for tests that need a display: Xvfb on a free display
// number (it reports the one it took), stopped when the test ends.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace plat::testing_sdl {

// Runs a program found on PATH and waits for it; its exit status, or -1.
inline int RunProgram(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool OnPath(const std::string &program) {
    const char *path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts a server program that dies with the test process, even when the test
// is killed, so no stray X server outlives it. `keepFd` becomes descriptor 3.
inline pid_t SpawnServer(const std::vector<std::string> &args, int keepFd = -1) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (keepFd >= 0 && keepFd != 3) {
        dup2(keepFd, 3);
        close(keepFd);
    }
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
}

class XvfbServer {
  public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;
    ~XvfbServer() { Stop(); }

    // Starts Xvfb with one screen of the given size and points DISPLAY at it.
    bool Start(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = SpawnServer({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, fds[1]);
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return false;
        }
        // The server writes its display number once it listens.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
#if defined(__SANITIZE_ADDRESS__)
#define SDL_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SDL_TESTS_UNDER_ASAN 1
#endif
#endif
#ifdef SDL_TESTS_UNDER_ASAN
        // Mesa's software GL driver leaks and is unloaded at exit, so its
        // leaks cannot even be named for suppression: sanitizer runs draw
        // with SDL's software renderer and leave GL unloaded.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
        return true;
    }

    // Starts a window manager on the server (full screen and the close button
    // are the window manager's business) and waits until it has taken over.
    bool StartWindowManager() {
        if (!OnPath("openbox") || !OnPath("wmctrl")) return false;
        // Openbox runs its start-up command once it manages windows; a window
        // mapped before then may be lost and SDL would wait for it forever.
        std::string marker =
            (std::filesystem::temp_directory_path() / ("sdl-test-wm-" + std::to_string(getpid()))).string();
        std::filesystem::remove(marker);
        wmPid_ = SpawnServer({"openbox", "--sm-disable", "--startup", "touch " + marker});
        if (wmPid_ < 0) return false;
        bool up = false;
        for (int i = 0; i < 400 && !up; ++i) {
            up = std::filesystem::exists(marker);
            if (!up) usleep(25 * 1000);
        }
        std::filesystem::remove(marker);
        return up && RunProgram({"sh", "-c", "wmctrl -m >/dev/null 2>&1"}) == 0;
    }

    void Stop() {
        if (wmPid_ > 0) {
            kill(wmPid_, SIGTERM);
            waitpid(wmPid_, nullptr, 0);
            wmPid_ = -1;
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    const std::string &display() const { return display_; }

  private:
    pid_t pid_ = -1;
    pid_t wmPid_ = -1;
    std::string display_;
};

}  // namespace plat::testing_sdl
