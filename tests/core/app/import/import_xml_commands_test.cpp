/*
 * Runs the TURBOVEG XML import, the stepwise import manager for condensed files and the header
 * import for a loaded table against a scripted platform, whose queued answers take the place of
 * the user. Each test starts with a one-relevé table and its header work files in a temporary
 * folder. The XML import has two parts: importTurbovegXml replaces the table and returns a
 * session, and finishXmlHeaders writes the header files from the session's path and field choice.
 * The manager is opened once and moved on by importManagerNext, and the table changes only at its
 * fourth call.
 */
#include "core/app/import/import_xml_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/app/app_state.h"
#include "core/app/import/import_manager.h"
#include "core/app/settings.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/table_check.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Points into the turboveg folder of the fixtures. The unnamed namespace keeps it apart from
// functions of the same name in other test files.
std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/turboveg/" + name; }

// Binary mode keeps the \r\n line ends, which the expected texts spell out. A file that cannot be
// opened gives an empty string and no error, so it fails a comparison with any text that is not
// empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds a small loaded table, its folder and the scripted platform. Tests of refusals and cancels
// compare with this start through oldTableKept().
class ImportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder. What an earlier run may have left under the same number is removed first.
        folder_ = fs::path(::testing::TempDir()) / ("kavro_import_cmd_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The paths of the header work files are asked of state, so the folders are set before the
        // two files are written below.
        state.programFolder = state.runFolder = folder_.string();
        // A loaded table of one relevé with header data, saved (no save question).
        const Occurrence cells[] = {{1, 1, 5}};
        fillTable(state.table, 1, 1, cells, {"Old species"});
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the next line runs.
        std::ofstream(headerStructureWorkFile(state), std::ios::binary) << "   1  Old\r\n";
        std::ofstream(headerDataWorkFile(state), std::ios::binary) << "old   \r\n";
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Creates or overwrites a file in the test folder and returns its full path, ready to be
    // queued as a dialog answer.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Looks at the relevé count, the name of species 1 (records count from 1) and the exact bytes
    // of the header data file. It does not look at the header structure file; a test that needs
    // that one unchanged compares it separately.
    bool oldTableKept() const {
        return state.table.releveCount == 1 && state.table.speciesRecords[1].name == "Old species" &&
               readFile(headerDataWorkFile(state)) == "old   \r\n";
    }
    fs::path folder_;
    AppState state;
    // Answers have to be queued before the call that asks for them. Messages pile up until they
    // are cleared, so tests that count them, or expect none, clear the list first.
    ScriptedPlatform platform;
};

// Three ways to end without an import: no file chosen, a file with a wrong value, and Cancel at
// the save question. The old table and its header data must survive each of them.
TEST_F(ImportCommandsTest, XmlImportCancelledOrRefusedKeepsTheTable) {
    platform.fileAnswers = {std::nullopt};
    EXPECT_FALSE(importTurbovegXml(state, platform).imported);
    EXPECT_TRUE(oldTableKept());

    std::string bad = readFile(fixturePath("turboveg_two_plots.xml"));
    // The 9 characters of layer="0" are replaced at their first occurrence, which leaves
    // well-formed XML with a value the import refuses. If the fixture lost that text, find would
    // give npos and replace would throw, so the test could not pass by accident.
    bad.replace(bad.find("layer=\"0\""), 9, "layer=\"12\"");
    platform.fileAnswers = {write("bad.xml", bad)};
    EXPECT_FALSE(importTurbovegXml(state, platform).imported);
    EXPECT_TRUE(oldTableKept());
    EXPECT_NE(platform.lastMessage().find("bad.xml"), std::string::npos);
    EXPECT_NE(platform.lastMessage().find("line"), std::string::npos);

    // Cancel at the save question.
    state.tableModified = true;
    // The fixture itself is valid, so only the Cancel answer can stop this import.
    platform.fileAnswers = {fixturePath("turboveg_two_plots.xml")};
    platform.messageAnswers = {MsgResult::Cancel};
    EXPECT_FALSE(importTurbovegXml(state, platform).imported);
    EXPECT_TRUE(oldTableKept());
}

