/*
 * Runs the calculations on the columns of the synoptic table and puts their results into the
 * table, the clipboard or the export file. Most of them first number the relevé groups afresh from
 * the separators in the table, build a set-up on those groups and pass it with the counting
 * options to the calculation; uniqueness takes the group numbers as they stand. Thresholds travel
 * as texts, are judged by NumberField definitions and are kept in settings that the analysis, the
 * export and the sort share. The ID-to-row map must be rebuilt before species found by an analysis
 * are looked up for colouring. The menu entries at the end only ask for dialogs.
 */
#include "core/app/synoptic/column_analysis_commands.h"

#include <algorithm>
#include <limits>

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/stats/thresholds.h"
#include "core/synoptic/columns/synoptic_sort.h"
#include "core/synoptic/groups.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kProgramInfo = "Program Info";

// The groups numbered afresh from the separators, and the set-up on them.
SynopticSetup numberedSetup(AppState& state) {
    // One cut serves both calls, so the group numbers and the set-up cannot rest on different
    // divisions. Numbering writes into the table, which means even callers that only want the
    // column count change state.
    const GroupCut cut = groupCut(state);
    numberSynopticGroups(state.table, cut);
    return prepareSynopticSetup(state.table, cut);
}

// Enters each shown row under its species ID: rows 1 to 3 with IDs 7, 2 and 5 give entry 7 = 1,
// entry 2 = 2 and entry 5 = 3. Entries of species that are not shown keep their earlier value, so
// a reader must check that the row found really carries the ID.
void rebuildShownRowsById(Table& t) {
    // Rows count from 1 and slot 0 is no row, so the highest usable row is the size less one. For
    // an empty vector this is -1 and the loop does not run.
    const std::int32_t shown = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    for (std::int32_t r = 1; r <= shown; ++r) {
        const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(r)].id;
        // An ID beyond the map is passed over; the map is not enlarged here.
        if (id >= 0 && static_cast<std::size_t>(id) < t.speciesRowById.size()) t.speciesRowById[static_cast<std::size_t>(id)] = r;
    }
}

GuiRequest dialog(const char* name) {
    GuiRequest r;
    r.dialog = name;
    return r;
}

// Writes the drawn colour and its palette index together so that the two always agree. The colour
// is clamped into the palette, -1 becoming 0, but the row is not checked: the caller must pass one
// that lies within speciesColours.
void colourRow(Table& t, std::int32_t row, std::int32_t colour) {
    const auto& palette = colourPalette();
    const std::int32_t c = std::clamp(colour, 0, kPaletteColours - 1);
    t.speciesColours[static_cast<std::size_t>(row)] = {palette[static_cast<std::size_t>(c)].speciesColour, c};
}

}  // namespace

// ---- Analysis of Constancy Columns ----

ConstancyColumnSetup constancyColumnSetup(AppState& state) {
    ConstancyColumnSetup s;
    // Without relevés there are no groups to number, and the caller gets the set-up with its
    // default values.
    if (state.table.releveCount < 1) return s;
    const SynopticSetup setup = numberedSetup(state);
    s.columns = setup.G;
    s.releves = setup.groupSizes;
    return s;
}

// Reads each setting as a number and writes it out again, so the dialog shows one uniform notation
// whatever the stored text looks like. The two switches are on only for exactly 1; other numbers
// count as off.
ConstancyThresholdTexts constancyThresholds(const AppState& state) {
    auto number = [&](Setting id) { return generalNumber(settingNumber(settingText(state, id))); };
    ConstancyThresholdTexts t;
    t.fidelity = number(Setting::fidelityLimit);
    t.frequency = number(Setting::frequencyLimit);
    t.cover = number(Setting::coverLimit);
    t.minimumShare = number(Setting::frequencyCoverLimit);
    t.includeDiagnostic = settingNumber(settingText(state, Setting::includeDiagnosticSpecies)) == 1;
    t.showReferences = settingNumber(settingText(state, Setting::showReferences)) == 1;
    return t;
}

// The index k follows the order fidelity, frequency, cover, minimum share, and the arrays of the
// callers must keep that order. Fidelity has a field of its own because its values can go below 0;
// the others run from 0 to 100.
NumberField constancyThresholdField(std::size_t k) {
    static const char* const names[] = {"Fidelity threshold", "Frequency threshold", "Cover threshold",
                                        "Minimum freq."};
    if (k == 0) return fidelityThresholdField(names[0]);
    return NumberField(names[std::min<std::size_t>(k, 3)], 0, 100);
}

