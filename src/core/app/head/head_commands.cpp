/*
 * Fills the short headers with computed values and builds the menu entries that start this. A menu
 * entry calls a store function with its index; that function takes the undo backup, computes texts
 * indexed by relevé ID and passes them to installShortHeaderValues, the one place that finishes
 * the change. Entries that need more input return a dialog name instead. The backup has to come
 * before the installation, since it must hold the old values.
 */
#include "core/app/head/head_commands.h"

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/head/resampling_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/header/diversity.h"
#include "core/header/random_headers.h"
#include "core/header/selected_cells.h"
#include "core/header/species_values.h"
#include "core/platform/progress.h"
#include "core/util/index.h"

namespace kavro {

namespace {

void noSpeciesSelected(Platform& platform) {
    platform.ui.messageBox("No species is selected!!!", MsgButtons::Ok, MsgIcon::None, "Program Info");
}

// The backup waits until the sums exist, so a run that gives no result leaves both the table and
// the earlier undo backup as they were.
void storeNestedness(AppState& state, Platform& platform) {
    std::optional<std::vector<double>> sums;
    {
        ProgressScope scope(platform.ui, "Index of Nested Relev\xE9s");
        sums = nestednessSums(state.table, scope.callback());
    }
    if (!sums) return;
    takeUndoBackup(state);
    installShortHeaderValues(state, nestednessTexts(*sums), false);
}

}  // namespace

bool extendedHeadOff(const AppState& state) { return !state.menus.extendedHeadChecked; }

// The numbering routine is passed in as a plain function, so each numbering entry gets the same
// order: backup first, then the change.
void numberHeadWithBackup(AppState& state, void (*numbering)(AppState&)) {
    takeUndoBackup(state);
    numbering(state);
}

// Values are matched by relevé ID, not by display column, and slot 0 is ignored. IDs past the end
// of values keep their old short header: with 5 relevés and 4 values, IDs 1 to 3 are written and 4
// and 5 stay.
void installShortHeaderValues(AppState& state, const std::vector<std::string>& values, bool stored) {
    Table& t = state.table;
    for (std::int32_t id = 1; id <= t.releveCount && ix(id) < values.size(); ++id)
        if (ix(id) < t.shortHeaderValues.size()) t.shortHeaderValues[ix(id)] = values[ix(id)];
    // With stored false the numbering mode is left as it was, not reset.
    if (stored) state.view.headNumbering = HeadNumbering::Stored;
    state.tableModified = true;
    // The rows are rebuilt last because the values and the numbering mode must both be set by
    // then.
    rebuildHeaderRows(state);
}

// The index is the number in the entry's "sh_store(n)" key, so the cases here and the entries in
// appendStoreValuesMenu must be changed together. Without relevés nothing happens, not even a
// backup.
GuiRequest storeShortHeaderValues(AppState& state, Platform& platform, int index) {
    const Table& t = state.table;
    if (t.releveCount < 1) return {};
    const int colour = state.selectors.speciesColourIndex;
    // Nestedness may be cancelled: its backup follows the work.
    if (index == 13) {
        storeNestedness(state, platform);
        return {};
    }
    // Taken ahead of the switch, so the entries that only open a dialog have their backup before
    // the dialog can store anything.
    takeUndoBackup(state);
    switch (index) {
        case 0: installShortHeaderValues(state, selectedSpeciesCounts(t, colour), true); break;
        case 2:
            // The comma expression shows the message and then returns an empty request, so the
            // short headers stay untouched when no shown row has the chosen colour.
            if (!anyShownRowOfColour(t, colour)) return noSpeciesSelected(platform), GuiRequest{};
            installShortHeaderValues(state, selectedSpeciesCovers(t, colour), true);
            break;
        case 3: return GuiRequest{.dialog = "HeaderFieldToShortHeaders"};
        case 4: installShortHeaderValues(state, shannonWienerValues(t), false); break;
        case 6: return GuiRequest{.dialog = "GridCellIndexDialog"};
        case 9: return GuiRequest{.dialog = "ReleveDistanceDialog"};
        case 10: return GuiRequest{.dialog = "IrradiationDialog"};
        case 11: installShortHeaderValues(state, randomNumberTexts(t.releveCount, platform.clock), false); break;
        case 12: {
            // Copies slots 0 to releveCount, or fewer if the vector is shorter. With 10 relevés
            // and 13 slots that is 11 strings, and the shuffle gets 10 as its last index; slots
            // beyond the relevés take no part.
            std::vector<std::string> values(t.shortHeaderValues.begin(),
                                            t.shortHeaderValues.begin() + std::min<std::ptrdiff_t>(
                                                t.releveCount + 1, static_cast<std::ptrdiff_t>(t.shortHeaderValues.size())));
            shuffleValues(values, static_cast<std::int32_t>(values.size()) - 1, platform.clock);
            installShortHeaderValues(state, values, false);
            break;
        }
        case 20:
            if (!anyShownRowOfColour(t, colour)) return noSpeciesSelected(platform), GuiRequest{};
            installShortHeaderValues(state, selectedDataSums(t, colour), true);
            break;
        case 21: installShortHeaderValues(state, selectedDataStatistic(t, colour, DataStatistic::Average), true); break;
        case 22: installShortHeaderValues(state, selectedDataStatistic(t, colour, DataStatistic::Minimum), true); break;
        case 23: installShortHeaderValues(state, selectedDataStatistic(t, colour, DataStatistic::Maximum), true); break;
        case 30: {
            // The computation itself reports a missing selection by an empty optional, so this
            // must be tested before the short headers are cleared.
            auto values = selectedDataProducts(t, colour);
            if (!values) return noSpeciesSelected(platform), GuiRequest{};
            // Every short header is emptied first, also beyond the relevés.
            std::fill(state.table.shortHeaderValues.begin(), state.table.shortHeaderValues.end(), std::string{});
            installShortHeaderValues(state, *values, false);
            break;
        }
        default: break;
    }
    return {};
}

// Any index but 0 and 1 is ignored. An empty table only has its header rows rebuilt, without an
// undo backup.
GuiRequest storeEvenness(AppState& state, Platform&, int index) {
    if (index != 0 && index != 1) return {};
    if (state.table.releveCount < 1) {
        rebuildHeaderRows(state);
        return {};
    }
    takeUndoBackup(state);
    installShortHeaderValues(state, evennessValues(state.table, index == 0 ? Evenness::Pielou : Evenness::Evar),
                             false);
    return {};
}

void appendStoreValuesMenu(std::vector<MenuEntry>& t) {
    const std::string head = "menu(" + std::to_string(MenuHead) + ")";
    const std::string store = "Shorhead";
    t.push_back(menuSeparator(head));
    t.push_back(menuFolder(store, head, "S&tore Values to Short Headers"));
    // The outer lambda may capture by reference because it is used only inside this function. The
    // inner one outlives it in the menu table and must hold its index by value.
    auto entry = [&](int index, const char* caption, const char* shortcut) {
        t.push_back(enabledBy(menuItem("sh_store(" + std::to_string(index) + ")", store, caption, shortcut,
                                       [index](AppState& s, Platform& p) {
                                           return storeShortHeaderValues(s, p, index);
                                       }),
                              extendedHeadOff));
    };
    entry(0, "&Count Selected Species", "Shift+F5");
    entry(2, "Percentage C&over of Sel. Species", "Shift+F7");
    entry(3, "&Header Data", "");
    entry(4, "S&hannon-Wiener Index", "");
    const std::string even = "sh_store(5)";
    // This key names a folder, so index 5 has no case in storeShortHeaderValues; its two items
    // call storeEvenness instead.
    t.push_back(menuFolder(even, store, "&Evenness"));
    const char* evenCaptions[] = {"&Pielou (1975) - H'/ln(S)", "&Smith et Wilson (1996) - Evar"};
    for (int k = 0; k < 2; ++k)
        t.push_back(enabledBy(menuItem("even(" + std::to_string(k) + ")", even, evenCaptions[k], "",
                                       [k](AppState& s, Platform& p) { return storeEvenness(s, p, k); }),
                              extendedHeadOff));
    entry(6, "&Geographical Position Index", "");
    entry(9, "E&uclidean Distance from Selected Relev\xE9", "");
    entry(10, "Po&tential Annual Direct Irradiation and Heat Load", "");
    entry(11, "&Random Number", "");
    entry(12, "&Random SH migration", "");
    entry(13, "&Index of Nested Relev\xE9s", "");
    t.push_back(menuSeparator(store));
    entry(20, "S&um of Selected Species Data", "Shift+F6");
    entry(21, "Average &of Selected Species Data", "");
    entry(22, "M&inimum of Selected Species Data", "");
    entry(23, "Ma&ximum of Selected Species Data", "");
    entry(30, "&Multiplication of Species Data Values", "");
    // Chained here, so a single call adds the rest of the Head menu in display order.
    appendHeaderAnalysisMenu(t);
}

void appendHeaderAnalysisMenu(std::vector<MenuEntry>& t) {
    const std::string head = "menu(" + std::to_string(MenuHead) + ")";
    const RunOptions showsOnly{RetryPolicy::Rerun, false};
    t.push_back(enabledBy(menuItem("shheaver", head, "Short Hea&der Averages", "",
                                   [](AppState&, Platform&) { return GuiRequest{.dialog = "ShortHeaderAverages"}; },
                                   showsOnly),
                          extendedHeadOff));
    t.push_back(menuSeparator(head));
    // Unlike its neighbours, this entry carries no extendedHeadOff condition.
    t.push_back(menuItem("histhead", head, "&Header Data Histogram", "",
                         [](AppState&, Platform&) { return GuiRequest{.dialog = "HeaderAnalysisDialog"}; },
                         showsOnly));
    t.push_back(enabledBy(menuItem("findmult", head, "Str&atified Resampling", "",
                                   [](AppState& s, Platform&) { return openStratifiedResampling(s); }),
                          extendedHeadOff));
}

}  // namespace kavro
