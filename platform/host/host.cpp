#include "internal/host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "host/host_options.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "internal/audio.h"
#include "internal/backend.h"
#include "internal/clock.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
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

    if (!o.headless) {
        SdlOptions sdl;
        sdl.window = o.window;
        sdl.scale = o.scale;
        sdl.smooth = o.smooth;
        std::string reason;
        if (!StartSdlBackend(sdl, &reason)) {
            if (reason.empty()) reason = "no display could be opened";
            if (reason.find("--headless") == std::string::npos) reason += " (run with --headless to go without one)";
            std::fprintf(stderr, "%s: %s\n", prog.c_str(), reason.c_str());
            CloseTrace();
            return 1;
        }
    }

    AudioOptions audio;
    audio.output = o.headless ? AudioOutput::Headless : AudioOutput::Sdl;
    audio.soundFont = o.soundFont;
    StartAudio(audio);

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
    StopAudio();
    if (!o.headless) StopSdlBackend();
    CloseTrace();
    return code;
}

}  // namespace plat
