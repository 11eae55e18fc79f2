// Runs a parsed script on a thread of its own while the program runs on the
// window thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/script.h"

namespace plat {

class ScriptRunner {
  public:
    // baseDir: where relative snapshot names point (the folder the host was
    // started in, not the disc).
    ScriptRunner(std::vector<ScriptCommand> commands, std::string baseDir);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    void Start();
    // Called by the host when the program's entry has returned: waits for a
    // message box or for idle end at once, the rest of the script still runs.
    void ProgramEnded(int exitCode);
    void Join();
    // Count of commands that failed at run time (a snapshot not written, an
    // idle or answer that timed out); reported on stderr as they happen.
    int Failures() const { return failures_; }

    // Real-time limits of the waiting commands.
    static constexpr int kIdleTimeoutMs = 30000;
    static constexpr int kAnswerTimeoutMs = 30000;
    // After quit the program gets this many WM_QUITs, one a second (each
    // nested loop takes one), before the process is ended.
    static constexpr int kQuitAttempts = 10;
    static constexpr int kForcedExitCode = 3;

  private:
    void Run();
    void Execute(const ScriptCommand &cmd);
    bool WaitProgramEnd(int realMs);
    void Fail(const ScriptCommand &cmd, const std::string &what);

    std::vector<ScriptCommand> commands_;
    std::string baseDir_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ended_cv_;
    bool ended_ = false;
    std::atomic<int> failures_{0};
};

}  // namespace plat
