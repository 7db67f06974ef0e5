/*
 * Serves the expert system dialog: writes parts of an expert file, loads one, classifies relevés
 * with it and fits the table's species to it. Loading fills dialog.system, which both classify
 * commands use, while modifySpeciesNames reads the file named in dialog.currentFile anew. The
 * steps unlock one another through flags in the dialog state: loading opens classification,
 * juvenile deletion and merging, renaming opens deletion, and deletion opens merging. Results go
 * to dialog.list, which copyExpertList puts on the clipboard. Commands that change table contents
 * take an undo backup first or leave the change to the species merge commands.
 */
#include "core/app/queries/expert_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/species/species_rows.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/editing_log.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/queries/expert_frequency.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kDialog = "ExpertSystemDialog";
constexpr const char* kFilter = "Expert system file|*.esy|All files (*.*)|*.*";

std::string inFolder(const std::string& folder, const std::string& name) {
    // Without a folder the bare name is proposed; "/a" and "/a/" both give "/a/expert.esy".
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Written through a temporary file: a file that cannot be written is told
// and leaves nothing behind.
bool writeLines(Platform& platform, const std::string& path, const std::vector<std::string>& lines) {
    SafeFileWriter writer(path);
    // The chain stops at the first step that fails, so commit is reached only after everything was
    // written and finished.
    if (writer.ok() && writer.write(joinCrLf(lines)) && writer.finish() && writer.commit()) return true;
    platform.ui.messageBox("The file " + path + " could not be written!!!", MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
    return false;
}

// Turns the merges recorded in the editing log, in log order, into aggregates with their members
// and layers; other kinds of step are left out.
std::vector<SpeciesAggregation> aggregationsOf(const std::vector<std::string>& log) {
    std::vector<SpeciesAggregation> out;
    for (const LoggedStep& step : parseLoggedSteps(log)) {
        if (step.kind != StepKind::Merge) continue;
        SpeciesAggregation a{step.name, step.headLayerLine, {}};
        for (const LoggedStep::Member& m : step.members) a.members.push_back({m.name, m.layerLine});
        out.push_back(std::move(a));
    }
    return out;
}

// Maps each relevé id to its present column. Both classify commands call it first, because they
// hand classifyReleve an id and not a column. Columns count from 1, and ids outside the index are
// skipped.
void rebuildColumnIndex(Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        if (id >= 1 && static_cast<std::size_t>(id) < t.releveColumnById.size())
            t.releveColumnById[static_cast<std::size_t>(id)] = c;
    }
}

void tellCoverErrors(Platform& platform, int errors) {
    for (int i = 0; i < errors; ++i) platform.ui.messageBox("Some error in the species cover value!");
}

// Only the last character is read, so a line ending in "6" gives layer 6; an empty line gives 0.
std::int32_t layerFromLastCharacter(const std::string& line) {
    if (line.empty()) return 0;
    return static_cast<std::int32_t>(readLeadingNumber(std::string_view(line).substr(line.size() - 1)));
}

// A heading of section 2 or later: section 1 ends there even when its End line is missing.
bool isLaterSectionHeading(std::string_view line) {
    if (line.compare(0, 7, "SECTION") != 0) return false;
    const std::string rest = trim(line.substr(7));
    // The digits are taken as a whole: "SECTION 2: x" yields "2" and "SECTION 10" yields "10",
    // both later sections, while "SECTION 1" and a heading without a number are not.
    const std::size_t digits = rest.find_first_not_of("0123456789");
    const std::string number = rest.substr(0, digits);
    return !number.empty() && number != "1";
}

}  // namespace

GuiRequest openExpertSystem(AppState& state, Platform&) {
    // Opening the dialog switches the head numbering to groups and disables undo; later commands
    // take backups of their own.
    state.view.headNumbering = HeadNumbering::Group;
    disableUndo(state);
    return GuiRequest{.dialog = kDialog};
}

