// mciSendStringA: parses the command, finds the device by alias and runs the
// command on it. The table lock is held only to look up, reserve or remove an
// alias, so a "play ... wait" or a slow open blocks nobody but its caller.
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "internal/clock.h"
#include "internal/content_path.h"
#include "internal/cp1251.h"
#include "internal/live_areas.h"
#include "internal/process_state.h"
#include "internal/trace.h"
#include "winmm/mci_command.h"
#include "winmm/mci_devices.h"

namespace plat::mci {
namespace {

struct Entry {
    std::shared_ptr<Device> device;  // null while the open is in progress
};

// The mutex guards both maps. Code that needs a device copies or moves its shared_ptr out under
// the lock and calls the device after letting go, so a slow driver never holds up commands for
// other aliases.
struct DeviceTable {
    std::mutex mutex;
    std::map<std::string, Entry> byAlias;           // lower-case alias
    std::map<std::string, std::string> lastStatus;  // alias -> last traced status line
};

// In the process record: program threads may still send commands while the
// process exits, and devices must not be torn down under them.
DeviceTable &Table() { return Process().mciDevices.Get<DeviceTable>(); }

// None stands for "not recognized"; OpenCommand turns it into an error before it reserves
// anything.
enum class DeviceType { None, Sequencer, Wave, Video };

DeviceType TypeByName(const std::string &type) {
    if (type == "sequencer") return DeviceType::Sequencer;
    if (type == "waveaudio") return DeviceType::Wave;
    if (type == "avivideo" || type == "digitalvideo") return DeviceType::Video;
    return DeviceType::None;
}

// Picks the driver from the text after the last dot, in any letter case. A dot that comes before
// the last slash belongs to a folder: in "music.v2/track" the dot is at 5 and the slash at 8, so
// the result is None.
DeviceType TypeByExtension(const std::string &element) {
    const size_t dot = element.find_last_of('.');
    const size_t slash = element.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return DeviceType::None;
    const std::string ext = Lower(element.substr(dot + 1));
    if (ext == "mid" || ext == "rmi") return DeviceType::Sequencer;
    if (ext == "wav") return DeviceType::Wave;
    if (ext == "avi") return DeviceType::Video;
    return DeviceType::None;
}

// Opens in three steps: reserve the alias under the lock, load the file without it, then lock
// again to fill in the device or take the reservation back. Other threads see the null entry in
// between and get "not ready" answers.
uint32_t OpenCommand(const Command &cmd) {
    DeviceTable &t = Table();
    // Without an alias the element itself becomes the name, so later commands must address the
    // device by the same text it was opened with, letter case aside.
    const std::string alias = cmd.alias.empty() ? cmd.device : cmd.alias;
    const std::string key = Lower(alias);
    // CloseCommand reads "all" as every open device, so a device of that name could not be closed
    // on its own.
    if (key == "all") return MCIERR_CANNOT_USE_ALL;
    DeviceType type = cmd.type.empty() ? TypeByExtension(cmd.device) : TypeByName(cmd.type);
    // An explicit type that is unknown is a bad device name; with no type given, it is the file's
    // extension that failed to tell one.
    if (type == DeviceType::None) return cmd.type.empty() ? MCIERR_EXTENSION_NOT_FOUND : MCIERR_INVALID_DEVICE_NAME;
    {
        std::lock_guard lock(t.mutex);
        // A reservation counts as taken too, so of two threads opening the same alias at once the
        // second fails here, before it touches the file.
        if (t.byAlias.count(key)) return cmd.alias.empty() ? MCIERR_DEVICE_OPEN : MCIERR_DUPLICATE_ALIAS;
        t.byAlias[key] = Entry{};  // reserved while the file is read
        // Forgets the last status line traced under this name, so that the first status query on
        // the new device is traced even if its answer is the same.
        t.lastStatus.erase(key);
    }
    uint32_t err = 0;
    std::unique_ptr<Device> device;
    // From here to the second lock the table is free. The reservation stays put meanwhile:
    // CloseCommand refuses a null entry and "close all" steps over it.
    const auto path = ResolveContentPath(cmd.device.c_str());
    if (!path) {
        err = MCIERR_FILE_NOT_FOUND;
    } else {
        OpenArgs args;
        args.path = *path;
        args.alias = alias;
        args.hasParent = cmd.hasParent;
        args.parent = reinterpret_cast<HWND>(static_cast<intptr_t>(cmd.parent));
        args.style = cmd.style;
        switch (type) {
            case DeviceType::Sequencer:
                err = OpenSequencerDevice(args, &device);
                break;
            case DeviceType::Wave:
                err = OpenWaveDevice(args, &device);
                break;
            case DeviceType::Video:
                err = OpenVideoDevice(args, &device);
                break;
            case DeviceType::None:
                break;
        }
    }
    std::lock_guard lock(t.mutex);
    // A driver that reports success but hands over no device counts as a failed load. Either way
    // the reservation has to go, or the alias would stay taken and "not ready" from then on.
    if (err || !device) {
        t.byAlias.erase(key);
        return err ? err : MCIERR_CANNOT_LOAD_DRIVER;
    }
    t.byAlias[key].device = std::move(device);
    return 0;
}

// Takes devices out of the table under the lock and closes them after it. Moving the pointer out
// and erasing the entry in one locked step means that only one thread can get hold of a device,
// which keeps Close to a single call.
uint32_t CloseCommand(const Command &cmd) {
    DeviceTable &t = Table();
    std::vector<std::shared_ptr<Device>> closing;
    {
        std::lock_guard lock(t.mutex);
        const std::string key = Lower(cmd.device);
        if (key == "all") {
            for (auto it = t.byAlias.begin(); it != t.byAlias.end();) {
                // An entry still being opened is left alone, since OpenCommand will fill it in;
                // "close all" therefore does not wait for or cancel an open in progress.
                if (it->second.device) {
                    closing.push_back(std::move(it->second.device));
                    it = t.byAlias.erase(it);
                } else {
                    ++it;
                }
            }
            t.lastStatus.clear();
        } else {
            auto it = t.byAlias.find(key);
            if (it == t.byAlias.end()) return MCIERR_INVALID_DEVICE_NAME;
            if (!it->second.device) return MCIERR_DEVICE_NOT_READY;
            closing.push_back(std::move(it->second.device));
            t.byAlias.erase(it);
            t.lastStatus.erase(key);
        }
    }
    // A command running on another thread may still hold its own shared_ptr, for example a play
    // that waits. Close ends its playing, and the object is destroyed when the last holder lets
    // go. With "all" and nothing open the list is empty and the command succeeds.
    for (auto &d : closing) d->Close();
    return 0;
}

// Keeps the full answer for the trace and copies as much as fits for the program, with a
// terminating zero. "stopped" has 7 characters: a buffer of 8 takes it whole, one of 7 gets
// "stoppe" and MCIERR_PARAM_OVERFLOW.
uint32_t SetAnswer(const std::string &answer, LPSTR ret, UINT retLen, std::string *traced) {
    *traced = answer;
    // No buffer is no error: the program just does not want the answer. The test also keeps retLen
    // - 1 below from wrapping around at zero.
    if (!ret || retLen == 0) return 0;
    const size_t n = std::min<size_t>(answer.size(), retLen - 1);
    std::memcpy(ret, answer.data(), n);
    ret[n] = 0;
    return answer.size() < retLen ? 0 : MCIERR_PARAM_OVERFLOW;
}

// Runs every verb but open and close on one device. The shared_ptr copied under the lock keeps the
// device alive until the command returns, even if another thread closes the alias in the meantime.
uint32_t DeviceCommand(const Command &cmd, LPSTR ret, UINT retLen, std::string *answer) {
    DeviceTable &t = Table();
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.byAlias.find(Lower(cmd.device));
        if (it == t.byAlias.end())
            return Lower(cmd.device) == "all" ? MCIERR_CANNOT_USE_ALL : MCIERR_INVALID_DEVICE_NAME;
        device = it->second.device;
    }
    if (!device) {
        // While the open is in progress the mode can still be asked for and succeeds with "not
        // ready"; the other commands fail.
        if (cmd.verb == Verb::Status && cmd.item == StatusItem::Mode)
            return SetAnswer("not ready", ret, retLen, answer);
        return MCIERR_DEVICE_NOT_READY;
    }
    // Waiters hear of the commands that change a device's mode; the ones
    // that leave it as it was (a stop of a stopped device) wake nobody.
    const bool mayChange = cmd.verb == Verb::Play || cmd.verb == Verb::Stop || cmd.verb == Verb::Pause ||
                           cmd.verb == Verb::Resume || cmd.verb == Verb::Seek;
    // Has to be read before the command runs, as it is what the mode afterwards is compared with.
    // Verbs that skip it never call the lambda below, so their NotReady is not used.
    const Mode before = mayChange ? device->GetMode() : Mode::NotReady;
    // The device call is the argument, so it has finished by the time the body reads the mode
    // again. The error passes through unchanged, and a command that failed still reports if the
    // mode moved.
    auto changing = [&](uint32_t err) {
        if (device->GetMode() != before) ReportModeChange();
        return err;
    };
    switch (cmd.verb) {
        case Verb::Play: {
            if (uint32_t e = changing(device->Play(cmd.hasFrom, cmd.from, cmd.hasTo, cmd.to, cmd.repeat))) return e;
            // The start of playing has already been reported by now, so listeners hear of it
            // before this thread blocks. The table lock is not held, which lets another thread
            // stop or close the device and so end the wait.
            if (cmd.wait) device->WaitWhilePlaying();
            return 0;
        }
        case Verb::Stop:
            return changing(device->Stop());
        case Verb::Pause:
            return changing(device->Pause());
        case Verb::Resume:
            return changing(device->Resume());
        case Verb::Seek:
            return changing(device->Seek(cmd.seek, cmd.seekTo));
        case Verb::Put:
            return device->Put(cmd.put, cmd.hasRect, cmd.rect);
        // A set on an open device reports success without passing anything to it.
        case Verb::Set:
            return 0;
        case Verb::Status:
            switch (cmd.item) {
                case StatusItem::Mode:
                    return SetAnswer(ModeName(device->GetMode()), ret, retLen, answer);
                case StatusItem::Length:
                    return SetAnswer(std::to_string(device->LengthMs()), ret, retLen, answer);
                case StatusItem::Position:
                    return SetAnswer(std::to_string(device->PositionMs()), ret, retLen, answer);
                case StatusItem::Ready:
                    return SetAnswer(device->GetMode() == Mode::NotReady ? "false" : "true", ret, retLen, answer);
                case StatusItem::WindowHandle:
                    if (HWND w = device->Window())
                        return SetAnswer(std::to_string(reinterpret_cast<intptr_t>(w)), ret, retLen, answer);
                    return MCIERR_UNSUPPORTED_FUNCTION;
                case StatusItem::None:
                    break;
            }
            return MCIERR_MISSING_PARAMETER;
        // mciSendStringA sends these two to OpenCommand and CloseCommand; they are listed so that
        // the switch names the remaining verbs.
        case Verb::Open:
        case Verb::Close:
            break;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

// Pollers send the same status query thousands of times a second; the trace
// keeps a status line only when its answer changes.
void TraceCommand(const char *text, const Command &cmd, bool parsed, uint32_t err, const std::string &answer) {
    // Builds lines such as: status bgm mode -> 0 "playing". The error code is part of the text
    // that gets compared, so a query that starts to fail is traced as well.
    std::string line = text;
    line += " -> " + std::to_string(err);
    if (!answer.empty()) line += " \"" + answer + "\"";
    if (parsed) {
        DeviceTable &t = Table();
        std::lock_guard lock(t.mutex);
        const std::string key = Lower(cmd.device);
        if (cmd.verb == Verb::Status) {
            std::string &last = t.lastStatus[key];
            if (last == line) return;
            last = line;
        } else if (cmd.verb != Verb::Close) {
            // After any other command the next status line is traced again even if unchanged,
            // which shows the state that followed the command. A successful close has already
            // dropped its lines in CloseCommand.
            t.lastStatus.erase(key);
        }
    }
    // The program's commands are code page 1251, like its file names; the
    // trace is UTF-8 throughout.
    Trace("mci", Cp1251ToUtf8(line));
}

// Pollers send the same few status queries over and over: each thread keeps
// the parse of its last few, which depends on nothing but the text.
struct ParsedStatus {
    std::string text;
    Command cmd;
};
constexpr size_t kKeptParses = 4;
// One set for each thread, so no lock is needed. The slots are reused in turn: a fifth different
// query replaces the first.
thread_local ParsedStatus keptParses[kKeptParses];
thread_local size_t nextKeptParse = 0;

// Looks for exactly the same text; an empty text marks a slot not used yet. The pointer leads into
// this thread's slots and holds until its next KeepParse.
const Command *KeptParse(const char *text) {
    for (const ParsedStatus &p : keptParses)
        if (!p.text.empty() && p.text == text) return &p.cmd;
    return nullptr;
}

void KeepParse(const char *text, const Command &cmd) {
    ParsedStatus &slot = keptParses[nextKeptParse];
    nextKeptParse = (nextKeptParse + 1) % kKeptParses;
    slot.text = text;
    slot.cmd = cmd;
}

}  // namespace

namespace {
// Atomic because one thread may set the procedure while another reports a change.
std::atomic<MCIMODECHANGEPROC> modeChangeProc{nullptr};
}  // namespace

void ReportModeChange() {
    // Loaded once into a local, so a procedure cleared between the test and the call cannot turn
    // into a call through null.
    if (MCIMODECHANGEPROC proc = modeChangeProc.load()) proc();
}

const char *ModeName(Mode mode) {
    switch (mode) {
        case Mode::NotReady:
            return "not ready";
        case Mode::Stopped:
            return "stopped";
        case Mode::Playing:
            return "playing";
        case Mode::Paused:
            return "paused";
    }
    return "not ready";
}

}  // namespace plat::mci

// Copies the devices under the lock and asks them afterwards, since Window and GetMode run driver
// code. The copies keep each device alive even if it is closed during the loop.
std::vector<HWND> plat::PlayingMovieWindows() {
    std::vector<std::shared_ptr<mci::Device>> devices;
    {
        mci::DeviceTable &t = mci::Table();
        std::lock_guard lock(t.mutex);
        for (auto &[alias, entry] : t.byAlias)
            if (entry.device) devices.push_back(entry.device);
    }
    std::vector<HWND> out;
    for (auto &device : devices)
        if (HWND w = device->Window(); w && device->GetMode() == mci::Mode::Playing) out.push_back(w);
    return out;
}

using namespace plat::mci;

// Replaces the previous procedure; null turns the reports off.
void WINAPI mciSetModeChangeProc(MCIMODECHANGEPROC proc) { modeChangeProc.store(proc); }

MCIERROR WINAPI mciSendStringA(LPCSTR lpstrCommand, LPSTR lpstrReturnString, UINT uReturnLength, HWND) {
    // Emptied before anything can fail, so after an error or a command without an answer the
    // program reads an empty string and not what was there before.
    if (lpstrReturnString && uReturnLength) lpstrReturnString[0] = 0;
    if (!lpstrCommand) return MCIERR_NULL_PARAMETER_BLOCK;
    std::string answer;
    // The quick way for pollers. The slot stays valid throughout, because running a status command
    // neither parses nor keeps another one.
    if (const Command *status = KeptParse(lpstrCommand)) {
        const uint32_t err = DeviceCommand(*status, lpstrReturnString, uReturnLength, &answer);
        TraceCommand(lpstrCommand, *status, true, err, answer);
        return err;
    }
    Command cmd;
    uint32_t err = ParseCommand(lpstrCommand, &cmd);
    const bool parsed = err == 0;
    if (parsed && cmd.verb == Verb::Status) KeepParse(lpstrCommand, cmd);
    if (parsed) {
        if (cmd.verb == Verb::Open || cmd.verb == Verb::Close) {
            err = cmd.verb == Verb::Open ? OpenCommand(cmd) : CloseCommand(cmd);
            // Successful opens and closes are reported here, the other mode changes within
            // DeviceCommand. No table lock is held at this point, so the procedure may send
            // commands itself.
            if (err == 0) ReportModeChange();
        } else
            err = DeviceCommand(cmd, lpstrReturnString, uReturnLength, &answer);
    }
    // Commands that did not parse are traced too, but parsed is false for them, so their cmd is
    // not looked at.
    TraceCommand(lpstrCommand, cmd, parsed, err, answer);
    return err;
}

// Writes the text for an error code, cut to fit with a terminating zero. An unknown code still
// gets a generic text, but the result is FALSE.
BOOL WINAPI mciGetErrorStringA(MCIERROR mcierr, LPSTR pszText, UINT cchText) {
    static const std::map<MCIERROR, const char *> kTexts = {
        {0, "The specified command was carried out."},
        {MCIERR_INVALID_DEVICE_ID, "Invalid MCI device ID. Use the ID returned when opening the MCI device."},
        {MCIERR_UNRECOGNIZED_KEYWORD, "The driver cannot recognize the specified command parameter."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
        {MCIERR_HARDWARE, "There is a problem with your media device."},
        {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
        {MCIERR_OUT_OF_MEMORY, "Not enough memory available for this task."},
        {MCIERR_DEVICE_OPEN, "The device name is already being used as an alias by this application."},
        {MCIERR_CANNOT_LOAD_DRIVER, "The specified device driver could not be loaded."},
        {MCIERR_MISSING_COMMAND_STRING, "No command was specified."},
        {MCIERR_PARAM_OVERFLOW, "The output string was too large to fit in the return buffer."},
        {MCIERR_MISSING_STRING_ARGUMENT, "The specified command requires a character-string parameter."},
        {MCIERR_BAD_INTEGER, "The specified integer is invalid for this command."},
        {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter."},
        {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
        {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file."},
        {MCIERR_DEVICE_NOT_READY, "The device driver is not ready."},
        {MCIERR_CANNOT_USE_ALL, "The device name \"all\" is not allowed for this command."},
        {MCIERR_EXTENSION_NOT_FOUND, "Cannot determine the device type from the given filename extension."},
        {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
        {MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together."},
        {MCIERR_DUPLICATE_ALIAS, "The specified alias is already being used in this application."},
        {MCIERR_BAD_CONSTANT, "The value specified for a parameter is unknown."},
        {MCIERR_MISSING_DEVICE_NAME, "No device name was specified."},
        {MCIERR_BAD_TIME_FORMAT, "The specified time format is invalid."},
        {MCIERR_NO_CLOSING_QUOTE, "A closing double-quotation mark is missing."},
        {MCIERR_DUPLICATE_FLAGS, "A parameter or value was specified twice."},
        {MCIERR_INVALID_FILE, "The specified file cannot be played on the specified MCI device."},
        {MCIERR_NULL_PARAMETER_BLOCK, "A null parameter block was passed to MCI."},
    };
    auto it = kTexts.find(mcierr);
    const char *text = it == kTexts.end() ? "Unknown MCI error." : it->second;
    if (pszText && cchText) {
        const size_t n = std::min<size_t>(std::strlen(text), cchText - 1);
        std::memcpy(pszText, text, n);
        pszText[n] = 0;
    }
    return it != kTexts.end();
}

// The clock cut down to 32 bits: it wraps to zero every 2^32 milliseconds, about 49.7 days, so
// times should be compared by unsigned subtraction.
DWORD WINAPI timeGetTime(void) { return DWORD(plat::ClockNowMs()); }
