/*
 * Checks the life of a table's storage: sized to its limits, emptied by recreating the arrays or
 * by clearing them in place, filled from a list of occurrences, and tested for agreement between
 * its parts. Row and relevé IDs count from 1, so an array has one slot more than its limit. The
 * two ways of emptying differ: recreateArrays leaves the counts and species groups alone, while
 * clearKeepingArrays resets them too.
 */
#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/model/table.h"
#include "core/model/table_fill.h"
#include "core/model/consistency.h"

namespace kavro {
namespace {

TEST(RecreateArrays, SizesEveryArrayToTheLimits) {
    Table t;
    EXPECT_EQ(t.releveOccurrences.size(), 30001u);
    EXPECT_EQ(t.speciesOccurrences.size(), 5001u);
    EXPECT_EQ(t.savedSpeciesColoursById.size(), 30001u);  // relevé-sized although by species ID
    // Setting the limits does not resize anything by itself; the arrays follow when recreateArrays
    // runs.
    t.maxReleves = 40000;
    t.maxSpecies = 6000;
    t.recreateArrays();
    EXPECT_EQ(t.releveNumbers.size(), 40001u);
    EXPECT_EQ(t.speciesRecords.size(), 6001u);
    EXPECT_EQ(t.speciesIndicatorValues[1][1], (IndicatorText{}));
}

TEST(RecreateArrays, EmptiesContentButKeepsCountsAndGroups) {
    Table t;
    const Occurrence cells[] = {{1, 1, 5}, {2, 2, 20}};
    fillTable(t, 2, 2, cells, {"Abies alba", "Carex nigra"});
    t.speciesGroups.push_back({"group", {{"Abies alba", 1}}});
    t.releveSeparatorLevels[1] = 3;
    t.recreateArrays();
    // The counts still say 2 although the rows they describe are now empty.
    EXPECT_EQ(t.releveCount, 2);
    EXPECT_EQ(t.speciesRowCount, 2);
    EXPECT_EQ(t.releveOccurrences[1], "");
    EXPECT_EQ(t.speciesRecords[1].name, "");
    EXPECT_EQ(t.releveSeparatorLevels[1], 0);
    EXPECT_EQ(t.speciesGroups.size(), 1u);
}

TEST(ClearKeepingArrays, GivesAFreshTableInTheSameStorage) {
    Table t(40, 6);
    const Occurrence cells[] = {{1, 1, 5}, {2, 3, 20}};
    fillTable(t, 2, 3, cells, {"Abies alba", "Carex nigra with a name longer than a short string"});
    // 200 characters do not fit a string's inner buffer, so the capacity check below can tell
    // whether clearing gave this memory back.
    t.releveOccurrences[1].assign(200, 'x');  // a string on the heap
    t.speciesIndicatorValues[1][2] = IndicatorText{'5', ' ', ' ', ' '};
    t.speciesGroups = {{"Group", {}}};
    const auto* numbers = t.releveNumbers.data();
    t.clearKeepingArrays();

    const Table fresh(40, 6);
    // The same address shows that the array was reused and not allocated anew.
    EXPECT_EQ(t.releveNumbers.data(), numbers);
    EXPECT_EQ(t.releveCount, 0);
    EXPECT_EQ(t.speciesRowCount, 0);
    EXPECT_EQ(t.releveOccurrences, fresh.releveOccurrences);
    EXPECT_EQ(t.releveOccurrences[1].capacity(), fresh.releveOccurrences[1].capacity());  // freed, not kept
    EXPECT_EQ(t.speciesRecords, fresh.speciesRecords);
    EXPECT_EQ(t.releveNumbers, fresh.releveNumbers);
    EXPECT_EQ(t.releveColumnById, fresh.releveColumnById);
    EXPECT_EQ(t.speciesFrequencies, fresh.speciesFrequencies);
    EXPECT_EQ(t.speciesIndicatorValues, fresh.speciesIndicatorValues);
    EXPECT_TRUE(t.speciesGroups.empty());
}

TEST(TableFill, GivesAConsistentTable) {
    Table t;
    const Occurrence cells[] = {{1, 1, 5}, {1, 2, 20}, {2, 2, 1}, {3, 3, 100}};
    fillTable(t, 3, 3, cells);
    EXPECT_TRUE(kavro::testing::assertTableConsistent(t));
    // Species 1 stands in relevés 1 and 2, and relevé 2 holds species 1 and 2, so both counts are
    // 2.
    EXPECT_EQ(t.speciesFrequencies[1], 2);
    EXPECT_EQ(t.releveSpeciesCounts[2], 2);
    t.speciesFrequencies[1] = 5;
    EXPECT_FALSE(kavro::testing::assertTableConsistent(t));
}

TEST(Consistency, DetectsOneSidedCell) {
    Table t;
    const Occurrence cells[] = {{1, 1, 5}, {2, 2, 20}};
    fillTable(t, 2, 2, cells);
    // Byte 3 is the cover of the first cell, after its three number bytes. Cover 5 was stored as
    // 165; 170 says 10 on this side only.
    t.speciesOccurrences[1][3] = static_cast<char>(170);  // cover differs from the relevé side
    EXPECT_FALSE(kavro::testing::assertTableConsistent(t));
}

}  // namespace
}  // namespace kavro
