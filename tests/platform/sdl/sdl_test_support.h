// What the SDL backend's tests share: drawing into the display, frames read
// back from the renderer, and the input the backend delivers.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "display/sdl/sdl_backend.h"
#include "internal/display.h"
#include "internal/input.h"
#include "internal/world_lock.h"

namespace plat::testing_sdl {

inline constexpr int kWait = 10000;  // ms; generous for loaded CI machines

inline void FillDisplay(int x, int y, int w, int h, uint32_t rgb) {
    {
        WorldGuard guard(WorldLock());
        pixman_color_t c{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                         uint16_t((rgb & 0xFF) * 257), 0xFFFF};
        pixman_box32_t box{x, y, x + w, y + h};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, DisplayImage(), &c, 1, &box);
    }
    MarkDisplayChanged();
}

struct Frame {
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * w + x]; }
};

// Captures frames until one of the wanted size comes (window changes take a
// few frames to settle).
inline bool CaptureSized(Frame *f, int w, int h) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CaptureSdlFrame(&f->rgb, &f->w, &f->h, kWait) && f->w == w && f->h == h) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Collects what the backend delivers instead of posting it to USER.
class InputLog {
  public:
    InputLog() {
        SetSdlInputSink([this](const InputEvent &ev) {
            std::lock_guard lock(mutex_);
            events_.push_back(ev);
            changed_.notify_all();
        });
    }
    ~InputLog() { SetSdlInputSink({}); }

    // Waits until an event satisfies `pred`; returns it.
    bool WaitFor(const std::function<bool(const InputEvent &)> &pred, InputEvent *found = nullptr) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kWait), [&] {
            for (const InputEvent &ev : events_)
                if (pred(ev)) {
                    if (found) *found = ev;
                    return true;
                }
            return false;
        });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<unsigned char> Chars() {
        std::lock_guard lock(mutex_);
        std::vector<unsigned char> out;
        for (const InputEvent &ev : events_)
            if (ev.kind == InputKind::Char) out.push_back(ev.ch);
        return out;
    }
    bool WaitForChars(size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kWait), [&] {
            size_t count = 0;
            for (const InputEvent &ev : events_) count += ev.kind == InputKind::Char;
            return count >= n;
        });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<InputEvent> events_;
};

}  // namespace plat::testing_sdl
