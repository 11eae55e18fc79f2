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
// program's component `want` (code page 1251) names when no entry of exactly
// that name leads anywhere. Files copied to this host may carry their names
// in either code page 1251 or UTF-8.
std::optional<std::string> MatchOtherSpelling(ContentBacking &disc, const std::string &dir, const std::string &want) {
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

namespace {

// A found path: a folder or a regular file is content, anything else special.
ContentLookup Classify(const ContentBacking::Probe &probe, std::string path) {
    if (!probe.entry) return {};
    if (probe.entry->special) return ContentLookup{ContentStatus::Special, std::move(path), false, {}};
    return ContentLookup{ContentStatus::Found, std::move(path), probe.entry->directory, probe.stamp};
}

}  // namespace

ContentLookup LookupContentPath(const char *name) {
    if (!name || !*name) return {};
    const std::string_view asked = name;
    // Host paths given by tools and tests.
    if (asked.front() == '/') {
        if (!hostPathsAllowed) return {};
        return Classify(FolderBacking()->ProbeEntry(std::string(asked)), std::string(asked));
    }

    const std::shared_ptr<ContentBacking> disc = CurrentContentBacking();
    std::vector<std::string> parts;
    std::string path;            // the parts joined
    ContentBacking::Probe last;  // what the last part leads to, once looked at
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
            path.clear();
            for (const std::string &p : parts) path = Join(path, p);
            last = {};
            continue;
        }
        // Most names are spelt as on the disc: one look at the name as asked
        // finds the entry, and tells whether it is a link to check.
        std::string want(comp);
        std::string at = Join(path, want);
        last = disc->ProbeEntry(at);
        bool mayLink = last.link;
        if (!last.entry) {
            std::optional<std::string> found = MatchOtherSpelling(*disc, path, want);
            if (!found) return {};
            want = std::move(*found);
            at = Join(path, want);
            mayLink = true;  // not looked at yet
        }
        // Checked before anything below it is looked at or listed.
        if (mayLink && disc->LeadsOutside(at)) return ContentLookup{ContentStatus::Outside, {}, false, {}};
        parts.push_back(std::move(want));
        path = std::move(at);
    }

    if (path.empty()) return ContentLookup{ContentStatus::Found, ".", true, {}};
    if (!last.entry) last = disc->ProbeEntry(path);
    return Classify(last, std::move(path));
}

std::optional<std::string> FindContentPath(const char *name) {
    ContentLookup found = LookupContentPath(name);
    if (found.status != ContentStatus::Found) return std::nullopt;
    return std::move(found.path);
}

ContentLookup ResolveContent(const char *name) {
    ContentLookup found = LookupContentPath(name);
    switch (found.status) {
        case ContentStatus::Found:
            break;
        case ContentStatus::Special:
            TraceDamagedContent(name, "not a regular file");
            break;
        case ContentStatus::Missing:
        case ContentStatus::Outside:
            Trace("missing", Cp1251ToUtf8(name ? name : ""));
            break;
    }
    return found;
}

std::optional<std::string> ResolveContentPath(const char *name) {
    ContentLookup found = ResolveContent(name);
    if (found.status != ContentStatus::Found) return std::nullopt;
    return std::move(found.path);
}

void TraceDamagedContent(const char *name, const char *why) {
    Trace("damaged", Cp1251ToUtf8(name ? name : "") + ": " + why);
}

}  // namespace plat
