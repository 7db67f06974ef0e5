/*
 * Checks how species check lists, which pair a short abbreviation with a full species name, are
 * read, tested and applied. A CheckListLayout says how a line is divided; readCheckList turns text
 * into entries under that layout, and expandSpeciesAbbreviations writes matching entries into a
 * Table. The fixture class drives the interactive structure test through a ScriptedPlatform, whose
 * answers have to be queued before run() is called, and gathers the lines sent to the viewer in
 * shownLines. The other tests work on strings and fixture files with no platform.
 */
#include "core/import/turboveg_cornell/checklist.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/import/turboveg_cornell/header_import.h"
#include "core/model/table.h"
#include "support/scripted_platform.h"
#include "core/util/numtext.h"

namespace kavro {
namespace {

std::string fixturePath(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/import/turboveg/" + name; }
// Binary mode keeps the line ends exactly as stored. A file that cannot be opened gives an empty
// string here, so it shows up only in the caller's checks.
std::string fixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CheckList, EveryLayoutGivesTheSameEntries) {
    struct Case {
        const char* file;
        CheckListLayout layout;
        bool numbered;  // ID numbers from the file
    };
    // The second case pairs an ID width of 99 with a two-field layout: it can pass only if that
    // width plays no part when the line has no ID.
    const std::vector<Case> cases = {
        {"checklist_fixed3.txt", CheckListLayout{false, true, 5, 7, 26, false}, true},
        {"checklist_fixed2.txt", CheckListLayout{false, false, 99, 7, 38, false}, false},
        {"checklist_comma3.txt", CheckListLayout{true, true, 5, 7, 38, false}, true},
        {"checklist_comma2.txt", CheckListLayout{true, false, 5, 7, 38, false}, false},
    };
    for (const Case& c : cases) {
        const CheckListRead read = readCheckList(fixture(c.file), c.file, c.layout);
        ASSERT_FALSE(read.problem) << c.file;
        ASSERT_EQ(read.entries.size(), 3u) << c.file;  // the ruler is no entry
        // Two-field lists carry no ID, so there the number 2 comes from the entry's place in the
        // list.
        EXPECT_EQ(read.entries[1].number, 2) << c.file;
        EXPECT_EQ(read.entries[1].abbreviation, "Ranuaco") << c.file;
        // Fixed columns can leave padding blanks after the name; trimming lets all four layouts
        // share one expected value.
        EXPECT_EQ(trimRight(read.entries[1].name), "Ranunculus aconitifolius") << c.file;
        EXPECT_TRUE(closedCheckListTest(fixture(c.file), c.layout)) << c.file;
    }
}

TEST(CheckList, RulersFixTheFieldSet) {
    const auto three = parseRuler("----I------I-------------------------I");
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->threeFields);
    EXPECT_EQ(three->idWidth, 5);
    EXPECT_EQ(three->abbreviationWidth, 7);
    EXPECT_EQ(three->nameWidth, 26);
    const auto two = parseRuler("------I--------------I-----I---I");  // four capitals: two fields
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->threeFields);
    EXPECT_EQ(two->abbreviationWidth, 7);
    EXPECT_FALSE(parseRuler("------I"));
    EXPECT_FALSE(isRulerLine("--i-----"));
}

TEST(CheckList, EncodedNamesDecode) {
    const std::string name = "Carex davalliana Sm.                  ";  // 38 wide
    const std::string field = encodeCheckListName(name);
    // The marker stands in the last column of the 38-wide field, which is index 37.
    EXPECT_EQ(field[37], kCheckListMarker);
    EXPECT_EQ(decodeCheckListName(field), name);
    // The 5-wide ID and 7-wide abbreviation stay plain in front of the encoded field. The last
    // layout flag, set only in this test, makes the reader decode the name, which keeps its
    // trailing blanks.
    const std::string line = "    1Carexda" + field;
    const CheckListRead read = readCheckList(line + "\r\n", "e", CheckListLayout{false, true, 5, 7, 38, true});
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, name);
}

TEST(CheckList, ExpansionReplacesNamesAndNotesUnknownOnce) {
    Table t;
    t.speciesRowCount = t.shownSpeciesCount = 4;
    t.speciesRecords[1] = {1, "Carexda", 1};
    t.speciesRecords[2] = {2, "carexda", 2};  // letter case counts
    t.speciesRecords[3] = {3, "Carexda ", 3};  // blanks at the ends do not
    t.speciesRecords[4] = {4, "Unknown", 4};
    t.speciesDataTexts[4] = "note";
    const CheckListRead list =
        readCheckList(fixture("checklist_fixed3.txt"), "c", CheckListLayout{false, true, 5, 7, 26, false});
    EXPECT_EQ(expandSpeciesAbbreviations(t, list.entries), 2);
    // The name is taken over with its padding: 20 characters and 6 blanks fill the 26-wide field.
    EXPECT_EQ(t.speciesRecords[1].name, "Carex davalliana Sm.      ");
    EXPECT_EQ(t.speciesRecords[1].number, 1);
    EXPECT_EQ(t.speciesRecords[3].number, 1);  // the first entry from the one matched last
    // Row 2 had no text, so the note stands alone; row 4 had one, so the note follows it after ";
    // ".
    EXPECT_EQ(t.speciesDataTexts[2], "Abbreviation: Unknown");
    EXPECT_EQ(t.speciesDataTexts[4], "note; Abbreviation: Unknown");
    // A second run has to recognise the note both as the whole text and behind another text, or it
    // would be appended again.
    expandSpeciesAbbreviations(t, list.entries);
    EXPECT_EQ(t.speciesDataTexts[4], "note; Abbreviation: Unknown");
    EXPECT_EQ(t.speciesDataTexts[2], "Abbreviation: Unknown");
}

