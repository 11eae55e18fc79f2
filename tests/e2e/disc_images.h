// Disc images made at test time from a disc folder with the ISO authoring
// tools of the system (xorriso, genisoimage), and raw images of 2352-byte
// sectors made from them with their cue sheets.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace images {

enum class Kind { Joliet, RockRidge, JolietAndRockRidge, PlainNames, Mode1Cue, Mode2Cue, Mode1BinAlone };

inline const char *Name(Kind k) {
    switch (k) {
        case Kind::Joliet:
            return "Joliet";
        case Kind::RockRidge:
            return "RockRidge";
        case Kind::JolietAndRockRidge:
            return "JolietAndRockRidge";
        case Kind::PlainNames:
            return "PlainNames";
        case Kind::Mode1Cue:
            return "Mode1Cue";
        case Kind::Mode2Cue:
            return "Mode2Cue";
        case Kind::Mode1BinAlone:
            return "Mode1BinAlone";
    }
    return "?";
}

inline std::string Quoted(const std::string &s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline void Run(const std::string &command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// An ISO 9660 image of `folder` at `iso`: Joliet names only, Rock Ridge names
// only, both, or plain names only (upper case with ";1", up to 31 characters,
// the folder's own dots and characters kept).
inline void MakeIso(const std::string &folder, Kind kind, const std::string &iso) {
    const std::string in = Quoted(folder), out = Quoted(iso);
    switch (kind) {
        case Kind::Joliet:
            return Run("xorriso -rockridge off -joliet on -outdev " + out + " -map " + in + " /");
        case Kind::RockRidge:
            return Run("xorriso -rockridge on -joliet off -outdev " + out + " -map " + in + " /");
        case Kind::PlainNames:
            return Run("genisoimage -quiet -l -relaxed-filenames -allow-multidot -o " + out + " " + in);
        default:
            return Run("xorriso -rockridge on -joliet on -outdev " + out + " -map " + in + " /");
    }
}

inline uint8_t Bcd(unsigned v) { return uint8_t((v / 10) << 4 | (v % 10)); }

// The 2048-byte blocks of `iso` as raw sectors: sync, header (address and
// mode), for mode 2 the form 1 subheader, the data, and room for the error
// codes (left zero: readers of images take the data as it is).
inline void MakeRaw(const std::string &iso, int mode, const std::string &bin) {
    std::ifstream in(iso, std::ios::binary);
    std::ofstream out(bin, std::ios::binary);
    char block[2048];
    for (unsigned lba = 0; in.read(block, sizeof block); ++lba) {
        std::string sector(2352, '\0');
        for (int i = 1; i <= 10; ++i) sector[size_t(i)] = char(0xFF);
        const unsigned frame = lba + 150;
        sector[12] = char(Bcd(frame / 75 / 60));
        sector[13] = char(Bcd(frame / 75 % 60));
        sector[14] = char(Bcd(frame % 75));
        sector[15] = char(mode);
        const size_t data = mode == 2 ? 24 : 16;
        if (mode == 2) sector[18] = sector[22] = 0x08;  // form 1 data
        sector.replace(data, 2048, block, 2048);
        out.write(sector.data(), std::streamsize(sector.size()));
    }
}

// A folder of its own holding the image of `folder`; returns what to run on.
class Image {
  public:
    Image(const std::string &folder, Kind kind) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "disc-image-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the image");
        dir_ = pattern;
        const std::string iso = (dir_ / "Cottages.iso").string();
        MakeIso(folder, kind, iso);
        if (kind == Kind::Mode1Cue || kind == Kind::Mode2Cue || kind == Kind::Mode1BinAlone) {
            const int mode = kind == Kind::Mode2Cue ? 2 : 1;
            // Other letter case than the sheet names, as sheets made elsewhere often have.
            MakeRaw(iso, mode, (dir_ / "cottages (track 1).BIN").string());
            fs::remove(iso);
            if (kind == Kind::Mode1BinAlone) {
                path_ = (dir_ / "cottages (track 1).BIN").string();
                return;
            }
            std::ofstream(dir_ / "Cottages.cue")
                << "REM made for a test\r\nFILE \"Cottages (Track 1).bin\" BINARY\r\n  TRACK 01 MODE" << mode
                << "/2352\r\n    INDEX 01 00:00:00\r\n";
            path_ = (dir_ / "Cottages.cue").string();
            return;
        }
        path_ = iso;
    }
    ~Image() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    const std::string &Path() const { return path_; }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace images
