#include "testing/driver.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "host/synthetic_input.h"
#include "internal/audio.h"
#include "internal/clock.h"
#include "internal/content_files.h"
#include "internal/display.h"
#include "internal/mixer.h"
#include "internal/trace.h"

namespace plat::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Polls in short steps: the conditions are cheap reads of shared state.
template <typename F>
bool PollUntil(F condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The step waiting for the window thread, and whether it ran.
std::mutex stepMutex;
const std::function<void()> *pendingStep = nullptr;
std::atomic<bool> stepDone{false};

void CALLBACK RunPendingStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::lock_guard lock(stepMutex);
    if (!pendingStep) return;
    (*pendingStep)();
    pendingStep = nullptr;
    stepDone = true;
}

}  // namespace

Driver::Driver(ProgramEntry entry, DriverOptions options) {
    namespace fs = std::filesystem;
    outputDir_ = options.outputDir;
    if (outputDir_.empty()) {
        const char *env = std::getenv("ROVENGAL_TEST_OUTPUT");
        outputDir_ = env && *env ? std::string(env) : (fs::current_path() / "test-output").string();
    }
    outputDir_ = fs::absolute(outputDir_).string();
    if (!options.disc.empty()) {
        std::string error;
        if (!EnterDisc(options.disc, &error))
            throw std::runtime_error("cannot run from the disc " + options.disc + ": " + error);
    }
    SetTraceListener([store = trace_](std::string_view channel, std::string_view details) {
        std::string line;
        line.append(channel).append(": ").append(details);
        std::lock_guard lock(store->mutex);
        store->lines.push_back(std::move(line));
    });
    CreateDisplay(options.width, options.height, options.bits);
    SetClockSpeed(options.speed);
    AudioOptions audio;
    audio.output = AudioOutput::Headless;
    StartAudio(audio);
    thread_ = std::thread([this, entry] { RunEntry(entry); });
}

void Driver::RunEntry(ProgramEntry entry) {
    char commandLine[1] = {0};
    int code = entry(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    std::lock_guard lock(mutex_);
    ended_ = true;
    exitCode_ = code;
    changed_.notify_all();
}

bool Driver::Shutdown(int timeoutMs) {
    if (!thread_.joinable()) return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (Clock::now() >= deadline) {
            thread_.detach();
            SetTraceListener(nullptr);
            return false;
        }
        if (plat::IsMessageBoxOpen()) plat::AnswerMessageBox(IDOK);
        PostQuitMessage(0);
        WaitExit(1000);
    }
    thread_.join();
    SetTraceListener(nullptr);
    StopAudio();
    return true;
}

void Driver::Post(const InputEvent &event) { PostInput(event); }
void Driver::Move(int x, int y) { PostEvents(MoveEvents(x, y)); }
void Driver::Down(int x, int y) { PostEvents(DownEvents(x, y)); }
void Driver::Up(int x, int y) { PostEvents(UpEvents(x, y)); }
void Driver::Click(int x, int y) { PostEvents(ClickEvents(x, y)); }

void Driver::Key(std::string_view chord) {
    std::vector<InputEvent> ev;
    std::string error;
    if (!KeyChordEvents(chord, &ev, &error)) throw std::invalid_argument(error);
    PostEvents(ev);
}

void Driver::Type(std::string_view utf8) {
    std::vector<InputEvent> ev;
    std::string error;
    if (!TypeEvents(utf8, &ev, &error)) throw std::invalid_argument(error);
    PostEvents(ev);
}

void Driver::RequestClose() {
    InputEvent e;
    e.kind = InputKind::CloseRequest;
    PostInput(e);
}

bool Driver::WaitIdle(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!Running()) return false;
        if (plat::WaitIdle(20)) return true;
        if (Clock::now() >= deadline) return false;
    }
}

bool Driver::WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
    return PollUntil(condition, timeoutMs);
}

bool Driver::OnWindowThread(const std::function<void()> &step, int timeoutMs) {
    {
        std::lock_guard lock(stepMutex);
        pendingStep = &step;
        stepDone = false;
    }
    const bool ran =
        SetTimer(nullptr, 0, 1, &RunPendingStep) != 0 && PollUntil([] { return stepDone.load(); }, timeoutMs);
    std::lock_guard lock(stepMutex);
    pendingStep = nullptr;
    return ran;
}

uint32_t Driver::Pixel(int x, int y) const { return ReadDisplayPixel(x, y); }

std::string Driver::Snapshot(const std::string &fileName) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outputDir_, ec);
    std::string path = (fs::path(outputDir_) / fileName).string();
    return SaveDisplayPng(path) ? path : std::string();
}

bool Driver::MessageBoxOpen() const { return plat::IsMessageBoxOpen(); }

bool Driver::WaitMessageBox(int timeoutMs) {
    return PollUntil([] { return plat::IsMessageBoxOpen(); }, timeoutMs);
}

bool Driver::AnswerMessageBox(int result) { return plat::AnswerMessageBox(result); }

std::vector<MessageBoxRecord> Driver::MessageBoxes() const { return MessageBoxLog(); }

std::vector<std::string> Driver::TraceLines() const {
    std::lock_guard lock(trace_->mutex);
    return trace_->lines;
}

std::vector<std::string> Driver::TraceLines(std::string_view channel) const {
    std::vector<std::string> out;
    std::string prefix = std::string(channel) + ": ";
    std::lock_guard lock(trace_->mutex);
    for (const std::string &l : trace_->lines)
        if (l.starts_with(prefix)) out.push_back(l.substr(prefix.size()));
    return out;
}

bool Driver::WaitTrace(std::string_view channel, std::string_view containing, int timeoutMs) {
    return PollUntil(
        [&] {
            for (const std::string &l : TraceLines(channel))
                if (l.find(containing) != std::string::npos) return true;
            return false;
        },
        timeoutMs);
}

float Driver::VoiceLevel(const std::string &name, int ms) const { return plat::VoiceLevel(name, ms); }

std::vector<std::string> Driver::Voices() const { return MeteredVoices(); }

void Driver::SetSpeed(double factor) { SetClockSpeed(factor); }

bool Driver::Running() const {
    std::lock_guard lock(mutex_);
    return !ended_ && thread_.joinable();
}

bool Driver::WaitExit(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return ended_; });
}

std::optional<int> Driver::ExitCode() const {
    std::lock_guard lock(mutex_);
    if (!ended_) return std::nullopt;
    return exitCode_;
}

}  // namespace plat::testing
