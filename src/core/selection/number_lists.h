#pragma once
// Relevé number lists (source-database numbers, one a line, in a file
// optionally followed by a colour index) and the lookup of a source
// number's first column.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

struct MarkEntry {
    double number = 0;                // as read, not rounded
    std::optional<std::int32_t> colour;  // a colour index 0..7 the line names
};

// File form: every line; number and colour are split at the first blank or
// tab. A colour outside 0..7 (rounded) is no colour.
std::vector<MarkEntry> readNumberListFile(std::string_view text);
// Clipboard form: every line that is not empty, the first included.
std::vector<double> readNumberListClipboard(std::string_view text);

// The first display column of each wanted source number. Built from the
// wanted numbers and one read of every column's number, so that a long
// table costs a pass over its columns, not a map of all of them.
class SourceNumberColumns {
public:
    SourceNumberColumns(const Table& table, std::span<const double> wanted);
    // 0 when no column has the number, or it was not wanted (a fraction names none).
    std::int32_t columnOf(double number) const;

private:
    struct Slot {
        std::int32_t number;
        std::int32_t column;
    };
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t slotOf(std::int32_t number) const;

    // One bit per hash of a wanted number: most columns are passed over
    // after one look into a table small enough for the cache.
    std::vector<std::uint64_t> filter_;
    unsigned filterShift_ = 0;
    std::vector<Slot> slots_;  // open addressing; kNoNumber marks an empty slot
    unsigned slotShift_ = 0;
};

}  // namespace kavro
