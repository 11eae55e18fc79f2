// Pictures from files (LoadImageA for BMP, ICO and CUR), the system icons the
// layer draws itself, and drawing icons through their masks.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "gdi/gdi_private.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/gdi_objects.h"
#include "internal/image_decode.h"
#include "internal/process_state.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

constexpr int kIconSize = 32;                      // SM_CXICON / SM_CYICON
constexpr int64_t kMaxPixels = int64_t(64) << 20;  // a size asked of LoadImageA beyond this fails

bool Consistent(const DecodedImage &img) {
    if (img.width <= 0 || img.height <= 0 || int64_t(img.width) * img.height > kMaxPixels) return false;
    size_t n = size_t(img.width) * size_t(img.height);
    return img.argb.size() == n && (img.mask.empty() || img.mask.size() == n);
}

// Nearest-neighbour resize of an image and its mask.
DecodedImage Resize(const DecodedImage &src, int w, int h) {
    if ((src.width == w && src.height == h) || w <= 0 || h <= 0 || src.width <= 0 || src.height <= 0) return src;
    if (int64_t(w) * h > kMaxPixels) return DecodedImage{};
    DecodedImage out = src;
    out.width = w;
    out.height = h;
    out.argb.assign(size_t(w) * size_t(h), 0);
    bool mask = src.mask.size() == src.argb.size();
    out.mask.assign(mask ? out.argb.size() : 0, 0);
    for (int y = 0; y < h; ++y) {
        int sy = int((int64_t(y) * src.height) / h);
        for (int x = 0; x < w; ++x) {
            int sx = int((int64_t(x) * src.width) / w);
            size_t si = size_t(sy) * size_t(src.width) + size_t(sx), di = size_t(y) * size_t(w) + size_t(x);
            out.argb[di] = src.argb[si];
            if (mask) out.mask[di] = src.mask[si];
        }
    }
    out.hotX = src.hotX * w / src.width;
    out.hotY = src.hotY * h / src.height;
    return out;
}

HICON NewIcon(DecodedImage img, bool cursor, bool system) {
    auto ic = std::make_unique<Icon>();
    ic->image = std::move(img);
    ic->cursor = cursor;
    ic->system = system;
    ic->stock = system;
    return ToHandle<HICON>(AddObject(std::move(ic)));
}

// --- system icons, drawn here at 32 x 32

struct Painter {
    DecodedImage img;
    Painter() {
        img.width = img.height = kIconSize;
        img.bitCount = 32;
        img.hasAlpha = true;
        img.argb.assign(kIconSize * kIconSize, 0);
    }
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < kIconSize && y < kIconSize) img.argb[size_t(y) * kIconSize + size_t(x)] = c;
    }
    void Disc(double cx, double cy, double r, uint32_t c) {
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Put(x, y, c);
    }
    void Triangle(uint32_t fill, uint32_t edge) {
        for (int y = 2; y < 30; ++y) {
            double half = (y - 2) * 15.0 / 28.0;
            for (int x = 0; x < kIconSize; ++x) {
                double d = std::fabs(x + 0.5 - 16.0);
                if (d <= half) Put(x, y, (d > half - 1.5 || y >= 28) ? edge : fill);
            }
        }
    }
    void Box(int l, int t, int r, int b, uint32_t c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) Put(x, y, c);
    }
    // A symbol from rows of '#' scaled by 3, centred at (cx, cy).
    void Symbol(const char *const *rows, int n, int cx, int cy, uint32_t c) {
        int w = int(std::strlen(rows[0]));
        int x0 = cx - w * 3 / 2, y0 = cy - n * 3 / 2;
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < w; ++k)
                if (rows[r][k] == '#') Box(x0 + k * 3, y0 + r * 3, x0 + k * 3 + 3, y0 + r * 3 + 3, c);
    }
};

