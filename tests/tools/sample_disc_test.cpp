// The generated sample disc: every file the program names is there at its
// size and in its format, the texts follow their file formats, links lead
// somewhere, media decode, every topic tells one story with pictures of its
// own, the test disc's probe colours are where the tests expect them and the
// default disc carries none, and two runs give the same bytes.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/content_manifest.h"
#include "cp1251.h"
#include "disc_layout.h"
#include "features/catalogue/catalogue_data.h"
#include "features/glossary/glossary_data.h"
#include "features/hypertext/hyper_text_document.h"
#include "features/slideshow/scenario_parser.h"
#include "glossary_terms.h"
#include "internal/content_path.h"
#include "internal/cp1251.h"
#include "internal/input.h"
#include "probe_points.h"
#include "sound_files.h"
#include "spoken_commentary.h"
#include "testing/hooks.h"
#include "topic_texts.h"

namespace fs = std::filesystem;
namespace probe = disc::probe;

namespace {

// Both roots come in from the build as string macros. They have to be absolute paths: DiscRoot
// changes the current directory before the first test, so a relative root would then be looked up
// inside the disc itself.
const fs::path kDisc = SAMPLE_DISC_DIR;      // the disc users get
const fs::path kProbeDisc = PROBE_DISC_DIR;  // the test disc, with probe marks

// A file that cannot be read gives an empty vector, the same as an empty file. Callers that index
// into the bytes therefore check the size first, and the tests that compare two files first assert
// that the second one exists, since two missing files would compare equal.
std::vector<uint8_t> ReadAll(const fs::path &p) {
    std::error_code ec;
    // The overload with an error code is used so that a missing file is reported through the
    // return value and does not throw out of a test.
    uintmax_t size = fs::file_size(p, ec);
    if (ec) return {};
    std::vector<uint8_t> bytes(size);
    std::ifstream f(p, std::ios::binary);
    f.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(size));
    return bytes;
}

// The bytes are passed on as they are: CR LF pairs stay and code page 1251 text is not converted.
// The tests for line ends and encoding depend on this.
std::string ReadText(const fs::path &p) {
    std::vector<uint8_t> b = ReadAll(p);
    return {b.begin(), b.end()};
}

// The disc is read as the program reads it: from its root, names with
// backslashes, any letter case.
class DiscRoot : public ::testing::Environment {
  public:
    // Runs once, before the first test. The loaders and plat::FindContentPath are given bare names
    // such as "firma.txt", with no root in front, so the current directory has to be the disc by
    // then.
    void SetUp() override { fs::current_path(kDisc); }
};
// The variable is there for its initialiser: it registers the environment before main starts the
// tests. GoogleTest takes ownership of the object and deletes it, so it must not be deleted here.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new DiscRoot);

// A disc name under another root, any letter case.
std::optional<fs::path> ResolveUnder(const fs::path &root, const std::string &name) {
    // The name is resolved one component at a time by listing the directory reached so far and
    // comparing lower-cased names. "Main_Window\Start.Avi" first looks for main_window in the
    // root, then for start.avi in the directory found. The path returned has the spelling of the
    // disc, not of the argument.
    fs::path at = root;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        std::optional<fs::path> found;
        for (const auto &e : fs::directory_iterator(at)) {
            std::string a = e.path().filename().string(), b = part;
            std::transform(a.begin(), a.end(), a.begin(), ::tolower);
            std::transform(b.begin(), b.end(), b.begin(), ::tolower);
            if (a == b) found = e.path();
        }
        // A component that matches no entry ends the search. A name that runs on past a plain file
        // is different: listing that file as a directory throws.
        if (!found) return std::nullopt;
        at = *found;
    }
    return at;
}

// Uses the program's own lookup, so a test that goes through here also checks that the program
// would find the name. It serves the default disc alone; names on the test disc go through
// ResolveUnder.
std::optional<fs::path> Resolve(const std::string &name) {
    std::optional<std::string> p = plat::FindContentPath(name.c_str());
    if (!p) return std::nullopt;
    return kDisc / *p;
}

struct Size {
    // bits is the depth stored in a BMP header. For a JPEG it is set to 24, the depth it is
    // decoded to, so it says nothing about the file.
    int w = 0, h = 0, bits = 0;
};

std::optional<Size> PictureSize(const fs::path &p) {
    // A BMP is judged by its header and by having enough pixel bytes; whatever else comes in is
    // handed to the JPEG decoder. A missing or empty file takes that second way too, fails at the
    // header and gives nullopt.
    std::vector<uint8_t> d = ReadAll(p);
    // Little-endian readers without a bounds check. They may be called only after the test for
    // more than 54 bytes, the size of the two usual BMP headers together.
    auto u16 = [&](size_t o) { return int(d[o] | d[o + 1] << 8); };
    auto u32 = [&](size_t o) {
        return int(uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24));
    };
    if (d.size() > 54 && d[0] == 'B' && d[1] == 'M') {
        // Width, height and depth are read from the BMP info header. The height may be negative,
        // which marks rows stored from the top down, so its absolute value is the size.
        Size s{u32(18), std::abs(u32(22)), u16(28)};
        // BMP rows are padded to a multiple of four bytes. A 24-bit picture 31 pixels wide has 93
        // bytes of pixels per row: (93 + 3) with the two low bits cleared gives 96.
        size_t stride = (size_t(s.w) * s.bits / 8 + 3) & ~size_t(3);
        if (size_t(u32(10)) + stride * s.h > d.size()) return std::nullopt;  // truncated pixels
        return s;
    }
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    // A readable header does not prove that the picture data is intact, so the whole picture is
    // decoded as well. If the header fails, w and h are still 0, the buffer is empty and the
    // second call is skipped.
    bool ok = tjDecompressHeader3(tj, d.data(), d.size(), &w, &h, &sub, &cs) == 0;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    ok = ok && tjDecompress2(tj, d.data(), d.size(), px.data(), w, 0, h, TJPF_RGB, 0) == 0;
    tjDestroy(tj);
    if (!ok) return std::nullopt;
    return Size{w, h, 24};
}

// An RGB pixel of a JPEG picture.
probe::Colour JpegPixel(const fs::path &p, int x, int y) {
    // The results of the decoder are not checked here, so the caller must name an existing JPEG
    // and a point inside it. The whole picture is decoded for the one pixel, with the top row
    // first and no padding between rows.
    std::vector<uint8_t> d = ReadAll(p);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(tj, d.data(), d.size(), &w, &h, &sub, &cs);
    std::vector<uint8_t> px(size_t(w) * h * 3);
    tjDecompress2(tj, d.data(), d.size(), px.data(), w, 0, h, TJPF_RGB, 0);
    tjDestroy(tj);
    const uint8_t *q = &px[(size_t(y) * w + x) * 3];
    return {q[0], q[1], q[2]};
}

// A picture decoded to RGB, top row first; empty when it is no picture.
struct Pixels {
    // Both stay 0 until a decode has fully succeeded, so w > 0 is the test for a usable picture.
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // No bounds check: x and y must lie inside the picture. Rows follow each other without
    // padding, so pixel (2, 1) of an 800 pixel wide picture starts at byte (800 + 2) * 3 = 2406.
    probe::Colour At(int x, int y) const {
        const uint8_t *q = &rgb[(size_t(y) * w + x) * 3];
        return {q[0], q[1], q[2]};
    }
};

Pixels Decode(const fs::path &p) {
    // Tells BMP from JPEG in the same way as PictureSize but keeps the pixels, brought to one
    // layout, so that the mark scan and the slide comparison need not know the file format.
    Pixels out;
    std::vector<uint8_t> d = ReadAll(p);
    auto u16 = [&](size_t o) { return int(d[o] | d[o + 1] << 8); };
    auto u32 = [&](size_t o) { return int32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24); };
    if (d.size() > 54 && d[0] == 'B' && d[1] == 'M') {
        int w = u32(18), h = u32(22), bits = u16(28);
        // The sign of the height has to be noted before it is dropped: a positive height means the
        // first row in the file is the bottom one.
        bool bottomUp = h > 0;
        h = std::abs(h);
        size_t stride = (size_t(w) * bits / 8 + 3) & ~size_t(3), pixels = size_t(u32(10));
        // Depths other than 24 and 8 bits, and files too short for their pixels, are returned as
        // no picture. The length check must come before the loops, which read the rows without
        // further checks.
        if ((bits != 24 && bits != 8) || pixels + stride * h > d.size()) return out;
        out.w = w, out.h = h;
        out.rgb.resize(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            // Turns a row counted from the top into its row in the file. With 40 bottom-up rows, y
            // = 0 is file row 39 and y = 39 is file row 0.
            const uint8_t *row = &d[pixels + stride * size_t(bottomUp ? h - 1 - y : y)];
            for (int x = 0; x < w; ++x) {
                // For 8-bit pictures the byte is an index into the palette, which follows the
                // 14-byte file header and the info header, whose length is stored at offset 14.
                // With the usual length of 40, entry 3 is at 14 + 40 + 4 * 3 = 66. Palette entries
                // and 24-bit pixels both start with blue, green, red, so the swap below serves
                // both.
                const uint8_t *bgr = bits == 24 ? row + 3 * x : &d[14 + size_t(u32(14)) + 4 * size_t(row[x])];
                uint8_t *q = &out.rgb[(size_t(y) * w + x) * 3];
                q[0] = bgr[2], q[1] = bgr[1], q[2] = bgr[0];
            }
        }
        return out;
    }
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    if (tjDecompressHeader3(tj, d.data(), d.size(), &w, &h, &sub, &cs) == 0) {
        out.rgb.resize(size_t(w) * h * 3);
        // The size is set only once the pixels are decoded. After a failure the buffer is cleared
        // and w stays 0, so a damaged JPEG counts as no picture even when its header was readable.
        if (tjDecompress2(tj, d.data(), d.size(), out.rgb.data(), w, 0, h, TJPF_RGB, 0) == 0)
            out.w = w, out.h = h;
        else
            out.rgb.clear();
    }
    tjDestroy(tj);
    return out;
}

