/*
 * Pins the byte layout in which numbers and occurrence cells are kept inside strings, and the
 * search, removal and rebuilding that rest on it. A number takes three bytes and a cell adds a
 * fourth for the cover, so cells start at every fourth byte. The table holds its cells twice, by
 * relevé and by species, and the last tests derive the species side from the relevé side.
 */
#include <gtest/gtest.h>

#include "core/model/consistency.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/platform/error_guard.h"

namespace kavro {
namespace {

// Built byte by byte, because a string literal holding a 0 would be cut there on its way into a
// std::string.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct PackCase {
    std::int32_t value;
    std::string packed;
    std::string ordered;
};

TEST(PackedNumber, WorkedExamplesPackAndDecode) {
    // Both forms write the value in base 256, high byte first, but the packed one stores 255 minus
    // the high byte. 70000 is 1 * 65536 + 17 * 256 + 112, which gives 254 17 112 packed and 1 17
    // 112 ordered.
    const PackCase cases[] = {
        {1, bytes({255, 0, 1}), bytes({0, 0, 1})},
        {300, bytes({255, 1, 44}), bytes({0, 1, 44})},
        {15000, bytes({255, 58, 152}), bytes({0, 58, 152})},
        {70000, bytes({254, 17, 112}), bytes({1, 17, 112})},
        {1000000, bytes({240, 66, 64}), bytes({15, 66, 64})},
        {0, bytes({255, 0, 0}), bytes({0, 0, 0})},
        {65535, bytes({255, 255, 255}), bytes({0, 255, 255})},
        {65536, bytes({254, 0, 0}), bytes({1, 0, 0})},
        {8388607, bytes({128, 255, 255}), bytes({127, 255, 255})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packNumber(c.value), c.packed) << c.value;
        EXPECT_EQ(packSortableNumber(c.value), c.ordered) << c.value;
        EXPECT_EQ(unpackNumber(c.packed), c.value) << c.value;
    }
}

TEST(PackedNumber, FirstByteBelow128DecodesToZero) {
    EXPECT_EQ(unpackNumber(bytes({127, 0, 0})), 0);
    EXPECT_EQ(unpackNumber(bytes({0, 1, 44})), 0);  // an ordered number is not accepted
    // The high byte of 8388608 is 128, stored as 127, so the number packs without an error and
    // still reads back as 0.
    EXPECT_EQ(unpackNumber(packNumber(8388608)), 0);
    EXPECT_THROW(packNumber(16777216), KavroError);
    EXPECT_THROW(packNumber(-1), KavroError);
}

// Strings compare by unsigned bytes. The packed form could not be sorted this way: 65536 (254 0 0)
// would come before 1 (255 0 1).
TEST(PackedNumber, OrderedNumbersCompareInNumericOrder) {
    const std::int32_t values[] = {0, 1, 255, 256, 300, 65535, 65536, 70000, 1000000, 16777215};
    for (std::size_t i = 1; i < std::size(values); ++i)
        EXPECT_LT(packSortableNumber(values[i - 1]), packSortableNumber(values[i])) << values[i];
}

TEST(OccurrenceCell, RelevéCellAndSpeciesString) {
    // Covers 5 and 10 become 165 and 170, the cover plus 160; 100 would overflow a byte that way
    // and is stored as 255.
    EXPECT_EQ(cell(300, coverCode(5)), bytes({255, 1, 44, 165}));
    EXPECT_EQ(cell(2, coverCode(10)) + cell(7, coverCode(100)), bytes({255, 0, 2, 170, 255, 0, 7, 255}));
}

struct SearchCase {
    const char* what;
    std::string haystack;
    std::string pattern;
    // Counted from 1, which leaves 0 to mean not found; the second cell starts at 5.
    std::size_t expected;
};

TEST(CellSearch, FindsOnlyAtCellBoundaries) {
    const std::string species = bytes({255, 0, 2, 170, 255, 0, 7, 255});
    const std::string afterTopCover = bytes({255, 0, 9, 255, 255, 255, 255, 170});
    const SearchCase cases[] = {
        {"empty string", "", packNumber(7), 0},
        {"number of 7", species, packNumber(7), 5},
        {"cell of 7 at 95 %", species, bytes({255, 0, 7, 255}), 5},
        {"cell of 2 at wrong cover", species, bytes({255, 0, 2, 171}), 0},
        {"number of 2", species, packNumber(2), 1},
        {"across a boundary only", species, bytes({170, 255, 0}), 0},
        // 65535 packs to 255 255 255 and also matches one byte earlier, across the cover 255.
        {"overlap with cover 255", afterTopCover, packNumber(65535), 5},
        {"absent number", species, packNumber(3), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(findCellPosition(c.haystack, c.pattern), c.expected) << c.what;
}

TEST(CellSearch, RemoveCellKeepsOtherCellsInOrder) {
    std::string s = cell(1, 170) + cell(2, 180) + cell(3, 190);
    EXPECT_TRUE(removeCell(s, 2));
    EXPECT_EQ(s, cell(1, 170) + cell(3, 190));
    EXPECT_FALSE(removeCell(s, 2));
}

TEST(RebuildSpeciesStrings, BuildsSpeciesStringsInAscendingRelevéOrder) {
    Table t;
    t.releveCount = 2;
    t.speciesRowCount = t.shownSpeciesCount = 3;
    t.releveOccurrences[1] = cell(3, coverCode(10)) + cell(1, coverCode(5));
    t.releveOccurrences[2] = cell(3, coverCode(20));
    t.speciesOccurrences[2] = "stale";
    int steps = 0;
    // The callback runs once for each of the two relevés, not for each of the three species.
    rebuildSpeciesStrings(t, [&] { ++steps; });
    EXPECT_EQ(t.speciesOccurrences[3], bytes({255, 0, 1, 170, 255, 0, 2, 180}));
    EXPECT_EQ(t.speciesOccurrences[1], bytes({255, 0, 1, 165}));
    EXPECT_EQ(t.speciesOccurrences[2], "");
    EXPECT_EQ(steps, 2);
}

TEST(RebuildSpeciesStrings, SpeciesIdAboveTheLimitFails) {
    Table t;
    t.releveCount = 1;
    t.releveOccurrences[1] = cell(t.maxSpecies + 1, 170);
    EXPECT_THROW(rebuildSpeciesStrings(t), KavroError);
}

}  // namespace
}  // namespace kavro