DecodedImage SystemIconImage(int id) {
    static const char *const kExclaim[] = {"#", "#", "#", "#", "#", ".", "#"};
    static const char *const kInfo[] = {"#", ".", "#", "#", "#", "#", "#"};
    static const char *const kQuestion[] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
    static const char *const kCross[] = {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
    const uint32_t white = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFD01010, blue = 0xFF2050C0, yellow = 0xFFF8D020,
                   navy = 0xFF000080;
    Painter p;
    switch (id) {
        case 32513:  // IDI_HAND
            p.Disc(16, 16, 15, black);
            p.Disc(16, 16, 14, red);
            p.Symbol(kCross, 5, 16, 16, white);
            break;
        case 32514:  // IDI_QUESTION
            p.Disc(16, 16, 15, black);
            p.Disc(16, 16, 14, blue);
            p.Symbol(kQuestion, 7, 16, 16, white);
            break;
        case 32515:  // IDI_EXCLAMATION
            p.Triangle(yellow, black);
            p.Symbol(kExclaim, 7, 16, 18, black);
            break;
        case 32516:  // IDI_ASTERISK
            p.Disc(16, 16, 15, black);
            p.Disc(16, 16, 14, blue);
            p.Symbol(kInfo, 7, 16, 16, white);
            break;
        default:  // IDI_APPLICATION, IDI_WINLOGO: a little window
            p.Box(2, 4, 30, 28, black);
            p.Box(3, 5, 29, 27, white);
            p.Box(3, 5, 29, 9, navy);
            break;
    }
    return p.img;
}

HICON SystemIcon(int id) {
    static std::vector<std::pair<int, HICON>> cache;
    for (auto &e : cache)
        if (e.first == id && LookupIcon(e.second)) return e.second;
    HICON h = NewIcon(SystemIconImage(id), false, true);
    cache.emplace_back(id, h);
    return h;
}

// Fills a new bitmap (compatible, or a 24-bit DIB section) with the picture.
HBITMAP BitmapFromImage(const DecodedImage &img, bool dibSection) {
    HBITMAP bm;
    if (dibSection) {
        BITMAPINFO bmi{};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), img.width, img.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bm = NewDibSection(&bmi, nullptr);
    } else {
        bm = NewCompatibleBitmap(img.width, img.height, PixelFill::WrittenWhole);
    }
    Bitmap *b = LookupBitmap(bm);
    if (!b) return nullptr;
    pixman_image_t *src = pixman_image_create_bits(PIXMAN_x8r8g8b8, img.width, img.height,
                                                   const_cast<uint32_t *>(img.argb.data()), img.width * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, b->image.get(), 0, 0, 0, 0, 0, 0, img.width, img.height);
    pixman_image_unref(src);
    return bm;
}

// Decoded BMP files by the file they came from, so that the buttons of a
// screen shown again cost no reading and decoding: the same file, unchanged
// (same device, inode, size and change times), gives the same pixels. The
// least recently used go once the pixels pass the limit.
class BitmapFileCache {
  public:
    std::shared_ptr<const DecodedImage> Find(const std::string &path, const FileStamp &stamp) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(path);
        if (it == entries_.end()) return nullptr;
        if (it->second.stamp != stamp) {
            Drop(it);
            return nullptr;
        }
        it->second.used = ++clock_;
        return it->second.image;
    }
    void Keep(const std::string &path, const FileStamp &stamp, std::shared_ptr<const DecodedImage> image) {
        const size_t bytes = image->argb.size() * sizeof(uint32_t);
        if (bytes > kLimit) return;
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(path); it != entries_.end()) Drop(it);
        while (bytes_ + bytes > kLimit && !entries_.empty()) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            Drop(oldest);
        }
        entries_[path] = Entry{stamp, std::move(image), bytes, ++clock_};
        bytes_ += bytes;
    }

  private:
    // The button pictures and previews of the main screen and of all six
    // sections (some 5.3 MB of pixels on the sample disc): every section
    // shown again, and the way back, come from memory. A smaller limit made
    // the usual round (main screen, a section, back, the next section) read
    // and decode every section's buttons each time: the least recently used
    // section was always the next one.
    static constexpr size_t kLimit = size_t(6) << 20;
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const DecodedImage> image;
        size_t bytes = 0;
        uint64_t used = 0;
    };
    void Drop(std::unordered_map<std::string, Entry>::iterator it) {
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    size_t bytes_ = 0;
    uint64_t clock_ = 0;
};

BitmapFileCache &TheBitmapFileCache() { return Process().bitmapFiles.Get<BitmapFileCache>(); }

bool CurrentFolder(std::string *out) {
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder)) return false;
    *out = folder;
    return true;
}

// A BMP file's pixels, read and decoded without the world lock; null when the
// file is missing, unreadable or no picture.
std::shared_ptr<const DecodedImage> BitmapFileImage(LPCSTR name) {
    const ContentLookup found = ResolveContent(name);
    if (found.status != ContentStatus::Found) return nullptr;
    const std::string &path = found.path;
    // A relative path is known by the folder it is relative to as well: a
    // freed inode may come back with the same size in the same clock tick.
    std::string key;
    if (found.stamp.known && !found.folder && (path.front() == '/' || CurrentFolder(&key))) {
        key += '\0' + path;
        // The lookup saw the file as it is: pixels kept of that file need no
        // open of it.
        if (std::shared_ptr<const DecodedImage> known = TheBitmapFileCache().Find(key, found.stamp)) return known;
    }
    std::unique_ptr<ContentFile> file = OpenContentFileOf(name, path, kPictureFileLimit);
    if (!file) return nullptr;
    std::vector<uint8_t> data;
    if (!ReadOpenContentFile(*file, &data)) return nullptr;
    std::optional<DecodedImage> img = DecodeBmp(data.data(), data.size());
    if (!img || !Consistent(*img)) return nullptr;
    auto image = std::make_shared<const DecodedImage>(std::move(*img));
    // Kept as the file read was, should it have changed since the lookup.
    const FileStamp stamp = file->Stamp();
    if (!key.empty() && stamp.known) TheBitmapFileCache().Keep(key, stamp, image);
    return image;
}

