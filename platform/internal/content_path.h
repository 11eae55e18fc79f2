// Content paths: every name the program opens goes through here. Backslashes
// become separators, the path is relative to the disc root (the current
// directory), and each component matches case-insensitively, an exact match
// first, so a disc copied from a CD with other letter case still works.
//
// A name only ever reaches a file inside the disc: a symbolic link on the disc
// is followed while its target stays inside the disc root, and a link leading
// out of it counts as missing (so no folder outside is ever listed either).
// Only regular files and folders are found; a FIFO, a device or a socket in
// the tree is reported as such and never handed out, so no open can block.
// Thread: any thread; the file layer below guards its own state.
#pragma once
#include <optional>
#include <string>

#include "internal/content_files.h"

namespace plat {

enum class ContentStatus {
    Found,    // a regular file or a folder inside the disc
    Missing,  // no entry of that name (or a dangling link, or a loop of links)
    Outside,  // a link on the way leads out of the disc
    Special,  // a FIFO, device or socket: not content
};

struct ContentLookup {
    ContentStatus status = ContentStatus::Missing;
    // The host path (relative to the disc root, or absolute as given) when
    // found, and of the special file for Special; empty otherwise.
    std::string path;
    bool folder = false;  // Found: a folder
    // Found: what the file opened there would give as its Stamp(), for
    // caches that can then do without opening it.
    FileStamp stamp;
};

// Where a content name leads, without tracing: the detailed answer, for the
// file layer and the disc checker.
ContentLookup LookupContentPath(const char *name);

// The host path of an existing regular file or folder inside the disc, or
// nothing. When nothing is found, traces "missing: NAME" (a link leading out
// of the disc included) or "damaged: NAME: not a regular file", with the name
// as the program asked for it.
std::optional<std::string> ResolveContentPath(const char *name);
// The same with what was found there, traced alike.
ContentLookup ResolveContent(const char *name);
// The same without the trace (for probes whose failure is expected).
std::optional<std::string> FindContentPath(const char *name);

// Traces a content file that was found but cannot be used, in the form the
// resolver uses: "damaged: NAME: why".
void TraceDamagedContent(const char *name, const char *why);

// Absolute host paths ("/...") pass unchanged while this is on (the default,
// for tools and tests). The host turns it off for the program: names read
// from the disc's own files then never reach a file outside the disc.
void SetHostPathsAllowed(bool allowed);

}  // namespace plat
