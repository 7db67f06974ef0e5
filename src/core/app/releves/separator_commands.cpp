/*
 * Writes and clears the separator levels stored beside the relevé columns and species rows, and
 * builds the menu that starts these commands. Making separators computes a full list of levels and
 * copies it in, dividing a colour writes the current level at computed cut columns, and removing
 * sets levels to 0. Columns and rows count from 1, so entry 0 of the level lists is left alone.
 * Commands that change the table directly take the undo backup first; for dividing, it is taken
 * when the dialog opens.
 */
#include "core/app/releves/separator_commands.h"

#include <algorithm>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/head/head_commands.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/editing/separators.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The last column that can be used with both lists, whatever the relevé count claims. Lists of 6
// entries serve columns 1 to 5, so a count of 5 gives 5, and a count of 9 also gives 5.
std::int32_t columns(const Table& t) {
    return std::clamp<std::int32_t>(t.releveCount, 0,
                                    static_cast<std::int32_t>(std::min(t.releveSeparatorLevels.size(),
                                                                       t.releveNumbers.size())) - 1);
}

// Copies up to the shorter of the two lists; columns beyond it keep their level. The table counts
// as modified even when the new levels equal the old ones.
void installReleveSeparators(AppState& state, const std::vector<std::int16_t>& levels) {
    Table& t = state.table;
    const std::size_t n = std::min(levels.size(), t.releveSeparatorLevels.size());
    for (std::size_t c = 1; c < n; ++c) t.releveSeparatorLevels[c] = levels[c];
    state.tableModified = true;
}

// The column of the current relevé; 0 when none is current or its relevé
// is no longer in the table.
std::int32_t currentReleveColumn(const AppState& state) {
    // The current relevé is remembered by id, not by column, so its column is searched for afresh
    // at each call.
    const std::int32_t id = state.gesture.currentReleveId;
    if (id < 1) return 0;
    const Table& t = state.table;
    const std::int32_t n = columns(t);
    for (std::int32_t c = 1; c <= n; ++c)
        if (t.releveNumbers[ix(c)].id == id) return c;
    return 0;
}

// Renumbers only while the head shows group numbers, so that another kind of numbering is not
// overwritten.
void renumberShownGroups(AppState& state) {
    if (state.view.headNumbering == HeadNumbering::Group) numberHeadByGroup(state);
}

}  // namespace

// The backup comes first because the new levels replace the old ones in place. The new levels are
// worked out from the table as it stands, with the level currently chosen.
GuiRequest makeSeparatorsWithinShortHeaders(AppState& state, Platform&) {
    takeUndoBackup(state);
    installReleveSeparators(
        state, separatorsWithinShortHeaders(state.table, static_cast<std::int16_t>(state.currentSeparatorLevel())));
    return {};
}

GuiRequest makeSeparatorsWithinColours(AppState& state, Platform&) {
    takeUndoBackup(state);
    installReleveSeparators(state,
                            separatorsWithinColours(state.table, static_cast<std::int16_t>(state.currentSeparatorLevel())));
    return {};
}

GuiRequest removeSeparators(AppState& state, Platform& platform, int index) {
    Table& t = state.table;
    const std::int32_t n = columns(t);
    switch (index) {
        // Handed over whole: no backup is taken here for this case.
        case 0: return removeSeparatorsFromLevel(state, platform);
        case 1: {
            takeUndoBackup(state);
            for (std::int32_t c = 1; c <= n; ++c) t.releveSeparatorLevels[ix(c)] = 0;
            // Only the shown species rows are cleared, and no further than the level list reaches;
            // rows beyond the shown ones keep their separators.
            const std::int32_t rows = std::min<std::int32_t>(
                t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesSeparatorLevels.size()) - 1);
            for (std::int32_t r = 1; r <= rows; ++r) t.speciesSeparatorLevels[ix(r)] = 0;
            state.tableModified = true;
            renumberShownGroups(state);
            return {};
        }
        case 2:
        case 3: {
            // Looked up before the backup, so that without a current relevé the undo state stays
            // untouched as well.
            const std::int32_t current = currentReleveColumn(state);
            if (current == 0) return {};
            takeUndoBackup(state);
            // Both ranges include the current column. With column 4 current out of 10, index 2
            // clears columns 4 to 10 and index 3 clears 1 to 4.
            const std::int32_t from = index == 2 ? current : 1;
            const std::int32_t to = index == 2 ? n : current;
            for (std::int32_t c = from; c <= to; ++c) t.releveSeparatorLevels[ix(c)] = 0;
            state.tableModified = true;
            return {};
        }
        default: return {};
    }
}

