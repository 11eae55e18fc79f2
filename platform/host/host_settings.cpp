/*
 * Keeps the sound settings in a small key=value text file and works out where that file and the
 * user's pictures folder are. Both places come from the environment: an XDG variable counts if it
 * is an absolute path, otherwise a path below HOME is used, and without either the result is an
 * empty string. Loading reports no errors, it just keeps the defaults for whatever it can't read,
 * while saving tells whether the new file is in place.
 */
#include "host/host_settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace plat {
namespace {

// Makes an unset variable and an empty one look the same to the callers.
std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v && *v ? v : "";
}

std::string ConfigHome() {
    if (std::string dir = Env("XDG_CONFIG_HOME"); !dir.empty() && dir.front() == '/') return dir;
    if (std::string home = Env("HOME"); !home.empty()) return home + "/.config";
    return {};
}

// The result points into the caller's text, so that must outlive it. Removing '\r' lets files with
// Windows line ends work.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Parses into a local number so that a refused value leaves *out alone: "70" is stored, while
// "101", "-1" and "70%" keep the earlier level.
bool Percent(std::string_view v, int *out) {
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < 0 || n > 100) return false;
    *out = n;
    return true;
}

}  // namespace

std::string HostSettingsPath() {
    std::string home = ConfigHome();
    return home.empty() ? std::string() : home + "/rovengal/host.conf";
}

// A missing file gives the defaults, as the first getline fails. If a key appears twice, the later
// valid line wins.
HostSettings LoadHostSettings(const std::string &path) {
    HostSettings s;
    if (path.empty()) return s;
    std::ifstream in(path);
    std::string line;
    // A few short lines; anything longer is not ours.
    for (int count = 0; count < 100 && std::getline(in, line); ++count) {
        std::string_view l = Trim(line);
        if (l.empty() || l.front() == '#') continue;
        const size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
        if (key == "master") Percent(value, &s.master);
        if (key == "music") Percent(value, &s.music);
        if (key == "speech") Percent(value, &s.speech);
        if (key == "muted" && (value == "0" || value == "1")) s.muted = value == "1";
    }
    return s;
}

bool SaveHostSettings(const std::string &path, const HostSettings &s) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error code isn't looked at here: if the folder is missing, opening the file below fails,
    // and rename sets ec anew.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside and renamed, so a crash never leaves half a file.
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << "# The guide's sound settings, kept by its host menu (F12).\n"
            << "master=" << s.master << "\nmusic=" << s.music << "\nspeech=" << s.speech
            << "\nmuted=" << (s.muted ? 1 : 0) << "\n";
        // Also catches a failed open, which leaves the stream in a failed state. The block closes
        // the file before it is renamed.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(partial, path, ec);
    return !ec;
}

std::string UserPicturesDir() {
    if (std::string dir = Env("XDG_PICTURES_DIR"); !dir.empty() && dir.front() == '/') return dir;
    const std::string home = Env("HOME");
    if (home.empty()) return {};
    // user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (the desktop's own,
    // localised folder name).
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    for (int count = 0; count < 100 && std::getline(in, line); ++count) {
        std::string_view l = Trim(line);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (!l.starts_with(kKey)) continue;
        l.remove_prefix(kKey.size());
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (l.size() < 2 || l.front() != '"' || l.back() != '"') break;
        std::string value(l.substr(1, l.size() - 2));
        // Cuts the five characters of "$HOME": with a home of /home/u, "$HOME/Bilder" becomes
        // "/home/u/Bilder".
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        // A value that is the home folder itself is passed over in favour of the Pictures folder
        // below it.
        if (!value.empty() && value.front() == '/' && value != home && value != home + "/") return value;
        break;
    }
    return home + "/Pictures";
}

}  // namespace plat
