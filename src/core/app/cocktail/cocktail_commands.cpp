/*
 * Runs the window for species groups: its state holds a working copy of one group's members, which
 * is edited there and reaches the table through storeListIntoGroup or addGroupFromList. From that
 * list the code tests frequencies, marks relevés that hold enough of the species, adds a group row
 * and gathers group species. frequenciesUpToDate links the parts: what changes the list clears it,
 * and refreshFrequencies recomputes when it is off. Group numbers count from 1 in the table's
 * order, with 0 for no group. Functions that change the table's rows or colours take an undo
 * backup first.
 */
#include "core/app/cocktail/cocktail_commands.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/species/species_rows.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_groups.h"
#include "core/editing/species_numbers.h"
#include "core/model/packed.h"
#include "core/platform/progress.h"
#include "core/sorting/gather.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kKavro = "KAVRO";
// Marks the rows to gather while "<<<" runs; outside the palette.
constexpr std::int32_t kGatherMark = 14;

// A message with the window's topmost state off while it is open.
MsgResult ask(Platform& platform, const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
    platform.ui.setTopmost(kCocktailWindow, false);
    const MsgResult answer = platform.ui.messageBox(text, buttons, icon, title);
    platform.ui.setTopmost(kCocktailWindow, true);
    return answer;
}

// Index 0 is plain white and not the palette's first entry, unlike in speciesColourEntry. An index
// outside the palette is moved to its nearest end.
ColourEntry releveColourEntry(int index) {
    const int i = std::clamp(index, 0, kPaletteColours - 1);
    return {i == 0 ? kWhite : colourPalette()[ix(i)].releveColour, i};
}

ColourEntry speciesColourEntry(int index) {
    const int i = std::clamp(index, 0, kPaletteColours - 1);
    return {colourPalette()[ix(i)].speciesColour, i};
}

// The slider and minimum refresh after the list changed.
void refreshSliderAndMinimum(CocktailWindowState& w) {
    w.sliderMaximum = std::max<std::int32_t>(1, static_cast<std::int32_t>(w.list.size()));
    w.sliderPosition = 1;
    w.minimumSpecies = w.manualSetting ? 1 : groups::automaticMinimum(w.list.size());
}

// A minimum outside the slider's range leaves the slider where it is.
void putSliderAtMinimum(CocktailWindowState& w) {
    if (w.minimumSpecies >= 1 && w.minimumSpecies <= w.sliderMaximum) w.sliderPosition = w.minimumSpecies;
}

// First shown row whose trimmed name is each trimmed name, by one pass.
std::unordered_map<std::string, std::int32_t> firstRowByName(const Table& t) {
    std::unordered_map<std::string, std::int32_t> rows;
    // emplace keeps the entry that is there already, so of several rows with the same trimmed name
    // the topmost one counts.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) rows.emplace(trim(t.speciesRecords[ix(r)].name), r);
    return rows;
}

// True means refused, and the user has been told; a list of exactly kMaxGroupMembers still passes.
bool refusedSize(Platform& platform, std::size_t size) {
    if (size <= static_cast<std::size_t>(kMaxGroupMembers)) return false;
    ask(platform, "A species group holds at most " + std::to_string(kMaxGroupMembers) + " species!!!",
        MsgButtons::Ok, MsgIcon::Information, kKavro);
    return true;
}

}  // namespace

// ---- Opening and closing ----

GuiRequest openCocktailGroups(AppState& state, Platform&) {
    // The call is a toggle, so without the test a second opening would switch the marks off again.
    if (!state.menus.highlightMarksChecked) toggleMarkPrefixes(state);
    return GuiRequest{.dialog = kCocktailWindow};
}

