/*
 * Checks how the hierarchy box and the level list decide which column separators start a new
 * group. The list index counts from 0 and the level is index + 1. With the box on, a separator
 * closes a group if its level is not above the chosen one; with it off, each separator here does.
 * A change reaches the head texts at once if the head is numbered by group, otherwise the choice
 * is merely stored.
 */
#include "core/app/view/separator_hierarchy.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app/app_state.h"
#include "core/app/table/header_rows.h"
#include "core/app/settings.h"
#include "core/model/table_fill.h"

namespace kavro {
namespace {

// Seven relevés; the separator after column j has level j (1..6), none after 7.
AppState separatedTable() {
    AppState state;
    const Occurrence cells[] = {{1, 1, 5}, {1, 7, 5}};
    fillTable(state.table, 1, 7, cells);
    for (int j = 1; j <= 6; ++j) state.table.releveSeparatorLevels[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j);
    return state;
}

std::vector<std::int32_t> groupNumbers(const AppState& state) {
    const Table& t = state.table;
    // The array is used from entry 1, so entry 0 is skipped and the result runs over the display
    // columns.
    return {t.releveGroupNumbers.begin() + 1, t.releveGroupNumbers.begin() + 1 + t.releveCount};
}

// Header texts are stored by relevé ID, so each column's ID is looked up first to get them in
// display order.
std::vector<std::string> shortHeaders(const AppState& state) {
    const Table& t = state.table;
    std::vector<std::string> values;
    for (std::int32_t j = 1; j <= t.releveCount; ++j)
        values.push_back(t.shortHeaderValues[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(j)].id)]);
    return values;
}

TEST(SeparatorHierarchy, ChosenLevelDecidesWhichSeparatorsCloseGroupsInTheHead) {
    struct Case {
        bool hierarchy;
        int listIndex;
        std::vector<std::int32_t> groups;
    };
    // Index 2 means level 3: the separators after columns 1 to 3 close groups, those of level 4 to
    // 6 do not, so columns 4 to 7 share group 4. With the box off the index has no effect on the
    // groups.
    for (const Case& c : {Case{true, 2, {1, 2, 3, 4, 4, 4, 4}}, Case{true, 0, {1, 2, 2, 2, 2, 2, 2}},
                          Case{true, 5, {1, 2, 3, 4, 5, 6, 7}}, Case{false, 2, {1, 2, 3, 4, 5, 6, 7}},
                          Case{false, 0, {1, 2, 3, 4, 5, 6, 7}}}) {
        AppState state = separatedTable();
        numberHeadByGroup(state);  // Head > Group Number ticked
        switchSeparatorHierarchy(state, c.hierarchy);
        changeSeparatorLevel(state, c.listIndex);
        EXPECT_EQ(groupNumbers(state), c.groups) << c.hierarchy << " " << c.listIndex;
        std::vector<std::string> headers;
        for (std::int32_t g : c.groups) headers.push_back(std::to_string(g));
        EXPECT_EQ(shortHeaders(state), headers) << c.hierarchy << " " << c.listIndex;
        // The last character of this row belongs to column 7. One digit is enough, as there are at
        // most seven groups.
        EXPECT_EQ(state.view.headerRows[6].back(), static_cast<char>('0' + c.groups.back()));
        EXPECT_EQ(state.currentSeparatorLevel(), c.listIndex + 1);
    }
}

TEST(SeparatorHierarchy, BoxAloneRenumbersTheGroupsShown) {
    AppState state = separatedTable();
    // The level is chosen while the box is off, so it has to be remembered until the box is
    // ticked, and it must also survive unticking.
    changeSeparatorLevel(state, 2);
    numberHeadByGroup(state);
    switchSeparatorHierarchy(state, true);
    EXPECT_EQ(groupNumbers(state), (std::vector<std::int32_t>{1, 2, 3, 4, 4, 4, 4}));
    switchSeparatorHierarchy(state, false);
    EXPECT_EQ(groupNumbers(state), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(state.currentSeparatorLevel(), 3);
}

TEST(SeparatorHierarchy, WithoutGroupNumberingOnlyTheLevelIsStored) {
    AppState state = separatedTable();
    numberHeadByReleveId(state);  // running numbers in the head
    const std::vector<std::string> before = shortHeaders(state);
    switchSeparatorHierarchy(state, true);
    changeSeparatorLevel(state, 1);
    EXPECT_EQ(shortHeaders(state), before);
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Running);
    EXPECT_EQ(state.currentSeparatorLevel(), 2);
}

TEST(SeparatorHierarchy, LevelGoesToItsSettingsLineAtOnceTheBoxWithTheFile) {
    AppState state = separatedTable();
    // A known text, so that a write by the box would show up below.
    setSettingText(state, Setting::separatorHierarchyOn, "0");
    changeSeparatorLevel(state, 5);
    // The line holds the list index, 5, not the level, 6.
    EXPECT_EQ(settingText(state, Setting::separatorHierarchyLevel), "5");
    switchSeparatorHierarchy(state, true);
    EXPECT_EQ(settingText(state, Setting::separatorHierarchyOn), "0");
    EXPECT_TRUE(state.selectors.separatorHierarchy);
    EXPECT_EQ(state.currentSeparatorLevel(), 6);
}

TEST(SeparatorHierarchy, IndexOutsideTheListChangesNothing) {
    for (const int index : {-1, 6, 100}) {
        AppState state = separatedTable();
        changeSeparatorLevel(state, 3);
        changeSeparatorLevel(state, index);
        EXPECT_EQ(state.selectors.separatorLevelIndex, 3) << index;
        EXPECT_EQ(settingText(state, Setting::separatorHierarchyLevel), "3") << index;
    }
}

}  // namespace
}  // namespace kavro