// Each channel must be close on its own, so a large error in one cannot be hidden by the other
// two. The tolerance is needed because JPEG does not give back the exact colour that was drawn.
bool Near(probe::Colour a, probe::Colour b) {
    auto close = [](int u, int v) { return std::abs(u - v) <= probe::kJpegTolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

struct Named {
    std::string path;
    int w = 0, h = 0;  // 0: not a picture with a fixed size
};

struct Button {
    // The name has neither state number nor extension. Each entry later becomes four files:
    // "Traditions" stands for Traditions.0.bmp to Traditions.3.bmp.
    const char *folder, *name;
    int w, h;
};

// Every file the program opens by a fixed name, spelled as the program spells it.
std::vector<Named> NamedFiles() {
    // The fixed names and sizes are written out by hand and so are checked independently of the
    // content manifest. The button pictures further down take their names and sizes from the
    // manifest, since a button's picture has to match its place there.
    std::vector<Named> files = {
        {"Main_Window\\MainScreen.jpg", 800, 600},
        {"Main_Window\\Pic-Build.Bmp", 220, 165},
        {"Main_Window\\Pic-Landscp.Bmp", 220, 165},
        {"Main_Window\\Pic-History.Bmp", 220, 165},
        {"Main_Window\\Pic-Modern.Bmp", 220, 165},
        {"Main_Window\\Pic-Equip.Bmp", 220, 165},
        {"Main_Window\\Pic-Interiors.Bmp", 220, 165},
        {"Main_Window\\Bottom_Bar.bmp", 800, 21},
        {"Main_Window\\Start.Avi"},
        {"Main_Window\\Intro.Avi"},
        {"Music\\Ralv27m1.mid"},
        {"Main_Window\\Fun\\Relax_Menu.Bmp", 200, 50},
        {"Main_Window\\Fun\\Puzzle.Bmp", 200, 25},
        {"Main_Window\\Fun\\Constructor.Bmp", 200, 25},
        {"Main_Window\\Options\\Options.Bmp", 200, 75},
        {"Main_Window\\Options\\Check_Box.Bmp", 19, 18},
        {"Main_Window\\Options\\Music.Bmp", 60, 16},
        {"Main_Window\\Options\\Speech.Bmp", 46, 14},
        {"Main_Window\\Options\\Volume.Bmp", 173, 24},
        {"Main_Window\\Exit\\Background.jpg", 350, 250},
        {"Main_Window\\About\\About.jpg", 500, 500},
        {"Main_Window\\Torvi\\Torvi.jpg", 800, 600},
        {"Main_Window\\Torvi\\Torvi.Avi"},
        {"Traditions_Window\\Traditions.jpg", 800, 600},
        {"Modern_Window\\Modern.jpg", 800, 600},
        {"Equipment_Window\\Equipment.jpg", 800, 600},
        {"Technology_Window\\Technology.jpg", 800, 600},
        {"Interior_Window\\Interior.jpg", 800, 600},
        {"Landscapes_Window\\Landscapes.jpg", 800, 600},
        {"Traditions_Window\\Back_Movie.Avi"},
        {"Modern_Window\\Back_Movie.Avi"},
        {"Equipment_Window\\Back_Movie.Avi"},
        {"Technology_Window\\Back_Movie.Avi"},
        {"Interior_Window\\Back_Movie.Avi"},
        {"Landscapes_Window\\Back_Movie.Avi"},
        {"firma.txt"},
        {"service.txt"},
        {"product.txt"},
        {"firmserv.txt"},
        {"firmprod.txt"},
        {"glossary.txt"},
        {"Database_Source\\db screen.jpg", 800, 600},
        {"Database_Source\\ok_1.bmp", 40, 31},
        {"Database_Source\\nr_1.bmp", 32, 20},
        {"Database_Source\\pr_1.bmp", 32, 20},
        {"Database_Source\\st_1.bmp", 105, 20},
        {"Database_Source\\su_1.bmp", 102, 20},
        {"Database_Source\\sa_1.bmp", 104, 20},
        {"Database_Source\\edit.bmp", 191, 17},
        {"Database_Source\\Caret.bmp", 2, 15},
        {"Database_Source\\db list.jpg", 340, 535},
        {"Database_Source\\dblok_1.bmp", 67, 35},
        {"Database_Source\\mrka_1.bmp", 145, 20},
        {"Database_Source\\mrkn_1.bmp", 135, 20},
        {"Database_Source\\sbup_1.bmp", 18, 11},
        {"Database_Source\\sbdn_1.bmp", 18, 11},
        {"Database_Source\\sboff.bmp", 23, 29},
        {"Database_Source\\checker.ico"},
        {"Glossary_Source\\Glossary.jpg", 800, 600},
        {"Glossary_Source\\Glossary.ico"},
        {"Glossary_Source\\Ok.bmp", 65, 35},
        {"Glossary_Source\\next.bmp", 31, 19},
        {"Glossary_Source\\prev.bmp", 31, 19},
        {"Puzzle_Source\\bg.jpg", 800, 600},
        {"Puzzle_Source\\puzzle.ico"},
        {"Puzzle_Source\\exit.bmp", 102, 21},
        {"Puzzle_Source\\rand.bmp", 100, 21},
        {"Puzzle_Source\\Wop.wav"},
        {"Puzzle_Source\\Switch.wav"},
        {"Puzzle_Source\\Hockey.wav"},
        {"Constructor\\Background.jpg", 800, 600},
        {"Constructor\\Buttons\\Floor.bmp", 80, 24},
        {"Constructor\\Buttons\\Walls.bmp", 80, 24},
        {"Constructor\\Buttons\\Ceiling.bmp", 80, 24},
        {"Constructor\\Buttons\\Furniture.bmp", 80, 24},
        {"Constructor\\Buttons\\Tables.bmp", 80, 24},
        {"Constructor\\Buttons\\Kitchen.bmp", 54, 28},
        {"Constructor\\Buttons\\Bedroom.bmp", 68, 25},
        {"Constructor\\Buttons\\Return.bmp", 92, 21},
        {"Constructor\\Buttons\\Torvi.bmp", 130, 38},
    };
    // Button pictures have the size of the place the program gives the button.
    std::vector<Button> buttons;
    auto button = [&](const char *folder, const char *name, const content::Rect &place) {
        buttons.push_back({folder, name, place.width, place.height});
    };
    for (const content::Section &section : content::kSection)
        button(content::kMainFolder, section.button, section.place);
    for (const content::Button &b : content::kBar) button(content::kMainFolder, b.name, b.place);
    // The return button is given the place of the exit button on the bar, so its four pictures
    // must have the exit button's size.
    button(content::kMainFolder, content::kReturnButton, content::kBar[content::kBarExit].place);
    button(content::kExitFolder, content::kExitNoButton.name, content::kExitNoButton.place);
    button(content::kExitFolder, content::kExitYesButton.name, content::kExitYesButton.place);
    for (const content::Section &section : content::kSection)
        for (const content::Topic &topic : section.topics) button(section.folder, topic.name, topic.place);
    // Turns each button into its four state pictures. All states share one size, because they are
    // drawn at the same place.
    for (const Button &b : buttons)
        for (int s = 0; s < 4; ++s)
            files.push_back({std::string(b.folder) + b.name + "." + std::to_string(s) + ".bmp", b.w, b.h});
    for (int n = 1; n <= 5; ++n) files.push_back({"Main_Window\\About\\About-" + std::to_string(n) + ".jpg", 500, 162});
    for (int n = 1; n <= 6; ++n) files.push_back({"Main_Window\\Torvi\\Torvi-" + std::to_string(n) + ".jpg", 251, 116});
    // Widths of the glossary's letter pictures, indexed by the number in the file name: 0.bmp is
    // 28 pixels wide, 1.bmp is 23. The array must keep the order and the count of the pictures.
    const int letterWidths[28] = {28, 23, 24, 23, 27, 24, 35, 23, 27, 26, 27, 28, 26, 28,
                                  26, 24, 23, 23, 25, 29, 25, 27, 26, 32, 34, 25, 33, 24};
    for (int n = 0; n < 28; ++n)
        files.push_back({"Glossary_Source\\" + std::to_string(n) + ".bmp", letterWidths[n], 24});
    for (int n = 1; n <= 5; ++n) {
        files.push_back({"Puzzle_Source\\puzzle" + std::to_string(n) + ".jpg", 500, 420});
        files.push_back({"Puzzle_Source\\puzzle" + std::to_string(n) + ".mid"});
    }
    // The two rooms share the first three part names and differ in the last two. Five variants of
    // five parts in two rooms make 50 layer files, all of one size.
    const char *kitchen[5] = {"pol", "wal", "pot", "kit", "sto"}, *bedroom[5] = {"pol", "wal", "pot", "bed", "obs"};
    for (int c = 0; c < 5; ++c)
        for (int v = 1; v <= 5; ++v) {
            files.push_back({"Constructor\\kit" + std::to_string(v) + "-" + kitchen[c] + ".bmp", 565, 424});
            files.push_back({"Constructor\\spl" + std::to_string(v) + "-" + bedroom[c] + ".bmp", 565, 424});
        }
    for (const char *strip :
         {"kit-pol-5.jpg", "kit-wall-5.jpg", "kit-pot-5.jpg", "kit-mebl-5.jpg", "kit-sto-5.jpg", "spal-pol-5.jpg",
          "spal-wall-5.jpg", "spal-pot-5.jpg", "spal-mebl-5.jpg", "spal-obst-5.jpg"})
        files.push_back({std::string("Constructor\\") + strip, 147, 550});
    return files;
}

// The names run section by section and topic by topic. They include the section's folder, unlike
// the scenario names in the generator's layout table, which have to be joined to it.
std::vector<const char *> Scenarios() {
    std::vector<const char *> scenarios;
    for (const content::Section &section : content::kSection)
        for (const content::Topic &topic : section.topics) scenarios.push_back(topic.scenario);
    return scenarios;
}
const std::vector<const char *> kScenarios = Scenarios();

// A line counts only when a line feed ends it, and text after the last line feed is dropped.
// "a\r\n\r\nb" gives "a" and an empty line, but no "b". A record without its line end therefore
// shows up as a missing one.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            // The CR is taken off only if it belongs to this line. The check i > start also keeps
            // the code from reading in front of the text when it begins with a line feed.
            lines.push_back(text.substr(start, i - start - (i > start && text[i - 1] == '\r' ? 1 : 0)));
            start = i + 1;
        }
    return lines;
}

// Empty columns are kept, so n tabs give n + 1 columns: "1", tab, tab, "x" gives "1", an empty
// text and "x". An empty line gives one empty column. The tests of the column count depend on
// this.
std::vector<std::string> Columns(const std::string &line) {
    std::vector<std::string> cols;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cols;
        start = tab + 1;
    }
}

// A missing file looks the same as one without lines, so tests assert that the result is not empty
// before they loop over it; otherwise they would pass without checking anything. The lines are
// still in code page 1251.
std::vector<std::string> DiscLines(const std::string &name) {
    std::optional<fs::path> p = Resolve(name);
    if (!p) return {};
    return SplitLines(ReadText(*p));
}

TEST(SampleDisc, EveryNamedFileIsThereAtItsSize) {
    // Each file must be found before its path is used, so a missing file ends the whole test, and
    // later files are not looked at. A wrong size is only recorded, and the loop goes on.
    for (const Named &f : NamedFiles()) {
        SCOPED_TRACE(f.path);
        std::optional<fs::path> p = Resolve(f.path);
        ASSERT_TRUE(p.has_value()) << "missing";
        EXPECT_GT(fs::file_size(*p), 0u);
        // Movies, tunes, sounds, icons and texts have no size in the list. Here they need only
        // exist and not be empty; their formats are checked by other tests.
        if (f.w == 0) continue;
        std::optional<Size> s = PictureSize(*p);
        ASSERT_TRUE(s.has_value()) << "does not decode";
        EXPECT_EQ(s->w, f.w);
        EXPECT_EQ(s->h, f.h);
    }
}

// Whether a file's bytes are what the program reads it as.
bool IsOfKind(const std::vector<uint8_t> &d, content::Kind kind) {
    // Compares bytes at an offset and is false for data too short to hold them. The offset serves
    // RIFF files, whose first four bytes are the same for movies and sounds and whose real type
    // stands at byte 8.
    auto starts = [&](const char *magic, size_t at = 0) {
        const size_t n = std::strlen(magic);
        return d.size() >= at + n && std::memcmp(d.data() + at, magic, n) == 0;
    };
    switch (kind) {
        case content::Kind::Picture:
            return starts("BM") || starts("\xFF\xD8\xFF");
        case content::Kind::Icon:
            // An icon file begins with a zero word, the type 1 and a count of images, which must
            // not be 0. Type 2 would be a cursor.
            return d.size() > 6 && d[0] == 0 && d[1] == 0 && d[2] == 1 && d[3] == 0 && (d[4] | d[5]) != 0;
        case content::Kind::Movie:
            return starts("RIFF") && starts("AVI ", 8);
        case content::Kind::Midi:
            return starts("MThd");
        case content::Kind::Wave:
            return starts("RIFF") && starts("WAVE", 8);
        case content::Kind::Text:
        case content::Kind::Scenario:
            // A text has no signature to look for, so the rule is that it has content and no zero
            // byte.
            return !d.empty() && std::find(d.begin(), d.end(), uint8_t(0)) == d.end();
    }
    // Reached only when the kind is none of those listed; the file then counts as wrong.
    return false;
}

