// The one framebuffer. It lives in the display's own pixel format so that every
// write into it (and into compatible bitmaps) loses colour where the emulated
// hardware would.
#include "internal/display.h"

#include <png.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "internal/process_state.h"
#include "internal/world_lock.h"

namespace plat {
namespace {

// pixman images are reference counted: this gives up the display's share, and the pixels go when
// the last share does.
struct ImageDeleter {
    void operator()(pixman_image_t *img) const { pixman_image_unref(img); }
};

// The framebuffer with the size, depth and format that describe it; CreateDisplay changes them
// together under the world lock. `image` is null until the first CreateDisplay, which Ensure makes
// when nobody else has.
struct Display {
    int width = 0, height = 0, bits = 0;
    pixman_format_code_t format = PIXMAN_x8r8g8b8;
    std::unique_ptr<pixman_image_t, ImageDeleter> image;
};

// In the process record: movie and program threads may still draw while the
// process exits.
Display &TheDisplay() { return Process().display.Get<Display>(); }

// Raised after the damage is recorded, so a thread that sees the new number through
// DisplayGeneration also finds that damage.
std::atomic<uint64_t> g_generation{1};
std::atomic<void (*)()> g_wake{nullptr};

// The part of the framebuffer written since the presenter last took it. A
// record of many rectangles becomes their bounding box: past a few, one
// upload of the box costs less than many small ones.
constexpr int kMaxDamageRects = 16;
// `everything` overrides `region`, and it starts true so that the first take covers the whole
// display.
struct Damage {
    std::mutex mutex;
    Region region;
    bool everything = true;
};
Damage &TheDamage() { return Process().damage.Get<Damage>(); }

// 32 bits is the default case. Depths 15 and 16 both take two bytes a pixel but differ in green:
// five bits against six.
pixman_format_code_t FormatForBits(int bits) {
    switch (bits) {
        case 8:
            return PIXMAN_r3g3b2;
        case 15:
            return PIXMAN_x1r5g5b5;
        case 16:
            return PIXMAN_r5g6b5;
        case 24:
            return PIXMAN_r8g8b8;
        default:
            return PIXMAN_x8r8g8b8;
    }
}

// Callers hold the world lock and CreateDisplay takes it again, so this relies on that lock being
// re-entrant.
Display &Ensure() {
    Display &d = TheDisplay();
    if (!d.image) CreateDisplay(800, 600, 32);
    return d;
}

}  // namespace

// Replaces the framebuffer without carrying the old pixels over. One bad dimension discards both:
// 1024 x 0 becomes 800 x 600. A depth of 12 becomes 32.
void CreateDisplay(int width, int height, int bits) {
    WorldGuard lock(WorldLock());
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) width = 800, height = 600;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24) bits = 32;
    Display &d = TheDisplay();
    d.width = width;
    d.height = height;
    d.bits = bits;
    d.format = FormatForBits(bits);
    // pixman zero-fills the pixels it allocates: the display starts black.
    d.image.reset(pixman_image_create_bits(d.format, width, height, nullptr, 0));
    // Comes last so that a woken presenter finds the new size and image. The wake function runs
    // under the world lock here, so it must not wait for a thread that needs that lock.
    MarkDisplayChanged();
}

int DisplayWidth() {
    WorldGuard lock(WorldLock());
    return Ensure().width;
}

int DisplayHeight() {
    WorldGuard lock(WorldLock());
    return Ensure().height;
}

int DisplayBits() {
    WorldGuard lock(WorldLock());
    return Ensure().bits;
}

pixman_format_code_t DisplayFormat() {
    WorldGuard lock(WorldLock());
    return Ensure().format;
}

// The pointer is borrowed: the display keeps the reference, and the next CreateDisplay drops it.
pixman_image_t *DisplayImage() {
    WorldGuard lock(WorldLock());
    return Ensure().image.get();
}

