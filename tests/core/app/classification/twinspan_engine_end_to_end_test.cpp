// Analysis > TWINSPAN with the real engine on the example table, then Undo
// and Sorting > Sort Relevés by Clusters > TWINSPAN on the output the run
// kept: every relevé must get back the category the run gave it. The
// scripted platform's process runs the engine for real in the run folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <numeric>

#include "core/app/app_state.h"
#include "core/app/classification/twinspan_commands.h"
#include "core/app/command_table.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "support/engine_run.h"
#include "support/scripted_platform.h"

#ifdef KAVRO_TWINSPAN_ENGINE

namespace kavro {
namespace {

namespace fs = std::filesystem;

struct TwinspanEngineEndToEnd : ExampleTableInAFolder {
    void SetUp() override {
        ExampleTableInAFolder::SetUp();
        if (HasFatalFailure()) return;
        setSettingText(state, Setting::twinspanPath, KAVRO_TWINSPAN_ENGINE);
    }

    std::map<std::int32_t, std::string> categoriesById() const {
        std::map<std::int32_t, std::string> byId;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            for (std::size_t r = 1; r <= 6; ++r)
                byId[state.table.releveNumbers[static_cast<std::size_t>(c)].id] +=
                    state.view.headerRows[r].at(static_cast<std::size_t>(c - 1));
        return byId;
    }

    void runUndoAndSortByTheKeptOutput(std::int32_t colour) {
        ScriptedPlatform::FakeProcess engine;
        engine.work = runsForReal(KAVRO_TWINSPAN_ENGINE);
        platform.fakeProcesses.push_back(engine);
        TwinspanRunParams params;
        params.colourIndex = colour;
        ASSERT_EQ(runTwinspan(state, platform, params).outcome, TwinspanOutcome::Applied) << platform.lastMessage();
        const auto categories = categoriesById();
        std::int32_t classified = 0;
        for (const auto& [id, code] : categories) classified += code[0] != '-' ? 1 : 0;
        ASSERT_GT(classified, 4);

        restoreUndoBackup(state);
        EXPECT_NE(state.view.headRowLabel, "TWINSPAN category:");
        platform.messages.clear();
        platform.fileAnswers.push_back(keptTwinspanFolder(state) + "/twtwtw.pun");
        runMenuEntry("clussort(0)", state, platform);
        EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
        EXPECT_EQ(categoriesById(), categories);
    }
};

TEST_F(TwinspanEngineEndToEnd, KeptOutputGivesBackTheRunsCategories) {
    // The table as it comes: all relevés white.
    runUndoAndSortByTheKeptOutput(0);
}

TEST_F(TwinspanEngineEndToEnd, KeptOutputGivesBackTheRunsCategoriesWhereIdsAreNotPositions) {
    // Columns reversed, source-database numbers the columns' positions, and
    // only every other relevé of the colour classified.
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    std::vector<std::int32_t> reversed(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t k = 1; k <= n; ++k) reversed[static_cast<std::size_t>(k)] = n + 1 - k;
    installReleveOrder(state, reversed, ColumnCarry::Attributes);
    for (std::int32_t c = 1; c <= n; ++c) {
        t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = c;
        t.releveColours[static_cast<std::size_t>(c)].index = c % 2 == 0 ? 3 : 0;
    }
    ASSERT_NE(t.releveNumbers[1].id, 1);
    runUndoAndSortByTheKeptOutput(3);
}

}  // namespace
}  // namespace kavro

#endif
