/*
 * Keeps a menu that is painted over the program's picture and decides which input events the
 * program does not see. ConnectHostMenu loads the settings and installs the hooks; events then go
 * through HandleInput to Activate, and a change raises a generation number and wakes the
 * presenter, so that it can tell when Paint has something new. One mutex guards the state: the
 * entry points take it, while the Locked methods, Activate and Adjust expect it held. While the
 * menu is open the program's clock is held.
 */
#include "host/host_menu.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "internal/backend.h"
#include "internal/clock.h"
#include "internal/cp1251.h"
#include "internal/display.h"
#include "internal/mixer.h"
#include "internal/process_state.h"
#include "internal/trace.h"
#include "internal/volume_control.h"

namespace plat {
namespace {

using Row = HostMenu::Row;
using Page = HostMenu::Page;

// The list order is the order on screen, and selected_ is an index into it. The main page has
// seven rows and the volume page five, so selected_ goes back to 0 whenever the page changes.
const std::vector<Row> &RowsOf(Page page) {
    static const std::vector<Row> main = {Row::Volume,     Row::Mute,   Row::Scale, Row::Fullscreen,
                                          Row::Screenshot, Row::Resume, Row::Quit};
    static const std::vector<Row> volume = {Row::Master, Row::Music, Row::Speech, Row::VolumeMute, Row::Back};
    return page == Page::Main ? main : volume;
}

bool IsSlider(Row row) { return row == Row::Master || row == Row::Music || row == Row::Speech; }

const char *ScaleModeText(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::Integer:
            return "целые пиксели";
        case ScaleMode::Smooth:
            return "сглаженный";
        default:
            return "чёткий";
    }
}

// Steady time, so a notice lasts its span even if the wall clock is set or the program's clock is
// held.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The mixer's amplitude factors for the percentages of the settings.
MixLevels LevelsOf(const HostSettings &s) {
    return {.master = s.master / 100.0f, .music = s.music / 100.0f, .speech = s.speech / 100.0f, .muted = s.muted};
}

constexpr int kNoticeMs = 2500;
constexpr COLORREF kPanel = RGB(32, 40, 56), kSelected = RGB(70, 96, 150), kText = RGB(235, 235, 235),
                   kDim = RGB(150, 160, 175), kBar = RGB(90, 100, 120), kFill = RGB(240, 190, 80);

// One GDI memory bitmap the menu is drawn in (host-side objects only).
class Canvas {
  public:
    // At 32 bits a pixel the rows have no padding, and top-down order puts the top row first;
    // Paint's blit relies on both when it steps through Pixels() by w. A failed step shows in
    // Ok(), which has to be asked before the pixels are read.
    Canvas(int w, int h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
        SetBkMode(dc_, TRANSPARENT);
    }
    ~Canvas() {
        if (old_) SelectObject(dc_, old_);
        if (font_) DeleteObject(font_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    bool Ok() const { return dc_ && bitmap_ && bits_; }
    const uint32_t *Pixels() const { return static_cast<const uint32_t *>(bits_); }

    void Fill(int x, int y, int w, int h, COLORREF c) {
        RECT r{x, y, x + w, y + h};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc_, &r, b);
        DeleteObject(b);
    }
    void Font(int pixels, bool bold) {
        // The negative height asks for the character height rather than the cell height. The new
        // font is selected before the previous one is deleted, so that the one deleted is no
        // longer in the DC.
        HFONT f = CreateFontA(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0,
                              ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        SelectObject(dc_, f);
        if (font_) DeleteObject(font_);
        font_ = f;
    }
    // UTF-8 text in a box, vertically centred.
    void Text(const std::string &utf8, int x, int y, int w, int h, COLORREF c, UINT align = DT_LEFT) {
        // Converted because DrawTextA takes one byte per character. DT_NOPREFIX keeps ampersands
        // in file names, and DT_VCENTER works only together with DT_SINGLELINE.
        std::string text = Utf8ToCp1251(utf8);
        RECT r{x, y, x + w, y + h};
        SetTextColor(dc_, c);
        DrawTextA(dc_, text.c_str(), int(text.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    HFONT font_ = nullptr;
    void *bits_ = nullptr;
};

}  // namespace

// Filled by LayoutFor, for Paint and for mouse hits alike, so a click finds the row where it was
// drawn.
struct HostMenu::Layout {
    int x = 0, y = 0, w = 0, h = 0;  // the panel in display pixels
    int titleH = 0, rowH = 0, hintH = 0, pad = 0;
    int barX = 0, barW = 0;  // sliders, relative to the panel
    int rows = 0;
};

HostMenu::HostMenu() = default;

// In the process record: display and script threads may use it during exit.
HostMenu &TheHostMenu() { return Process().hostMenu.Get<HostMenu>(); }

void HostMenu::Configure(const HostSettings &settings, std::string settingsPath, bool picture, Hooks hooks) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    settingsPath_ = std::move(settingsPath);
    picture_ = picture;
    hooks_ = std::move(hooks);
    SetMixLevels(LevelsOf(settings_));
    ChangedLocked();
}

bool HostMenu::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

HostMenu::Page HostMenu::CurrentPage() const {
    std::lock_guard lock(mutex_);
    return page_;
}

HostMenu::Row HostMenu::Selected() const {
    std::lock_guard lock(mutex_);
    return RowsOf(page_)[size_t(selected_)];
}

HostSettings HostMenu::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::string HostMenu::LastScreenshot() const {
    std::lock_guard lock(mutex_);
    return lastScreenshot_;
}

void HostMenu::Open(Page page) {
    std::lock_guard lock(mutex_);
    OpenLocked(page);
}

void HostMenu::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

// Holds the clock only on the step from closed to open. Called on an open menu, as by a volume
// request, it just changes the page, so one CloseLocked is enough to let the program go on.
void HostMenu::OpenLocked(Page page) {
    if (!open_) {
        SetClockHeld(true);
        Trace("host", "menu opened; the program is held");
    }
    open_ = true;
    page_ = page;
    selected_ = 0;
    ChangedLocked();
}

// Does nothing when closed, so callers need not ask first and the clock is released once per
// opening.
void HostMenu::CloseLocked() {
    if (!open_) return;
    open_ = false;
    SetClockHeld(false);
    Trace("host", "menu closed");
    ChangedLocked();
}

// Follows a change to settings_. The mixer comes first, and a failed save is only traced: the new
// level is heard but not kept for the next start. An empty settingsPath_ means nothing is saved.
void HostMenu::ApplyLevelsLocked() {
    SetMixLevels(LevelsOf(settings_));
    if (!settingsPath_.empty() && !SaveHostSettings(settingsPath_, settings_))
        Trace("host", "cannot write the settings file " + settingsPath_);
    ChangedLocked();
}

// Keeps the percentage within 0 to 100, so 95 raised by 10 stops at 100. Saves even when the value
// stays the same.
void HostMenu::Adjust(int *percent, int delta) {
    *percent = std::clamp(*percent + delta, 0, 100);
    ApplyLevelsLocked();
}

void HostMenu::ToggleMuteLocked() {
    settings_.muted = !settings_.muted;
    ApplyLevelsLocked();
    NoticeLocked(settings_.muted ? "Звук выключен (F9 — включить)" : "Звук включён");
}

// Replaces an earlier notice and starts its time anew. noticeShown_ stays set past the deadline
// until Generation clears it.
void HostMenu::NoticeLocked(std::string text) {
    notice_ = std::move(text);
    noticeUntilMs_ = SteadyMs() + kNoticeMs;
    noticeShown_ = true;
    ChangedLocked();
}

void HostMenu::ScreenshotLocked() {
    // Cleared first, so LastScreenshot is empty after a failed attempt instead of naming an older
    // file.
    lastScreenshot_.clear();
    const std::string dir = UserPicturesDir();
    if (dir.empty() || !hooks_.saveScreenshot) {
        NoticeLocked("Снимок не сохранён: нет папки для снимков");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string path = dir + "/rovengal-" + stamp + ".png";
    // The stamp is exact to a second only: another picture within the same second gets "-2", the
    // next "-3", up to "-99".
    for (int n = 2; std::filesystem::exists(path, ec) && n < 100; ++n)
        path = dir + "/rovengal-" + stamp + "-" + std::to_string(n) + ".png";
    if (!hooks_.saveScreenshot(path)) {
        Trace("host", "cannot write the screenshot " + path);
        NoticeLocked("Снимок не сохранён: нельзя записать " + path);
        return;
    }
    lastScreenshot_ = path;
    Trace("host", "screenshot " + path);
    NoticeLocked("Снимок сохранён: " + std::filesystem::path(path).filename().string());
}

// Carries out a row; the hooks run with mutex_ held too. direction is -1 or 1 and matters to
// scaling and sliders; clickX is a display x for a mouse click on a slider, -1 otherwise.
void HostMenu::Activate(Row row, int direction, int clickX) {
    switch (row) {
        case Row::Volume:
            page_ = Page::Volume;
            selected_ = 0;
            break;
        case Row::Mute:
        case Row::VolumeMute:
            settings_.muted = !settings_.muted;
            ApplyLevelsLocked();
            break;
        case Row::Scale:
            if (picture_ && hooks_.setScaleMode && hooks_.scaleMode) {
                static constexpr ScaleMode kOrder[] = {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth};
                int i = 0;
                while (i < 3 && kOrder[i] != hooks_.scaleMode()) ++i;
                // Adding 2 modulo 3 is one step back without a negative index: from Sharp (0),
                // left gives 2, Smooth, and right gives 1, Integer.
                hooks_.setScaleMode(kOrder[(i + (direction < 0 ? 2 : 1)) % 3]);
            }
            break;
        case Row::Fullscreen:
            if (picture_ && hooks_.setFullscreen && hooks_.fullscreen) hooks_.setFullscreen(!hooks_.fullscreen());
            break;
        case Row::Screenshot:
            ScreenshotLocked();
            break;
        case Row::Resume:
            CloseLocked();
            break;
        case Row::Quit:
            // Closed first, since the held program has to run again to act on the request to quit.
            CloseLocked();
            Trace("host", "quit from the menu");
            if (hooks_.quit) hooks_.quit();
            break;
        case Row::Master:
        case Row::Music:
        case Row::Speech: {
            int *value = row == Row::Master  ? &settings_.master
                         : row == Row::Music ? &settings_.music
                                             : &settings_.speech;
            if (clickX >= 0) {
                Layout l = LayoutFor(displayW_, displayH_);
                const int at = std::clamp(clickX - (l.x + l.barX), 0, l.barW);
                // Rounds to the nearest 10 percent. On a bar 134 wide a click at 100 gives (1000 +
                // 67) / 134 = 7, so 70.
                const int wanted = (at * 10 + l.barW / 2) / std::max(1, l.barW) * 10;
                Adjust(value, wanted - *value);
            } else {
                Adjust(value, direction * kVolumeStep);
            }
            break;
        }
        case Row::Back:
            page_ = Page::Main;
            selected_ = 0;
            break;
    }
    ChangedLocked();
}

// True means the menu took the event; false lets it go on to the program. Closed, the menu takes
// only its own keys, pressed without Alt or Ctrl; open, it takes everything but a close request,
// even events it does nothing with.
bool HostMenu::HandleInput(const InputEvent &ev) {
    std::lock_guard lock(mutex_);
    const bool key = ev.kind == InputKind::KeyDown || ev.kind == InputKind::KeyUp;
    const bool down = ev.kind == InputKind::KeyDown;
    // The host's keys, open or not.
    if (key && !ev.alt && !ev.ctrl) {
        if (ev.vk == VK_F12) {
            // Only the press acts, but the release is taken as well, so the program does not see
            // half a keystroke.
            if (down) open_ ? CloseLocked() : OpenLocked(Page::Main);
            return true;
        }
        if (ev.vk == VK_F9 || ev.vk == VK_VOLUME_MUTE) {
            if (down) ToggleMuteLocked();
            return true;
        }
        if (ev.vk == VK_SNAPSHOT) {
            if (down) ScreenshotLocked();
            return true;
        }
    }
    if (!open_) return false;
    // The window manager's close ends the menu and goes on to the program.
    if (ev.kind == InputKind::CloseRequest) {
        CloseLocked();
        return false;
    }
    const std::vector<Row> &rows = RowsOf(page_);
    const int count = int(rows.size());
    switch (ev.kind) {
        case InputKind::KeyDown:
            switch (ev.vk) {
                case VK_UP:
                    // Adding count - 1 steps back without going negative: from row 0 of 7 it wraps
                    // to 6.
                    selected_ = (selected_ + count - 1) % count;
                    ChangedLocked();
                    break;
                case VK_DOWN:
                case VK_TAB:
                    selected_ = (selected_ + 1) % count;
                    ChangedLocked();
                    break;
                case VK_HOME:
                    selected_ = 0;
                    ChangedLocked();
                    break;
                case VK_END:
                    selected_ = count - 1;
                    ChangedLocked();
                    break;
                case VK_LEFT:
                case VK_RIGHT: {
                    Row row = rows[size_t(selected_)];
                    if (IsSlider(row) || row == Row::Scale) Activate(row, ev.vk == VK_LEFT ? -1 : 1, -1);
                    break;
                }
                case VK_RETURN:
                case VK_SPACE: {
                    Row row = rows[size_t(selected_)];
                    // Enter on a slider does nothing to it.
                    if (!IsSlider(row)) Activate(row, 1, -1);
                    break;
                }
                case VK_ESCAPE:
                    if (page_ == Page::Volume) {
                        page_ = Page::Main;
                        selected_ = 0;
                        ChangedLocked();
                    } else {
                        CloseLocked();
                    }
                    break;
                default:
                    break;
            }
            break;
        case InputKind::MouseMove:
        case InputKind::ButtonDown: {
            // Uses the size given to the latest Paint, so the hit test follows the picture last
            // drawn.
            Layout l = LayoutFor(displayW_, displayH_);
            int row = RowAt(l, ev.x, ev.y);
            if (row >= 0 && row != selected_) {
                selected_ = row;
                ChangedLocked();
            }
            // A click on the title or the hint is in the panel but on no row, and does nothing.
            if (ev.kind == InputKind::ButtonDown && ev.button == 0) {
                if (row >= 0) {
                    Row r = rows[size_t(row)];
                    Activate(r, 1, IsSlider(r) ? ev.x : -1);
                } else if (ev.x < l.x || ev.y < l.y || ev.x >= l.x + l.w || ev.y >= l.y + l.h) {
                    CloseLocked();  // a click beside the menu goes back to the program
                }
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// Depends on page_ through the row count, so it is worked out anew each time. At 640 by 480 the
// main page is 480 wide and 44 + 7 * 34 + 30 + 16 = 328 high, at (80, 76); the volume page is 260
// high.
HostMenu::Layout HostMenu::LayoutFor(int width, int height) const {
    Layout l;
    l.pad = 16;
    l.titleH = 44;
    l.rowH = 34;
    l.hintH = 30;
    l.rows = int(RowsOf(page_).size());
    l.w = std::min(480, width);
    l.h = std::min(height, l.titleH + l.rows * l.rowH + l.hintH + l.pad);
    l.x = (width - l.w) / 2;
    l.y = (height - l.h) / 2;
    l.barX = l.w / 2 + 10;
    // The 96 pixels to the right hold the percentage: 8 of gap, 72 of text, 16 of padding.
    l.barW = l.w - l.barX - 96;
    return l;
}

int HostMenu::RowAt(const Layout &l, int x, int y) const {
    if (x < l.x || x >= l.x + l.w) return -1;
    int row = (y - l.y - l.titleH);
    // Checked before dividing, because division rounds toward zero: 10 pixels above the first row,
    // -10 / 34 would be 0 and count as a hit.
    if (row < 0) return -1;
    row /= l.rowH;
    return row < l.rows ? row : -1;
}

// Grows with changes to the menu or its notice, so a caller can compare it to see whether to paint
// again. No timer ends a notice; its end is found here, and counted once.
uint64_t HostMenu::Generation() {
    std::lock_guard lock(mutex_);
    if (noticeShown_ && SteadyMs() >= noticeUntilMs_) {
        noticeShown_ = false;
        ++generation_;
    }
    return generation_;
}

// How long a caller may wait before the notice has to go: -1 for no notice, 0 for one that is
// overdue and waits for Generation.
int HostMenu::NoticeLeftMs() {
    std::lock_guard lock(mutex_);
    if (!noticeShown_) return -1;
    return int(std::max<int64_t>(0, noticeUntilMs_ - SteadyMs()));
}

bool HostMenu::Showing() const {
    std::lock_guard lock(mutex_);
    return open_ || noticeShown_;
}

// Follows a change that shows; without the wake-up a sleeping presenter would not learn of it.
void HostMenu::ChangedLocked() {
    ++generation_;
    WakePresenter();
}

// Draws onto the frame in place, so the caller must hand over a fresh picture each time; dimming
// the same pixels twice would darken them twice. pitchBytes is the step between rows in bytes, not
// pixels.
void HostMenu::Paint(uint32_t *pixels, int pitchBytes, int width, int height) {
    std::lock_guard lock(mutex_);
    displayW_ = width;
    displayH_ = height;
    const bool notice = noticeShown_ && SteadyMs() < noticeUntilMs_;
    if (!open_ && !notice) return;
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + size_t(y) * pitchBytes);
    };
    auto blit = [&](const Canvas &c, int x0, int y0, int w, int h) {
        for (int y = 0; y < h; ++y) {
            if (y0 + y < 0 || y0 + y >= height) continue;
            uint32_t *dst = row(y0 + y);
            // Source rows are w pixels apart, so w must be the canvas's full width. Pixels that
            // fall off the frame are skipped.
            const uint32_t *src = c.Pixels() + size_t(y) * w;
            for (int x = 0; x < w; ++x)
                if (x0 + x >= 0 && x0 + x < width) dst[x0 + x] = src[x] & 0xFFFFFF;
        }
    };

    if (open_) {
        // The program's picture stays visible, dimmed, around the menu.
        for (int y = 0; y < height; ++y) {
            uint32_t *p = row(y);
            // Halves the three channels at once; the mask removes the bit each one would pass down
            // to its neighbour. 0xFF8040 shifts to 0x7FC020 and is masked to 0x7F4020.
            for (int x = 0; x < width; ++x) p[x] = (p[x] >> 1) & 0x7F7F7F;
        }
        Layout l = LayoutFor(width, height);
        Canvas c(l.w, l.h);
        if (!c.Ok()) return;
        c.Fill(0, 0, l.w, l.h, kPanel);
        c.Font(22, true);
        c.Text(page_ == Page::Main ? "Меню" : "Громкость", l.pad, 0, l.w - 2 * l.pad, l.titleH, kText);
        c.Font(18, false);
        const std::vector<Row> &rows = RowsOf(page_);
        const ScaleMode mode = hooks_.scaleMode ? hooks_.scaleMode() : ScaleMode::Sharp;
        const bool full = hooks_.fullscreen && hooks_.fullscreen();
        for (int i = 0; i < int(rows.size()); ++i) {
            const int y = l.titleH + i * l.rowH;
            if (i == selected_) c.Fill(4, y, l.w - 8, l.rowH, kSelected);
            std::string label, value;
            int percent = -1;
            // Set where Activate would do nothing for lack of a picture; the row is dimmed but can
            // still be selected.
            bool inert = false;
            switch (rows[size_t(i)]) {
                case Row::Volume:
                    label = "Громкость…";
                    break;
                case Row::Mute:
                case Row::VolumeMute:
                    label = "Звук";
                    value = settings_.muted ? "выключен" : "включён";
                    break;
                case Row::Scale:
                    label = "Масштаб";
                    value = ScaleModeText(mode);
                    inert = !picture_;
                    break;
                case Row::Fullscreen:
                    label = "Во весь экран";
                    value = full ? "да" : "нет";
                    inert = !picture_;
                    break;
                case Row::Screenshot:
                    label = "Снимок экрана";
                    break;
                case Row::Resume:
                    label = "Вернуться к справочнику";
                    break;
                case Row::Quit:
                    label = "Выйти из программы";
                    break;
                case Row::Master:
                    label = "Общая";
                    percent = settings_.master;
                    break;
                case Row::Music:
                    label = "Музыка";
                    percent = settings_.music;
                    break;
                case Row::Speech:
                    label = "Речь и звуки";
                    percent = settings_.speech;
                    break;
                case Row::Back:
                    label = "Назад";
                    break;
            }
            c.Text(label, l.pad, y, l.w / 2, l.rowH, inert ? kDim : kText);
            if (percent >= 0) {
                const int barY = y + l.rowH / 2 - 4;
                c.Fill(l.barX, barY, l.barW, 8, kBar);
                // Muted, the bar keeps its length in a dull colour, so the level that will return
                // is still seen. 70 percent of 134 fills 93.
                c.Fill(l.barX, barY, l.barW * percent / 100, 8, settings_.muted ? kDim : kFill);
                c.Text(std::to_string(percent) + " %", l.barX + l.barW + 8, y, l.w - l.barX - l.barW - 8 - l.pad,
                       l.rowH, kText, DT_RIGHT);
            } else if (!value.empty()) {
                c.Text(value, l.barX, y, l.w - l.barX - l.pad, l.rowH, inert ? kDim : kText, DT_RIGHT);
            }
        }
        c.Font(14, false);
        const std::string hint = notice ? notice_
                                 : page_ == Page::Volume ? "Влево, вправо — громкость; Esc — назад; F12 — закрыть"
                                                         : "Стрелки — выбор; Enter — выполнить; Esc, F12 — закрыть";
        c.Text(hint, l.pad, l.h - l.hintH - l.pad / 2, l.w - 2 * l.pad, l.hintH, kDim);
        blit(c, l.x, l.y, l.w, l.h);
        return;
    }

    // A notice alone (mute, screenshot) in the top-left corner.
    const int w = std::min(width, 420), h = std::min(height, 30);
    Canvas c(w, h);
    if (!c.Ok()) return;
    c.Fill(0, 0, w, h, kPanel);
    c.Font(15, false);
    c.Text(notice_, 10, 0, w - 20, h, kText);
    blit(c, 8, 8, w, h);
}

// Without a picture the scaling and full-screen hooks stay empty; Activate and Paint test for
// that.
void ConnectHostMenu(bool picture) {
    HostMenu::Hooks hooks;
    if (picture) {
        hooks.setScaleMode = SetSdlScaleMode;
        hooks.scaleMode = SdlScaleMode;
        hooks.setFullscreen = SetSdlFullscreen;
        hooks.fullscreen = SdlFullscreen;
    }
    hooks.saveScreenshot = SaveDisplayPng;
    hooks.quit = [] { PostInput({.kind = InputKind::CloseRequest}); };
    const std::string path = HostSettingsPath();
    TheHostMenu().Configure(LoadHostSettings(path), path, picture, std::move(hooks));
    SetVolumeControl([] {
        TheHostMenu().Open(HostMenu::Page::Volume);
        return true;
    });
}

void DisconnectHostMenu() {
    // Volume requests are cut off first, so none can open the menu again after Close, which also
    // lets a held clock run.
    SetVolumeControl(nullptr);
    TheHostMenu().Close();
}

}  // namespace plat
