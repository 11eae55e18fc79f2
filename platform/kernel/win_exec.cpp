// WinExec: the Windows programs the guide starts, mapped to host programs. A
// fixed table, no shell: the command line never reaches an interpreter.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "internal/cp1251.h"
#include "internal/trace.h"

extern char **environ;

namespace plat {
namespace {

struct HostProgram {
    const char *file;
    const char *argument;  // null: none
};

struct ProgramMapping {
    const char *windowsName;  // lower case, with extension
    std::vector<HostProgram> candidates;
};

// The volume control: the first mixer program installed on this host.
const std::vector<ProgramMapping> &Mappings() {
    static const std::vector<ProgramMapping> table = {
        {"sndvol32.exe",
         {{"pavucontrol", nullptr},
          {"gnome-control-center", "sound"},
          {"mate-volume-control", nullptr},
          {"xfce4-mixer", nullptr}}},
    };
    return table;
}

// The program part of a command line: the first word (or quoted string),
// without its folder, in lower case, ".exe" added when there is no extension.
std::string ProgramName(std::string_view cmd) {
    while (!cmd.empty() && (cmd.front() == ' ' || cmd.front() == '\t')) cmd.remove_prefix(1);
    std::string_view word;
    if (!cmd.empty() && cmd.front() == '"') {
        cmd.remove_prefix(1);
        word = cmd.substr(0, cmd.find('"'));
    } else {
        word = cmd.substr(0, cmd.find_first_of(" \t"));
    }
    const size_t slash = word.find_last_of("\\/:");
    if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
    std::string name;
    for (char c : word) name += char(Cp1251Lower(static_cast<unsigned char>(c)));
    if (!name.empty() && name.find('.') == std::string::npos) name += ".exe";
    return name;
}

std::string FindOnPath(const char *file) {
    const char *path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (true) {
        const size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + file;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

bool Spawn(const std::string &path, const HostProgram &program) {
    std::vector<char *> argv;
    std::string arg0 = program.file, arg1 = program.argument ? program.argument : "";
    argv.push_back(arg0.data());
    if (program.argument) argv.push_back(arg1.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    // Its own session: the mixer outlives the guide and ignores its terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    // The caller never waits; a detached reaper keeps the child from lingering
    // as a zombie once it exits.
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace
}  // namespace plat

using namespace plat;

UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT) {
    constexpr UINT kStarted = 33, kFileNotFound = 2;
    const std::string asked = Cp1251ToUtf8(lpCmdLine ? lpCmdLine : "");
    const std::string name = ProgramName(lpCmdLine ? lpCmdLine : "");
    for (const ProgramMapping &m : Mappings()) {
        if (name != m.windowsName) continue;
        for (const HostProgram &p : m.candidates) {
            const std::string path = FindOnPath(p.file);
            if (path.empty()) continue;
            if (Spawn(path, p)) {
                Trace("exec", asked + " -> " + p.file + (p.argument ? std::string(" ") + p.argument : ""));
                return kStarted;
            }
        }
        Trace("exec", asked + " -> no host program installed");
        return kFileNotFound;
    }
    Trace("exec", asked + " -> unknown program");
    return kFileNotFound;
}
