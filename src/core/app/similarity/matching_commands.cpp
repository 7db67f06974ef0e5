/*
 * Runs the Matching commands: the relevé groups are numbered from the separators, a MatchingModel
 * is built from table, groups and options, and its values are shown, exported, used as sort keys
 * or written to short headers. state.matching holds the shown index and the model of the view, and
 * an index below 1 means the view is off. The export and the two dialog commands reuse that model
 * only while modelDescribes accepts it, and otherwise build one for themselves. The dialog
 * commands finish their checks and computation before they take the undo backup and then reorder
 * relevés or write headers.
 */
#include "core/app/similarity/matching_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/similarity/matching_export.h"
#include "core/similarity/matching_painter.h"
#include "core/synoptic/groups.h"
#include "core/util/index.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";
// One key serves both the menu entry and its enabled state, so chooseMatchingIndex can switch the
// item that appendMatchingMenu adds.
constexpr const char* kSortItem = "matching.sortReleves";

// Takes the number of the last display column as the group count, which holds because groups are
// numbered from left to right. An empty list gives 0.
std::int32_t lastGroup(const std::vector<std::int32_t>& groups) { return groups.empty() ? 0 : groups.back(); }

// ".txt" only when the file name itself has no extension (a "." in a folder does not count).
std::string withTextExtension(const std::string& path) {
    // Only the part after the last slash is searched: "/data.v2/table" becomes
    // "/data.v2/table.txt", while "/data/table.csv" stays as it is.
    const auto slash = path.find_last_of('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    return name.find('.') == std::string_view::npos ? path + ".txt" : path;
}

// The model of the view when it still describes the table, else a new one
// made for this computation alone (nothing in the state changes).
std::shared_ptr<const MatchingModel> currentModel(const AppState& state) {
    std::vector<std::int32_t> groups = matchingGroups(state);
    const MatchingOptions options = matchingOptions(state);
    // The stored model counts only while the view is on; modelDescribes then compares it with the
    // groups and options of this moment, so a changed separator or setting leads to a new model.
    if (state.matching.shownIndex > 0 && state.matching.model &&
        modelDescribes(*state.matching.model, state.table, groups, options))
        return state.matching.model;
    // Read before the vector is moved into the build call, since function arguments have no fixed
    // order of evaluation and the list might already be empty.
    const std::int32_t G = lastGroup(groups);
    auto model = buildMatchingModel(state.table, std::move(groups), G, options);
    return model ? std::make_shared<const MatchingModel>(std::move(*model)) : nullptr;
}

// Passes silently when the chosen colour lies within one group; otherwise it tells the user and
// returns false, on which both callers stop before the undo backup.
bool withinOneGroup(AppState& state, Platform& platform, const MatchingColumnChoice& choice,
                    const std::vector<std::int32_t>& groups) {
    if (choiceWithinOneGroup(state.table, groups, choice.colour)) return true;
    platform.ui.messageBox("Please apply sort function only in one constancy column.", MsgButtons::Ok,
                           MsgIcon::Information, kInfo);
    return false;
}

// The groups numbered into releveGroupNumbers, as the dialog's commands do first.
std::vector<std::int32_t> numberGroups(AppState& state) {
    std::vector<std::int32_t> groups = matchingGroups(state);
    Table& t = state.table;
    // Writes the numbers into the table as well as returning them, so this happens even when the
    // command is refused afterwards. Columns count from 1, and slot 0 is left alone.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveGroupNumbers[ix(c)] = groups[ix(c)];
    return groups;
}

// Gives nothing when no model can be built or when the computation itself returns nothing; callers
// treat both alike and leave order and headers unchanged. The progress scope lasts until the
// values are ready.
std::optional<MatchingColumnValues> columnValues(AppState& state, Platform& platform,
                                                 const MatchingColumnChoice& choice, const std::vector<char>& taking) {
    const std::shared_ptr<const MatchingModel> model = currentModel(state);
    if (!model) return std::nullopt;
    ProgressScope scope(platform.ui, "Matching");
    return matchingColumnValues(state.table, *model, choice, taking, scope.callback());
}

}  // namespace

// Used both for building a model and for testing a stored one. A setting that influences the model
// has to pass through here, or a change of it would go unnoticed by that test.
MatchingOptions matchingOptions(const AppState& state) {
    const GroupCountingOptions o = groupCountingOptions(state);
    MatchingOptions m;
    m.standardisation = o.standardisationMode;
    m.allButLastGroup = o.adjustedLastGroup;
    m.cover = {o.coverWeighted, static_cast<double>(o.coverTransformation)};
    m.fidelity = o.fidelity;
    return m;
}

