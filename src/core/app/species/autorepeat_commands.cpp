/*
 * Replays the merges, deletions and undeletions logged in another table file on the open table.
 * Loading checks the file, parses its log into the steps of AutorepeatState and selects the first;
 * selecting a step lists its species and flags those the table lacks. Running a step finds its
 * rows by name and layer, marks them with one species colour, lets the colour-driven merge or
 * delete command work on them (an undelete is done here) and selects the next step. Rows are
 * looked up afresh for each step, since the step before may have changed them. The step runner
 * takes no backup itself, so its callers must do so first.
 */
#include "core/app/species/autorepeat_commands.h"

#include <algorithm>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/species/species_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/editing_log.h"
#include "core/formats/binary_io.h"
#include "core/formats/native_table.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The rows a step of this kind acts on: shown rows, or for an undelete the deleted ones.
bool searched(const Table& t, StepKind kind, std::int32_t row) {
    // Deleted rows lie behind the shown ones. With 10 shown rows out of 12, an undelete acts on
    // rows 11 and 12, a merge or a delete on rows 1 to 10.
    if (kind == StepKind::Undelete) return row > t.shownSpeciesCount && row <= t.speciesRowCount;
    return row >= 1 && row <= t.shownSpeciesCount;
}

// Rows of each trimmed name and layer among all rows, shown or deleted, in row order.
using RowsByName = std::unordered_map<std::string, std::vector<std::int32_t>>;

// The \x01 keeps the name and the layer number apart. Without it, "Acer1" in layer 2 and "Acer" in
// layer 12 would both give "Acer12".
std::string nameKey(std::string_view trimmedName, std::int32_t layer) {
    return std::string(trimmedName) + '\x01' + std::to_string(layer);
}

RowsByName rowsByName(const Table& t) {
    RowsByName rows;
    // Going upwards leaves each list sorted by row, which the merge in memberRows and the look at
    // the first row in available both rely on.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        rows[nameKey(trim(t.speciesRecords[ix(r)].name), t.speciesLayers[ix(r)])].push_back(r);
    return rows;
}

// The rows of a logged member, in row order: its name, or the text after its "(S)".
std::vector<std::int32_t> memberRows(const RowsByName& rows, const LoggedStep::Member& member) {
    std::vector<std::int32_t> found;
    const auto add = [&](const std::string& name) {
        const auto it = rows.find(nameKey(name, member.layer));
        if (it != rows.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    };
    add(member.name);
    const std::size_t s = member.name.find("(S)");
    if (s != std::string::npos) {
        // At most 50 characters after the "(S)" count, trimmed like the names in the map. The
        // layer looked up stays that of the member.
        const std::string part = trim(std::string_view(member.name).substr(s + 3, 50));
        if (part != member.name) {
            // Both parts are sorted, so merging at the seam keeps the whole list in row order. If
            // the full name gives rows 4 and 9 and the part gives row 2, the result is 2, 4, 9;
            // merely appended, row 4 would stand first and available would judge by the wrong row.
            const auto before = static_cast<std::ptrdiff_t>(found.size());
            add(part);
            std::inplace_merge(found.begin(), found.begin() + before, found.end());
        }
    }
    return found;
}

// A member is there for its step when the first row of its name and layer,
// shown or deleted, is one the step acts on: an undelete whose species is
// shown finds nothing, even with a deleted twin further down.
bool available(const Table& t, StepKind kind, const std::vector<std::int32_t>& rows) {
    // The test for an empty list has to come first, as front() needs at least one row.
    return !rows.empty() && searched(t, kind, rows.front());
}

// Covers deleted rows too, because an undelete marks rows behind the shown ones.
void clearSpeciesColours(Table& t) {
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) t.speciesColours[ix(r)] = {0, 0};
}

// The colour index through which a step hands its rows to the merge and delete commands. The
// colours are cleared before it is set, so no other row can carry it.
constexpr std::int32_t kStepColour = 5;

void replayUndelete(AppState& state, const std::vector<std::int32_t>& rows) {
    Table& t = state.table;
    // The row numbers in rows are those from before the change, so names, ids and layers are
    // collected before showDeletedRows runs.
    std::vector<LoggedSpecies> logged;
    for (std::int32_t r : rows)
        logged.push_back({t.speciesRecords[ix(r)].name, t.speciesRecords[ix(r)].id, t.speciesLayers[ix(r)]});
    appendRowsBlock(t.editingLog, StepKind::Undelete, logged);
    showDeletedRows(state, rows);
    state.tableModified = true;
    fitSpeciesScrollRange(state);
}

