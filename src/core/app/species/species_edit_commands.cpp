/*
 * Deletes, restores, divides, adds and marks species rows. Shown rows occupy 1 to
 * shownSpeciesCount and deleted ones follow up to speciesRowCount, so deleting hides a row behind
 * the shown ones and undeleting brings it back. The commands that change the set of rows ask their
 * questions and check limits first, then take a whole-table backup, and change the table after
 * that. Occurrences are kept by species id while names, layers and colours go by row, so code here
 * must not mix the two once rows have moved.
 */
#include "core/app/species/species_edit_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/species/species_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/releve_window_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/editing_log.h"
#include "core/editing/species_marks.h"
#include "core/editing/species_numbers.h"
#include "core/model/packed.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

// ---- Deleting ----

std::int32_t deleteSpeciesOfColour(AppState& state, Platform& platform, std::int32_t colour, bool log,
                                   bool backup) {
    // Returns how many rows were hidden. Zero means nothing was changed: no shown row has the
    // colour, there is no table file, or the backup was not made. Fitting the scroll range is left
    // to the caller.
    Table& t = state.table;
    const std::vector<std::int32_t> rows = shownRowsOfColour(t, colour);
    if (rows.empty()) return 0;
    if (refusedWithoutTableFile(state, platform)) return 0;
    if (backup && !takeWholeTableBackup(state, platform.ui, "Deleting the " + colourWord(colour) + " species"))
        return 0;
    // Must run before the rows are hidden, since the collected row numbers point at these species
    // only until the rows move.
    if (log) {
        std::vector<LoggedSpecies> logged;
        for (std::int32_t r : rows)
            logged.push_back({t.speciesRecords[ix(r)].name, t.speciesRecords[ix(r)].number, t.speciesLayers[ix(r)]});
        appendRowsBlock(t.editingLog, StepKind::Delete, logged);
    }
    hideSpeciesRows(state, rows);
    state.tableModified = true;
    makeFirstSpeciesRowCurrent(state);
    return static_cast<std::int32_t>(rows.size());
}

// Asks for confirmation first and only then counts the rows of the selected colour. A colour index
// outside the palette leaves the name in the question empty.
GuiRequest deleteSpeciesMenu(AppState& state, Platform& platform) {
    Table& t = state.table;
    if (t.releveCount < 1) return {};
    const std::int32_t colour = state.selectors.speciesColourIndex;
    const std::string name = colour >= 0 && colour < kPaletteColours ? speciesColourName(colour) : std::string();
    if (platform.ui.messageBox("Are you sure you want to delete " + toUpperAscii(name) + " species?", MsgButtons::OkCancel,
                               MsgIcon::Question, "KAVRO") != MsgResult::Ok)
        return {};
    const std::int32_t count = static_cast<std::int32_t>(shownRowsOfColour(t, colour).size());
    // At least one shown row has to remain: with 12 shown, 12 of the colour are refused and 11 go
    // through. A table with no shown rows also ends here, as 0 equals 0.
    if (count == t.shownSpeciesCount) {
        platform.ui.messageBox("All species cannot be deleted!!!", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return {};
    }
    if (deleteSpeciesOfColour(state, platform, colour, true, true) == 0) return {};
    fitSpeciesScrollRange(state);
    blackenDeletedRows(t);
    return {};
}

// ---- Undeleting ----

GuiRequest openUndeleteDialog(AppState& state, Platform&) {
    // Recounts the frequencies of all rows, deleted ones included, from the length of each
    // species' occurrence string. The string is found through the record's id because the row may
    // have moved.
    Table& t = state.table;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        t.speciesFrequencies[ix(r)] =
            static_cast<std::int32_t>(t.speciesOccurrences[ix(t.speciesRecords[ix(r)].id)].size() / kCellSize);
    return GuiRequest{.dialog = "UndeleteSpeciesDialog"};
}

// Sorting is done on the finished text, so the order argument works by what it puts first: the
// layer for 0, the name for 1, otherwise the position among the deleted rows. Each entry keeps its
// row number, since its place in the list no longer tells it.
std::vector<UndeleteEntry> undeleteEntries(const AppState& state, int order) {
    const Table& t = state.table;
    std::vector<UndeleteEntry> entries;
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r) {
        const std::string& name = t.speciesRecords[ix(r)].name;
        const std::string layer = std::to_string(t.speciesLayers[ix(r)]);
        std::string text;
        if (order == 0) text = layer + " " + name;
        else if (order == 1) text = leftAlign(name, 50) + " " + layer;
        else text = rightAlign(std::to_string(r - t.shownSpeciesCount), 6) + "  " + leftAlign(name, 50) + " " + layer;
        entries.push_back({std::move(text), r});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UndeleteEntry& a, const UndeleteEntry& b) { return a.text < b.text; });
    return entries;
}

