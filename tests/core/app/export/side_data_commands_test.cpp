/*
 * Runs the menu entries that save species data and short headers as text files, and checks the
 * proposed name, the messages, undo and the renumbering of relevé groups. One table serves all
 * steps, so later steps see the state that earlier ones left.
 */
#include <gtest/gtest.h>

#include "../../export/exchange_fixture.h"
#include "core/app/command_table.h"

#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::ExchangeFolder;
using test::ExchangeTable;

TEST(SideDataCommands, ShortHeadersSpeciesDataAndFailures) {
    ExchangeTable f;
    ExchangeFolder folder;
    ScriptedPlatform platform;
    f.state.shell.chosenTablePath = "/data/forest.zmb";
    platform.fileAnswers.push_back(folder.file("sp.txt"));
    runMenuEntry("zobrpatr(66)", f.state, platform);
    // The proposal is the stem of the chosen table with _SPDAT.txt added, without its folder.
    EXPECT_EQ(platform.fileDialogs.back().fileName, "forest_SPDAT.txt");
    EXPECT_EQ(platform.lastMessage(), "Species data file was saved as:\r" + folder.file("sp.txt"));
    EXPECT_TRUE(f.state.menus.undoEnabled);

    // A file that cannot be created is told, for both exports.
    for (const char* id : {"expodata(22)", "expodata(23)"}) {
        platform.fileAnswers.push_back(folder.file("missing/folder/x.txt"));
        runMenuEntry(id, f.state, platform);
        EXPECT_NE(platform.lastMessage().find("was not written"), std::string::npos) << id;
    }
    platform.fileAnswers.push_back(std::nullopt);
    // The 9 is a deliberately wrong group number: it must survive the cancelled export and become
    // 2 once a file is really written.
    f.state.table.releveGroupNumbers[3] = 9;
    runMenuEntry("expodata(22)", f.state, platform);
    EXPECT_EQ(f.state.table.releveGroupNumbers[3], 9);  // a cancelled export renumbers nothing
    platform.fileAnswers.push_back(folder.file("sh_expo"));
    runMenuEntry("expodata(22)", f.state, platform);
    EXPECT_EQ(f.state.table.releveGroupNumbers[3], 2);
    EXPECT_EQ(test::readText(folder.file("sh_expo")).substr(0, 7), "000102;");
}

}  // namespace
}  // namespace kavro