TEST_F(ImportCommandsTest, XmlThatDoesNotParseIsToldInAnInformationBox) {
    std::string broken = readFile(fixturePath("turboveg_two_plots.xml"));
    // Half of the document ends before its root element is closed, so it cannot parse.
    broken.resize(broken.size() / 2);
    for (const std::string& bytes : {broken, std::string("\xFF\xFE<\0x\0")}) {
        platform.messages.clear();
        platform.fileAnswers = {write("broken.xml", bytes)};
        EXPECT_FALSE(importTurbovegXml(state, platform).imported);
        EXPECT_TRUE(oldTableKept());
        ASSERT_EQ(platform.messages.size(), 1u);
        // rfind from position 0 tests only the beginning of the text; what follows the first
        // sentence is left open.
        EXPECT_EQ(platform.messages[0].text.rfind("XML file is not correct.", 0), 0u) << platform.messages[0].text;
        EXPECT_EQ(platform.messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(platform.messages[0].title, "KAVRO");
    }
    // A file that parses but holds a wrong value stays a critical refusal.
    std::string bad = readFile(fixturePath("turboveg_two_plots.xml"));
    bad.replace(bad.find("layer=\"0\""), 9, "layer=\"12\"");
    platform.fileAnswers = {write("bad.xml", bad)};
    EXPECT_FALSE(importTurbovegXml(state, platform).imported);
    // The box of the last broken file is still in the list, so the newest message is the one to
    // look at.
    EXPECT_EQ(platform.messages.back().icon, MsgIcon::Critical);
}

// Follows one import through both parts. After the first, the new table is loaded and the old
// header data is gone; the header files appear only when finishXmlHeaders succeeds.
TEST_F(ImportCommandsTest, XmlImportThenFinishWritesTheHeaderWorkFiles) {
    platform.fileAnswers = {fixturePath("turboveg_two_plots.xml")};
    XmlImportSession session = importTurbovegXml(state, platform);
    ASSERT_TRUE(session.imported);
    EXPECT_EQ(state.table.releveCount, 2);
    EXPECT_EQ(checkTableConsistency(state.table), "");
    EXPECT_TRUE(state.tableModified);
    // The unknown species is reported with its number.
    EXPECT_NE(platform.lastMessage().find("1 species entries were left out"), std::string::npos);
    // 999 is the number of the species that was left out.
    EXPECT_NE(platform.lastMessage().find("999"), std::string::npos);
    // The previous table's header data went with it.
    EXPECT_FALSE(fs::exists(headerDataWorkFile(state)));

    // Finish re-reads the file it was opened with; a file that is gone writes nothing.
    XmlImportSession gone = session;
    // Only the copy gets the wrong path; the original session is finished further down, which
    // shows that the failed attempt leaves that possible.
    gone.path = (folder_ / "missing.xml").string();
    EXPECT_FALSE(finishXmlHeaders(state, platform, gone));
    EXPECT_EQ(platform.lastMessage(), "XML file is not correct.");
    EXPECT_FALSE(fs::exists(headerStructureWorkFile(state)));

    // The number is a position in the list of available fields. The relevé number needs no adding:
    // it appears in the files below although only this field is added.
    const int area[] = {4};
    session.choice.add(area);
    ASSERT_TRUE(finishXmlHeaders(state, platform, session));
    // The table number and the relevé number take 6 characters each, so the fields start in
    // columns 1, 7 and 13.
    EXPECT_EQ(readFile(headerStructureWorkFile(state)), "   1  Table number\r\n   7  Relev\xE9 number\r\n  13  AREA\r\n");
    // Record 1 is "     1", "101   " and "16  ": the table number is set to the right, the other
    // values to the left, 16 characters in all.
    EXPECT_EQ(readFile(headerDataWorkFile(state)), "     1101   16  \r\n     2102   25  \r\n");
    EXPECT_EQ(state.headerFieldTable.fieldCount, 3);
}

// A line end inside a name or value would split a line of the header files, and the records would
// no longer match the relevés one to one. Each tab, CR or LF has to become one blank, which also
// keeps the text's length.
TEST_F(ImportCommandsTest, FinishWritesNamesAndValuesWithLineEndsAsBlanks) {
    std::string xml = readFile(fixturePath("turboveg_two_plots.xml"));
    // Written as character references, the tab and line ends reach the program; an XML parser
    // would turn plain ones in an attribute into blanks by itself.
    xml.replace(xml.find("display=\"Date\""), 14, "display=\"Da&#9;te&#13;&#10;seen\"");
    xml.replace(xml.find("value=\"wet\""), 11, "value=\"w&#13;&#10;e&#10;t\"");
    platform.fileAnswers = {write("lines.xml", xml)};
    XmlImportSession session = importTurbovegXml(state, platform);
    ASSERT_TRUE(session.imported);
    // Positions in the available fields: 1 is the date and 3 the remark.
    const int dateAndRemark[] = {1, 3};
    session.choice.add(dateAndRemark);
    // The import has already reported the species it left out; after clearing, the list shows that
    // finishing adds no message.
    platform.messages.clear();
    ASSERT_TRUE(finishXmlHeaders(state, platform, session));
    EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
    // CR and LF give two blanks, hence "Da te  seen". The date fills 8 characters from column 13,
    // so REMARK starts in column 21.
    EXPECT_EQ(readFile(headerStructureWorkFile(state)),
              "   1  Table number\r\n   7  Relev\xE9 number\r\n  13  Da te  seen\r\n  21  REMARK\r\n");
    // One record a relevé: the value's line ends did not add lines.
    EXPECT_EQ(readFile(headerDataWorkFile(state)),
              "     1101   20200601w  e t    \r\n     2102   20200602          \r\n");
    ASSERT_EQ(state.headerFieldTable.fieldCount, 4);
    // Fields count from 1: the table number and the relevé number come first, so the date is field
    // 3. Its name read back from the file equals the one written.
    EXPECT_EQ(state.headerFieldTable.fields[3].name, "Da te  seen");
}

// A name made only of blanks and line ends counts as no name. The refusal comes before anything is
// written and names the field by its other name, "altitude", since there is no display name to
// show.
TEST_F(ImportCommandsTest, FinishRefusesAFieldWithoutAName) {
    std::string xml = readFile(fixturePath("turboveg_two_plots.xml"));
    xml.replace(xml.find("display=\"Altitude\""), 18, "display=\" &#10; \"");
    platform.fileAnswers = {write("unnamed.xml", xml)};
    XmlImportSession session = importTurbovegXml(state, platform);
    ASSERT_TRUE(session.imported);
    // Here 2 is the position among the available fields. In the chosen list the field stands at
    // position 1, behind the relevé number, and that position is what remove takes below.
    const int altitude[] = {2};
    session.choice.add(altitude);
    EXPECT_FALSE(finishXmlHeaders(state, platform, session));
    EXPECT_NE(platform.lastMessage().find("\"altitude\""), std::string::npos) << platform.lastMessage();
    EXPECT_FALSE(fs::exists(headerStructureWorkFile(state)));
    EXPECT_FALSE(fs::exists(headerDataWorkFile(state)));
    // Without that field the same choice is written.
    session.choice.remove(std::vector<int>{1});
    EXPECT_TRUE(finishXmlHeaders(state, platform, session));
}

// The chosen fields may take 999 characters together: 6 + 993 = 999 is written, and one more makes
// 1000 and is refused. The 6 characters of the table number are not part of this sum.
TEST_F(ImportCommandsTest, FinishRefusesATotalAbove999) {
    // Filled by hand without an import, since finishing needs only the session's path and choice;
    // the table in state is still the one from SetUp.
    XmlImportSession session;
    session.imported = true;
    session.path = fixturePath("turboveg_two_plots.xml");
    session.choice.available = {{"Relev\xE9 number", 6, "releve_nr"}, {"Long", 993, "x"}, {"One", 1, "y"}};
    session.choice.chosen = {0, 1};
    EXPECT_TRUE(finishXmlHeaders(state, platform, session));  // 999 passes
    session.choice.chosen = {0, 1, 2};
    EXPECT_FALSE(finishXmlHeaders(state, platform, session));
    EXPECT_NE(platform.lastMessage().find("(Current length: 1000)"), std::string::npos);
}

// A record holds the table number (6 characters) and the chosen fields,
// the relevé number among them: a record of exactly the bound is written,
// one a byte over is refused and the header work files stay as they were.
TEST_F(ImportCommandsTest, FinishRefusesRecordsPastTheBound) {
    struct Case {
        const char* limit;
        std::vector<int> chosen;
        std::string refusal;  // "" when written
    };
    const std::string over = "The header data cannot be written: its records would be ";
    // With the relevé number alone a record has 6 + 6 = 12 characters; with the long field it has
    // 6 + 6 + 993 = 1005. Each length is tried with a limit equal to it and one below. The chosen
    // fields stay within 999, so only the record limit can refuse them.
    const Case cases[] = {
        {"12", {0}, ""},
        {"11", {0}, over + "12 characters long, more than the longest header record allowed (11 characters)."},
        {"1005", {0, 1}, ""},
        {"1004", {0, 1}, over + "1005 characters long, more than the longest header record allowed (1004 characters)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " for " + std::to_string(c.chosen.size()) + " fields");
        // A case that is written replaces both work files, so they are put back before each case
        // for the comparison after a refusal.
        std::ofstream(headerStructureWorkFile(state), std::ios::binary) << "   1  Old\r\n";
        std::ofstream(headerDataWorkFile(state), std::ios::binary) << "old   \r\n";
        setSettingText(state, Setting::maxHeaderRecordBytes, c.limit);
        XmlImportSession session;
        session.imported = true;
        session.path = fixturePath("turboveg_two_plots.xml");
        session.choice.available = {{"Relev\xE9 number", 6, "releve_nr"}, {"Long", 993, "x"}};
        session.choice.chosen = c.chosen;
        platform.messages.clear();
        const bool written = finishXmlHeaders(state, platform, session);
        if (c.refusal.empty()) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(platform.messages.empty()) << platform.lastMessage();
            // In the cases that are written the limit equals the record length, so it serves as
            // the expected value too.
            EXPECT_EQ(state.headerFieldTable.recordLength, std::stoi(c.limit));
            continue;
        }
        EXPECT_FALSE(written);
        // Only the text before the first \r is compared. Without a \r, find gives npos and the
        // whole message is taken.
        EXPECT_EQ(platform.lastMessage().substr(0, platform.lastMessage().find('\r')), c.refusal);
        EXPECT_TRUE(oldTableKept());
        // oldTableKept() reads only the data file, so the structure file is compared here.
        EXPECT_EQ(readFile(headerStructureWorkFile(state)), "   1  Old\r\n");
    }
}

// The "COVER VALUE" box refuses by its title what is no whole number of at
// least 0, and the target stays; a blank answer changes nothing without a word.
TEST_F(ImportCommandsTest, ACoverTargetTheBoxDoesNotTakeIsRefusedByItsTitle) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    ImportManager m;
    platform.fileAnswers = {table};
    openImportManager(m, state, platform);
    platform.messageAnswers = {MsgResult::Yes};
    // The first Next reads the file and fills m.test, which holds the cover targets; before that
    // there is nothing to change.
    importManagerNext(m, state, platform);
    ASSERT_TRUE(m.test);
    const std::int32_t before = m.test->covers.targets[1];
    // Besides plain text and a negative number, the list has spellings that a floating-point
    // conversion accepts in whole or in part: nan, inf, 2.5 and the 2 in front of abc.
    for (const char* answer : {"abc", "nan", "2abc", "-3", "2.5", "inf"}) {
        platform.messages.clear();
        platform.inputAnswers = {std::string(answer)};
        changeCoverTarget(m, platform, 1);
        ASSERT_EQ(platform.messages.size(), 1u) << answer;
        EXPECT_EQ(platform.lastMessage(),
                  "COVER VALUE: \"" + std::string(answer) + "\" is not accepted.\rType a whole number of at least 0.");
        EXPECT_EQ(m.test->covers.targets[1], before) << answer;
    }
    platform.messages.clear();
    platform.inputAnswers = {std::string("")};
    changeCoverTarget(m, platform, 1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(m.test->covers.targets[1], before);
}

// Takes the manager through all four steps with header files and a check list present, and looks
// at the table only after the last one. m.step counts from 0, so step 1 is shown as "Step 2/4".
TEST_F(ImportCommandsTest, ImportManagerRunsAllStepsAndImports) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    // The header files are found by the stem of tab.cc!, whatever the case of their names.
    write("TAB.STR", "   1  Code\r\n   5  Releve Number\r\n");
    // The records stand in reverse order, so the import has to match them by the number that
    // starts in column 5; copying them line by line would give the wrong result.
    write("tab.exp", "xxxx   102\r\nxxxx   101\r\n");
    const std::string list = write("list.txt", readFile(fixturePath("checklist_fixed3.txt")));
    setSettingText(state, Setting::checkListFile, list);
    // 5, 7 and 26 are the widths of number, abbreviation and name: "    1", "Carexda" and "Carex
    // davalliana Sm." with 6 blanks behind it. The name keeps these blanks in the table.
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});

    ImportManager m;
    platform.fileAnswers = {table};
    openImportManager(m, state, platform);
    EXPECT_EQ(m.fileLine, table);
    platform.messageAnswers = {MsgResult::Yes};  // the abbreviations do carry a layer
    importManagerNext(m, state, platform);
    ASSERT_EQ(m.step, 1);
    EXPECT_EQ(m.title(), " Import Manager for TURBOVEG or Cornell Condensed File (Step 2/4)");
    EXPECT_TRUE(m.coversShown);
    ASSERT_TRUE(m.test);
    // A changed target: 3 % becomes 4 %.
    platform.inputAnswers = {std::string("4")};
    changeCoverTarget(m, platform, 1);
    importManagerNext(m, state, platform);
    EXPECT_EQ(m.checkListLook, CheckListLineLook::Accepted);
    importManagerNext(m, state, platform);
    ASSERT_TRUE(m.headerNumberFieldFound());  // "Releve Number" is accepted here too
    testImportHeaders(m, state, platform);
    ASSERT_TRUE(m.connection);
    // Records 102 and 101 each find their relevé. The third relevé has none and gets a record of
    // 10 blanks, so the data file still has one line for each relevé.
    EXPECT_EQ(m.connection->correct, 2);
    EXPECT_EQ(m.connection->withoutHeader, 1);
    EXPECT_TRUE(oldTableKept());  // nothing changed before the last step

    importManagerNext(m, state, platform);
    ASSERT_TRUE(m.finished);
    const Table& t = state.table;
    EXPECT_EQ(t.releveCount, 3);
    EXPECT_EQ(checkTableConsistency(t), "");
    EXPECT_EQ(t.speciesRecords[1].name, "Carex davalliana Sm.      ");
    EXPECT_EQ(t.speciesDataTexts[4], "Abbreviation: Unknown");
    // Where char is signed, 164 would read as -92; the cast makes the comparison hold either way.
    EXPECT_EQ(static_cast<unsigned char>(t.releveOccurrences[1][7]), 164);  // the changed target
    // Header records found their relevés by source number.
    EXPECT_EQ(readFile(headerDataWorkFile(state)), "xxxx   101\r\nxxxx   102\r\n          \r\n");
}

