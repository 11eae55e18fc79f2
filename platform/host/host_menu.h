// The host menu: sound, picture and quitting, drawn by the host over the
// program's picture. While it is open the program is held (its clock stands,
// it gets no input) and nothing of its own state changes.
//
// Keys the program never reads stay with the host:
//   F12           opens and closes the menu
//   F9, Mute key  mutes and unmutes at once
//   Print Screen  saves a screenshot into the user's pictures folder
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "host/host_settings.h"
#include "internal/backend.h"
#include "internal/input.h"

namespace plat {

class HostMenu {
  public:
    enum class Page { Main, Volume };
    // The rows of both pages, in their order.
    enum class Row {
        Volume,
        Mute,
        Scale,
        Fullscreen,
        Screenshot,
        Resume,
        Quit,
        Master,
        Music,
        Speech,
        VolumeMute,
        Back
    };
    static constexpr int kVolumeStep = 10;  // percent per key press

    // What the menu works on; the host wires these up, tests replace them.
    struct Hooks {
        std::function<void(ScaleMode)> setScaleMode;
        std::function<ScaleMode()> scaleMode;
        std::function<void(bool)> setFullscreen;
        std::function<bool()> fullscreen;
        // Writes the program's picture (without the menu) as PNG.
        std::function<bool(const std::string &path)> saveScreenshot;
        // The program's own close path (the window manager's close).
        std::function<void()> quit;
    };

    HostMenu();
    // Settings read at start-up and where they are kept ("" keeps nothing);
    // `picture`: whether scaling and full screen mean anything (not headless).
    void Configure(const HostSettings &settings, std::string settingsPath, bool picture, Hooks hooks);

    bool IsOpen() const;
    Page CurrentPage() const;
    Row Selected() const;
    HostSettings Settings() const;
    // The file the last screenshot went to ("" before any, or when it failed).
    std::string LastScreenshot() const;

    void Open(Page page = Page::Main);
    void Close();
    // Input from the window or a script: true when the host took it (its own
    // keys, and everything while the menu is open), so the program must not
    // get it.
    bool HandleInput(const InputEvent &ev);
    // Draws the menu (or a passing notice) over a display-sized frame of
    // 0x00RRGGBB pixels.
    void Paint(uint32_t *pixels, int pitchBytes, int width, int height);
    // Changes when what Paint draws changes.
    uint64_t Generation();

  private:
    struct Layout;
    void OpenLocked(Page page);
    void CloseLocked();
    void Activate(Row row, int direction, int clickX);
    void Adjust(int *percent, int delta);
    void ApplyLevelsLocked();
    void ToggleMuteLocked();
    void ScreenshotLocked();
    void NoticeLocked(std::string text);
    Layout LayoutFor(int width, int height) const;
    int RowAt(const Layout &layout, int x, int y) const;

    mutable std::recursive_mutex mutex_;
    HostSettings settings_;
    std::string settingsPath_;
    bool picture_ = false;
    Hooks hooks_;
    bool open_ = false;
    Page page_ = Page::Main;
    int selected_ = 0;
    std::string lastScreenshot_;
    std::string notice_;
    int64_t noticeUntilMs_ = 0;  // steady clock
    bool noticeShown_ = false;
    int displayW_ = 800, displayH_ = 600;
    uint64_t generation_ = 1;
};

// The one menu of the process.
HostMenu &TheHostMenu();

// Connects the menu as the host runs it: the settings from the user's
// configuration folder, the presenter's scaling and full screen (when
// `picture`: a window is shown), the display's screenshot, the program's close
// path, and the program's volume control ("SndVol32.Exe") as its volume page.
void ConnectHostMenu(bool picture);
// Closes it and takes the volume control away again.
void DisconnectHostMenu();

}  // namespace plat