// All or nothing: one text outside its field gives an empty result, without a message, which suits
// a refresh while the user types. The column is taken over unchecked.
std::optional<ConstancyColumnParams> constancyParams(const ConstancyThresholdTexts& texts, std::int32_t column) {
    const std::optional<double> fidelity = numberInField(texts.fidelity, constancyThresholdField(0));
    const std::optional<double> frequency = numberInField(texts.frequency, constancyThresholdField(1));
    const std::optional<double> cover = numberInField(texts.cover, constancyThresholdField(2));
    const std::optional<double> share = numberInField(texts.minimumShare, constancyThresholdField(3));
    if (!fidelity || !frequency || !cover || !share) return std::nullopt;
    ConstancyColumnParams p;
    p.column = column;
    p.fidelityThreshold = *fidelity;
    p.frequencyThreshold = *frequency;
    p.coverThreshold = *cover;
    p.minimumShare = *share;
    p.includeDiagnostic = texts.includeDiagnostic;
    p.showReferences = texts.showReferences;
    return p;
}

// Besides analysing the column, this leaves the group numbers and the ID map current;
// markAnalysedSpecies later reads that map to find the rows to colour.
std::optional<ConstancyColumn> refreshConstancyColumn(AppState& state, const ConstancyColumnParams& params) {
    if (state.table.releveCount < 1) return std::nullopt;
    const SynopticSetup setup = numberedSetup(state);
    rebuildShownRowsById(state.table);
    return analyseConstancyColumn(state.table, setup, groupCountingOptions(state), params);
}

// Judges each threshold on its own, unlike constancyParams: if only the frequency text is
// unreadable, its setting stays and the other three are stored. The order of the lines must match
// the index of constancyThresholdField.
void applyConstancyThresholds(AppState& state, const ConstancyThresholdTexts& texts) {
    const std::pair<Setting, const std::string*> lines[] = {{Setting::fidelityLimit, &texts.fidelity},
                                                           {Setting::frequencyLimit, &texts.frequency},
                                                           {Setting::coverLimit, &texts.cover},
                                                           {Setting::frequencyCoverLimit, &texts.minimumShare}};
    for (std::size_t k = 0; k < 4; ++k)
        if (const auto value = numberInField(*lines[k].second, constancyThresholdField(k)))
            setSettingText(state, lines[k].first, generalNumber(*value));
}

void storeConstancyThresholds(AppState& state, Platform& platform, const ConstancyThresholdTexts& texts) {
    applyConstancyThresholds(state, texts);
    // The switches are written as 1 or 0 because constancyThresholds compares them with 1. They
    // need no check, so they are stored even when a threshold text was not accepted.
    setSettingText(state, Setting::includeDiagnosticSpecies, texts.includeDiagnostic ? "1" : "0");
    setSettingText(state, Setting::showReferences, texts.showReferences ? "1" : "0");
    writeSettingsFile(state, platform);
}