// Checks what step 3 says about the check list named in the settings, and that a refused list is
// also taken out of the settings while a good one stays.
TEST_F(ImportCommandsTest, ImportManagerStep3NamesARefusedCheckList) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    // A fixed-length check list whose second line is shorter than the first.
    const std::string refused = write("bad.txt", "    1CarexdaCarex davalliana Sm.      \r\n    2Ranu\r\n");
    const std::string good = write("list.txt", readFile(fixturePath("checklist_fixed3.txt")));
    struct Case {
        std::string setting;
        std::string line;
        CheckListLineLook look;
        std::string settingAfter;
    };
    // The refused list and the empty setting both end with an empty setting, but the line and its
    // look tell the two apart.
    const Case cases[] = {
        {refused, "No correct check list was opened...", CheckListLineLook::Rejected, ""},
        {"", "No check list is available...", CheckListLineLook::None, ""},
        {good, good, CheckListLineLook::Accepted, good},
    };
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});
    for (const Case& c : cases) {
        setSettingText(state, Setting::checkListFile, c.setting);
        ImportManager m;
        platform.fileAnswers = {table};
        openImportManager(m, state, platform);
        platform.messageAnswers = {MsgResult::Yes};
        importManagerNext(m, state, platform);
        // This second Next reaches the check list step, where m.step is 2.
        importManagerNext(m, state, platform);
        ASSERT_EQ(m.step, 2);
        EXPECT_EQ(m.checkListLine, c.line) << c.setting;
        EXPECT_EQ(m.checkListLook, c.look) << c.setting;
        EXPECT_EQ(settingText(state, Setting::checkListFile), c.settingAfter) << c.setting;
    }
}

