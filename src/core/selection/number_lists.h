#pragma once
// Relevé number lists (source-database numbers, one a line, in a file
// optionally followed by a colour index) and the lookup of a source
// number's first column.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/util/bits.h"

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
    SourceNumberColumns(const Table& table, std::span<const std::int32_t> wanted);
    // 0 when no column has the number, or it was not wanted (a fraction names none).
    std::int32_t columnOf(double number) const;
    // The same for a whole number: inline, as a list of 100,000 numbers asks 100,000 times.
    std::int32_t columnOf(std::int32_t number) const {
        if (!dense_) return hashedColumnOf(number);
        const std::size_t k = denseIndexOf(number);
        return k == kNoSlot ? 0 : columns_[k];
    }

private:
    struct Slot {
        std::int32_t number;
        std::int32_t column;
    };
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t slotOf(std::int32_t number) const;
    void build(const Table& table, std::span<const std::int32_t> wanted);
    std::int32_t hashedColumnOf(std::int32_t number) const;
    // The index of a wanted number in columns_ (dense form), or kNoSlot.
    std::size_t denseIndexOf(std::int32_t number) const {
        const std::int64_t offset = static_cast<std::int64_t>(number) - lowest_;
        if (offset < 0 || offset >= span_) return kNoSlot;
        const std::uint64_t word = wantedBits_[static_cast<std::size_t>(offset / 64)];
        if (!(word >> (offset % 64) & 1)) return kNoSlot;
        return static_cast<std::size_t>(bitsBefore_[static_cast<std::size_t>(offset / 64)]) +
               static_cast<std::size_t>(countBits(word & ((std::uint64_t{1} << (offset % 64)) - 1)));
    }

    // Dense form, when the wanted numbers lie close together (as relevé
    // numbers do): a bit per number from lowest_ on with the count of bits
    // set before each word, and the column of each wanted number in order.
    bool dense_ = false;
    std::int32_t lowest_ = 0;
    std::uint32_t span_ = 0;
    std::vector<std::uint64_t> wantedBits_;
    std::vector<std::int32_t> bitsBefore_;
    std::vector<std::int32_t> columns_;

    // Otherwise: one bit per hash of a wanted number, so that most columns
    // are passed over after one look into a table small enough for the
    // cache, and open addressing.
    std::vector<std::uint64_t> filter_;
    unsigned filterShift_ = 0;
    std::vector<Slot> slots_;  // kNoNumber marks an empty slot
    unsigned slotShift_ = 0;
};

}  // namespace kavro
