/*
 * Checks that the program's settings survive the trip between the live state and a 200-line text
 * file in which a value is known by its line number, not by its label. Most tests put a file on
 * disk or fill an AppState, call readSettingsFile or writeSettingsFile, and then look at the
 * settings array, the fields derived from it, or the raw bytes. Setting numbers start at 1 while
 * the vectors of file lines start at 0, so setting 11 is lines[10]. The scripted platform stands
 * in for the user and the clock, which lets messages and elapsed seconds be checked. The later
 * tests cover the recent-file list, number conversion and the table of defaults.
 */
#include "core/app/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "support/scripted_platform.h"
#include "core/app/shell/shell_test_support.h"

namespace kavro {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::settingsText;
using testing::TempFolder;
using testing::writeBytes;

// Gives each test its own temporary folder as program folder and working folder. Tests that build
// a second AppState copy only programFolder into it, which is enough for it to find the same file.
class Settings : public ::testing::Test {
protected:
    Settings() {
        state.programFolder = folder.str();
        state.workingFolder = folder.str();
    }
    // Writes a file whose lines are given by number (others empty), up to count lines.
    void writeFile(const std::map<int, std::string>& values, int count = 200) {
        // Creates all the lines first, so the gaps between the given numbers stay in the file as
        // empty lines and later values keep their positions.
        std::vector<std::string> lines(static_cast<std::size_t>(count));
        // Keys must lie in 1..count, because the index is not checked: key 11 fills lines[10], and
        // key 0 would point outside the vector.
        for (const auto& [k, v] : values) lines[static_cast<std::size_t>(k - 1)] = v;
        writeBytes(settingsFilePath(state), settingsText(lines));
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    TempFolder folder;
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(Settings, WriterWrites200KeyedLinesWithCrLf) {
    state.settings[9] = "carried";
    state.settings[150] = "free line";
    ASSERT_TRUE(writeSettingsFile(state, platform));
    const std::string bytes = readBytes(settingsFilePath(state));
    const auto lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 200u);
    // The last line is also ended with CR LF, not only separated from the one before it.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(lines[8], "Empty::carried");
    EXPECT_EQ(lines[6], "Relev\xE9 colour::0");
    // The literal is split after \xFD because a hex escape takes in all the hex digits that
    // follow, and the c of "ch" would be one. Calling rfind with position 0 can match only at the
    // start, so this tests the prefix and leaves the value open.
    EXPECT_EQ(lines[76].rfind("Signifikance FET u synoptick\xFD" "ch tabulek::", 0), 0u);
    EXPECT_EQ(lines[120].rfind("Position of form20b_top::", 0), 0u);
    EXPECT_EQ(lines[149], "free line");
    EXPECT_EQ(lines[199], "");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Settings, ALineEndInsideAValueMovesNoOtherLine) {
    state.settings[1] = "/data/odd\nname.zmb";
    state.settings[9] = "a\r\nb";
    ASSERT_TRUE(writeSettingsFile(state, platform));
    const auto lines = crlfLines(readBytes(settingsFilePath(state)));
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0], "Path1::/data/odd name.zmb");
    EXPECT_EQ(lines[8], "Empty::a  b");
    EXPECT_EQ(lines[10], "Fidelity type::2");
}