GuiRequest openSeparatorSettings(AppState&, Platform&) {
    GuiRequest request;
    request.optionsTab = 3;
    return request;
}

GuiRequest openDivideReleves(AppState& state, Platform&) {
    // Taken at opening because divideReleves takes no backup itself.
    takeUndoBackup(state);
    return GuiRequest{.dialog = "DivideRelevesDialog"};
}

// The upper bound is raised to at least 1, so a colour without relevés still gives the valid range
// 1 to 1.
NumberField groupCountField(const AppState& state, int colour) {
    return NumberField("Number of groups", 1, std::max(1.0, static_cast<double>(relevesOfColour(state.table, colour))))
        .wholeOnly();
}

void divideReleves(AppState& state, const DivideRelevesParams& params) {
    const Table& t = state.table;
    std::optional<double> groups;
    // The number is read before anything is written; a refused one also skips the rebuild of the
    // header rows. By short headers the text is not read at all, and groups stays empty.
    if (params.equalSize) {
        groups = numberInField(params.groupsText, groupCountField(state, params.colour));
        if (!groups) return;
    }
    const std::vector<std::int32_t> cuts = params.equalSize ? divisionIntoEqualGroups(t, params.colour, *groups)
                                                            : divisionByShortHeaders(t, params.colour);
    if (!cuts.empty()) {
        const auto level = static_cast<std::int16_t>(state.currentSeparatorLevel());
        // A cut on a column that already has a separator replaces its level with the current one.
        for (const std::int32_t c : cuts) state.table.releveSeparatorLevels[ix(c)] = level;
        state.tableModified = true;
    }
    // Runs even when no cut was found, so the rows are rebuilt after each accepted run.
    rebuildHeaderRows(state);
}

std::optional<std::int32_t> relevesPerGroup(const AppState& state, int colour, const std::string& groupsText) {
    const std::optional<double> g = numberInField(groupsText, groupCountField(state, colour));
    if (!g) return std::nullopt;
    // Rounded down: 17 relevés in 5 groups give 3.4 and so 3. The field admits no number below 1,
    // which rules out a division by zero.
    const double perGroup = std::floor(relevesOfColour(state.table, colour) / *g);
    return static_cast<std::int32_t>(std::min(perGroup, 2147483647.0));
}

void appendSeparatorsMenu(std::vector<MenuEntry>& t) {
    const std::string menu = "menu(" + std::to_string(MenuSeparators) + ")";
    t.push_back(enabledBy(menuFolder("separ(2)", menu, "Make Se&parators"), extendedHeadOff));
    t.push_back(enabledBy(menuItem("withshor", "separ(2)", "within Short Headers", "", makeSeparatorsWithinShortHeaders),
                          extendedHeadOff));
    t.push_back(enabledBy(menuItem("withcolo", "separ(2)", "within Colours", "", makeSeparatorsWithinColours),
                          extendedHeadOff));
    t.push_back(menuFolder("separ(5)", menu, "Remove &Separators"));
    // The position of a caption is the index passed to removeSeparators, so the order here must
    // match its cases. The lambda below copies i, since it is called long after the loop has
    // ended.
    const char* captions[] = {"&Selected", "&ALL", "&from Selected Relev\xE9", "&to Selected Relev\xE9"};
    for (int i = 0; i < 4; ++i)
        t.push_back(menuItem("delsep(" + std::to_string(i) + ")", "separ(5)", captions[i], "",
                             [i](AppState& s, Platform& p) { return removeSeparators(s, p, i); }));
    t.push_back(menuSeparator(menu));
    t.push_back(menuItem("separ(20)", menu, "&Settings", "", openSeparatorSettings, {RetryPolicy::Rerun, false}));
}

}  // namespace kavro
