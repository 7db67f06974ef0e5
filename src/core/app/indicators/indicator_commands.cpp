/*
 * Handles the indicator values of species: editing them, filling them from Ellenberg text files,
 * averaging them per relevé and exporting the averages. Editing works on a copy:
 * beginIndicatorInitiation takes the codes from the table, the fill, copy, type and clear
 * functions change only that copy, and installIndicatorCodes puts it back. The file readers share
 * one progress helper and one set of refusal messages. Averages for the table head are computed
 * for all columns before the first one is stored, so a cancel leaves the table untouched.
 */
#include "core/app/indicators/indicator_commands.h"

#include <algorithm>
#include <cctype>

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/indicators/releve_averages.h"
#include "core/platform/progress.h"
#include "core/synoptic/groups.h"
#include "core/util/files.h"
#include "core/util/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kKavro = "KAVRO";
constexpr const char* kProgramInfo = "Program Info";
constexpr const char* kEllenbergTitle = "OPEN ELLENBERG TABLE TEXT FILE";
constexpr const char* kEllenbergFilter = "File format .TXT|*.txt|All files (*.*)|*.*";

// Only records which pick is awaited and shows its prompt; nothing is computed yet. Arming a
// second pick overwrites one that is still pending.
void armPick(AppState& state, int mode, const char* prompt) {
    state.gesture.pendingPickMode = mode;
    state.gesture.shortHelp = prompt;
    state.gesture.shortHelpShown = true;
    state.view.pointer = CanvasPointer::ArrowQuestion;
}

std::optional<std::string> chooseEllenbergFile(Platform& platform, const std::string& last) {
    FileDialogRequest request;
    request.title = kEllenbergTitle;
    request.fileName = last;
    request.filter = kEllenbergFilter;
    return platform.ui.fileDialog(request);
}

// Reading an Ellenberg file in a progress window that can cancel it; the
// window opens when the reading begins, so a file that cannot be opened
// shows none.
struct EllenbergSteps final : WorkProgress {
    Platform& platform;
    // Empty until begin is called; the window closes when this object is destroyed, so the
    // object's scope decides how long it stays open.
    std::optional<ProgressScope> scope;
    std::int64_t total = 0, done = 0;
    explicit EllenbergSteps(Platform& p) : platform(p) {}
    void begin(std::int64_t n) override {
        // A repeated begin keeps the window already open and only replaces the total; the count of
        // steps done carries on.
        if (!scope) scope.emplace(platform.ui, "Ellenberg Indicator Values");
        total = n;
    }
    // Before begin there is no window and thus no way to cancel, so the answer is to go on.
    // Afterwards a false from the report asks the reader to stop.
    bool step() override { return !scope || scope->report(++done, total); }
};

void tellEllenbergUnreadable(Platform& platform, const std::string& path) {
    platform.ui.messageBox("The file " + path + " cannot be read.", MsgButtons::Ok, MsgIcon::Critical, kKavro);
}

std::optional<std::string> readEllenbergBytes(Platform& platform, const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) tellEllenbergUnreadable(platform, path);
    return bytes;
}

// Says why a file was refused; a cancelled read needs no word.
void tellEllenbergRefused(Platform& platform, const std::string& path, const std::optional<ReadError>& error) {
    // An absent error is passed over in silence as well, so callers can hand on the error of a
    // failed result without testing it first.
    if (error && error->kind != ReadError::Kind::Cancelled)
        platform.ui.messageBox("The file " + path + " " + error->problem + "." + error->where(), MsgButtons::Ok,
                               MsgIcon::Critical, kKavro);
}

// The file read and checked; nothing after telling why.
std::optional<EllenbergTable> readEllenbergFile(Platform& platform, const std::string& path) {
    auto bytes = readEllenbergBytes(platform, path);
    if (!bytes) return std::nullopt;
    // Declared outside the block because the progress window has to close, by the end of steps,
    // before a refusal message can open, while the result is still needed after it.
    ReadResult<EllenbergTable> read;
    {
        EllenbergSteps steps(platform);
        read = readEllenbergTable(std::move(*bytes), &steps);
    }
    if (read.ok()) return std::move(read.staged);
    tellEllenbergRefused(platform, path, read.error);
    return std::nullopt;
}

