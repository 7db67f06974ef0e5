/*
 * Replaces the whole table by an empty one, edits single covers by clicks, and turns covers into
 * two classes. Making an empty table checks the counts first, clears everything through clearTable
 * and only then fills in default species and relevés. Switching the cover-edit mode on stores a
 * percentage that addRemoveCoverAt uses for each press, with 0 meaning that the mode is off. Each
 * cover is stored twice, in a string per species and in one per relevé, so the edits here change
 * both.
 */
#include "core/app/table/table_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/app/app_state.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/app/table/header_rows.h"
#include "core/model/packed.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Pads with leading zeros, so 7 gives "007"; a number of three or more digits stays as it is.
std::string threeDigits(std::int32_t i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

// A count typed into an input box, asked again with the refused answer until
// the field takes it; only Cancel gives nothing. A blank answer is refused
// like any other text that is no count.
std::optional<std::int32_t> askCount(UserInterface& ui, const std::string& prompt, const std::string& title,
                                     const std::string& defaultAnswer, const NumberField& field) {
    std::string offered = defaultAnswer;
    for (;;) {
        const auto answer = ui.inputBox(prompt, title, offered);
        if (!answer) return std::nullopt;
        if (const auto count = acceptNumber(ui, *answer, field)) return static_cast<std::int32_t>(*count);
        offered = *answer;
    }
}

// Names carry three digits, so 999 species at most.
std::int32_t emptyTableSpeciesLimit(const Table& t) { return std::min<std::int32_t>(t.maxSpecies, 999); }

// Thresholds by species ID: the leading number of the row's species-data
// text, rounded half to even.
std::vector<double> transformationThresholds(const Table& t) {
    // Indexed by species ID with slot 0 unused. A species without a row keeps the threshold 0.
    std::vector<double> thresholds(static_cast<std::size_t>(t.speciesRowCount) + 1, 0.0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        // The row and the ID can differ after sorting, so the text is read by row but stored by
        // ID. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        if (id >= 1 && id <= t.speciesRowCount) thresholds[id] = roundHalfEven(readLeadingNumber(t.speciesDataTexts[r]));
    }
    return thresholds;
}

// Every cover below the threshold of the cell's species becomes 1 %, the others 2 %.
void transformCells(std::string& cells, const std::vector<double>& thresholds, std::int32_t ownSpecies) {
    // Steps through whole cells only; a remainder shorter than a cell is left alone.
    for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
        // In a species' own string the cell numbers are relevés, so the caller passes the species
        // ID. In a relevé's string the cell number is the species, and the caller passes 0.
        const std::int32_t species = ownSpecies > 0 ? ownSpecies : packedCellAt(cells, pos).number;
        const double threshold =
            species >= 1 && static_cast<std::size_t>(species) < thresholds.size() ? thresholds[species] : 0.0;
        const int cover = coverPercent(static_cast<unsigned char>(cells[pos + 3]));
        // The cell's fourth byte holds the cover code. With a threshold of 5, a cover of 4 %
        // becomes code 161 and one of 5 % becomes code 162.
        cells[pos + 3] = static_cast<char>(cover < threshold ? 161 : 162);
    }
}

}  // namespace

void clearTable(AppState& state) {
    Table& t = state.table;
    t.recreateArrays();
    // The counts go with the arrays at once: the old ones may exceed the new sizes.
    t.releveCount = 0;
    t.shownSpeciesCount = 0;
    t.speciesRowCount = 0;
    t.fileReleveCount = 0;
    t.speciesGroups.clear();
    t.editingLog.clear();
    dropHeaderData(state);
    // A backup of the dropped table would lay its rows over the new one.
    disableUndo(state);
    // Runs after the counts are zero and the header data is dropped, so the rows are built for the
    // empty table.
    rebuildHeaderRows(state);
    for (ScrollBarModel* bar : {&state.view.releveScroll, &state.view.speciesScroll, &state.view.secondHorizontalScroll}) {
        // The position goes back to 1 before the range shrinks, so it does not stand beyond the
        // new maximum.
        bar->setValue(1);
        bar->Max = 1;
    }
}

