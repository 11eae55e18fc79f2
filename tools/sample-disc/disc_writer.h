// Writes files into the disc tree. Names are given as the program spells them,
// with backslashes; folders are made on the way.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace disc {

class DiscWriter {
public:
    explicit DiscWriter(std::filesystem::path root) : root_(std::move(root)) {}

    std::filesystem::path HostPath(std::string_view discName) const;
    void WriteBytes(std::string_view discName, const std::vector<uint8_t> &bytes);
    void WriteBytes(std::string_view discName, std::string_view bytes);
    // UTF-8 lines, stored as code page 1251 with CR LF after every line.
    void WriteText(std::string_view discName, const std::vector<std::string> &utf8Lines);
    void WriteJpeg(std::string_view discName, const Image &img, int quality = 90);
    void WriteBmp24(std::string_view discName, const Image &img);
    // 8 bits per pixel; palette entry 0 is pure black and only pure black maps to it.
    void WriteBmp8(std::string_view discName, const Image &img);
    // 32 x 32 icon, 24-bit colour with an AND mask; mask bits come from `transparent`.
    void WriteIcon(std::string_view discName, const Image &img, Rgb transparent);

    // Counts a file that another writer (the movie encoder) put at HostPath(discName).
    void Record(std::string_view discName);

    size_t FilesWritten() const { return files_; }
    uint64_t BytesWritten() const { return bytes_; }

private:
    std::filesystem::path root_;
    size_t files_ = 0;
    uint64_t bytes_ = 0;
};

std::vector<uint8_t> EncodeBmp24(const Image &img);
std::vector<uint8_t> EncodeBmp8(const Image &img);
std::vector<uint8_t> EncodeJpeg(const Image &img, int quality);

}  // namespace disc