// The generator is a writer of its own: its layout table and the disc it
// writes agree with the program's content manifest, file by file and place
// by place.
TEST(SampleDisc, AgreesWithTheContentManifest) {
    // Both discs are checked against the manifest. The second half needs no disc: it compares the
    // generator's layout table with the manifest directly.
    for (const fs::path &root : {kDisc, kProbeDisc})
        for (const content::File &file : content::FixedFiles()) {
            SCOPED_TRACE(file.name + " on " + root.filename().string());
            const std::optional<fs::path> p = ResolveUnder(root, file.name);
            ASSERT_TRUE(p.has_value()) << "missing";
            EXPECT_TRUE(IsOfKind(ReadAll(*p), file.kind)) << "not of its kind";
            // The signature covers just the first bytes, so pictures are decoded as well to show
            // that the rest is usable.
            if (file.kind == content::Kind::Picture) {
                EXPECT_TRUE(PictureSize(*p).has_value()) << "does not decode";
            }
        }
    // Must hold before the loop, which uses one index for both tables. The topic counts are
    // asserted for the same reason.
    ASSERT_EQ(disc::Sections().size(), size_t(content::kSections));
    for (int s = 0; s < content::kSections; ++s) {
        const disc::Section &written = disc::Sections()[size_t(s)];
        const content::Section &read = content::kSection[s];
        SCOPED_TRACE(written.key);
        EXPECT_EQ(written.folder, read.folder);
        EXPECT_EQ(written.background, read.background);
        EXPECT_EQ(written.folder + "Back_Movie.Avi", read.movie);
        // The table stores just the movie's corner; 220 x 165 is the size the background movies
        // are checked for in MoviesDecodeAndMove. The extra parentheses are needed because the
        // commas inside the braces would otherwise split the macro's arguments.
        EXPECT_EQ((content::Rect{written.movieX, written.movieY, 220, 165}), read.movieWindow);
        ASSERT_EQ(written.topics.size(), read.topics.size());
        for (size_t t = 0; t < written.topics.size(); ++t) {
            const disc::TopicButton &w = written.topics[t];
            const content::Topic &r = read.topics[t];
            EXPECT_EQ(w.name, r.name);
            EXPECT_EQ((content::Rect{w.x, w.y, w.w, w.h}), r.place) << w.name;
            // The table keeps the scenario name without its folder, while the manifest has the
            // full name from the root of the disc.
            EXPECT_EQ(written.folder + w.scenario, r.scenario);
        }
    }
}

// Every place of the manifest lies inside its window, the small windows lie
// inside the screen area, and every picture drawn at a place has its size.
TEST(SampleDisc, ManifestPlacesFitTheirWindowsAndPictures) {
    using content::Rect;
    constexpr Rect kScreen{0, 0, 800, 600};
    struct Place {
        std::string what;
        Rect window;          // the window's client area, at its place on the screen
        Rect place;           // in the window
        std::string picture;  // drawn at the place at its own size; empty for a hot area
    };
    auto in = [](const char *folder, const char *name) { return std::string(folder) + name; };
    // All places are first gathered in one list and then checked by one loop, so a new window or
    // button needs just an entry here to come under the same rules.
    std::vector<Place> places;
    for (const content::Section &s : content::kSection) {
        places.push_back({s.button, kScreen, s.place, ""});
        places.push_back({s.preview, kScreen, content::kPreviewPlace, in(content::kMainFolder, s.preview)});
        places.push_back({s.movie, kScreen, s.movieWindow, ""});
        for (const content::Topic &t : s.topics) places.push_back({t.name, kScreen, t.place, ""});
    }
    for (const content::Button &b : content::kBar) places.push_back({b.name, kScreen, b.place, ""});
    for (const content::Button &b : content::kShowControl) places.push_back({b.name, kScreen, b.place, ""});
    places.push_back({"show options", kScreen, content::kShowOptions.place, ""});
    // The window is centred on the screen. For a width of 350 and a height of 250 its corner is at
    // (225, 175). It serves as a place on the screen first and then as the window that holds the
    // two answer buttons.
    const Rect exitWindow{(800 - content::kExitWidth) / 2, (600 - content::kExitHeight) / 2, content::kExitWidth,
                          content::kExitHeight};
    places.push_back({"exit window", kScreen, exitWindow, content::kExitBackground});
    places.push_back({"exit yes", exitWindow, content::kExitYesButton.place, ""});
    places.push_back({"exit no", exitWindow, content::kExitNoButton.place, ""});

    const Rect options = content::kOptionsPlace;
    places.push_back({"options", kScreen, options, in(content::kOptionsFolder, content::kOptionsPicture[0])});
    // Picture 0 is the background of the whole options window, so the places start at picture 1.
    // Places 0 and 1 share picture 1, and from there on the index of place and picture is the
    // same.
    for (size_t i = 0; i < std::size(content::kOptionsPlaces); ++i)
        places.push_back({"options " + std::to_string(i), options, content::kOptionsPlaces[i],
                          in(content::kOptionsFolder, content::kOptionsPicture[i == 0 ? 1 : i])});
    for (const Rect &row : content::kOptionsRows) places.push_back({"options row", options, row, ""});
    const Rect fun = content::kFunMenuPlace;
    places.push_back({"fun menu", kScreen, fun, in(content::kFunFolder, content::kFunMenuPicture)});
    places.push_back(
        {"fun puzzle", fun, content::kFunMenuLines[0], in(content::kFunFolder, content::kFunPuzzlePicture)});
    places.push_back(
        {"fun constructor", fun, content::kFunMenuLines[1], in(content::kFunFolder, content::kFunConstructorPicture)});
    // Each page of a presentation is drawn at the same place, so all its pictures must have that
    // one size. Pages are counted from 1.
    for (const content::Presentation *p : {&content::kAbout, &content::kCompany})
        for (int n = 1; n <= p->pageCount; ++n)
            places.push_back({"page", kScreen, p->pages, content::PresentationPage(*p, n)});
    places.push_back({"company movie", kScreen, content::kCompanyMovieWindow, ""});

    // An item without a picture is a hot area. Its empty picture name makes the loop below check
    // its place alone.
    auto items = [&](const Rect &window, std::span<const content::Item> list) {
        for (const content::Item &item : list)
            places.push_back(
                {item.picture ? item.picture : "hot area", window, item.place, item.picture ? item.picture : ""});
    };
    items(kScreen, content::kCatalogueItem);
    const Rect selection = content::kSelectionPlace;
    places.push_back({"selection window", kScreen, selection, content::kSelectionBackground});
    items(selection, content::kSelectionItem);
    items(kScreen, content::kGlossaryItem);
    const content::Item puzzleButtons[] = {content::kPuzzleExit, content::kPuzzleShuffle};
    items(kScreen, puzzleButtons);
    for (int n = 0; n < content::kPuzzlePictures; ++n)
        places.push_back({"thumbnail", kScreen, content::PuzzleThumbnail(n), ""});
    items(kScreen, content::kConstructorButton);
    for (const Rect &square : content::kConstructorSquare) places.push_back({"square", kScreen, square, ""});
    for (const content::RoomFiles &room : content::kConstructorRoom)
        for (const char *strip : room.strips)
            places.push_back({strip, kScreen, content::kConstructorStrip, in(content::kConstructorFolder, strip)});

    for (const Place &p : places) {
        SCOPED_TRACE(p.what);
        // The window is measured against the screen, but a place is measured from its window's own
        // corner. That is why the place's right edge is compared with the window's width: a place
        // at left 300 and 50 wide fits a window 350 wide wherever the window stands.
        EXPECT_TRUE(p.window.left >= 0 && p.window.top >= 0 && p.window.Right() <= 800 && p.window.Bottom() <= 600);
        EXPECT_TRUE(p.place.width > 0 && p.place.height > 0 && p.place.left >= 0 && p.place.top >= 0 &&
                    p.place.Right() <= p.window.width && p.place.Bottom() <= p.window.height)
            << "outside its " << p.window.width << " x " << p.window.height << " window";
        if (p.picture.empty()) continue;
        // The marks of the test disc must not change the size of a picture, so both discs are held
        // to the same places.
        for (const fs::path &root : {kDisc, kProbeDisc}) {
            const std::optional<fs::path> file = ResolveUnder(root, p.picture);
            ASSERT_TRUE(file.has_value()) << p.picture << " missing";
            const std::optional<Size> size = PictureSize(*file);
            ASSERT_TRUE(size.has_value()) << p.picture << " does not decode";
            EXPECT_EQ(size->w, p.place.width) << p.picture;
            EXPECT_EQ(size->h, p.place.height) << p.picture;
        }
    }
}

