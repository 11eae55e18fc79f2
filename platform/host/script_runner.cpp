/*
 * Runs the commands of a parsed script in order on a separate thread, next to the program. Input
 * commands post the events the parser built; idle and answer poll until their condition holds, a
 * real-time limit passes or the program has ended. ProgramEnded reports that end by setting ended_
 * under mutex_ and waking the waits. A failed command is counted and the script goes on, but a
 * program that ignores quit has its process ended.
 */
#include "host/script_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/synthetic_input.h"
#include "internal/clock.h"
#include "internal/display.h"
#include "internal/trace.h"

namespace plat {

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string baseDir)
    : commands_(std::move(commands)), baseDir_(std::move(baseDir)) {}

// Destroying a std::thread that is still joinable would terminate the process.
ScriptRunner::~ScriptRunner() { Join(); }

void ScriptRunner::Start() {
    thread_ = std::thread([this] { Run(); });
}

void ScriptRunner::Join() {
    if (thread_.joinable()) thread_.join();
}

void ScriptRunner::ProgramEnded(int) {
    std::lock_guard lock(mutex_);
    // Nothing resets the flag, so waits that begin later return at once.
    ended_ = true;
    ended_cv_.notify_all();
}

bool ScriptRunner::WaitProgramEnd(int realMs) {
    std::unique_lock lock(mutex_);
    // The predicate catches an end that came before the wait, and ignores spurious wake-ups. With
    // 0 ms the call just reads the flag.
    return ended_cv_.wait_for(lock, std::chrono::milliseconds(realMs), [this] { return ended_; });
}

void ScriptRunner::Fail(const ScriptCommand &cmd, const std::string &what) {
    ++failures_;
    std::fprintf(stderr, "script line %d: %s\n", cmd.line, what.c_str());
    Trace("script", "line " + std::to_string(cmd.line) + ": " + what);
}

void ScriptRunner::Run() {
    for (const ScriptCommand &cmd : commands_) {
        Trace("script", cmd.source);
        Execute(cmd);
    }
}

void ScriptRunner::Execute(const ScriptCommand &cmd) {
    // Polls a condition in short real-time steps until it holds, the program
    // ends or the limit passes.
    auto waitFor = [this](auto condition, int limitMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!condition()) {
            // This is also the 5 ms pause between two polls, cut short when the program ends.
            if (WaitProgramEnd(5)) return false;
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        return true;
    };
    switch (cmd.op) {
        case ScriptOp::Wait:
            ClockSleepMs(cmd.ms);
            break;
        case ScriptOp::Idle:
            // waitFor also returns false when the program has ended, so the second test keeps that
            // from counting as a failure.
            if (!waitFor([] { return WaitIdle(50); }, kIdleTimeoutMs) && !WaitProgramEnd(0))
                Fail(cmd, "the program did not become idle");
            break;
        case ScriptOp::Move:
        case ScriptOp::Down:
        case ScriptOp::Up:
        case ScriptOp::Click:
        case ScriptOp::Key:
        case ScriptOp::Type:
            PostEvents(cmd.events);
            break;
        case ScriptOp::Answer:
            if (!waitFor([] { return IsMessageBoxOpen(); }, kAnswerTimeoutMs)) {
                if (!WaitProgramEnd(0)) Fail(cmd, "no message box opened");
            } else if (!AnswerMessageBox(IDOK)) {
                Fail(cmd, "the message box closed before it was answered");
            }
            break;
        case ScriptOp::Snapshot: {
            std::filesystem::path p(cmd.file);
            if (p.is_relative() && !baseDir_.empty()) p = std::filesystem::path(baseDir_) / p;
            if (!SaveDisplayPng(p.string())) Fail(cmd, "cannot write the snapshot \"" + cmd.file + "\"");
            break;
        }
        case ScriptOp::Quit:
            for (int i = 0; i < kQuitAttempts; ++i) {
                if (WaitProgramEnd(0)) return;
                PostQuitMessage(0);
                if (WaitProgramEnd(1000)) return;
            }
            std::fprintf(stderr, "script line %d: the program did not end after quit; ending the process\n", cmd.line);
            // _Exit runs no destructors or atexit handlers and need not flush streams, so the
            // message is flushed first.
            std::fflush(stderr);
            std::_Exit(kForcedExitCode);
    }
}

}  // namespace plat
