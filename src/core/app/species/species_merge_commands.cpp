/*
 * Merges sets of species rows into one new row per set: the shown rows of one colour, rows that
 * share a name, or same-named rows in ticked layers, offered set by set. Each way first builds
 * PlannedMerge records, which name their members by species ID and leave the table as it is, and
 * then hands them to applyMerges. The table must be backed up before that call; a replayed merge
 * leaves this to its caller. The layer walk keeps its state in layerCombination between calls,
 * with examine finding the next set until the saved colours are put back.
 */
#include "core/app/species/species_merge_commands.h"

#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/species/species_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/species_marks.h"
#include "core/editing/species_merge.h"
#include "core/editing/species_numbers.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The new name of a merge: under the mark, "(S) " once in front. Only that
// exact prefix counts as the mark: "(S)" inside a name ("(S)-cuculi",
// "Carex (S) x") is part of the name and stays as typed.
std::string markedName(const std::string& name) {
    // The bare mark gains its space here, so the result has at least four characters and substr(4)
    // in mergeSpeciesOfColour cannot throw; for "(S)" it gives an empty logged name.
    if (name == "(S)") return "(S) ";
    if (name.starts_with("(S) ")) return name;
    return "(S) " + name;
}

// The automatic merge: the first member's name, the numbers alone decide the mark.
std::optional<PlannedMerge> planAutomaticMerge(const Table& t, std::vector<std::int32_t> ids, std::int16_t layer,
                                               FreeSpeciesNumbers& numbers, MergeCellIndex& index) {
    // ids must not be empty, as its first entry supplies the name and the first number. The table
    // is only read, so a caller can plan many merges and still drop them all.
    const SpeciesRecord& first = t.speciesRecords[ix(t.speciesRowById[ix(ids.front())])];
    const MergeMark mark = mergeMarkOf(t, ids, false);
    PlannedMerge m;
    m.firstNumber = first.number;
    m.layer = layer;
    if (mark.marked) {
        const auto number = numbers.take();
        if (!number) return std::nullopt;
        // Four characters are cut from a name that already bears the mark, so "(S) Carex" is
        // logged as "Carex" and becomes "(S) Carex" again, not "(S) (S) Carex".
        const std::string name = markOfName(first.name) == 'S' ? first.name.substr(4) : first.name;
        m.name = "(S) " + name;
        m.loggedName = name;
        m.number = *number;
    } else {
        m.name = first.name;
        m.loggedName = first.name;
        m.number = mark.commonNumber;
    }
    m.cells = index.mergedCells(t, ids);
    m.memberIds = std::move(ids);
    return m;
}

void rewriteLayerTexts(AppState& state) {
    if (state.view.layerViewMode <= 0) return;
    for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r)
        writeLayerTextOfRow(state, r, state.table.speciesLayers[ix(r)]);
}

}  // namespace

// ---- Merge ... Species ----

