#pragma once
// Bit counting that stays inline: std::popcount is a library call unless the
// build allows the processor's own instruction, and loops over millions of
// items call it once each.

#include <cstdint>

namespace kavro {

inline int countBits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

}  // namespace kavro
