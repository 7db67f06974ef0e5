/*
 * Carries out what the toolbar's buttons, colour selectors and labels do, and tells which items
 * and texts the toolbar shows. Commands act on the shared AppState and return a GuiRequest, which
 * is empty unless a dialog is wanted or opening a table has something to report. Colour changes
 * from buttons and labels go through the choose functions, which store the index first and then
 * run the choice that rewrites the captions. Buttons that take colours or separators off in a
 * single click take the undo backup before touching the table. Table rows and columns are counted
 * from 1, so slot 0 of the arrays is left alone.
 */
#include "core/app/shell/toolbar_commands.h"

#include <algorithm>
#include <array>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// An uncoloured species has index 0 with this value, whereas an uncoloured relevé has index 0 with
// white.
constexpr std::int32_t kNoSpeciesColour = 0;

// Wraps from 7 to 0, and an index outside 0..7 also leads to 0; 3 gives 4.
int nextColour(int index) { return index >= kPaletteColours - 1 || index < 0 ? 0 : index + 1; }
// The mirror image: 0 wraps to 7, and so does an index outside the range; 3 gives 2.
int previousColour(int index) { return index <= 0 || index >= kPaletteColours ? kPaletteColours - 1 : index - 1; }

// Only names the dialog in the request. The command itself neither opens it nor sorts anything.
GuiRequest showDialog(const char* name) {
    GuiRequest request;
    request.dialog = name;
    return request;
}

// Takes the colour off rows 1..speciesRowCount (deleted rows too) whose index take() names.
template <class Pred>
bool clearSpeciesColours(Table& t, Pred take) {
    bool changed = false;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        ColourEntry& c = t.speciesColours[static_cast<std::size_t>(r)];
        if (!take(c.index)) continue;
        // Compared before the entry is overwritten. A row that is already uncoloured doesn't
        // count, so clearing an uncoloured table reports no change and the caller leaves
        // tableModified alone.
        changed |= c.rgb != kNoSpeciesColour || c.index != 0;
        c = {kNoSpeciesColour, 0};
    }
    return changed;
}

// The relevé counterpart over columns 1..releveCount. It resets to white instead of 0, and the
// test for a change uses white as well.
template <class Pred>
bool clearReleveColours(Table& t, Pred take) {
    bool changed = false;
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        ColourEntry& c = t.releveColours[static_cast<std::size_t>(j)];
        if (!take(c.index)) continue;
        changed |= c.rgb != kWhite || c.index != 0;
        c = {kWhite, 0};
    }
    return changed;
}

bool groupNumbersShown(const AppState& state) { return state.view.headNumbering == HeadNumbering::Group; }

// Items the extended head and the synoptic views take off the toolbar.
constexpr std::array<std::string_view, 15> kSpeciesSide = {
    "sortSpeciesButton", "sortRelevesButton", "resetSpeciesColoursButton", "mergeSpeciesButton", "divideSpeciesButton", "gatherSpeciesDownButton", "gatherSpeciesUpButton", "fidelityMeasureButton",
    "statisticsLabel", "speciesColourStrip", "speciesColourLabel", "speciesColourSelector", "mergeColourLabel", "nameColumnMarker", "dataColumnMarker"};
// The two sorting buttons and the merge and divide buttons stand in both lists, so either view
// hides them. The array sizes must match the number of names: a size too large would leave empty
// names at the end, which an empty item would match.
constexpr std::array<std::string_view, 11> kReleveSide = {
    "sortSpeciesButton", "sortRelevesButton", "resetReleveColoursButton", "mergeSpeciesButton", "divideSpeciesButton", "extendedHeadButton",
    "gatherRelevesLeftButton", "gatherRelevesRightButton", "releveColourSelector", "releveColourLabel", "releveColourStrip"};

}  // namespace

GuiRequest toolbarOpen(AppState& state, Platform& platform) {
    // Taken before the open, which may change the row count. It separates species that were in the
    // table from those that came with the file.
    const std::int32_t idsBefore = state.table.speciesRowCount;
    GuiRequest request = chooseAndOpenTable(state, platform);
    // Undo off whether or not a table was read: the old backup must never
    // be restored over another table.
    disableUndo(state);
    // A cancelled open leaves the layer view and its texts as they are, though undo is already off
    // by now.
    if (request.cancelled) return request;
    // Leave the layer view as File > Open does: species that were in the
    // table before get their own species data back in place of the layer
    // codes; a table read in brings its own.
    Table& table = state.table;
    if (state.view.layerViewMode > 0 && !request.tableReplaced) {
        for (std::int32_t row = 1; row <= table.speciesRowCount; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const std::int32_t id = table.speciesRecords[r].id;
            // The saved texts are found by species id, not by row, so they reach the right species
            // even when the rows stand in another order. With 40 rows before the open, an id of 41
            // counts as new and keeps its own data. The size test keeps the lookup inside the
            // saved list.
            if (id < 1 || id > idsBefore || static_cast<std::size_t>(id) >= table.savedSpeciesDataById.size())
                continue;
            table.speciesDataTexts[r] = table.savedSpeciesDataById[static_cast<std::size_t>(id)];
        }
    }
    // Reset only after the loop, whose condition needs the old mode.
    state.view.layerViewMode = 0;
    state.view.layerTextsKept = false;
    return request;
}