void loadCocktailWindow(AppState& state, CocktailWindowState& w) {
    // The reset below wipes the whole state; these two values are meant to outlast it and are put
    // back by hand.
    const bool armed = w.groupCheckArmed;
    const std::int32_t minimum = w.minimumSpecies;
    w = CocktailWindowState{};
    w.groupCheckArmed = armed;
    w.minimumSpecies = minimum;
    w.loaded = true;
    // Any stored text other than "1" becomes "0", so later readers meet one of two values.
    if (settingText(state, Setting::cocktailAnalysisType) != "1") setSettingText(state, Setting::cocktailAnalysisType, "0");
    if (settingText(state, Setting::cocktailAnalysisType) == "1") setManualMinimum(state, w, true);
    // The first group is chosen once, unchecked, then the window shows none.
    const std::vector<GroupChoice> choices = cocktailGroupChoices(state);
    // This passing choice has two lasting effects: the member check is armed, so the user's own
    // first choice already reports its messages, and minimumSpecies keeps the value worked out
    // from this group although the list is emptied below.
    if (!choices.empty()) {
        w.chosenGroup = choices.front().number;
        w.list = state.table.speciesGroups[ix(w.chosenGroup - 1)].members;
        w.groupCheckArmed = true;
        refreshSliderAndMinimum(w);
    }
    w.chosenGroup = 0;
    w.groupBoxText.clear();
    w.frequenciesUpToDate = false;
    w.list.clear();
    w.sliderMaximum = 1;
    w.sliderPosition = 1;
    chooseCocktailSpeciesColour(w, 0);
    chooseCocktailReleveColour(state, w, 0);
}

void closeCocktailWindow(CocktailWindowState& w, Platform& platform) {
    platform.ui.setTopmost(kCocktailWindow, false);
    w.loaded = false;
    w.groupCheckArmed = false;
    w.list.clear();
    w.frequencyLines.clear();
    w.constancyLines.clear();
    w.constancyShown = false;
}

std::vector<GroupChoice> cocktailGroupChoices(const AppState& state) {
    std::vector<GroupChoice> choices;
    const auto& groups = state.table.speciesGroups;
    // The number is the group's place in the table before sorting, so it stays usable as an index.
    // Groups "b" and "A" give the choices A with 2 and b with 1; equal names keep the table's
    // order.
    for (std::size_t g = 0; g < groups.size(); ++g) choices.push_back({groups[g].name, static_cast<int>(g) + 1});
    std::stable_sort(choices.begin(), choices.end(), [](const GroupChoice& a, const GroupChoice& b) {
        return toUpperAscii(a.name) < toUpperAscii(b.name);
    });
    return choices;
}

// ---- Group choice and the colour lists ----

void chooseCocktailGroup(AppState& state, CocktailWindowState& w, Platform& platform, int groupNumber) {
    const auto& groups = state.table.speciesGroups;
    if (groupNumber < 1 || static_cast<std::size_t>(groupNumber) > groups.size()) return;
    w.chosenGroup = groupNumber;
    w.groupBoxText = groups[ix(groupNumber - 1)].name;
    // A copy: edits in the window leave the group alone until the list is stored.
    w.list = groups[ix(groupNumber - 1)].members;
    narrowCocktailWindow(w);
    w.frequenciesUpToDate = false;
    // An unarmed check lets one choice pass without messages and is armed right after it.
    if (w.groupCheckArmed)
        for (const std::string& message : groups::groupMemberMessages(state.table, w.list))
            ask(platform, message, MsgButtons::Ok, MsgIcon::None, kKavro);
    w.groupCheckArmed = true;
    refreshSliderAndMinimum(w);
}

// Typed text belongs to no stored group, so storing and deleting find nothing to act on. The list
// stays, ready for addGroupFromList to save under the new name.
void typeCocktailGroupName(CocktailWindowState& w, const std::string& text) {
    w.groupBoxText = text;
    w.chosenGroup = 0;
    w.frequenciesUpToDate = false;
}

void chooseCocktailSpeciesColour(CocktailWindowState& w, int index) {
    w.speciesColour = std::clamp(index, 0, kPaletteColours - 1);
}

void chooseCocktailReleveColour(AppState& state, CocktailWindowState& w, int index) {
    const int i = std::clamp(index, 0, kPaletteColours - 1);
    w.releveColour = i;
    // The choice is shared with the program's own relevé colour selector, so both show the same
    // colour.
    state.selectors.releveColourIndex = i;
    applyReleveColourChoice(state);
}

// ---- Editing the list and the groups ----

