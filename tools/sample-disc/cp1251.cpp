/*
 * Converts text strictly towards the disc: each character is decoded in turn, the decoder moving
 * the index on, and the first without a code page 1251 byte throws.
 */
#include "cp1251.h"

#include <stdexcept>

#include "cp1251/cp1251.h"

namespace disc {

std::string ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t u = cp1251::NextUtf8(utf8, i);
        // Malformed input decodes to the replacement character and is refused too.
        const int byte = u == cp1251::kReplacement ? -1 : cp1251::FromUnicode(u);
        if (byte < 0) throw std::runtime_error("character outside code page 1251 in: " + std::string(utf8));
        out += char(byte);
    }
    return out;
}

std::string FromCp1251(std::string_view bytes) { return cp1251::ToUtf8(bytes); }

}  // namespace disc