// Returns true when there is nothing to undelete as well as after success; false means the table
// file or the backup was lacking and nothing changed.
bool undeleteSpecies(AppState& state, Platform& platform, const UndeleteParams& params) {
    Table& t = state.table;
    std::vector<std::int32_t> rows;
    // Drops rows that are not deleted ones and repeated rows, keeping the order of the choice. A
    // repeat would be logged twice and would also upset the row arithmetic below.
    for (std::int32_t r : params.rows)
        if (r > t.shownSpeciesCount && r <= t.speciesRowCount && std::find(rows.begin(), rows.end(), r) == rows.end())
            rows.push_back(r);
    if (rows.empty()) return true;
    if (refusedWithoutTableFile(state, platform)) return false;
    if (!takeWholeTableBackup(state, platform.ui, "Undeleting the species")) return false;
    std::vector<LoggedSpecies> logged;
    for (std::int32_t r : rows)
        logged.push_back({t.speciesRecords[ix(r)].name, t.speciesRecords[ix(r)].id, t.speciesLayers[ix(r)]});
    appendRowsBlock(t.editingLog, StepKind::Undelete, logged);
    showDeletedRows(state, rows);
    // The shown count now includes the restored rows, so this starts at the first of them: 40
    // shown plus 3 restored gives 43 - 3 + 1 = 41. From there to the end, restored and still
    // deleted rows alike turn black.
    for (std::int32_t r = t.shownSpeciesCount - static_cast<std::int32_t>(rows.size()) + 1; r <= t.speciesRowCount; ++r)
        t.speciesColours[ix(r)] = {blackRgb(), 0};
    state.tableModified = true;
    fitSpeciesScrollRange(state);
    return true;
}

// ---- Dividing ----

