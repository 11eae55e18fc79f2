/*
 * Runs a program's entry function on its own thread inside the test process and lets a test steer
 * it from outside. Input goes in as posted events; results come back from the display, the message
 * boxes, the captured trace and the exit code, mostly by polling against a real-time limit. Work
 * that has to run between the program's messages is handed over as one pending step, which a timer
 * callback executes. The repaint check builds on that: it waits for idle, stops the platform
 * clock, redraws everything and compares the pixels before and after.
 */
#include "testing/driver.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "host/synthetic_input.h"
#include "internal/audio.h"
#include "internal/clock.h"
#include "internal/content_files.h"
#include "internal/display.h"
#include "internal/live_areas.h"
#include "internal/mixer.h"
#include "internal/trace.h"
#include "testing/hooks.h"

namespace plat::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Polls in short steps: the conditions are cheap reads of shared state.
template <typename F>
bool PollUntil(F condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the deadline, so a timeout of 0 still gets one look, and a condition that
        // came true during the last sleep counts as success.
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The step waiting for the window thread, and whether it ran.
std::mutex stepMutex;
// Borrowed from the caller of OnWindowThread and guarded by stepMutex. Null means no step is
// waiting.
const std::function<void()> *pendingStep = nullptr;
// Atomic because OnWindowThread polls it without taking stepMutex.
std::atomic<bool> stepDone{false};

// The timer is killed first, so it fires once even if the step pumps messages. stepMutex stays
// held while the step runs: a caller that times out meanwhile must wait for it, and the function
// it lent stays alive. For the same reason a step must not call OnWindowThread, which would lock
// the mutex again.
void CALLBACK RunPendingStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::lock_guard lock(stepMutex);
    // The caller gave up before the timer fired, or an earlier timer has already run this step.
    if (!pendingStep) return;
    (*pendingStep)();
    pendingStep = nullptr;
    stepDone = true;
}

// The clock stands this still while the oracle repaints: timers, pauses,
// transitions and films wait.
constexpr double kStoppedClock = 1e-9;
// A repaint that does not validate within this many paints never ends.
constexpr int kMaxPaints = 10000;
// How long the display must stay unchanged for a quiet point (real time).
constexpr int kQuietMs = 40;
// How long the clock stays stopped after the repaint (real time), so that a
// change another thread of the program decided on before the clock stopped
// shows as that thread's write.
constexpr int kSettleMs = 20;

