#pragma once
// Packed numbers, cover codes and occurrence strings: the byte form in which
// the table lists which species grows in which relevé.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace kavro {

struct Table;

inline constexpr int kCellSize = 4;
inline constexpr std::int32_t kMaxPackable = 8388607;

// Packs n (0..8388607) into three bytes: 255 - n/65536, (n%65536)/256, n%256.
std::string packNumber(std::int32_t n);
// Packs n (0..16777215) into three bytes that sort in numeric order.
std::string packSortableNumber(std::int32_t n);
// Decodes the packed number of a cell; a first byte below 128 reads as 0.
std::int32_t unpackNumber(std::string_view packed);

// The cover code of a percentage: 160 + cover, covers above 95 stored as 95.
inline unsigned char coverCode(int percent) {
    if (percent > 95) percent = 95;
    if (percent < 1) percent = 1;
    return static_cast<unsigned char>(160 + percent);
}
inline int coverPercent(unsigned char code) { return static_cast<int>(code) - 160; }

// One occurrence cell: packed number followed by the cover code.
inline std::string cell(std::int32_t id, unsigned char code) {
    std::string c = packNumber(id);
    c.push_back(static_cast<char>(code));
    return c;
}

// unpackNumber on raw bytes, for loops that walk many cells.
inline std::int32_t packedNumberAt(const unsigned char* p) {
    const int high = 255 - p[0];
    if (high >= 128) return 0;
    return high * 65536 + p[1] * 256 + p[2];
}

// A cell's four bytes read at once, for the counting loops over millions of
// cells: the number as packedNumberAt gives it, except that a first byte
// below 128 gives 0x800000 or more (never a species or relevé) instead of 0,
// and the cover code.
struct CellWord {
    std::uint32_t number;
    unsigned char cover;
};
inline CellWord cellWordAt(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
    // 255 - b for a byte is b ^ 255.
    return {(w >> 8) ^ 0xFF0000u, static_cast<unsigned char>(w)};
}

// Number held by the cell starting at byte offset pos (0-based).
// Inline: exports read millions of cells.
inline std::int32_t cellNumber(std::string_view s, std::size_t pos) {
    if (pos > s.size() || s.size() - pos < 3) return unpackNumber(s.substr(std::min(pos, s.size())));
    const int high = 255 - static_cast<unsigned char>(s[pos]);
    if (high >= 128) return 0;
    return high * 65536 + static_cast<unsigned char>(s[pos + 1]) * 256 + static_cast<unsigned char>(s[pos + 2]);
}
inline unsigned char cellCover(std::string_view s, std::size_t pos) {
    return static_cast<unsigned char>(s[pos + 3]);
}

// Position (from 1) of the first cell of s that starts with pattern (three
// bytes: the number; four bytes: number and cover), or 0.
std::size_t findCellPosition(std::string_view s, std::string_view pattern);

// Removes the cell of number id from s; returns whether there was one.
bool removeCell(std::string& s, std::int32_t id);

// Rebuilds every species occurrence string from the relevé occurrence
// strings; step runs once per relevé (for a progress meter).
void rebuildSpeciesStrings(Table& table, const std::function<void()>& step = {});

}  // namespace kavro