void addColourSpeciesToList(AppState& state, CocktailWindowState& w) {
    const Table& t = state.table;
    w.frequenciesUpToDate = false;
    // Rows are matched by their rgb value and not by palette index.
    const std::int32_t rgb = speciesColourEntry(w.speciesColour).rgb;
    std::set<std::int32_t> listed;
    for (const SpeciesGroupMember& m : w.list) listed.insert(m.value);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const SpeciesRecord& record = t.speciesRecords[ix(r)];
        if (t.speciesColours[ix(r)].rgb != rgb) continue;
        // The set holds the numbers already listed and those added in this pass, so two rows with
        // the same species number add one entry.
        if (listed.insert(record.number).second) w.list.push_back({record.name, record.number});
        // One click stops once the list holds more than 50 species.
        if (w.list.size() > 50) return;
    }
    refreshSliderAndMinimum(w);
    if (w.manualSetting) narrowCocktailWindow(w);
}

void deleteListSpecies(CocktailWindowState& w, Platform& platform, const std::vector<int>& selected) {
    w.frequenciesUpToDate = false;
    if (ask(platform, "Do you wish to delete species from the group?", MsgButtons::OkCancel, MsgIcon::Question,
            "Query") == MsgResult::Ok)
        groups::deleteListEntries(w.list, selected);
    refreshSliderAndMinimum(w);
    if (w.manualSetting) narrowCocktailWindow(w);
}

void storeListIntoGroup(AppState& state, CocktailWindowState& w, Platform& platform) {
    auto& groups = state.table.speciesGroups;
    // The group is tested before the size, so the message about too many species appears just when
    // there is a group to store into.
    if (w.chosenGroup >= 1 && static_cast<std::size_t>(w.chosenGroup) <= groups.size() &&
        !refusedSize(platform, w.list.size())) {
        groups[ix(w.chosenGroup - 1)].members = w.list;
        state.tableModified = true;
    }
    narrowCocktailWindow(w);
}

void addGroupFromList(AppState& state, CocktailWindowState& w, Platform& platform) {
    // Copied before the question, so the name asked about is the name used for the new group.
    const std::string name = w.groupBoxText;
    if (ask(platform, "Do you wish to create new group " + toUpperAscii(name) + "?", MsgButtons::OkCancel,
            MsgIcon::Question, kKavro) != MsgResult::Ok)
        return;
    if (name.empty()) {
        narrowCocktailWindow(w);
        return;
    }
    auto& groups = state.table.speciesGroups;
    if (groups.size() >= static_cast<std::size_t>(kMaxSpeciesGroups)) {
        ask(platform, "The table holds " + std::to_string(kMaxSpeciesGroups) + " species groups already!!!",
            MsgButtons::Ok, MsgIcon::Information, kKavro);
        return;
    }
    if (refusedSize(platform, w.list.size())) return;
    groups.push_back({name, w.list});
    state.tableModified = true;
    narrowCocktailWindow(w);
    // The new group is the last one, so its number equals the size. Choosing it reads the list
    // back from the table and runs the member check on it.
    chooseCocktailGroup(state, w, platform, static_cast<int>(groups.size()));
}

void deleteChosenGroup(AppState& state, CocktailWindowState& w, Platform& platform) {
    const std::string name = w.groupBoxText;
    if (ask(platform, "Do you wish to delete group " + toUpperAscii(name) + "?", MsgButtons::OkCancel,
            MsgIcon::Question, kKavro) != MsgResult::Ok)
        return;
    auto& groups = state.table.speciesGroups;
    if (w.chosenGroup < 1 || static_cast<std::size_t>(w.chosenGroup) > groups.size()) return;
    if (!name.empty()) {
        // Later groups move down by one number here. The choices are therefore built anew after
        // the erase, and the first by name becomes the chosen group; when none is left, the window
        // stays empty.
        groups.erase(groups.begin() + (w.chosenGroup - 1));
        state.tableModified = true;
        w.list.clear();
        w.chosenGroup = 0;
        w.groupBoxText.clear();
        const std::vector<GroupChoice> choices = cocktailGroupChoices(state);
        if (!choices.empty()) chooseCocktailGroup(state, w, platform, choices.front().number);
    }
    narrowCocktailWindow(w);
}