// All 200 lines get a text first, and then the live fields are set to something else. Lines that
// mirror a live field must therefore be written from the field and not from the old "v" text, or
// the values read back would be wrong.
TEST_F(Settings, RoundTripKeepsEveryLineAndTheLiveState) {
    for (int k = 1; k <= 200; ++k) state.settings[static_cast<std::size_t>(k)] = "v" + std::to_string(k);
    state.selectors.speciesColourIndex = 3;
    state.selectors.releveColourIndex = 1;
    state.selectors.mergeColourIndex = 7;
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 2;
    state.fidelityMeasureIndex = 13;
    state.fetSignificance = 1.30103;
    state.shell.canvasFont = {"DejaVu Sans Mono", 11.25, true};
    ASSERT_TRUE(writeSettingsFile(state, platform));

    // Reads into a new state, so nothing can pass merely because it was still in memory. Only the
    // program folder is copied, to find the file.
    AppState read;
    read.programFolder = state.programFolder;
    readSettingsFile(read, platform);
    // Lines that no default touches come back as written.
    for (int k : {9, 10, 17, 38, 40, 42, 51, 67, 75, 96, 121, 122, 200})
        EXPECT_EQ(read.settings[static_cast<std::size_t>(k)], "v" + std::to_string(k)) << "line " << k;
    EXPECT_EQ(read.selectors.speciesColourIndex, 3);
    EXPECT_EQ(read.selectors.releveColourIndex, 1);
    EXPECT_EQ(read.selectors.mergeColourIndex, 7);
    EXPECT_TRUE(read.selectors.separatorHierarchy);
    EXPECT_EQ(read.selectors.separatorLevelIndex, 2);
    EXPECT_EQ(read.fidelityMeasureIndex, 13);
    // The number passes through text, so this also shows that enough digits are written for it to
    // come back as the same double.
    EXPECT_DOUBLE_EQ(read.fetSignificance, 1.30103);
    EXPECT_EQ(read.shell.canvasFont.name, "DejaVu Sans Mono");
    EXPECT_DOUBLE_EQ(read.shell.canvasFont.size, 11.25);
    EXPECT_TRUE(read.shell.canvasFont.bold);
}

// On a labelled line only the first "::" separates label from value, so "Empty::a::b::c" gives
// "a::b::c". On an unlabelled line nothing may be cut off, or "::lead::trail::" would lose its
// start.
TEST_F(Settings, ValuesHoldingDoubleColonsSurviveRepeatedRoundTrips) {
    // A labelled line and unlabelled ones (a web address, the correction's file).
    const std::map<int, std::string> values = {{9, "a::b::c"},
                                               {122, "http://host::8080/a::b"},
                                               {150, "x::y"},
                                               {200, "::lead::trail::"}};
    for (const auto& [k, v] : values) state.settings[static_cast<std::size_t>(k)] = v;
    // Writes and reads the same state three times, so a value that lost or gained a piece on each
    // pass would drift away from the original.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(writeSettingsFile(state, platform));
        readSettingsFile(state, platform);
    }
    for (const auto& [k, v] : values) EXPECT_EQ(state.settings[static_cast<std::size_t>(k)], v) << "line " << k;
}

// A missing file is a normal first start: the reader fills in the defaults and shows no message.
// The derived fields must be set as well, not only the texts.
TEST_F(Settings, MissingFileGivesTheDefaults) {
    readSettingsFile(state, platform);
    const auto& s = state.settings;
    EXPECT_EQ(s[77], "3");
    EXPECT_EQ(s[28], "5");
    EXPECT_EQ(s[29], "7");
    EXPECT_EQ(s[30], "38");
    // The default is a row of right-aligned numbers, each 6 characters wide, from 0 to 100: 101
    // numbers times 6 gives 606 characters, and the last one starts at offset 600.
    EXPECT_EQ(s[31].size(), 606u);
    EXPECT_EQ(s[31].substr(0, 12), "     0     1");
    EXPECT_EQ(s[31].substr(600), "   100");
    EXPECT_EQ(s[11], "2");
    EXPECT_EQ(s[20], "100");
    EXPECT_EQ(s[21], "100");
    EXPECT_EQ(s[39], "100");
    EXPECT_EQ(s[41], "100");
    EXPECT_EQ(s[54], "50");
    EXPECT_EQ(s[55], "No");
    EXPECT_EQ(s[56], "2");
    EXPECT_EQ(s[57], "12910532");
    EXPECT_EQ(s[58], "8454016");
    EXPECT_EQ(s[22], "100");
    EXPECT_EQ(s[82], "100");
    EXPECT_EQ(s[79], "16777215");
    EXPECT_EQ(s[80], "16777215");
    EXPECT_EQ(state.table.maxReleves, 30000);
    EXPECT_EQ(state.table.maxSpecies, 5000);
    EXPECT_EQ(state.fidelityMeasureIndex, 2);
    EXPECT_EQ(state.standardisationMode, 2);
    EXPECT_FALSE(state.selectors.separatorHierarchy);
    EXPECT_EQ(state.selectors.separatorLevelIndex, 0);
    EXPECT_TRUE(state.shell.menuItems["simil"].enabled);
    for (const auto& item : state.shell.recentFileItems) EXPECT_FALSE(item.visible);
    EXPECT_EQ(state.displaySymbols[161], "r");  // scale 0
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Settings, ShortFileReadsWithDefaultsForTheMissingLines) {
    writeFile({{1, "Path1::/data/a.zmb"}, {11, "Fidelity type::13"}}, 12);
    readSettingsFile(state, platform);
    EXPECT_EQ(state.settings[1], "/data/a.zmb");
    EXPECT_EQ(state.fidelityMeasureIndex, 13);
    EXPECT_EQ(state.settings[77], "3");
    EXPECT_EQ(state.settings[39], "100");
    EXPECT_EQ(state.table.maxReleves, 30000);
}