// An empty setting falls back to the default from its specification. A match opens authoring and
// nothing here closes it, so typing on afterwards does no harm to the open state.
void typeExpertPassword(const AppState& state, ExpertDialogState& dialog, const std::string& text) {
    std::string password = settingText(state, Setting::expertAuthoringPassword);
    if (password.empty()) password = std::string(settingSpec(Setting::expertAuthoringPassword).defaultValue);
    if (text == password) dialog.authoringOpen = true;
}

namespace {
// One definition of the bounds serves both the check of the typed text and the classify commands,
// so the two can't disagree.
NumberField limitField() { return NumberField("Limit (0-100)", 0, 100).percentage(); }
}  // namespace

bool limitTextAccepted(const std::string& text) { return numberInField(text, limitField()).has_value(); }

void createExpertSections(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    platform.ui.setTopmost(kDialog, false);
    // Cleared before the file dialog, so after a cancel or a failed write the list is empty, not
    // showing lines of an earlier run.
    dialog.list.clear();
    FileDialogRequest request;
    request.title = "SAVE EXPERT SYSTEM FILE (1st part)";
    request.fileName = inFolder(state.workingFolder, "expert.esy");
    request.filter = kFilter;
    request.save = true;
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return;
    const ExpertSectionsText text = writeExpertSections(aggregationsOf(state.table.editingLog), state.table.speciesGroups);
    if (!writeLines(platform, *path, text.fileLines)) return;
    dialog.list = text.listLines;
}

void createFrequencyTableFile(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    FileDialogRequest request;
    request.title = "Save Expert System File (Part 4)";
    request.fileName = inFolder(state.workingFolder, "expert.esy");
    request.filter = kFilter;
    request.save = true;
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return;
    std::optional<UnitCounts> counts;
    {
        ProgressScope progress(platform.ui, "Expert System File (Part 4)");
        const UnitCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
        // Runs in a block of its own so that the progress box is gone before writeLines may show a
        // message. Without counts the command ends and the former list stays.
        counts = unitFrequencyCounts(state.table, cut, progress.callback());
    }
    if (!counts) return;
    std::vector<std::string> lines = frequencyTableLines(*counts);
    dialog.list.clear();
    if (!writeLines(platform, *path, lines)) return;
    // Changed only after the file is written: the list shows the number of groups here, while the
    // file keeps the line as frequencyTableLines made it. At least three lines are required.
    lines[2] = "No. of groups: " + std::to_string(counts->unitCount());
    dialog.list = std::move(lines);
}

