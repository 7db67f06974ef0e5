#pragma once
// Signed indices and IDs as container positions.

#include <cassert>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace kavro {

// The position a signed index or ID names in a container. A negative one is
// a fault: a debug build stops on it instead of reading far off.
template <std::integral I>
constexpr std::size_t ix(I i) {
    if constexpr (std::is_signed_v<I>) assert(i >= 0);
    return static_cast<std::size_t>(i);
}

}  // namespace kavro