// Right and bottom are exclusive: a rectangle from 0 to 10 holds x = 9 but not x = 10.
bool InAny(const std::vector<DisplayRect> &rects, int x, int y) {
    for (const DisplayRect &r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// The same pixels outside the left-out rectangles.
bool SameOutside(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int width,
                 const std::vector<DisplayRect> &leftOut) {
    // Images of different size count as changed; the check also keeps b[i] within range below.
    if (a.size() != b.size()) return false;
    // The index is turned back into a position for differing pixels: at width 640, i = 1285 is x =
    // 5, y = 2.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !InAny(leftOut, int(i % size_t(width)), int(i / size_t(width)))) return false;
    return true;
}

// The bounding rectangles of the differing areas: pixels that differ are
// grouped by 8 x 8 cells, cells that touch make one area.
std::vector<DisplayRect> DifferingAreas(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int width,
                                        int height, const std::vector<DisplayRect> &leftOut) {
    // Both images must hold width x height pixels; their sizes are not compared here. The cell
    // counts round up so that the right and bottom edges are covered: a width of 20 gives 3 cells,
    // the last one 4 pixels wide.
    constexpr int kCell = 8;
    const int cw = (width + kCell - 1) / kCell, ch = (height + kCell - 1) / kCell;
    // Tight bounds of the differing pixels inside each cell, meaningful only where marked is set.
    // The reported areas are therefore exact to the pixel, although the grouping is by cell.
    std::vector<DisplayRect> cellBox(size_t(cw) * size_t(ch), DisplayRect{});
    std::vector<bool> marked(size_t(cw) * size_t(ch), false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (a[i] == b[i] || InAny(leftOut, x, y)) continue;
            const size_t c = size_t(y / kCell) * size_t(cw) + size_t(x / kCell);
            DisplayRect &box = cellBox[c];
            if (!marked[c]) {
                marked[c] = true;
                box = {x, y, x + 1, y + 1};
            } else {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    std::vector<DisplayRect> out;
    std::vector<bool> seen(marked.size(), false);
    // A flood fill over the marked cells, diagonal neighbours included. Differences at (7, 0) and
    // (8, 9) lie in cells (0, 0) and (1, 1), which touch at a corner, so they make one area (7,
    // 0)-(9, 10). Differences at x = 0 and x = 16 in one row have an unmarked cell between them
    // and stay two areas.
    for (size_t start = 0; start < marked.size(); ++start) {
        if (!marked[start] || seen[start]) continue;
        DisplayRect area = cellBox[start];
        std::vector<size_t> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const size_t c = todo.back();
            todo.pop_back();
            const DisplayRect &box = cellBox[c];
            area = {std::min(area.left, box.left), std::min(area.top, box.top), std::max(area.right, box.right),
                    std::max(area.bottom, box.bottom)};
            const int cx = int(c % size_t(cw)), cy = int(c / size_t(cw));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
                    const size_t n = size_t(ny) * size_t(cw) + size_t(nx);
                    if (marked[n] && !seen[n]) {
                        // Marked when pushed, not when popped; otherwise a cell with several
                        // marked neighbours would enter the list more than once.
                        seen[n] = true;
                        todo.push_back(n);
                    }
                }
        }
        out.push_back(area);
    }
    return out;
}

// What changes on its own: films that play and the blinking caret.
std::vector<DisplayRect> LiveAreas() {
    std::vector<DisplayRect> out;
    for (HWND w : PlayingMovieWindows()) {
        RECT r{};
        if (IsWindowVisible(w) && GetWindowRect(w, &r)) out.push_back({r.left, r.top, r.right, r.bottom});
    }
    if (RECT caret{}; CaretDisplayRect(&caret)) out.push_back({caret.left, caret.top, caret.right, caret.bottom});
    return out;
}

// Whether another thread wrote into the display outside the left-out
// rectangles since the watch began or since the last look.
bool OtherThreadsWroteOutside(const std::vector<DisplayRect> &leftOut) {
    Region written;
    // Taking the writes empties the record, so each call judges what came since the previous one.
    // A write that is only partly inside a left-out rectangle still counts: 10 pixels wide with 8
    // left out leaves a strip of 2.
    for (const IntRect &r : TakeOtherThreadsWrites()) written.Union(r);
    for (const DisplayRect &r : leftOut) written.Subtract(IntRect{r.left, r.top, r.right, r.bottom});
    return !written.Empty();
}

// Every window from the desktop down invalidated with erase, erased at once,
// then painted in the order the queue gives; false when the paints never
// validated. A quit taken on the way is posted again.
bool RepaintEverything() {
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_ERASENOW);
    MSG m;
    // WM_PAINT keeps coming back until its window is validated, so the loop ends by itself once
    // every window has painted. The limit catches a window whose handler never validates.
    for (int n = 0; n < kMaxPaints; ++n) {
        if (!PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) return true;
        // PeekMessage hands out WM_QUIT whatever the filter says. Swallowing it here would leave
        // the program's own loop running, hence the new post.
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            return true;
        }
        DispatchMessageA(&m);
    }
    return false;
}

std::string Name(const DisplayRect &r) {
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ") " << r.right - r.left << " x "
      << r.bottom - r.top;
    return s.str();
}

}  // namespace

std::string RepaintCheck::Describe() const {
    std::string out;
    for (const DisplayRect &r : differences) out += (out.empty() ? "" : "; ") + Name(r);
    return out;
}

// The disc is entered first, so a failure throws before the listener is set or the thread exists.
// The thread starts last because the program may draw, play sound or trace from its first
// instruction.
Driver::Driver(ProgramEntry entry, DriverOptions options) {
    namespace fs = std::filesystem;
    outputDir_ = options.outputDir;
    if (outputDir_.empty()) {
        // The option wins, then a non-empty environment variable, then a folder under the current
        // directory.
        const char *env = std::getenv("ROVENGAL_TEST_OUTPUT");
        outputDir_ = env && *env ? std::string(env) : (fs::current_path() / "test-output").string();
    }
    // Made absolute now, so a later change of the current directory does not move the output.
    outputDir_ = fs::absolute(outputDir_).string();
    if (!options.disc.empty()) {
        std::string error;
        if (!EnterDisc(options.disc, &error))
            throw std::runtime_error("cannot run from the disc " + options.disc + ": " + error);
    }
    // Captures a copy of trace_ instead of this. Trace calls its listener outside its own lock, so
    // a call may still be under way after the listener has been replaced.
    SetTraceListener([store = trace_](std::string_view channel, std::string_view details) {
        std::string line;
        line.append(channel).append(": ").append(details);
        std::lock_guard lock(store->mutex);
        store->lines.push_back(std::move(line));
    });
    CreateDisplay(options.width, options.height, options.bits);
    SetClockSpeed(options.speed);
    StartAudio(AudioOptions{});  // the headless sink
    thread_ = std::thread([this, entry] { RunEntry(entry); });
}

