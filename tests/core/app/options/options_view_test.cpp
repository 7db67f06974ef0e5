/*
 * Drives the options dialog's logic without a window. An OptionsView is read from AppState,
 * changed by edit and choose functions that can refuse input, and written back by
 * applyOptionsView; closeOptions does the same and also renumbers groups, sets menus and saves the
 * settings file. The edits work on the view, so the settings keep their old text until that last
 * step. Later tests call functions that act on AppState directly: column widths, table limits and
 * the RTF export file. Where a question or file dialog is expected, its answer is queued on
 * ScriptedPlatform beforehand, in the order the questions come.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/options/options_commands.h"
#include "core/app/options/options_view.h"
#include "core/app/settings.h"
#include "core/model/table_fill.h"
#include "core/app/shell/shell_test_support.h"
#include "support/scripted_platform.h"
#include "support/case_names.h"

namespace kavro {
namespace {

// One edit of one box: low and high are the settings before the view is read, accepted is what the
// edit returns, and storedLow and storedHigh are the settings after OK. A refused edit expects the
// starting pair back.
struct LimitCase {
    LimitKind kind;
    const char* low;
    const char* high;
    bool editHigher;
    const char* typed;
    bool accepted;
    const char* storedLow;
    const char* storedHigh;
};

// Builds the test name from the kind, the box and the typed text. An empty text and a leading
// minus are spelled out as words, since a gtest name takes just letters, digits and underscores.
// The starting limits are not part of the name, so two rows that differ only in them would
// collide.
std::string limitCaseName(const LimitCase& c) {
    const char* kind = c.kind == LimitKind::Fidelity ? "fidelity" : c.kind == LimitKind::Frequency ? "frequency" : "cover";
    const std::string_view typed = c.typed;
    const std::string value = typed.empty() ? "nothing"
                              : typed.front() == '-' ? "minus" + test::caseName(typed.substr(1))
                                                     : test::caseName(typed);
    return std::string(kind) + (c.editHigher ? "_higherBox_" : "_lowerBox_") + "typed_" + value;
}

class SynopticLimitEdits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SynopticLimitEdits, StoreOrderedPairOnOk) {
    const LimitCase& c = GetParam();
    AppState state;
    // Rows are picked by casting LimitKind to an index, so they must stand in the order of its
    // enumerators; within a row the lower limit comes first.
    const Setting lines[3][2] = {{Setting::fidelityLimit, Setting::fidelity2Limit},
                                 {Setting::frequencyLimit, Setting::frequency2Limit},
                                 {Setting::coverLimit, Setting::coverLimitHigher}};
    const auto& pair = lines[static_cast<int>(c.kind)];
    setSettingText(state, pair[0], c.low);
    setSettingText(state, pair[1], c.high);
    OptionsView view = readOptionsView(state);
    EXPECT_EQ(editSynopticLimit(view, c.kind, c.editHigher, c.typed), c.accepted);
    // Editing the view alone stores nothing.
    EXPECT_EQ(settingText(state, pair[0]), c.low);
    EXPECT_EQ(settingText(state, pair[1]), c.high);
    // Applied after refused edits too: the starting pair must come back out, which shows that a
    // refusal left nothing half changed in the view.
    applyOptionsView(state, view);
    EXPECT_EQ(settingText(state, pair[0]), c.storedLow);
    EXPECT_EQ(settingText(state, pair[1]), c.storedHigh);
}

// Accepted does not mean stored as typed: with 30 and 40, typing 20 in the higher fidelity box
// returns true but stores 30 and 30. The other box moves only when the order would break, so a
// lower frequency limit of 12.5 leaves 40 alone, and so does a lower cover limit of 0. "1e999" is
// refused because it overflows a double.
INSTANTIATE_TEST_SUITE_P(
    Table, SynopticLimitEdits,
    ::testing::Values(
        // Fidelity/frequency: a higher limit below the lower snaps back; a lower above pulls the higher up.
        LimitCase{LimitKind::Fidelity, "30", "40", true, "20", true, "30", "30"},
        LimitCase{LimitKind::Fidelity, "30", "40", false, "60", true, "60", "60"},
        LimitCase{LimitKind::Frequency, "30", "40", true, "20", true, "30", "30"},
        LimitCase{LimitKind::Frequency, "30", "40", false, "12.5", true, "12.5", "40"},
        // Cover: the other box follows the edited one.
        LimitCase{LimitKind::Cover, "30", "40", true, "10", true, "10", "10"},
        LimitCase{LimitKind::Cover, "30", "40", false, "50", true, "50", "50"},
        // Bounds of a percentage: 0 and 100 taken, outside refused; a fidelity
        // value goes below 0 and above 100, and so may its threshold. Letters
        // or an empty box are refused rather than read as 0 (which would
        // highlight every value).
        LimitCase{LimitKind::Frequency, "30", "40", true, "150", false, "30", "40"},
        LimitCase{LimitKind::Cover, "30", "40", false, "-1", false, "30", "40"},
        LimitCase{LimitKind::Frequency, "30", "40", true, "100", true, "30", "100"},
        LimitCase{LimitKind::Cover, "30", "40", false, "0", true, "0", "40"},
        LimitCase{LimitKind::Fidelity, "30", "40", true, "150", true, "30", "150"},
        LimitCase{LimitKind::Fidelity, "30", "40", false, "-5", true, "-5", "40"},
        LimitCase{LimitKind::Fidelity, "30", "40", true, "1e999", false, "30", "40"},
        LimitCase{LimitKind::Fidelity, "30", "40", false, "abc", false, "30", "40"},
        LimitCase{LimitKind::Frequency, "30", "40", false, "25x", false, "30", "40"},
        LimitCase{LimitKind::Fidelity, "30", "40", true, "", false, "30", "40"},
        LimitCase{LimitKind::Cover, "30", "40", true, "", false, "30", "40"}),
    [](const auto& info) { return limitCaseName(info.param); });

// Reading repairs bad values in the view alone. The settings are given texts that need repair,
// then the whole vector is compared with a copy, so a write to some other setting would show up
// too.
TEST(OptionsView, OpeningChangesNoSetting) {
    AppState state;
    setSettingText(state, Setting::coverLimit, "07");
    setSettingText(state, Setting::coverLimitHigher, "5");
    setSettingText(state, Setting::standardGroupSize, "250");
    setSettingText(state, Setting::findFunctionType, "3");
    setSettingText(state, Setting::speciesInfoData1, "4");
    const std::vector<std::string> before = state.settings;
    const OptionsView view = readOptionsView(state);
    EXPECT_EQ(state.settings, before);
    // The view shows the repaired values.
    EXPECT_EQ(view.limits[2][0], "7");
    // The stored 5 lies below the lower limit of 7, so the higher limit is shown raised to 7.
    EXPECT_EQ(view.limits[2][1], "7");
    // 250 is outside the range for a group size and falls back to 50, the value a fresh
    // OptionsView holds.
    EXPECT_EQ(view.standardGroupSize, "50");
    EXPECT_EQ(view.findFunction, 0);
    EXPECT_FALSE(view.bold);
}

// This measure forces standardisation mode 2, all groups and no cover weighting. The state starts
// with the opposite of each, so the view must show the forced values while the settings still hold
// the old ones, and OK must then store all three.
TEST(OptionsView, DufreneLegendreIsShownLockedAndStoredOnlyAtOk) {
    AppState state;
    state.fidelityMeasureIndex = kDufreneLegendre;
    state.standardisationMode = 0;
    setSettingText(state, Setting::standardisation, "0");
    setSettingText(state, Setting::adjustedPhiLastGroup, "1");
    setSettingText(state, Setting::fidelityWithCover, "1");
    const OptionsView view = readOptionsView(state);
    EXPECT_EQ(view.standardisationMode, 2);
    EXPECT_EQ(view.allButLastGroup, 0);
    EXPECT_EQ(view.fidelityWithCover, 0);
    EXPECT_EQ(settingText(state, Setting::standardisation), "0");
    applyOptionsView(state, view);
    EXPECT_EQ(settingText(state, Setting::standardisation), "2");
    EXPECT_EQ(settingText(state, Setting::adjustedPhiLastGroup), "0");
    EXPECT_EQ(settingText(state, Setting::fidelityWithCover), "0");
}

// A round trip without edits must not alter texts that could be taken for something else: "0" is a
// real colour and not an unset one, and "Yes" has to come back as the same word.
TEST(OptionsView, UnchangedViewStoresWhatWasShown) {
    AppState state;
    setSettingText(state, Setting::fidelityThresholdColour1, "0");  // black
    setSettingText(state, Setting::phiTestedByFisher, "Yes");
    setSettingText(state, Setting::twinspanPath, "/opt/tw/twinspan");
    applyOptionsView(state, readOptionsView(state));
    EXPECT_EQ(settingText(state, Setting::fidelityThresholdColour1), "0");
    EXPECT_EQ(settingText(state, Setting::phiTestedByFisher), "Yes");
    // No file name is appended to a program path.
    EXPECT_EQ(settingText(state, Setting::twinspanPath), "/opt/tw/twinspan");
}

// A refused choice returns false and keeps the index at 2, both for the divider entry and for an
// index that is not in the list.
TEST(OptionsView, MeasureListRefusesTheDivider) {
    OptionsView view;
    view.fidelityMeasureIndex = 2;
    EXPECT_FALSE(chooseFidelityMeasure(view, kMeasureDivider));
    EXPECT_FALSE(chooseFidelityMeasure(view, 17));
    EXPECT_EQ(view.fidelityMeasureIndex, 2);
    view.fidelityWithCover = 1;
    view.standardisationMode = 0;
    view.allButLastGroup = 1;
    // Called without group numbers here. The three linked fields were set to other values just
    // above, so the checks below prove that choosing the measure resets them.
    EXPECT_TRUE(chooseFidelityMeasure(view, kDufreneLegendre));
    EXPECT_EQ(view.fidelityMeasureIndex, 14);
    EXPECT_EQ(view.fidelityWithCover, 0);
    EXPECT_EQ(view.standardisationMode, 2);
    EXPECT_EQ(view.allButLastGroup, 0);
}

// The whole text must be a number strictly between 0 and 100: "30abc" is
// not 30, and nothing refused reaches the view.
TEST(OptionsView, StandardGroupSizeOnlyStrictlyBetween0And100) {
    OptionsView view;
    // "nan" needs its own entry: it compares false with both bounds, so a check that only looks
    // for values at or below 0 or at or above 100 would let it through. "1e308" is a finite
    // number, refused by the range alone.
    for (const char* refused : {"0", "100", "abc", "-3", "-1", "30abc", "nan", "inf", "1e308", "", "30 %"})
        EXPECT_FALSE(editStandardGroupSize(view, refused)) << refused;
    // Still the default, so none of the refused texts was written to the view.
    EXPECT_EQ(view.standardGroupSize, "50");
    // Blanks around the number are dropped before it is kept, so the view holds "57".
    EXPECT_TRUE(editStandardGroupSize(view, " 57 "));
    EXPECT_EQ(view.standardGroupSize, "57");
    EXPECT_TRUE(editStandardGroupSize(view, "0.01"));
    // The last accepted edit wins: this replaces "0.01", and 99.5 is what OK stores below.
    EXPECT_TRUE(editStandardGroupSize(view, "99.5"));
    AppState state;
    applyOptionsView(state, view);
    EXPECT_EQ(settingText(state, Setting::standardGroupSize), "99.5");
    // Each mode's box is named by its caption.
    EXPECT_EQ(numberRefusal("30abc", standardGroupSizeField(1)),
              "Only the size of target group Np / N is fixed to: \"30abc\" is not accepted.\r"
              "Type a number more than 0 and less than 100.");
    EXPECT_EQ(numberRefusal("abc", standardGroupSizeField(2)),
              "The size of target group is: \"abc\" is not accepted.\rType a number more than 0 and less than 100.");
}

// Holds one group number per relevé, in column order, and the text the size box should propose. An
// empty text means there is no proposal.
struct SizeCase {
    std::vector<std::int32_t> groups;
    bool allButLast;
    const char* shown;
};

class GroupSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GroupSizeTest, Proposal) {
    EXPECT_EQ(groupSizeProposal(GetParam().groups, GetParam().allButLast), GetParam().shown);
}

// Turns group sizes into one group number per relevé, counting groups from 1: sizes 2, 3 and 5
// give 1,1,2,2,2,3,3,3,3,3.
std::vector<std::int32_t> groupsOfSizes(std::initializer_list<int> sizes) {
    std::vector<std::int32_t> g;
    std::int32_t n = 1;
    for (int s : sizes) {
        g.insert(g.end(), static_cast<std::size_t>(s), n);
        ++n;
    }
    return g;
}

// The rows fit the mean size of the counted groups as a percentage of all relevés. Sizes 2, 3 and
// 5 without the last group give (2 + 3) / 2 = 2.5 out of 10, so 25. With all groups counted this
// comes to 100 divided by the number of groups: 25 for four, 12.5 for eight. No relevés, or a
// single group, propose nothing. In the last row 1 out of 100001 is about 0.001 percent, below the
// floor of 0.01.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupSizeTest,
    ::testing::Values(SizeCase{{}, false, ""}, SizeCase{{1, 1, 1}, false, ""},
                      SizeCase{groupsOfSizes({1, 1, 1, 1}), false, "25"},
                      SizeCase{groupsOfSizes({2, 2, 2}), false, "33.333"},
                      SizeCase{groupsOfSizes({1, 1, 1, 1, 1, 1, 1, 1}), false, "12.5"},
                      SizeCase{groupsOfSizes({2, 3, 5}), true, "25"},
                      // A tiny share is raised to 0.01 with "All but the last group" only.
                      SizeCase{groupsOfSizes({1, 100000}), true, "0.01"}),
    [](const auto& info) {
        // Recovers the group sizes from the numbers, so that a row is named by a few sizes and not
        // by up to 100001 group numbers.
        std::vector<std::int32_t> sizes;
        for (std::size_t i = 0; i < info.param.groups.size(); ++i) {
            // The test for i == 0 must come first: it keeps i - 1 from wrapping round and makes
            // sure sizes has an element before back() is used.
            if (i == 0 || info.param.groups[i] != info.param.groups[i - 1]) sizes.push_back(0);
            ++sizes.back();
        }
        return "groupSizes_" + test::numbersName(sizes) + (info.param.allButLast ? "_allButTheLast" : "");
    });

// The second argument acts as the least number of decimals, not a fixed one: 25 with 1 becomes
// "25.0", while 33.333 keeps three decimals and 12.5 keeps its one even when 0 is asked for.
TEST(OptionsView, PercentPatterns) {
    EXPECT_EQ(formatPercent(25.0, 1), "25.0");
    EXPECT_EQ(formatPercent(100.0 / 3, 1), "33.333");
    EXPECT_EQ(formatPercent(12.5, 0), "12.5");
}

// Ten relevés in groups of 2, 3 and 5: separators after columns 2 (level 1)
// and 5 (level 3). With the hierarchy on at level 1 or 2, only the first cuts.
AppState groupedTable() {
    AppState state;
    const Occurrence cells[] = {{1, 1, 5}, {1, 10, 5}};
    // Occurrences in columns 1 and 10 fill both ends of a ten-column table.
    fillTable(state.table, 1, 10, cells);
    state.table.releveSeparatorLevels[2] = 1;
    state.table.releveSeparatorLevels[5] = 3;
    return state;
}

TEST(OptionsView, GroupsAreNumberedFromTheSeparatorsThatCount) {
    AppState state = groupedTable();
    // With the hierarchy off, a separator of any level starts a new group.
    EXPECT_EQ(currentGroupNumbers(state), (std::vector<std::int32_t>{1, 1, 2, 2, 2, 3, 3, 3, 3, 3}));
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 1;
    // With the hierarchy on, the level 3 separator after column 5 no longer counts, so columns 3
    // to 10 merge into group 2.
    EXPECT_EQ(currentGroupNumbers(state), (std::vector<std::int32_t>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(currentGroupNumbers(AppState{}).empty());
}

// Edits of the standardisation frame -> lines 54, 56 and 76 after OK.
struct StandardisationCase {
    const char* name;
    // Gets the group numbers of the ten-relevé table, because the proposed size depends on them. A
    // lambda may ignore them or pass its own.
    std::function<void(OptionsView&, std::span<const std::int32_t>)> edit;
    const char* size;   // line 54
    const char* mode;   // line 56
    const char* scope;  // line 76
};

class StandardisationEdits : public ::testing::TestWithParam<StandardisationCase> {};

TEST_P(StandardisationEdits, StoreTheirLinesAtOk) {
    const StandardisationCase& c = GetParam();
    AppState state = groupedTable();
    // 40 differs from both the default of 50 and the proposals for this table, so a kept size can
    // be told from a reset or a proposed one.
    setSettingText(state, Setting::standardGroupSize, "40");
    state.standardisationMode = 0;
    const std::vector<std::int32_t> groups = currentGroupNumbers(state);
    OptionsView view = readOptionsView(state);
    c.edit(view, groups);
    applyOptionsView(state, view);
    EXPECT_EQ(settingText(state, Setting::standardGroupSize), c.size);
    EXPECT_EQ(settingText(state, Setting::standardisation), c.mode);
    EXPECT_EQ(settingText(state, Setting::adjustedPhiLastGroup), c.scope);
}

// Groups of 2, 3 and 5 relevés lie behind these rows. Mode 1 leaves the size alone, while mode 2
// proposes 100 / 3 = 33.333.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardisationEdits,
    ::testing::Values(
        StandardisationCase{"ModeBKeepsTheSize", [](OptionsView& v, auto g) { chooseStandardisation(v, 1, g); },
                            "40", "1", "0"},
        StandardisationCase{"ModeCProposesAThirdForThreeGroups",
                            [](OptionsView& v, auto g) { chooseStandardisation(v, 2, g); }, "33.333", "2", "0"},
        StandardisationCase{"AllButTheLastGroup",
                            [](OptionsView& v, auto g) {
                                chooseStandardisation(v, 2, g);
                                // Changing the scope proposes the size anew: without the last
                                // group it is 2.5 relevés out of 10, so 25 replaces 33.333.
                                chooseGroupScope(v, 1, g);
                            },
                            "25", "2", "1"},
        StandardisationCase{"OneGroupKeepsTheSize",
                            [](OptionsView& v, auto) {
                                // Ten relevés in a single group give an empty proposal, which must
                                // not overwrite the 40 already in the box.
                                const std::vector<std::int32_t> one(10, 1);
                                chooseStandardisation(v, 2, one);
                            },
                            "40", "2", "0"},
        StandardisationCase{"DufreneLegendreLocksToCWithAllGroups",
                            [](OptionsView& v, auto g) {
                                // Set beforehand to show that the measure resets the scope before
                                // the size is worked out: the result is 33.333 for all groups, not
                                // 25.
                                v.allButLastGroup = 1;
                                chooseFidelityMeasure(v, kDufreneLegendre, g);
                            },
                            "33.333", "2", "0"},
        StandardisationCase{"TypedSizeOutsideTheRangeIsNotStored",
                            [](OptionsView& v, auto) { editStandardGroupSize(v, "100"); }, "40", "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The locked box shows "25.0" for four groups, where the ordinary proposal would read "25".
// Without relevés it stays empty.
TEST(OptionsView, DufreneLegendreShowsThePercentageWithOneDecimal) {
    EXPECT_EQ(lockedGroupSize(std::vector<std::int32_t>{1, 2, 3, 4}), "25.0");
    EXPECT_EQ(lockedGroupSize(std::vector<std::int32_t>{}), "");
}

// The result tells whether the scope changed. Choosing the scope already held returns false and
// leaves the target group size on; a real change to 1 switches it off.
TEST(OptionsView, NWithinTheHigherLevelDropsTheTargetGroupSize) {
    OptionsView view;
    view.useTargetGroupSize = true;
    EXPECT_FALSE(chooseNScope(view, 0));  // already stored: nothing happens
    EXPECT_TRUE(view.useTargetGroupSize);
    EXPECT_TRUE(chooseNScope(view, 1));
    EXPECT_FALSE(view.useTargetGroupSize);
    EXPECT_EQ(view.nWithinHigherLevel, 1);
}

// OK renumbers the groups after a mode was chosen, and the menus follow N.
TEST(OptionsCommands, OkRenumbersGroupsAndSetsTheMenusByN) {
    testing::TempFolder folder;
    ScriptedPlatform p;
    AppState state = groupedTable();
    state.programFolder = folder.str();
    state.view.synopticTableType = 2;
    // Starts enabled, so the first OK below can show that an unchanged view does not switch it
    // off.
    state.shell.menuItems["crisclas"].enabled = true;
    OptionsView view = readOptionsView(state);
    closeOptions(state, p.platform(), view);
    EXPECT_EQ(state.table.releveGroupNumbers[10], 0);  // nothing chosen: not renumbered
    EXPECT_TRUE(state.shell.menuItems["crisclas"].enabled);

    // Choosing a mode is what makes the next OK renumber. The group numbers are indexed from
    // column 1, so columns 1, 3 and 10 check one member of each of the three groups.
    chooseStandardisation(view, 1, currentGroupNumbers(state));
    chooseNScope(view, 1);
    closeOptions(state, p.platform(), view);
    EXPECT_EQ(state.table.releveGroupNumbers[1], 1);
    EXPECT_EQ(state.table.releveGroupNumbers[3], 2);
    EXPECT_EQ(state.table.releveGroupNumbers[10], 3);
    EXPECT_FALSE(state.shell.menuItems["crisclas"].enabled);
    EXPECT_FALSE(state.shell.menuItems["uniqueness"].enabled);
    EXPECT_FALSE(state.shell.menuItems["simil"].enabled);

    // The view is read again so that it starts from the stored scope of 1; going back to 0 is then
    // a real change, which enables the menus again.
    view = readOptionsView(state);
    chooseNScope(view, 0);
    closeOptions(state, p.platform(), view);
    EXPECT_TRUE(state.shell.menuItems["crisclas"].enabled);
    EXPECT_FALSE(state.shell.menuItems["uniqueness"].enabled);  // only beside the fidelity table
    EXPECT_TRUE(state.shell.menuItems["simil"].enabled);
}

// Name widths run from 1 to 50 and data widths from 3 to 50, ends included. A step past an end
// returns false and leaves the width as it was, so 4 may go down to 3 but 3 stays.
TEST(OptionsCommands, ColumnWidthsStopAtTheirBounds) {
    struct Case {
        bool names;
        std::int32_t from;
        int delta;
        bool acts;
        std::int32_t to;
    };
    for (const Case& c : {Case{true, 20, 1, true, 21}, Case{true, 50, 1, false, 50}, Case{true, 1, -1, false, 1},
                          Case{true, 2, -1, true, 1}, Case{false, 3, -1, false, 3}, Case{false, 4, -1, true, 3},
                          Case{false, 49, 1, true, 50}, Case{false, 50, 1, false, 50}}) {
        AppState state;
        // A reference into the state, so the value checked after the step is the one the step
        // changed.
        std::int32_t& width = c.names ? state.shell.speciesNameWidth : state.shell.speciesDataWidth;
        width = c.from;
        EXPECT_EQ(c.names ? stepSpeciesNameWidth(state, c.delta) : stepSpeciesDataWidth(state, c.delta), c.acts)
            << c.names << " " << c.from;
        EXPECT_EQ(width, c.to) << c.names << " " << c.from;
    }
    AppState state;
    // Clamped, not refused: 300 becomes 255. Zero is a valid contrast and is kept.
    setBackgroundContrast(state, 300);
    EXPECT_EQ(state.shell.backgroundContrast, 255);
    setBackgroundContrast(state, 0);
    EXPECT_EQ(state.shell.backgroundContrast, 0);
}

// OK has to reach three places: the setting texts, the mode kept separately in the state, and
// kavro.ini on disk. The program folder is set before closing because the file is written there.
TEST(OptionsCommands, OkStoresTheViewAndWritesTheFile) {
    testing::TempFolder folder;
    ScriptedPlatform p;
    AppState state;
    state.programFolder = folder.str();
    OptionsView view = readOptionsView(state);
    view.checkListFile = "/data/list.txt";
    view.standardisationMode = 1;
    closeOptions(state, p.platform(), view);
    EXPECT_EQ(settingText(state, Setting::checkListFile), "/data/list.txt");
    EXPECT_EQ(settingText(state, Setting::standardisation), "1");
    EXPECT_EQ(state.standardisationMode, 1);
    EXPECT_NE(testing::readBytes(folder.file("kavro.ini")).find("/data/list.txt"), std::string::npos);
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

TEST(OptionsView, ProgramPathMustBeAnExecutableFile) {
    testing::TempFolder folder;
    const std::string plain = folder.file("TWINSPAN.EXE");
    testing::writeBytes(plain, "x");
    const std::string tool = folder.file("twinspan");
    testing::writeBytes(tool, "#!/bin/sh\n");
    // Writing the bytes does not make the file executable, so the permission is added by hand;
    // this is what sets it apart from the plain file above.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    EXPECT_FALSE(isExecutableFile(plain));  // the Windows name alone is not enough
    EXPECT_TRUE(isExecutableFile(tool));
    // A folder usually carries execute permission as well, so checking the permission bits without
    // the file type would accept it.
    EXPECT_FALSE(isExecutableFile(folder.str()));
    EXPECT_FALSE(isExecutableFile(folder.file("missing")));
    EXPECT_FALSE(isExecutableFile(""));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// Two questions come in turn: the warning, then the offer to save. Cancel at the second leaves the
// limits and the table untouched, although the warning was answered with Yes. No drops the
// changes, and the new limits then apply to an emptied table.
TEST(OptionsCommands, NewLimitsOfferToSaveAModifiedTableFirst) {
    testing::TempFolder folder;
    ScriptedPlatform p;
    AppState state;
    state.programFolder = folder.str();
    // A row in the table and the modified flag set up the case in which the save question has to
    // appear.
    state.table.speciesRowCount = 1;
    state.tableModified = true;
    const std::int32_t before = state.table.maxReleves;
    p.messageAnswers.push_back(MsgResult::Yes);     // WARNING!!! ...
    p.messageAnswers.push_back(MsgResult::Cancel);  // Save current file?
    confirmTableLimits(state, p.platform(), {"40000", "6000"});
    EXPECT_EQ(p.lastMessage(), "Save current file?");
    EXPECT_EQ(state.table.maxReleves, before);
    EXPECT_EQ(state.table.speciesRowCount, 1);

    p.messageAnswers.push_back(MsgResult::Yes);
    p.messageAnswers.push_back(MsgResult::No);  // drop the changes
    confirmTableLimits(state, p.platform(), {"40000", "6000"});
    EXPECT_EQ(state.table.maxReleves, 40000);
    EXPECT_EQ(state.table.speciesRowCount, 0);
}

// The limits take the ends of their ranges and nothing beyond them.
TEST(OptionsCommands, NewLimitsTakeTheEndsOfTheirRanges) {
    struct Case {
        std::string releves, species;
        std::int32_t maxReleves, maxSpecies;
    };
    // Both ends of each range are taken as typed, and blanks around a number are ignored.
    const Case cases[] = {
        {"30000", "5000", 30000, 5000},
        {"1000000", "15000", 1000000, 15000},
        {" 50000 ", "7000", 50000, 7000},
    };
    for (const Case& c : cases) {
        testing::TempFolder folder;
        ScriptedPlatform p;
        AppState state;
        state.programFolder = folder.str();
        // The starting limits differ from those in each row, so a call that changed nothing would
        // fail. One Yes is queued, for the warning; the table has not been marked as modified.
        state.table.maxReleves = 40000;
        state.table.maxSpecies = 6000;
        p.messageAnswers.push_back(MsgResult::Yes);
        confirmTableLimits(state, p.platform(), {c.releves, c.species});
        EXPECT_EQ(state.table.maxReleves, c.maxReleves) << c.releves;
        EXPECT_EQ(state.table.maxSpecies, c.maxSpecies) << c.species;
    }
}

// A limit its box does not take is refused by the box's caption before the
// warning, and the table, the limits and the settings stay as they were.
TEST(OptionsCommands, ALimitItsBoxDoesNotTakeIsRefusedAndNothingChanges) {
    struct Case {
        std::string releves, species, message;
    };
    // Shared tails of the messages, starting with the full stop that closes the first sentence.
    // The \r separates the two lines of the message.
    const std::string releveRange = ".\rType a whole number from 30000 to 1000000.";
    const std::string speciesRange = ".\rType a whole number from 5000 to 15000.";
    // Relevés are given as 50000 in the species rows, so that the species box is the one that
    // refuses. 29999 and 1000001, like 4999 and 15001, lie one step outside their ranges. In
    // "\xE9s" the escape ends before the s, which is not a hex digit; a digit or a letter from a
    // to f there would be read as part of it.
    const Case cases[] = {
        {"abc", "6000", "Relev\xE9s: \"abc\" is not accepted" + releveRange},
        {"nan", "6000", "Relev\xE9s: \"nan\" is not accepted" + releveRange},
        {"", "6000", "Relev\xE9s: nothing was typed" + releveRange},
        {"50000abc", "6000", "Relev\xE9s: \"50000abc\" is not accepted" + releveRange},
        {"-50000", "6000", "Relev\xE9s: \"-50000\" is not accepted" + releveRange},
        {"29999", "6000", "Relev\xE9s: \"29999\" is not accepted" + releveRange},
        {"1000001", "6000", "Relev\xE9s: \"1000001\" is not accepted" + releveRange},
        {"1e308", "6000", "Relev\xE9s: \"1e308\" is not accepted" + releveRange},
        {"50000.5", "6000", "Relev\xE9s: \"50000.5\" is not accepted" + releveRange},
        {"50000", "7000x", "Species: \"7000x\" is not accepted" + speciesRange},
        {"50000", "4999", "Species: \"4999\" is not accepted" + speciesRange},
        {"50000", "15001", "Species: \"15001\" is not accepted" + speciesRange},
        {"50000", "7000.5", "Species: \"7000.5\" is not accepted" + speciesRange},
        {"50000", "", "Species: nothing was typed" + speciesRange},
    };
    for (const Case& c : cases) {
        testing::TempFolder folder;
        ScriptedPlatform p;
        AppState state;
        state.programFolder = folder.str();
        state.table.maxReleves = 40000;
        state.table.maxSpecies = 6000;
        state.table.speciesRowCount = 1;
        setSettingText(state, Setting::releveDimension, "40000");
        // Queued although no question should come: if the warning were shown after all, this Yes
        // would let the change go through and the checks below would fail.
        p.messageAnswers.push_back(MsgResult::Yes);
        confirmTableLimits(state, p.platform(), {c.releves, c.species});
        // Exactly one message means the refusal came without the warning. ASSERT stops here if
        // there was none, before the last message is read.
        ASSERT_EQ(p.messages.size(), 1u) << c.releves << " " << c.species;
        EXPECT_EQ(p.lastMessage(), c.message);
        EXPECT_EQ(state.table.maxReleves, 40000) << c.releves;
        EXPECT_EQ(state.table.maxSpecies, 6000) << c.species;
        EXPECT_EQ(state.table.speciesRowCount, 1) << c.releves << " " << c.species;
        EXPECT_EQ(settingText(state, Setting::releveDimension), "40000");
    }
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// Starts each test with one shown species, without which the command does nothing, and an existing
// export file with known content, so the tests can tell whether the old path and its bytes
// survive.
class RtfExportFileChange : public ::testing::Test {
protected:
    void SetUp() override {
        state.table.shownSpeciesCount = 1;
        state.shell.rtfExportFile = folder.file("old.rtf");
        testing::writeBytes(state.shell.rtfExportFile, "old");
    }
    testing::TempFolder folder;
    ScriptedPlatform p;
    AppState state;
};

// The command must return before it opens the file dialog, not merely ignore the chosen file.
TEST_F(RtfExportFileChange, NoShownSpeciesDoesNothing) {
    state.table.shownSpeciesCount = 0;
    changeRtfExportFile(state, p.platform());
    EXPECT_TRUE(p.fileDialogs.empty());
}

TEST_F(RtfExportFileChange, ExtensionIsJudgedByTheFileNameOnly) {
    // The dot sits in the folder name. A search for the last dot in the whole path would take
    // "2/out" for an extension and add none.
    std::filesystem::create_directories(folder.file("v1.2"));
    p.fileAnswers.push_back(folder.file("v1.2/out"));
    changeRtfExportFile(state, p.platform());
    EXPECT_EQ(state.shell.rtfExportFile, folder.file("v1.2/out.rtf"));
    const std::string text = testing::readBytes(state.shell.rtfExportFile);
    // The searched text is 12 characters long: five blanks, the five of \par} and the line end.
    // Finding it at size - 12 proves that the new file ends with it.
    EXPECT_EQ(text.rfind("     \\par}\r\n"), text.size() - 12);
    EXPECT_EQ(testing::readBytes(folder.file("old.rtf")), "old");
}

// The user picks "kept", but the file that would be emptied is "kept.rtf", a name that was not
// picked. The command therefore has to ask before it writes; No leaves both that file and the old
// export path as they were.
TEST_F(RtfExportFileChange, AddedExtensionNeverEmptiesAFileUnasked) {
    testing::writeBytes(folder.file("kept.rtf"), "keep me");
    p.fileAnswers.push_back(folder.file("kept"));
    p.messageAnswers.push_back(MsgResult::No);
    changeRtfExportFile(state, p.platform());
    EXPECT_EQ(testing::readBytes(folder.file("kept.rtf")), "keep me");
    EXPECT_EQ(state.shell.rtfExportFile, folder.file("old.rtf"));
}

TEST_F(RtfExportFileChange, UnwritableFileKeepsTheOldPath) {
    // The parent folder does not exist, so the file cannot be created. The new path may be stored
    // only after the write has worked; otherwise the state would point to a file that is not
    // there.
    p.fileAnswers.push_back(folder.file("missing-folder/new.rtf"));
    changeRtfExportFile(state, p.platform());
    EXPECT_EQ(state.shell.rtfExportFile, folder.file("old.rtf"));
    EXPECT_NE(p.lastMessage().find("A problem with using"), std::string::npos);
}

}  // namespace
}  // namespace kavro
