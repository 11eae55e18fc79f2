// What the host remembers between runs in the user's configuration folder:
// the listener's volumes and mute. One "key=value" a line.
#pragma once
#include <string>

namespace plat {

struct HostSettings {
    int master = 100, music = 100, speech = 100;  // percent, 0..100
    bool muted = false;
    bool operator==(const HostSettings &) const = default;
};

// $XDG_CONFIG_HOME/rovengal/host.conf, or ~/.config/rovengal/host.conf; empty
// when neither folder is known.
std::string HostSettingsPath();
// Unknown keys, bad lines and values out of range keep their defaults; a
// missing file gives the defaults.
HostSettings LoadHostSettings(const std::string &path);
// Writes the file (and its folder) anew; false when it cannot be written.
bool SaveHostSettings(const std::string &path, const HostSettings &settings);

// The user's pictures folder ($XDG_PICTURES_DIR, the user-dirs.dirs entry, or
// ~/Pictures); empty when no home folder is known.
std::string UserPicturesDir();

}  // namespace plat
