#pragma once
// Test helper: EXPECT_TRUE(assertTableConsistent(table)) shows the first rule broken.

#include <gtest/gtest.h>

#include "core/model/table_check.h"
#include "core/model/table.h"

namespace kavro::testing {

inline ::testing::AssertionResult assertTableConsistent(const Table& table) {
    const std::string problem = checkTableConsistency(table);
    if (problem.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "table inconsistent: " << problem;
}

}  // namespace kavro::testing