void markAnalysedSpecies(AppState& state, const std::vector<std::int32_t>& speciesIds, std::int32_t colour) {
    Table& t = state.table;
    // The backup has to come before the first colour changes, or undo would bring back a
    // half-coloured table.
    takeUndoBackup(state);
    for (const std::int32_t id : speciesIds) {
        if (id < 0 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
        const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
        // The map may still hold a row for a species that has since moved or been hidden. The
        // range is tested first because the record is read with that row as index; then the ID
        // must match, otherwise a different species would be coloured.
        if (row < 1 || row > t.shownSpeciesCount || t.speciesRecords[static_cast<std::size_t>(row)].id != id) continue;
        colourRow(t, row, colour);
        // Set only once a row has really been coloured, so a list without matching species does
        // not mark the table as changed.
        state.tableModified = true;
    }
}

// ---- Export of diagnostic, constant and dominant species ----

std::pair<std::string, std::string> openSpeciesListsExport(AppState& state) {
    // Keeps the analysis threshold from lying above the bold one by lowering the former. With a
    // frequency limit of 60 and a bold limit of 40, the frequency limit becomes 40; with 40 and 60
    // both stay. The text is copied as it stands, not reformatted.
    auto lower = [&](Setting low, Setting high) {
        const double h = settingNumber(settingText(state, high));
        if (h < settingNumber(settingText(state, low))) setSettingText(state, low, settingText(state, high));
    };
    lower(Setting::frequencyLimit, Setting::frequency2Limit);
    lower(Setting::fidelityLimit, Setting::fidelity2Limit);
    return {settingText(state, Setting::fidelity2Limit), settingText(state, Setting::frequency2Limit)};
}

namespace {

// The bold fields are defined once so that acceptBoldThresholds and previewBoldThresholds judge a
// text by the same range and name.
NumberField boldDiagnosticField() { return fidelityThresholdField("Diagnostic species: threshold value (bold text style)"); }
NumberField boldConstantField() {
    return NumberField("Constant species: threshold value (bold text style)", 0, 100).percentage();
}
NumberField boldDominantField() {
    return NumberField("Dominant species: threshold value (bold text style)", 0, 100).percentage();
}

}  // namespace

// Each text is stored as typed, and only if its field accepts it; otherwise the earlier setting
// remains.
void storeBoldThresholds(AppState& state, const std::string& diagnostic, const std::string& constant) {
    if (numberInField(diagnostic, boldDiagnosticField())) setSettingText(state, Setting::fidelity2Limit, diagnostic);
    if (numberInField(constant, boldConstantField())) setSettingText(state, Setting::frequency2Limit, constant);
}

// Stops at the first text that is refused, so the later ones are not looked at in that attempt.
// The other options pass through from the parameters unchanged.
std::optional<SpeciesListOptions> acceptBoldThresholds(UserInterface& ui, const SpeciesExportParams& p) {
    SpeciesListOptions o = p.options;
    const auto diagnostic = acceptNumber(ui, p.boldDiagnostic, boldDiagnosticField());
    if (!diagnostic) return std::nullopt;
    const auto constant = acceptNumber(ui, p.boldConstant, boldConstantField());
    if (!constant) return std::nullopt;
    const auto dominant = acceptNumber(ui, p.boldDominant, boldDominantField());
    if (!dominant) return std::nullopt;
    o.boldDiagnostic = *diagnostic;
    o.boldConstant = *constant;
    o.boldDominant = *dominant;
    return o;
}

// The counterpart of acceptBoldThresholds that takes no user interface and cannot fail. A text
// that is not a valid number, such as a half-typed one, becomes infinity, a limit no finite value
// reaches, so that kind of species shows nothing in bold.
SpeciesListOptions previewBoldThresholds(const SpeciesExportParams& p) {
    constexpr double kNoneBold = std::numeric_limits<double>::infinity();
    SpeciesListOptions o = p.options;
    o.boldDiagnostic = numberInField(p.boldDiagnostic, boldDiagnosticField()).value_or(kNoneBold);
    o.boldConstant = numberInField(p.boldConstant, boldConstantField()).value_or(kNoneBold);
    o.boldDominant = numberInField(p.boldDominant, boldDominantField()).value_or(kNoneBold);
    return o;
}

std::optional<ConstancyColumn> speciesListsOf(AppState& state, const SpeciesExportParams& p) {
    const std::optional<ConstancyColumnParams> params = constancyParams(p.thresholds, p.column);
    // Checked before the refresh, so that invalid thresholds leave the group numbers and the ID
    // map untouched.
    if (!params) return std::nullopt;
    return refreshConstancyColumn(state, *params);
}

// Gathers the fragments of all columns in memory and appends them to the file in one call at the
// end. Refused input, a stop by the user or a column without a result therefore leaves the export
// file as it was.
bool exportSpeciesLists(AppState& state, Platform& platform, const SpeciesExportParams& p) {
    Table& t = state.table;
    if (t.releveCount < 1) return false;
    // The thresholds of the analysis window, then the bold ones, each refused by name.
    const std::string* texts[] = {&p.thresholds.fidelity, &p.thresholds.frequency, &p.thresholds.cover,
                                  &p.thresholds.minimumShare};
    // These checks also prepare the loop below, which dereferences the result of constancyParams
    // without a test and so needs all four texts accepted by the same fields.
    for (std::size_t k = 0; k < 4; ++k)
        if (!acceptNumber(platform.ui, *texts[k], constancyThresholdField(k))) return false;
    const std::optional<SpeciesListOptions> typed = acceptBoldThresholds(platform.ui, p);
    if (!typed) return false;
    const SpeciesListOptions& options = *typed;
    const SynopticSetup setup = numberedSetup(state);
    rebuildShownRowsById(t);
    const GroupCountingOptions counting = groupCountingOptions(state);
    // A single column is pulled into the existing range: column 5 of 3 becomes 3. The upper bound
    // is at least 1 because std::clamp needs ordered bounds even when there are no groups.
    const std::int32_t first = p.allColumns ? 1 : std::clamp(p.column, 1, std::max(1, setup.G));
    const std::int32_t last = p.allColumns ? setup.G : first;
    std::string fragments;
    {
        ProgressScope scope(platform.ui, "Export of Diagnostic, Constant and Dominant Species");
        for (std::int32_t c = first; c <= last; ++c) {
            // Reports the columns already finished: for four columns 0, 1, 2 and 3 of 4, with 4 of
            // 4 following after the loop.
            if (!scope.report(c - first, last - first + 1)) return false;
            const auto a = analyseConstancyColumn(t, setup, counting, *constancyParams(p.thresholds, c));
            if (!a) return false;
            SpeciesExportHeading h;
            h.column = c;
            h.releves = a->releves;
            // The heading carries the thresholds as the user typed them, not the parsed numbers.
            h.fidelityThreshold = p.thresholds.fidelity;
            h.frequencyThreshold = p.thresholds.frequency;
            h.coverThreshold = p.thresholds.cover;
            h.minimumShare = p.thresholds.minimumShare;
            h.boldDiagnostic = p.boldDiagnostic;
            h.boldConstant = p.boldConstant;
            h.boldDominant = p.boldDominant;
            fragments += speciesListsFragment(*a, h, options);
        }
        // The last point at which the export can be stopped before the file is written.
        if (!scope.report(last - first + 1, last - first + 1)) return false;
    }
    return appendToRtfExportFile(state, platform, fragments);
}

// ---- Average values of the columns ----

std::optional<ColumnAverages> computeColumnAverages(AppState& state, Platform& platform, bool clearClipboard) {
    Table& t = state.table;
    if (t.releveCount < 1) return std::nullopt;
    // Emptied at the start so that the line appended at the end stands alone. If the calculation
    // is then stopped, the clipboard stays empty.
    if (clearClipboard) platform.ui.setClipboardText("");
    // A separator after the last relevé closes no group.
    if (static_cast<std::size_t>(t.releveCount) < t.releveSeparatorLevels.size())
        t.releveSeparatorLevels[static_cast<std::size_t>(t.releveCount)] = 0;
    // Has to follow the clearing of the last separator, since the groups are numbered from the
    // separators.
    const SynopticSetup setup = numberedSetup(state);
    std::optional<ColumnAverages> result;
    {
        ProgressScope scope(platform.ui, "Average Values");
        result = averageColumnValues(t, setup, groupCountingOptions(state), state.view.synopticTableType,
                                     settingNumber(settingText(state, Setting::fidelityLimit)), scope.callback());
    }
    if (!result) return std::nullopt;
    // Appends to the present text, so repeated runs without clearing collect their lines one after
    // another.
    platform.ui.setClipboardText(platform.ui.clipboardText() + result->clipboardLine);
    return result;
}

// ---- Sort Species in Synoptic Table ----

std::int32_t synopticSortColumns(AppState& state) {
    if (state.table.releveCount < 1) return 0;
    // Counting needs fresh numbers but no set-up, so only the numbering is done here.
    numberSynopticGroups(state.table, groupCut(state));
    return groupCount(state.table);
}

namespace {

void allSpeciesBlack(Table& t) {
    // Takes in all species rows, the deleted ones too, and not just the shown ones.
    const std::int32_t rows = std::min<std::int32_t>(t.speciesRowCount, static_cast<std::int32_t>(t.speciesColours.size()) - 1);
    for (std::int32_t r = 1; r <= rows; ++r) colourRow(t, r, 0);
}

}  // namespace

// Sorts in one of two ways. A single column is sorted by its criterion at once, taking the colours
// into account; the wider scopes ask for consent and a limit, then compute an order over several
// columns and turn every species black.
bool sortSynopticSpecies(AppState& state, Platform& platform, const SynopticSortParams& p) {
    // Taken before numberedSetup, which already writes group numbers into the table.
    takeUndoBackup(state);
    Table& t = state.table;
    if (t.releveCount < 1) return false;
    const SynopticSetup setup = numberedSetup(state);
    const GroupCountingOptions counting = groupCountingOptions(state);
    const std::int32_t n = std::max(0, std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1));
    if (p.scope == SynopticSortScope::SingleColumn) {
        // The column range follows the groups that hold relevés.
        const std::int32_t column = std::clamp(p.column, 1, std::max(1, setup.G));
        const std::vector<double> keys = criterionKeys(columnCriteria(t, setup, counting, column), p.criterion);
        // One entry more than there are rows, so that a colour is found by its row number, counted
        // from 1.
        std::vector<std::int32_t> colours(static_cast<std::size_t>(n) + 1, 0);
        for (std::int32_t r = 1; r <= n; ++r) colours[static_cast<std::size_t>(r)] = t.speciesColours[static_cast<std::size_t>(r)].index;
        installSpeciesOrder(state, synopticSortOrder(keys, colours, n, p.colour), true);
        return true;
    }
    UserInterface& ui = platform.ui;
    if (ui.messageBox("This procedure changes all species colours.  Do you want to continue?", MsgButtons::YesNo,
                      MsgIcon::Question, kProgramInfo) != MsgResult::Yes)
        return false;
    // Only frequency and fidelity have a limit among the settings; for any other criterion the
    // prompt starts empty.
    const std::string preset = p.criterion == kCriterionFrequency  ? settingText(state, Setting::frequencyLimit)
                               : p.criterion == kCriterionFidelity ? settingText(state, Setting::fidelityLimit)
                                                                   : std::string();
    // Fidelity values go below 0, so that criterion takes any limit; 0 stands
    // for no limit and sorts nothing.
    const NumberField limitField = p.criterion == kCriterionFidelity ? fidelityThresholdField("Sorting limit")
                                                                     : NumberField("Sorting limit", 0).aboveLow();
    const std::optional<double> limit =
        askNumber(ui, "Please write minimum value of selected criteria as a sorting limit:", "SORTING",
                  preset.empty() ? preset : offeredNumber(settingNumber(preset)), limitField);
    if (!limit || *limit == 0) return false;
    const double m = *limit;
    // With four groups, leaving out the last column gives 3 here; the whole table gives 4.
    const std::int32_t last = p.scope == SynopticSortScope::AllButLastColumn ? setup.G - 1 : setup.G;
    std::optional<sorting::Order> order;
    {
        ProgressScope scope(ui, "Sort Species in Synoptic Table");
        order = entireDatasetOrder(t, setup, counting, p.criterion, m, last, scope.callback());
    }
    // The settings, the row order and the colours change only below this line, so a calculation
    // that yields no order leaves them alone.
    if (!order) return false;
    if (p.criterion == kCriterionFrequency) {
        setSettingNumber(state, Setting::frequencyLimit, m);
        // Raises the bold limit along with the new one, the same rule that openSpeciesListsExport
        // keeps from the other side. A limit of 70 lifts a bold limit of 50 to 70, while a limit
        // of 30 leaves it at 50.
        if (m > settingNumber(settingText(state, Setting::frequency2Limit))) setSettingNumber(state, Setting::frequency2Limit, m);
    } else if (p.criterion == kCriterionFidelity) {
        setSettingNumber(state, Setting::fidelityLimit, m);
        if (m > settingNumber(settingText(state, Setting::fidelity2Limit))) setSettingNumber(state, Setting::fidelity2Limit, m);
    }
    installSpeciesOrder(state, *order, true);
    allSpeciesBlack(t);
    state.tableModified = true;
    return true;
}