bool pathNamesEllenberg(const std::string& path) {
    // The whole path is searched without regard to case, so a folder called Ellenberg is enough
    // even when the file is called data.txt. The cast to unsigned char is needed because tolower
    // is undefined for negative values, which accented letters can give.
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower.find("ellenb") != std::string::npos;
}

}  // namespace

// ---- menu ----

GuiRequest showIndicatorInitiation(AppState& state, Platform&) {
    // With a single relevé or none the empty request is returned and no window opens.
    if (state.table.releveCount <= 1) return {};
    return GuiRequest{.dialog = "IndicatorInitiationDialog"};
}

GuiRequest armIndicatorValuesPick(AppState& state, Platform&) {
    armPick(state, kPickIndicatorValues, kIndicatorPickPrompt);
    return {};
}

GuiRequest showSpeciesRecalculation(AppState& state, Platform&) {
    if (state.table.releveCount <= 1) return {};
    return GuiRequest{.dialog = "SpeciesRecalculationDialog"};
}

GuiRequest showIndicatorCorrection(AppState& state, Platform&) {
    // The call is a toggle, so it is made only while the marks are off; made without the test it
    // would switch them off for a user who already has them on.
    if (!state.menus.highlightMarksChecked) toggleMarkPrefixes(state);
    return GuiRequest{.dialog = "IndicatorCorrectionDialog"};
}

GuiRequest armEcologicalAnalysisPick(AppState& state, Platform&) {
    armPick(state, kPickEcologicalAnalysis, kEcologicalAnalysisPrompt);
    return {};
}

// ---- the initiation window ----

IndicatorInitiation beginIndicatorInitiation(const AppState& state) {
    IndicatorInitiation edit;
    // A full copy, indexed by species ID like the table's own list, so closing the window without
    // installIndicatorCodes loses nothing in the table.
    edit.codes = state.table.speciesIndicatorValues;
    return edit;
}

bool fillIndicatorsFromFile(AppState& state, Platform& platform, IndicatorInitiation& edit, EllenbergMatch match) {
    const auto path = chooseEllenbergFile(platform, edit.lastFile);
    if (!path) return false;
    // Remembered before the read, so the next file dialog proposes this file even if it is refused
    // now.
    edit.lastFile = *path;
    edit.browse.reset();  // the panel's file is closed by every reader
    ReadResult<std::int32_t> filled;
    {
        EllenbergSteps steps(platform);
        filled = fillIndicatorCodesFromFile(state.table, *path, match, edit.codes, &steps);
    }
    if (!filled.ok()) {
        // An unreadable file gets its own wording; the other refusals carry their problem and
        // place in the error, and a cancelled read ends without a message.
        if (filled.error && filled.error->kind == ReadError::Kind::Unreadable)
            tellEllenbergUnreadable(platform, *path);
        else
            tellEllenbergRefused(platform, *path, filled.error);
        return false;
    }
    platform.ui.messageBox(std::to_string(*filled.staged) + " of " + std::to_string(state.table.shownSpeciesCount) +
                               " species received indicator values from " + *path + ".",
                           MsgButtons::Ok, MsgIcon::Information, kProgramInfo);
    return true;
}

bool openEllenbergBrowser(AppState&, Platform& platform, IndicatorInitiation& edit) {
    std::string path = edit.lastFile;
    // A remembered file whose path contains "ellenb" is opened without asking; for any other path
    // the file dialog comes first.
    if (!pathNamesEllenberg(path)) {
        const auto chosen = chooseEllenbergFile(platform, edit.lastFile);
        if (!chosen) return false;
        path = *chosen;
        edit.lastFile = path;
    }
    // Closed before the new read, so a failed or cancelled read leaves the panel without a file
    // rather than with the records of the previous one.
    edit.browse.reset();
    auto file = readEllenbergFile(platform, path);
    if (!file) return false;
    edit.browse = std::move(file);
    return true;
}