// Runs the selected step on the table as it stands, then selects the next.
void runSelectedStep(AppState& state, Platform& platform) {
    Table& t = state.table;
    AutorepeatState& a = state.speciesEdit.autorepeat;
    // Nothing loaded or nothing selected: the step is passed over without touching the table.
    if (a.selected < 0 || a.selected >= static_cast<std::int32_t>(a.steps.size())) return;
    const LoggedStep& step = a.steps[ix(a.selected)];
    const RowsByName rows = rowsByName(t);
    // One flag per row, with slot 0 unused as rows count from 1. Two members that lead to the same
    // row mark it once, and reading the flags back gives the rows in ascending order.
    std::vector<char> marked(ix(t.speciesRowCount) + 1, 0);
    for (const LoggedStep::Member& member : step.members) {
        const std::vector<std::int32_t> own = memberRows(rows, member);
        // A species the table lacks is left out and the step runs with the others.
        if (!available(t, step.kind, own)) continue;
        // A name can have a shown and a deleted twin. With rows 3 and 11 found and 10 rows shown,
        // a delete marks only row 3.
        for (std::int32_t r : own)
            if (searched(t, step.kind, r)) marked[ix(r)] = 1;
    }
    std::vector<std::int32_t> found;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        if (marked[ix(r)]) found.push_back(r);

    // When no member is found, the table and its colours stay as they are, but the selection still
    // moves on.
    if (!found.empty()) {
        // A step that finds rows gives up the colours the species had: they are cleared here, and
        // the step's own colour is cleared again afterwards.
        clearSpeciesColours(t);
        for (std::int32_t r : found) t.speciesColours[ix(r)].index = kStepColour;
        switch (step.kind) {
            case StepKind::Merge:
                // The logged name and layer go along as the answers of the merge, so the merged
                // species comes out as it was logged.
                mergeSpeciesOfColour(state, platform, kStepColour, MergeAnswers{step.name, step.layer});
                break;
            case StepKind::Delete:
                deleteSpeciesOfColour(state, platform, kStepColour, true);
                break;
            case StepKind::Undelete:
                replayUndelete(state, found);
                break;
        }
        clearSpeciesColours(t);
    }
    if (a.selected + 1 < static_cast<std::int32_t>(a.steps.size())) selectAutorepeatStep(state, a.selected + 1);
    else selectAutorepeatStep(state, a.selected);
}

}  // namespace

GuiRequest openAutorepeat(AppState& state, Platform&) {
    state.speciesEdit.autorepeat = AutorepeatState{};
    return GuiRequest{.dialog = "AutorepeatDialog"};
}

// The outcome starts as Refused, so each early return needs to fill in only the problem. The file
// is checked into a staged copy, and the open table is not involved.
StoredLogRead extractStoredLog(const std::string& path) {
    StoredLogRead read;
    auto file = SequentialFile::open(path);
    if (!file) {
        read.problem = "the file cannot be opened";
        return read;
    }
    std::string tag(4, ' ');
    // Only the four bytes of the version tag are read here, to turn away other files early. The
    // rewind is needed because checkNativeTable reads the file from its beginning.
    const std::size_t got = file->read(tag.data(), 4);
    if (got < 4 || !isNativeVersionTag(tag) || !file->rewind()) {
        read.problem = "it is not a KAVRO table file";
        return read;
    }
    const ByteSource source = [&file](char* out, std::size_t n) { return file->read(out, n); };
    ByteReader in(source, file->size());
    // Counts are bounded by the largest table and by the rest of the file.
    const TableLimits limits{kLargestMaxReleves, kLargestMaxSpecies};
    const auto checked = checkNativeTable(in, limits, nullptr);
    // There are two ways to fail: a breach of the limits gets a text of its own, while other
    // errors bring their problem and the place where it was met.
    if (!checked.ok()) {
        if (checked.breach) read.problem = "it holds more relev\xE9s or species than any table can";
        else read.problem = checked.error->problem + checked.error->where();
        return read;
    }
    // The tag after the indicators tells whether a log follows. Only "0021" yields lines; any tag
    // other than these two counts as a table without a log, which is not a refusal.
    if (checked.staged->tagAfterIndicators == "0014") {
        read.outcome = StoredLogOutcome::OlderFile;
    } else if (checked.staged->tagAfterIndicators == "0021") {
        read.outcome = StoredLogOutcome::Copied;
        read.lines = checked.staged->logLines;
    } else {
        read.outcome = StoredLogOutcome::NoLogSection;
    }
    return read;
}