TEST(SampleDisc, PictureFormats) {
    // Layers are 8-bit with pure black only where the picture is empty; buttons 24-bit.
    std::optional<Size> layer = PictureSize(*Resolve("Constructor\\kit1-kit.bmp"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->bits, 8);
    std::vector<uint8_t> d = ReadAll(*Resolve("Constructor\\kit1-kit.bmp"));
    // With a 54-byte header the palette starts here, and these are the blue, green and red of
    // entry 0. The OR of the three is 0 only if each of them is 0.
    EXPECT_EQ(d[54] | d[55] | d[56], 0) << "palette entry 0 is pure black";
    // The pixels follow the 54 header bytes and 256 palette entries of 4 bytes, so they start at
    // 1078. Since index 0 is the empty colour, counting zero bytes measures how much of the layer
    // shows nothing.
    size_t transparent = std::count(d.begin() + 54 + 1024, d.end(), uint8_t(0));
    EXPECT_GT(transparent, d.size() / 4) << "furniture covers only part of the room";
    // d.size() - 1078 is the number of all pixel bytes, so the test fails if every one of them is
    // empty.
    EXPECT_LT(transparent, d.size() - 1078) << "furniture draws something";
    EXPECT_EQ(PictureSize(*Resolve("Main_Window\\Options.1.bmp"))->bits, 24);

    for (const char *icon :
         {"Database_Source\\checker.ico", "Glossary_Source\\Glossary.ico", "Puzzle_Source\\puzzle.ico"}) {
        SCOPED_TRACE(icon);
        std::vector<uint8_t> i = ReadAll(*Resolve(icon));
        // 22 bytes are the 6-byte header and one 16-byte directory entry. The reads below rely on
        // this length.
        ASSERT_GE(i.size(), 22u);
        EXPECT_EQ(i[2] | i[3] << 8, 1) << "icon resource type";
        EXPECT_EQ(i[4] | i[5] << 8, 1) << "one image";
        uint32_t size = i[14] | i[15] << 8 | i[16] << 16 | uint32_t(i[17]) << 24;
        uint32_t offset = i[18] | i[19] << 8 | i[20] << 16 | uint32_t(i[21]) << 24;
        // The directory entry gives the image's length and its offset. Together they must end
        // exactly at the end of the file, with nothing cut off and nothing behind the image.
        EXPECT_EQ(offset + size, i.size());
    }
}

TEST(SampleDisc, ProbeColours) {
    using namespace disc::probe;
    struct Case {
        const char *file;
        Point at;
        Colour colour;
    };
    // The points are given in the coordinates of the picture file. For the About picture 150 and
    // 50 are taken off, the margins that a 500 x 500 picture leaves when it is centred on an 800 x
    // 600 screen.
    const Case cases[] = {
        {"Main_Window\\MainScreen.jpg", kScreenPoint, kMainScreen},
        {"Traditions_Window\\Traditions.jpg", kScreenPoint, kSectionScreen[0]},
        {"Modern_Window\\Modern.jpg", kScreenPoint, kSectionScreen[1]},
        {"Equipment_Window\\Equipment.jpg", kScreenPoint, kSectionScreen[2]},
        {"Technology_Window\\Technology.jpg", kScreenPoint, kSectionScreen[3]},
        {"Interior_Window\\Interior.jpg", kScreenPoint, kSectionScreen[4]},
        {"Landscapes_Window\\Landscapes.jpg", kScreenPoint, kSectionScreen[5]},
        {"Glossary_Source\\Glossary.jpg", kScreenPoint, kGlossary},
        {"Database_Source\\db screen.jpg", kScreenPoint, kCatalogue},
        {"Database_Source\\db list.jpg", kSelectionPoint, kSelection},
        {"Puzzle_Source\\bg.jpg", kScreenPoint, kPuzzle},
        {"Constructor\\Background.jpg", kScreenPoint, kConstructor},
        {"Main_Window\\Torvi\\Torvi.jpg", kScreenPoint, kCompany},
        {"Main_Window\\About\\About.jpg", {kAboutPoint.x - 150, kAboutPoint.y - 50}, kAbout},
        {"Main_Window\\Exit\\Background.jpg", kExitPoint, kExit},
        {"Traditions_Window\\Shale\\Slide2.jpg", {kSlidePoint.x, kSlidePoint.y - 23}, SlideColour(0, 1, 2)},
        {"Landscapes_Window\\Water\\Slide3.jpg", {kSlidePoint.x, kSlidePoint.y - 23}, SlideColour(5, 2, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // These pictures are JPEG files, so the colour is compared with a tolerance. The button
        // states below are BMP files and are compared exactly.
        Colour got = JpegPixel(*ResolveUnder(kProbeDisc, c.file), c.at.x, c.at.y);
        EXPECT_TRUE(Near(got, c.colour)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // A button's state stripe and a preview's badge are exact (BMP).
    for (int s = 0; s < 4; ++s) {
        std::vector<uint8_t> d =
            ReadAll(*ResolveUnder(kProbeDisc, "Main_Window\\Traditions." + std::to_string(s) + ".bmp"));
        size_t stride = (310 * 3 + 3) & ~size_t(3), row = size_t(40 - 20);  // y = 20 from the top, bottom-up rows
        // The pixel at x = 2 of the row, after a 54-byte header. Its bytes are blue, green and
        // red, which is why the checks run from px[2] down to px[0].
        const uint8_t *px = &d[54 + row * stride + 2 * 3];
        EXPECT_EQ(px[2], kButtonState[s].r);
        EXPECT_EQ(px[1], kButtonState[s].g);
        EXPECT_EQ(px[0], kButtonState[s].b);
    }
}

// Every probe mark the test disc may carry, at its place: the corner block of
// screens and slides (also where the selection and exit windows put it), the
// state stripe of buttons and the badge of previews. Returns what it found.
std::vector<std::string> ProbeMarksIn(const Pixels &px) {
    using namespace disc::probe;
    // Each colour has a name, so that a failure can say which mark was found and not just that
    // there was one.
    std::vector<std::pair<std::string, Colour>> blocks = {{"main screen", kMainScreen},
                                                          {"glossary", kGlossary},
                                                          {"catalogue", kCatalogue},
                                                          {"puzzle", kPuzzle},
                                                          {"constructor", kConstructor},
                                                          {"company", kCompany},
                                                          {"selection", kSelection},
                                                          {"about", kAbout},
                                                          {"exit", kExit}};
    for (int s = 0; s < 6; ++s) {
        blocks.push_back({"section " + std::to_string(s), kSectionScreen[s]});
        blocks.push_back({"show background " + std::to_string(s), kSlideShowBackground[s]});
        // Covers each number a slide may have, 6 * 7 * 4 = 168 colours, whether or not the disc
        // has such a slide. A colour without a slide does no harm, since it is simply not found.
        for (int t = 0; t < 7; ++t)
            for (int n = 1; n <= 4; ++n)
                blocks.push_back({"slide " + std::to_string(s) + "/" + std::to_string(t) + "/" + std::to_string(n),
                                  SlideColour(s, t, n)});
    }
    // All of the w x h patch at (x, y) within `tolerance` of c.
    auto solid = [&](int x, int y, int w, int h, Colour c, int tolerance) {
        // A patch that does not lie wholly inside the picture is no match. This lets tiny pictures
        // run through the same checks: for one 10 pixels wide, px.w - 16 is negative and would
        // otherwise be read out of bounds.
        if (x < 0 || y < 0 || x + w > px.w || y + h > px.h) return false;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) {
                Colour p = px.At(xx, yy);
                if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance ||
                    std::abs(p.b - c.b) > tolerance)
                    return false;
            }
        return true;
    };
    std::vector<std::string> found;
    // A block is its colour inside the light rim that keeps it clean in JPEG.
    const Colour rim{250, 250, 250};
    // The block starts 16 pixels from the right edge; 324 and 334 are that position for pictures
    // 340 and 350 wide. In an 800 pixel wide picture the block starts at 784 and the patch
    // compared covers x 787 to 796 and y 3 to 12. The colour alone could occur in a drawing, so
    // the light rim to the left and below must be there too. It gets twice the tolerance, as JPEG
    // errors are larger beside a sharp edge.
    for (int blockX : {px.w - 16, 324, 334})
        for (const auto &[name, c] : blocks)
            if (solid(blockX + 3, 3, 10, 10, c, kJpegTolerance) &&
                solid(blockX - 2, 3, 1, 10, rim, 2 * kJpegTolerance) &&
                solid(blockX + 3, 17, 10, 1, rim, 2 * kJpegTolerance))
                found.push_back("block of the " + name);
    // Buttons are BMP files, so the stripe must match exactly. It has to fill the 6 leftmost
    // pixels over the whole height, which ordinary artwork is unlikely to do in just these
    // colours.
    for (const Colour &c : kButtonState)
        if (px.h >= 8 && solid(0, 0, 6, px.h, c, 0)) found.push_back("button state stripe");
    for (const Colour &c : kPreview)
        if (solid(2, 2, 10, 10, c, 0)) found.push_back("preview badge");
    return found;
}

// Every picture of a disc, by its path below the root.
std::vector<fs::path> PicturesOf(const fs::path &root) {
    // The paths still have the root in front; the tests strip it where they need a name. They are
    // sorted because a directory is listed in no fixed order, and the reports should be the same
    // from run to run.
    std::vector<fs::path> pictures;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".bmp")) pictures.push_back(e.path());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// The disc users see shows none of the tests' scaffolding; the same scan finds
// the marks on the test disc, so it would find them if they came back.
TEST(SampleDisc, NoProbeMarkOnTheDefaultDisc) {
    size_t pictures = 0, marked = 0;
    for (const fs::path &p : PicturesOf(kDisc)) {
        SCOPED_TRACE(fs::relative(p, kDisc).string());
        Pixels px = Decode(p);
        // A file that does not decode would have no marks and pass, so the picture is asserted to
        // be usable before the scan.
        ASSERT_GT(px.w, 0) << "not a picture";
        ++pictures;
        for (const std::string &mark : ProbeMarksIn(px)) ADD_FAILURE() << mark;
    }
    // Guards against passing on an empty or half-written disc, where there would be nothing to
    // find.
    EXPECT_GT(pictures, 500u);
    // Adds 1 for each picture with at least one mark, however many it has. The numbers below add
    // up to 306, so the limit of 300 leaves a little room.
    for (const fs::path &p : PicturesOf(kProbeDisc)) marked += !ProbeMarksIn(Decode(p)).empty();
    // 19 screens, 89 slides, 192 button states and 6 previews of the test disc.
    EXPECT_GE(marked, 300u) << "the scan finds the test disc's marks";
}

// The test disc is the default disc with marks: every other file is the same.
TEST(SampleDisc, TestDiscDiffersOnlyInPictures) {
    size_t files = 0, pictures = 0;
    for (const auto &e : fs::recursive_directory_iterator(kDisc)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), kDisc);
        SCOPED_TRACE(rel.string());
        ++files;
        ASSERT_TRUE(fs::exists(kProbeDisc / rel));
        std::string ext = rel.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        // The marks change the pixels of some pictures, so here just the sizes have to agree. All
        // other files are compared byte by byte.
        if (ext == ".jpg" || ext == ".bmp") {
            Pixels a = Decode(e.path()), b = Decode(kProbeDisc / rel);
            EXPECT_EQ(a.w, b.w);
            EXPECT_EQ(a.h, b.h);
            ++pictures;
            continue;
        }
        EXPECT_TRUE(ReadAll(e.path()) == ReadAll(kProbeDisc / rel));
    }
    // The loop above walks the default disc and so would miss a file that exists on the test disc
    // alone. Equal counts rule that out.
    size_t probeFiles = 0;
    for (const auto &e : fs::recursive_directory_iterator(kProbeDisc)) probeFiles += e.is_regular_file();
    EXPECT_EQ(files, probeFiles);
    EXPECT_GT(pictures, 0u);
}

// The change is made in code page 1251, where a letter is one byte and the small letters follow
// the capitals at a distance of 0x20: the capital at 0xC4 becomes 0xE4. A text that starts with
// anything outside 0xC0 to 0xDF comes back unchanged, and so does an empty one.
std::string LowerFirst(const std::string &utf8) {
    std::string cp = disc::ToCp1251(utf8);
    auto c = static_cast<unsigned char>(cp[0]);
    if (c >= 0xC0 && c <= 0xDF) cp[0] = static_cast<char>(c + 0x20);
    return disc::FromCp1251(cp);
}

// Each topic's button caption, its show's title and its first page's heading
// name the same subject. Captions from the generator's own table, titles and
// headings as the disc has them.
TEST(SampleDisc, EveryTopicTellsOneStory) {
    // The short name of each section in its shows' titles.
    const char *const shortName[6] = {"Традиции",   "Современный стиль", "Оборудование",
                                      "Технология", "Интерьеры",         "Ландшафт"};
    ASSERT_EQ(disc::Sections().size(), 6u);
    size_t topics = 0;
    for (size_t s = 0; s < 6; ++s) {
        const disc::Section &sec = disc::Sections()[s];
        for (const disc::TopicButton &t : sec.topics) {
            SCOPED_TRACE(t.caption);
            ++topics;
            std::string title;
            for (const std::string &line : DiscLines(sec.folder + t.scenario))
                if (line.rfind("    title \"", 0) == 0) title = disc::FromCp1251(line.substr(11, line.size() - 13));
            EXPECT_EQ(title, std::string(shortName[s]) + ": " + LowerFirst(t.caption));
            // The page file has the scenario's name up to its first dot, with another extension.
            const std::string page = sec.folder + t.scenario.substr(0, t.scenario.find('.')) + ".Txt";
            std::vector<std::string> lines = DiscLines(page);
            ASSERT_FALSE(lines.empty()) << page;
            std::string heading = disc::FromCp1251(lines[0]);
            // The heading is the text between the first '>' and the closing tag of the link. The
            // closing tag is asserted first, because the length is worked out from its position.
            size_t open = heading.find('>'), close = heading.find("</a>");
            ASSERT_NE(close, std::string::npos) << heading;
            heading = heading.substr(open + 1, close - open - 1);
            // The caption must stand at the start of the heading, but the heading may go on after
            // it.
            EXPECT_EQ(heading.rfind(t.caption, 0), 0u) << "first heading: " << heading;
        }
    }
    // Ties the two tables of the generator together: each topic button needs a text, and a text
    // without a button would show here as a difference in the counts.
    EXPECT_EQ(topics, disc::TopicTexts().size());
}

// No two slide files show the same picture, nor two nearly the same: the
// mean difference of their 40 x 25 thumbnails is well above JPEG's noise.
TEST(SampleDisc, EverySlideFileIsAPictureOfItsOwn) {
    struct Slide {
        std::string name;
        std::vector<int> thumb;
    };
    std::vector<Slide> slides;
    // Finds identical pictures in one pass, by a hash of their pixels. The thumbnails are then
    // compared pair by pair to find those that differ but look alike.
    std::map<size_t, std::string> byHash;
    for (const fs::path &p : PicturesOf(kDisc)) {
        std::string name = fs::relative(p, kDisc).string();
        // Keeps names that begin with "Slide" but leaves out those that begin with "Slide_", which
        // are not held to this rule.
        if (p.filename().string().rfind("Slide", 0) != 0 || p.filename().string().rfind("Slide_", 0) == 0) continue;
        SCOPED_TRACE(name);
        Pixels px = Decode(p);
        // The loops below use 800 as the row length, so the width must be right before they run.
        // They read the top 500 rows; what lies below is left out of the thumbnail.
        ASSERT_EQ(px.w, 800);
        size_t hash = std::hash<std::string>{}(std::string(px.rgb.begin(), px.rgb.end()));
        auto [at, fresh] = byHash.emplace(hash, name);
        EXPECT_TRUE(fresh) << "the same picture as " << at->second;
        Slide s{name, std::vector<int>(40 * 25 * 3, 0)};
        // Each thumbnail cell adds up a square of 20 x 20 pixels, one channel at a time. The pixel
        // at x = 45, y = 70 belongs to cell 3 * 40 + 2 = 122, whose values start at 366. The sum
        // is at most 400 * 255 = 102000 and fits an int; dividing by 400 turns it into the mean.
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 800; ++x)
                for (int k = 0; k < 3; ++k)
                    s.thumb[size_t((y / 20 * 40 + x / 20) * 3 + k)] += px.rgb[(size_t(y) * 800 + x) * 3 + k];
        for (int &v : s.thumb) v /= 400;
        slides.push_back(std::move(s));
    }
    EXPECT_GT(slides.size(), 80u);
    // Each pair is compared once. For 89 slides that is 89 * 88 / 2 = 3916 pairs of 3000 values,
    // which is why the small thumbnails are used and not the full pictures.
    for (size_t a = 0; a < slides.size(); ++a)
        for (size_t b = a + 1; b < slides.size(); ++b) {
            long diff = 0;
            for (size_t i = 0; i < slides[a].thumb.size(); ++i)
                diff += std::abs(slides[a].thumb[i] - slides[b].thumb[i]);
            double mean = double(diff) / double(slides[a].thumb.size());
            // The mean is taken over all cells and channels, on a scale of 0 to 255. Two slides
            // that differ in one small detail stay below the limit and are reported.
            EXPECT_GT(mean, 5.0) << slides[a].name << " and " << slides[b].name << " look alike";
        }
}

