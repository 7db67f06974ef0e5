/*
 * Checks writeDatabaseOccurrences byte for byte against a plain second reading of the same table.
 * The test fills a Table with seeded random data, expectedOccurrences builds the text from it, and
 * the blocks handed out by a TextSink are joined and compared with that text. The reference
 * follows the links between the table's arrays: a column gives a relevé ID, the ID an occurrence
 * string, a cell's species ID a row, and the row the number and layer. Test data must therefore
 * keep speciesRowById the inverse of the IDs in speciesRecords.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/export/table_export.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

std::string numberText(std::int64_t v) { return printNumber(static_cast<double>(v)) + " "; }
// Fills a number up to ten characters: 42 gets 8 blanks and -32768 gets 4. A negative number of
// ten digits has 11 characters, and without the lower bound of 0 the size -1 would turn into a
// huge unsigned length.
std::string blanksFor(std::int64_t v) {
    return std::string(static_cast<std::size_t>(std::max<int>(0, 10 - static_cast<int>(std::to_string(v).size()))), ' ');
}

// The occurrence list as the file defines it: the relevés in column order,
// within each the cells in its string's order; a line for each cell of a
// shown species with a cover.
std::string expectedOccurrences(const Table& t, const std::array<std::string, 256>& symbols) {
    std::string out;
    for (std::int32_t i = 1; i <= t.releveCount; ++i) {
        const ReleveNumber rn = t.releveNumbers[static_cast<std::size_t>(i)];
        // A column whose ID is 0 has no relevé and gives no lines; the upper bound keeps the index
        // below inside the array.
        if (rn.id < 1 || static_cast<std::size_t>(rn.id) >= t.releveOccurrences.size()) continue;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(rn.id)];
        // Stops at the last whole cell, so leftover bytes shorter than kCellSize are not read as a
        // cell.
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t species = packedCellAt(s, pos).number;
            const unsigned char code = packedCellAt(s, pos).cover;
            // The range test on the species must come before speciesRowById is indexed. Codes up
            // to 160 are dropped because 160 is cover 0 and the group shares lie below it.
            if (species < 1 || static_cast<std::size_t>(species) >= t.speciesRowById.size() || code <= 160) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(species)];
            // Row 0 means the species has no row, and rows past shownSpeciesCount are hidden.
            if (row < 1 || row > t.shownSpeciesCount) continue;
            const std::int32_t number = t.speciesRecords[static_cast<std::size_t>(row)].number;
            const std::int32_t layer = t.speciesLayers[static_cast<std::size_t>(row)];
            const std::string& symbol = symbols[code];
            out += numberText(rn.sourceNumber) + blanksFor(rn.sourceNumber) + numberText(number) + blanksFor(layer) +
                   std::to_string(layer) + blanksFor(number) + numberText(coverPercent(code)) + blanksFor(number) +
                   (symbol.empty() ? ' ' : symbol[0]) + "\r\n";
        }
    }
    return out;
}

// A number of 1 to 10 digits, now and then negative.
std::int32_t anyWidth(std::mt19937& random) {
    // The first digit is 1 to 9, so the number has exactly the drawn count of digits until the
    // cap. Ten digits can reach 9999999999, which is why the value grows in 64 bits and is cut to
    // 2147483647; its negative still fits 32 bits.
    const int digits = 1 + static_cast<int>(random() % 10);
    std::int64_t v = 1 + random() % 9;
    for (int d = 1; d < digits; ++d) v = v * 10 + random() % 10;
    v = std::min<std::int64_t>(v, 2147483647);
    return static_cast<std::int32_t>(random() % 4 == 0 ? -v : v);
}

// Many relevés in shuffled columns with strings of every length (one of
// thousands of cells), shown and hidden species in shuffled rows, duplicate
// cells, group shares, covers of every code, numbers past the species list
// or unreadable, a torn string end, and a column without a relevé.
TEST(DatabaseTable, OccurrenceLinesFollowTheColumnsAndEachStringsOrder) {
    constexpr std::int32_t kSpecies = 300, kReleves = 1500;
    std::mt19937 random(29);
    Table t;
    t.recreateArrays();
    fillTable(t, kSpecies, kReleves, {});
    std::vector<std::int32_t> order(kSpecies);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), random);
    // IDs are dealt to rows in shuffled order and speciesRowById is set in the same step, so that
    // a writer confusing row with ID would print wrong numbers.
    for (std::int32_t row = 1; row <= kSpecies; ++row) {
        const std::int32_t id = order[static_cast<std::size_t>(row - 1)];
        t.speciesRecords[static_cast<std::size_t>(row)] = {anyWidth(random), "Species", id};
        t.speciesRowById[static_cast<std::size_t>(id)] = row;
        // About one layer in nine is -32768 to -32766, six characters wide; the others are 0 to
        // 11.
        t.speciesLayers[static_cast<std::size_t>(row)] =
            static_cast<std::int16_t>(random() % 9 == 0 ? -32768 + static_cast<int>(random() % 3) : random() % 12);
    }
    t.shownSpeciesCount = 200;
    std::vector<std::int32_t> columns(kReleves);
    std::iota(columns.begin(), columns.end(), 1);
    std::shuffle(columns.begin(), columns.end(), random);
    for (std::int32_t i = 1; i <= kReleves; ++i) {
        // The string filled here belongs to the relevé shown in column i, not to relevé i, so
        // column order and ID order differ.
        t.releveNumbers[static_cast<std::size_t>(i)] = {columns[static_cast<std::size_t>(i - 1)], anyWidth(random)};
        std::string& s = t.releveOccurrences[static_cast<std::size_t>(columns[static_cast<std::size_t>(i - 1)])];
        s.clear();
        const std::size_t cells = i == 700 ? 20000 : random() % 41;
        for (std::size_t k = 0; k < cells; ++k) {
            // Five codes in six are 161 to 255 and can give a line; the sixth is any byte, which
            // brings in group shares and cover 0.
            const auto code = static_cast<unsigned char>(random() % 6 == 0 ? random() % 256 : 161 + random() % 95);
            switch (random() % 40) {
            case 0: s += std::string("\x10\x01\x02", 3) + static_cast<char>(code); break;  // unreadable number
            case 1: s += cell(kMaxPackable - static_cast<std::int32_t>(random() % 1000), code); break;
            // A repeated cell must give a second line, as the reference drops no duplicates. With
            // nothing to repeat, species number 0 stands in and gives none.
            case 2: s += s.size() >= 4 ? s.substr(s.size() - 4) : cell(0, code); break;  // the cell before, again
            case 3: s += cell(kSpecies + 1 + static_cast<std::int32_t>(random() % 4000), code); break;  // no row
            default: s += cell(1 + static_cast<std::int32_t>(random() % kSpecies), code);
            }
        }
        if (i % 97 == 0) s += "\xFE\x01";
    }
    // Set after the strings are filled, so the relevé that stood in column 5 still has its string
    // but no column leads to it.
    t.releveNumbers[5].id = 0;
    std::array<std::string, 256> symbols{};
    // Codes divisible by 5 have no symbol and print a blank. Odd codes get two characters, of
    // which one is printed: 161 gives "hh" and shows "h".
    for (int code = 0; code < 256; ++code)
        if (code % 5 != 0) symbols[static_cast<std::size_t>(code)] = std::string(1 + code % 2, static_cast<char>('!' + code % 90));

    const std::string expected = expectedOccurrences(t, symbols);
    ASSERT_GT(expected.size(), std::size_t{1} << 20);  // several blocks of output
    std::string written;
    TextSink sink([&](std::string_view block) {
        written += block;
        return true;
    });
    ASSERT_TRUE(writeDatabaseOccurrences(t, symbols, sink));
    // Without the flush, text still held in the sink would be missing from the comparison.
    sink.flush();
    EXPECT_EQ(written.size(), expected.size());
    const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    // Compared as a bool so that a failure reports a byte offset instead of printing over a
    // megabyte of text.
    EXPECT_TRUE(written == expected) << "first difference at byte " << differ.first - written.begin();
}

}  // namespace
}  // namespace kavro
