// A throw-away disc folder for kernel tests: created under the system's temp
// folder, made the current directory, removed at the end.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDisc {
  public:
    TempDisc() {
        std::string pattern = (std::filesystem::temp_directory_path() / "disc-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    ~TempDisc() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempDisc(const TempDisc &) = delete;
    TempDisc &operator=(const TempDisc &) = delete;

    // Writes a file (relative to the disc root), making its folders.
    void Write(const std::string &name, const std::string &bytes) const {
        std::filesystem::path p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    const std::filesystem::path &Root() const { return root_; }

  private:
    std::filesystem::path root_, old_;
};
