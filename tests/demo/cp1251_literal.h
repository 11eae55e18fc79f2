// "Привет"_cp1251: the code page 1251 bytes of a UTF-8 literal, made at
// compile time. A character the code page lacks stops the build.
#pragma once
#include <array>
#include <cstddef>

namespace demo {

// Lets a string literal be a template argument, which needs a class with public members only. N
// counts the terminating zero.
template <size_t N>
struct Utf8Literal {
    char text[N];
    consteval Utf8Literal(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

namespace detail {

// Reads one character at i and moves i past it. For П, the bytes D0 9F give (0x10 << 6) | 0x1F =
// 0x041F.
consteval char32_t Decode(const char *s, size_t &i) {
    auto b = [&](size_t k) { return char32_t(static_cast<unsigned char>(s[k])); };
    char32_t c = b(i);
    if (c < 0x80) {
        i += 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        char32_t u = ((c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        i += 2;
        return u;
    }
    if ((c & 0xF0) == 0xE0) {
        char32_t u = ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        i += 3;
        return u;
    }
    // Reaching a throw during constant evaluation is a compile error. Four-byte sequences and
    // stray continuation bytes end up here.
    throw "only characters of code page 1251 are allowed";
}

consteval char ToCp1251(char32_t u) {
    if (u < 0x80) return char(u);
    // А to я lie in the same order in both sets, so one offset serves: П is 0x041F and becomes
    // 0xCF.
    if (u >= 0x0410 && u <= 0x044F) return char(0xC0 + (u - 0x0410));
    switch (u) {
        case 0x0401:
            return char(0xA8);  // Ё
        case 0x0451:
            return char(0xB8);  // ё
        case 0x2116:
            return char(0xB9);  // №
        case 0x00AB:
            return char(0xAB);  // «
        case 0x00BB:
            return char(0xBB);  // »
        case 0x2013:
            return char(0x96);  // –
        case 0x2014:
            return char(0x97);  // —
        case 0x00A0:
            return char(0xA0);
    }
    throw "only characters of code page 1251 are allowed";
}

template <Utf8Literal S>
consteval size_t Length() {
    // Counts characters, not bytes: "Привет" has 12 bytes and gives 6. Decode is called only to
    // advance i.
    size_t n = 0;
    for (size_t i = 0; S.text[i];) {
        Decode(S.text, i);
        ++n;
    }
    return n;
}

template <Utf8Literal S>
consteval auto Convert() {
    // The extra element stays zero and ends the string.
    std::array<char, Length<S>() + 1> out{};
    size_t n = 0;
    for (size_t i = 0; S.text[i];) out[n++] = ToCp1251(Decode(S.text, i));
    return out;
}

// A variable with static storage, so the pointer the literal operator returns stays valid for the
// whole run.
template <Utf8Literal S>
inline constexpr auto kCp1251 = Convert<S>();

}  // namespace detail

template <Utf8Literal S>
constexpr const char *operator""_cp1251() {
    return detail::kCp1251<S>.data();
}

}  // namespace demo
