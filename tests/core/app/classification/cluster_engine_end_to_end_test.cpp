// The PC-ORD and MULVA commands with the real cluster engine on the example
// table: its 36 relevés are 12 wet meadows, 12 dry grasslands and 12
// oak-hornbeam forests (relevé IDs 1-12, 13-24, 25-36), and three clusters
// must be those three communities. The scripted platform's process runs the
// engine for real in the run folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/app/app_state.h"
#include "core/app/classification/mulva_commands.h"
#include "core/app/classification/pcord_commands.h"
#include "core/app/file/table_install.h"
#include "support/engine_run.h"
#include "support/scripted_platform.h"

#ifdef KAVRO_CLUSTER_ENGINE

namespace kavro {
namespace {

namespace fs = std::filesystem;

int community(std::int32_t releveId) { return (releveId - 1) / 12; }

struct ClusterEngineEndToEnd : ExampleTableInAFolder {
    void SetUp() override {
        ExampleTableInAFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(state.table.releveCount, 36);
        for (std::int32_t c = 1; c <= 36; ++c) state.table.releveColours[static_cast<std::size_t>(c)].index = 2;
        state.shell.programFile = (fs::path(KAVRO_CLUSTER_ENGINE).parent_path() / "kavro").string();
        ScriptedPlatform::FakeProcess engine;
        engine.work = runsForReal(KAVRO_CLUSTER_ENGINE);
        for (int k = 0; k < 4; ++k) platform.fakeProcesses.push_back(engine);
    }

    // The communities of each cluster: three clusters of one community each, all different.
    void expectCommunities(const std::map<std::int32_t, int>& clusterOfId) {
        ASSERT_EQ(clusterOfId.size(), 36u);
        std::map<int, std::set<int>> communitiesOf;
        for (const auto& [id, cluster] : clusterOfId) communitiesOf[cluster].insert(community(id));
        ASSERT_EQ(communitiesOf.size(), 3u);
        std::set<int> seen;
        for (const auto& [cluster, communities] : communitiesOf) {
            EXPECT_EQ(communities.size(), 1u) << "cluster " << cluster;
            seen.insert(*communities.begin());
        }
        EXPECT_EQ(seen.size(), 3u);
    }
};

TEST_F(ClusterEngineEndToEnd, PcOrdThreeClustersAreTheThreeCommunities) {
    struct Case {
        int distance;
        int linkage;
        const char* power;
    } cases[] = {{3, kWardsMethod, "0"}, {0, 3, "0.5"}};  // Euclidean and Ward's method on presence; Sorensen and UPGMA
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.linkage));
        PcOrdParams p = storedPcOrdParams(state);
        p.colourIndex = 2;
        p.distance = c.distance;
        p.linkage = c.linkage;
        p.power = c.power;
        p.clusters = "3";
        const PcOrdRunResult run = clusterWithPcOrd(state, platform, p);
        ASSERT_EQ(run.outcome, PcOrdOutcome::Clustered) << platform.lastMessage();
        ASSERT_EQ(run.clusters->levelCount, 2);
        std::map<std::int32_t, std::int32_t> idOfNumber;
        for (std::int32_t col = 1; col <= 36; ++col)
            idOfNumber[state.table.releveNumbers[static_cast<std::size_t>(col)].sourceNumber] =
                state.table.releveNumbers[static_cast<std::size_t>(col)].id;
        std::map<std::int32_t, int> clusterOfId;
        for (std::int32_t line = 0; line < run.clusters->lineCount(); ++line)
            clusterOfId[idOfNumber.at(run.clusters->releveNumbers[static_cast<std::size_t>(line)])] =
                run.clusters->value(line, 1);
        expectCommunities(clusterOfId);
    }
    // Continue hands it to the viewer.
    PcOrdParams p = storedPcOrdParams(state);
    p.colourIndex = 2;
    p.clusters = "3";
    EXPECT_TRUE(continuePcOrd(state, platform, p).handedOver) << platform.lastMessage();
    EXPECT_EQ(state.clusters.viewer.levels, (std::vector<std::string>{"Gr_3", "Gr_2"}));
}

TEST_F(ClusterEngineEndToEnd, MulvaThreeClustersSeparateTheCommunities) {
    MulvaParams p;
    p.colourIndex = 2;
    p.scale = MulvaScale::Ordinal;
    p.resemblance = mulvaResemblanceCode(8);  // Euclidean distance
    p.linkage = 2;                            // Ward's method
    p.clusters = "3";
    ASSERT_TRUE(runMulva(state, platform, p).closeDialog) << platform.lastMessage();
    // Separators of level 1 between the clusters: the groups of columns.
    const Table& t = state.table;
    std::map<std::int32_t, int> clusterOfId;
    int cluster = 1;
    for (std::int32_t c = 1; c <= 36; ++c) {
        clusterOfId[t.releveNumbers[static_cast<std::size_t>(c)].id] = cluster;
        if (t.releveSeparatorLevels[static_cast<std::size_t>(c)] > 0) ++cluster;
    }
    expectCommunities(clusterOfId);
}

}  // namespace
}  // namespace kavro

#endif