void loadExpertFile(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    platform.ui.setTopmost(kDialog, false);
    FileDialogRequest request;
    request.title = "Load ESY file";
    request.fileName = inFolder(state.workingFolder, "expert.txt");
    request.filter = "Text file|*.txt|All files (*.*)|*.*";
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    // A cancelled dialog keeps the former currentFile, which is then read again below; "---"
    // stands for no file.
    if (path) {
        dialog.currentFile = *path;
        if (dialog.currentFile.size() > 3) {
            dialog.classificationOpen = true;
            dialog.deleteJuvenilesOpen = true;
            dialog.mergeOpen = true;
        }
    }
    platform.ui.setTopmost(kDialog, true);
    if (dialog.currentFile == "---") return;
    const std::optional<std::string> bytes = readWholeFile(dialog.currentFile);
    if (!bytes) {
        // An unreadable file leaves an empty system, so no rules of the file loaded before remain
        // in use.
        dialog.system = ExpertSystem{};
        platform.ui.messageBox("The file " + dialog.currentFile + " cannot be read!!!", MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return;
    }
    dialog.system = loadExpertSystem(*bytes);
    // Doubtful lines replace the list but don't stop the load; with none, the list keeps what it
    // held.
    if (!dialog.system.incorrectLines.empty()) {
        dialog.list.clear();
        for (const std::string& line : dialog.system.incorrectLines)
            dialog.list.push_back("The line '" + line +
                                  "' is not probably correct. Please check the problem at source expert file!");
    }
    if (!dialog.system.frequencyError.empty())
        platform.ui.messageBox("The frequency table (SECTION 4) is not correct: " + dialog.system.frequencyError +
                                   ". Relev\xE9s are classified without similarity indices.",
                               MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
}

void copyExpertList(Platform& platform, const ExpertDialogState& dialog) {
    std::string text;
    // Each line gets a break, the last one included.
    for (const std::string& line : dialog.list) text += line + "\n";
    platform.ui.setClipboardText(text);
}

// Classifies the relevé named by the dialog's label. A refused limit or a missing context ends the
// command with the former list still shown.
void classifyExpertReleve(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    Table& t = state.table;
    // Lets followCurrentReleve classify automatically again after a whole-table run had held it
    // back.
    dialog.classifyingTable = false;
    const auto limit = acceptNumber(platform.ui, dialog.limitText, limitField());
    if (!limit) return;
    rebuildColumnIndex(t);
    const auto context = classificationContext(t, dialog.system, fidelitySettings(state));
    if (!context) return;
    const auto id = static_cast<std::int32_t>(readLeadingNumber(dialog.releveLabel));
    const ClassifyOptions options{false, *limit, dialog.releveLabel};
    const ReleveClassification result = classifyReleve(t, dialog.system, *context, id, options);
    dialog.list = result.listLines;
    tellCoverErrors(platform, result.coverErrors);
}

// Classifies the relevés of the selected colour. Headers and list lines are gathered aside and
// reach the table only after the loop, so a cancel leaves the table and the list as they were.
void classifyExpertTable(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    Table& t = state.table;
    rebuildColumnIndex(t);
    const std::int32_t colour = state.selectors.releveColourIndex;
    const auto typedLimit = acceptNumber(platform.ui, dialog.limitText, limitField());
    if (!typedLimit) return;
    const double limit = *typedLimit;
    // Indexed by relevé id, with place 0 unused. Each starts as six blanks, so relevés that aren't
    // classified end up with a blank short header, not their former one.
    std::vector<std::string> headers(static_cast<std::size_t>(t.releveCount) + 1, std::string(6, ' '));
    std::vector<std::string> list;
    std::int32_t last = 0;
    int coverErrors = 0;
    {
        ProgressScope progress(platform.ui, "Classify Table");
        const auto context = classificationContext(t, dialog.system, fidelitySettings(state), progress.callback());
        if (!context) return;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            if (!progress.report(c, t.releveCount)) return;
            if (t.releveColours[static_cast<std::size_t>(c)].index != colour) continue;
            const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
            // An id above the count would fall outside headers.
            if (id < 1 || id > t.releveCount) continue;
            const ReleveClassification result =
                classifyReleve(t, dialog.system, *context, id, {true, limit, std::to_string(id)});
            headers[static_cast<std::size_t>(id)] = classificationHeader(result);
            list.insert(list.end(), result.listLines.begin(), result.listLines.end());
            coverErrors += result.coverErrors;
            // The last one in column order, not the highest id: columns with ids 3, 1, 2 leave
            // last at 2.
            last = id;
        }
    }
    // The errors were summed in the loop so that their messages come after the progress box has
    // closed.
    tellCoverErrors(platform, coverErrors);
    takeUndoBackup(state);
    std::string former;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        std::string& value = t.shortHeaderValues[static_cast<std::size_t>(id)];
        // Keeps the header that the last classified relevé had before it is overwritten, for the
        // label below.
        if (id == last) former = value;
        value = headers[static_cast<std::size_t>(id)];
    }
    rebuildHeaderRows(state);
    state.tableModified = true;
    dialog.list = std::move(list);
    // From here on, moving to another relevé only changes the label and doesn't replace the
    // table's list, until a single relevé is classified by command.
    dialog.classifyingTable = true;
    if (last > 0) {
        dialog.releveLabel = std::to_string(last);
        dialog.formerHeaderLabel = "(" + former + ")";
    }
}

void followCurrentReleve(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    const std::int32_t current = state.gesture.currentReleveId;
    const std::string label = current > 0 ? std::to_string(current) : std::string(" ");
    // Repeated calls for the same relevé stop here and don't classify it again.
    if (label == dialog.releveLabel) return;
    dialog.releveLabel = label;
    if (dialog.automatic && !dialog.classifyingTable) classifyExpertReleve(state, platform, dialog);
}