// A bitmap of a BMP file's pixels, as LoadImageA's flags and size ask.
HANDLE BitmapFromFileImage(const DecodedImage &file, int cx, int cy, UINT fuLoad) {
    const bool dibSection = (fuLoad & LR_CREATEDIBSECTION) != 0;
    const int w = cx > 0 ? cx : file.width, h = cy > 0 ? cy : file.height;
    if (!(fuLoad & LR_LOADTRANSPARENT) && w == file.width && h == file.height) return BitmapFromImage(file, dibSection);
    DecodedImage img = file;
    if (fuLoad & LR_LOADTRANSPARENT) {
        // The colour of the first pixel becomes the window colour.
        uint32_t key = img.argb[0] & 0xFFFFFF;
        for (uint32_t &p : img.argb)
            if ((p & 0xFFFFFF) == key) p = 0xFFFFFFFF;
    }
    DecodedImage sized = Resize(img, w, h);
    if (sized.width <= 0) return nullptr;
    return BitmapFromImage(sized, dibSection);
}

HANDLE LoadIconFile(LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    std::optional<std::string> path = ResolveContentPath(name);
    std::vector<uint8_t> data;
    if (!path || !ReadContentFileOf(name, *path, &data, kIconFileLimit)) return nullptr;
    int wantW = cx, wantH = cy;
    if ((fuLoad & LR_DEFAULTSIZE) && wantW == 0) wantW = kIconSize;
    if ((fuLoad & LR_DEFAULTSIZE) && wantH == 0) wantH = kIconSize;
    std::optional<DecodedImage> img = DecodeIco(data.data(), data.size(), wantW, wantH);
    if (!img || !Consistent(*img)) return nullptr;
    DecodedImage sized = Resize(*img, wantW > 0 ? wantW : img->width, wantH > 0 ? wantH : img->height);
    if (sized.width <= 0) return nullptr;
    return NewIcon(std::move(sized), type == IMAGE_CURSOR, false);
}

// Draws an icon's picture at (x, y) of the target: alpha blended when it has
// alpha, otherwise through its AND mask then XOR colours.
void PaintIcon(Dc &dc, Target &t, const DecodedImage &img, int x, int y, UINT flags) {
    IntRect rc{x, y, x + img.width, y + img.height};
    Region work = t.clip;
    work.Intersect(rc);
    if (work.Empty()) return;
    std::vector<uint32_t> d = ReadPixels(t.image, rc);
    bool hasMask = img.mask.size() == img.argb.size();
    bool doMask = flags & DI_MASK, doImage = flags & DI_IMAGE;
    for (size_t i = 0; i < d.size(); ++i) {
        uint32_t src = img.argb[i], dst = d[i];
        if (img.hasAlpha && doMask && doImage) {
            uint32_t a = src >> 24;
            auto mix = [&](int shift) {
                uint32_t s = (src >> shift) & 0xFF, o = (dst >> shift) & 0xFF;
                return ((s * a + o * (255 - a) + 127) / 255) << shift;
            };
            d[i] = 0xFF000000u | mix(16) | mix(8) | mix(0);
            continue;
        }
        uint32_t andBits = hasMask ? (img.mask[i] ? 0xFFFFFFu : 0u) : 0u;
        if (img.hasAlpha && !hasMask) andBits = (src >> 24) < 128 ? 0xFFFFFFu : 0u;
        uint32_t r = dst;
        if (doMask) r &= andBits | 0xFF000000u;
        if (doImage) r = doMask ? r ^ (src & 0xFFFFFF) : src;
        d[i] = r | 0xFF000000u;
    }
    WritePixels(t.image, rc, d.data(), work);
    Touch(t, rc);
    (void)dc;
}

}  // namespace

bool IconPixels(HICON h, DecodedImage *out) {
    Icon *ic = LookupIcon(h);
    if (!ic || !out) return false;
    *out = ic->image;
    return true;
}

}  // namespace plat::gdi