bool copyEllenbergRecord(Platform& platform, IndicatorInitiation& edit, std::int32_t speciesId,
                         std::optional<std::size_t> record) {
    // Records count from 0 but species IDs from 1: with 20 records the last index is 19, while a
    // codes list of 21 entries takes IDs 1 to 20. A missing record is told to the user, an ID out
    // of range just returns false.
    if (!record || !edit.browse || *record >= edit.browse->records.size()) {
        platform.ui.messageBox("Select species, please...", MsgButtons::Ok, MsgIcon::Critical, "COMMENT");
        return false;
    }
    if (speciesId < 1 || static_cast<std::size_t>(speciesId) >= edit.codes.size()) return false;
    copyEllenbergValues(edit.browse->records[*record], edit.codes[static_cast<std::size_t>(speciesId)]);
    return true;
}

void typeIndicatorCode(IndicatorInitiation& edit, std::int32_t speciesId, int k, const std::string& text) {
    // Input for a species or an indicator outside the lists is ignored. Indicators count from 1 to
    // kIndicatorCount, so slot 0 of a species is never written here.
    if (speciesId < 1 || static_cast<std::size_t>(speciesId) >= edit.codes.size() || k < 1 || k > kIndicatorCount)
        return;
    edit.codes[static_cast<std::size_t>(speciesId)][static_cast<std::size_t>(k)] = typedIndicator(text);
}

bool blankIndicatorCodes(const AppState& state, Platform& platform, IndicatorInitiation& edit) {
    if (platform.ui.messageBox("Clear the six indicator values of every species of the table?", MsgButtons::YesNo,
                               MsgIcon::Question, kKavro) != MsgResult::Yes)
        return false;
    // One past the last ID to clear, bounded by the list: 3 species rows and a longer list give 4,
    // so IDs 1 to 3 are blanked. A negative row count is taken as 0 and gives at most 1, so the
    // loop does not run.
    const std::size_t last = std::min(static_cast<std::size_t>(std::max(state.table.speciesRowCount, 0)) + 1, edit.codes.size());
    for (std::size_t id = 1; id < last; ++id)
        for (int k = 1; k <= kIndicatorCount; ++k) edit.codes[id][static_cast<std::size_t>(k)] = kBlankIndicator;
    return true;
}

bool emptyIndicatorCodes(Platform& platform, IndicatorInitiation& edit) {
    if (platform.ui.messageBox("Delete all indicator values of every species?", MsgButtons::YesNo, MsgIcon::Question,
                               kKavro) != MsgResult::Yes)
        return false;
    // Goes further than blankIndicatorCodes: it covers the whole list, IDs beyond the species rows
    // and slot 0 included, and leaves empty texts instead of kBlankIndicator.
    for (auto& codes : edit.codes) codes.fill(IndicatorText{});
    return true;
}

void installIndicatorCodes(AppState& state, const IndicatorInitiation& edit) {
    // A list of another length no longer fits the table it was copied from and is not installed.
    // Unchanged codes return here too, so closing the window without an edit does not mark the
    // table as modified.
    if (edit.codes.size() != state.table.speciesIndicatorValues.size() || edit.codes == state.table.speciesIndicatorValues)
        return;
    state.table.speciesIndicatorValues = edit.codes;
    state.tableModified = true;
}

// ---- the relevé window ----

void chooseIndicatorWeighting(AppState& state, int weighting) { state.indicatorWeighting = weighting != 0 ? 1 : 0; }