GuiRequest openSynopticSpeciesSort(AppState&, Platform&) { return dialog("SynopticSortDialog"); }

// ---- Uniqueness ----

std::string uniquenessCutPreset(const AppState& state) {
    return generalNumber(settingNumber(settingText(state, Setting::fidelityLimit)));
}

// Counts the groups as they are numbered now, without renumbering as synopticSortColumns does, to
// agree with computeUniqueness.
std::int32_t uniquenessColumns(AppState& state) { return state.table.releveCount < 1 ? 0 : groupCount(state.table); }

std::optional<UniquenessRun> computeUniqueness(AppState& state, Platform& platform, const UniquenessParams& p) {
    Table& t = state.table;
    if (t.releveCount < 1) return std::nullopt;
    // The groups as the synoptic view numbered them; the range follows them now.
    const SynopticSetup setup = prepareSynopticSetup(t, groupCut(state));
    const std::int32_t G = setup.G;
    // The column was chosen before this call and the groups may have changed since. It is refused,
    // not clamped as in the export, so the user never receives figures for a column other than the
    // one chosen.
    if (!p.allColumns && (p.column < 1 || p.column > G)) {
        platform.ui.messageBox("Column " + std::to_string(p.column) + " does not exist any more: the synoptic table has " +
                                   std::to_string(G) + " columns.",
                               MsgButtons::Ok, MsgIcon::Exclamation, kProgramInfo);
        return std::nullopt;
    }
    const std::optional<double> cut = acceptNumber(platform.ui, p.cutText, fidelityThresholdField("Fidelity cut level"));
    if (!cut) return std::nullopt;
    // The fidelity table and its cut are worked out once for all columns; the loop below only
    // reads them.
    const FidelityTable table = columnFidelityTable(t, setup, groupCountingOptions(state));
    const KeptFidelity kept = keepAtCut(table, *cut);
    // The text is built up here and set once at the end, so a refusal above leaves the clipboard
    // untouched.
    std::string clipboard = p.clearClipboard ? std::string() : platform.ui.clipboardText();
    UniquenessRun run;
    run.columns = G;
    const std::int32_t first = p.allColumns ? 1 : p.column;
    const std::int32_t last = p.allColumns ? G : p.column;
    for (std::int32_t F = first; F <= last; ++F) {
        Uniqueness u = columnUniqueness(kept, F, p.cutText);
        clipboard += p.onlyUniqueness ? u.shortLine : u.block;
        // Overwritten in each round: with all of three columns the clipboard receives three
        // results, but the run returns only the lines of column 3.
        run.lines = std::move(u.lines);
        run.lastColumn = F;
    }
    platform.ui.setClipboardText(clipboard);
    return run;
}