uint64_t DisplayGeneration() { return g_generation.load(std::memory_order_acquire); }

void MarkDisplayChanged() {
    {
        Damage &d = TheDamage();
        std::lock_guard lock(d.mutex);
        d.everything = true;
    }
    g_generation.fetch_add(1, std::memory_order_acq_rel);
    WakePresenter();
}

void MarkDisplayChanged(const IntRect &area) {
    if (area.Empty()) return;
    {
        Damage &d = TheDamage();
        std::lock_guard lock(d.mutex);
        // With `everything` set a rectangle adds nothing, so the region is left alone until the
        // next take.
        if (!d.everything) {
            d.region.Union(area);
            if (d.region.Rects().size() > size_t(kMaxDamageRects)) d.region = Region(d.region.Bounds());
        }
    }
    g_generation.fetch_add(1, std::memory_order_acq_rel);
    WakePresenter();
}

// Hands the damage over and resets it, so each change is reported to one caller only. An empty
// list means nothing was marked since the last take.
std::vector<IntRect> TakeDisplayDamage() {
    // The size is read before the damage mutex is taken. CreateDisplay locks the world first and
    // the damage second, so the opposite order here could deadlock; and if Ensure had to create
    // the display, it would lock this same mutex.
    const IntRect all{0, 0, DisplayWidth(), DisplayHeight()};
    Damage &d = TheDamage();
    std::lock_guard lock(d.mutex);
    std::vector<IntRect> out;
    if (d.everything) {
        out.push_back(all);
    } else {
        // Marked areas are stored unclipped and may reach past the display's edges.
        d.region.Intersect(all);
        out = d.region.Rects();
    }
    d.everything = false;
    d.region.Clear();
    return out;
}

void SetPresenterWake(void (*wake)()) { g_wake.store(wake, std::memory_order_release); }

void WakePresenter() {
    if (auto wake = g_wake.load(std::memory_order_acquire)) wake();
}

// A point outside the display reads as 0, the same as black.
uint32_t ReadDisplayPixel(int x, int y) {
    WorldGuard lock(WorldLock());
    Display &d = Ensure();
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
    uint32_t px = 0;
    pixman_image_t *one = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1, 1, &px, 4);
    // Compositing a single pixel lets pixman convert from whatever format the display has: a
    // 16-bit 0xF800 reads as 0xFF0000.
    pixman_image_composite32(PIXMAN_OP_SRC, d.image.get(), nullptr, one, x, y, 0, 0, 0, 0, 1, 1);
    pixman_image_unref(one);
    return px & 0xFFFFFF;
}

std::vector<uint32_t> CopyDisplayRgb() {
    WorldGuard lock(WorldLock());
    Display &d = Ensure();
    std::vector<uint32_t> out(size_t(d.width) * size_t(d.height));
    // The image only wraps the vector's memory, so releasing it below leaves the pixels in `out`.
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, d.width, d.height, out.data(), d.width * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, d.image.get(), nullptr, dst, 0, 0, 0, 0, 0, 0, d.width, d.height);
    pixman_image_unref(dst);
    for (uint32_t &p : out) p &= 0xFFFFFF;
    return out;
}

bool SaveDisplayPng(const std::string &path) {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    {
        // Held across the copy and both size reads, so the size fits the pixels; released before
        // the slow file writing.
        WorldGuard lock(WorldLock());
        rgb = CopyDisplayRgb();
        w = TheDisplay().width;
        h = TheDisplay().height;
    }
    return SavePng(path, w, h, rgb.data());
}

bool SavePng(const std::string &path, int width, int height, const uint32_t *rgb) {
    if (width <= 0 || height <= 0 || !rgb) return false;
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(size_t(width) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t *src = rgb + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low eight bits: 0x336699 is written as the bytes 0x33, 0x66,
            // 0x99.
            row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here. The release
    // keeps the deleter from closing the file twice.
    return std::fclose(file.release()) == 0;
}

}  // namespace plat
