#pragma once
// Relevé number lists (source-database numbers, one a line, in a file
// optionally followed by a colour index) and the lookup of a source
// number's first column.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/util/bits.h"

namespace kavro {

struct Table;

constexpr std::int32_t kHighestReleveNumber = 999999;

// A number file read for marking, line by line: the relevé number a line
// names (rounded to a whole number; 0 for none or outside 1..999999) and its
// colour index (-1 for none). Number and colour are split at the first blank
// or tab; a colour outside 0..7 (rounded) is no colour. `named` has a bit for
// each number some line names (n is bit n % 64 of word n / 64).
struct MarkList {
    std::vector<std::int32_t> numbers;
    std::vector<std::int8_t> colours;
    std::vector<std::uint64_t> named;
};
MarkList readMarkList(std::string_view text);
// Clipboard form: every line that is not empty, the first included.
std::vector<double> readNumberListClipboard(std::string_view text);

// The first display column of each wanted source number. Built from the
// wanted numbers and one read of every column's number, so that a long
// table costs a pass over its columns, not a map of all of them.
class SourceNumberColumns {
public:
    SourceNumberColumns(const Table& table, std::span<const double> wanted);
    SourceNumberColumns(const Table& table, std::span<const std::int32_t> wanted);
    // The wanted numbers as bits from 0 on (n is bit n % 64 of word n / 64).
    SourceNumberColumns(const Table& table, std::vector<std::uint64_t>&& wantedBits);
    // 0 when no column has the number, or it was not wanted (a fraction names none).
    std::int32_t columnOf(double number) const;
    // The same for a whole number: inline, as a list of 100,000 numbers asks 100,000 times.
    std::int32_t columnOf(std::int32_t number) const {
        if (!dense_) return hashedColumnOf(number);
        return columns_[denseIndexOf(number, [](std::uint64_t x) { return countBits(x); })];
    }
    // Each number replaced by its column and those without one (0 stands for
    // no number) dropped, the tags beside them kept in step: returns how many
    // remain at the front.
    std::size_t keepColumnsOf(std::span<std::int32_t> numbers, std::span<std::int8_t> tags) const;

private:
    struct Slot {
        std::int32_t number;
        std::int32_t column;
    };
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t slotOf(std::int32_t number) const;
    void build(const Table& table, std::span<const std::int32_t> wanted);
    void buildDense(const Table& table);
    std::int32_t hashedColumnOf(std::int32_t number) const;
    void writeFirstColumns(const Table& table);
    template <typename Count>
    void writeFirstColumnsWith(const Table& table, Count count);
    void writeFirstColumnsPopcnt(const Table& table);
    template <typename Count>
    std::size_t keepColumnsOfWith(std::span<std::int32_t> numbers, std::span<std::int8_t> tags, Count count) const;
    std::size_t keepColumnsOfPopcnt(std::span<std::int32_t> numbers, std::span<std::int8_t> tags) const;
    // The index of a wanted number in columns_ (dense form); for any other
    // number the last index, whose column is 0. No branch: in long lists the
    // wanted and unwanted numbers come in no order.
    template <typename Count>
    [[gnu::always_inline]] std::size_t denseIndexOf(std::int32_t number, Count count) const {
        const auto offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(number) - lowest_);
        const std::size_t last = bits_.size() - 1;  // no bits: the numbers past the end
        const std::size_t k = offset < static_cast<std::uint64_t>(last) * 64 ? static_cast<std::size_t>(offset / 64) : last;
        const std::uint64_t bits = bits_[k];
        const std::uint64_t below = bits & ((std::uint64_t{1} << (offset % 64)) - 1);
        const std::uint64_t wanted = 0 - (bits >> (offset % 64) & 1);
        const std::uint64_t rank = static_cast<std::uint64_t>(before_[k] + count(below));
        return static_cast<std::size_t>(unwantedSlot_ + ((rank - unwantedSlot_) & wanted));
    }

    // Dense form, when the wanted numbers lie close together (as relevé
    // numbers do): a bit for each wanted number from lowest_ on (and a last
    // word without bits), the count of wanted numbers before each word, and
    // the column of each wanted number in order followed by a 0 for all others.
    bool dense_ = false;
    std::int64_t lowest_ = 0;
    std::vector<std::uint64_t> bits_;
    std::vector<std::int32_t> before_;
    std::vector<std::int32_t> columns_;
    std::uint64_t unwantedSlot_ = 0;  // the last in columns_

    // Otherwise: one bit per hash of a wanted number, so that most columns
    // are passed over after one look into a table small enough for the
    // cache, and open addressing.
    std::vector<std::uint64_t> filter_;
    unsigned filterShift_ = 0;
    std::vector<Slot> slots_;  // kNoNumber marks an empty slot
    unsigned slotShift_ = 0;
    // The lowest 32-bit number, which marks the empty slots, looked up apart.
    bool lowestWanted_ = false;
    std::int32_t lowestColumn_ = 0;
};

}  // namespace kavro