void loadAutorepeatSteps(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "OPEN PREVIOUSLY MANAGED TABLE";
    request.filter = "Table format ZMB|*.zmb|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    // Cancelling the file dialog keeps the steps loaded before. Once a file is chosen they are
    // dropped, even if that file turns out to be unreadable.
    if (!path) return;
    AutorepeatState& a = state.speciesEdit.autorepeat;
    a = AutorepeatState{};
    platform.ui.setHourglass(true);
    const StoredLogRead read = extractStoredLog(*path);
    platform.ui.setHourglass(false);
    if (read.outcome == StoredLogOutcome::Refused) {
        // Paths are UTF-8 while message texts are CP1250, hence the conversion.
        platform.ui.messageBox("The file " + utf8ToCp1250(*path) + " cannot be read: " + read.problem + ".",
                               MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return;
    }
    if (read.outcome == StoredLogOutcome::OlderFile) {
        platform.ui.messageBox("Sorry, this is the older version of table file!!!", MsgButtons::Ok, MsgIcon::None,
                               "STOP");
        return;
    }
    // A file without a log section also arrives here, with no lines, and ends in the message about
    // no included function.
    a.steps = parseLoggedSteps(read.lines);
    // stepTexts runs parallel to steps, and selectAutorepeatStep uses one index for both.
    for (const LoggedStep& step : a.steps) a.stepTexts.push_back(stepListText(step));
    if (a.steps.empty()) {
        platform.ui.messageBox("The file has no included function", MsgButtons::Ok, MsgIcon::Critical,
                               "Program Info");
        return;
    }
    selectAutorepeatStep(state, 0);
}

// Changes only the dialog's state, never the table. An index outside the steps is ignored and the
// old selection stays.
void selectAutorepeatStep(AppState& state, std::int32_t index) {
    AutorepeatState& a = state.speciesEdit.autorepeat;
    if (index < 0 || index >= static_cast<std::int32_t>(a.steps.size())) return;
    a.selected = index;
    a.currentStep = a.stepTexts[ix(index)];
    a.speciesItems.clear();
    const Table& t = state.table;
    const LoggedStep& step = a.steps[ix(index)];
    const RowsByName rows = rowsByName(t);
    for (const LoggedStep::Member& member : step.members) {
        const bool there = available(t, step.kind, memberRows(rows, member));
        a.speciesItems.push_back((there ? "" : "??? ") + member.layerLine + " " + member.name);
    }
}

void runAutorepeatStep(AppState& state, Platform& platform) {
    // If the backup is not taken, the step does not run.
    if (!takeWholeTableBackup(state, platform.ui, "Running the editing step")) return;
    runSelectedStep(state, platform);
}

void skipAutorepeatStep(AppState& state) {
    AutorepeatState& a = state.speciesEdit.autorepeat;
    // On the last step there is nothing to move to, so the selection stays.
    if (a.selected + 1 < static_cast<std::int32_t>(a.steps.size())) selectAutorepeatStep(state, a.selected + 1);
}

void runAllAutorepeatSteps(AppState& state, Platform& platform) {
    AutorepeatState& a = state.speciesEdit.autorepeat;
    // Checked before the undo is set aside, so that without steps the earlier Undo stays in place.
    if (a.steps.empty()) return;
    // Cancel gives back the Undo of the command before as well: the backup
    // moves aside (the move copies nothing) and returns with the menu state.
    UndoAside undoBefore = setUndoAside(state);
    const MenuState menus = state.menus;
    // One copy for Undo takes back every step.
    if (!takeWholeTableBackup(state, platform.ui, "Running all the editing steps")) {
        // Without the new backup nothing has run yet, so only the earlier Undo and its menu state
        // need to be put back.
        putUndoBack(state, std::move(undoBefore));
        state.menus = menus;
        return;
    }
    // The steps change the table one after the other: Cancel puts back this copy.
    Table before = state.table;
    const bool modified = state.tableModified;
    // A copy and not a reference, since each step rewrites the selection and the species list.
    // Cancel returns the dialog to the step selected before the run.
    const AutorepeatState steps = a;
    ProgressScope progress(platform.ui, "Autorepeat Function");
    const auto total = static_cast<std::int64_t>(a.steps.size());
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(total); ++k) {
        // Asked before each step, so a cancel falls between two steps. With 3 steps the reports
        // are 0, 1 and 2 of 3, and once the last step has begun this loop offers no further
        // cancel.
        if (!progress.report(k, total)) {
            state.table = std::move(before);
            state.tableModified = modified;
            putUndoBack(state, std::move(undoBefore));
            state.menus = menus;
            state.speciesEdit.autorepeat = steps;
            return;
        }
        // Makes the run begin at step 0 whatever was selected in the dialog.
        selectAutorepeatStep(state, k);
        runSelectedStep(state, platform);
    }
}

}  // namespace kavro