void exportSpeciesGroups(const AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "SAVE SPECIES GROUPS";
    request.fileName = "groups.txt";
    request.filter = "Text file TXT|*.txt|All files (*.*)|*.*";
    request.save = true;
    request.overwritePrompt = true;
    // The file dialog does not go through ask, so the topmost state is switched by hand around it.
    platform.ui.setTopmost(kCocktailWindow, false);
    const auto path = platform.ui.fileDialog(request);
    platform.ui.setTopmost(kCocktailWindow, true);
    if (!path) return;
    const bool withNames =
        ask(platform, "Export with species names?", MsgButtons::YesNo, MsgIcon::None, "EXPORT") == MsgResult::Yes;
    // Taken from the groups in the table: changes in the window's list that were not stored are
    // not exported.
    const std::string text = groups::speciesGroupsText(state.table.speciesGroups, withNames);
    // Written beside the target and renamed over it, so a failure leaves no partial file.
    SafeFileWriter file(*path);
    // Each step runs when the one before it succeeded, so commit replaces the target after a
    // complete write and not otherwise.
    if (file.ok() && file.write(text) && file.finish() && file.commit()) return;
    ask(platform, "The file " + *path + " cannot be written: " + utf8ToCp1250(file.error()), MsgButtons::Ok,
        MsgIcon::Critical, kKavro);
}

// ---- The minimum number of species ----

void setManualMinimum(AppState& state, CocktailWindowState& w, bool manual) {
    w.manualSetting = manual;
    if (manual) {
        // Slider and minimum are brought together: a minimum of 0 becomes 1 on both. A minimum
        // beyond the slider's maximum leaves both as they are.
        if (w.sliderMaximum >= w.minimumSpecies) {
            w.sliderPosition = std::max<std::int32_t>(1, w.minimumSpecies);
            w.minimumSpecies = w.sliderPosition;
        }
        setSettingText(state, Setting::cocktailAnalysisType, "1");
    } else {
        setSettingText(state, Setting::cocktailAnalysisType, "0");
        w.minimumSpecies = groups::automaticMinimum(w.list.size());
    }
}

void moveMinimumSlider(CocktailWindowState& w, std::int32_t position) {
    w.sliderPosition = std::clamp<std::int32_t>(position, 1, w.sliderMaximum);
    w.minimumSpecies = w.sliderPosition;
}

void computeAutomaticMinimum(AppState& state, CocktailWindowState& w, Platform& platform) {
    w.frequenciesUpToDate = false;
    // In manual mode refreshFrequencies skips the test, so the mode is switched off for one
    // refresh. Switching it on again moves the slider to the minimum just found and puts the
    // stored setting back to "1".
    if (w.manualSetting) {
        setManualMinimum(state, w, false);
        refreshFrequencies(state, w, platform);
        setManualMinimum(state, w, true);
    } else {
        refreshFrequencies(state, w, platform);
    }
    narrowCocktailWindow(w);
}

void moveCoverLimit(CocktailWindowState& w, int percent) { w.coverLimit = std::clamp(percent, 0, 100); }

// ---- Observed and expected frequencies, marking ----

namespace {

// The list from the entries as resolved now and their counts by relevé.
void refreshFrequenciesFrom(CocktailWindowState& w, Platform& platform, const Table& t,
                            std::span<const groups::ResolvedEntry> entries, std::span<const std::int32_t> present) {
    if (w.frequenciesUpToDate) return;
    w.frequencyLines.clear();
    if (!w.manualSetting) {
        groups::FrequencyTest test;
        {
            ProgressScope scope(platform.ui, "Observed/Expected frequency");
            test = groups::frequencyTest(t, entries, present, scope.callback());
            // Leaves frequenciesUpToDate off, so the next refresh tries again; the old lines are
            // gone and the minimum stays as it was.
            if (scope.cancelled()) return;
        }
        w.frequencyLines = groups::frequencyLines(test);
        w.minimumSpecies = groups::automaticMinimum(w.list.size());
    }
    w.frequenciesUpToDate = true;
    putSliderAtMinimum(w);
}

}  // namespace

void refreshFrequencies(AppState& state, CocktailWindowState& w, Platform& platform) {
    if (w.frequenciesUpToDate) return;
    if (w.manualSetting) {
        // Empty spans will do, since manual mode does not read them; this saves resolving the list
        // and counting over the relevés.
        refreshFrequenciesFrom(w, platform, state.table, {}, {});
        return;
    }
    const std::vector<groups::ResolvedEntry> entries = groups::resolveEntries(state.table, w.list);
    refreshFrequenciesFrom(w, platform, state.table, entries, groups::presentEntriesByReleve(state.table, entries));
}

