// The SYN-TAX result files: the worked example, damaged files, and the
// levels against R's cutree on the same hclust tree.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classification/cluster_table.h"
#include "core/classification/syntax_results.h"
#include "core/util/files.h"

namespace kavro {
namespace {

using V = std::vector<std::int32_t>;

TEST(SyntaxResults, WorkedExampleGivesTheCountsOfEachStep) {
    const auto sequence = readSyntaxSequence("SEQUENCE\r\nobjects\r\n5  3  1  2  4\r\n", 5);
    ASSERT_TRUE(sequence.ok());
    EXPECT_EQ(*sequence.staged, (V{5, 3, 1, 2, 4}));
    // Step 1 is never taken; step 2 cuts before relevé 3, step 3 before 4, the top step 4 before 2.
    const auto steps = readSyntaxDendrogram("DENDROGRAM\r\n\r\n1  1  0.1\r\n2  3  0.2\r\n3  4  0.5\r\n4  2  0.9\r\n", *sequence.staged);
    ASSERT_TRUE(steps.ok());
    EXPECT_EQ(*steps.staged, (V{1, 3, 4, 2}));
    const ClusterTableRows rows = syntaxClusterRows(*sequence.staged, {105, 103, 101, 102, 104}, *steps.staged);
    EXPECT_EQ(rows.clusterCounts, (V{4, 3, 2}));
    // Per column: 4, 3 and 2 clusters (counts 0 1 1 2 3 after step 2).
    EXPECT_EQ(rows.memberships, (V{1, 1, 1, 2, 1, 1, 2, 1, 1, 3, 2, 2, 4, 3, 2}));
    const std::string text = clusterTableText(ClusterTableLayout::Syntax, rows);
    EXPECT_EQ(text.substr(0, text.find(" 105")), " 5,samples\r\n 3,groups\r\n,C,C,C\r\n,Group_4,Group_3,Group_2\r\n");
    EXPECT_NE(text.find(" 104 ,4.,3.,2.,\r\n"), std::string::npos);
}

TEST(SyntaxResults, KeepsAtMostThreeHundredClusters) {
    const std::int32_t n = 400;
    V sequence, sources, steps;
    for (std::int32_t id = 1; id <= n; ++id) sequence.push_back(id), sources.push_back(id);
    for (std::int32_t s = 1; s < n; ++s) steps.push_back(s + 1);  // a chain: each step cuts before one more relevé
    const ClusterTableRows rows = syntaxClusterRows(sequence, sources, steps);
    ASSERT_EQ(rows.clusterCounts.size(), 299u);
    EXPECT_EQ(rows.clusterCounts.front(), 300);
    EXPECT_EQ(rows.clusterCounts.back(), 2);
    EXPECT_EQ(rows.memberships.size(), 299u * n);
}

struct BadFile {
    const char* name;
    bool sequence;
    std::string text;
    const char* says;
    std::int64_t line = 0;  // checked where given
};

class SyntaxResultsRefuse : public ::testing::TestWithParam<BadFile> {};

TEST_P(SyntaxResultsRefuse, DamagedOrForeignFiles) {
    const BadFile& c = GetParam();
    const auto r = c.sequence ? readSyntaxSequence(c.text, 4) : readSyntaxDendrogram(c.text, {1, 2, 3, 4});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error->problem.find(c.says), std::string::npos) << r.error->problem;
    if (c.line > 0) {
        EXPECT_EQ(r.error->line, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SyntaxResultsRefuse,
    ::testing::Values(BadFile{"NoThirdLine", true, "a\nb\n", "third line"},
                      // Four blanks make an empty item, which ends the sequence early.
                      BadFile{"GapEndsTheSequence", true, "a\nb\n1  2    3  4\n", "names 2 relev"},
                      BadFile{"UnknownReleve", true, "a\nb\n1  2  3  9\n", "names relev\xE9 9"},
                      BadFile{"RepeatedReleve", true, "a\nb\n1  2  2  4\n", "twice"},
                      BadFile{"OtherTable", true, "a\nb\n1  2  3\n", "names 3 relev"},
                      BadFile{"NoSecondItem", false, "a\nb\n1  2\n3\n", "second item"},
                      BadFile{"StepNamesNoReleve", false, "a\nb\n1  0\n", "names relev\xE9 0"},
                      // Each step starts a new cluster: a relevé named twice, or the first
                      // of the sequence, would leave a level with fewer clusters than it names.
                      BadFile{"StepRepeated", false, "a\nb\n1  2\n2  3\n3  2\n", "names relev\xE9 2 again (line 3", 5},
                      BadFile{"StepsBeyondTheReleves", false, "a\nb\n1  2\n2  3\n3  4\n4  2\n", "again", 6},
                      BadFile{"StepNamesTheFirst", false, "a\nb\n1  3\n2  1\n", "the first of the sequence", 4},
                      BadFile{"NoSteps", false, "a\nb\n", "no fusion step"}),
    [](const auto& info) { return std::string(info.param.name); });

// Partitions equal up to the numbers of their clusters.
bool samePartition(const V& a, const V& b) {
    if (a.size() != b.size()) return false;
    std::map<std::int32_t, std::int32_t> ab, ba;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ab.emplace(a[i], b[i]).first->second != b[i]) return false;
        if (ba.emplace(b[i], a[i]).first->second != a[i]) return false;
    }
    return true;
}

TEST(SyntaxResults, LevelsEqualCutreeOfTheSameTree) {
    // tools/r/hclust_results.R on its fixed random table of 12 relevés.
    const std::string folder = std::string(KAVRO_FIXTURES) + "/clusters/random12/";
    const auto sequence = readSyntaxSequence(*readWholeFile(folder + "sequence.dat"), 12);
    ASSERT_TRUE(sequence.ok());
    const auto steps = readSyntaxDendrogram(*readWholeFile(folder + "dendrogram.den"), *sequence.staged);
    const auto cutree = readClusterTable(*readWholeFile(folder + "cutree.csv"), 100);
    ASSERT_TRUE(steps.ok() && cutree.ok());
    V sources;
    for (const std::int32_t id : *sequence.staged) sources.push_back(100 + id);
    const ClusterTableRows rows = syntaxClusterRows(*sequence.staged, sources, *steps.staged);
    const ClusterTable& ct = *cutree.staged;
    ASSERT_EQ(rows.clusterCounts.size(), static_cast<std::size_t>(ct.levelCount));
    const std::size_t levels = rows.clusterCounts.size();
    for (std::size_t l = 0; l < levels; ++l) {
        EXPECT_EQ(ct.levelNames[l], "Gr_" + std::to_string(rows.clusterCounts[l]));
        V ours, theirs;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            ours.push_back(rows.memberships[i * levels + l]);
            const auto line = std::find(ct.releveNumbers.begin(), ct.releveNumbers.end(), sources[i]) - ct.releveNumbers.begin();
            theirs.push_back(ct.value(static_cast<std::int32_t>(line), static_cast<std::int32_t>(l) + 1));
        }
        EXPECT_TRUE(samePartition(ours, theirs)) << rows.clusterCounts[l] << " clusters";
    }
}

}  // namespace
}  // namespace kavro
