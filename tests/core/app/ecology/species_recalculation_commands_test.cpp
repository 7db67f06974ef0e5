// The species indicator-value window's export through the scripted platform.

#include "core/app/ecology/species_recalculation_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/ecology/species_recalculation.h"
#include "core/indicators/indicator_table.h"
#include "core/util/files.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Each test gets a small table with species A and an export target that already holds "old", so an
// overwritten file can be told from an untouched one.
struct RecalculatedExport : testing::Test {
    RecalculatedExport() {
        // The process id keeps test processes running side by side out of each other's folder.
        folder = fs::path(testing::TempDir()) / ("kavro_recalc_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        state.table = test::indicatorTable({{"A", 6, "", {"7"}}}, 2, {{1, 1, 10}});
        path = (folder / "export.txt").string();
        std::ofstream(path, std::ios::binary) << "old";
    }
    ~RecalculatedExport() override { fs::remove_all(folder); }
    fs::path folder;
    std::string path;
    AppState state;
    ScriptedPlatform ui;
};

TEST_F(RecalculatedExport, WritesTheChosenFileAfterTheDialogAsked) {
    ui.fileAnswers.push_back(path);
    ASSERT_TRUE(exportRecalculatedValues(state, ui));
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, "SAVE TABLE");
    EXPECT_EQ(ui.fileDialogs[0].fileName, "export.txt");
    EXPECT_TRUE(ui.fileDialogs[0].overwritePrompt);
    const auto bytes = readWholeFile(path);
    ASSERT_TRUE(bytes);
    // rfind from position 0 can match only at the start, so the result 0 means that the file
    // begins with the header line, a CRLF and the row of species A.
    EXPECT_EQ(bytes->rfind(std::string(ecology::kRecalculatedHeader) + "\r\nA;", 0), 0u);
}

TEST_F(RecalculatedExport, CancelLeavesTheOldFile) {
    EXPECT_FALSE(exportRecalculatedValues(state, ui));  // the dialog cancelled
    ui.fileAnswers.push_back(path);
    // This time a path is chosen and the cancel comes from the long work itself, after zero polls,
    // so the old bytes must survive an export that has already been given its target.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(exportRecalculatedValues(state, ui));
    EXPECT_EQ(readWholeFile(path).value_or(""), "old");
}

}  // namespace
}  // namespace kavro
