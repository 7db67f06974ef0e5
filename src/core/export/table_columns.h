#pragma once
// What several exchange writers need of a table: the display column of
// every relevé ID and the display row of every shown species ID, rebuilt
// from the numbers of the columns and rows (never trusted as last left).

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

// [relevé ID] = display column 1..releveCount; 0 for IDs without a column.
std::vector<std::int32_t> columnsById(const Table& table);
// [species ID] = display row 1..shownSpeciesCount; 0 for deleted or unknown IDs.
std::vector<std::int32_t> shownRowsById(const Table& table);

// Appends n as " digits " (a "-" in place of the blank when negative).
void appendPrintNumber(std::string& out, std::int64_t n);
// Appends the decimal digits of n.
void appendDigits(std::string& out, std::int64_t n);
// Short texts of the values 0..95 (a cover), each at most four characters,
// appended without the cost of a string append per value.
class CoverTexts {
public:
    // text(v) for v = 0..95.
    template <typename Text>
    explicit CoverTexts(Text text) {
        for (int v = 0; v <= 95; ++v) {
            const std::string s = text(v);
            length_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(s.size());
            s.copy(bytes_[static_cast<std::size_t>(v)].data(), 4);
        }
    }
    // Appends the texts of the covers 0..95 in values, in order, to out.
    template <typename Values>
    void appendAll(std::string& out, const Values& values) const {
        const std::size_t at = out.size();
        out.resize(at + 4 * values.size());
        char* p = out.data() + at;
        for (const auto v : values) {
            std::memcpy(p, bytes_[v].data(), 4);
            p += length_[v];
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
    }

private:
    std::array<std::array<char, 4>, 96> bytes_{};
    std::array<std::uint8_t, 96> length_{};
};

// Digits of n right-aligned in width (longer numbers are written whole).
std::string rightNumber(std::int64_t n, std::size_t width);

}  // namespace kavro