std::vector<std::int32_t> matchingGroups(const AppState& state) {
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    return numberReleveGroups(state.table.releveSeparatorLevels, state.table.releveCount, cut);
}

std::shared_ptr<const MatchingModel> computeMatchingModel(AppState& state) {
    Table& t = state.table;
    std::vector<std::int32_t> groups = numberGroups(state);
    // Cleared first, so that an id no column carries any more reads 0 instead of its old column.
    std::fill(t.releveColumnById.begin(), t.releveColumnById.end(), 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && ix(id) < t.releveColumnById.size()) t.releveColumnById[ix(id)] = c;
    }
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const std::int32_t id = t.speciesRecords[ix(row)].id;
        // The frequency is a quarter of the length of the species' occurrence list: a list of 12
        // elements gives 3. Ids outside the list are skipped and their rows keep the old
        // frequency.
        if (id >= 1 && ix(id) < t.speciesOccurrences.size())
            t.speciesFrequencies[ix(row)] = static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / 4);
    }
    const std::int32_t G = lastGroup(groups);
    auto model = buildMatchingModel(t, std::move(groups), G, matchingOptions(state));
    return model ? std::make_shared<const MatchingModel>(std::move(*model)) : nullptr;
}

// Works as a switch: with index 2 shown, choosing 2 again leaves the view, while choosing 3 keeps
// the view open and only changes the index and the model.
GuiRequest chooseMatchingIndex(AppState& state, Platform&, int index) {
    auto& sortItem = state.shell.menuItems[kSortItem];
    if (state.matching.shownIndex == index) {
        // Resets index and model together, so no model outlives the view in the state.
        state.matching = {};
        sortItem.enabled = false;
        leaveMatchingView(state);
        return {};
    }
    state.matching.shownIndex = index;
    sortItem.enabled = true;
    if (!state.shell.matchingViewOn) enterMatchingView(state);
    // Always computed afresh here, even when only the index changes. The result may be null, which
    // settleMatchingView meets by trying again.
    state.matching.model = computeMatchingModel(state);
    return {};
}

void settleMatchingView(AppState& state) {
    if (state.matching.shownIndex < 1) return;
    const std::vector<std::int32_t> groups = matchingGroups(state);
    if (!state.matching.model || !modelDescribes(*state.matching.model, state.table, groups, matchingOptions(state)))
        state.matching.model = computeMatchingModel(state);
    // Without a model there is no group count to derive a range from, so the scroll bar keeps its
    // settings.
    if (!state.matching.model) return;
    const MatchingBarRange range = matchingBarRange(state.matching.model->groupCount(), state.view.canvas);
    ScrollBarModel& bar = state.view.secondHorizontalScroll;
    bar.Min = 1;
    bar.Max = range.max;
    bar.SmallChange = range.smallChange;
    bar.LargeChange = range.largeChange;
    // The value is set again only after the limits are in place, so that setValue works with the
    // new range.
    bar.setValue(bar.value());
}

GuiRequest exportMatching(AppState& state, Platform& platform, int index) {
    const auto chosen = askExportFile(platform, "EXPORT", "Match", "TEXT file|*.txt|All files (*.*)|*.*");
    if (!chosen) return {};
    const std::string path = withTextExtension(*chosen);
    const std::shared_ptr<const MatchingModel> model = currentModel(state);
    if (!model) return {};
    // The writer captures path-independent locals such as the model by reference, so it has to run
    // before this function returns.
    writeExportFile(platform, path, "Matching Export", [&](TextSink& out, const ProgressReport& progress) {
        return writeMatchingExport(state.table, *model, static_cast<MatchingIndex>(index), out, progress);
    });
    return {};
}

GuiRequest openMatchingSort(AppState& state, Platform&) {
    // The dialog needs a shown index, so the command does nothing while the view is off.
    if (state.matching.shownIndex < 1) return {};
    return GuiRequest{.dialog = "MatchingSortDialog"};
}

std::int32_t matchingSortGroupCount(const AppState& state) { return lastGroup(matchingGroups(state)); }

