/*
 * Takes the expert system commands through their whole path: authoring parts of an expert file,
 * joining and loading them, classifying relevés and preparing species names. The commands share
 * the AppState with its table, the scripted platform and one ExpertDialogState, whose list holds
 * the lines shown to the user. File dialogs are answered from a queue, so a path has to be pushed
 * before the command that asks for it. Files are written to a folder of the test's own, and the
 * results are read back from disk, the list, the messages and the table.
 */
#include "core/app/queries/expert_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "core/editing/editing_log.h"
#include "core/util/files.h"
#include "query_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using testing::buildGroupTable;

class ExpertCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of different tests and of parallel
        // runs apart.
        folder = fs::temp_directory_path() / ("kavro_expert_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        state.workingFolder = folder.string();
        // Six relevés in two units (separator after column 3): Poa in 1, 2, 4; Carex in 3, 5, 6;
        // Juncus (juvenile layer) in 4.
        buildGroupTable(state, {{"Poa annua"}, {"Carex nigra"}, {"Juncus effusus", 7}}, 6,
                        {{1, 1, 20}, {1, 2, 30}, {1, 4, 5}, {2, 3, 40}, {2, 5, 50}, {2, 6, 60}, {3, 4, 5}});
        Table& t = state.table;
        // The separator stands behind column 3, so relevés 1 to 3 form the first unit and 4 to 6
        // the second.
        t.releveSeparatorLevels[3] = 2;
        // The table's arrays are used from index 1. The leading blank makes these headers differ
        // from the "DRY01 " that classification writes, so a changed header can be told from an
        // untouched one.
        for (std::int32_t r = 1; r <= 6; ++r) t.shortHeaderValues[static_cast<std::size_t>(r)] = r <= 3 ? " DRY01" : " WET02";
        // Numbers 501 to 506 differ from the column numbers, so a test can see which of the two a
        // command prints.
        for (std::int32_t c = 1; c <= 6; ++c) t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber = 500 + c;
        t.speciesGroups = {{"Dry", {{"Poa annua", 100}}}};
        // This merge is what createExpertSections later turns into the species aggregation lines.
        appendMergeBlock(t.editingLog, "Poa annua agg.", 100, 6, {{"(S) Poa pratensis", 101, 6}});
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::vector<std::string> linesOf(const std::string& name) const {
        // A file that is absent or unreadable counts as empty text, so a test then fails on the
        // lines it expects.
        return splitTextLines(readWholeFile(path(name)).value_or(""));
    }
    void write(const std::string& name, const std::vector<std::string>& lines) const {
        // Binary mode keeps the CR LF pairs as joined; text mode on Windows would add a second CR.
        std::ofstream(path(name), std::ios::binary) << joinCrLf(lines);
    }

    // The authored parts joined with two units' formulas.
    void completeFile() {
        // Each answer is pushed just before its command. The two authored files are read back
        // afterwards, so both commands must have run before the lines are joined.
        platform.fileAnswers.push_back(path("part12.esy"));
        createExpertSections(state, platform, dialog);
        platform.fileAnswers.push_back(path("part4.esy"));
        createFrequencyTableFile(state, platform, dialog);
        std::vector<std::string> file;
        for (const std::string& l : linesOf("part12.esy")) {
            // The formulas go in ahead of the end mark, which is itself copied after them; behind
            // it they would lie outside section 3.
            if (l == "SECTION 3: End") {
                for (const char* f : {"1          DRY01 Dry grassland", "<Poa annua>", "2          WET02 Wet meadow",
                                      "<Carex nigra>UP45"})
                    file.push_back(f);
            }
            file.push_back(l);
        }
        // The frequency file is used as the body of section 4, so the opening and closing marks
        // are added around it here.
        file.push_back("SECTION 4: Frequency table");
        for (const std::string& l : linesOf("part4.esy")) file.push_back(l);
        file.push_back("SECTION 4: End");
        write("expert.txt", file);
        platform.fileAnswers.push_back(path("expert.txt"));
        loadExpertFile(state, platform, dialog);
    }

    std::string header(std::int32_t id) const { return state.table.shortHeaderValues[static_cast<std::size_t>(id)]; }

    fs::path folder;
    AppState state;
    ScriptedPlatform platform;
    ExpertDialogState dialog;
};