TEST(CheckList, ALongListIsReadWhole) {
    std::string text;
    // These lines hold no ID, so the 39999 expected below is the line's position. 40000 entries
    // also go past 32767, the largest signed 16-bit value, so counts and numbers need a wider
    // type.
    for (int i = 1; i <= 40000; ++i) text += "A" + std::to_string(i) + ",Name " + std::to_string(i) + "\r\n";
    const CheckListRead read = readCheckList(text, "c", CheckListLayout{true, false, 5, 7, 38, false});
    ASSERT_EQ(read.entries.size(), 40000u);
    Table t;
    t.speciesRowCount = 1;
    t.speciesRecords[1] = {1, "A39999", 1};
    expandSpeciesAbbreviations(t, read.entries);
    EXPECT_EQ(t.speciesRecords[1].name, "Name 39999");
    EXPECT_EQ(t.speciesRecords[1].number, 39999);
}

// Runs the structure test without a user. GoogleTest builds a new object for each test, so queued
// answers, recorded messages and shownLines do not carry over.
class CheckListStructureTest : public ::testing::Test {
protected:
    std::string write(const std::string& bytes) {
        // One file per test and process: ctest runs the tests side by side.
        const std::string path = ::testing::TempDir() + "/kavro_checklist_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(::getpid()) + ".txt";
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // in the file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    ScriptedPlatform platform;
    std::vector<std::int64_t> shownLines;
    // The callback takes the viewer's place and only records the requested line. The run changes r
    // in place, so tests read the resulting layout and flags from it afterwards.
    bool run(CheckListTestRun& r) {
        return testCheckListStructure(r, platform, [&](std::int64_t line) { shownLines.push_back(line); });
    }
};

TEST_F(CheckListStructureTest, ARulerSetsTheLayoutAndAPassingFileIsAccepted) {
    // The starting layout has the wrong delimiter, field count and widths, so the values expected
    // below must come from the ruler: 5 + 7 + 26 = 38.
    CheckListTestRun r{fixturePath("checklist_fixed3.txt"), CheckListLayout{true, false, 1, 1, 1, false}};
    EXPECT_TRUE(run(r));
    EXPECT_FALSE(r.layout.commaDelimited);
    EXPECT_TRUE(r.layout.threeFields);
    EXPECT_EQ(r.layout.lineLength(), 38);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CheckListStructureTest, ALongerLineIsShownInTheViewer) {
    // The first four lines have the 7 + 4 = 11 characters the layout asks for; the fifth has 7 + 5
    // = 12.
    const std::string path = write("AAAAAAAbbbb\r\nBBBBBBBcccc\r\nCCCCCCCdddd\r\nDDDDDDDeeee\r\nEEEEEEEfffff\r\n");
    CheckListTestRun r{path, CheckListLayout{false, false, 5, 7, 4, false}};
    platform.messageAnswers = {MsgResult::No, MsgResult::Yes};  // not comma delimited; open at the line
    EXPECT_FALSE(run(r));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[0].text.find("a different string length at line 5."), std::string::npos);
    EXPECT_EQ(shownLines, std::vector<std::int64_t>{5});
    EXPECT_TRUE(r.excerptCleared);
}

TEST_F(CheckListStructureTest, TheWidthQuestionsCanBeCancelled) {
    const std::string path = write("AAAAAAAbbbb\r\nBBBBBBBcccc\r\n");
    CheckListTestRun r{path, CheckListLayout{false, false, 5, 7, 38, false}};
    // The lines have 11 characters where the layout wants 7 + 38 = 45, so widths are asked for. 40
    // lies outside 1 to 8 and brings the question back; nullopt then cancels it.
    platform.inputAnswers = {std::string("40"), std::nullopt};
    EXPECT_FALSE(run(r));
    ASSERT_GE(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[0].text.find("(11 characters)"), std::string::npos);
    EXPECT_EQ(platform.messages[1].text,
              "Abbreviation length: \"40\" is not accepted.\rType a whole number from 1 to 8.");
    EXPECT_EQ(platform.inputs.size(), 2u);  // the cancel ended the questions
    // Neither the refused 40 nor the cancel may touch the width the run started with.
    EXPECT_EQ(r.layout.abbreviationWidth, 7);
}

TEST_F(CheckListStructureTest, AnIdBelowOneIsNamedByItsLine) {
    const std::string path = write("1,A,a\r\n2,B,b\r\n0,C,c\r\n");
    CheckListTestRun r{path, CheckListLayout{true, true, 5, 7, 38, false}};
    platform.messageAnswers = {MsgResult::No};
    EXPECT_FALSE(run(r));
    EXPECT_NE(platform.lastMessage().find("The ID number at line 3 is not correct."), std::string::npos);
    // After the answer No the flag stays false; in the longer-line test, where the viewer is
    // opened, it becomes true.
    EXPECT_FALSE(r.excerptCleared);
    // The closed test refuses an ID of 0 from text and layout alone, with no platform to ask.
    EXPECT_FALSE(closedCheckListTest("1,A,a\r\n0,C,c\r\n", r.layout));
}

TEST(CheckListExcerpt, HeaderAndRows) {
    const auto rows = checkListExcerpt(fixture("checklist_comma2.txt"), CheckListLayout{true, false, 5, 7, 38, false});
    // One header and three entries. A row is 7 characters, a bar and 24 characters of name, so the
    // layout's name width of 38 does not set the column.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Sh.cut |Species name -----------");
    EXPECT_EQ(rows[1], "Carexda|Carex davalliana Sm.    ");
}

}  // namespace
}  // namespace kavro
