#pragma once
// Sort keys: fixed-width byte texts compared byte by byte (no case folding,
// no locale), and numbers read from texts.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::sorting {

// Colour choice that lets every row or column take part.
inline constexpr int kAllColours = 9;

// A new order of rows or columns: order[p] is the old position that now
// stands at position p (p from 1; order[0] is 0).
using Order = std::vector<std::int32_t>;

// Keys of one width for items 0..count, blank-filled. A text stored in it is
// left-aligned and cut to the width.
class FixedKeys {
public:
    FixedKeys() = default;
    FixedKeys(std::int32_t count, std::size_t width)
        : width_(width), bytes_((static_cast<std::size_t>(count) + 1) * width, ' ') {}

    std::size_t width() const { return width_; }
    void set(std::int32_t item, std::string_view text) {
        unsigned char* p = data(item);
        const std::size_t n = text.size() < width_ ? text.size() : width_;
        std::memcpy(p, text.data(), n);
        std::memset(p + n, ' ', width_ - n);
    }
    unsigned char* data(std::int32_t item) { return bytes_.data() + static_cast<std::size_t>(item) * width_; }
    const unsigned char* data(std::int32_t item) const {
        return bytes_.data() + static_cast<std::size_t>(item) * width_;
    }
    std::string_view text(std::int32_t item) const {
        return {reinterpret_cast<const char*>(data(item)), width_};
    }
    int compare(std::int32_t a, std::int32_t b) const { return std::memcmp(data(a), data(b), width_); }
    bool less(std::int32_t a, std::int32_t b) const { return compare(a, b) < 0; }

private:
    std::size_t width_ = 0;
    std::vector<unsigned char> bytes_;
};

// Width of the key texts of the species and relevé sorts.
inline constexpr std::size_t kKeyWidth = 50;

// The text left-aligned in 50 characters, blank-filled or cut.
std::string key50(std::string_view text);

// Leading-number value of a text, "." always the decimal point: blanks, tabs
// and line feeds are skipped wherever they stand, "&H"/"&O" start a
// hexadecimal or octal whole number, and a text without a number is 0.
double leadingNumber(std::string_view text);

}  // namespace kavro::sorting