TEST_F(ExpertCommands, PasswordFromTheSettingsOpensAuthoring) {
    // The text is compared as a whole, so a beginning of the password opens nothing. Once open,
    // authoring stays open though the longer text typed next no longer matches.
    typeExpertPassword(state, dialog, "qtw7");
    EXPECT_FALSE(dialog.authoringOpen);
    typeExpertPassword(state, dialog, "qtw71");
    EXPECT_TRUE(dialog.authoringOpen);
    typeExpertPassword(state, dialog, "qtw712");
    EXPECT_TRUE(dialog.authoringOpen);
    // A second dialog state is needed, since the first is already open and would hide a wrong
    // answer.
    ExpertDialogState other;
    setSettingText(state, Setting::expertAuthoringPassword, "secret");
    typeExpertPassword(state, other, "qtw71");
    EXPECT_FALSE(other.authoringOpen);
    typeExpertPassword(state, other, "secret");
    EXPECT_TRUE(other.authoringOpen);
}

TEST_F(ExpertCommands, AuthoredPartsFromTheLogGroupsAndUnits) {
    platform.fileAnswers.push_back(path("part12.esy"));
    createExpertSections(state, platform, dialog);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    // The dialog proposes expert.esy in the working folder, whatever name is answered.
    EXPECT_EQ(platform.fileDialogs[0].fileName, path("expert.esy"));
    EXPECT_TRUE(platform.messages.empty());
    const std::vector<std::string> part12 = linesOf("part12.esy");
    ASSERT_GE(part12.size(), 4u);
    // The padding puts the layer in a fixed column: 14 characters and 44 blanks bring "- 6" to
    // offset 58 and its digit to 60. The member line below has 22 and 38, so its digit stands at
    // 60 too.
    EXPECT_EQ(part12[1], "Poa annua agg." + std::string(44, ' ') + "- 6");
    EXPECT_EQ(part12[2], "     (S) Poa pratensis" + std::string(38, ' ') + "6");
    EXPECT_EQ(dialog.list.back(), std::string(25, '-'));

    platform.fileAnswers.push_back(path("part4.esy"));
    createFrequencyTableFile(state, platform, dialog);
    const std::vector<std::string> part4 = linesOf("part4.esy");
    // Three opening lines, a name and a count for each of two units, one line between, four lines
    // for each of three species and one line at the end: 21.
    ASSERT_EQ(part4.size(), 3u + 4 + 1 + 3 * 4 + 1);  // the juvenile row is a species too
    EXPECT_EQ(part4[2], "No. of groups  2");
    EXPECT_EQ(part4[3], "Group1 name:   DRY01");
    EXPECT_EQ(part4[6], "Count:         3");
    EXPECT_EQ(part4[8], "Poa annua");
    // Poa annua is in relevés 1 and 2 of the first unit; its third occurrence, relevé 4, belongs
    // to the second.
    EXPECT_EQ(part4[10], "Group1:        2");
    EXPECT_EQ(dialog.list[2], "No. of groups: 2");

    // With the hierarchy at level 1 the level-2 separator cuts nothing: one unit.
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;
    platform.fileAnswers.push_back(path("one.esy"));
    createFrequencyTableFile(state, platform, dialog);
    EXPECT_EQ(linesOf("one.esy")[2], "No. of groups  1");
    // With the separator ignored, all six relevés fall into the one unit.
    EXPECT_EQ(linesOf("one.esy")[4], "Count:         6");
}

TEST_F(ExpertCommands, AFileThatCannotBeWrittenIsToldAndNothingStays) {
    platform.fileAnswers.push_back(path("no-such-folder/part12.esy"));
    createExpertSections(state, platform, dialog);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("could not be written"), std::string::npos);
    // The absent folder is not created to make the write succeed, and the list stays empty as if
    // the command had not run.
    EXPECT_FALSE(fs::exists(path("no-such-folder")));
    EXPECT_TRUE(dialog.list.empty());
}