void Driver::RunEntry(ProgramEntry entry) {
    char commandLine[1] = {0};
    // Called without mutex_, so Running and WaitExit can be used from the test while the program
    // runs; the lock is taken just to publish the result.
    int code = entry(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    std::lock_guard lock(mutex_);
    ended_ = true;
    exitCode_ = code;
    changed_.notify_all();
}

// Asks again each round, because a message box or an inner message loop may use up a single quit.
// The deadline is checked between rounds of up to a second, so a limit of 2500 ms can take about 3
// s. Returns true at once when there is no thread left to end.
bool Driver::Shutdown(int timeoutMs) {
    if (!thread_.joinable()) return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (Clock::now() >= deadline) {
            // The program is still running and can't be stopped by force, so its thread is let go
            // and the audio is left on for it.
            thread_.detach();
            SetTraceListener(nullptr);
            return false;
        }
        if (plat::IsMessageBoxOpen()) plat::AnswerMessageBox(IDOK);
        PostQuitMessage(0);
        WaitExit(1000);
    }
    // ended_ is set shortly before the thread returns; the join waits out the rest, and audio
    // stops only after that.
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
    // A chord that can't be read throws before anything is posted, so no key is left half pressed.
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

// Waits in slices of 20 ms so that the program's end is noticed early. False means either that it
// ended or that time ran out; Running tells which.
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

// Runs the step through a timer callback and waits for it. There is one slot, so calls must not
// overlap. False can also be returned for a step that finished just after the last poll.
bool Driver::OnWindowThread(const std::function<void()> &step, int timeoutMs) {
    {
        std::lock_guard lock(stepMutex);
        pendingStep = &step;
        stepDone = false;
    }
    const bool ran =
        SetTimer(nullptr, 0, 1, &RunPendingStep) != 0 && PollUntil([] { return stepDone.load(); }, timeoutMs);
    // Blocks while the step is in progress, then clears the pointer before the caller's function
    // goes out of scope; a timer that fires later finds nothing to run.
    std::lock_guard lock(stepMutex);
    pendingStep = nullptr;
    return ran;
}

uint32_t Driver::Pixel(int x, int y) const { return ReadDisplayPixel(x, y); }

// Tries round after round until one is undisturbed from start to finish. If the program ends or
// time runs out first, quiet stays false and the other fields must not be relied on.
RepaintCheck Driver::CheckRepaint(int timeoutMs, const std::function<bool()> &underWay) {
    RepaintCheck result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int width = DisplayWidth(), height = DisplayHeight();
    while (Clock::now() < deadline) {
        // At least 1 ms, since the deadline may have passed between the loop test and this line.
        if (!WaitIdle(int(std::max<int64_t>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()))))
            return result;
        // Compared with the copy taken inside the step, at least kQuietMs later, to catch drawing
        // that goes on while the program looks idle.
        const std::vector<uint32_t> early = CopyDisplayRgb();
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
        bool quiet = false;
        std::vector<uint32_t> shown, repainted;
        const bool ran = OnWindowThread(
            [&] {
                const double speed = ClockSpeed();
                // Stopped before the live areas and the picture are taken, so that films and the
                // caret hold still from here until the speed is restored.
                SetClockSpeed(kStoppedClock);
                result.leftOut = LiveAreas();
                // A thread of the program that read the clock just before it
                // stopped may still be turning a page or drawing a frame: what
                // it writes from here on spoils the comparison.
                WatchOtherThreadsWrites();
                shown = CopyDisplayRgb();
                MSG waiting;
                // Three signs of quiet: no change since the early copy outside the live areas,
                // nothing under way by the caller's own test, and no next message other than a
                // timer's. Timers are let through because a program with a periodic one might
                // otherwise never count as quiet. PM_NOREMOVE leaves the message for the program.
                quiet = SameOutside(early, shown, width, result.leftOut) && !(underWay && underWay()) &&
                        !(PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) && waiting.message != WM_TIMER);
                if (quiet) {
                    result.settled = RepaintEverything();
                    // Copied before the settling sleep, so a late write by another thread shows up
                    // in the watch and not in this picture.
                    repainted = CopyDisplayRgb();
                    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
                    // Something that began meanwhile on another thread spoils the comparison.
                    quiet = !(underWay && underWay()) && !OtherThreadsWroteOutside(result.leftOut);
                }
                // Reached on the quiet and the busy path alike; without it the program would go on
                // with a stopped clock.
                EndWatchingWrites();
                SetClockSpeed(speed);
            },
            int(std::max<int64_t>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count())));
        if (!ran) return result;
        if (!quiet) continue;  // something was still drawing: a transition, a slide being built
        result.quiet = true;
        // Has to come before the moves below, which empty both pictures.
        result.differences = DifferingAreas(shown, repainted, width, height, result.leftOut);
        if (!result.differences.empty()) {
            // Kept for SaveRepaintDifference. A check without differences leaves the pair of an
            // earlier one in place.
            lastShown_ = std::move(shown);
            lastRepainted_ = std::move(repainted);
        }
        return result;
    }
    return result;
}