// Every term and firm a page names is a link on that page (the generator's
// texts, as their words are shown), and every link leads to a term or firm.
TEST(SampleDisc, PagesLinkTheTermsAndFirmsTheyName) {
    // The names are taken from the generator's tables and are UTF-8, like the page texts. They are
    // converted to code page 1251 just for the word search, where a letter has to be one byte.
    std::set<std::string> terms, firms;
    for (const disc::GlossaryTerm &t : disc::GlossaryTerms()) terms.insert(t.term);
    for (const disc::Firm &f : disc::Firms()) firms.insert(f.name);
    auto lower = [](const std::string &utf8) { return disc::RussianSortKey(disc::ToCp1251(utf8)); };
    // Decides where a word ends. In code page 1251 the bytes from 0xC0 upwards are Cyrillic
    // letters; Latin letters are left to isalpha, which needs an unsigned value.
    auto isLetter = [](char c) {
        return static_cast<unsigned char>(c) >= 0xC0 || std::isalpha(static_cast<unsigned char>(c));
    };
    std::map<std::string, int> plainLinks;
    for (const disc::TopicText &topic : disc::TopicTexts())
        for (const disc::PageText &page : topic.pages) {
            SCOPED_TRACE(page.heading);
            std::string body = page.body, shown;
            // The page text is split in two: linked collects the targets of its links, and shown
            // keeps the words outside them. Terms are then searched for in shown alone.
            std::set<std::string> linked;
            for (size_t i = 0; i < body.size(); ++i) {
                if (body[i] != '{') {
                    shown += body[i];
                    continue;
                }
                size_t close = body.find('}', i), bar = body.find('|', i);
                ASSERT_NE(close, std::string::npos);
                char kind = body[i + 1];
                // A link is written as '{', a kind, one separator, the target, then perhaps '|'
                // and the words to show, and '}'. In "{v:abc|xyz}" at position 0 the bar is at 6,
                // so the target is the 6 - 3 = 3 characters from position 3. Taking the nearer of
                // bar and brace handles links without a bar, and ignores a bar that belongs to a
                // later link.
                std::string target = body.substr(i + 3, std::min(bar, close) - i - 3);
                if (kind == 'v') {
                    EXPECT_TRUE(terms.count(target)) << "no term " << target;
                }
                if (kind == 'b') {
                    EXPECT_TRUE(firms.count(target)) << "no firm " << target;
                }
                // Links of this kind are counted per section, across all its pages, and checked
                // after the loop.
                if (kind == 'l') ++plainLinks[topic.section];
                linked.insert(target);
                shown += '#';  // a link's words are not named again
                i = close;
            }
            // Terms in any letter case, firms in their capitals.
            auto names = [&](const std::string &word, bool anyCase) {
                const std::string text = anyCase ? lower(shown) : disc::ToCp1251(shown);
                const std::string w = anyCase ? lower(word) : disc::ToCp1251(word);
                // A find counts only if no letter touches it on either side, so a term inside a
                // longer word is passed over and the search goes on one byte further. The '#' left
                // in place of a link is no letter and so ends a word.
                for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1))
                    if ((at == 0 || !isLetter(text[at - 1])) &&
                        (at + w.size() == text.size() || !isLetter(text[at + w.size()])))
                        return true;
                return false;
            };
            // A term may be named freely as long as the page links it somewhere, so the expensive
            // search runs only for terms without a link.
            for (const std::string &t : terms) EXPECT_FALSE(!linked.count(t) && names(t, true)) << "names term " << t;
            for (const std::string &f : firms) EXPECT_FALSE(!linked.count(f) && names(f, false)) << "names firm " << f;
            EXPECT_FALSE(linked.empty()) << "a page without links";
        }
    for (const auto &[section, count] : plainLinks) EXPECT_LE(count, 1) << section << ": plain links at most once";
}

TEST(SampleDisc, TextFilesAreCodePage1251WithCrLf) {
    size_t checked = 0;
    for (const auto &e : fs::recursive_directory_iterator(kDisc)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".txt") continue;
        SCOPED_TRACE(e.path().filename().string());
        std::string t = ReadText(e.path());
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.substr(t.size() - 2), "\r\n") << "the last record ends with a line feed";
        bool cyrillic = false;
        for (size_t i = 0; i < t.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            // Line feed and carriage return are each checked for the other, so both a lone LF and
            // a lone CR are found.
            if (c == '\n') {
                EXPECT_TRUE(i > 0 && t[i - 1] == '\r') << "bare LF at " << i;
            }
            if (c == '\r') {
                EXPECT_TRUE(i + 1 < t.size() && t[i + 1] == '\n') << "bare CR at " << i;
            }
            EXPECT_NE(c, 0x98) << "no character at this byte in code page 1251";
            EXPECT_TRUE(c >= 32 || c == '\t' || c == '\r' || c == '\n') << "control byte " << int(c);
            if (c >= 0xC0) cyrillic = true;
        }
        // UTF-8 Cyrillic would show as pairs of 0xD0/0xD1 lead bytes and 0x80..0xBF trail bytes.
        EXPECT_EQ(t.find("\xD0\xB0"), std::string::npos) << "looks like UTF-8";
        // These two tables hold nothing but numbers, so they have no Cyrillic letters to find.
        if (e.path().filename() != "firmprod.txt" && e.path().filename() != "firmserv.txt") {
            EXPECT_TRUE(cyrillic);
        }
        ++checked;
    }
    // The sum is 72. It catches a missing file as well as an extra one, which the loop itself
    // could not notice.
    EXPECT_EQ(checked, 33u + 33u + 6u);  // scenarios, text pages, catalogue tables and glossary
}

TEST(SampleDisc, CatalogueTables) {
    struct Table {
        const char *file;
        int columns;
        std::vector<size_t> limits;  // longest text per column (0: a number)
    };
    const Table tables[] = {{"firma.txt", 7, {0, 49, 254, 49, 29, 49, 356}},
                            {"service.txt", 2, {0, 99}},
                            {"product.txt", 2, {0, 51}},
                            {"firmserv.txt", 3, {0, 0, 0}},
                            {"firmprod.txt", 3, {0, 0, 0}}};
    // The numbers of firms, services and products, kept by file name. They are collected while the
    // tables are checked and used at the end to follow the links.
    std::map<std::string, std::set<long>> ids;
    for (const Table &t : tables) {
        SCOPED_TRACE(t.file);
        std::vector<std::string> lines = DiscLines(t.file);
        ASSERT_FALSE(lines.empty());
        for (const std::string &line : lines) {
            std::vector<std::string> cols = Columns(line);
            ASSERT_EQ(int(cols.size()), t.columns) << line;
            for (int c = 0; c < t.columns; ++c) {
                if (t.limits[size_t(c)] == 0) {
                    char *end = nullptr;
                    // strtol stops at the first character it cannot use. The column is a number
                    // only if that is the end of the text, so "12a" fails; an empty column has to
                    // be ruled out separately.
                    std::strtol(cols[size_t(c)].c_str(), &end, 10);
                    EXPECT_TRUE(!cols[size_t(c)].empty() && *end == 0) << "not a number: " << cols[size_t(c)];
                } else {
                    EXPECT_LE(cols[size_t(c)].size(), t.limits[size_t(c)]) << cols[size_t(c)];
                }
            }
            // Tables with two or seven columns list things: a number first, then a name. Those
            // with three columns only link two numbers and have no name to check.
            if (t.columns == 2 || t.columns == 7) {
                EXPECT_FALSE(cols[1].empty() || cols[1][0] == ' ') << "a name may not be empty or start blank";
                ids[t.file].insert(std::strtol(cols[0].c_str(), nullptr, 10));
            }
        }
    }
    std::vector<std::string> firms = DiscLines("firma.txt");
    EXPECT_GE(firms.size(), 25u);
    int emptyFax = 0, emptyMail = 0, separators = 0;
    std::set<std::string> names;
    for (const std::string &line : firms) {
        std::vector<std::string> c = Columns(line);
        names.insert(c[1]);
        emptyFax += c[4].empty();
        emptyMail += c[5].empty();
        // '<' separates the pieces of the information text, so two of them mean at least three
        // pieces.
        long lt = std::count(c[6].begin(), c[6].end(), '<');
        separators += lt >= 2;
        // Every piece of the information text is drawn (none reaches 325 bytes) and
        // fits one line: the card wraps them 20 pixels wider than its area shows.
        size_t start = 0;
        // The loop runs one step past the text so that the last piece, which has no '<' after it,
        // is measured too. "ab<cde" is measured as 2 at i = 2 and as 3 at i = 6.
        for (size_t i = 0; i <= c[6].size(); ++i)
            if (i == c[6].size() || c[6][i] == '<') {
                EXPECT_LE(i - start, 40u) << c[6].substr(start, i - start);
                start = i + 1;
            }
    }
    EXPECT_GT(emptyFax, 0);
    EXPECT_GT(emptyMail, 0);
    EXPECT_GT(separators, 5) << "information texts with several pieces";
    EXPECT_TRUE(names.count("\xD2\xCE\xD0\xC2\xC8")) << "ТОРВИ";
    EXPECT_TRUE(names.count("\xCC\xC8\xD0\xC0\xC4\xCE\xCA\xD1")) << "МИРАДОКС";
    for (const char *links : {"firmprod.txt", "firmserv.txt"}) {
        // In both link tables the second column is the number of the product or service and the
        // third is the number of the firm. Each must exist in its own table.
        const char *items = std::string(links) == "firmprod.txt" ? "product.txt" : "service.txt";
        for (const std::string &line : DiscLines(links)) {
            std::vector<std::string> c = Columns(line);
            EXPECT_TRUE(ids[items].count(std::strtol(c[1].c_str(), nullptr, 10))) << links << ": " << line;
            EXPECT_TRUE(ids["firma.txt"].count(std::strtol(c[2].c_str(), nullptr, 10))) << links << ": " << line;
        }
    }
    EXPECT_GT(DiscLines("product.txt").size(), 18u) << "enough products to scroll the selection list";
}