TEST_F(ExpertCommands, ClassifyReleveAndTable) {
    completeFile();
    EXPECT_TRUE(dialog.classificationOpen);
    // Holds only when section 4 was read; a file with a malformed one still classifies, but
    // without similarity.
    ASSERT_TRUE(dialog.system.frequencies);
    EXPECT_TRUE(platform.messages.empty());

    state.gesture.currentReleveId = 5;
    // With automatic on, following the current relevé also classifies it: the list is filled here
    // without a call of classifyExpertReleve.
    dialog.automatic = true;
    followCurrentReleve(state, platform, dialog);
    EXPECT_EQ(dialog.releveLabel, "5");
    const auto wet = std::find(dialog.list.begin(), dialog.list.end(), "           WET02 Wet meadow");
    EXPECT_NE(wet, dialog.list.end());
    // The last line ends in the relevé's source number, 505, and not in its column, 5.
    EXPECT_EQ(dialog.list.back().substr(77), "   505");

    // Red relevés 1, 3, 4, 5: one formula each gives the code and a blank; 4 holds
    // Poa at 5 % (DRY01); relevé 3's Carex (40 %) stays below its threshold.
    for (std::int32_t c : {1, 3, 4, 5}) state.table.releveColours[static_cast<std::size_t>(c)] = {0, 1};
    // Index 1 is the colour just given to 1, 3, 4 and 5, so 2 and 6 stay outside the
    // classification.
    state.selectors.releveColourIndex = 1;
    state.table.shortHeaderValues[2] = "KEEP";
    classifyExpertTable(state, platform, dialog);
    EXPECT_EQ(header(1), "DRY01 ");
    // Relevé 2 is not red, yet its "KEEP" gives way to six blanks: the run clears the headers of
    // relevés it does not classify.
    EXPECT_EQ(header(2), "      ");
    EXPECT_EQ(header(3), "      ");  // no formula holds, whatever the similarity says
    EXPECT_EQ(header(4), "DRY01 ");
    EXPECT_EQ(header(5), "WET02 ");
    EXPECT_EQ(state.view.headerRows[6].substr(1, 1), " ");
    EXPECT_TRUE(dialog.classifyingTable);
    // The table run leaves the dialog on the relevé that was followed before.
    EXPECT_EQ(dialog.releveLabel, "5");

    // Undo gives the short headers back.
    runMenuEntry("display(0)", state, platform);
    // "KEEP" was set by hand just before the run, so its return shows that the backup was taken by
    // the classification itself and not earlier.
    EXPECT_EQ(header(2), "KEEP");
    EXPECT_EQ(header(1), " DRY01");

    // Cancelled, nothing changes.
    platform.cancelLongWorkAfterPolls = 0;
    // Stopped at the first poll, the run must not leave the headers blanked either; the old code
    // is still there in full.
    classifyExpertTable(state, platform, dialog);
    EXPECT_EQ(header(1), " DRY01");

    // A limit that is no percentage is refused naming the box; nothing is classified.
    platform.cancelLongWorkAfterPolls = -1;
    // One text is no number and the other is just above the range; both have to be stopped by the
    // same check.
    for (const char* limit : {"abc", "101"}) {
        EXPECT_FALSE(limitTextAccepted(limit)) << limit;
        dialog.limitText = limit;
        dialog.list.clear();
        platform.messages.clear();
        classifyExpertReleve(state, platform, dialog);
        classifyExpertTable(state, platform, dialog);
        EXPECT_TRUE(dialog.list.empty());
        EXPECT_EQ(header(1), " DRY01");
        // One message from each of the two commands, so neither relies on the other to check the
        // limit.
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_NE(platform.messages[0].text.find("Limit (0-100)"), std::string::npos) << platform.messages[0].text;
    }
    // Blanks around the number and a percent sign behind it are accepted.
    EXPECT_TRUE(limitTextAccepted(" 50% "));
}

TEST_F(ExpertCommands, IncorrectLinesAreListedOnceAndAMalformedSectionFourIsTold) {
    // Section 3 has one line with two operators on the same level and one with a lone bracketed
    // term. In section 4 the third line claims far more groups than the single line after it could
    // describe.
    write("bad.txt", {"SECTION 1", "SECTION 1: End", "SECTION 2", "SECTION 2: End", "SECTION 3",
                      "1          DRY01 Dry", "<Poa annua>AND<Carex nigra>AND<Juncus effusus>", "(<Poa annua>)",
                      "SECTION 3: End", "SECTION 4", "Frequency table", "No. of rel.:   6",
                      "No. of groups  900000000", "x", "SECTION 4: End"});
    // A marker text, to show that listing the incorrect lines leaves the clipboard alone.
    platform.clipboard = "kept";
    platform.fileAnswers.push_back(path("bad.txt"));
    loadExpertFile(state, platform, dialog);
    // Only the line with three terms is listed; "(<Poa annua>)" is taken as correct.
    ASSERT_EQ(dialog.list.size(), 1u);
    EXPECT_EQ(dialog.list[0].find("The line '<Poa annua>AND<Carex nigra>AND<Juncus effusus>' is not probably correct"),
              0u);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("line 3 of section 4"), std::string::npos);
    EXPECT_EQ(platform.clipboard, "kept");
    // Classification runs without similarity; the lone "(A)" holds as A.
    state.gesture.currentReleveId = 1;
    // Automatic is off here, so this only sets the relevé and the classification needs its own
    // call.
    followCurrentReleve(state, platform, dialog);
    classifyExpertReleve(state, platform, dialog);
    EXPECT_EQ(dialog.list.back(), "           DRY01 Dry");
    // Still the one message from loading: classifying without frequencies adds no complaint.
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(ExpertCommands, CopyToClipboardEndsLinesWithLf) {
    // An empty list gives empty text, not a lone line end.
    copyExpertList(platform, dialog);
    EXPECT_EQ(platform.clipboard, "");
    dialog.list = {"a", "b"};
    copyExpertList(platform, dialog);
    // The last line is ended as well. Files written by these tests use CR LF instead.
    EXPECT_EQ(platform.clipboard, "a\nb\n");
}