// Lines after the 200th are accepted but not kept: a file of 300 lines is read without harm and
// shrinks to 200 at the next write.
TEST_F(Settings, LongFileIsReadAndWrittenBackWith200Lines) {
    std::map<int, std::string> values{{11, "Fidelity type::4"}, {250, "extra"}};
    writeFile(values, 300);
    readSettingsFile(state, platform);
    EXPECT_EQ(state.fidelityMeasureIndex, 4);
    ASSERT_TRUE(writeSettingsFile(state, platform));
    EXPECT_EQ(crlfLines(readBytes(settingsFilePath(state))).size(), 200u);
}

// The label's text is not compared, so a changed label does no damage; the value is what follows
// the first "::". The limit of 1000 applies to the value alone: if "Esy::" counted too, only 995
// characters would be left.
TEST_F(Settings, ValuesArePositionalAndCutAt1000Characters) {
    writeFile({{5, "edited key::"}, {11, "abc"}, {38, "whatever::2024-01-01::x"}, {40, "Esy::" + std::string(1200, 'x')}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.settings[11], "2");  // "abc" reads as 0
    EXPECT_EQ(state.settings[38], "2024-01-01::x");
    EXPECT_EQ(state.settings[40].size(), 1000u);
}

// One file mixes LF and CR and has no line end after its last line, which must still be read.
TEST_F(Settings, ReaderAcceptsLfAndCrLineEnds) {
    writeBytes(settingsFilePath(state), "a::/x/1.zmb\nb::/x/2.zmb\rc::/x/3.zmb");
    readSettingsFile(state, platform);
    EXPECT_EQ(state.settings[1], "/x/1.zmb");
    EXPECT_EQ(state.settings[2], "/x/2.zmb");
    EXPECT_EQ(state.settings[3], "/x/3.zmb");
}

// A limit outside its range takes the default instead of the nearest bound: 1000001 gives 30000,
// not 1000000. Both ends of a range are allowed, and a fraction is rounded, so 50000.4 gives
// 50000.
TEST_F(Settings, LimitsAreClamped) {
    struct Case {
        std::string releves, species;
        std::int32_t maxReleves, maxSpecies;
    };
    for (const Case& c : {Case{"1000000", "15000", 1000000, 15000}, Case{"1000001", "4999", 30000, 5000},
                          Case{"29999", "15001", 30000, 5000}, Case{"30000", "5000", 30000, 5000},
                          Case{"50000.4", "6000", 50000, 6000}, Case{"lots", "", 30000, 5000}}) {
        AppState fresh;
        fresh.programFolder = folder.str();
        writeFile({{52, "Relev\xE9 dimension::" + c.releves}, {53, "Species dimension::" + c.species}});
        readSettingsFile(fresh, platform);
        EXPECT_EQ(fresh.table.maxReleves, c.maxReleves) << c.releves;
        EXPECT_EQ(fresh.table.maxSpecies, c.maxSpecies) << c.species;
        // The array has one element more than the limit, so the limit itself is a valid index.
        EXPECT_EQ(fresh.table.releveOccurrences.size(), static_cast<std::size_t>(c.maxReleves) + 1);
    }
}

// Nonzero counts mark the table as loaded. The file asks for 40000, but the limit and the array
// keep their sizes, since changing them under loaded data would break the link between the two.
TEST_F(Settings, NewLimitsDoNotResizeALoadedTable) {
    state.table.releveCount = 2;
    state.table.speciesRowCount = 2;
    writeFile({{52, "x::40000"}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.table.maxReleves, 30000);
    EXPECT_EQ(state.table.releveOccurrences.size(), 30001u);
}

TEST_F(Settings, ThresholdPairsAreComparedAsNumbers) {
    writeFile({{21, "x::60"}, {39, "x::100"}, {20, "x::90"}, {41, "x::80"}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.settings[21], "60");
    EXPECT_EQ(state.settings[39], "100");
    EXPECT_EQ(state.settings[41], "90");

    // The writer settles a conflict the other way, by lowering the lower limit: 70 against 50
    // becomes 50. It changes the live state too, which is why no read is needed before the check.
    state.settings[39] = "50";
    state.settings[21] = "70";
    writeSettingsFile(state, platform);
    EXPECT_EQ(state.settings[21], "50");
}

// What the Options dialog stores comes back after a restart: black (0) and
// limits of 0 are values; only a line with no number takes its default.
TEST_F(Settings, StoredThresholdsAndColoursSurviveARestart) {
    struct Case {
        std::map<int, std::string> stored;
        std::map<int, std::string> read;
    };
    const std::vector<Case> cases = {
        {{{20, "10"}, {41, "0"}}, {{20, "0"}, {41, "0"}}},  // the writer orders the pair, nothing resets it
        {{{20, "0"}, {41, "0"}}, {{20, "0"}, {41, "0"}}},
        {{{21, "0"}, {39, "0"}}, {{21, "0"}, {39, "0"}}},
        {{{22, "0"}, {82, "0"}, {79, "0"}, {80, "0"}}, {{22, "0"}, {82, "0"}, {79, "0"}, {80, "0"}}},
        {{{57, "0"}, {58, "0"}, {59, "0"}, {60, "0"}}, {{57, "0"}, {58, "0"}, {59, "0"}, {60, "0"}}},
        {{{41, ""}, {20, ""}}, {{20, "100"}, {41, "100"}}},
        {{{39, "abc"}, {21, ""}}, {{21, "100"}, {39, "100"}}},
        {{{22, ""}, {79, "0"}}, {{22, "100"}, {82, "100"}, {79, "16777215"}, {80, "16777215"}}},
        {{{82, ""}, {22, "30"}, {80, "255"}}, {{22, "30"}, {82, "100"}, {80, "16777215"}}},
        {{{57, ""}, {60, "-5"}, {79, "99999999"}}, {{57, "12910532"}, {60, "8454016"}, {79, "16777215"}}},
    };
    for (const Case& c : cases) {
        AppState before;
        before.programFolder = folder.str();
        // The folder is shared by the whole loop, so from the second case on this reads the file
        // the previous case wrote. Lines a case does not set therefore carry over, and the order
        // of the cases matters.
        readSettingsFile(before, platform);
        for (const auto& [line, value] : c.stored) before.settings[static_cast<std::size_t>(line)] = value;
        ASSERT_TRUE(writeSettingsFile(before, platform));
        AppState after;
        after.programFolder = folder.str();
        readSettingsFile(after, platform);
        for (const auto& [line, value] : c.read)
            EXPECT_EQ(after.settings[static_cast<std::size_t>(line)], value) << "line " << line;
    }
}

// Line 44 is the table's bold flag only; the species-data import keeps its
// name position in line 131. An older file's position moves there.
TEST_F(Settings, SpeciesDataImportPositionHasALineOfItsOwn) {
    EXPECT_EQ(static_cast<int>(Setting::speciesDataNamePosition), 131);
    struct Case {
        std::string line44, line131;
        std::string read44, read131;
    };
    for (const Case& c : {Case{"5", "", "0", "5"}, Case{"1", "", "1", ""}, Case{"7", "3", "7", "3"},
                          Case{"0", "9", "0", "9"}}) {
        writeFile({{44, "Species data1::" + c.line44}, {131, c.line131}});
        AppState fresh;
        fresh.programFolder = folder.str();
        readSettingsFile(fresh, platform);
        EXPECT_EQ(fresh.settings[44], c.read44) << c.line44 << "/" << c.line131;
        EXPECT_EQ(fresh.settings[131], c.read131) << c.line44 << "/" << c.line131;
    }
    setSettingText(state, Setting::speciesDataNamePosition, "12");
    setSettingText(state, Setting::speciesInfoData1, "1");
    ASSERT_TRUE(writeSettingsFile(state, platform));
    const auto lines = crlfLines(readBytes(settingsFilePath(state)));
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[43], "Species data1::1");
    EXPECT_EQ(lines[130], "12");
}

// Text without a number, a value as low as 0.5 and one too large for a double all give 3, while
// 1e10 is kept. The same state is read each time, so 1e999 giving 3 right after a 4 shows that the
// earlier value does not linger.
TEST_F(Settings, FetSignificanceFallsBackTo3) {
    for (const auto& [text, expected] : std::vector<std::pair<std::string, double>>{
             {"0.5", 3.0}, {"", 3.0}, {"abc", 3.0}, {"1.30103", 1.30103}, {"4", 4.0},
             {"1e999", 3.0}, {"1e10", 1e10}}) {
        writeFile({{77, "k::" + text}});
        readSettingsFile(state, platform);
        EXPECT_DOUBLE_EQ(state.fetSignificance, expected) << text;
    }
}

// An unreadable size discards the stored font name as well, because name and size are replaced
// together. The bold flag is read on its own and stays.
TEST_F(Settings, BadFontSizeFallsBackToCourierNewAndKeepsBold) {
    writeFile({{33, "k::Liberation Mono"}, {34, "k::big"}, {35, "k::True"}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.shell.canvasFont.name, "Courier New");
    EXPECT_TRUE(state.shell.canvasFont.bold);
}

// A hierarchy number other than 0 switches it on, as 5 does; empty or unreadable text leaves it
// off. A level that is out of range, such as 9 or -1, becomes 0, and 2.4 is rounded to 2. The two
// lines are judged separately.
TEST_F(Settings, SeparatorHierarchyAndLevel) {
    struct Case {
        std::string hierarchy, level;
        bool on;
        int index;
    };
    for (const Case& c : {Case{"1", "3", true, 3}, Case{"0", "9", false, 0}, Case{"5", "", true, 0},
                          Case{"", "-1", false, 0}, Case{"abc", "2.4", false, 2}}) {
        AppState fresh;
        fresh.programFolder = folder.str();
        writeFile({{36, "k::" + c.hierarchy}, {37, "k::" + c.level}});
        readSettingsFile(fresh, platform);
        EXPECT_EQ(fresh.selectors.separatorHierarchy, c.on) << c.hierarchy;
        EXPECT_EQ(fresh.selectors.separatorLevelIndex, c.index) << c.level;
    }
}

TEST_F(Settings, ColourSelectorsRenameTheirMenuItems) {
    writeFile({{6, "k::1"}, {7, "k::5"}, {8, "k::2"}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.shell.menuItems["druhmaza"].caption, "D&elete RED Species");
    EXPECT_EQ(state.shell.menuItems["vlev(0)"].caption, "&Left YELLOW Relev\xE9s");
    EXPECT_EQ(state.shell.menuItems["sloucdruh"].caption, "&Merge BLUE Species");
}

// The item is enabled by default, as the test for a missing file shows, so only the 1 in this line
// can have switched it off.
TEST_F(Settings, MatchingMenuFollowsLine83) {
    writeFile({{83, "k::1"}});
    readSettingsFile(state, platform);
    EXPECT_FALSE(state.shell.menuItems["simil"].enabled);
}

TEST_F(Settings, RecentFilesMoveToTheTop) {
    for (int k = 1; k <= 4; ++k) state.settings[static_cast<std::size_t>(k)] = "/d/" + std::to_string(k) + ".zmb";
    // Only the entries above the old place move down by one: 1 and 2 shift, and 4 stays where it
    // was.
    moveToRecentFiles(state, "/d/3.zmb");
    EXPECT_EQ(state.settings[1], "/d/3.zmb");
    EXPECT_EQ(state.settings[2], "/d/1.zmb");
    EXPECT_EQ(state.settings[3], "/d/2.zmb");
    EXPECT_EQ(state.settings[4], "/d/4.zmb");
    // A path not yet in the list pushes out the last one. The list is now new, 3, 1, 2, and 4 is
    // gone.
    moveToRecentFiles(state, "/d/new.zmb");
    EXPECT_EQ(state.settings[1], "/d/new.zmb");
    EXPECT_EQ(state.settings[4], "/d/2.zmb");
    moveToRecentFiles(state, "/ab");  // too short to be a path
    EXPECT_EQ(state.settings[1], "/d/new.zmb");
}

// One call has to do three things: reorder the list, refresh the menu and write the file. The
// working folder is changed so that the caption shortens to the bare name; the settings file still
// goes to the program folder.
TEST_F(Settings, RememberedRecentFileReachesTheMenu) {
    state.workingFolder = "/data";
    rememberRecentFile(state, platform, "/data/t.zmb");
    EXPECT_EQ(state.shell.recentFileItems[0].caption, "&1  t.zmb");
    EXPECT_TRUE(state.shell.recentFileItems[0].visible);
    EXPECT_FALSE(state.shell.recentFileItems[1].visible);
    EXPECT_EQ(readBytes(settingsFilePath(state)).rfind("Path1::/data/t.zmb\r\n", 0), 0u);
}

TEST(RecentFileCaption, ShortensLongPathsOutsideTheWorkingFolder) {
    EXPECT_EQ(recentFileCaption(1, "/home/u/t.zmb", "/home/u"), "&1  t.zmb");
    // A file in a subfolder does not count as being in the working folder, so its path stays
    // whole.
    EXPECT_EQ(recentFileCaption(2, "/home/u/sub/t.zmb", "/home/u"), "&2  /home/u/sub/t.zmb");
    EXPECT_EQ(recentFileCaption(3, "/t.zmb", "/"), "&3  t.zmb");
    EXPECT_EQ(recentFileCaption(1, "", "/home"), "");
    EXPECT_EQ(recentFileCaption(1, "/ab", "/home"), "");
    // 70 characters: the tail after the first "/" among the last 51.
    const std::string path = "/aaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccc/dd.zmb";
    ASSERT_EQ(path.size(), 70u);
    // The last 51 of the 70 characters start at index 19, inside the a's. The first "/" from there
    // is at index 21, so the tail begins at 22 and has 48 characters. It is joined to the first
    // three characters by "...", which avoids cutting a folder name in the tail.
    EXPECT_EQ(recentFileCaption(4, path, "/elsewhere"), "&4  /aa...bbbbbbbbbbbbbbbbbbbb/cccccccccccccccccccc/dd.zmb");
}

TEST_F(Settings, RunningTotalAddsTheSessionAtEveryWrite) {
    state.settings[32] = "1000";
    state.shell.sessionStartTime = 100.0;
    platform.clockSeconds = 160.0;
    // Adds 160 - 100 = 60 seconds to the stored 1000. The second write may add only the 40 seconds
    // since this one; counting from the session start again would give 1160.
    writeSettingsFile(state, platform);
    EXPECT_EQ(state.settings[32], "1060");
    platform.clockSeconds = 200.0;
    writeSettingsFile(state, platform);
    EXPECT_EQ(state.settings[32], "1100");
}

TEST_F(Settings, AFailedWriteIsToldOncePerRun) {
    // A plain file stands where a folder is needed, so the write fails even for a user who may
    // write anywhere.
    const std::string blocker = folder.file("not-a-folder");
    writeBytes(blocker, "x");
    state.programFolder = blocker + "/kavro";
    EXPECT_FALSE(writeSettingsFile(state, platform));
    // The second failure still returns false, but the user is not told again.
    EXPECT_FALSE(writeSettingsFile(state, platform));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("kavro.ini"), std::string::npos);
}

// The first write creates the file and the second replaces it. In both cases just the settings
// file may remain in the folder.
TEST_F(Settings, WriteLeavesNoTemporaryFile) {
    ASSERT_TRUE(writeSettingsFile(state, platform));
    ASSERT_TRUE(writeSettingsFile(state, platform));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.str())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Numbers far outside int in the lines that become indexes and modes are
// never cast: each reads as its line's default.
TEST_F(Settings, HugeNumbersReadAsTheDefault) {
    // 2147483648 is the first whole number above the 32-bit range, and 1e999 does not even fit a
    // double.
    for (const std::string huge : {"1e10", "-1e10", "2147483648", "1e999", "-1e999"}) {
        AppState fresh;
        fresh.programFolder = folder.str();
        writeFile({{6, "k::" + huge}, {7, "k::" + huge}, {8, "k::" + huge}, {11, "k::" + huge},
                   {36, "k::" + huge + "x"}, {56, "k::" + huge}, {52, "k::" + huge}});
        readSettingsFile(fresh, platform);
        EXPECT_EQ(fresh.selectors.speciesColourIndex, 0) << huge;
        EXPECT_EQ(fresh.selectors.releveColourIndex, 0) << huge;
        EXPECT_EQ(fresh.selectors.mergeColourIndex, 0) << huge;
        EXPECT_EQ(fresh.fidelityMeasureIndex, 2) << huge;
        // The stored text is corrected along with the index, so the bad number is not written back
        // later.
        EXPECT_EQ(settingText(fresh, Setting::fidelityType), "2") << huge;
        EXPECT_FALSE(fresh.selectors.separatorHierarchy) << huge;
        EXPECT_EQ(fresh.standardisationMode, 2) << huge;
        EXPECT_EQ(settingText(fresh, Setting::standardisation), "2") << huge;
        EXPECT_EQ(fresh.table.maxReleves, 30000) << huge;
    }
}

// The counterpart of the test above: none of these values is its line's default, so a range check
// that is too strict would show here.
TEST_F(Settings, ModesInsideTheirRangeAreKept) {
    writeFile({{11, "k::13"}, {56, "k::1"}, {6, "k::7"}});
    readSettingsFile(state, platform);
    EXPECT_EQ(state.fidelityMeasureIndex, 13);
    EXPECT_EQ(state.standardisationMode, 1);
    EXPECT_EQ(state.selectors.speciesColourIndex, 7);
}

TEST(WholeInRange, NeverCastsWhatDoesNotFit) {
    struct Case {
        double value, low, high;
        std::optional<std::int32_t> expected;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{2.5, 0, 7, 2}, Case{3.5, 0, 7, 4}, Case{7.4, 0, 7, 7}, Case{7.6, 0, 7, std::nullopt},
                          Case{-0.4, 0, 7, 0}, Case{1e10, 0, 7, std::nullopt}, Case{-1e10, -1e15, 1e15, std::nullopt},
                          Case{2147483647.0, -1e15, 1e15, 2147483647}, Case{2147483648.0, -1e15, 1e15, std::nullopt},
                          Case{-2147483648.0, -1e15, 1e15, -2147483647 - 1}, Case{inf, -inf, inf, std::nullopt},
                          Case{std::nan(""), 0, 7, std::nullopt}}) {
        EXPECT_EQ(wholeInRange(c.value, c.low, c.high), c.expected) << c.value;
    }
}

// A stored running time that is no finite number of seconds is not carried
// on: the file gets this session's seconds, never "Inf".
TEST_F(Settings, RunningTimeKeepsOnlyFiniteValues) {
    // The -5 is finite but is dropped too, since a running time cannot be negative.
    for (const std::string stored : {"1e999", "-1e999", "-5", "nan"}) {
        AppState fresh;
        fresh.programFolder = folder.str();
        writeFile({{32, "User time::" + stored}});
        readSettingsFile(fresh, platform);
        // Set after the read, so whatever reading leaves in this field cannot change the expected
        // 160 - 100 = 60.
        fresh.shell.sessionStartTime = 100.0;
        platform.clockSeconds = 160.0;
        ASSERT_TRUE(writeSettingsFile(fresh, platform));
        EXPECT_EQ(settingText(fresh, Setting::userTime), "60") << stored;
        const std::string written = readBytes(settingsFilePath(fresh));
        EXPECT_NE(written.find("User time::60\r\n"), std::string::npos) << stored;
    }
    // The setter guards against infinity as well, so the text can never reach the file by this
    // way.
    setSettingNumber(state, Setting::userTime, std::numeric_limits<double>::infinity());
    EXPECT_EQ(settingText(state, Setting::userTime), "0");
}

// A default has to pass the same range check as a value from the file, or the fallback would
// itself be unusable. Text settings and those without a default have nothing to check.
TEST(SettingsTable, EveryNumericDefaultLiesInItsRange) {
    for (const SettingSpec& spec : settingsTable()) {
        if (spec.type == SettingType::Text || spec.defaultValue.empty()) continue;
        AppState state;
        setSettingText(state, spec.id, std::string(spec.defaultValue));
        EXPECT_TRUE(settingInRange(state, spec.id)) << spec.name;
    }
    EXPECT_EQ(settingSpec(Setting::userTime).name, "userTime");
    // The enumerators are line numbers in the file. Inserting one in the middle would shift the
    // later ones and make existing files read wrongly, so two fixed points are checked.
    EXPECT_EQ(static_cast<int>(Setting::decimalSeparatorTested), 74);
    EXPECT_EQ(static_cast<int>(Setting::downloadPage), 130);
}

}  // namespace
}  // namespace kavro
