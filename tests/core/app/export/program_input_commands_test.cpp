/*
 * Drives the menu entries that write input files for outside programs and checks their dialogs,
 * files and messages. One entry may ask for several files in turn, so the queued answers must
 * stand in the order of the dialogs. Entries that find no relevé of the chosen colour must stop
 * with a message before the first dialog.
 */
#include <gtest/gtest.h>

#include "../../export/exchange_fixture.h"
#include "core/app/command_table.h"

#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::ExchangeFolder;
using test::ExchangeTable;

TEST(OutsideProgramCommands, SyntaxMulvaAndMatlabFiles) {
    ExchangeTable f;
    ExchangeFolder folder;
    ScriptedPlatform platform;
    // Cancel in the second dialog keeps the finished matrix and writes no label file.
    platform.fileAnswers = {folder.file("matrix.dat"), std::nullopt};
    runMenuEntry("expodata(15)", f.state, platform);
    EXPECT_TRUE(std::filesystem::exists(folder.file("matrix.dat")));
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_EQ(platform.fileDialogs[1].fileName, "columns.lab");

    platform.fileAnswers = {folder.file("info.syn"), folder.file("matrix.syn"), folder.file("releves.syn"),
                            folder.file("species.syn")};
    runMenuEntry("expodata(16)", f.state, platform);
    // The labels are eight characters each and run together without a separator: QUERROB1, POA
    // ANN6, RANUACO6, ### GRO0, S/CARNI6.
    EXPECT_EQ(test::readText(folder.file("species.syn")), "QUERROB1POA ANN6RANUACO6### GRO0S/CARNI6\r\n");

    platform.fileAnswers = {folder.file("mulva.dat")};
    runMenuEntry("expodata(13)", f.state, platform);
    // The 48 characters are eight numbers, each right-aligned in six columns.
    EXPECT_EQ(test::readText(folder.file("mulva.dat")).substr(0, 48), "  7501     1     3     4     0    10     1     0");

    platform.fileAnswers = {std::nullopt};
    runMenuEntry("expodata(14)", f.state, platform);
    EXPECT_EQ(platform.lastMessage(), "The program will export only red relev\xE9s");
}

// With no relevé of the chosen colour the exports say so and write nothing.
TEST(OutsideProgramCommands, NoReleveOfTheColourIsToldAndNoFileAsked) {
    ExchangeTable f;
    ExchangeFolder folder;
    f.state.selectors.releveColourIndex = 5;
    for (const char* item : {"expodata(13)", "expodata(14)", "expodata(21)"}) {
        ScriptedPlatform platform;
        // The answer is queued on purpose: if an entry did ask for a file it would get this path,
        // which gives the final check for out.txt its meaning.
        platform.fileAnswers = {folder.file("out.txt")};
        runMenuEntry(item, f.state, platform);
        ASSERT_EQ(platform.messages.size(), 1u) << item;
        EXPECT_EQ(platform.lastMessage().substr(0, 13), "No relev\xE9 is ") << item;
        EXPECT_NE(platform.lastMessage().find("no file was written"), std::string::npos) << item;
        EXPECT_TRUE(platform.fileDialogs.empty()) << item;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.txt")));
}

}  // namespace
}  // namespace kavro