// Step 3 shows the check list the settings name without opening the check
// list window; "Use check list" is ticked only beside a list it can use.
TEST_F(ImportCommandsTest, ImportManagerStep3OpensNoCheckListWindowUnasked) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    // The layout needs 5 + 7 + 26 = 38 characters a line; the first line has them, the second only
    // 9.
    const std::string refused = write("bad.txt", "    1CarexdaCarex davalliana Sm.      \r\n    2Ranu\r\n");
    const std::string good = write("list.txt", readFile(fixturePath("checklist_fixed3.txt")));
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});
    const struct {
        std::string setting;
        bool ticked;
    } cases[] = {{"", false}, {refused, false}, {good, true}};
    for (const auto& c : cases) {
        setSettingText(state, Setting::checkListFile, c.setting);
        ImportManager m;
        int windowsOpened = 0;
        // The manager calls this when it wants the check list window. Here it only counts, so an
        // unasked opening shows up as a number other than 0.
        m.openCheckListOptions = [&] { ++windowsOpened; };
        platform.fileAnswers = {table};
        openImportManager(m, state, platform);
        platform.messageAnswers = {MsgResult::Yes};
        importManagerNext(m, state, platform);
        importManagerNext(m, state, platform);
        ASSERT_EQ(m.step, 2) << c.setting;
        EXPECT_EQ(windowsOpened, 0) << c.setting;
        EXPECT_EQ(m.useCheckList, c.ticked) << c.setting;
        importManagerNext(m, state, platform);  // step 4 keeps the choice
        EXPECT_EQ(m.useCheckList, c.ticked) << c.setting;
        EXPECT_EQ(windowsOpened, 0) << c.setting;
    }
}