GuiRequest divideCurrentSpecies(AppState& state, Platform& platform) {
    // Splits the current species by cover into two new species, "(r)" below the threshold and
    // "(D)" from it upwards. The source row stays with all its occurrences. Every refusal returns
    // before the backup, so the table is then unchanged.
    Table& t = state.table;
    if (t.releveCount < 1) return {};
    const std::int32_t source = state.view.currentSpeciesRow;
    if (source < 1 || source > t.shownSpeciesCount) return {};
    // Fractions count: 1.5 and 95.5 are taken.
    const std::optional<double> chosen =
        askNumber(platform.ui,
                  "Write percentage number, from which the abundance will be considered as dominant (2-95):", "", "",
                  NumberField("Dominance threshold (%)", 1, 96).aboveLow().belowHigh().percentage());
    if (!chosen) return {};
    const double threshold = *chosen;
    FreeSpeciesNumbers numbers(t);
    const auto rareNumber = numbers.take();
    const auto dominantNumber = numbers.take();
    if (!rareNumber || !dominantNumber) {
        tellNoFreeSpeciesNumber(platform);
        return {};
    }
    // Two rows are added, so both must fit: with a limit of 100, 98 rows pass and 99 do not.
    if (t.speciesRowCount + 2 > t.maxSpecies) {
        platform.ui.messageBox(
            "The number of species exceeds the KAVRO limit! Please, change the dimension of the program first.",
            MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return {};
    }
    if (!takeWholeTableBackup(state, platform.ui, "Dividing the species")) return {};

    // Remembers the separators by species before the rows move; apply puts them back once the new
    // order and count are in place.
    const SeparatorsBySpecies separators(t);
    const SpeciesRecord src = t.speciesRecords[ix(source)];
    const std::string& cells = t.speciesOccurrences[ix(src.id)];
    std::string dominant, rare;
    for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
        // The threshold itself counts as dominant: at 50, a cover of 50 goes to the dominant part
        // and 49 to the rare one. A part that receives no cells still becomes a row.
        std::string& part = coverPercent(packedCellAt(cells, pos).cover) >= threshold ? dominant : rare;
        part.append(cells, pos, kCellSize);
    }
    const std::int32_t c = t.speciesRowCount;
    // New ids continue directly after the last row, so for now each new species has the same
    // number as id and as row. The helper below uses one index for both, which holds until
    // installSpeciesOrder rearranges the rows.
    const std::int32_t rareId = c + 1, dominantId = c + 2;
    // Writes by index and grows no list, so it must come after the limit check. Layer and species
    // data are copied from the source, while the colour starts as black.
    const auto make = [&](std::int32_t id, std::int32_t number, char mark, std::string occurrences) {
        const auto row = ix(id);
        t.speciesRecords[row] = {number, std::string("(") + mark + ") " + src.name, id};
        t.speciesRowById[row] = id;
        t.speciesLayers[row] = t.speciesLayers[ix(source)];
        t.speciesDataTexts[row] = t.speciesDataTexts[ix(source)];
        t.speciesMarks[row] = mark;
        t.speciesColours[row] = {blackRgb(), 0};
        t.speciesFrequencies[row] = static_cast<std::int32_t>(occurrences.size() / kCellSize);
        t.speciesOccurrences[row] = std::move(occurrences);
    };
    make(rareId, *rareNumber, 'r', rare);
    make(dominantId, *dominantNumber, 'D', dominant);
    // Mirrors the new species into the relevés' own lists, which must agree with the species'
    // lists. A cell there is the packed species id followed by the byte at offset 3 of the
    // species' cell, carried over unchanged.
    for (std::int32_t id : {dominantId, rareId}) {
        const std::string& own = t.speciesOccurrences[ix(id)];
        const std::string packed = packNumber(id);
        for (std::size_t pos = 0; pos + kCellSize <= own.size(); pos += kCellSize) {
            const std::int32_t releve = packedCellAt(own, pos).number;
            if (releve < 1 || releve > t.releveCount) continue;
            t.releveOccurrences[ix(releve)] += packed;
            t.releveOccurrences[ix(releve)] += own[pos + 3];
            // Counts are stored by relevé column, so the relevé id is translated first. The count
            // goes up by one per cell, because the source's entry stays beside that of its new
            // part.
            ++t.releveSpeciesCounts[ix(t.releveColumnById[ix(releve)])];
        }
    }
    t.speciesRowCount = dominantId;

    // With deleted rows the dominant part comes first, and the first two
    // deleted rows go to the end, the second before the first.
    const std::int32_t n = t.shownSpeciesCount;
    // Lists the old row for each new position, with slot 0 as filler. With 10 rows, 7 of them
    // shown, and source 3, the result is 1, 2, 3, 12, 11, 4, 5, 6, 7, 10, 9, 8.
    std::vector<std::int32_t> order(1, 0);
    order.reserve(ix(dominantId) + 1);
    for (std::int32_t r = 1; r <= source; ++r) order.push_back(r);
    if (n == c) {
        order.push_back(rareId);
        order.push_back(dominantId);
    } else {
        order.push_back(dominantId);
        order.push_back(rareId);
    }
    for (std::int32_t r = source + 1; r <= n; ++r) order.push_back(r);
    const std::int32_t deleted = c - n;
    if (deleted == 1) {
        order.push_back(n + 1);
    } else if (deleted >= 2) {
        for (std::int32_t r = n + 3; r <= c; ++r) order.push_back(r);
        order.push_back(n + 2);
        order.push_back(n + 1);
    }
    installSpeciesOrder(state, order, false);
    t.shownSpeciesCount = n + 2;
    separators.apply(t);
    // Rows up to the source keep their positions, so the same row number still means the source
    // species.
    state.view.currentSpeciesRow = source;
    state.tableModified = true;
    fitSpeciesScrollRange(state);
    return {};
}

// ---- Adding ----

