// The modified mark: every command that changes what File > Save would write
// marks the table changed, so that Open, Append, the recent files and Make
// Empty Table ask "Save current file?" before it is lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/file/file_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/shell/shell_test_support.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"
#include "core/model/table_fill.h"
#include "core/stats/fidelity.h"
#include "core/stats/optimal_interval.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

class ModifiedMark : public testing::StartedProgramTest {
protected:
    // Four species out of alphabetical order in six relevés, rows and
    // columns of two colours mixed, short headers and header data out of
    // order: each sort and move has something to change. Saved and opened,
    // so the table is unmodified.
    void SetUp() override {
        const Occurrence cells[] = {{1, 1, 5},  {1, 4, 38}, {2, 2, 5}, {2, 3, 5}, {2, 5, 63}, {2, 6, 5},
                                    {3, 1, 88}, {3, 6, 5},  {4, 2, 3}, {4, 4, 5}, {4, 5, 5}};
        state.table.recreateArrays();
        fillTable(state.table, 4, 6, cells, {"Delta", "Alpha", "Charlie", "Bravo"});
        for (std::int32_t row = 1; row <= 4; ++row) {
            state.table.speciesColours[static_cast<std::size_t>(row)].index = row % 2 == 0 ? 2 : 0;
            state.table.speciesDataTexts[static_cast<std::size_t>(row)] = std::to_string(9 - row);
        }
        for (std::int32_t column = 1; column <= 6; ++column) {
            state.table.releveColours[static_cast<std::size_t>(column)].index = column % 2 == 0 ? 3 : 0;
            state.table.shortHeaderValues[static_cast<std::size_t>(column)] = "  " + std::to_string(7 - column);
        }
        state.selectors.speciesColourIndex = 2;
        state.selectors.releveColourIndex = 3;
        writeBytes(headerStructureWorkFile(state), "   1  Syntaxon\r\n   3  Altitude\r\n");
        writeBytes(headerDataWorkFile(state), "c  300\r\na  100\r\nb  200\r\nc  600\r\na  500\r\nb  400\r\n");
        tablePath = folder.file("table.zmb");
        ASSERT_TRUE(saveTableFile(state, platform, tablePath));
        ASSERT_EQ(openTableFile(state, platform, tablePath).status, LoadStatus::Loaded);
        ASSERT_EQ(state.headerFieldTable.fieldCount, 2);
        state.selectors.speciesColourIndex = 2;
        state.selectors.releveColourIndex = 3;
        state.caption = "KAVRO - (" + tablePath + ")";
        opened = state;
    }

    // The table as it was opened, work files included.
    void reopen() {
        state = opened;
        ASSERT_EQ(openTableFile(state, platform, tablePath).status, LoadStatus::Loaded);
        state = opened;
        platform.messages.clear();
        platform.fileAnswers.clear();
        platform.inputAnswers.clear();
        platform.messageAnswers.clear();
        ASSERT_FALSE(state.tableModified);
    }

    // What File > Save would write now: the table file, with the species
    // marks put into the names as Save does, and its header side files.
    std::string whatSaveWrites() {
        AppState copy = state;
        if (!copy.menus.highlightMarksChecked) toggleMarkPrefixes(copy);
        ScriptedPlatform quiet;
        const std::string probe = folder.file("probe.zmb");
        EXPECT_TRUE(saveTableFile(copy, quiet, probe));
        std::string bytes = readBytes(probe) + "|" + readBytes(sideFilePath(probe, "str")) + "|" +
                            readBytes(sideFilePath(probe, "exp"));
        for (const char* side : {"str", "exp"}) fs::remove(sideFilePath(probe, side));
        fs::remove(probe);
        return bytes;
    }

    // Runs change on the opened table; when it changed what Save would
    // write, the table must be marked changed and Open must ask.
    bool changesAndMarks(const std::string& what, const std::function<void()>& change) {
        reopen();
        const std::string before = whatSaveWrites();
        change();
        const bool changed = whatSaveWrites() != before;
        if (!changed) return false;
        EXPECT_TRUE(state.tableModified) << what << " changed the table without marking it";
        platform.messages.clear();
        platform.messageAnswers = {MsgResult::Cancel};
        runMenuEntry("file(0)", state, platform);
        EXPECT_TRUE(!platform.messages.empty() && platform.messages.front().text == "Save current file?")
            << "Open after " << what << " did not ask";
        return true;
    }

    std::string tablePath;
    AppState opened;
};

TEST_F(ModifiedMark, EveryMenuItemThatChangesTheTableMarksIt) {
    std::vector<std::string> changing;
    for (const MenuEntry& entry : commandTable()) {
        if (entry.kind != EntryKind::Item || !entry.command) continue;
        if (entry.enabled) {
            reopen();
            if (!entry.enabled(state)) continue;
        }
        if (changesAndMarks(entry.id, [&] { entry.command(state, platform); })) changing.push_back(entry.id);
    }
    // The walk reached the items that change the table.
    for (const char* id : {"naho(0)", "vlev(0)", "sortalfadruh(9)", "sortmediancover(9)", "tabl(1)"})
        EXPECT_NE(std::find(changing.begin(), changing.end(), id), changing.end()) << id;
}

TEST_F(ModifiedMark, EveryDialogAndToolbarCommandThatChangesTheTableMarksIt) {
    struct Case {
        const char* what;
        std::function<void(AppState&, ScriptedPlatform&)> run;
    };
    const Case cases[] = {
        {"Sort Species", [](AppState& s, ScriptedPlatform& p) { sortSpecies(s, {}, p); }},
        {"Sort Relevés", [](AppState& s, ScriptedPlatform& p) { sortReleves(s, {}, p); }},
        {"Dependence Sorting", [](AppState& s, ScriptedPlatform& p) { dependenceSorting(s, {}, p); }},
        {"Sort by header data",
         [](AppState& s, ScriptedPlatform& p) {
             HeaderSortParams params;
             params.field = 2;
             params.length = "4";
             params.toShortHeaders = true;
             sortByHeaderData(s, params, p);
         }},
        {"Sort by species data",
         [](AppState& s, ScriptedPlatform&) {
             SpeciesDataSortParams params;
             params.allSpecies = true;
             params.numerically = true;
             sortSpeciesBySpeciesData(s, params);
         }},
        {"relevé interval with optimal fidelity",
         [](AppState& s, ScriptedPlatform& p) {
             s.fidelityMeasureIndex = kPhi;
             OptimalIntervalParams params;
             params.lowestInterval = "2";
             params.startStep = "1";
             params.widthStep = "1";
             optimalFidelityInterval(s, p, findFactorRange(s.table), params);
         }},
        {"move relevé to the end", [](AppState& s, ScriptedPlatform&) { moveReleveToEnd(s, 1); }},
        {"toolbar species down", [](AppState& s, ScriptedPlatform& p) { gatherSpeciesDown(s, p); }},
        {"toolbar relevés right", [](AppState& s, ScriptedPlatform& p) { gatherRelevesRight(s, p); }},
        {"toolbar colour off", [](AppState& s, ScriptedPlatform& p) { takeAllSpeciesColoursOff(s, p); }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(changesAndMarks(c.what, [&] { c.run(state, platform); })) << c.what << " changed nothing";
}

}  // namespace
}  // namespace kavro
