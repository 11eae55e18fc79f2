// The guide on the sample disc for the fun and information tests: where the
// Fun and About buttons, the menu and the games' controls sit, and ways to
// tell which page or picture a window shows.
#pragma once
#include <Jpeg.h>
#include <windows.h>

#include <string>
#include <vector>

#include "navigation_app.h"

namespace fun {

using namespace nav;

inline constexpr Box kFunButton = content::kBar[content::kBarFun].place;
inline constexpr Box kAboutButton = content::kBar[content::kBarAbout].place;
inline constexpr Box kMenu = content::kFunMenuPlace;
inline constexpr POINT kCompanyButton = kConstructorCompany;

inline const std::string kMainMusic = std::string("open \"") + content::kMainMusic + "\" alias Music";

// Pixels of a picture file as the display shows them at 32 bits.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
inline Picture LoadJpeg(const char *file) {
    Picture picture;
    int size[2] = {0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = Load_JPEG_Picture(file, size, &bits);
    if (!bitmap) return picture;
    picture.width = size[0];
    picture.height = size[1];
    const int stride = (size[0] * 3 + 3) & ~3;
    const auto *bytes = static_cast<const unsigned char *>(bits);
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x) {
            const unsigned char *p = bytes + size_t(size[1] - 1 - y) * stride + 3 * x;
            picture.pixels.push_back((uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]);
        }
    DeleteObject(bitmap);
    return picture;
}

// Which of the pages (1-based) the display shows at (left, top); 0 for none.
class PageReader {
  public:
    explicit PageReader(const content::Presentation &window) : left_(window.pages.left), top_(window.pages.top) {
        for (int n = 1; n <= window.pageCount; ++n)
            pages_.push_back(LoadJpeg(content::PresentationPage(window, n).c_str()));
    }
    bool Loaded() const {
        for (const Picture &p : pages_)
            if (p.pixels.empty()) return false;
        return !pages_.empty();
    }
    int Shown(const Driver &app) const {
        const Picture &first = pages_.front();
        // A grid over the page: texts and numbers differ between pages.
        for (size_t n = 0; n < pages_.size(); ++n) {
            const Picture &page = pages_[n];
            bool same = true;
            for (int y = 2; y < first.height && same; y += 7)
                for (int x = 2; x < first.width && same; x += 9) same = app.Pixel(left_ + x, top_ + y) == page.At(x, y);
            if (same) return int(n) + 1;
        }
        return 0;
    }

  private:
    int left_, top_;
    std::vector<Picture> pages_;
};

// Records the pages as they change until `count` changes were seen.
inline std::vector<int> WatchPages(Driver &app, const PageReader &reader, int count, int timeoutMs = 30000) {
    std::vector<int> seen;
    int last = reader.Shown(app);
    app.WaitUntil(
        [&] {
            const int now = reader.Shown(app);
            if (now != last && now != 0) seen.push_back(now);
            if (now != 0) last = now;
            return int(seen.size()) >= count;
        },
        timeoutMs);
    return seen;
}

class FunTest : public NavigationTest {
  protected:
    void Click(POINT p) { App().Click(p.x, p.y); }
    void OpenMenu() {
        App().Click(kFunButton.CentreX(), kFunButton.CentreY());
        ASSERT_TRUE(App().WaitIdle());
        ASSERT_TRUE(App().WaitUntil([&] { return MenuWindow() != nullptr; }));
        CheckRepaint("the fun menu opened");
    }
    static HWND MenuWindow() {
        HWND w = WindowFromPoint(POINT{kMenu.left + 10, kMenu.top + 10});
        char name[32] = "";
        if (w) GetClassNameA(w, name, sizeof name);
        return std::string(name) == "Fun_Menu" ? w : nullptr;
    }
    bool Shows(disc::probe::Colour c) { return ShowsBackground(App(), c); }
    bool WaitShows(disc::probe::Colour c) {
        return App().WaitUntil([&] { return Shows(c); }, 20000);
    }
    static bool ScreenEnabled() { return !(GetWindowLongA(ScreenWindowHandle(), GWL_STYLE) & WS_DISABLED); }
    // Index of the first MCI command at or after `from` that contains `text`; -1 when none.
    int FindMci(const std::string &text, int from = 0) const {
        const std::vector<std::string> lines = app_->TraceLines("mci");
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return -1;
    }
    int LastMci(const std::string &text) const {
        const std::vector<std::string> lines = app_->TraceLines("mci");
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            if (lines[i].find(text) != std::string::npos) return i;
        return -1;
    }
};

}  // namespace fun
