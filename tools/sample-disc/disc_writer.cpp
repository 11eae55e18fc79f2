/*
 * Encodes pictures as BMP, JPEG and icon files and text as code page 1251, and stores them under a
 * root folder by their disc names. The encoders build a complete file in memory; WriteBytes then
 * creates the folders, writes the file and keeps the running totals of files and bytes. The BMP
 * and icon formats are put together by hand from little-endian helpers that share one info header.
 * Failures to encode or write are thrown as exceptions.
 */
#include "disc_writer.h"

#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "cp1251.h"

namespace disc {

namespace {

// Low byte first, as BMP and ICO files require: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

void PutInfoHeader(std::vector<uint8_t> &v, int w, int h, int bits, uint32_t imageSize, uint32_t colours) {
    Put32(v, 40);
    Put32(v, uint32_t(w));
    Put32(v, uint32_t(h));  // positive: bottom-up rows
    Put16(v, 1);
    Put16(v, uint32_t(bits));
    Put32(v, 0);  // BI_RGB
    Put32(v, imageSize);
    Put32(v, 2834);
    Put32(v, 2834);
    Put32(v, colours);
    Put32(v, 0);
}

// Expects rows that are already bottom-up and padded to 4 bytes, and a palette of 4 bytes per
// colour. The pixels start at byte 54 without a palette and at 1078 with 256 colours.
std::vector<uint8_t> BmpFile(int w, int h, int bits, const std::vector<uint8_t> &palette,
                             const std::vector<uint8_t> &rows) {
    std::vector<uint8_t> v;
    uint32_t offset = 14 + 40 + uint32_t(palette.size());
    v.push_back('B');
    v.push_back('M');
    Put32(v, offset + uint32_t(rows.size()));
    Put32(v, 0);
    Put32(v, offset);
    PutInfoHeader(v, w, h, bits, uint32_t(rows.size()), uint32_t(palette.size() / 4));
    v.insert(v.end(), palette.begin(), palette.end());
    v.insert(v.end(), rows.begin(), rows.end());
    return v;
}

// 0 = black; 1..252 = a 6 x 7 x 6 colour cube; 253..255 spare greys.
constexpr int kRLevels = 6, kGLevels = 7, kBLevels = 6;

// Rounds to the nearest level, and Value turns a level back into a colour. With 6 levels, 25 gives
// level 0 and 26 gives level 1, which stands for 51.
int Level(int v, int levels) { return (v * (levels - 1) + 127) / 255; }
int Value(int l, int levels) { return l * 255 / (levels - 1); }

}  // namespace

std::vector<uint8_t> EncodeBmp24(const Image &img) {
    int w = img.Width(), h = img.Height();
    // Rounds the row length up to a multiple of 4: 23 pixels take 69 bytes and are stored in 72.
    // The spare bytes stay zero.
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> rows(size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = &rows[size_t(h - 1 - y) * stride];
        for (int x = 0; x < w; ++x) {
            Rgb c = img.At(x, y);
            row[x * 3] = c.b;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.r;
        }
    }
    return BmpFile(w, h, 24, {}, rows);
}

// Uses a fixed palette, so all 8-bit pictures share the same colours and index 0 marks
// transparency in each of them.
std::vector<uint8_t> EncodeBmp8(const Image &img) {
    std::vector<uint8_t> palette(256 * 4, 0);
    for (int r = 0; r < kRLevels; ++r)
        for (int g = 0; g < kGLevels; ++g)
            for (int b = 0; b < kBLevels; ++b) {
                // The largest index is 1 + (5 * 7 + 6) * 6 + 5 = 252, just below the greys. The
                // pixel loop uses the same formula, so the two must change together.
                int i = 1 + (r * kGLevels + g) * kBLevels + b;
                palette[i * 4] = uint8_t(Value(b, kBLevels));
                palette[i * 4 + 1] = uint8_t(Value(g, kGLevels));
                palette[i * 4 + 2] = uint8_t(Value(r, kRLevels));
            }
    // Index 1 is the cube's own black; make it a near-black so that no opaque
    // pixel can turn transparent.
    palette[4] = palette[5] = palette[6] = 12;
    for (int i = 253; i < 256; ++i) palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = uint8_t(64 * (i - 252));
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    int w = img.Width(), h = img.Height();
    int stride = (w + 3) & ~3;
    std::vector<uint8_t> rows(size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = &rows[size_t(h - 1 - y) * stride];
        for (int x = 0; x < w; ++x) {
            Rgb c = img.At(x, y);
            // Only exact black becomes index 0; a colour that is merely dark goes through the cube
            // and gets at least index 1.
            if (c == Rgb{0, 0, 0}) {
                row[x] = 0;
                continue;
            }
            // Runs from -15 to 15 in steps of 2 over a 4 x 4 pattern. For 6 levels this shifts a
            // value by at most 23, just under half the step of 51, so 128 lands on level 2 or 3
            // depending on its place.
            int d = bayer[y & 3][x & 3] * 2 - 15;  // ordered dither against banding
            auto q = [&](int v, int levels) { return Level(std::clamp(v + d * 255 / (levels - 1) / 32, 0, 255), levels); };
            row[x] = uint8_t(1 + (q(c.r, kRLevels) * kGLevels + q(c.g, kGLevels)) * kBLevels + q(c.b, kBLevels));
        }
    }
    return BmpFile(w, h, 8, palette, rows);
}

std::vector<uint8_t> EncodeJpeg(const Image &img, int quality) {
    tjhandle tj = tjInitCompress();
    if (!tj) throw std::runtime_error("TurboJPEG did not start");
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // Full chroma resolution keeps small coloured marks from bleeding into their surroundings. As
    // out is null, the library allocates the buffer itself, which is why tjFree must release it.
    int rc = tjCompress2(tj, img.Data(), img.Width(), img.Width() * 3, img.Height(), TJPF_RGB, &out, &size, TJSAMP_444,
                         quality, TJFLAG_ACCURATEDCT);
    std::vector<uint8_t> bytes;
    if (rc == 0) bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    // Thrown only after the buffer and the handle are released, so a failed compression does not
    // leak them.
    if (rc != 0) throw std::runtime_error("JPEG compression failed");
    return bytes;
}

// "Constructor\Background.jpg" becomes Constructor/Background.jpg below the root.
std::filesystem::path DiscWriter::HostPath(std::string_view discName) const {
    std::string rel(discName);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return root_ / rel;
}

// Replaces an existing file. The totals grow only once the stream has reported no error, and
// writing the same name twice counts twice.
void DiscWriter::WriteBytes(std::string_view discName, std::string_view bytes) {
    auto path = HostPath(discName);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
    ++files_;
    bytes_ += bytes.size();
}

// Counts a file that was put in place by other means than WriteBytes. It must already exist, since
// file_size throws otherwise.
void DiscWriter::Record(std::string_view discName) {
    ++files_;
    bytes_ += std::filesystem::file_size(HostPath(discName));
}

void DiscWriter::WriteBytes(std::string_view discName, const std::vector<uint8_t> &bytes) {
    WriteBytes(discName, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

// Every line, the last included, ends in CR LF. The whole text is converted before the file is
// opened, so a character that cannot be converted leaves no partial file.
void DiscWriter::WriteText(std::string_view discName, const std::vector<std::string> &utf8Lines) {
    std::string out;
    for (const auto &line : utf8Lines) out += ToCp1251(line) + "\r\n";
    WriteBytes(discName, out);
}

void DiscWriter::WriteJpeg(std::string_view discName, const Image &img, int quality) {
    WriteBytes(discName, EncodeJpeg(img, quality));
}

void DiscWriter::WriteBmp24(std::string_view discName, const Image &img) { WriteBytes(discName, EncodeBmp24(img)); }

void DiscWriter::WriteBmp8(std::string_view discName, const Image &img) { WriteBytes(discName, EncodeBmp8(img)); }

void DiscWriter::WriteIcon(std::string_view discName, const Image &src, Rgb transparent) {
    const int n = 32;
    Image img = src.Width() == n && src.Height() == n ? src : src.Scaled(n, n);
    std::vector<uint8_t> dib;
    // The icon's header counts the XOR and AND bitmaps together: twice the height.
    PutInfoHeader(dib, n, 2 * n, 24, 0, 0);
    // 32 pixels of 3 bytes make 96, already a multiple of 4, so these rows need no padding.
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            Rgb c = img.At(x, y);
            // Transparent pixels must be black here: with the mask bit set, the screen is combined
            // with this colour by XOR, and only zero leaves it unchanged.
            if (c == transparent) c = {};
            dib.push_back(c.b);
            dib.push_back(c.g);
            dib.push_back(c.r);
        }
    for (int y = n - 1; y >= 0; --y) {  // AND mask: 1 bit per pixel, rows padded to 4 bytes
        for (int byte = 0; byte < 4; ++byte) {
            uint8_t bits = 0;
            // The leftmost pixel goes into the highest bit.
            for (int b = 0; b < 8; ++b)
                if (img.At(byte * 8 + b, y) == transparent) bits |= uint8_t(0x80 >> b);
            dib.push_back(bits);
        }
    }
    std::vector<uint8_t> ico;
    Put16(ico, 0);
    Put16(ico, 1);  // icon
    Put16(ico, 1);  // one image
    // The directory entry holds the true size of 32 x 32, unlike the doubled height in the info
    // header.
    ico.push_back(n);
    ico.push_back(n);
    ico.push_back(0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, 24);
    Put32(ico, uint32_t(dib.size()));
    // The image follows the 6-byte header and the single 16-byte entry, so it starts at byte 22.
    // Its size is 40 + 3072 + 128 = 3240 bytes.
    Put32(ico, 6 + 16);
    ico.insert(ico.end(), dib.begin(), dib.end());
    WriteBytes(discName, ico);
}

}  // namespace disc