// ---- Crispness ----

Crispness refreshCrispness(AppState& state) {
    if (state.table.releveCount < 1) return {};
    // Called for the numbering it writes into the table, which the crispness calculation receives;
    // the set-up itself is not needed.
    numberedSetup(state);
    return classificationCrispness(state.table, state.selectors.speciesColourIndex);
}

void copyCrispnessList(Platform& platform, const std::vector<std::string>& listLines) {
    platform.ui.setClipboardText(crispnessClipboard(listLines));
}

// ---- Menu ----

void appendColumnAnalysisMenu(std::vector<MenuEntry>& t, const std::string& menu) {
    // Rerun makes RetrySnapshot take no copy of the state. That is enough here, because these
    // commands do no more than ask for a dialog and can simply start again.
    auto entry = [&](const char* id, const char* caption, Command command) {
        return menuItem(id, menu, caption, "", std::move(command), RunOptions{RetryPolicy::Rerun, false});
    };
    t.push_back(entry("sortsyno", "&Sort Species in Synoptic Table", openSynopticSpeciesSort));
    t.push_back(entry("analsyno", "&Analysis of Constancy Columns",
                      [](AppState&, Platform&) { return dialog("ConstancyColumnDialog"); }));
    // Without relevés this returns an empty request that names no dialog; the other entries ask
    // for theirs in any case.
    t.push_back(entry("uumax", "Ave&rage Value of Constancy Columns", [](AppState& s, Platform&) {
        return s.table.releveCount > 0 ? dialog("ColumnAveragesDialog") : GuiRequest{};
    }));
    t.push_back(entry("uniqueness", "&Uniqueness", [](AppState&, Platform&) { return dialog("UniquenessDialog"); }));
    t.push_back(entry("crisclas", "C&rispness of Classification",
                      [](AppState&, Platform&) { return dialog("CrispnessDialog"); }));
}

}  // namespace kavro