std::optional<std::string> makeEmptyTable(AppState& state, std::int32_t n, std::int32_t m) {
    Table& t = state.table;
    // Both counts are checked before clearTable runs, so a refused count leaves the old table
    // whole.
    const std::int32_t speciesLimit = emptyTableSpeciesLimit(t);
    if (n < 1 || n > speciesLimit)
        return "The number of species must be 1 to " + std::to_string(speciesLimit) + "!!!";
    if (m < 1 || m > t.maxReleves)
        return "The number of relev\xE9s must be 1 to " + std::to_string(t.maxReleves) + "!!!";

    // A new table starts without the old one's groups, header data and editing steps.
    clearTable(state);
    state.view.speciesScroll.setValue(1);
    state.view.releveScroll.setValue(1);
    // clearTable does not reset this bar, so it has to be done here.
    state.view.secondVerticalScroll.setValue(1);
    state.view.secondHorizontalScroll.setValue(1);
    t.shownSpeciesCount = n;
    t.speciesRowCount = n;
    t.releveCount = m;
    t.fileReleveCount = m;
    state.view.speciesScroll.Max = n;
    // Dividing by 2.0 keeps the half for the rounding to even: 10 relevés give 4, 11 give 4 (from
    // 4.5) and 13 give 6 (from 5.5).
    state.view.releveScroll.Max = static_cast<std::int32_t>(roundHalfEven(m / 2.0 - 1.0));
    for (std::int32_t i = 1; i <= n; ++i) {
        t.speciesDataTexts[i] = "       ";
        // ID, row and number in the name all start equal, which makes speciesRowById the identity;
        // the relevé loop below does the same for columns.
        t.speciesRecords[i] = SpeciesRecord{i, "Species " + threeDigits(i), i};
        t.speciesRowById[i] = i;
    }
    for (std::int32_t j = 1; j <= m; ++j) {
        t.releveNumbers[j] = ReleveNumber{j, j};
        t.releveColumnById[j] = j;
    }
    // Needs the relevé numbers and the column count set above.
    numberHeadByReleveId(state);
    // Cleared last, so that a freshly made table does not count as changed.
    state.tableModified = false;
    return std::nullopt;
}

// Both counts are collected before anything is touched, so Cancel at the second prompt also keeps
// the old table.
bool askAndMakeEmptyTable(AppState& state, Platform& platform) {
    const Table& t = state.table;
    const auto n = askCount(platform.ui, "Write number of empty SPECIES in the new table (max. 100):", "SPECIES", "10",
                            NumberField("SPECIES", 1, emptyTableSpeciesLimit(t)).wholeOnly());
    if (!n) return false;
    const auto m = askCount(platform.ui, "Write number of empty RELEV\xC9S in the new table (max. 100):", "RELEV\xC9S",
                            "10", NumberField("RELEV\xC9S", 1, t.maxReleves).wholeOnly());
    if (!m) return false;
    // The number fields use the same bounds, so a message here is only a second line of defence.
    if (const auto problem = makeEmptyTable(state, *n, *m)) {
        platform.ui.messageBox(*problem, MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
        return false;
    }
    return true;
}

void switchCoverEditMode(AppState& state, Platform& platform) {
    // A call while the mode is on only switches it off, without a prompt. The percentage must
    // return to 0 as well, because addRemoveCoverAt tests that and not the menu tick.
    if (state.menus.addCoverChecked) {
        state.menus.addCoverChecked = false;
        state.view.pointer = CanvasPointer::Arrow;
        state.addCoverPercent = 0;
        return;
    }
    const auto percent = askCount(platform.ui, "Write percentage cover value to be added into the table (1-100 %):",
                                  "PERCENTAGE VALUE", "1",
                                  NumberField("PERCENTAGE VALUE", 1, 100).wholeOnly().percentage());
    if (!percent) {
        state.menus.addCoverChecked = false;
        state.view.pointer = CanvasPointer::Arrow;
        state.addCoverPercent = 0;
        state.menus.menusEnabled = true;
        return;
    }
    // 95 % is the top cover code.
    state.addCoverPercent = std::min(*percent, 95);
    // Each click keeps the table for Undo; a table too large for that is told once, here.
    if (!wholeTableBackupFits(state) &&
        platform.ui.messageBox("This table is larger than the undo limit (setting undoSnapshotLimitMB): the covers "
                               "added and removed cannot be undone. Do you want to go on?",
                               MsgButtons::YesNo, MsgIcon::Question, "KAVRO") != MsgResult::Yes) {
        // Declining the warning must undo the percentage stored above, or presses would still
        // change covers.
        state.menus.addCoverChecked = false;
        state.view.pointer = CanvasPointer::Arrow;
        state.addCoverPercent = 0;
        state.menus.menusEnabled = true;
        return;
    }
    state.menus.addCoverChecked = true;
    state.view.pointer = CanvasPointer::ArrowQuestion;
    Table& t = state.table;
    // The frequencies are counted afresh from the occurrence strings, one cell per relevé, because
    // addRemoveCoverAt afterwards only adds or subtracts one and needs a true starting value.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id >= 1 && id <= t.maxSpecies)
            t.speciesFrequencies[r] = static_cast<std::int32_t>(t.speciesOccurrences[id].size() / kCellSize);
    }
}