// The order is computed completely before the backup. A refusal or missing values therefore return
// false with the relevés where they were and no new undo step.
bool sortRelevesByMatching(AppState& state, Platform& platform, const MatchingColumnChoice& choice) {
    const std::vector<std::int32_t> groups = numberGroups(state);
    if (!withinOneGroup(state, platform, choice, groups)) return false;
    const std::vector<char> taking = takingPart(state.table, choice.colour);
    const auto values = columnValues(state, platform, choice, taking);
    if (!values) return false;
    // Keys and the taking flags are both indexed by the present display column, so they must be
    // used before installReleveOrder moves the columns.
    const sorting::Order order = matchingSortOrder(values->keys, taking, state.table.releveCount,
                                                   choice.colour == kAllMatchingColours);
    takeUndoBackup(state);
    installReleveOrder(state, order, ColumnCarry::Attributes);
    return true;
}

bool storeMatchingInShortHeads(AppState& state, Platform& platform, const MatchingColumnChoice& choice) {
    const std::vector<std::int32_t> groups = numberGroups(state);
    if (!withinOneGroup(state, platform, choice, groups)) return false;
    const std::vector<char> taking = takingPart(state.table, choice.colour);
    // Slot 0 is no column, so the search begins at column 1. If no relevé takes part, stopping
    // here saves the existing headers from being overwritten with blanks.
    if (std::find(taking.begin() + 1, taking.end(), 1) == taking.end()) {
        platform.ui.messageBox("No relev\xE9 of the chosen colour.", MsgButtons::Ok, MsgIcon::Information, kInfo);
        return false;
    }
    const auto values = columnValues(state, platform, choice, taking);
    if (!values) return false;
    takeUndoBackup(state);
    Table& t = state.table;
    // Blanks go in first, so that relevés not taking part end up with six blanks rather than an
    // older value.
    for (std::int32_t id = 1; id <= t.releveCount; ++id) t.shortHeaderValues[ix(id)] = "      ";
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        // Values are indexed by display column but short headers by relevé id: when column 2 holds
        // id 7, texts[2] goes to shortHeaderValues[7].
        if (taking[ix(c)] && id >= 1 && ix(id) < t.shortHeaderValues.size()) t.shortHeaderValues[ix(id)] = values->texts[ix(c)];
    }
    // The header rows have to be rebuilt after the short headers change, or they would go on
    // showing the old texts.
    rebuildHeaderRows(state);
    state.tableModified = true;
    platform.ui.messageBox("Selected measure was stored to short headers.", MsgButtons::Ok, MsgIcon::None, kInfo);
    return true;
}

namespace {

// Each instance is a plain function without captures, so its address can stand in the constexpr
// array of menu queries.
template <int K>
bool indexShown(const AppState& s) {
    return s.matching.shownIndex == K;
}

}  // namespace

// Appends a folder before the entries that name it as their parent. The arrays start at 0 and the
// indices at 1, hence k - 1: index 2 gets the id "combinde(2)", the second caption and Ctrl+F2.
void appendMatchingMenu(std::vector<MenuEntry>& t, const std::string& analysis) {
    static constexpr StateQuery kShown[] = {indexShown<1>, indexShown<2>, indexShown<3>};
    static constexpr const char* kCaptions[] = {"&Frequency-Positive Fidelity Index (FPFI)",
                                                "&Positive Fidelity Index (PFDI)", "F&requency Index (FQI)"};
    t.push_back(menuFolder("simil", analysis, "Ma&tching"));
    for (int k = 1; k <= 3; ++k) {
        const std::string id = "combinde(" + std::to_string(k) + ")";
        // k is captured by value because the handler runs long after the loop variable is gone.
        t.push_back(checkable(menuItem(id, "simil", kCaptions[k - 1], "Ctrl+F" + std::to_string(k),
                                       [k](AppState& s, Platform& p) { return chooseMatchingIndex(s, p, k); }),
                              kShown[k - 1]));
    }
    t.push_back(menuSeparator("simil"));
    t.push_back(menuItem(kSortItem, "simil", "&Sort Relev\xE9s", "", openMatchingSort, {RetryPolicy::Rerun, false}));
    t.push_back(menuFolder("simiexpo", "simil", "Matching &Export Text File"));
    // The export items reuse the captions of the index items but have ids of their own, and they
    // carry no tick because they switch nothing.
    for (int k = 1; k <= 3; ++k)
        t.push_back(menuItem("SEX(" + std::to_string(k) + ")", "simiexpo", kCaptions[k - 1], "",
                             [k](AppState& s, Platform& p) { return exportMatching(s, p, k); },
                             {RetryPolicy::Rerun, false}));
}

}  // namespace kavro