// Ticking "Use check list" with none available asks for one at once; the
// box stays ticked only when the chosen list is accepted.
TEST_F(ImportCommandsTest, ImportManagerUseCheckListAsksForOneWhenThereIsNone) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    const std::string good = write("list.txt", readFile(fixturePath("checklist_fixed3.txt")));
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});
    // The empty string plays a window closed without a choice, the other a window in which a
    // usable list was picked.
    for (const std::string& chosen : {std::string(), good}) {
        setSettingText(state, Setting::checkListFile, "");
        ImportManager m;
        int windowsOpened = 0;
        // Leaves its result in the settings, from where setUseCheckList reads the list after the
        // call.
        m.openCheckListOptions = [&] {
            ++windowsOpened;
            setSettingText(state, Setting::checkListFile, chosen);
        };
        platform.fileAnswers = {table};
        openImportManager(m, state, platform);
        platform.messageAnswers = {MsgResult::Yes};
        importManagerNext(m, state, platform);
        importManagerNext(m, state, platform);
        // The setting is empty at this point, so the box starts unticked and the tick below is
        // what asks for a list.
        ASSERT_FALSE(m.useCheckList);
        setUseCheckList(m, state, true);
        EXPECT_EQ(windowsOpened, 1);
        EXPECT_EQ(m.useCheckList, !chosen.empty()) << chosen;
        EXPECT_EQ(m.checkListLine, chosen.empty() ? "No check list is available..." : chosen);
        // With a list in use, unticking and ticking again asks nothing.
        setUseCheckList(m, state, false);
        setUseCheckList(m, state, true);
        // Unticking opens nothing. Ticking again opens the window a second time only if the first
        // one brought no list.
        EXPECT_EQ(windowsOpened, chosen.empty() ? 2 : 1);
    }
}

