/*
 * Formats the flags into a local buffer first, then joins them to the quoted file name; a failure
 * on the way leaves a non-empty buffer holding an empty string.
 */
#include "base/mci_open.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool FormatMciOpen(char *command, size_t size, const char *file, const char *flags, ...) {
    if (!command || size == 0) return false;
    command[0] = 0;
    if (!file || std::strchr(file, '"')) return false;
    char tail[512];
    va_list args;
    va_start(args, flags);
    const int tailLength = std::vsnprintf(tail, sizeof tail, flags, args);
    va_end(args);
    // vsnprintf returns the length it needed, so 512 or more means the flags were cut.
    if (tailLength < 0 || size_t(tailLength) >= sizeof tail) return false;
    const int length = std::snprintf(command, size, "open \"%s\" %s", file, tail);
    if (length < 0 || size_t(length) >= size) {
        command[0] = 0;
        return false;
    }
    return true;
}
