// Russian texts written in UTF-8 in the sources become code page 1251 bytes at
// compile time: "Ровенгал"_cp1251 is a constant char array holding the
// single-byte text and its terminating zero. A character without a byte in the
// code page, or a malformed one, fails the build.
#pragma once

#include <cstddef>
#include <string_view>

#include "cp1251/cp1251.h"

namespace cp1251::literal {

template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    consteval Utf8Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
    consteval std::string_view Text() const { return {bytes, N - 1}; }
};

// A throw in these consteval functions makes the literal ill-formed: the
// build stops at the offending text.
consteval char ByteOf(std::string_view s, std::size_t &i) {
    const char32_t u = NextUtf8(s, i);
    if (u == kReplacement) throw "malformed UTF-8 in a _cp1251 literal";
    const int byte = FromUnicode(u);
    if (byte < 0) throw "character without a code page 1251 byte in a _cp1251 literal";
    return static_cast<char>(byte);
}

template <Utf8Text S>
consteval std::size_t EncodedSize() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < S.Text().size(); ++count) ByteOf(S.Text(), i);
    return count + 1;
}

template <std::size_t M>
struct Bytes {
    char bytes[M]{};
};

template <Utf8Text S>
consteval auto Encode() {
    Bytes<EncodedSize<S>()> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < S.Text().size();) out.bytes[o++] = ByteOf(S.Text(), i);
    return out;
}

template <Utf8Text S>
inline constexpr auto kEncoded = Encode<S>();

}  // namespace cp1251::literal

// The result is a reference to a constant array, so it decays to const char*
// and sizeof gives the byte length plus the terminator.
template <cp1251::literal::Utf8Text S>
consteval const auto &operator""_cp1251() {
    return cp1251::literal::kEncoded<S>.bytes;
}
