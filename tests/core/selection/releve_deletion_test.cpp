#include "core/selection/releve_deletion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/packed.h"
#include "core/model/table_check.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// The relevés of even ID go from 70,000: the new IDs are counted across the
// whole range, one species string holds its cells backwards, and cells that
// name no relevé (past the table, 0, a first byte that reads as no number) go.
TEST(ReleveDeletion, SpeciesStringsKeepTheirOrderAndRenumberAcrossTheWholeIdRange) {
    constexpr std::int32_t kReleves = 70000;
    Table t(kReleves + 1, 5);
    t.recreateArrays();
    std::vector<Occurrence> cells;
    for (std::int32_t r = 1; r <= kReleves; ++r) {
        if (r % 3 == 0) cells.push_back({1, r, 5});
        if (r % 5 == 1) cells.push_back({2, r, 20});
    }
    for (const std::int32_t r : {1, 32767, 32768, 32769, 65535, 65536, 65537, 69999, 70000})
        cells.push_back({3, r, 50});
    fillTable(t, 3, kReleves, cells);
    // Species 1 backwards; cells naming no relevé in species 2 and 3.
    std::string& backwards = t.speciesOccurrences[1];
    std::string reversed;
    for (std::size_t p = backwards.size(); p >= kCellSize; p -= kCellSize) reversed += backwards.substr(p - kCellSize, kCellSize);
    backwards = reversed;
    const std::string stray = cell(kReleves + 5, coverCode(1));
    t.speciesOccurrences[2] += stray;
    const std::string noNumber = std::string("\x05\x00\x01", 3) + static_cast<char>(coverCode(1));
    t.speciesOccurrences[3].insert(kCellSize, cell(0, coverCode(1)) + noNumber);
    for (std::int32_t c = 2; c <= kReleves; c += 2) t.releveColours[static_cast<std::size_t>(c)] = {0x9999FF, 1};
    std::vector<std::string> expected(4);
    for (std::int32_t sp = 1; sp <= 3; ++sp) {
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(sp)];
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t old = packedCellAt(s, p).number;
            if (old >= 1 && old <= kReleves && old % 2 == 1) expected[static_cast<std::size_t>(sp)] += cell((old + 1) / 2, packedCellAt(s, p).cover);
        }
    }

    const ReleveDeletionPlan plan = planReleveDeletion(t, 1);
    ASSERT_EQ(plan.keptCount, kReleves / 2);
    applyReleveDeletion(t, plan);

    EXPECT_EQ(t.releveCount, kReleves / 2);
    for (std::int32_t sp = 1; sp <= 3; ++sp)
        EXPECT_EQ(t.speciesOccurrences[static_cast<std::size_t>(sp)], expected[static_cast<std::size_t>(sp)]) << sp;
    EXPECT_EQ(t.speciesFrequencies[2], static_cast<std::int32_t>(expected[2].size() / kCellSize));
    EXPECT_EQ(t.releveNumbers[16384].id, 16384);
    EXPECT_EQ(t.releveColumnById[16384], 16384);
    EXPECT_EQ(t.releveNumbers[kReleves / 2 + 1], ReleveNumber{});
    EXPECT_TRUE(t.releveOccurrences[static_cast<std::size_t>(kReleves / 2 + 1)].empty());
    EXPECT_EQ(checkTableConsistency(t), "");
}

}  // namespace
}  // namespace kavro