// The title counts the steps the user goes through: Next at the fourth imports.
TEST_F(ImportCommandsTest, ImportManagerTitleCountsFourSteps) {
    const std::string table = write("tab.cc!", readFile(fixturePath("cornell_multiline.cc!")));
    write("TAB.STR", "   1  Code\r\n   5  Releve Number\r\n");
    write("tab.exp", "xxxx   102\r\nxxxx   101\r\n");
    ImportManager m;
    platform.fileAnswers = {table};
    openImportManager(m, state, platform);
    EXPECT_EQ(m.title(), " Import Manager for TURBOVEG or Cornell Condensed File (Step 1/4)");
    platform.messageAnswers = {MsgResult::Yes};
    // These three calls move from 1/4 to 4/4 and leave the table alone; the fourth call, after the
    // loop, imports.
    for (const char* step : {"2/4", "3/4", "4/4"}) {
        importManagerNext(m, state, platform);
        EXPECT_EQ(m.title(), std::string(" Import Manager for TURBOVEG or Cornell Condensed File (Step ") + step + ")");
    }
    EXPECT_TRUE(oldTableKept());
    importManagerNext(m, state, platform);
    EXPECT_TRUE(m.finished);
    EXPECT_FALSE(oldTableKept());
}

// Two files fail at the first step, one for a negative number and one for its format line. In both
// cases the manager stays at step 0 and the old table is kept.
TEST_F(ImportCommandsTest, ImportManagerRefusedFileKeepsTheTable) {
    const std::string table = write("bad.cc!", "title\r\n(I5)\r\n    1    1  -2.000\r\n0000\r\nAaaaaaa0\r\n       1\r\n");
    ImportManager m;
    platform.fileAnswers = {table};
    openImportManager(m, state, platform);
    importManagerNext(m, state, platform);
    EXPECT_EQ(m.step, 0);
    EXPECT_NE(platform.lastMessage().find("negative"), std::string::npos);
    EXPECT_TRUE(oldTableKept());

    // The format line (F5) is not one the import takes. The manager then has no file, and its file
    // line says so in place of the path.
    const std::string noFormat = write("nf.cc!", "title\r\n(F5)\r\n");
    platform.fileAnswers = {noFormat};
    ImportManager n;
    openImportManager(n, state, platform);
    importManagerNext(n, state, platform);
    EXPECT_EQ(n.step, 0);
    EXPECT_EQ(n.fileLine, "No correct cc! file was opened...");
    EXPECT_EQ(platform.lastMessage(), "The file format is not correct!!!");
    importManagerNext(n, state, platform);  // no file: Next does nothing
    EXPECT_EQ(n.step, 0);
    EXPECT_TRUE(oldTableKept());
}