namespace plat {

bool IconImage(HICON icon, DecodedImage *out) {
    WorldGuard lock(WorldLock());
    return gdi::IconPixels(icon, out);
}

bool RegionFromHandle(HRGN h, Region *out) {
    WorldGuard lock(WorldLock());
    gdi::RegionObject *r = gdi::LookupRegion(h);
    if (!r || !out) return false;
    *out = r->rgn;
    return true;
}

}  // namespace plat

using namespace plat::gdi;
using plat::DecodedImage;
using plat::IntRect;
using plat::WorldGuard;
using plat::WorldLock;

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if (!name || type > IMAGE_CURSOR) return nullptr;
    if (!(fuLoad & LR_LOADFROMFILE)) {
        // No resources of the program's own: only the system's icons and cursors.
        if (hInst || !IS_INTRESOURCE(name)) return nullptr;
        if (type == IMAGE_ICON) return LoadIconA(nullptr, name);
        if (type == IMAGE_CURSOR) return LoadCursorA(nullptr, name);
        return nullptr;
    }
    if (IS_INTRESOURCE(name)) return nullptr;
    if (type == IMAGE_BITMAP) {
        // The file is read and decoded before the lock is taken.
        const std::shared_ptr<const DecodedImage> image = BitmapFileImage(name);
        if (!image) return nullptr;
        WorldGuard lock(WorldLock());
        return BitmapFromFileImage(*image, cx, cy, fuLoad);
    }
    WorldGuard lock(WorldLock());
    return LoadIconFile(name, type, cx, cy, fuLoad);
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE, LPCSTR) { return nullptr; }

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (hInstance || !IS_INTRESOURCE(lpIconName)) return nullptr;
    int id = int(reinterpret_cast<uintptr_t>(lpIconName));
    if (id < 32512 || id > 32517) return nullptr;
    WorldGuard lock(WorldLock());
    return SystemIcon(id);
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
    WorldGuard lock(WorldLock());
    Icon *ic = LookupIcon(hIcon);
    if (!ic) return FALSE;
    if (ic->system) return TRUE;
    return RemoveObject(hIcon) ? TRUE : FALSE;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Icon *ic = LookupIcon(hIcon);
    Target t;
    if (!dc || !ic || !ResolveTarget(*dc, &t)) return FALSE;
    if (!(diFlags & DI_NORMAL)) diFlags |= DI_NORMAL;
    int w = cxWidth, h = cyWidth;
    if (w == 0) w = (diFlags & DI_DEFAULTSIZE) ? kIconSize : ic->image.width;
    if (h == 0) h = (diFlags & DI_DEFAULTSIZE) ? kIconSize : ic->image.height;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return FALSE;
    DecodedImage img = Resize(ic->image, w, h);
    POINT p = ToImage(*dc, t, xLeft, yTop);
    if (Brush *b = LookupBrush(hbrFlickerFreeDraw)) {
        if (b->style != BS_NULL) FillRect(t, IntRect{p.x, p.y, p.x + w, p.y + h}, BrushColor(*dc, *b));
    }
    PaintIcon(*dc, t, img, p.x, p.y, diFlags);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
    WorldGuard lock(WorldLock());
    Icon *ic = LookupIcon(hIcon);
    if (!ic || !piconinfo) return FALSE;
    const DecodedImage &img = ic->image;
    DecodedImage color = img;
    bool hasMask = img.mask.size() == img.argb.size();
    // The mask bitmap: white where the icon is transparent.
    HBITMAP mask = CreateBitmap(img.width, img.height, 1, 1, nullptr);
    if (Bitmap *m = LookupBitmap(mask)) {
        auto *px = reinterpret_cast<uint32_t *>(pixman_image_get_data(m->image.get()));
        int stride = pixman_image_get_stride(m->image.get()) / 4;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                size_t i = size_t(y) * size_t(img.width) + size_t(x);
                bool clear = hasMask ? img.mask[i] != 0 : (img.hasAlpha && (img.argb[i] >> 24) < 128);
                px[size_t(y) * size_t(stride) + size_t(x)] = clear ? 0xFFFFFFu : 0;
                if (clear && img.hasAlpha) color.argb[i] = 0;
            }
    }
    piconinfo->fIcon = ic->cursor ? FALSE : TRUE;
    piconinfo->xHotspot = DWORD(ic->cursor ? img.hotX : img.width / 2);
    piconinfo->yHotspot = DWORD(ic->cursor ? img.hotY : img.height / 2);
    piconinfo->hbmMask = mask;
    piconinfo->hbmColor = BitmapFromImage(color, false);
    return TRUE;
}
