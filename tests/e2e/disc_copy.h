// A copy of the sample disc in a temporary folder, made of symbolic links, for
// tests that leave files out or write their own in their place.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace e2e {

// The program works in its disc's folder; a test comes back out of it when
// this goes, so that the copy can then be removed.
class StartFolder {
  public:
    StartFolder() : path_(std::filesystem::current_path()) {}
    ~StartFolder() {
        std::error_code ignored;
        std::filesystem::current_path(path_, ignored);
    }
    StartFolder(const StartFolder &) = delete;
    StartFolder &operator=(const StartFolder &) = delete;

  private:
    std::filesystem::path path_;
};

class DiscCopy {
  public:
    // The disc's top-level entries are linked, except those in `leaveOut`;
    // the folders in `rebuilt` are made anew of links to their files, so that
    // single files in them can be left out or replaced.
    explicit DiscCopy(const std::set<std::string> &leaveOut = {}, const std::set<std::string> &rebuilt = {}) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "disc-copy-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (const auto &entry : fs::directory_iterator(E2E_DISC_DIR)) {
            const std::string name = entry.path().filename().string();
            if (leaveOut.count(name)) continue;
            if (!rebuilt.count(name)) {
                fs::create_symlink(entry.path(), root_ / name);
                continue;
            }
            fs::create_directory(root_ / name);
            for (const auto &file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), root_ / name / file.path().filename());
        }
    }
    ~DiscCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DiscCopy(const DiscCopy &) = delete;
    DiscCopy &operator=(const DiscCopy &) = delete;

    // Makes a linked folder of the copy (a path relative to its root) a folder
    // of links to its entries, so that its files can be replaced in turn.
    void Rebuild(const std::string &relative) const {
        namespace fs = std::filesystem;
        const fs::path at = root_ / relative;
        const fs::path source = fs::read_symlink(at);
        fs::remove(at);
        fs::create_directory(at);
        for (const auto &entry : fs::directory_iterator(source))
            fs::create_symlink(entry.path(), at / entry.path().filename());
    }
    // Paths relative to the copy's root.
    void Remove(const std::string &relative) const { std::filesystem::remove(root_ / relative); }
    // Writes the bytes in place of what stands there: a link is replaced, never written through.
    void Write(const std::string &relative, const std::string &bytes) const {
        Remove(relative);
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
    std::string Root() const { return root_.string(); }

  private:
    std::filesystem::path root_;
};

}  // namespace e2e