bool addRemoveCoverAt(AppState& state, std::int32_t row, std::int32_t column, bool add) {
    Table& t = state.table;
    // Synoptic columns stand for groups and not for single relevés, so presses are taken only in
    // the plain table.
    if (state.addCoverPercent == 0 || state.view.synopticTableType != 0) return false;
    if (column < 1 || column > t.releveCount) return false;
    if (row < 1 || row > t.shownSpeciesCount) return false;
    const std::int32_t releveId = t.releveNumbers[column].id;
    const std::int32_t speciesId = t.speciesRecords[row].id;
    // The IDs index the occurrence strings, so they are checked before use, and before the backup,
    // so that a refused press does not replace the one held.
    if (releveId < 1 || releveId > t.maxReleves || speciesId < 1 || speciesId > t.maxSpecies) return false;

    // Must come before the strings change. It asks nothing, since the question about a table too
    // large was put when the mode was switched on.
    takeWholeTableBackupAsked(state);
    std::string& speciesString = t.speciesOccurrences[speciesId];
    std::string& releveString = t.releveOccurrences[releveId];
    // The old cell of this pair is replaced, never doubled.
    const bool had = removeCell(speciesString, releveId);
    // The species string lists relevé IDs and the relevé string lists species IDs, so the same
    // pair is removed under swapped numbers.
    removeCell(releveString, speciesId);
    const unsigned char code = coverCode(state.addCoverPercent);
    if (add) {
        speciesString += cell(releveId, code);
        releveString += cell(speciesId, code);
    }
    // Setting an empty cell gives +1, replacing a cover 0, emptying a filled cell -1, and emptying
    // an empty cell 0.
    const int delta = (add ? 1 : 0) - (had ? 1 : 0);
    t.speciesFrequencies[row] += delta;
    t.releveSpeciesCounts[column] += delta;
    state.tableModified = true;
    return true;
}

void transformCovers(AppState& state, UserInterface& ui) {
    // Returns before any cover changes when the user declines to go on without Undo.
    if (!takeWholeTableBackup(state, ui, "Transforming the covers")) return;
    Table& t = state.table;
    // Read once and used for both passes, so the two copies of a cover get the same class.
    const std::vector<double> thresholds = transformationThresholds(t);
    // The total matches the two loops below, one step per species and one per relevé.
    state.progress.begin(ui, t.releveCount + t.speciesRowCount);
    // Here s is a species ID and not a row, as the strings are indexed by ID; r below is likewise
    // a relevé ID.
    for (std::int32_t s = 1; s <= t.speciesRowCount; ++s) {
        stepProgressMeter(state.progress, ui);
        transformCells(t.speciesOccurrences[s], thresholds, s);
    }
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        stepProgressMeter(state.progress, ui);
        transformCells(t.releveOccurrences[r], thresholds, 0);
    }
    state.progress.end(ui);
    state.tableModified = true;
}

}  // namespace kavro
