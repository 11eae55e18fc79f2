// WinExec: the Windows programs the guide starts. The only one is the volume
// control, which the host provides itself; nothing is ever run on the host,
// so the command line never reaches a shell or the PATH.
#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>

#include "internal/cp1251.h"
#include "internal/trace.h"
#include "internal/volume_control.h"

namespace plat {
namespace {

std::mutex g_volumeMutex;
std::function<bool()> g_volumeControl;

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

}  // namespace

void SetVolumeControl(std::function<bool()> open) {
    std::lock_guard lock(g_volumeMutex);
    g_volumeControl = std::move(open);
}

}  // namespace plat

using namespace plat;

UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT) {
    constexpr UINT kStarted = 33, kFileNotFound = 2;
    const std::string asked = Cp1251ToUtf8(lpCmdLine ? lpCmdLine : "");
    const std::string name = ProgramName(lpCmdLine ? lpCmdLine : "");
    if (name != "sndvol32.exe") {
        Trace("exec", asked + " -> unknown program");
        return kFileNotFound;
    }
    std::function<bool()> open;
    {
        std::lock_guard lock(g_volumeMutex);
        open = g_volumeControl;
    }
    if (open && open()) {
        Trace("exec", asked + " -> the host menu's volume page");
        return kStarted;
    }
    Trace("exec", asked + " -> no volume control");
    return kFileNotFound;
}
