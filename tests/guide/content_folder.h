// A throw-away disc root for loader tests: a temporary folder that becomes
// the current directory, with files written byte for byte (CR LF and code
// page 1251 exactly as a disc holds them).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "internal/cp1251.h"

class ContentFolder {
  public:
    ContentFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "guide-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    ~ContentFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    ContentFolder(const ContentFolder &) = delete;
    ContentFolder &operator=(const ContentFolder &) = delete;

    void Write(const std::string &name, std::string_view bytes) const {
        std::filesystem::path path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::filesystem::path &Root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

// UTF-8 test text as the disc's single-byte code page.
inline std::string Cp(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }

// Every LF becomes CR LF.
inline std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