::testing::AssertionResult Driver::RepaintsAlike(std::string_view step, const std::function<bool()> &underWay,
                                                 int timeoutMs) {
    const RepaintCheck check = CheckRepaint(timeoutMs, underWay);
    // Asked first, because settled and differences mean something only at a quiet point.
    if (!check.quiet) return ::testing::AssertionFailure() << step << ": no quiet point to check the display at";
    if (!check.settled) return ::testing::AssertionFailure() << step << ": a full repaint never validated";
    if (check.differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step << ": the display differs from its full repaint at "
                                         << check.Describe() << " (" << SaveRepaintDifference(step) << ")";
}

std::string Driver::SaveRepaintDifference(std::string_view name) const {
    if (lastShown_.empty()) return "nothing saved";
    std::string base = std::string(name);
    // The step text becomes a file name: "page 3/next" turns into "page-3-next". Two steps that
    // differ only in punctuation share their files.
    for (char &c : base)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code keeps this from throwing; if the folder is missing, saving fails and the text
    // says so.
    fs::create_directories(outputDir_, ec);
    const std::string shownPath = (fs::path(outputDir_) / (base + "-shown.png")).string();
    const std::string repaintedPath = (fs::path(outputDir_) / (base + "-repainted.png")).string();
    // The pictures carry no size of their own, so the display must still have the size it had at
    // the check.
    const bool saved = SavePng(shownPath, DisplayWidth(), DisplayHeight(), lastShown_.data()) &&
                       SavePng(repaintedPath, DisplayWidth(), DisplayHeight(), lastRepainted_.data());
    return saved ? "saved as " + shownPath + " and " + repaintedPath : "not saved";
}

// Returns the full path, or an empty string when saving failed. The name is used as given,
// extension included.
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
    // The separator is part of the prefix, so channel "exec" does not match a line of "execute". A
    // line "exec: calc -> unknown program" comes back as "calc -> unknown program".
    std::string prefix = std::string(channel) + ": ";
    std::lock_guard lock(trace_->mutex);
    for (const std::string &l : trace_->lines)
        if (l.starts_with(prefix)) out.push_back(l.substr(prefix.size()));
    return out;
}

bool Driver::WaitTrace(std::string_view channel, std::string_view containing, int timeoutMs) {
    return PollUntil(
        [&] {
            // Searches the whole log at each poll, so a matching line from before the call
            // satisfies it at once.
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
    // Also false after Shutdown has timed out and detached the thread, although the program may
    // still be going.
    return !ended_ && thread_.joinable();
}

bool Driver::WaitExit(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // The predicate makes this return at once when the program ended before the call, so a
    // notification sent earlier is not missed.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return ended_; });
}

std::optional<int> Driver::ExitCode() const {
    std::lock_guard lock(mutex_);
    // Empty until the entry function returns, which keeps "still running" apart from an exit code
    // of 0.
    if (!ended_) return std::nullopt;
    return exitCode_;
}

}  // namespace plat::testing