GuiRequest mergeSpeciesOfColour(AppState& state, Platform& platform, std::int32_t colour,
                                const std::optional<MergeAnswers>& replay) {
    Table& t = state.table;
    if (refusedWithoutTableFile(state, platform)) return {};
    const std::vector<std::int32_t> rows = shownRowsOfColour(t, colour);
    // The members stay in the table as deleted rows, so a merge needs one row more than there are
    // now; with speciesRowCount equal to maxSpecies there is no place for it.
    if (t.speciesRowCount >= t.maxSpecies) {
        platform.ui.messageBox("Please save the table and increase the table size limit.", MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        GuiRequest request;
        request.optionsTab = 4;
        return request;
    }
    // Nothing of the colour: no species without occurrences, no block.
    if (rows.empty()) return {};
    const SpeciesRecord& first = t.speciesRecords[ix(rows.front())];

    std::string name;
    std::int32_t layer = 0;
    if (replay) {
        name = replay->name;
        layer = replay->layer;
    } else {
        name = platform.ui.inputBox("Write species name:", "Species aggregating", first.name).value_or("");
        const std::optional<double> chosen = askNumber(
            platform.ui, "Select layer:", "KAVRO", std::to_string(t.speciesLayers[ix(rows.front())]), layerField());
        if (!chosen) return {};
        layer = static_cast<std::int32_t>(roundToInt(*chosen));
    }
    if (name.empty()) return {};

    // Rows are turned into IDs because applyMerges moves rows while IDs stay. The rows run from
    // top to bottom, so ids.front() is the top-most member, whose place the new row takes.
    std::vector<std::int32_t> ids;
    for (std::int32_t r : rows) ids.push_back(t.speciesRecords[ix(r)].id);
    const MergeMark mark = mergeMarkOf(t, ids, true);
    FreeSpeciesNumbers numbers(t);
    const auto free = numbers.take();
    if (!free) {
        tellNoFreeSpeciesNumber(platform);
        return {};
    }
    PlannedMerge merge;
    merge.memberIds = ids;
    merge.firstNumber = first.number;
    merge.layer = static_cast<std::int16_t>(layer);
    if (mark.marked) {
        merge.name = markedName(name);
        merge.loggedName = merge.name.substr(4);
        merge.number = *free;
    } else {
        merge.name = name;
        merge.loggedName = name;
        merge.number = mark.commonNumber;
    }
    // Everything above only reads the table, so a declined backup leaves it unchanged. Taken after
    // applyMerges, the copy would already hold the merge.
    if (!replay && !takeWholeTableBackup(state, platform.ui, "Merging the " + colourWord(colour) + " species"))
        return {};
    MergeCellIndex index;
    merge.cells = index.mergedCells(t, ids);
    std::vector<PlannedMerge> one;
    one.push_back(std::move(merge));
    applyMerges(state, std::move(one));
    state.tableModified = true;
    makeFirstSpeciesRowCurrent(state);
    fitSpeciesScrollRange(state);
    return {};
}

GuiRequest mergeSpeciesMenu(AppState& state, Platform& platform) {
    if (state.table.releveCount == 0) return {};
    // A finished merge adds a row, while a refused or cancelled one leaves the count alone, so
    // comparing counts tells them apart. The blackening also reaches rows deleted earlier.
    const std::int32_t rowsBefore = state.table.speciesRowCount;
    GuiRequest request = mergeSpeciesOfColour(state, platform, state.selectors.mergeColourIndex);
    if (state.table.speciesRowCount != rowsBefore) blackenDeletedRows(state.table);
    return request;
}

GuiRequest mergeSpeciesButton(AppState& state, Platform& platform) {
    return mergeSpeciesOfColour(state, platform, state.selectors.mergeColourIndex);
}

// ---- Merge ALL Same Species ----

GuiRequest openSameSpeciesDialog(AppState& state, Platform& platform) {
    if (state.table.releveCount == 0) return {};
    const MsgResult answer = platform.ui.messageBox(
        "The species with same names will be merged\rinto one record. Characters '(S)' will not affect this\r"
        "function. In case you want to merge only same species\rwith same layers, press YES. If you want to merge\r"
        "all same species in different layers, press NO.",
        MsgButtons::YesNo, MsgIcon::Question, "Program Info");
    // The choice is stored with the list, because mergeSameSpecies reads acrossLayers again and
    // must group rows as the listed entries do. Any answer but No keeps the layers apart.
    SameNameListState& list = state.speciesEdit.sameNames;
    list.acrossLayers = answer == MsgResult::No;
    list.entries = sameNameEntries(state.table, list.acrossLayers);
    return GuiRequest{.dialog = "SameSpeciesDialog"};
}

// Plans a merge for each set, then backs up and applies them together. True also covers runs that
// changed nothing, such as a cancelled progress box or a declined backup. After an early stop the
// merges planned up to then are still made, and the result is false.
bool mergeSameSpecies(AppState& state, Platform& platform, const SameSpeciesParams& params) {
    Table& t = state.table;
    if (params.firstIds.empty()) return true;
    if (refusedWithoutTableFile(state, platform)) return true;
    const bool across = state.speciesEdit.sameNames.acrossLayers;

    std::vector<PlannedMerge> merges;
    bool stopped = false;
    {
        ProgressScope progress(platform.ui, "Merge ALL Same Species");
        const std::vector<SameNameRows> sets = sameNameRows(t, params.firstIds, across);
        // One object hands out the numbers for the whole loop, since planned rows are not in the
        // table yet and a fresh search there would not see their numbers.
        FreeSpeciesNumbers numbers(t);
        MergeCellIndex index;
        const auto total = static_cast<std::int64_t>(sets.size());
        for (std::size_t e = 0; e < sets.size(); ++e) {
            if (!progress.report(static_cast<std::int64_t>(e), total)) return true;
            const SameNameRows& set = sets[e];
            if (set.ids.size() < 2) continue;
            // Counts the rows as if the planned merges were already made, and keeps a reserve of
            // 100. With maxSpecies 1000, a merge is still planned at 900 rows and gives 901; at
            // 901 rows the loop stops.
            const std::int32_t rows = t.speciesRowCount + static_cast<std::int32_t>(merges.size());
            if (rows > t.maxSpecies - 100 || rows + 1 > t.maxSpecies) {
                platform.ui.messageBox(
                    "The species dimension of the table is not sufficient. Please increase the maximum number of "
                    "species and run this procedure once more.",
                    MsgButtons::Ok, MsgIcon::Information, "KAVRO");
                stopped = true;
                break;
            }
            const std::int16_t layer =
                set.mixedLayers ? 0 : t.speciesLayers[ix(t.speciesRowById[ix(set.ids.back())])];
            auto merge = planAutomaticMerge(t, set.ids, layer, numbers, index);
            if (!merge) {
                tellNoFreeSpeciesNumber(platform);
                stopped = true;
                break;
            }
            merges.push_back(std::move(*merge));
        }
    }
    if (!merges.empty()) {
        if (!takeWholeTableBackup(state, platform.ui, "Merging the species of the same name")) return true;
        applyMerges(state, std::move(merges));
        rewriteLayerTexts(state);
        state.tableModified = true;
        makeFirstSpeciesRowCurrent(state);
        fitSpeciesScrollRange(state);
    }
    return !stopped;
}

// ---- Combine Layers ----

namespace {

// The range test comes before checked is read, which has just the slots 0 to 9. skippedById covers
// the IDs that existed when the walk began, so a row made during the walk counts as not skipped.
bool eligible(const Table& t, const LayerCombinationState& walk, std::int32_t row) {
    const std::int16_t layer = t.speciesLayers[ix(row)];
    const std::int32_t id = t.speciesRecords[ix(row)].id;
    const bool skipped = ix(id) < walk.skippedById.size() && walk.skippedById[ix(id)];
    return layer >= 0 && layer <= 9 && walk.checked[ix(layer)] && !skipped;
}

// Rows that existed at the start get their saved colour by ID, wherever they stand now; rows made
// during the walk have none saved and turn black. Clearing coloursSaved makes a second call do
// nothing, so later colour changes are not overwritten.
void restoreWalkColours(AppState& state) {
    Table& t = state.table;
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    if (!walk.coloursSaved) return;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        const bool saved = ix(id) < walk.skippedById.size();
        const auto& colours = t.savedSpeciesColoursById[ix(id)];
        t.speciesColours[ix(r)] = saved ? ColourEntry{colours[1], colours[2]} : ColourEntry{blackRgb(), 0};
    }
    walk.coloursSaved = false;
}

// Examines the names from the walk's row on: offers the first set of two or
// more rows, or ends the walk when there is none.
bool examine(AppState& state) {
    Table& t = state.table;
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    const std::int32_t n = t.shownSpeciesCount;
    walk.candidates.clear();
    // The keys are views into the names in speciesRecords, which must not change or move while the
    // map is in use; only colours are written below.
    std::unordered_map<std::string_view, std::int32_t> remaining;
    // Counting the eligible rows per name first lets one pass down find the first name with two or
    // more. For names A, B, C, B from row 1 the counts are 1, 2 and 1, and the walk stops at row
    // 2.
    for (std::int32_t r = walk.row; r <= n; ++r)
        if (eligible(t, walk, r)) ++remaining[t.speciesRecords[ix(r)].name];
    for (std::int32_t i = walk.row; i <= n; ++i) {
        const std::string& name = t.speciesRecords[ix(i)].name;
        const auto it = remaining.find(name);
        if (it == remaining.end() || it->second < 2) {
            if (it != remaining.end() && eligible(t, walk, i)) --it->second;
            continue;
        }
        walk.row = i;
        const ColourEntry candidate{colourPalette()[ix(walk.mergeColour)].speciesColour, walk.mergeColour};
        std::array<bool, 10> layers{};
        // Rows skipped earlier keep the colour they had when they were offered. Candidates are
        // collected from top to bottom, which puts the top-most member first, as applyMerges
        // expects.
        for (std::int32_t r = 1; r <= n; ++r) {
            const std::int32_t id = t.speciesRecords[ix(r)].id;
            if (ix(id) < walk.skippedById.size() && walk.skippedById[ix(id)]) continue;
            if (r >= i && eligible(t, walk, r) && t.speciesRecords[ix(r)].name == name) {
                t.speciesColours[ix(r)] = candidate;
                layers[ix(t.speciesLayers[ix(r)])] = true;
                walk.candidates.push_back(id);
            } else {
                t.speciesColours[ix(r)] = {30, 30};
            }
        }
        std::string entry;
        // Ten layers take 20 characters, then come two spaces, the one-digit colour and six
        // spaces, so the name starts after 29 characters. The cut at 70 in markLastEntry leaves 41
        // bytes of the name.
        for (bool on : layers) entry += on ? "X " : "  ";
        entry += "  " + std::to_string(walk.mergeColour) + "      " + name;
        walk.entries.push_back(std::move(entry));
        return true;
    }
    walk.walking = false;
    rewriteLayerTexts(state);
    restoreWalkColours(state);
    return false;
}

void markLastEntry(LayerCombinationState& walk, const char* outcome) {
    if (walk.entries.empty()) return;
    std::string& entry = walk.entries.back();
    entry = entry.substr(0, 70) + outcome;
}

bool roomForMerges(AppState& state, Platform& platform, std::int32_t merges) {
    if (state.table.speciesRowCount + merges <= state.table.maxSpecies) return true;
    platform.ui.messageBox("Please save the table and increase the table size limit.", MsgButtons::Ok,
                           MsgIcon::Critical, "KAVRO");
    return false;
}

void finishMerges(AppState& state, std::vector<PlannedMerge> merges) {
    if (merges.empty()) return;
    applyMerges(state, std::move(merges));
    state.tableModified = true;
    makeFirstSpeciesRowCurrent(state);
    fitSpeciesScrollRange(state);
}

}  // namespace