TEST_F(ExpertCommands, NamePreparation) {
    // The layer digit has to stand at offset 60, hence the different runs of blanks. Carex is
    // listed for layer 1, which its row in the table does not have, so the name alone would match.
    write("names.txt", {"SECTION 1: Species aggregation", "Poa agg." + std::string(50, ' ') + "- 6",
                        "     Poa annua" + std::string(46, ' ') + "6", "     Carex nigra" + std::string(44, ' ') + "1", "",
                        "SECTION 1: End"});
    // The command works on the dialog's current file, so no file dialog has to be answered.
    dialog.currentFile = path("names.txt");
    modifySpeciesNames(state, platform, dialog);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Poa agg.");
    EXPECT_EQ(state.table.speciesRecords[2].name, "Carex nigra");  // another layer
    EXPECT_EQ(dialog.list, std::vector<std::string>{"Poa annua -> Poa agg."});
    EXPECT_TRUE(state.menus.undoEnabled);
    runMenuEntry("display(0)", state, platform);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Poa annua");

    // Without a table file: refused before anything is marked or listed.
    state.currentTableFile.clear();
    // Poa gets a colour of its own, so that a marking begun before the refusal would show. Index
    // 15 is the one looked for below.
    state.table.speciesColours[1] = {0x10, 1};
    dialog.list.clear();
    deleteJuveniles(state, platform, dialog);
    EXPECT_EQ(platform.lastMessage(), "Save your file first!!!");
    EXPECT_TRUE(dialog.list.empty());
    EXPECT_EQ(state.table.shownSpeciesCount, 3);
    for (std::int32_t r = 1; r <= 3; ++r) EXPECT_NE(state.table.speciesColours[static_cast<std::size_t>(r)].index, 15);

    // A name is enough to pass the check; the test puts no file there first.
    state.currentTableFile = path("table.zmb");
    const std::size_t logged = state.table.editingLog.size();
    deleteJuveniles(state, platform, dialog);
    // The layer digit follows the name directly, which gives "effusus7".
    EXPECT_EQ(dialog.list, (std::vector<std::string>{"DELETED RECORDS:", "Juncus effusus7"}));
    EXPECT_EQ(state.table.shownSpeciesCount, 2);
    EXPECT_EQ(state.table.speciesColours[1].index, 1);  // the others keep their colours
    // Deleting juveniles adds nothing to the editing log, though it lowers the shown species count
    // from 3 to 2.
    EXPECT_EQ(state.table.editingLog.size(), logged);
}

TEST_F(ExpertCommands, NamePreparationEndsWhereSectionTwoBegins) {
    // A layer-0 Carex would match section 2's member line under "### Meadow".
    state.table.speciesLayers[2] = 0;
    const std::vector<std::string> head = {"SECTION 1: Species aggregation",
                                           "Poa agg." + std::string(50, ' ') + "- 6",
                                           "     Poa annua" + std::string(46, ' ') + "6", ""};
    const std::vector<std::string> groups = {"SECTION 2: Species groups", "### Meadow", "     Carex nigra", "",
                                             "SECTION 2: End"};
    // Section 1 must end at its own end mark and, where that is left out, at the heading of
    // section 2. Read on without that stop, Carex would be renamed to the group's name.
    for (const bool withEnd : {true, false}) {
        std::vector<std::string> lines = head;
        if (withEnd) lines.push_back("SECTION 1: End");
        lines.insert(lines.end(), groups.begin(), groups.end());
        write("names.txt", lines);
        dialog.currentFile = path("names.txt");
        dialog.list.clear();
        // The turn before has renamed this row; without the reset the second turn would find no
        // "Poa annua" to change.
        state.table.speciesRecords[1].name = "Poa annua";
        modifySpeciesNames(state, platform, dialog);
        EXPECT_EQ(state.table.speciesRecords[1].name, "Poa agg.") << withEnd;
        EXPECT_EQ(state.table.speciesRecords[2].name, "Carex nigra") << withEnd;
        EXPECT_EQ(state.table.speciesLayers[2], 0) << withEnd;
        EXPECT_EQ(dialog.list, std::vector<std::string>{"Poa annua -> Poa agg."}) << withEnd;
    }
}

TEST_F(ExpertCommands, CaptionNamesTheReleveColour) {
    state.selectors.releveColourIndex = 1;
    // The caption is in a single-byte encoding, where \xE9 is é. The escape ends before "s", which
    // is no hex digit.
    EXPECT_EQ(classifyTableCaption(state), "Classify RED relev\xE9s");
}

}  // namespace
}  // namespace kavro