bool markGroupReleves(AppState& state, CocktailWindowState& w, Platform& platform) {
    Table& t = state.table;
    w.frequencyLines.clear();
    // The entries stand for the species of the table as it is now; the
    // list and the marking share their counts by relevé.
    const std::vector<groups::ResolvedEntry> entries = groups::resolveEntries(t, w.list);
    const std::vector<std::int32_t> present = groups::presentEntriesByReleve(t, entries);
    refreshFrequenciesFrom(w, platform, t, entries, present);
    // Tested after the refresh, because the refresh can set a new minimum in automatic mode.
    if (w.minimumSpecies <= 0) {
        // Undo is armed as after any marking, with nothing to give back.
        takeReleveColourBackup(state, {});
        ask(platform, "Minimum number of species must be higher than 0!!!", MsgButtons::Ok, MsgIcon::Information,
            "Program Info");
        return false;
    }
    const std::vector<std::int32_t> columns = groups::columnsHoldingAtLeast(t, present, w.minimumSpecies);
    // The marking changes these columns' colours alone: only they are backed up.
    takeReleveColourBackup(state, columns);
    const ColourEntry colour = releveColourEntry(w.releveColour);
    for (std::int32_t c : columns) {
        if (t.releveColours[ix(c)] != colour) state.tableModified = true;
        t.releveColours[ix(c)] = colour;
    }
    return true;
}

void selectGroupReleves(AppState& state, CocktailWindowState& w, Platform& platform) {
    if (state.table.releveCount < 1) return;
    markGroupReleves(state, w, platform);
    narrowCocktailWindow(w);
}

// ---- The group row ----

void addGroupRow(AppState& state, CocktailWindowState& w, Platform& platform) {
    Table& t = state.table;
    // A comparison by character order: an empty text and one to three blanks sort before four
    // blanks and are refused, while "A" sorts after them and passes.
    if (w.groupBoxText < "    ") {
        ask(platform, "Please write group name first...", MsgButtons::Ok, MsgIcon::Critical, "INFORMATION");
        return;
    }
    if (t.speciesRowCount >= t.maxSpecies) {
        ask(platform, "Please save the table and increase the table size limit.", MsgButtons::Ok, MsgIcon::Critical,
            kKavro);
        return;
    }
    FreeSpeciesNumbers numbers(t);
    const auto number = numbers.take();
    if (!number) {
        ask(platform, "Number failure. Please contact author of the program for correction.", MsgButtons::Ok,
            MsgIcon::None, kKavro);
        return;
    }
    // The cells below depend on minimumSpecies, which this refresh may change.
    refreshFrequencies(state, w, platform);
    const std::vector<groups::ResolvedEntry> entries = groups::resolveEntries(t, w.list);
    std::vector<groups::GroupCell> cells;
    {
        ProgressScope scope(platform.ui, "Add group into the table");
        cells = groups::groupRowCells(t, entries, w.minimumSpecies, w.releveColour);
        // The last point where a cancel is possible without a trace: the table has not been
        // touched yet.
        if (!scope.report(1, 1)) return;
    }
    if (!takeWholeTableBackup(state, platform.ui, "Adding the group row")) return;
    const std::int32_t shownBefore = t.shownSpeciesCount;
    const std::int32_t row = appendShownSpeciesRow(state, *number, "### " + w.groupBoxText, 11, "");
    const std::int32_t id = t.speciesRecords[ix(row)].id;
    std::string& groupString = t.speciesOccurrences[ix(id)];
    groupString.reserve(cells.size() * kCellSize);
    // Each occurrence is kept twice, as relevé number and code in the species' string and as
    // species number and code in the relevé's string. Both strings, the relevé's species count and
    // the row's frequency have to change together, or the table contradicts itself.
    const ColourEntry colour = releveColourEntry(w.releveColour);
    const std::string packedId = packNumber(id);
    for (const groups::GroupCell& cell : cells) {
        const std::int32_t releve = t.releveNumbers[ix(cell.column)].id;
        groupString += packNumber(releve);
        groupString += static_cast<char>(cell.code);
        std::string& releveString = t.releveOccurrences[ix(releve)];
        releveString += packedId;
        releveString += static_cast<char>(cell.code);
        ++t.releveSpeciesCounts[ix(cell.column)];
        t.releveColours[ix(cell.column)] = colour;
    }
    t.speciesFrequencies[ix(row)] = static_cast<std::int32_t>(cells.size());
    // The new row comes first; the shown rows follow it in their order.
    sorting::Order order(ix(shownBefore) + 2, 0);
    // Slot 0 is unused. With 3 rows shown before and the new one at row 4, the order reads 4, 1,
    // 2, 3.
    order[1] = row;
    for (std::int32_t r = 1; r <= shownBefore; ++r) order[ix(r) + 1] = r;
    // The separators move with their species.
    installSpeciesOrder(state, order, true);
    state.tableModified = true;
    narrowCocktailWindow(w);
}

