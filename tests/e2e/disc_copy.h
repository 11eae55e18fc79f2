// A copy of the sample disc beside it, made of hard links to its files (copies
// where links cannot be made), for tests that leave files out or write their
// own in their place. Its folders are real: the program follows no link out of
// its disc, so a copy made of symbolic links to the disc would be empty to it.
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
    // Every entry of the disc but the top-level ones in `leaveOut`.
    explicit DiscCopy(const std::set<std::string> &leaveOut = {}) {
        namespace fs = std::filesystem;
        const fs::path from(E2E_DISC_DIR);
        std::string pattern = (from.parent_path() / "disc-copy-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = it->path().lexically_relative(from);
            if (it.depth() == 0 && leaveOut.count(relative.string())) {
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            const fs::path to = root_ / relative;
            if (it->is_directory()) {
                fs::create_directory(to);
                continue;
            }
            std::error_code linkError;
            fs::create_hard_link(it->path(), to, linkError);
            if (linkError) fs::copy_file(it->path(), to);
        }
    }
    ~DiscCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DiscCopy(const DiscCopy &) = delete;
    DiscCopy &operator=(const DiscCopy &) = delete;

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