std::string classifyTableCaption(const AppState& state) {
    // Names the colour that classifyExpertTable filters by. \xE9 is a single byte, and the escape
    // ends there because s is no hex digit.
    return "Classify " + toUpperAscii(releveColourName(state.selectors.releveColourIndex)) + " relev\xE9s";
}

// Renames species rows to the aggregates of section 1. An unindented line sets the aggregate and
// its layer, and the lines with five leading blanks below it are its members. A row changes when
// both its trimmed name and its layer match a member.
void modifySpeciesNames(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    const std::optional<std::string> bytes = readWholeFile(dialog.currentFile);
    if (!bytes) {
        platform.ui.messageBox("The file " + dialog.currentFile + " cannot be read!!!", MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return;
    }
    takeUndoBackup(state);
    Table& t = state.table;
    std::string aggregate;
    std::int32_t aggregateLayer = 0;
    for (const std::string& line : splitTextLines(*bytes)) {
        // Nothing past section 1 may be read as species names, as later sections hold other text.
        if (trim(line) == "SECTION 1: End" || isLaterSectionHeading(line)) break;
        if (sortsBelowBlanks(line, 2) || line.compare(0, 7, "SECTION") == 0) continue;
        if (line.compare(0, 5, "     ") != 0) {
            aggregate = trim(std::string_view(line).substr(0, 50));
            aggregateLayer = layerFromLastCharacter(line);
            continue;
        }
        const std::string member = trim(std::string_view(line).substr(5, 55));
        const std::int32_t layer = layerFromLastCharacter(line);
        // Runs through all shown rows without stopping at a match, so duplicates are renamed too.
        // Renamed rows stay in the search: if A goes to B and a later line lists B under C with
        // B's layer, the row ends as C.
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
            if (t.speciesLayers[static_cast<std::size_t>(r)] != layer || trim(rec.name) != member) continue;
            dialog.list.push_back(trim(rec.name) + " -> " + aggregate);
            rec.name = aggregate;
            t.speciesLayers[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(aggregateLayer);
            state.tableModified = true;
        }
    }
    dialog.deleteJuvenilesOpen = true;
}

// Hides the shown rows of layer 7 and lists their names with the layer added.
void deleteJuveniles(AppState& state, Platform& platform, ExpertDialogState& dialog) {
    // Refused before anything is marked or listed.
    if (state.currentTableFile.empty()) {
        platform.ui.messageBox("Save your file first!!!", MsgButtons::Ok, MsgIcon::None, "WARNING!!!");
        return;
    }
    Table& t = state.table;
    dialog.list = {"DELETED RECORDS:"};
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        if (t.speciesLayers[static_cast<std::size_t>(r)] != 7) continue;
        rows.push_back(r);
        dialog.list.push_back(t.speciesRecords[static_cast<std::size_t>(r)].name + "7");
    }
    // The rows are first collected, then hidden in one call, so the loop above runs over unchanged
    // row numbers. Nothing is hidden unless the backup succeeds.
    if (!rows.empty() && takeWholeTableBackup(state, platform.ui, "Deleting the juveniles")) {
        hideSpeciesRows(state, rows);
        state.tableModified = true;
        // The current row and the scroll range are set after the hiding, since both depend on the
        // rows still shown.
        makeFirstSpeciesRowCurrent(state);
        fitSpeciesScrollRange(state);
    }
    // Opened even when no juveniles were found, so the next step isn't blocked.
    dialog.mergeOpen = true;
}

void mergeSameSpeciesNames(AppState& state, Platform& platform, ExpertDialogState&) {
    platform.ui.setTopmost(kDialog, false);
    openSameSpeciesDialog(state, platform);
    SameSpeciesParams params;
    // openSameSpeciesDialog must run first, as this takes the entries found in state.speciesEdit.
    // Every entry is passed on, with no choice left to the user.
    for (const SameNameEntry& entry : state.speciesEdit.sameNames.entries) params.firstIds.push_back(entry.firstId);
    mergeSameSpecies(state, platform, params);
    if (state.menus.highlightMarksChecked) toggleMarkPrefixes(state);
    platform.ui.setTopmost(kDialog, true);
}

}  // namespace kavro
