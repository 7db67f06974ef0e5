// The orders the key engines give, equal keys included: users see them, so
// each engine's pivot, exchange and scan rules are pinned by cases.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sorting/releve_engines.h"
#include "core/sorting/species_engines.h"

namespace kavro::sorting {
namespace {

constexpr int kAll = kAllColours;

FixedKeys textKeys(const std::vector<std::string>& texts) {
    FixedKeys keys(static_cast<std::int32_t>(texts.size()), kKeyWidth);
    for (std::size_t i = 0; i < texts.size(); ++i) keys.set(static_cast<std::int32_t>(i + 1), texts[i]);
    return keys;
}

std::vector<double> numbers(const std::vector<double>& values) {
    std::vector<double> v{0.0};
    v.insert(v.end(), values.begin(), values.end());
    return v;
}

std::vector<std::int32_t> colourList(const std::vector<std::int32_t>& values) {
    std::vector<std::int32_t> v{0};
    v.insert(v.end(), values.begin(), values.end());
    return v;
}

// The old positions in their new order, without the unused entry 0.
std::vector<std::int32_t> positions(const Order& order) { return {order.begin() + 1, order.end()}; }

using V = std::vector<std::int32_t>;

struct TextCase {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::int32_t> colours;  // empty: all rows take part
    int colour;
    V expected;
};

// Rows by key texts, the greatest first (dependence sorting, the ecological
// analysis): the pivot is the middle row, or the (K div 2)-th of a colour.
TEST(RowsByKeyTextsDescending, OrdersAsCharacterCodesSay) {
    const std::vector<TextCase> cases = {
        {"greatest first", {"B", "A", "C"}, {}, kAll, {3, 1, 2}},
        {"9 before 10", {"10", "9"}, {}, kAll, {2, 1}},
        {"lower case before upper case", {"Z", "a"}, {}, kAll, {2, 1}},
        {"a longer text first", {"A", "A!"}, {}, kAll, {2, 1}},
        {"two equal keys change places", {"K", "K"}, {}, kAll, {2, 1}},
        {"only red rows move", {"A", "Z", "C"}, {1, 2, 1}, 1, {3, 2, 1}},
        {"one row of the colour stays", {"A", "Z", "C"}, {1, 2, 2}, 1, {1, 2, 3}},
        {"no row of the colour", {"A", "Z", "C"}, {1, 2, 2}, 5, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<std::int32_t>(c.keys.size());
        const auto colours = c.colours.empty() ? std::vector<std::int32_t>(n + 1, 0) : colourList(c.colours);
        EXPECT_EQ(positions(rowsByKeyTextsDescending(textKeys(c.keys), colours, n, c.colour)), c.expected) << c.name;
    }
}

TEST(RowsByKeyTextsDescending, NoRowsGiveAnEmptyOrder) {
    const Order order = rowsByKeyTextsDescending(FixedKeys(0, kKeyWidth), colourList({}), 0, kAll);
    EXPECT_TRUE(positions(order).empty());
}

// All columns by key texts, the smallest first; equal keys never exchanged
// with each other (sorting by header data, the MULVA reader).
TEST(ColumnsByKeyTexts, OrdersAscendingAndKeepsEqualPairs) {
    const std::vector<TextCase> cases = {
        {"smallest first", {"B", "A", "C"}, {}, kAll, {2, 1, 3}},
        {"10 before 9", {"9", "10"}, {}, kAll, {2, 1}},
        {"an equal pair keeps its order", {"K", "K"}, {}, kAll, {1, 2}},
        {"a column can pass an equal one", {"K", "K", "A"}, {}, kAll, {3, 2, 1}},
        {"all equal: nothing moves", {"X", "X", "X", "X"}, {}, kAll, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<std::int32_t>(c.keys.size());
        EXPECT_EQ(positions(columnsByKeyTexts(textKeys(c.keys), n)), c.expected) << c.name;
    }
}

// The short-header sorts and the SYN-TAX reader: the (count div 2)-th
// column taking part as pivot, equal keys exchanged.
TEST(ColumnsFiltered, EqualKeysEndAsTheExchangesGive) {
    for (const int n : {2, 3, 4}) {
        const std::vector<double> keys(n + 1, 7.0);
        const std::vector<std::int32_t> colours(n + 1, 0);
        const V expected = n == 2 ? V{2, 1} : n == 3 ? V{3, 2, 1} : V{3, 4, 1, 2};
        EXPECT_EQ(positions(columnsByNumbersDescending(keys, colours, n, kAll)), expected) << n;
        FixedKeys texts(n, kKeyWidth);
        EXPECT_EQ(positions(columnsByKeyTextsFiltered(texts, colours, n, kAll)), expected) << n;
    }
}

TEST(ColumnsFiltered, OnlyColumnsOfTheColourMove) {
    // (selected, 1), (other, 7), (selected, 5): the largest of the colour first.
    EXPECT_EQ(positions(columnsByNumbersDescending(numbers({1, 7, 5}), colourList({1, 0, 1}), 3, 1)), (V{3, 2, 1}));
    EXPECT_EQ(positions(columnsByNumbersDescending(numbers({1, 7, 5}), colourList({1, 0, 0}), 3, 1)), (V{1, 2, 3}));
    // The pivot is the (K div 2)-th column of the colour: here the first of three.
    EXPECT_EQ(positions(columnsByNumbersDescending(numbers({1, 2, 1, 2}), colourList({1, 1, 0, 1}), 4, 1)),
              (V{2, 4, 3, 1}));
}

TEST(ColumnsFiltered, TextsCompareByCharacterCode) {
    const FixedKeys keys = textKeys({"b", "B", "a", " a", "10", "9"});
    // " a", "10", "9", "B", "a", "b"
    EXPECT_EQ(positions(columnsByKeyTextsFiltered(keys, std::vector<std::int32_t>(7, 0), 6, kAll)),
              (V{4, 5, 6, 2, 3, 1}));
}

// Numbers, the largest first: median cover, richness, species-data statistics.
TEST(ValuesDescending, Cases) {
    EXPECT_EQ(positions(valuesDescending(numbers({1, 3, 2}), 3)), (V{2, 3, 1}));
    EXPECT_EQ(positions(valuesDescending(numbers({-3, -1}), 2)), (V{2, 1}));
    EXPECT_EQ(positions(valuesDescending(numbers({4, 4}), 2)), (V{2, 1}));
    EXPECT_EQ(positions(valuesDescending(numbers({4, 4, 4}), 3)), (V{3, 2, 1}));
    EXPECT_EQ(positions(valuesDescending(numbers({9}), 1)), (V{1}));
    // The pivot of three is the first of them (K div 2 = 1): the second or
    // the middle one would give 3, 2, 1.
    EXPECT_EQ(positions(valuesDescending(numbers({1, 2, 2}), 3)), (V{2, 3, 1}));
    // trideni_chi3: keys 0.2, 0.9, 0.5 with companions 1, 2, 3 give 2, 3, 1.
    EXPECT_EQ(positions(valuesDescendingMiddlePivot(numbers({0.2, 0.9, 0.5}), 3)), (V{2, 3, 1}));
}

TEST(RowsByNumbersDescending, AllRowsAndOneColour) {
    EXPECT_EQ(positions(rowsByNumbersDescending(numbers({2, 5, 1, 4, 3}), std::vector<std::int32_t>(6, 0), 5, kAll)),
              (V{2, 4, 5, 1, 3}));
    // Red rows 1 and 3 (keys 1 and 7) swap; the blue row 2 stays.
    EXPECT_EQ(positions(rowsByNumbersDescending(numbers({1, 9, 7}), colourList({1, 2, 1}), 3, 1)), (V{3, 2, 1}));
    // Three red rows of four: the first red row is the pivot; the second, or
    // the middle position, would give 4, 2, 3, 1.
    EXPECT_EQ(positions(rowsByNumbersDescending(numbers({1, 2, 1, 2}), colourList({1, 1, 0, 1}), 4, 1)),
              (V{2, 4, 3, 1}));
}

// The four species-data sorts.
TEST(RowsBySpeciesData, ColourModeKeepsOtherRows) {
    const FixedKeys keys = textKeys({"C", "x", "A", "B", "y"});
    EXPECT_EQ(positions(rowsBySpeciesDataTexts(keys, colourList({1, 0, 1, 1, 0}), 5, 1, false)), (V{3, 2, 4, 1, 5}));
}

TEST(RowsBySpeciesData, EqualKeysInEveryEngine) {
    struct Case {
        int n;
        int colour;
        V expected;
    };
    const std::vector<Case> cases = {
        {3, 1, {3, 2, 1}},     // colour mode ends on i > j
        {3, kAll, {2, 1, 3}},  // all rows end on i >= j
        {4, 1, {3, 4, 1, 2}},
        {4, kAll, {3, 4, 1, 2}},
    };
    for (const auto& c : cases) {
        const std::vector<std::int32_t> colours(c.n + 1, 1);
        FixedKeys texts(c.n, kKeyWidth);
        const std::vector<double> values(c.n + 1, 2.5);
        for (const bool descending : {false, true}) {
            EXPECT_EQ(positions(rowsBySpeciesDataTexts(texts, colours, c.n, c.colour, descending)), c.expected)
                << c.n << " " << c.colour;
            EXPECT_EQ(positions(rowsBySpeciesDataNumbers(values, colours, c.n, c.colour, descending)), c.expected)
                << c.n << " " << c.colour;
        }
    }
}

TEST(RowsBySpeciesData, TextAndNumberOrders) {
    const FixedKeys keys = textKeys({"a", "A", "b", "B"});
    const std::vector<std::int32_t> colours(5, 0);
    EXPECT_EQ(positions(rowsBySpeciesDataTexts(keys, colours, 4, kAll, true)), (V{3, 1, 4, 2}));  // b a B A
    EXPECT_EQ(positions(rowsBySpeciesDataTexts(textKeys({"9", "10", " z", "Z", "a"}), std::vector<std::int32_t>(6, 0), 5,
                                                kAll, false)),
              (V{3, 2, 1, 4, 5}));
    EXPECT_EQ(positions(rowsBySpeciesDataNumbers(numbers({2.5, -1, 0}), colours, 3, kAll, false)), (V{2, 3, 1}));
    // Full precision: keys that differ in their last digits keep their true order.
    EXPECT_EQ(positions(rowsBySpeciesDataNumbers(numbers({1.0000000000000002, 1.0}), colours, 2, kAll, false)),
              (V{2, 1}));
}

// The cluster viewer's keys and the random partitions.
TEST(ClusterAndRandomKeys, Orders) {
    const std::vector<std::string> keys = {"", "00002", "", "00001"};
    EXPECT_EQ(positions(columnsByClusterKeys(keys, 3)), (V{2, 3, 1}));
    const std::vector<std::string> prefixed = {"", "00001b", "00001", "00001a"};
    EXPECT_EQ(positions(columnsByClusterKeys(prefixed, 3)), (V{2, 3, 1}));
    EXPECT_EQ(positions(randomKeysAscending(numbers({0.7, 0.1, 0.4}), 3)), (V{2, 3, 1}));
}

// Relevés after a new order of the synoptic columns: descending keys.
TEST(SynopticKeys, DescendingWithEqualPairsExchanged) {
    EXPECT_EQ(positions(columnsBySynopticKeys(numbers({3, 2, 1}), 3)), (V{1, 2, 3}));
    EXPECT_EQ(positions(columnsBySynopticKeys(numbers({5, 5}), 2)), (V{2, 1}));
    // Keys of a canvas drag: group 2 dragged before group 1, each group in its previous order.
    const auto dragKey = [](double p, int k) { return 9999999 - p * 100000 - k; };
    EXPECT_EQ(positions(columnsBySynopticKeys(numbers({dragKey(1, 1), dragKey(1, 2), dragKey(-0.5, 3), dragKey(-0.5, 4)}), 4)),
              (V{3, 4, 1, 2}));
}

}  // namespace
}  // namespace kavro::sorting