GuiRequest toolbarSave(AppState& state, Platform& platform) {
    // The outcome isn't used here: the pointer goes back to the arrow after a completed, cancelled
    // or failed save alike.
    chooseAndSaveTable(state, platform);
    state.view.pointer = CanvasPointer::Arrow;
    return {};
}

GuiRequest toolbarSmallerFont(AppState& state, Platform&) {
    shrinkTableFont(state);
    return {};
}

GuiRequest toolbarLargerFont(AppState& state, Platform&) {
    enlargeTableFont(state);
    return {};
}

GuiRequest toolbarExtendedHead(AppState& state, Platform& platform) {
    toggleExtendedHead(state, platform);
    return {};
}

GuiRequest toolbarSortReleves(AppState&, Platform&) { return showDialog("ReleveSortingDialog"); }
GuiRequest toolbarSortSpecies(AppState&, Platform&) { return showDialog("SpeciesSortingDialog"); }

GuiRequest takeSpeciesColourOff(AppState& state, Platform&) {
    takeUndoBackup(state);
    // Kept in a local because the selector moves on below. With 7 chosen, the rows of index 7 are
    // cleared and the selector then wraps to 0.
    const int chosen = state.selectors.speciesColourIndex;
    if (clearSpeciesColours(state.table, [chosen](std::int32_t i) { return i == chosen; })) state.tableModified = true;
    chooseSpeciesColour(state, nextColour(chosen));
    return {};
}

GuiRequest takeAllSpeciesColoursOff(AppState& state, Platform&) {
    if (clearSpeciesColours(state.table, [](std::int32_t) { return true; })) state.tableModified = true;
    chooseSpeciesColour(state, 0);
    return {};
}

GuiRequest takeReleveColourOff(AppState& state, Platform&) {
    takeUndoBackup(state);
    const int chosen = state.selectors.releveColourIndex;
    // Only a real change marks the table as modified, though the backup above is taken in either
    // case.
    if (clearReleveColours(state.table, [chosen](std::int32_t i) { return i == chosen; })) state.tableModified = true;
    chooseReleveColour(state, nextColour(chosen));
    // Must come after the choice, because both write the export caption and the display update is
    // to have the last word.
    updateExportAndMoveCaptions(state);
    return {};
}

GuiRequest takeAllReleveColoursOff(AppState& state, Platform&) {
    if (clearReleveColours(state.table, [](std::int32_t) { return true; })) state.tableModified = true;
    chooseReleveColour(state, 0);
    updateExportAndMoveCaptions(state);
    return {};
}

GuiRequest removeSeparatorsFromLevel(AppState& state, Platform&) {
    takeUndoBackup(state);
    Table& t = state.table;
    const bool hierarchy = state.selectors.separatorHierarchy;
    const int from = state.currentSeparatorLevel();
    // With the hierarchy on and level 3 current, separators of levels 1, 2, 3 and 5 become 1, 2, 0
    // and 0; with it off, all four become 0. A place without a separator is passed over, so it
    // doesn't mark the table as modified.
    auto cut = [&](std::int16_t& level) {
        if (level <= 0 || (hierarchy && level < from)) return;
        level = 0;
        state.tableModified = true;
    };
    for (std::int32_t j = 1; j <= t.releveCount; ++j) cut(t.releveSeparatorLevels[static_cast<std::size_t>(j)]);
    // Formally deleted rows below the shown ones keep theirs.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) cut(t.speciesSeparatorLevels[static_cast<std::size_t>(r)]);
    // Renumbered only after the cuts, since the groups lie between the separators.
    if (groupNumbersShown(state)) numberHeadByGroup(state);
    return {};
}

GuiRequest removeAllReleveSeparators(AppState& state, Platform&) {
    Table& t = state.table;
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        std::int16_t& level = t.releveSeparatorLevels[static_cast<std::size_t>(j)];
        // Looks at neither the hierarchy switch nor the current level, unlike the single click:
        // whatever isn't 0 goes.
        if (level != 0) state.tableModified = true;
        level = 0;
    }
    if (groupNumbersShown(state)) numberHeadByGroup(state);
    return {};
}

