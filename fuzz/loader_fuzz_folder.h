// Shared by the content loader fuzz targets: a private disc root for the
// process and the input written there as one file, so the real loaders read it
// through the layer's content paths. Message boxes answer themselves.
// The loaders run with the disc root as the current directory; the fuzzer's
// own relative corpus paths need the original one back between inputs.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "internal/input.h"
#include "testing/hooks.h"

namespace loader_fuzz {

class DiscRoot {
  public:
    DiscRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "loader-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        rootFd_ = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd_ < 0) std::abort();
        plat::SetMessageBoxAutoAnswer(IDOK);
    }
    ~DiscRoot() {
        close(rootFd_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DiscRoot(const DiscRoot &) = delete;
    DiscRoot &operator=(const DiscRoot &) = delete;

    // Writes the bytes as they are (binary), replacing the previous input.
    // The file is rewritten in place and then cut to size: a truncation to
    // zero before closing would make some file systems flush it every run.
    void Write(const char *name, const uint8_t *data, size_t size) const {
        const int fd = openat(rootFd_, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
            if (n <= 0) std::abort();
            done += size_t(n);
        }
        if (ftruncate(fd, off_t(size)) != 0) std::abort();
        close(fd);
    }

    // The disc root is the current directory while this lives.
    class Inside {
      public:
        explicit Inside(const DiscRoot &root) : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
            if (previous_ < 0 || fchdir(root.rootFd_) != 0) std::abort();
        }
        ~Inside() {
            if (fchdir(previous_) != 0) std::abort();
            close(previous_);
        }
        Inside(const Inside &) = delete;
        Inside &operator=(const Inside &) = delete;

      private:
        int previous_;
    };

  private:
    std::filesystem::path root_;
    int rootFd_ = -1;
};

// Made on the first input, removed when the process ends normally.
inline DiscRoot &Root() {
    static DiscRoot root;
    return root;
}

// Lines the text-mode reader sees: line feeds before the first Ctrl+Z.
inline long CountTextLines(const uint8_t *data, size_t size) {
    long lines = 0;
    for (size_t i = 0; i < size && data[i] != 0x1A; ++i)
        if (data[i] == '\n') ++lines;
    return lines;
}

// A fixed-width field must hold its terminator inside its width.
template <size_t N>
bool Terminated(const char (&field)[N]) {
    return strnlen(field, N) < N;
}

}  // namespace loader_fuzz