TEST(SampleDisc, GlossaryFile) {
    // The lower-case letters of code page 1251, 0xE0 to 0xFF without 0xE9, 0xFA, 0xFB and 0xFC,
    // which makes 32 - 4 = 28. A letter's position here is the number of its group, so the string
    // must stay in this order.
    const std::string alphabet =
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4"
        "\xF5\xF6\xF7\xF8\xF9\xFD\xFE\xFF";
    std::vector<std::string> lines = DiscLines("glossary.txt");
    EXPECT_GE(lines.size(), 120u);
    std::vector<int> perLetter(28, 0);
    int lastLetter = 0;
    std::set<std::string> terms;
    // Russian order: letters in the alphabet's order whatever their case, ё as е.
    auto sortKey = [](const std::string &cp1251) {
        std::string key;
        for (char ch : cp1251) {
            auto c = static_cast<unsigned char>(ch);
            // Both cases of this letter lie outside the main block of the code page, so they are
            // mapped to the small letter first. The next line then leaves them alone, and both
            // cases get the same key.
            if (c == 0xA8 || c == 0xB8) c = 0xE5;
            if (c >= 0xC0 && c <= 0xDF) c = static_cast<unsigned char>(c + 0x20);
            key += static_cast<char>(c);
        }
        return key;
    };
    std::string previous;
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> c = Columns(line);
        ASSERT_EQ(c.size(), 4u);
        ASSERT_EQ(c[1].size(), 1u);
        size_t letter = alphabet.find(c[1][0]);
        ASSERT_NE(letter, std::string::npos) << "letter outside the glossary's alphabet";
        EXPECT_GE(int(letter), lastLetter) << "letter groups in alphabet order";
        // Two terms are compared only when they belong to the same letter; the order of the groups
        // is checked above. The comparison is strict, so two terms with equal keys fail, even if
        // they differ in case.
        if (int(letter) == lastLetter && !previous.empty()) {
            EXPECT_LT(sortKey(previous), sortKey(c[2])) << "after " << disc::FromCp1251(previous);
        }
        lastLetter = int(letter);
        previous = c[2];
        int sentences = 0;
        for (size_t i = 0; i < c[3].size(); ++i)
            sentences +=
                (c[3][i] == '.' || c[3][i] == '!' || c[3][i] == '?') && (i + 1 == c[3].size() || c[3][i + 1] == ' ');
        EXPECT_GE(sentences, 2) << "an explanation, not a label";
        EXPECT_LE(sentences, 5);
        ++perLetter[letter];
        EXPECT_LE(c[2].size(), 49u);
        EXPECT_LE(c[3].size(), 256u);
        EXPECT_FALSE(c[2].empty());
        // One byte is one letter here, so the key of the first byte can be compared directly with
        // the letter column, which is in lower case.
        EXPECT_EQ(sortKey(c[2].substr(0, 1)), c[1]) << "the term starts with its letter, Ё with е";
        EXPECT_TRUE(terms.insert(c[2]).second) << "terms are unique";
    }
    EXPECT_EQ(perLetter[0] > 0, true) << "the first line belongs to the alphabet's first letter";
    int over16 = 0, eight = 0, none = 0, used = 0;
    // The glossary must contain a letter with more than 16 terms, one with exactly 8 and one with
    // none, so that a list of each length is there to be shown.
    for (int n : perLetter) over16 += n > 16, eight += n == 8, none += n == 0, used += n > 0;
    EXPECT_GE(over16, 1);
    EXPECT_GE(eight, 1);
    EXPECT_GE(none, 1);
    // Every letter Russian building words start with has terms; of the index's
    // 28 letters only Ю has none (which keeps a dark letter to show, too).
    for (size_t n = 0; n < perLetter.size(); ++n)
        EXPECT_EQ(perLetter[n] == 0, alphabet[n] == '\xFE') << "letter " << disc::FromCp1251(alphabet.substr(n, 1));
}

struct Avi {
    // All fields keep these values when the file cannot be opened, so the comparisons of the
    // caller fail without a separate error result.
    int width = 0, height = 0, frames = 0;
    std::string codec;
    bool sound = false, moves = false;
};

