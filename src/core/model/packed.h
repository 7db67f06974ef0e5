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

// One occurrence cell decoded: its packed number and its cover code.
struct PackedCell {
    std::int32_t number;
    unsigned char cover;
};

// The cell at p, its four bytes read at once. A first byte below 128 holds no
// packed number and reads as 0, as in unpackNumber; a mask, not a branch, so
// the counting loops over millions of cells stay free of one.
inline PackedCell packedCellAt(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
    // 255 - b for a byte is b ^ 255; bit 23 is then set only for a first byte below 128.
    const std::uint32_t number = (w >> 8) ^ 0xFF0000u;
    return {static_cast<std::int32_t>(number & ((number >> 23) - 1u)), static_cast<unsigned char>(w)};
}

inline PackedCell packedCellAt(const char* p) { return packedCellAt(reinterpret_cast<const unsigned char*>(p)); }

// The cell at byte offset pos (0-based) of s. A tail shorter than a cell
// reads as unpackNumber reads it, with cover 0.
inline PackedCell packedCellAt(std::string_view s, std::size_t pos) {
    if (pos > s.size() || s.size() - pos < std::size_t{kCellSize}) return {unpackNumber(s.substr(std::min(pos, s.size()))), 0};
    return packedCellAt(reinterpret_cast<const unsigned char*>(s.data()) + pos);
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
