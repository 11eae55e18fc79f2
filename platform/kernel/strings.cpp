// The kernel's string functions with their Windows semantics: code page 1251
// letter case, wsprintf's 1024-byte limit and 32-bit integer arguments.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "internal/cp1251.h"

using namespace plat;

namespace {

// Implements string copying, comparison, formatting, case conversion and scaled integer division.
// wsprintfA only wraps its arguments for wvsprintfA, which builds the whole result in a local
// string before it touches the caller's buffer. Case-insensitive comparison and the case
// converters work byte by byte through the code page 1251 tables, whatever the C locale. Nothing
// here keeps state between calls or sets the last error; failures show only in the return value.
constexpr size_t kWsprintfLimit = 1024;

// The casts to unsigned char make bytes from 0x80 up index and order as 128 to 255 rather than as
// negative values. A string that is a prefix of the other sorts first: for "ab" and "ABC" the
// third step compares 0 with 'c' and gives -1.
int CompareFolded(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int ca = Cp1251Lower(static_cast<unsigned char>(*a));
        const int cb = Cp1251Lower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

}  // namespace

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? int(strlen(lpString)) : 0; }

// The destination must hold the source and its terminator, and the two must not overlap; only null
// pointers are checked.
LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    return strcpy(lpString1, lpString2);
}

LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    // With no room even for a terminator, the destination is left untouched.
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    // One place is kept for the terminator: with iMaxLength 4, "abcdef" becomes "abc".
    for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = '\0';
    return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    return strcat(lpString1, lpString2);
}

int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
    const int r = strcmp(lpString1 ? lpString1 : "", lpString2 ? lpString2 : "");
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1, matching
    // CompareFolded.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
    return CompareFolded(lpString1 ? lpString1 : "", lpString2 ? lpString2 : "");
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int n = wvsprintfA(buffer, format, args);
    va_end(args);
    return n;
}

// Each conversion is formatted by snprintf; the argument is fetched with the
// sizes of the 32-bit Windows ABI: "l" and no size are 32 bits, "I64" and "ll"
// 64 bits, "h" 16 bits. No floating point, as in the original.
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list arglist) {
    if (!buffer) return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    va_list args;
    // Arguments are taken from a copy, which leaves the caller's list where it was; the copy needs
    // its own va_end.
    va_copy(args, arglist);
    std::string out;
    char piece[kWsprintfLimit];
    const char *p = format;
    // One conversion can carry the text past the limit, so the loop test only stops further work
    // and the final resize does the exact cut.
    while (*p && out.size() < kWsprintfLimit - 1) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char *start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Collects flags, width and precision but not the size prefix, which is added again in the
        // form snprintf knows: "%-8I64d" is formatted with "%-8lld".
        std::string spec = "%";
        while (*p == '-' || *p == '#' || *p == '0' || *p == '+' || *p == ' ') spec += *p++;
        while (*p >= '0' && *p <= '9') spec += *p++;
        if (*p == '.') {
            spec += *p++;
            while (*p >= '0' && *p <= '9') spec += *p++;
        }
        enum { kInt, kShort, kLong64 } size = kInt;
        if (*p == 'h') {
            size = kShort, ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            size = kLong64, p += 2;
        } else if (*p == 'l') {
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            size = kLong64, p += 3;
        }
        const char type = *p;
        // The format ended inside a conversion, so its text is copied as it stands: "50%" prints
        // "50%".
        if (!type) {
            out.append(start, p);
            break;
        }
        ++p;
        int n = 0;
        switch (type) {
            case 'd':
            case 'i':
                // The size decides how much va_arg takes, so a wrong choice would also shift every
                // later argument. Shorts arrive promoted to int and are narrowed here: 65535
                // prints as -1 with "%hd" and as 65535 with "%hu".
                if (size == kLong64)
                    n = snprintf(piece, sizeof piece, (spec + "lld").c_str(), (long long)va_arg(args, int64_t));
                else if (size == kShort)
                    n = snprintf(piece, sizeof piece, (spec + "d").c_str(), int(short(va_arg(args, int))));
                else
                    n = snprintf(piece, sizeof piece, (spec + "d").c_str(), va_arg(args, int));
                break;
            case 'u':
            case 'x':
            case 'X':
                if (size == kLong64)
                    n = snprintf(piece, sizeof piece, (spec + "ll" + type).c_str(),
                                 (unsigned long long)va_arg(args, uint64_t));
                else if (size == kShort)
                    n = snprintf(piece, sizeof piece, (spec + type).c_str(),
                                 unsigned(static_cast<unsigned short>(va_arg(args, unsigned))));
                else
                    n = snprintf(piece, sizeof piece, (spec + type).c_str(), va_arg(args, unsigned));
                break;
            case 'c':
                n = snprintf(piece, sizeof piece, (spec + "c").c_str(), va_arg(args, int));
                break;
            case 's': {
                const char *s = va_arg(args, const char *);
                n = snprintf(piece, sizeof piece, (spec + "s").c_str(), s ? s : "(null)");
                break;
            }
            case 'p':
                n = snprintf(piece, sizeof piece, "%p", va_arg(args, void *));
                break;
            default:
                // Unknown conversions (floating point among them) print their letter.
                piece[0] = type;
                piece[1] = '\0';
                n = 1;
                break;
        }
        // snprintf returns the length it wanted, not the length it wrote: "%2000d" returns 2000
        // while piece holds 1023 characters. A negative result adds nothing.
        if (n > 0) out.append(piece, std::min(size_t(n), sizeof piece - 1));
    }
    va_end(args);
    // Leaves at most 1023 characters, so with the terminator no more than 1024 bytes reach the
    // buffer.
    if (out.size() > kWsprintfLimit - 1) out.resize(kWsprintfLimit - 1);
    memcpy(buffer, out.data(), out.size());
    buffer[out.size()] = '\0';
    return int(out.size());
}

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    // Exact product, then rounding half away from zero.
    int64_t num = int64_t(nNumber) * nNumerator;
    int64_t den = nDenominator;
    // Moving the sign to the numerator keeps den positive, which the rounding below relies on.
    if (den < 0) num = -num, den = -den;
    // Division truncates toward zero, so negatives are rounded by magnitude: 5 * 1 / 2 gives (5 +
    // 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    const int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    // An overflow returns -1, which is also a possible genuine result.
    if (q > INT_MAX || q < INT_MIN) return -1;
    return int(q);
}

LPSTR WINAPI CharUpperA(LPSTR lpsz) {
    // A pointer whose high word is zero carries a single character.
    if (IS_INTRESOURCE(lpsz))
        return reinterpret_cast<LPSTR>(uintptr_t(Cp1251Upper(static_cast<unsigned char>(uintptr_t(lpsz)))));
    // Converts in place, so the string must be writable; its length never changes.
    for (char *p = lpsz; *p; ++p) *p = char(Cp1251Upper(static_cast<unsigned char>(*p)));
    return lpsz;
}

LPSTR WINAPI CharLowerA(LPSTR lpsz) {
    if (IS_INTRESOURCE(lpsz))
        return reinterpret_cast<LPSTR>(uintptr_t(Cp1251Lower(static_cast<unsigned char>(uintptr_t(lpsz)))));
    for (char *p = lpsz; *p; ++p) *p = char(Cp1251Lower(static_cast<unsigned char>(*p)));
    return lpsz;
}
