#pragma once
// Cutting fixed-width fields out of header rows a word at a time. A row of
// HeaderRecordRows may be read up to its slack past its end, and the texts
// are written into room with a word to spare.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavro::fieldcut {

static_assert(std::endian::native == std::endian::little, "byte k of a text is byte k from a word's low end");

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The high bit of every byte of v that is not c (exact: no carry between bytes).
inline std::uint64_t bytesOtherThan(std::uint64_t v, unsigned char c) {
    const std::uint64_t x = v ^ (kOnes * c);
    return (((x & kLow7) + kLow7) | x) & kHigh;
}

// The high bits of a word's first n bytes.
inline std::uint64_t firstBytes(std::size_t n) {
    return n >= 8 ? kHigh : kHigh & ((std::uint64_t{1} << (8 * n)) - 1);
}

struct Span {
    std::size_t begin, end;
};

// The text of s[0, w) without leading and trailing blanks; begin == end when
// the field is blank.
inline Span trimBlanks(const char* s, std::size_t w) {
    std::size_t b = 0;
    for (;; b += 8) {
        if (b >= w) return {w, w};
        const std::uint64_t m = bytesOtherThan(load8(s + b), ' ') & firstBytes(w - b);
        if (m) {
            b += static_cast<std::size_t>(std::countr_zero(m)) >> 3;
            break;
        }
    }
    // A character other than a blank stands at b, so this stops at or after it.
    for (std::size_t e = w;;) {
        const std::size_t from = e > 8 ? e - 8 : 0;
        const std::uint64_t m = bytesOtherThan(load8(s + from), ' ') & firstBytes(e - from);
        if (m) return {b, from + 8 - (static_cast<std::size_t>(std::countl_zero(m)) >> 3)};
        e = from;
    }
}

// Where the first c of text[0, n) is; n when there is none.
inline std::size_t find(const char* text, std::size_t n, unsigned char c) {
    for (std::size_t k = 0; k < n; k += 8) {
        const std::uint64_t m = ~bytesOtherThan(load8(text + k), c) & kHigh & firstBytes(n - k);
        if (m) return k + (static_cast<std::size_t>(std::countr_zero(m)) >> 3);
    }
    return n;
}

// text[0, n) at out, moved a word at a time (up to 7 bytes past either end
// are read or written); the end of what was written.
inline char* putWords(char* out, const char* text, std::size_t n) {
    for (std::size_t k = 0; k < n; k += 8) std::memcpy(out + k, text + k, 8);
    return out + n;
}

// The bits of the first w of 32 bytes, for trimShort.
constexpr std::uint32_t shortMask(std::size_t w) { return w >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << w) - 1; }

// trimBlanks for a field of at most 32 characters, and its text moved in
// 32 bytes (up to 31 past either end read or written). mask is shortMask(w),
// made once per field by loops that cut many.
inline Span trimShort(const char* s, std::size_t w, std::uint32_t mask) {
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    const auto low = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), blank)));
    const auto high = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), blank)));
    const std::uint32_t other = ~(low | high << 16) & mask;
    if (other == 0) return {w, w};
    return {static_cast<std::size_t>(std::countr_zero(other)), 32 - static_cast<std::size_t>(std::countl_zero(other))};
#else
    (void)mask;
    return trimBlanks(s, w);
#endif
}

inline Span trimShort(const char* s, std::size_t w) { return trimShort(s, w, shortMask(w)); }

inline char* putShort(char* out, const char* text, std::size_t n) {
    std::memcpy(out, text, 16);
    std::memcpy(out + 16, text + 16, 16);
    return out + n;
}

}  // namespace kavro::fieldcut
