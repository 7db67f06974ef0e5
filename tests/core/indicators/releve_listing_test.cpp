// The relevé indicator window's listing and figures.

#include "core/indicators/releve_listing.h"

#include <gtest/gtest.h>

#include "core/indicators/indicator_table.h"

namespace kavro {
namespace {

using test::indicatorTable;

TEST(CoverSymbols, BoundsOfEachSymbol) {
    // Both ends of the ranges are listed, so a bound moved by one fails: 185 is still 2 and 186
    // already 3. Codes up to 160 show a blank, and 255 is the highest a byte holds.
    const struct {
        int code;
        char symbol;
    } cases[] = {{0, ' '},   {160, ' '}, {161, 'r'}, {162, '+'}, {163, '1'}, {164, '2'}, {185, '2'},
                 {186, '3'}, {210, '3'}, {211, '4'}, {235, '4'}, {236, '5'}, {255, '5'}};
    for (const auto& c : cases) EXPECT_EQ(coverSymbol(static_cast<unsigned char>(c.code)), c.symbol) << c.code;
}

TEST(ValueColumns, MoistureTakesThreeCharactersTheOthersOneMoreThanTheCode) {
    const auto columns = [](std::array<const char*, 6> codes) {
        // Entry 0 stays unused, since indicators count from 1 while the list of texts counts from
        // 0.
        std::array<IndicatorText, 7> c{};
        for (int k = 1; k <= 6; ++k) c[static_cast<std::size_t>(k)] = indicatorFromText(codes[static_cast<std::size_t>(k - 1)]);
        return indicatorColumns(c);
    };
    // The fourth value is right-aligned in two characters plus a blank, so 5 and 11 end in the
    // same place and a missing one shows two dashes. The others are not padded: a 12 in the fifth
    // column makes the whole text one character longer.
    EXPECT_EQ(columns({"7", "5", "3", "5", "8", "6"}), "7 5 3  5 8 6 ");
    EXPECT_EQ(columns({"x", " ", "?", "x", "12", "1"}), "- - - -- 12 1 ");
    EXPECT_EQ(columns({"7", "5", "3", "11", "", "6"}), "7 5 3 11 - 6 ");
}

TEST(ReleveListing, LayersWithHeadingsThenCoverThenText) {
    // Relevé 1: herb species at 30 % and 10 %, two at 10 % ordered by their
    // columns, a juvenile, a layer-3 species without heading, a species-group
    // row in the tree layer (heading only) and a deleted species (nowhere).
    const Table t = indicatorTable(
        {
            {"Carex alba", 6, "", {"7", "5"}},
            {"Poa annua", 6, "", {"6"}},
            {"Aira", 6, "", {"8"}},
            {"Fagus juv.", 7, "", {"3", "", "", "5"}},
            {"Rubus", 3, "", {}},
            {"### Trees", 1, "", {"9"}},
            {"Gone", 6, "", {"1"}},
        },
        1, {{1, 1, 10}, {2, 1, 30}, {3, 1, 10}, {4, 1, 1}, {5, 1, 2}, {6, 1, 40}, {7, 1, 50}});
    // With six shown species the seventh row, "Gone", counts as deleted, and its cover of 50 %
    // must not bring it to the top of the herb layer.
    Table shown = t;
    shown.shownSpeciesCount = 6;
    const ReleveIndicatorView v = releveIndicatorView(shown, prepareIndicatorInputs(shown), 1, false);
    const std::string rule(57, '_'), blank(57, ' ');
    // The group row supplies the tree heading without a line of its own, and Rubus falls under it
    // for want of a heading for layer 3. In the herb layer the higher cover comes first; Carex and
    // Aira tie at 10 %, and "7 5" sorts before "8 -".
    const std::vector<std::string> expected = {
        rule, blank, "      Tree layer E3 ", rule, blank,
        "+ . - - - -- - - . Rubus",
        rule, blank, "      Herb layer E1 ", rule, blank,
        "3 . 6 - - -- - - . Poa annua",
        "2 . 7 5 - -- - - . Carex alba",
        "2 . 8 - - -- - - . Aira",
        rule, blank, "      Juveniles E1 ", rule, blank,
        "r . 3 - -  5 - - . Fagus juv.",
    };
    EXPECT_EQ(v.listing, expected);
    // Seven rows less the group row and the deleted one leave five. Rubus has no codes, so
    // indicator 1 counts four, with the mean (7 + 6 + 8 + 3) / 4 = 6.0.
    EXPECT_EQ(v.speciesCount, "5");
    EXPECT_EQ(v.counts[1], "4");
    EXPECT_EQ(v.counts[2], "1");
    EXPECT_EQ(v.counts[3], "");
    EXPECT_EQ(v.averages[1], "6.0");
    EXPECT_EQ(v.averages[3], "<none>");
}

TEST(ReleveListing, WeightedFiguresAndNoReleve) {
    const Table t = indicatorTable({{"A", 6, "2", {"8"}}, {"B", 6, "0", {"4"}}, {"C", 6, "1", {"5.25"}}}, 2,
                                   {{1, 1, 5}, {2, 1, 5}, {3, 2, 5}});
    const IndicatorInputs in = prepareIndicatorInputs(t);
    // B has weight 0, so the weighted mean is A's 8.0 although the count stays at 2; unweighted it
    // is (8 + 4) / 2 = 6.0.
    EXPECT_EQ(releveIndicatorView(t, in, 1, true).averages[1], "8.0");
    EXPECT_EQ(releveIndicatorView(t, in, 1, true).counts[1], "2");
    EXPECT_EQ(releveIndicatorView(t, in, 1, false).averages[1], "6.0");
    // 5.25 is exact in binary and thus a true tie; rounding halves to even would show 5.2.
    EXPECT_EQ(releveIndicatorView(t, in, 2, false).averages[1], "5.3");  // halves away from zero
    // Ids just below and just above the two relevés give an empty view, with the mean still shown
    // as a text.
    for (std::int32_t id : {0, 3}) {
        const ReleveIndicatorView none = releveIndicatorView(t, in, id, false);
        EXPECT_TRUE(none.listing.empty());
        EXPECT_EQ(none.speciesCount, "");
        EXPECT_EQ(none.counts[1], "");
        EXPECT_EQ(none.averages[1], "<none>");
    }
}

TEST(ReleveListing, LabelNamesTheSourceNumber) {
    Table t = indicatorTable({{"A", 6, "", {"8"}}}, 2, {{1, 1, 5}});
    t.releveNumbers[2].sourceNumber = 4711;
    // Relevé 2 holds no species, so the label cannot depend on any occurrence.
    EXPECT_EQ(releveIndicatorLabel(t, 2), " 2   Turb.: (4711)");
}

}  // namespace
}  // namespace kavro
