#include "internal/content_path.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <vector>

#include "internal/content_files.h"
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

// The entry of `dir` (relative to the disc root; empty is the root) that the
// program's component `want` (code page 1251) names. Files copied to this host
// may carry their names in either code page 1251 or UTF-8.
std::optional<std::string> MatchComponent(ContentBacking &disc, const std::string &dir, const std::string &want) {
    if (disc.Stat(Join(dir, want))) return want;
    const bool high = HasHighBytes(want);
    if (high) {
        std::string utf8 = Cp1251ToUtf8(want);
        if (disc.Stat(Join(dir, utf8))) return utf8;
    }

    std::vector<std::string> names;
    if (!disc.List(dir, &names)) return std::nullopt;
    const std::string key = Folded(want);
    std::optional<std::string> best;
    for (const std::string &name : names) {
        bool match = name.size() == key.size() && Folded(name) == key;
        if (!match && high && HasHighBytes(name) && IsValidUtf8(name)) match = Folded(Utf8ToCp1251(name)) == key;
        // Directory order is arbitrary: of several candidates take the first by
        // byte order, so the same tree always resolves the same way.
        if (match && (!best || name < *best)) best = name;
    }
    return best;
}

std::atomic<bool> hostPathsAllowed{true};

}  // namespace

void SetHostPathsAllowed(bool allowed) { hostPathsAllowed = allowed; }

std::optional<std::string> FindContentPath(const char *name) {
    if (!name || !*name) return std::nullopt;
    const std::string_view asked = name;
    // Host paths given by tools and tests.
    if (asked.front() == '/') {
        if (!hostPathsAllowed) return std::nullopt;
        std::string path(asked);
        if (Exists(path)) return path;
        return std::nullopt;
    }

    const std::shared_ptr<ContentBacking> disc = CurrentContentBacking();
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
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        std::string dir;
        for (const std::string &p : parts) dir = Join(dir, p);
        std::optional<std::string> found = MatchComponent(*disc, dir, std::string(comp));
        if (!found) return std::nullopt;
        parts.push_back(std::move(*found));
    }

    std::string path;
    for (const std::string &p : parts) path = Join(path, p);
    if (path.empty()) return std::string(".");
    return path;
}

std::optional<std::string> ResolveContentPath(const char *name) {
    std::optional<std::string> path = FindContentPath(name);
    if (!path) Trace("missing", Cp1251ToUtf8(name ? name : ""));
    return path;
}

}  // namespace plat