// Decodes every frame; "moves" when some frame differs from the first.
Avi DecodeAvi(const fs::path &p) {
    Avi out;
    AVFormatContext *fc = nullptr;
    // On failure FFmpeg frees the context itself and sets the pointer to null, so there is nothing
    // to close before returning.
    if (avformat_open_input(&fc, p.string().c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(fc, nullptr);
    int vi = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    out.sound = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (vi >= 0) {
        AVCodecParameters *par = fc->streams[vi]->codecpar;
        out.width = par->width;
        out.height = par->height;
        out.codec = avcodec_get_name(par->codec_id);
        const AVCodec *dec = avcodec_find_decoder(par->codec_id);
        AVCodecContext *cc = avcodec_alloc_context3(dec);
        avcodec_parameters_to_context(cc, par);
        avcodec_open2(cc, dec, nullptr);
        AVPacket *pkt = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        std::vector<uint8_t> first;
        // One packet may give no frame or several, so the decoder is asked until it has no more.
        // The call then fails, either because it needs more input or because it has reached the
        // end.
        auto take = [&] {
            while (avcodec_receive_frame(cc, frame) == 0) {
                // Only the first plane is compared; for planar YUV formats it holds the
                // brightness. It is copied because the decoder reuses the frame's memory for the
                // next picture.
                std::vector<uint8_t> plane(frame->data[0], frame->data[0] + size_t(frame->linesize[0]) * frame->height);
                if (out.frames++ == 0)
                    first = plane;
                else if (plane != first)
                    out.moves = true;
            }
        };
        // Packets of all streams arrive in file order, so those of the sound are skipped. Each
        // packet has to be released, whether it was used or not, before the next is read into it.
        while (av_read_frame(fc, pkt) >= 0) {
            if (pkt->stream_index == vi && avcodec_send_packet(cc, pkt) == 0) take();
            av_packet_unref(pkt);
        }
        // An empty packet tells the decoder that the input is over. Without it, frames it still
        // holds back would be missing from the count.
        avcodec_send_packet(cc, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&cc);
    }
    avformat_close_input(&fc);
    return out;
}

TEST(SampleDisc, MoviesDecodeAndMove) {
    struct Case {
        const char *file;
        int w, h;
        bool sound;
    };
    const Case cases[] = {{"Main_Window\\Start.Avi", 320, 240, true},
                          {"Main_Window\\Intro.Avi", 320, 240, true},
                          {"Main_Window\\Torvi\\Torvi.Avi", 320, 240, true},
                          {"Traditions_Window\\Back_Movie.Avi", 220, 165, false},
                          {"Modern_Window\\Back_Movie.Avi", 220, 165, false},
                          {"Equipment_Window\\Back_Movie.Avi", 220, 165, false},
                          {"Technology_Window\\Back_Movie.Avi", 220, 165, false},
                          {"Interior_Window\\Back_Movie.Avi", 220, 165, false},
                          {"Landscapes_Window\\Back_Movie.Avi", 220, 165, false}};
    // The names are those FFmpeg gives the codecs. A movie in a newer codec would decode here, but
    // the disc is meant to hold formats of its time.
    const std::set<std::string> oldDiscCodecs = {"cinepak", "msvideo1", "mjpeg"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Avi avi = DecodeAvi(*Resolve(c.file));
        EXPECT_EQ(avi.width, c.w);
        EXPECT_EQ(avi.height, c.h);
        EXPECT_TRUE(oldDiscCodecs.count(avi.codec)) << avi.codec;
        EXPECT_GE(avi.frames, 24);
        EXPECT_TRUE(avi.moves) << "visible motion";
        EXPECT_EQ(avi.sound, c.sound);
    }
}

// Standard MIDI File: the header, then exactly the announced number of track chunks, each ending its track.
void ExpectMidi(const fs::path &p) {
    // An ASSERT in here leaves this function but not the test that called it, so the caller goes
    // on with its next file.
    std::vector<uint8_t> d = ReadAll(p);
    ASSERT_GE(d.size(), 14u);
    ASSERT_EQ(std::string(d.begin(), d.begin() + 4), "MThd");
    // Numbers in a MIDI file are stored with the high byte first, the other way round from BMP and
    // WAV. This is the number of tracks.
    int tracks = d[10] << 8 | d[11];
    EXPECT_GE(tracks, 2);
    size_t at = 14;
    int notes = 0;
    for (int t = 0; t < tracks; ++t) {
        ASSERT_LE(at + 8, d.size());
        ASSERT_EQ(std::string(d.begin() + long(at), d.begin() + long(at) + 4), "MTrk");
        size_t len = size_t(d[at + 4]) << 24 | size_t(d[at + 5]) << 16 | size_t(d[at + 6]) << 8 | d[at + 7];
        // The announced length must fit the file before the track's bytes are copied out.
        ASSERT_LE(at + 8 + len, d.size());
        std::vector<uint8_t> body(d.begin() + long(at) + 8, d.begin() + long(at + 8 + len));
        ASSERT_GE(body.size(), 3u);
        // A track has to close with the end-of-track event, the bytes FF 2F 00. The first two of
        // them are checked here.
        EXPECT_EQ(body[body.size() - 3], 0xFF);
        EXPECT_EQ(body[body.size() - 2], 0x2F);
        // A rough count by pattern, without reading the events in order: a note-on byte for any
        // channel whose second next byte, the velocity, is above 0. A note-on with velocity 0
        // means the note is released and is not counted.
        for (size_t i = 0; i + 2 < body.size(); ++i) notes += (body[i] & 0xF0) == 0x90 && body[i + 2] > 0;
        at += 8 + len;
    }
    // at has moved on by 8 header bytes and the length for each track, so it must now stand at the
    // end of the file, with nothing left over.
    EXPECT_EQ(at, d.size());
    EXPECT_GT(notes, 30) << "a tune, not a blip";
}

void ExpectWav(const fs::path &p) {
    // Reads fixed offsets and so expects the plain layout, a 44-byte header followed directly by
    // the samples. Other valid WAV files, with extra chunks in between, would fail here.
    std::vector<uint8_t> d = ReadAll(p);
    ASSERT_GE(d.size(), 44u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(d[20] | d[21] << 8, 1) << "PCM";
    EXPECT_EQ(d[34] | d[35] << 8, 16) << "16 bits";
    uint32_t data = d[40] | d[41] << 8 | d[42] << 16 | uint32_t(d[43]) << 24;
    // The data size and the header must make up the whole file, so a wrong size field or trailing
    // bytes are found.
    EXPECT_EQ(data + 44, d.size());
    EXPECT_GT(data, 1000u);
}

// How long a Standard MIDI File plays before it ends (and a player loops it),
// and the General MIDI programs its channels other than the drums' select.
struct TuneFacts {
    double seconds = 0;
    std::set<int> programs;
};

TuneFacts ReadTune(const fs::path &p) {
    std::vector<uint8_t> d = ReadAll(p);
    TuneFacts facts;
    if (d.size() < 14) return facts;
    // The number of ticks in a quarter note, by which the times in the tracks are measured.
    const double division = d[12] << 8 | d[13];
    // Tempo changes of the first track, then the last tick of any track.
    std::vector<std::pair<uint32_t, uint32_t>> tempos = {{0, 500000}};
    uint32_t lastTick = 0;
    for (size_t at = 14, track = 0; at + 8 <= d.size(); ++track) {
        size_t len = size_t(d[at + 4]) << 24 | size_t(d[at + 5]) << 16 | size_t(d[at + 6]) << 8 | d[at + 7];
        size_t i = at + 8, end = std::min(d.size(), at + 8 + len);
        // Each track counts its time from its own beginning, so the tick starts again at 0, while
        // lastTick keeps the largest value over all tracks.
        uint32_t tick = 0;
        uint8_t status = 0;
        while (i < end) {
            uint32_t delta = 0;
            // The time since the last event is stored in groups of 7 bits, high group first, and a
            // set top bit means that another byte follows. The bytes 0x81 0x48 give 1 * 128 + 72 =
            // 200 ticks.
            while (i < end) {
                uint8_t b = d[i++];
                delta = delta << 7 | (b & 0x7F);
                if (b < 0x80) break;
            }
            tick += delta;
            if (i >= end) break;
            // A status byte has its top bit set. If the next byte has not, the event uses the
            // status of the one before it, and the byte is already its first data byte.
            if (d[i] & 0x80) status = d[i++];
            if (status == 0xFF) {
                uint8_t type = d[i], n = d[i + 1];
                if (type == 0x51 && n == 3)
                    tempos.push_back({tick, uint32_t(d[i + 2] << 16 | d[i + 3] << 8 | d[i + 4])});
                // Skips the type, the length byte and the data. The length is read as one byte,
                // which holds for events of up to 127 bytes. The jump back also leaves lastTick
                // alone, so a late end-of-track event does not make the tune longer.
                i += 2 + n;
                continue;
            }
            if ((status & 0xF0) == 0xC0) {
                // Channel 9, counted from 0, is the drum channel, where the program picks a drum
                // kit and not an instrument.
                if ((status & 0x0F) != 9) facts.programs.insert(d[i]);
                i += 1;
            } else if ((status & 0xF0) == 0xD0) {
                // Program change and channel pressure carry one data byte. The other channel
                // events carry two and are stepped over in the last branch.
                i += 1;
            } else {
                i += 2;
            }
            lastTick = std::max(lastTick, tick);
        }
        at += 8 + len;
    }
    std::sort(tempos.begin(), tempos.end());
    for (size_t k = 0; k < tempos.size(); ++k) {
        uint32_t from = tempos[k].first, to = k + 1 < tempos.size() ? tempos[k + 1].first : lastTick;
        // Each tempo holds until the next one, and the last until the end of the tune. At 480
        // ticks per quarter note and 500000 microseconds, a stretch of 960 ticks is 2 quarter
        // notes and takes 1 second.
        if (to > from) facts.seconds += (to - from) / division * tempos[k].second / 1e6;
    }
    return facts;
}

TEST(SampleDisc, MusicAndSounds) {
    ExpectMidi(*Resolve("Music\\Ralv27m1.mid"));
    for (int n = 1; n <= 5; ++n) ExpectMidi(*Resolve("Puzzle_Source\\puzzle" + std::to_string(n) + ".mid"));
    // Every tune plays a minute before it loops, in several instruments.
    size_t tunes = 0;
    // Walks the disc and does not use a list of names, so a tune added later is held to the same
    // rules. The count below then has to be raised with it.
    for (const auto &e : fs::recursive_directory_iterator(kDisc)) {
        if (e.path().extension() != ".mid") continue;
        SCOPED_TRACE(fs::relative(e.path(), kDisc).string());
        ExpectMidi(e.path());
        TuneFacts tune = ReadTune(e.path());
        EXPECT_GE(tune.seconds, 60.0);
        EXPECT_LT(tune.seconds, 150.0);
        EXPECT_GE(tune.programs.size(), 4u);
        ++tunes;
    }
    EXPECT_EQ(tunes, 12u) << "the main tune, six sections' and five puzzles'";
    for (const char *w : {"Puzzle_Source\\Wop.wav", "Puzzle_Source\\Switch.wav", "Puzzle_Source\\Hockey.wav"}) {
        SCOPED_TRACE(w);
        ExpectWav(*Resolve(w));
    }
}

struct SpokenFrame {
    std::string sound;  // empty for a silent frame
    // -1 marks a frame whose duration line was not found. The speech test asserts a value above 0
    // and so reports it.
    int seconds = -1;
};

// The frames of a scenario as written: each one's sound file and duration in seconds.
std::vector<SpokenFrame> ScenarioFrames(const std::string &scenario) {
    // The file is searched as plain text and not read with the program's parser, so this check
    // stands on its own. It depends on the way the scenario is laid out, with "frame" alone on its
    // line.
    std::vector<SpokenFrame> frames;
    for (const std::string &line : DiscLines(scenario)) {
        if (line == "frame") frames.emplace_back();
        if (frames.empty()) continue;
        size_t at = line.find("sound { file \"");
        if (at != std::string::npos) {
            // Moves past the 14 characters of the text found, to the first one of the file name.
            // The name then runs up to the next quote.
            at += 14;
            frames.back().sound = line.substr(at, line.find('"', at) - at);
        }
        at = line.find("duration {");
        // The number after the last colon is taken, and atoi stops at the first character that is
        // no digit, so ":07 }" gives 7. Anything in front of that colon is ignored.
        if (at != std::string::npos) frames.back().seconds = std::atoi(line.c_str() + line.rfind(':') + 1);
    }
    return frames;
}

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wave ReadWave(const fs::path &p) {
    // Expects the same fixed 44-byte header as ExpectWav. A shorter file gives an object with all
    // fields 0 and no samples.
    std::vector<uint8_t> d = ReadAll(p);
    Wave w;
    if (d.size() < 44) return w;
    w.format = d[20] | d[21] << 8;
    w.channels = d[22] | d[23] << 8;
    w.rate = int(d[24] | d[25] << 8 | d[26] << 16 | uint32_t(d[27]) << 24);
    w.bits = d[34] | d[35] << 8;
    // Each sample is two bytes, low byte first, and the cast makes it signed: FF 7F is 32767 and
    // 00 80 is -32768. An odd last byte is left out.
    for (size_t i = 44; i + 1 < d.size(); i += 2) w.samples.push_back(int16_t(d[i] | d[i + 1] << 8));
    return w;
}

// Share of 20 ms windows that carry sound: a voice talks most of the time, a click or a hum does not
// (a hum fails the pauses check).
struct Loudness {
    double voiced = 0, paused = 0;
};
Loudness Measure(const Wave &w) {
    Loudness l;
    // 20 ms of sound, which is 441 samples at 22050 per second. The rate must be at least 50, or
    // the window would be empty and the loop would not move on. A rest shorter than one window at
    // the end is not measured.
    const size_t window = size_t(w.rate / 50);
    size_t count = 0;
    for (size_t at = 0; at + window <= w.samples.size(); at += window, ++count) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(w.samples[i]) * w.samples[i];
        double rms = std::sqrt(sum / double(window));
        // The loudness of a window is its root mean square. Above 1000 it counts as voice and
        // below 100 as a pause; what lies between counts as neither, so the two shares need not
        // add up to 1. A steady loud tone gives voiced 1 and paused 0 and fails on the pauses.
        l.voiced += rms > 1000;
        l.paused += rms < 100;
    }
    // With no complete window both shares stay 0, and nothing is divided by zero.
    if (count) l.voiced /= double(count), l.paused /= double(count);
    return l;
}

// Every spoken frame has its own speech: 16-bit mono PCM at the voice's rate, a voice with pauses
// rather than silence or a tone, and short enough for the frame's duration.
TEST(SampleDisc, SpeechOfEveryFrameFitsItsDuration) {
    // Holds the samples of all speech files of the disc, so that equal ones fall together even if
    // they belong to different scenarios.
    std::set<std::vector<int16_t>> distinct;
    size_t spoken = 0, silent = 0;
    double longest = 0;
    for (const char *scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        std::vector<SpokenFrame> frames = ScenarioFrames(scenario);
        ASSERT_GE(frames.size(), 3u);
        for (const SpokenFrame &f : frames) {
            SCOPED_TRACE(f.sound);
            ASSERT_GT(f.seconds, 0) << "every frame has a duration";
            if (f.sound.empty()) {
                ++silent;
                continue;
            }
            ++spoken;
            std::optional<fs::path> p = Resolve(f.sound);
            ASSERT_TRUE(p);
            ExpectWav(*p);
            Wave w = ReadWave(*p);
            EXPECT_EQ(w.format, 1);
            EXPECT_EQ(w.channels, 1);
            EXPECT_EQ(w.bits, 16);
            EXPECT_EQ(w.rate, 22050);
            ASSERT_GT(w.rate, 0);
            // The sound is mono, so the number of samples divided by the rate is the length: 44100
            // samples at 22050 are 2 seconds.
            double seconds = double(w.samples.size()) / w.rate;
            longest = std::max(longest, seconds);
            EXPECT_GT(seconds, 1.5) << "a sentence, not a blip";
            EXPECT_LE(seconds, f.seconds) << "the speech is cut off by the next frame";
            Loudness l = Measure(w);
            EXPECT_GT(l.voiced, 0.3) << "mostly speaking";
            EXPECT_GT(l.paused, 0.03) << "with pauses between words and sentences";
            distinct.insert(w.samples);
        }
    }
    EXPECT_GT(silent, 0u);
    // Each spoken frame adds one set of samples. If two frames had the same speech, the set would
    // be smaller than the count.
    EXPECT_EQ(distinct.size(), spoken) << "each frame reads its own text";
    std::printf("speech: %zu files, longest %.1f s\n", spoken, longest);
}

// Without the voice the generator stops and says where to get it, rather than writing another disc.
TEST(SampleDisc, MissingVoiceStopsTheGeneratorWithAHint) {
    // The process number in the name keeps two test runs at the same time from using one
    // directory. What an earlier run may have left there is removed first.
    fs::path scratch = fs::temp_directory_path() / ("sample-disc-novoice-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "bin");
    fs::path err = scratch / "errors.txt";
    // PATH holds just an empty directory, so the generator, which is started by its own path, can
    // find no voice program. Its error output goes to a file for the checks below. The quotes
    // allow for spaces in the paths.
    std::string command = "PATH=\"" + (scratch / "bin").string() + "\" \"" + SAMPLE_DISC_EXE + "\" \"" +
                          (scratch / "disc").string() + "\" > /dev/null 2> \"" + err.string() + "\"";
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    std::string message = ReadText(err);
    EXPECT_NE(message.find("espeak-ng"), std::string::npos) << message;
    EXPECT_NE(message.find("scripts/setup"), std::string::npos) << message;
    bool anySpeech = false;
    // The generator may stop before or after it has made the directory. Both are accepted, as long
    // as no speech file is in it.
    if (fs::exists(scratch / "disc"))
        for (const auto &e : fs::recursive_directory_iterator(scratch / "disc"))
            anySpeech |= e.path().filename().string().rfind("Speech", 0) == 0 && e.path().extension() == ".wav";
    EXPECT_FALSE(anySpeech) << "no speech of another kind was written";
    fs::remove_all(scratch);
}

// The voice's files are read by their chunks, not by a fixed header: extra chunks, a streamed
// file's placeholder size and odd chunk padding are all taken; other formats are refused.
TEST(SampleDisc, VoiceWaveReader) {
    // Appends a number with its low byte first: 22050 is 0x5622 and becomes 22 56 00 00 in four
    // bytes.
    auto le = [](std::vector<uint8_t> &v, uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    // The size written is a parameter of its own, so that a case can announce a size that differs
    // from the body. After an odd body a padding byte follows, which the size does not count.
    auto chunk = [&](std::vector<uint8_t> &v, const char *tag, const std::vector<uint8_t> &body, uint32_t size) {
        v.insert(v.end(), tag, tag + 4);
        le(v, size, 4);
        v.insert(v.end(), body.begin(), body.end());
        if (body.size() & 1) v.push_back(0);
    };
    // Builds the 16 bytes of a format chunk. The byte rate and the block size are worked out from
    // the other values, so they fit even in the cases to be refused: mono at 16 bits gives 44100
    // and 2.
    auto fmt = [&](int format, int channels, int bits) {
        std::vector<uint8_t> f;
        le(f, uint32_t(format), 2);
        le(f, uint32_t(channels), 2);
        le(f, 22050, 4);
        le(f, uint32_t(22050 * channels * bits / 8), 4);
        le(f, uint32_t(channels * bits / 8), 2);
        le(f, uint32_t(bits), 2);
        return f;
    };
    const std::vector<uint8_t> pcm = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80};  // 1, 32767, -32768
    // Puts a whole file together from the format, an optional extra chunk with a body of 5 bytes,
    // and the same three samples. Only the size announced for the data can be wrong; the size in
    // the RIFF header is that of the real body.
    auto file = [&](const std::vector<uint8_t> &format, bool list, uint32_t dataSize) {
        std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
        chunk(body, "fmt ", format, uint32_t(format.size()));
        if (list) chunk(body, "LIST", {'I', 'N', 'F', 'O', 'x'}, 5);
        chunk(body, "data", pcm, dataSize);
        std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
        le(v, uint32_t(body.size()), 4);
        v.insert(v.end(), body.begin(), body.end());
        return v;
    };
    const std::vector<int16_t> expected = {1, 32767, -32768};
    std::vector<uint8_t> noData = file(fmt(1, 1, 16), false, 6);
    // 36 bytes are 12 for the RIFF header and its type, 8 for the head of the format chunk and 16
    // for its body, so the cut falls just before the data chunk.
    noData.resize(36);  // the RIFF header and the format chunk
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        bool good;
    } cases[] = {
        {"plain", file(fmt(1, 1, 16), false, 6), true},
        {"odd-sized chunk before the data", file(fmt(1, 1, 16), true, 6), true},
        {"streamed: data size unknown", file(fmt(1, 1, 16), false, 0x7FFFFFFF), true},
        {"stereo", file(fmt(1, 2, 16), false, 6), false},
        {"8 bits", file(fmt(1, 1, 8), false, 6), false},
        {"not PCM", file(fmt(3, 1, 16), false, 6), false},
        {"not RIFF", std::vector<uint8_t>(40, 'x'), false},
        {"no data chunk", noData, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.good) {
            // All good cases hold the same three samples, so one expected result serves them all.
            // In the streamed case the announced size is far larger than the file, and the reader
            // must take what is there.
            disc::Speech s = disc::ParseWav(c.bytes);
            EXPECT_EQ(s.rate, 22050);
            EXPECT_EQ(s.samples, expected);
        } else {
            EXPECT_THROW(disc::ParseWav(c.bytes), std::runtime_error);
        }
    }
}

// The generator writes its UTF-8 texts as code page 1251 and stops on text the
// code page cannot hold, rather than leave question marks on the disc.
TEST(SampleDiscText, StoresCodePageTextAndRefusesTheRest) {
    // The second column is the text in code page 1251, byte by byte. The digit 1 is written as
    // \x31 because a hex escape takes in every hex digit that follows, so \xB91 would be read as
    // one number.
    const struct {
        const char *utf8;
        const char *bytes;  // nullptr: refused
    } cases[] = {
        {"Дом №1 «Ёлка» — 5 €", "\xC4\xEE\xEC \xB9\x31 \xAB\xA8\xEB\xEA\xE0\xBB \x97 5 \x88"},
        {"", ""},
        {"Grüße", nullptr},         // no ü in the code page
        {"дом\xD0", nullptr},       // cut short
        {"\xC0\xAF", nullptr},      // an overlong '/'
        {"\xED\xA0\x80", nullptr},  // a surrogate
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.utf8);
        if (c.bytes) {
            // Accepted text is also converted back and must give the original, so nothing is lost
            // on the way. The refused cases have to throw, including those that are not valid
            // UTF-8 at all.
            EXPECT_EQ(disc::ToCp1251(c.utf8), c.bytes);
            EXPECT_EQ(disc::FromCp1251(c.bytes), c.utf8);
        } else {
            EXPECT_THROW(disc::ToCp1251(c.utf8), std::runtime_error);
        }
    }
}

TEST(SampleDisc, SameBytesEveryRunAndSmall) {
    // The generator is run a second time into a directory of its own, and the result is compared
    // with the disc made by the build.
    fs::path second = fs::temp_directory_path() / ("sample-disc-again-" + std::to_string(getpid()));
    fs::remove_all(second);
    std::string command = std::string("\"") + SAMPLE_DISC_EXE + "\" \"" + second.string() + "\" > /dev/null";
    // Without a complete second disc the comparison would mean nothing, so a failed run ends the
    // test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    uintmax_t total = 0;
    size_t files = 0;
    for (const auto &e : fs::recursive_directory_iterator(kDisc)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), kDisc);
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(second / rel));
        EXPECT_TRUE(ReadAll(e.path()) == ReadAll(second / rel)) << "differs between runs";
        total += e.file_size();
        ++files;
    }
    // The loop above starts from the first disc; counting the files of the second finds those that
    // only the new run has written.
    size_t again = 0;
    for (const auto &e : fs::recursive_directory_iterator(second)) again += e.is_regular_file();
    EXPECT_EQ(files, again);
    EXPECT_LT(total, 120u * 1000 * 1000);
    fs::remove_all(second);
}

