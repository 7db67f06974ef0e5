/*
 * Checks that runParts calls its function once for each part index and returns or throws only
 * after the parts have ended, and that workerCount keeps its bounds. The parts share atomic
 * counters, which are read after runParts has come back, when no part can still change them.
 */
#include "core/util/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace kavro {
namespace {

TEST(RunParts, EveryPartRunsOnceAndAllHaveEndedOnReturn) {
    for (const std::size_t parts : {0u, 1u, 2u, 7u, 64u}) {
        std::vector<std::atomic<int>> runs(parts);
        runParts(parts, [&](std::size_t part) { runs[part].fetch_add(1); });
        for (std::size_t p = 0; p < parts; ++p) EXPECT_EQ(runs[p].load(), 1) << parts << " parts, part " << p;
    }
}

TEST(RunParts, AFailingPartIsReportedAfterTheOthersHaveEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(runParts(8,
                          [&](std::size_t part) {
                              // Part 3 throws before it counts, so 7 of the 8 parts reach ended.
                              if (part == 3) throw std::runtime_error("part 3");
                              ended.fetch_add(1);
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 7);
    // The workers are free again afterwards.
    std::atomic<int> again{0};
    runParts(8, [&](std::size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 8);
}

TEST(RunParts, PartsMaySplitTheirOwnWork) {
    std::atomic<int> inner{0};
    // Outer parts wait for inner ones; if that waiting used up the workers, this would hang.
    runParts(4, [&](std::size_t) { runParts(3, [&](std::size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 12);
}

TEST(RunParts, ASplitPartsFailureIsReportedToThatPart) {
    std::atomic<int> caught{0};
    runParts(4, [&](std::size_t) {
        try {
            runParts(3, [](std::size_t inner) {
                if (inner == 1) throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
            // Each outer part catches its own failure, so 4 are counted and none reaches the
            // outermost call.
            caught.fetch_add(1);
        }
    });
    EXPECT_EQ(caught.load(), 4);
}

TEST(WorkerCount, IsAtLeastOneAndKeepsTheLimit) {
    EXPECT_GE(workerCount(), 1u);
    EXPECT_EQ(workerCount(1), 1u);
    EXPECT_LE(workerCount(2), 2u);
}

}  // namespace
}  // namespace kavro
