#include "internal/content_path.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "internal/cp1251.h"
#include "internal/trace.h"

namespace plat {
namespace {

bool Exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string Folded(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = char(Cp1251Lower(static_cast<unsigned char>(c)));
    return out;
}

bool HasHighBytes(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size())
        if (NextUtf8(s, i) == 0xFFFD) return false;
    return true;
}

std::string Join(const std::string &dir, const std::string &name) { return dir.empty() ? name : dir + "/" + name; }

// The entry of `dir` (relative; empty is the current directory) that the
// program's component `want` (code page 1251) names. Files copied to this host
// may carry their names in either code page 1251 or UTF-8.
std::optional<std::string> MatchComponent(const std::string &dir, const std::string &want) {
    if (Exists(Join(dir, want))) return want;
    const bool high = HasHighBytes(want);
    if (high) {
        std::string utf8 = Cp1251ToUtf8(want);
        if (Exists(Join(dir, utf8))) return utf8;
    }

    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d) return std::nullopt;
    const std::string key = Folded(want);
    std::optional<std::string> best;
    while (const dirent *e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        bool match = name.size() == key.size() && Folded(name) == key;
        if (!match && high && HasHighBytes(name) && IsValidUtf8(name)) match = Folded(Utf8ToCp1251(name)) == key;
        // Directory order is arbitrary: of several candidates take the first by
        // byte order, so the same tree always resolves the same way.
        if (match && (!best || name < *best)) best = std::string(name);
    }
    return best;
}

// The disc root as the kernel names it: links resolve against this.
std::optional<std::string> DiscRoot() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
}

bool Inside(const std::string &root, const std::string &real) {
    if (root == "/") return true;
    return real == root ||
           (real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/');
}

// Whether the entry at path, which stands in a folder inside the disc, keeps
// the walk inside: every entry does but a link whose target is outside.
ContentStatus Contained(const std::string &root, const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return ContentStatus::Missing;
    if (!S_ISLNK(st.st_mode)) return ContentStatus::Found;
    std::unique_ptr<char, void (*)(void *)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real) return ContentStatus::Missing;  // dangling, or a loop
    return Inside(root, real.get()) ? ContentStatus::Found : ContentStatus::Outside;
}

ContentLookup Classify(std::string path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return ContentLookup{ContentStatus::Found, std::move(path), true};
    if (S_ISREG(st.st_mode)) return ContentLookup{ContentStatus::Found, std::move(path), false};
    return ContentLookup{ContentStatus::Special, std::move(path), false};
}

std::atomic<bool> hostPathsAllowed{true};

}  // namespace

void SetHostPathsAllowed(bool allowed) { hostPathsAllowed = allowed; }

ContentLookup LookupContentPath(const char *name) {
    if (!name || !*name) return {};
    const std::string_view asked = name;
    // Host paths given by tools and tests.
    if (asked.front() == '/') {
        if (!hostPathsAllowed) return {};
        return Classify(std::string(asked));
    }
    const std::optional<std::string> root = DiscRoot();
    if (!root) return {};

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= asked.size()) {
        size_t end = asked.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = asked.size();
        const std::string_view comp = asked.substr(start, end - start);
        start = end + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            // Content names never leave the disc.
            if (parts.empty()) return {};
            parts.pop_back();
            continue;
        }
        std::string dir;
        for (const std::string &p : parts) dir = Join(dir, p);
        std::optional<std::string> found = MatchComponent(dir, std::string(comp));
        if (!found) return {};
        // Checked before anything below it is looked at or listed.
        if (const ContentStatus status = Contained(*root, Join(dir, *found)); status != ContentStatus::Found)
            return ContentLookup{status, {}, false};
        parts.push_back(std::move(*found));
    }

    std::string path;
    for (const std::string &p : parts) path = Join(path, p);
    if (path.empty()) return ContentLookup{ContentStatus::Found, ".", true};
    return Classify(std::move(path));
}

std::optional<std::string> FindContentPath(const char *name) {
    ContentLookup found = LookupContentPath(name);
    if (found.status != ContentStatus::Found) return std::nullopt;
    return std::move(found.path);
}

std::optional<std::string> ResolveContentPath(const char *name) {
    ContentLookup found = LookupContentPath(name);
    switch (found.status) {
        case ContentStatus::Found:
            return std::move(found.path);
        case ContentStatus::Special:
            TraceDamagedContent(name, "not a regular file");
            return std::nullopt;
        case ContentStatus::Missing:
        case ContentStatus::Outside:
            Trace("missing", Cp1251ToUtf8(name ? name : ""));
            return std::nullopt;
    }
    return std::nullopt;
}

void TraceDamagedContent(const char *name, const char *why) {
    Trace("damaged", Cp1251ToUtf8(name ? name : "") + ": " + why);
}

}  // namespace plat