std::optional<std::int32_t> addEmptySpecies(AppState& state, Platform& platform) {
    Table& t = state.table;
    const std::string name = platform.ui.inputBox("Write species name:", "Add New Species", "").value_or("");
    // Cancel and an empty answer both arrive as an empty string, which sorts before three blanks,
    // so they end here without a message.
    if (name < "   ") return std::nullopt;
    if (t.speciesRowCount >= t.maxSpecies) {
        platform.ui.messageBox("Please save the table and increase the table size limit.", MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return std::nullopt;
    }
    FreeSpeciesNumbers numbers(t);
    const auto number = numbers.take();
    if (!number) {
        tellNoFreeSpeciesNumber(platform);
        return std::nullopt;
    }
    // Cancel or a blank answer gives layer 0.
    const NumberField layerAnswer = layerField().blankMeans(0);
    const auto layer = static_cast<std::int32_t>(
        roundToInt(askNumber(platform.ui, "Write species layer (0-9): ", "Add New Species", "", layerAnswer).value_or(0)));
    // Placed after the last question, so leaving early at any point above costs no backup and
    // changes no row.
    if (!takeWholeTableBackup(state, platform.ui, "Adding the species")) return std::nullopt;
    const std::string data = state.view.layerViewMode == 0 ? "     " : "    ";
    const std::int32_t row = appendShownSpeciesRow(state, *number, name, static_cast<std::int16_t>(layer), data);
    if (state.view.layerViewMode > 0) writeLayerTextOfRow(state, row, layer);
    state.tableModified = true;
    fitSpeciesScrollRange(state);
    return row;
}

GuiRequest addEmptySpeciesMenu(AppState& state, Platform& platform) {
    addEmptySpecies(state, platform);
    return {};
}

GuiRequest openAddSpeciesDialog(AppState& state, Platform&) {
    const double cover = readLeadingNumber(settingText(state, Setting::coverForNewSpecies));
    // Written as a negated range so that a NaN would fail it too. A stored cover such as 0 or 97
    // is replaced by 1 before the dialog shows it.
    if (!(cover >= 1 && cover <= 95)) setSettingText(state, Setting::coverForNewSpecies, "1");
    return GuiRequest{.dialog = "AddSpeciesDialog"};
}

std::vector<AddSpeciesEntry> addSpeciesEntries(const AppState& state) {
    const Table& t = state.table;
    std::vector<AddSpeciesEntry> entries;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        // Padding the name to 51 characters lines up the layers and makes the sort go by name
        // first and layer second. Rows with equal text stay in table order.
        const std::string name = padRight(sameNameKey(t.speciesRecords[ix(r)].name), 51);
        entries.push_back({name + "[" + std::to_string(t.speciesLayers[ix(r)]) + "]", r});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AddSpeciesEntry& a, const AddSpeciesEntry& b) { return a.text < b.text; });
    return entries;
}

std::optional<unsigned char> newSpeciesCoverCode(std::string_view coverText) { return addedCoverCode(coverText); }

bool addSpeciesToReleve(AppState& state, Platform& platform, const AddSpeciesParams& params) {
    if (!acceptNumber(platform.ui, params.cover, addedCoverField())) return false;
    // The cover is remembered before the row is checked, so a valid cover is kept for next time
    // even when no species was chosen.
    setSettingText(state, Setting::coverForNewSpecies, trim(params.cover));
    if (params.row < 1) return false;
    return addReleveSpecies(state, platform, {params.releveId, params.row, params.cover});
}

// ---- Selecting ----

GuiRequest selectSpeciesByText(AppState& state, Platform& platform) {
    const std::string answer =
        platform.ui
            .inputBox("Write character string (e. g. 'Stipa') as a selection criterion (species will be marked by "
                      "selected colour):",
                      "KAVRO", "")
            .value_or("");
    if (!(answer > "   ")) return {};
    takeUndoBackup(state);
    Table& t = state.table;
    const int index = state.selectors.speciesColourIndex;
    // The clamp keeps the palette lookup within bounds.
    const ColourEntry colour{colourPalette()[static_cast<std::size_t>(std::clamp(index, 0, kPaletteColours - 1))].speciesColour,
                             index};
    bool changed = false;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        // Finds the text anywhere in the name and minds upper and lower case: "stipa" does not
        // match "Stipa". Deleted rows are not searched.
        if (t.speciesRecords[ix(r)].name.find(answer) == std::string::npos) continue;
        if (t.speciesColours[ix(r)] != colour) changed = true;
        t.speciesColours[ix(r)] = colour;
    }
    // The table counts as modified only if some row's colour really changed; finding just rows
    // that already have the colour leaves the flag as it was.
    if (changed) state.tableModified = true;
    return {};
}

}  // namespace kavro
