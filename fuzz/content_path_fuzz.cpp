// Fuzzes the content-path resolver with names as a disc's own files could give
// them, against a tree holding case variants, code page 1251 and UTF-8 names, a
// link inside the disc, links out of it, a loop and a FIFO. Whatever the name,
// what is found is a regular file or a folder whose real path is inside the
// disc, nothing absolute is handed out, and the traced and untraced lookups agree.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "internal/content_path.h"
#include "loader_fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    std::string root, real;
    Tree() {
        loader_fuzz::DiscRoot &disc = loader_fuzz::Root();
        const loader_fuzz::DiscRoot::Inside inside(disc);
        char buffer[PATH_MAX];
        if (!getcwd(buffer, sizeof buffer)) std::abort();
        root = buffer;
        fs::create_directories("Main_Window/Options");
        fs::create_directories("Music");
        fs::create_directories("\xCA\xE8\xF0");  // a code page 1251 folder name
        fs::create_directories("Кир");           // the same as UTF-8
        for (const char *f : {"Main_Window/Options.2.bmp", "Main_Window/options.2.BMP", "Music/Ralv27m1.MID",
                              "glossary.txt", "Кир/Файл.txt"})
            std::ofstream(f) << "x";
        fs::create_directories(root + "-outside/Music");
        std::ofstream(root + "-outside/secret.txt") << "outside";
        fs::create_symlink("Music/Ralv27m1.MID", "tune.mid");
        fs::create_symlink("Main_Window", "Window");
        fs::create_symlink(root + "-outside/secret.txt", "firma.txt");
        fs::create_symlink("../" + fs::path(root).filename().string() + "-outside/Music", "Outside");
        fs::create_symlink("/dev/zero", "zero.txt");
        fs::create_symlink("loop2", "loop1");
        fs::create_symlink("loop1", "loop2");
        mkfifo("fifo.txt", 0600);
        plat::SetHostPathsAllowed(false);
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(root + "-outside", ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tree tree;
    const loader_fuzz::DiscRoot::Inside inside(loader_fuzz::Root());
    const std::string name(reinterpret_cast<const char *>(data), size);
    const plat::ContentLookup found = plat::LookupContentPath(name.c_str());
    const std::optional<std::string> resolved = plat::ResolveContentPath(name.c_str());
    if (resolved.has_value() != (found.status == plat::ContentStatus::Found)) abort();
    if (found.status == plat::ContentStatus::Found) {
        if (found.path.empty() || found.path.front() == '/') abort();
        if (*resolved != found.path) abort();
        struct stat st;
        if (stat(found.path.c_str(), &st) != 0) abort();
        if (found.folder != S_ISDIR(st.st_mode) || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) abort();
        char *real = realpath(found.path.c_str(), nullptr);
        if (!real) abort();
        const std::string r = real;
        free(real);
        if (r != tree.root && r.compare(0, tree.root.size() + 1, tree.root + "/") != 0) abort();
    }
    return 0;
}