GuiRequest gatherSpeciesDown(AppState& state, Platform&) {
    moveSpecies(state, false);
    // Set whenever a species row is shown, even if the rows already stood together and nothing
    // moved. The relevé moves below do the same with releveCount.
    if (state.table.shownSpeciesCount > 0) state.tableModified = true;
    return {};
}

GuiRequest gatherSpeciesUp(AppState& state, Platform&) {
    moveSpecies(state, true);
    if (state.table.shownSpeciesCount > 0) state.tableModified = true;
    return {};
}

GuiRequest gatherRelevesLeft(AppState& state, Platform&) {
    moveReleves(state, ReleveMove::Left);
    if (state.table.releveCount > 0) state.tableModified = true;
    return {};
}

GuiRequest gatherRelevesRight(AppState& state, Platform&) {
    moveReleves(state, ReleveMove::Right);
    if (state.table.releveCount > 0) state.tableModified = true;
    return {};
}

void applySpeciesColourChoice(AppState& state) {
    speciesColourChanged(state);
    // Rows count from 1, so 0 stands for no anchor. A range begun under the old colour is thus not
    // continued with the new one.
    state.gesture.speciesRangeAnchorRow = 0;
}

void applyReleveColourChoice(AppState& state) {
    releveColourChanged(state);
    state.gesture.releveRangeAnchorColumn = 0;
}

void applyMergeColourChoice(AppState& state) { mergeColourChanged(state); }

void chooseSpeciesColour(AppState& state, int index) {
    if (index < 0 || index >= kPaletteColours) return;
    // Stored before the choice runs, because the choice gets only the state and no index. An index
    // outside the range returns earlier and leaves both selector and captions untouched.
    state.selectors.speciesColourIndex = index;
    applySpeciesColourChoice(state);
}

void chooseReleveColour(AppState& state, int index) {
    if (index < 0 || index >= kPaletteColours) return;
    state.selectors.releveColourIndex = index;
    applyReleveColourChoice(state);
}

void chooseMergeColour(AppState& state, int index) {
    if (index < 0 || index >= kPaletteColours) return;
    state.selectors.mergeColourIndex = index;
    applyMergeColourChoice(state);
}

void stepSpeciesColour(AppState& state, MouseButton button) {
    const int k = state.selectors.speciesColourIndex;
    // From index 0 the left button leads to 1 and any other button to 7.
    chooseSpeciesColour(state, button == MouseButton::Left ? nextColour(k) : previousColour(k));
}

void stepReleveColour(AppState& state, MouseButton button) {
    const int k = state.selectors.releveColourIndex;
    const bool forward = button == MouseButton::Left;
    chooseReleveColour(state, forward ? nextColour(k) : previousColour(k));
    // A step back leaves the export and move captions as the display update writes them.
    if (!forward) updateExportAndMoveCaptions(state);
}

void stepMergeColour(AppState& state, MouseButton button) {
    const int k = state.selectors.mergeColourIndex;
    chooseMergeColour(state, button == MouseButton::Left ? nextColour(k) : previousColour(k));
}

bool toolbarItemShown(const AppState& state, std::string_view item) {
    const auto names = [item](const auto& list) { return std::find(list.begin(), list.end(), item) != list.end(); };
    // The two conditions are tested independently, so with both views on an item is hidden if
    // either list names it.
    if (state.menus.extendedHeadChecked && names(kSpeciesSide)) return false;
    if (state.view.synopticTableType != 0 && names(kReleveSide)) return false;
    return true;
}

std::string findButtonCaption(const AppState& state) {
    return state.menus.extendedHeadChecked ? "Find head" : "Find spec./head";
}

std::string currentSpeciesStatusText(const AppState& state) {
    const Table& t = state.table;
    const std::int32_t row = state.view.currentSpeciesRow;
    // The row must be among the shown ones; formally deleted rows below them give an empty text.
    if (row < 1 || row > t.shownSpeciesCount) return {};
    const auto r = static_cast<std::size_t>(row);
    // The row count alone doesn't guarantee that both lists reach this row, so their sizes are
    // tested before they are indexed.
    if (r >= t.speciesRecords.size() || r >= t.speciesLayers.size()) return {};
    const std::string name = trim(t.speciesRecords[r].name);
    if (name.empty()) return {};
    // Row 12 with the name "Poa annua" and layer 4 gives "12. Poa annua   [4]".
    return std::to_string(row) + ". " + name + "   [" + std::to_string(t.speciesLayers[r]) + "]";
}

}  // namespace kavro