// A slide player without a window, enough for the parser to fill. The text view is a member and
// textView points to it, so a Player must not be copied: the copy would point into the original.
struct Player : SlidePlayer {
    HyperTextView view;
    Player() { textView = &view; }
    // The frames, the bitmap and the text are released here and not in the test, so they are freed
    // even when an ASSERT leaves the loop early.
    ~Player() {
        FreeSlideFrames(this);
        if (backBuffer) DeleteObject(backBuffer);
        ClearHyperText(&view);
    }
};

// Every scenario parses without a message, every frame's picture, speech and
// page exist, and every link of its text leads to a glossary term or a firm.
TEST(SampleDiscWithLoaders, ScenariosPagesAndLinks) {
    // The parser and the loaders report errors in message boxes. Answering them automatically
    // keeps the test from waiting for a user, and the log is compared with its length at the start
    // to find whether one was shown.
    plat::SetMessageBoxAutoAnswer(IDOK);
    size_t before = plat::MessageBoxLog().size();

    std::set<std::string> terms, firms;
    GlossaryData glossary;
    // Terms and firms are read with the program's own loaders, so a link is good only if the
    // program could find its target too. The names are copied into sets, which allows the
    // catalogue data to be freed before the scenarios are read.
    LoadGlossary(&glossary);
    for (const GlossaryEntry &entry : glossary.entries) terms.insert(entry.term);
    CatalogueData data;
    LoadCatalogueTable(&data, "firma.txt", FirmTable);
    for (LONG i = 0; i < data.FirmCount(); ++i) firms.insert(data.firms[i].name);
    FreeCatalogueData(&data);
    ASSERT_GE(terms.size(), 60u);
    ASSERT_GE(firms.size(), 25u);

    // Counted over all scenarios and checked after the loop. No single show has to use every
    // effect or kind of frame, but the disc as a whole must.
    std::set<LONG> effects;
    int sharedPictures = 0, silentFrames = 0, defaultRects = 0, otherRects = 0, plainLinks = 0, linksSeen = 0;
    std::set<COLORREF> colours;
    for (const char *scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        Player player;
        ParseScenarioFile(&player, scenario);
        EXPECT_EQ(plat::MessageBoxLog().size(), before) << "the parser or the loader complained";
        EXPECT_GE(player.frameCount, 3);
        EXPECT_NE(player.titleText[0], 0);
        colours.insert(player.textColor);
        ASSERT_NE(player.backBuffer, nullptr);
        EXPECT_TRUE(Resolve(player.musicFile)) << player.musicFile;
        // Seven controls in three states make 21 pictures for each show, looked up in the folder
        // that the scenario names.
        for (const char *control : {"Stop", "Play", "Back", "Forward", "Rewind", "End", "Exit"})
            for (int s = 1; s <= 3; ++s)
                EXPECT_TRUE(Resolve(std::string(player.buttonsPath) + control + "." + std::to_string(s) + ".bmp"));

        // The page names must be gathered before the frames are visited, since each frame is
        // checked against them. The same pass sorts the links by the start of their value: 11
        // characters for a term, 5 for a firm, and the rest are plain links.
        std::set<std::string> anchors;
        for (const TextParagraph &paragraph : player.view.paragraphs)
            for (const TextTag &tag : paragraph.tags) {
                const std::string &value = tag.value;
                if (tag.kind == NameAnchor) {
                    anchors.insert(value);
                    continue;
                }
                ++linksSeen;
                if (value.rfind("vocabulary:", 0) == 0)
                    EXPECT_TRUE(terms.count(value.substr(11))) << plat::Cp1251ToUtf8(value);
                else if (value.rfind("base:", 0) == 0)
                    EXPECT_TRUE(firms.count(value.substr(5))) << plat::Cp1251ToUtf8(value);
                else
                    ++plainLinks;
            }
        const char *previousPicture = nullptr;
        for (SlideFrame *f = player.firstFrame; f; f = f->next) {
            effects.insert(f->effect);
            ASSERT_NE(f->pictureFile, nullptr);
            std::optional<fs::path> pic = Resolve(f->pictureFile);
            ASSERT_TRUE(pic) << f->pictureFile;
            std::optional<Size> size = PictureSize(*pic);
            ASSERT_TRUE(size);
            EXPECT_EQ(size->w, 800);
            EXPECT_EQ(size->h, 506);
            // Counts neighbouring frames that show the same picture, compared by file name. The
            // first frame has nothing in front of it.
            if (previousPicture && std::strcmp(previousPicture, f->pictureFile) == 0) ++sharedPictures;
            previousPicture = f->pictureFile;
            if (f->soundFile) {
                std::optional<fs::path> wav = Resolve(f->soundFile);
                ASSERT_TRUE(wav) << f->soundFile;
                ExpectWav(*wav);
            } else {
                ++silentFrames;
            }
            ASSERT_NE(f->pageLabel, nullptr);
            EXPECT_TRUE(anchors.count(f->pageLabel)) << "no page " << f->pageLabel;
            // The text area is taken to be the default when all four numbers match. The disc must
            // have frames with this area and frames with another.
            bool byDefault =
                f->textRect.x == 50 && f->textRect.y == 400 && f->textRect.width == 700 && f->textRect.height == 100;
            (byDefault ? defaultRects : otherRects)++;
            EXPECT_GE(f->duration, 3);
            EXPECT_LE(f->duration, 15) << "a few seconds per frame";
        }
    }
    EXPECT_EQ(effects.size(), 10u) << "all ten effects are used";
    EXPECT_GT(sharedPictures, 0);
    EXPECT_GT(silentFrames, 0);
    EXPECT_GT(defaultRects, 0);
    EXPECT_GT(otherRects, 0);
    EXPECT_GT(plainLinks, 0);
    EXPECT_GT(linksSeen, 100);
    EXPECT_GT(colours.size(), 2u) << "text colours of their own, and the default white";
    EXPECT_TRUE(colours.count(RGB(255, 255, 255)));
}

// The program's own loaders read every record of the tables and the glossary.
TEST(SampleDiscWithLoaders, CatalogueAndGlossary) {
    // All five tables are loaded into one object, and each load adds to its own list. It is freed
    // once, after the links have been checked.
    CatalogueData data;
    const std::pair<const char *, int> tables[] = {{"firma.txt", FirmTable},
                                                   {"service.txt", ServiceTable},
                                                   {"product.txt", ProductTable},
                                                   {"firmserv.txt", FirmServiceTable},
                                                   {"firmprod.txt", FirmProductTable}};
    for (const auto &[file, kind] : tables) {
        SCOPED_TRACE(file);
        // The loader returns the number of records it read. It must equal the number of lines in
        // the file, so a record that the program skips is noticed.
        EXPECT_EQ(size_t(LoadCatalogueTable(&data, file, kind)), DiscLines(file).size());
    }
    std::set<LONG> firmIds;
    for (LONG i = 0; i < data.FirmCount(); ++i) {
        firmIds.insert(data.firms[i].id);
        EXPECT_NE(data.firms[i].phone[0], 0) << "every card has a phone line";
    }
    // The links are checked here on the data as the program holds it, so a number that the loader
    // read wrongly would show even if the file is right.
    for (LONG i = 0; i < data.FirmProductCount(); ++i) EXPECT_TRUE(firmIds.count(data.firmProducts[i].firmId));
    for (LONG i = 0; i < data.FirmServiceCount(); ++i) EXPECT_TRUE(firmIds.count(data.firmServices[i].firmId));
    FreeCatalogueData(&data);

    GlossaryData glossary;
    // The slots are filled by loading, so a short count ends the test before they are looked at.
    ASSERT_EQ(size_t(LoadGlossary(&glossary)), DiscLines("glossary.txt").size());
    int over16 = 0, eight = 0, none = 0;
    for (size_t n = 0; n < glossary.slots.size(); ++n) {
        over16 += glossary.slots[n].count > 16;
        eight += glossary.slots[n].count == 8;
        none += glossary.slots[n].count == 0;
        // The slots must be in the order of the program's alphabet.
        EXPECT_EQ(glossary.slots[n].letter, GlossaryAlphabet()[n]) << "slot " << n;
    }
    EXPECT_GE(over16, 1);
    EXPECT_GE(eight, 1);
    EXPECT_GE(none, 1);
}

}  // namespace
