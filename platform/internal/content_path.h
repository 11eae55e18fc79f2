// Content paths: every name the program opens goes through here. Backslashes
// become separators, the path is relative to the disc root (the current
// directory), and each component matches case-insensitively, an exact match
// first, so a disc copied from a CD with other letter case still works.
#pragma once
#include <optional>
#include <string>

namespace plat {

// The host path of an existing file or folder, or nothing. When nothing is
// found, traces "missing: NAME" with the name as the program asked for it.
std::optional<std::string> ResolveContentPath(const char *name);
// The same without the trace (for probes whose failure is expected).
std::optional<std::string> FindContentPath(const char *name);

// Absolute host paths ("/...") pass unchanged while this is on (the default,
// for tools and tests). The host turns it off for the program: names read
// from the disc's own files then never reach a file outside the disc.
void SetHostPathsAllowed(bool allowed);

}  // namespace plat
