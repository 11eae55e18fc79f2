#include "internal/host.h"

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "host/audio_backends.h"
#include "host/display_backends.h"
#include "host/host_menu.h"
#include "host/host_options.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "internal/audio.h"
#include "internal/backend.h"
#include "internal/clock.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/cp1251.h"
#include "internal/display.h"
#include "internal/trace.h"

namespace plat {
namespace {

std::string ProgramName(int argc, char **argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "rovengal";
    return std::filesystem::path(argv[0]).filename().string();
}

// Host file names are given relative to where the host was started; the
// program then runs from the disc folder.
void MakeAbsolute(std::string *path) {
    if (path->empty()) return;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(*path, ec);
    if (!ec) *path = abs.string();
}

// The program's threads mostly sleep; each one's own allocation arena would
// keep the pictures and sound it once decoded. One arena serves them all (they
// seldom allocate at the same moment), and blocks of a picture's size go back
// to the system when freed instead of raising the threshold under which the
// heap keeps them.
void TuneAllocator() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

// --show-message: the text in a message box of its own, on a window of its
// own, in place of the program.
std::string g_message;
int ShowMessageEntry(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string text = Utf8ToCp1251(g_message);
    MessageBoxA(nullptr, text.c_str(), Utf8ToCp1251("Ровенгал").c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 2;
}

}  // namespace

int RunHost(int argc, char **argv, ProgramEntry entry) {
    const std::string prog = ProgramName(argc, argv);
    HostOptions o;
    std::string error;
    if (!ParseHostOptions(argc, argv, &o, &error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", prog.c_str(), error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(HostUsage(prog.c_str()).c_str(), stdout);
        return 0;
    }
    TuneAllocator();

    if (!o.message.empty()) {
        // Said on standard error too, for a launcher started from a terminal
        // or a machine without a display.
        std::fprintf(stderr, "%s: %s\n", prog.c_str(), o.message.c_str());
        g_message = o.message;
        entry = ShowMessageEntry;
        o.disc.clear();
        o.script.clear();
        o.width = 640;
        o.height = 240;
        if (!o.headless) o.window = true;
    }

    std::error_code ec;
    const std::string startDir = std::filesystem::current_path(ec).string();
    MakeAbsolute(&o.screenshot);
    MakeAbsolute(&o.trace);
    MakeAbsolute(&o.soundFont);
    MakeAbsolute(&o.script);

    // The whole script is read before anything starts, so a typo stops the
    // run at once instead of halfway through.
    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        ScriptError se;
        if (!LoadScript(o.script, &script, &se)) {
            if (se.line > 0)
                std::fprintf(stderr, "%s: %s:%d: %s\n", prog.c_str(), o.script.c_str(), se.line, se.message.c_str());
            else
                std::fprintf(stderr, "%s: %s\n", prog.c_str(), se.message.c_str());
            return 2;
        }
    }

    if (!o.disc.empty()) {
        std::string why;
        if (!EnterDisc(o.disc, &why)) {
            std::fprintf(stderr, "%s: cannot run from the disc \"%s\": %s\n", prog.c_str(), o.disc.c_str(),
                         why.c_str());
            return 2;
        }
    }

    if (!o.trace.empty() && !OpenTrace(o.trace)) {
        std::fprintf(stderr, "%s: cannot write the trace file \"%s\": %s\n", prog.c_str(), o.trace.c_str(),
                     std::strerror(errno));
        return 2;
    }

    CreateDisplay(o.width, o.height, o.bits);
    SetClockSpeed(o.speed);

    const DisplayBackend &backend = *FindDisplayBackend(o.headless ? "headless" : "sdl");
    {
        SdlOptions sdl;
        sdl.window = o.window;
        sdl.scale = o.scale;
        sdl.mode = o.scaleMode;
        std::string reason, warning;
        if (!backend.probe(&reason) || !backend.start(sdl, &reason, &warning)) {
            if (!o.message.empty()) return 2;  // said on standard error already
            if (reason.empty()) reason = "no display could be opened";
            if (reason.find("--headless") == std::string::npos) reason += " (run with --headless to go without one)";
            std::fprintf(stderr, "%s: %s\n", prog.c_str(), reason.c_str());
            CloseTrace();
            return 1;
        }
        if (!warning.empty()) std::fprintf(stderr, "%s: %s\n", prog.c_str(), warning.c_str());
    }

    // The host menu (F12) and its remembered volumes; the program's volume
    // control is the menu's volume page.
    ConnectHostMenu(backend.shows);

    AudioOptions audio;
    audio.makeSink = FindAudioBackend(backend.shows && o.message.empty() ? "sdl" : "headless")->make;
    audio.soundFont = o.soundFont;
    if (!StartAudio(audio)) std::fprintf(stderr, "%s: no sound device could be opened; sound is off\n", prog.c_str());

    std::unique_ptr<ScriptRunner> runner;
    if (!script.empty()) {
        runner = std::make_unique<ScriptRunner>(std::move(script), startDir);
        runner->Start();
    }

    char commandLine[1] = {0};
    // The program names content relative to its disc only.
    SetHostPathsAllowed(false);
    const int code = entry(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);

    if (!o.screenshot.empty() && !SaveDisplayPng(o.screenshot))
        std::fprintf(stderr, "%s: cannot write the screenshot \"%s\"\n", prog.c_str(), o.screenshot.c_str());
    if (runner) {
        runner->ProgramEnded(code);
        runner->Join();
    }
    DisconnectHostMenu();
    StopAudio();
    backend.stop();
    CloseTrace();
    return code;
}

}  // namespace plat