GuiRequest openLayerCombination(AppState& state, Platform&) {
    if (state.table.releveCount == 0) return {};
    state.speciesEdit.layerCombination = LayerCombinationState{};
    return GuiRequest{.dialog = "LayerCombinationDialog"};
}

bool startLayerCombination(AppState& state, Platform& platform, const LayerCombinationParams& params) {
    Table& t = state.table;
    bool any = false;
    for (bool on : params.checked) any = any || on;
    if (!any) {
        platform.ui.messageBox("Please check minimum one layer to be combined!", MsgButtons::Ok, MsgIcon::Critical,
                               "KAVRO");
        return false;
    }
    if (params.targetLayer < 0 || params.targetLayer > 9) {
        platform.ui.messageBox("Please check one layer as a result of the combination process!", MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return false;
    }
    if (refusedWithoutTableFile(state, platform)) return false;
    // One copy for the whole walk: Undo takes back every merge it made.
    if (!takeWholeTableBackup(state, platform.ui, "Combining the layers")) return false;
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    walk = LayerCombinationState{};
    walk.checked = params.checked;
    walk.targetLayer = params.targetLayer;
    // Target layers 0 to 7 use the colour index of the same number; 8 and 9 fall back to index 0.
    walk.mergeColour = params.targetLayer <= 7 ? params.targetLayer : 0;
    walk.walking = true;
    walk.row = 1;
    // One slot per ID, with slot 0 unused. The vector is not extended when merges add rows, and
    // restoreWalkColours uses its size to tell old rows from new ones.
    walk.skippedById.assign(ix(t.speciesRowCount) + 1, 0);
    // Colours are saved by ID, as merges change row positions. This must come before examine,
    // which overwrites the colours in the table.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        auto& saved = t.savedSpeciesColoursById[ix(t.speciesRecords[ix(r)].id)];
        saved[1] = t.speciesColours[ix(r)].rgb;
        saved[2] = t.speciesColours[ix(r)].index;
    }
    walk.coloursSaved = true;
    examine(state);
    return true;
}