bool storeIndicatorAveragesInHead(AppState& state, Platform& platform, int headIndicator) {
    if (headIndicator < 1 || headIndicator > kIndicatorCount) return false;
    const Table& t = state.table;
    const bool weighting = state.indicatorWeighting != 0;
    // Prepared once and used for every column, as the species codes do not change during the loop.
    const IndicatorInputs inputs = prepareIndicatorInputs(t);
    const SumKinds kinds = weighting ? SumKinds::Weighted : SumKinds::Plain;
    // Formed for every column first, installed only when all are done.
    std::vector<std::array<std::int32_t, 7>> means(static_cast<std::size_t>(t.releveCount) + 1);
    // The shown average of each column, where there is one.
    std::vector<double> shown(means.size());
    std::vector<unsigned char> hasShown(means.size());
    {
        ProgressScope scope(platform.ui, "Indicator Values");
        IndicatorSums s;
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            // A report per 256 columns: the clock it reads costs as much as a column.
            if ((c & 255) == 1 && !scope.report(c, t.releveCount)) return false;
            releveIndicatorSumsInto(s, t, inputs, t.releveNumbers[static_cast<std::size_t>(c)].id, kinds);
            auto& m = means[static_cast<std::size_t>(c)];
            double averages[kIndicatorCount + 1];
            for (int k = 1; k <= kIndicatorCount; ++k) {
                const auto i = static_cast<std::size_t>(k);
                // The divisor is the sum of weights or the plain count. Values 5 and 8 with
                // weights 2 and 1 give (10 + 8) / 3 = 6 weighted, but 13 / 2 = 6.5 plain. Without
                // any value the division is by 1 to avoid dividing by zero, and the stored mean is
                // 0.
                const double over = weighting ? s.weightSum[i] : static_cast<double>(s.count[i]);
                averages[i] = (weighting ? s.weightedSum[i] : s.sum[i]) / (over > 0 ? over : 1.0);
                m[i] = over > 0 ? storedMean(averages[i]) : 0;
            }
            const auto head = static_cast<std::size_t>(headIndicator);
            // Kept apart from the average, since a column without values also has an average of 0
            // and could not otherwise be told from a real one.
            hasShown[static_cast<std::size_t>(c)] = weighting ? s.weightSum[head] > 0 : s.count[head] > 0;
            shown[static_cast<std::size_t>(c)] = averages[head];
        }
    }
    // Taken after the last point where the user can cancel and before the first change, so a
    // cancelled run does not replace an older backup.
    takeUndoBackup(state);
    Table& table = state.table;
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        // The results were gathered by column but the table keeps them by relevé ID: if column 1
        // shows the relevé with ID 7, the result at 1 goes to slot 7. IDs without a slot are
        // skipped.
        const std::int32_t id = table.releveNumbers[static_cast<std::size_t>(c)].id;
        if (id < 1 || static_cast<std::size_t>(id) >= table.releveIndicatorMeans.size()) continue;
        table.releveIndicatorMeans[static_cast<std::size_t>(id)] = means[static_cast<std::size_t>(c)];
        // Rounded once, as the window shows it; no average, no header.
        std::string& head = table.shortHeaderValues[static_cast<std::size_t>(id)];
        head.clear();
        // One decimal is written, so an average of 5.67 puts "5.7" in the head, and a column
        // without values keeps the empty text set just before.
        if (hasShown[static_cast<std::size_t>(c)]) appendFixedNumber(head, shown[static_cast<std::size_t>(c)], 1);
    }
    // The head is switched to the stored short headers, otherwise the new averages would not be
    // what it shows; the rows are rebuilt only after all values are in place.
    state.view.headNumbering = HeadNumbering::Stored;
    rebuildHeaderRows(state);
    state.tableModified = true;
    return true;
}

bool exportEcologicalValues(AppState& state, Platform& platform, EcologicalExport kind) {
    FileDialogRequest request;
    request.title = "Export of average ecological values";
    request.fileName = "ecol.txt";
    request.filter = "Text format txt|*.txt|All files (*.*)|*.*";
    request.save = true;
    const auto path = platform.ui.fileDialog(request);
    if (!path) return false;
    // Only the export per group needs the groups numbered, at the separator level now in force. It
    // is done after the file dialog, so cancelling that dialog leaves the group numbers alone.
    if (kind == EcologicalExport::PerGroup)
        numberSynopticGroups(state.table, GroupCut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()});
    const IndicatorInputs inputs = prepareIndicatorInputs(state.table);
    return writeFileWithProgress(platform, *path, "Export of average ecological values",
                                 [&](const TextSink::Flush& put, const ProgressReport& progress) {
                                     return writeEcologicalExport(state.table, inputs,
                                                                  {kind, state.selectors.releveColourIndex}, put,
                                                                  progress);
                                 });
}

}  // namespace kavro
