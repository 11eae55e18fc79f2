// The layer's code page conversions, over the table shared with the guide and
// the tools, and the letter case the table implies.
#include "internal/cp1251.h"

#include "cp1251/cp1251.h"

namespace plat {

char32_t Cp1251ToUnicode(unsigned char c) { return cp1251::ToUnicode(c); }

int UnicodeToCp1251(char32_t u) { return cp1251::FromUnicode(u); }

std::string Cp1251ToUtf8(std::string_view s) { return cp1251::ToUtf8(s); }

// Each decoded character yields exactly one byte, and one with no place in the code page becomes
// '?', so different inputs can give the same result.
std::string Utf8ToCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        int b = cp1251::FromUnicode(cp1251::NextUtf8(s, i));
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

char32_t NextUtf8(std::string_view s, size_t &i) { return cp1251::NextUtf8(s, i); }

namespace {

struct CaseTables {
    unsigned char lower[256];
    unsigned char upper[256];
    CaseTables() {
        // The identity fill has to finish before any pair is entered: 'A' (0x41) writes
        // upper[0x61], which a single merged loop would reset on reaching 0x61.
        for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 256; ++c) {
            const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(c));
            char32_t l = 0;
            // Pairs are found by Unicode distance, not byte distance: U+0401 plus 0x50 gives
            // U+0451, while U+0410 plus 0x20 gives U+0430.
            if (u >= 'A' && u <= 'Z')
                l = u + 0x20;
            else if (u >= 0x0400 && u <= 0x040F)  // Ѐ..Џ
                l = u + 0x50;
            else if (u >= 0x0410 && u <= 0x042F)  // А..Я
                l = u + 0x20;
            else if (u == 0x0490)  // Ґ
                l = 0x0491;
            if (!l) continue;
            const int lc = UnicodeToCp1251(l);
            // A capital whose small letter has no byte here keeps mapping to itself.
            if (lc < 0) continue;
            lower[c] = static_cast<unsigned char>(lc);
            upper[lc] = static_cast<unsigned char>(c);
        }
    }
};

const CaseTables &Tables() {
    // Built on the first call; the language makes that initialization safe between threads.
    static const CaseTables tables;
    return tables;
}

}  // namespace

unsigned char Cp1251Lower(unsigned char c) { return Tables().lower[c]; }
unsigned char Cp1251Upper(unsigned char c) { return Tables().upper[c]; }

}  // namespace plat