// Takes effect when rows are next examined or gathered; the set already on offer keeps its
// candidates.
void setCombinedLayers(AppState& state, const std::array<bool, 10>& checked) {
    state.speciesEdit.layerCombination.checked = checked;
}

// Merges the set on offer, then lets examine go on from the same row. Without room or a free
// number the walk ends, but merges confirmed before stay.
void confirmLayerCombination(AppState& state, Platform& platform) {
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    if (!walk.walking || walk.candidates.size() < 2) return;
    if (!roomForMerges(state, platform, 1)) {
        endLayerCombination(state);
        return;
    }
    FreeSpeciesNumbers numbers(state.table);
    MergeCellIndex index;
    auto merge = planAutomaticMerge(state.table, walk.candidates, static_cast<std::int16_t>(walk.targetLayer),
                                    numbers, index);
    if (!merge) {
        tellNoFreeSpeciesNumber(platform);
        endLayerCombination(state);
        return;
    }
    // Must precede examine, which may append the next set and make that the last entry.
    markLastEntry(walk, " OK");
    std::vector<PlannedMerge> one;
    one.push_back(std::move(*merge));
    finishMerges(state, std::move(one));
    examine(state);
}

void skipLayerCombination(AppState& state) {
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    if (!walk.walking) return;
    markLastEntry(walk, " skip");
    for (std::int32_t id : walk.candidates) walk.skippedById[ix(id)] = 1;
    examine(state);
}

