// What a merge computes: combined covers, the merged cells in the order the
// relevés are first met, the mark rule and the same-name key.

#include <gtest/gtest.h>

#include "core/editing/species_merge.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// a and b merge to a + b - a * b / 100, cut to a whole percent and held at 95: 36 and 20 give
// 48.8, so 48; 1 and 1 give 1.99, so 1; 95 and 95 give 99.75, so 95.
TEST(SpeciesMerge, CoversCombineAsIndependentOverlaps) {
    struct Case {
        int a, b, merged;
    } cases[] = {{50, 30, 65}, {20, 20, 36}, {36, 20, 48}, {1, 1, 1}, {95, 95, 95}, {30, 50, 65}};
    for (const Case& c : cases)
        EXPECT_EQ(combineCoverCodes(coverCode(c.a), coverCode(c.b)), coverCode(c.merged)) << c.a << "+" << c.b;
    // Codes above 255 are cut; group-share codes combine by the same arithmetic.
    EXPECT_EQ(combineCoverCodes(255, 255), 255);
    EXPECT_EQ(combineCoverCodes(160, 140), 140);
}

TEST(SpeciesMerge, MergedCellsFollowTheFirstMemberThenNewRelevesAndTheIndexIsReusable) {
    Table t(5, 5);
    const std::vector<Occurrence> cells{{1, 3, 20}, {1, 1, 20}, {2, 2, 10}, {2, 1, 20}, {3, 1, 20}, {3, 4, 5}};
    fillTable(t, 3, 4, cells);
    // One index serves both calls. In the first, relevé 1 goes from 20 and 20 to 36 and then with
    // 20 to 48. The second must not see what the first noted, or relevé 1 would keep its old place
    // and cover.
    MergeCellIndex index;
    const std::int32_t all[] = {1, 2, 3};
    EXPECT_EQ(index.mergedCells(t, all),
              cell(3, coverCode(20)) + cell(1, coverCode(48)) + cell(2, coverCode(10)) + cell(4, coverCode(5)));
    const std::int32_t two[] = {2, 3};
    EXPECT_EQ(index.mergedCells(t, two), cell(2, coverCode(10)) + cell(1, coverCode(36)) + cell(4, coverCode(5)));
}

// Members with one number merge unmarked and keep it as commonNumber, even if a name has a prefix;
// differing numbers, or true as the third argument, give a mark.
TEST(SpeciesMerge, MarkRule) {
    Table t(5, 5);
    fillTable(t, 3, 1, {}, {"A", "(S) B", "C"});
    t.speciesRecords[1].number = 12;
    t.speciesRecords[2].number = 12;
    t.speciesRecords[3].number = 40;
    const std::int32_t same[] = {1, 2}, differ[] = {1, 3};
    EXPECT_TRUE(mergeMarkOf(t, same, true).marked);
    EXPECT_FALSE(mergeMarkOf(t, same, false).marked);
    EXPECT_EQ(mergeMarkOf(t, same, false).commonNumber, 12);
    EXPECT_TRUE(mergeMarkOf(t, differ, false).marked);
}

// Blanks at both ends are dropped too, so padding does not keep equal names apart.
TEST(SpeciesMerge, SameNameKeyCutsOnlyARealMarkPrefix) {
    EXPECT_EQ(sameNameKey("(S) Poa annua "), "Poa annua");
    EXPECT_EQ(sameNameKey("  Poa annua"), "Poa annua");
    EXPECT_EQ(sameNameKey("(Abies) alba"), "(Abies) alba");
    EXPECT_EQ(sameNameKey("(S"), "(S");
}

}  // namespace
}  // namespace kavro