// ---- Marking and merging group species in the table ----

void markListSpeciesInTable(AppState& state, CocktailWindowState& w) {
    Table& t = state.table;
    if (t.releveCount < 1) return;
    takeUndoBackup(state);
    const auto rows = firstRowByName(t);
    const ColourEntry colour = speciesColourEntry(w.speciesColour);
    for (const SpeciesGroupMember& m : w.list) {
        // Matched by trimmed name, not by number as in mergeSpeciesToGroups; a list species
        // without a shown row is passed over.
        const auto found = rows.find(trim(m.name));
        if (found == rows.end()) continue;
        t.speciesColours[ix(found->second)] = colour;
        state.tableModified = true;
    }
    narrowCocktailWindow(w);
}

void mergeSpeciesToGroups(AppState& state, CocktailWindowState& w, Platform& platform) {
    Table& t = state.table;
    takeUndoBackup(state);
    w.frequenciesUpToDate = false;
    // Clears hidden rows too, not just the shown ones. With every index at 0, kGatherMark stands
    // for the current group alone.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) t.speciesColours[ix(r)] = {0, 0};
    for (const GroupChoice& choice : cocktailGroupChoices(state)) {
        chooseCocktailGroup(state, w, platform, choice.number);
        const std::int32_t n = t.shownSpeciesCount;
        const std::string rowName = "### " + trim(choice.name);
        for (std::int32_t r = 1; r <= n; ++r)
            if (trim(t.speciesRecords[ix(r)].name) == rowName) {
                t.speciesColours[ix(r)].index = kGatherMark;
                break;
            }
        // Built anew for each group, because the previous pass moved the rows and an older index
        // would point to the wrong species.
        const groups::FirstRowByNumber byNumber(t);
        for (const SpeciesGroupMember& m : w.list)
            if (const std::int32_t r = byNumber.row(m.value); r > 0) t.speciesColours[ix(r)].index = kGatherMark;
        std::vector<std::int32_t> colours(ix(n) + 1, 0);
        for (std::int32_t r = 1; r <= n; ++r) colours[ix(r)] = t.speciesColours[ix(r)].index;
        installSpeciesOrder(state, sorting::gatherAtFirst(colours, n, kGatherMark), false);
        // The marks went along with their rows, so the whole shown range is cleared before the
        // next group sets its own.
        for (std::int32_t r = 1; r <= n; ++r) t.speciesColours[ix(r)].index = 0;
    }
    state.tableModified = true;
    narrowCocktailWindow(w);
}

// ---- Constancy column ----

void showConstancyColumn(AppState& state, CocktailWindowState& w, Platform& platform) {
    std::vector<std::string> lines;
    {
        ProgressScope scope(platform.ui, "Constancy column");
        lines = groups::constancyLines(state.table, w.releveColour, w.coverLimit, scope.callback());
        // The lines are built aside, so after a cancel the window keeps the column it had.
        if (scope.cancelled()) return;
    }
    w.constancyLines = std::move(lines);
    w.constancyShown = true;
}

void colourConstancyColumnSpecies(AppState& state, CocktailWindowState& w) {
    // Returns ahead of the backup, so a click with no column computed leaves Undo as it was.
    if (w.constancyLines.empty()) return;
    Table& t = state.table;
    takeUndoBackup(state);
    const auto rows = firstRowByName(t);
    const ColourEntry colour = speciesColourEntry(w.speciesColour);
    for (const std::string& line : w.constancyLines) {
        const auto found = rows.find(groups::nameOfConstancyLine(line));
        if (found == rows.end()) continue;
        t.speciesColours[ix(found->second)] = colour;
        state.tableModified = true;
    }
}

// Hides the column but keeps its lines, so colourConstancyColumnSpecies still works on a narrowed
// window.
void narrowCocktailWindow(CocktailWindowState& w) { w.constancyShown = false; }

}  // namespace kavro
