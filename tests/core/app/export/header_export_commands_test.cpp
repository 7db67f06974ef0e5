/*
 * Exports chosen header fields as semicolon-separated text and checks the content, a cancelled
 * file choice and an empty selection. The returned value tells whether the options dialog may
 * close: false after a cancelled file choice, true after a written file and also when no relevé
 * has the chosen colour.
 */
#include <gtest/gtest.h>

#include "header_table.h"
#include "core/app/command_table.h"
#include "core/app/export/header_export_commands.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::ExchangeFolder;
using test::ExchangeTable;
using test::HeaderTable;

TEST(HeaderExportCommand, CountsCoordinatesWrittenAsStored) {
    HeaderTable f;
    ScriptedPlatform platform;
    const std::string path = f.folder.file("hlava.txt");
    platform.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(exportHeaderData(f.state, platform, {{2, 3}, true}));
    platform.fileAnswers.push_back(path);
    EXPECT_TRUE(exportHeaderData(f.state, platform, {{2, 3}, true}));
    // Complete coordinates become decimal degrees: 491236 is 49 + 12/60 + 36/3600 = 49.21. The
    // latitude "4900" of relevé 102 has no seconds and is written as stored; it is the one counted
    // in the message.
    EXPECT_EQ(test::readText(path),
              "Sequence No;Turboveg No;Group No;LATITUDE;LONGITUDE;\r\n"
              " 1 ; 102 ; 1 ;4900; 16.5;\r\n"
              " 2 ; 101 ; 1 ; 49.21; 16.4194;\r\n"
              " 4 ; 999 ; 2 ; 49.21; 123.7583;\r\n");
    EXPECT_EQ(platform.lastMessage().substr(0, 2), "1 ");
    EXPECT_EQ(f.state.table.releveGroupNumbers[3], 2);
}

TEST(HeaderExportCommand, NoReleveOfTheColourClosesTheDialogWithoutAFile) {
    HeaderTable f;
    ScriptedPlatform platform;
    f.state.selectors.releveColourIndex = 6;
    platform.fileAnswers.push_back(f.folder.file("hlava.txt"));
    EXPECT_TRUE(exportHeaderData(f.state, platform, {{2, 3}, true}));
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_NE(platform.lastMessage().find("no file was written"), std::string::npos) << platform.lastMessage();
}

}  // namespace
}  // namespace kavro