void mergeLayerCombinationAutomatically(AppState& state, Platform& platform) {
    Table& t = state.table;
    LayerCombinationState& walk = state.speciesEdit.layerCombination;
    if (!walk.walking) return;
    // Each merge takes only rows of its own name below the walk's row, so
    // the sets still to come are those of each name in the order of its first row.
    std::vector<std::vector<std::int32_t>> sets;
    std::vector<std::string> names;
    {
        std::unordered_map<std::string_view, std::size_t> setOf;
        for (std::int32_t r = walk.row; r <= t.shownSpeciesCount; ++r) {
            const std::string& name = t.speciesRecords[ix(r)].name;
            const auto [it, added] = setOf.try_emplace(name, sets.size());
            if (added) {
                sets.emplace_back();
                names.push_back(name);
            }
            if (eligible(t, walk, r)) sets[it->second].push_back(t.speciesRecords[ix(r)].id);
        }
    }
    std::vector<PlannedMerge> merges;
    std::vector<std::string> entries;
    {
        ProgressScope progress(platform.ui, "Layer Combination");
        FreeSpeciesNumbers numbers(t);
        MergeCellIndex index;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            // Cancelling leaves the walk running with its set still on offer, since merges and
            // entries are local until the loop is done.
            if (!progress.report(static_cast<std::int64_t>(s), static_cast<std::int64_t>(sets.size()))) return;
            if (sets[s].size() < 2) continue;
            // Running out of room or numbers ends only the planning; the sets planned so far are
            // merged below, and then the walk ends.
            if (!roomForMerges(state, platform, static_cast<std::int32_t>(merges.size()) + 1)) break;
            auto merge = planAutomaticMerge(t, sets[s], static_cast<std::int16_t>(walk.targetLayer), numbers, index);
            if (!merge) {
                tellNoFreeSpeciesNumber(platform);
                break;
            }
            std::string entry;
            for (int layer = 0; layer <= 9; ++layer) {
                bool in = false;
                for (std::int32_t id : sets[s]) in = in || t.speciesLayers[ix(t.speciesRowById[ix(id)])] == layer;
                entry += in ? "X " : "  ";
            }
            entry += "  " + std::to_string(walk.mergeColour) + "      " + names[s];
            entries.push_back(entry.substr(0, 70) + " OK");
            merges.push_back(std::move(*merge));
        }
    }
    // The set on offer is the first of them and already listed.
    if (!walk.entries.empty() && !entries.empty()) walk.entries.pop_back();
    walk.entries.insert(walk.entries.end(), entries.begin(), entries.end());
    finishMerges(state, std::move(merges));
    walk.walking = false;
    rewriteLayerTexts(state);
    restoreWalkColours(state);
}

// Merges already made stay. The call does no harm when the walk is already over, as the colours
// are restored just once.
void endLayerCombination(AppState& state) {
    state.speciesEdit.layerCombination.walking = false;
    restoreWalkColours(state);
}

}  // namespace kavro
