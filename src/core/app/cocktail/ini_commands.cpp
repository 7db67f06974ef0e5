/*
 * Grows a list of species from a few start species through their associations in the table.
 * Species join by colour, from the current row or through runIniAnalysis, which has
 * iniAssociationValues measure one listed species at a time and appends the high-ranking ones.
 * Entries carry a name and a number: the analysis finds rows by number, the marking by name. The
 * analysis also moves the current species row as it goes.
 */
#include "core/app/cocktail/ini_commands.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_groups.h"
#include "core/cocktail/cocktail_ranking.h"
#include "core/platform/progress.h"
#include "core/similarity/association_engine.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

ColourEntry iniColour(const IniGroupsState& w) {
    const int i = std::clamp(w.colour, 0, kPaletteColours - 1);
    return {colourPalette()[ix(i)].speciesColour, i};
}

}  // namespace

GuiRequest openIniGroups(AppState&, Platform&) { return GuiRequest{.dialog = kIniWindow}; }

void chooseIniColour(IniGroupsState& w, int index) { w.colour = std::clamp(index, 0, kPaletteColours - 1); }

void setIniNumberToAdd(IniGroupsState& w, std::int32_t number) { w.numberToAdd = std::clamp(number, 1, 10); }

void addIniColourSpecies(const AppState& state, IniGroupsState& w) {
    const Table& t = state.table;
    const std::int32_t rgb = iniColour(w).rgb;
    std::set<std::int32_t> listed;
    for (const SpeciesGroupMember& m : w.list) listed.insert(m.value);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        if (t.speciesColours[ix(r)].rgb != rgb) continue;
        const SpeciesRecord& record = t.speciesRecords[ix(r)];
        // Colours are compared by rgb, not by palette index, and a number joins once even when
        // several rows carry it. The size check follows the push, so an empty list stops at 51
        // entries, as many as runIniAnalysis works through.
        if (listed.insert(record.number).second) w.list.push_back({record.name, record.number});
        if (w.list.size() > 50) return;
    }
}

void addIniCurrentSpecies(const AppState& state, IniGroupsState& w) {
    const Table& t = state.table;
    const std::int32_t r = state.view.currentSpeciesRow;
    if (r < 1 || r > t.shownSpeciesCount) return;
    w.list.push_back({t.speciesRecords[ix(r)].name, t.speciesRecords[ix(r)].number});
}

void deleteIniSpecies(IniGroupsState& w, Platform& platform, const std::vector<int>& selected) {
    if (platform.ui.messageBox("Do you wish to delete species from the group?", MsgButtons::OkCancel,
                               MsgIcon::Question, "Query") != MsgResult::Ok)
        return;
    groups::deleteListEntries(w.list, selected);
}

void markIniSpeciesInTable(AppState& state, IniGroupsState& w) {
    Table& t = state.table;
    if (t.releveCount < 1) return;
    // The backup must precede the first colour change, since it is what Undo returns to.
    takeUndoBackup(state);
    std::unordered_map<std::string, std::int32_t> rows;
    // emplace leaves an existing key alone, so a name on several rows leads to the topmost one,
    // and only that row is coloured.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) rows.emplace(trim(t.speciesRecords[ix(r)].name), r);
    const ColourEntry colour = iniColour(w);
    for (const SpeciesGroupMember& m : w.list) {
        const auto found = rows.find(trim(m.name));
        if (found == rows.end()) continue;
        t.speciesColours[ix(found->second)] = colour;
        state.tableModified = true;
    }
}

std::optional<std::vector<double>> iniAssociationValues(const Table& t, std::int32_t row, const FidelitySettings& settings,
                                                       const ProgressReport& progress) {
    if (row < 1 || row > t.shownSpeciesCount) return std::nullopt;
    AssociationSets sets = countedReleves(t, kAssociationAllReleves);
    markTargetSpecies(t, sets, t.speciesRecords[ix(row)].id);
    // With N = 100 and Np = 97 only 3 relevés lack the species, so the check below returns
    // nothing.
    const std::int32_t N = sets.counted, Np = sets.target;
    // Too few relevés with or without the species for an association.
    if (Np < 5 || N - Np < 5) return std::nullopt;
    const std::optional<AssociationCounts> counts = countAssociations(t, sets, progress);
    if (!counts) return std::nullopt;
    FidelityWork work;
    std::vector<double> values(ix(t.shownSpeciesCount) + 1, 0.0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t n = counts->n[ix(r)];
        // Rows skipped here keep 0, which runIniAnalysis treats as not associated.
        if (n < 5 || isSpeciesGroupName(t.speciesRecords[ix(r)].name)) continue;
        values[ix(r)] = associationValue(N, Np, n, counts->np[ix(r)], settings, work);
    }
    return values;
}

void runIniAnalysis(AppState& state, IniGroupsState& w, Platform& platform) {
    const Table& t = state.table;
    const std::vector<SpeciesGroupMember> before = w.list;
    const std::int32_t currentBefore = state.view.currentSpeciesRow;
    const groups::FirstRowByNumber rows(t);
    const FidelitySettings settings = fidelitySettings(state);
    platform.ui.setHourglass(true);
    ProgressScope scope(platform.ui, "RUN the analysis");
    std::set<std::int32_t> listed;
    for (const SpeciesGroupMember& m : w.list) listed.insert(m.value);
    // Entries appended on the way are analysed in their turn, up to the 51st.
    for (std::size_t k = 0; k < w.list.size() && k <= 50; ++k) {
        // The list is walked by index because push_back below may move its storage. Row 0 means
        // that no row was found for the number.
        const std::int32_t row = rows.row(w.list[k].value);
        if (row == 0) continue;
        state.view.currentSpeciesRow = row;
        const auto values = iniAssociationValues(t, row, settings, scope.callback());
        // An empty result can mean a cancel or too few relevés, so the cancel is checked first: it
        // puts back the list and the current row, while too few relevés only pass to the next
        // entry. Without a cancel the current row stays on the last entry looked at.
        if (scope.cancelled()) {
            w.list = before;
            state.view.currentSpeciesRow = currentBefore;
            break;
        }
        if (!values) continue;
        const std::vector<std::int32_t> ranking = groups::associationRanking(*values);
        // Ranks start at 1, hence size() - 1 as the limit. With numberToAdd = 3, ranks 1 to 4 are
        // tried. A species already listed or without a positive value uses up its rank; no later
        // one takes its place.
        const auto ranks = std::min<std::size_t>(static_cast<std::size_t>(w.numberToAdd) + 1, ranking.size() - 1);
        for (std::size_t rank = 1; rank <= ranks; ++rank) {
            const std::int32_t r = ranking[rank];
            // Only species associated with the entry's species join the list.
            if (!((*values)[ix(r)] > 0)) continue;
            const SpeciesRecord& record = t.speciesRecords[ix(r)];
            if (listed.insert(record.number).second) w.list.push_back({record.name, record.number});
        }
    }
    platform.ui.setHourglass(false);
}

}  // namespace kavro