// Goes through the header dialog for a table that is already loaded. The first
// continueHeaderImport reads the files and returns false, testHeaderDialog counts the matches, and
// the second continueHeaderImport writes the work file and returns true.
TEST_F(ImportCommandsTest, HeaderDataImportOfALoadedTable) {
    // Records are matched by source number, so relevé 1 needs the 101 that one of them holds.
    state.table.releveNumbers[1].sourceNumber = 101;
    write("h.str", "   5  Relev\xE9 number\r\n");
    // Only the data file is chosen; h.str is found beside it although the case differs. Record 555
    // belongs to no relevé and is dropped, so the result has the single line of 101.
    const std::string exp = write("H.EXP", "xxxx   555\r\nxxxx   101\r\n");
    HeaderImportDialog dialog;
    platform.fileAnswers = {exp};
    EXPECT_FALSE(continueHeaderImport(state, platform, dialog));
    ASSERT_TRUE(dialog.test);
    EXPECT_EQ(dialog.fileLine, "h.str\rH.EXP");
    testHeaderDialog(state, platform, dialog);
    ASSERT_TRUE(dialog.connection);
    EXPECT_EQ(dialog.connection->correct, 1);
    EXPECT_EQ(dialog.connection->withoutHeader, 0);
    EXPECT_TRUE(continueHeaderImport(state, platform, dialog));
    EXPECT_EQ(readFile(headerDataWorkFile(state)), "xxxx   101\r\n");
}

}  // namespace
}  // namespace kavro
