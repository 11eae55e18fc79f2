// Small owners for what the guide's windows create and must release once:
// GDI objects (bitmaps, fonts, brushes, pens, regions), icons, the bitmaps
// of a window's placed pictures and strings copied out of content files.
// Each holder releases what it holds when it is destroyed or given something
// else, and can be moved but not copied, so a window's state record releases
// everything by going out of scope.
#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/pictures.h"

// One GDI object of type Handle (HBITMAP, HFONT, HBRUSH, HPEN, HRGN, HGDIOBJ),
// deleted with DeleteObject. Null is the empty state.
template <typename Handle>
class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(Handle object) : object_(object) {}
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;
    GdiObject(GdiObject &&other) noexcept : object_(other.release()) {}
    GdiObject &operator=(GdiObject &&other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~GdiObject() { reset(); }

    Handle get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Deletes what is held and takes `object` (which may be null).
    void reset(Handle object = nullptr) {
        if (object_ && object_ != object) DeleteObject(object_);
        object_ = object;
    }
    // Gives up ownership without deleting.
    Handle release() { return std::exchange(object_, nullptr); }

  private:
    Handle object_ = nullptr;
};

using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedFont = GdiObject<HFONT>;
using OwnedBrush = GdiObject<HBRUSH>;
using OwnedPen = GdiObject<HPEN>;
using OwnedRegion = GdiObject<HRGN>;

// An icon loaded from a file, destroyed with DestroyIcon. Null is the empty
// state.
class OwnedIcon {
  public:
    OwnedIcon() = default;
    explicit OwnedIcon(HICON icon) : icon_(icon) {}
    OwnedIcon(const OwnedIcon &) = delete;
    OwnedIcon &operator=(const OwnedIcon &) = delete;
    OwnedIcon(OwnedIcon &&other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
    OwnedIcon &operator=(OwnedIcon &&other) noexcept {
        if (this != &other) reset(std::exchange(other.icon_, nullptr));
        return *this;
    }
    ~OwnedIcon() { reset(); }

    HICON get() const { return icon_; }
    explicit operator bool() const { return icon_ != nullptr; }
    void reset(HICON icon = nullptr) {
        if (icon_ && icon_ != icon) DestroyIcon(icon_);
        icon_ = icon;
    }

  private:
    HICON icon_ = nullptr;
};

// Selects an object into a device context for the holder's lifetime and puts
// the previous one back at its end.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject &) = delete;
    SelectedObject &operator=(const SelectedObject &) = delete;
    ~SelectedObject() {
        if (dc_ && previous_) SelectObject(dc_, previous_);
    }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A memory device context compatible with `reference`, deleted at the end.
class MemoryDc {
  public:
    explicit MemoryDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HDC dc_;
};

// A window's device context from GetDC, released at the end.
class WindowDc {
  public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// A string of code page 1251 bytes owned by a record (names, targets, file
// names read from content files). std::string with its terminator kept, so
// c_str() can go to the text and MCI calls as it is.
using OwnedString = std::string;

// A window's fixed items (pictures.h), whose bitmaps are deleted at the end.
template <size_t N>
class OwnedBitmapRects {
  public:
    OwnedBitmapRects() = default;
    OwnedBitmapRects(const OwnedBitmapRects &) = delete;
    OwnedBitmapRects &operator=(const OwnedBitmapRects &) = delete;
    ~OwnedBitmapRects() { clear(); }

    BitmapRect &operator[](size_t i) { return items_[i]; }
    const BitmapRect &operator[](size_t i) const { return items_[i]; }
    static constexpr size_t size() { return N; }
    BitmapRect *begin() { return items_.data(); }
    BitmapRect *end() { return items_.data() + N; }
    const BitmapRect *begin() const { return items_.data(); }
    const BitmapRect *end() const { return items_.data() + N; }
    // Deletes every bitmap and empties every place.
    void clear() {
        for (BitmapRect &item : items_) {
            if (item.bitmap) DeleteObject(item.bitmap);
            item = BitmapRect{};
        }
    }

  private:
    std::array<BitmapRect, N> items_{};
};
