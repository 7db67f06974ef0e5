/*
 * Runs the DMAP menu entries on a table with coordinates and checks the points file, the names
 * file beside it and the start of an outside program. The user chooses the points file, and the
 * names file takes the same stem with .nam. With a program configured it is started afterwards;
 * without one a message says where to set it. Missing coordinate fields or a refused replacement
 * must end the command before anything is written.
 */
#include <gtest/gtest.h>

#include "header_table.h"
#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::ExchangeFolder;
using test::ExchangeTable;
using test::HeaderTable;

TEST(DmapCommand, WithoutAProgramBothFilesAreWrittenAndTheUserIsTold) {
    HeaderTable f;
    ScriptedPlatform platform;
    const std::string path = f.folder.file("points");
    platform.fileAnswers.push_back(path);
    const auto numbering = f.state.view.headNumbering;
    runMenuEntry("accorele", f.state, platform);
    // Fixed-width header fields are split into degrees, minutes and seconds: in the record of
    // relevé 101, "491236" and "0162510" give 49;12;36 and +016;25;10. Blank seconds become 00, as
    // in "4900  " for relevé 102. The record with blank coordinates gives no point, and -1 closes
    // the list.
    EXPECT_EQ(test::readText(path), " 1 \r\n49;00;+016;30;00\r\n49;12;36+016;25;10\r\n49;12;36+123;45;30\r\n-1\r\n");
    EXPECT_EQ(test::readText(f.folder.file("points.nam")), " 1  RED releve group\r\n");
    EXPECT_NE(platform.lastMessage().find("Options, tab 6"), std::string::npos);
    EXPECT_NE(platform.lastMessage().find(f.folder.file("points.nam")), std::string::npos);
    EXPECT_TRUE(platform.processesStarted.empty());
    EXPECT_EQ(f.state.view.headNumbering, numbering);
    EXPECT_EQ(platform.fileDialogs[0].title, "SAVE DMAP FILE");
}

TEST(DmapCommand, AConfiguredProgramIsStartedWithoutAShell) {
    HeaderTable f;
    const std::string program = f.folder.file("dmapw");
    {
        SafeFileWriter w(program);
        w.write("#!/bin/sh\n");
        ASSERT_TRUE(w.finish() && w.commit());
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The path of the program comes from the settings, so this must be set before the menu entry
    // runs.
    setSettingText(f.state, Setting::dmapPath, program);
    ScriptedPlatform platform;
    platform.fileAnswers.push_back(f.folder.file("kavro.dis"));
    runMenuEntry("alltabl", f.state, platform);
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    EXPECT_EQ(platform.processesStarted[0].program, program);
    EXPECT_TRUE(platform.processesStarted[0].arguments.empty());
    EXPECT_FALSE(platform.processesStarted[0].wait);
    EXPECT_EQ(platform.fileDialogs[0].fileName, f.folder.file("kavro.dis"));
    EXPECT_TRUE(platform.messages.empty());

    // The second run is made to fail at the start of the program. The names file of the first run
    // now exists, so a Yes must be queued as well or the command would stop at that question.
    platform.nextProcessResult = ProcessResult{false, false, false, -1, 0, "not found"};
    platform.fileAnswers.push_back(f.folder.file("kavro.dis"));
    platform.messageAnswers.push_back(MsgResult::Yes);  // replace the names file
    runMenuEntry("alltabl", f.state, platform);
    EXPECT_NE(platform.lastMessage().find("could not be started: not found"), std::string::npos);
}

TEST(DmapCommand, AnExistingNamesFileIsReplacedOnlyAfterAYes) {
    HeaderTable f;
    const std::string names = f.folder.file("points.nam");
    {
        SafeFileWriter w(names);
        w.write("mine");
        ASSERT_TRUE(w.finish() && w.commit());
    }
    ScriptedPlatform platform;
    platform.fileAnswers.push_back(f.folder.file("points.dis"));
    // After a No the points file is missing too, which shows that the question comes before either
    // file is written.
    platform.messageAnswers.push_back(MsgResult::No);
    runMenuEntry("accorele", f.state, platform);
    EXPECT_EQ(test::readText(names), "mine");
    EXPECT_FALSE(std::filesystem::exists(f.folder.file("points.dis")));
}

TEST(DmapCommand, NoCoordinateFieldsNoFile) {
    HeaderTable f;
    // Renaming the third field leaves LATITUDE in place, so one coordinate field alone is not
    // enough.
    f.state.headerFieldTable.fields[3].name = "LONG";
    ScriptedPlatform platform;
    runMenuEntry("accotaxa", f.state, platform);
    EXPECT_EQ(platform.lastMessage(), "The header contains no LATITUDE, LONGITUDE field.");
    EXPECT_TRUE(platform.fileDialogs.empty());
}

}  // namespace
}  // namespace kavro
