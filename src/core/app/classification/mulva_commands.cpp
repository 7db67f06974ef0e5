/*
 * Runs a MULVA cluster analysis as an outside program and brings its outcome back into the table.
 * A run writes the relevés to a data file, feeds a prepared list of answers to the program as
 * standard input, reads and checks prinda, and only then reorders the columns and sets separators.
 * MULVA knows relevés only by record number, so the list kept in state.clusters.mulvaReleves must
 * be stored with each data file written and is what translates a result back. A result the user
 * picks by hand goes through that same list, so a data file has to be written first.
 */
#include "core/app/classification/mulva_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/classification/pcord_commands.h"
#include "core/app/options/options_view.h"
#include "core/app/outside_run.h"
#include "core/app/settings.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/editing/separators.h"
#include "core/export/text_sink.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/flag_guard.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramInfo = "Program Info";
// The answer text names this file without a folder.
constexpr const char* kDataFile = "mulva.dat";
constexpr const char* kAnswerFile = "mulva.ope";
constexpr const char* kResultFile = "prinda";
constexpr const char* kTableFile = "mulva.csv";

void tell(Platform& platform, const std::string& text, MsgIcon icon = MsgIcon::Exclamation) {
    platform.ui.messageBox(text, MsgButtons::Ok, icon, kProgramInfo);
}

// Index 0 and ids not in the table give 0, which callers read as "no column". Ids outside
// 1..maxReleves are skipped, and if an id occurred twice the later column would win.
std::vector<std::int32_t> columnsOfIds(const Table& t) {
    std::vector<std::int32_t> columnById(ix(t.maxReleves) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= t.maxReleves) columnById[ix(id)] = c;
    }
    return columnById;
}

// Whether the kept relevé list still names relevés of this table: "" when it does.
std::string listProblem(const Table& t, const MulvaReleveList& list) {
    if (list.ids.empty())
        return "No MULVA data file was written from this table: the record numbers of prinda name no relev\xE9.";
    const std::vector<std::int32_t> columnById = columnsOfIds(t);
    for (std::size_t k = 0; k < list.ids.size(); ++k) {
        const std::int32_t id = list.ids[k];
        // The range test comes before the lookup because a kept id may exceed what the present
        // table allows.
        const std::int32_t column = id >= 1 && id <= t.maxReleves ? columnById[ix(id)] : 0;
        // The id alone is not enough: the column must also carry the source number noted when the
        // data file was written, or the id now stands for another relevé.
        if (column < 1 || t.releveNumbers[ix(column)].sourceNumber != list.sourceNumbers[k])
            return "The relev\xE9s of the last MULVA data file written are no longer all in the table (record " +
                   std::to_string(k + 1) + ").";
    }
    return {};
}

// The table in MULVA's sequence: the listed relevés by position, the others
// behind them in their order; level-1 separators where the cluster changes
// (the others count as cluster 0). Takes the undo backup first.
void applyMulvaResult(AppState& state, const MulvaReleveList& list, const MulvaResult& result) {
    Table& t = state.table;
    // The lookups below are unchecked, so callers must first have passed the sequence through
    // mulvaSequenceProblem and have a list whose ids are all in this table.
    const std::vector<std::int32_t> columnById = columnsOfIds(t);
    // -1 marks a relevé the sequence does not name, as 0 is a real position.
    std::vector<std::int32_t> position(ix(t.releveCount) + 1, -1);  // by column
    // A sequence entry is a record number from 1, turned into an id and then a column. With ids
    // {10, 20, 30}, sequence {3, 1, 2} and id 30 in column 5, position[5] becomes 0, so column 5
    // comes first.
    for (std::size_t p = 0; p < result.sequence.size(); ++p)
        position[ix(columnById[ix(list.ids[ix(result.sequence[p] - 1)])])] = static_cast<std::int32_t>(p);
    // Element 0 is a filler, so that order[c] is the old column that moves to column c; clusterOf
    // is laid out the same way.
    std::vector<std::int32_t> order(1, 0);
    order.reserve(ix(t.releveCount) + 1);
    // The inverse of position: the old column for each place in the sequence.
    std::vector<std::int32_t> named(result.sequence.size(), 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (position[ix(c)] >= 0) named[ix(position[ix(c)])] = c;
    for (const std::int32_t c : named) order.push_back(c);
    std::vector<std::int32_t> clusterOf(1, 0);
    // Positions without a cluster count as cluster 0, since a result opened by hand is not checked
    // for having one for every position.
    for (std::size_t p = 0; p < named.size(); ++p)
        clusterOf.push_back(p < result.clusters.size() ? result.clusters[p] : 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (position[ix(c)] < 0) {
            order.push_back(c);
            clusterOf.push_back(0);
        }
    // Must come before the order and the separators change, so that the backup holds the table as
    // it was.
    takeUndoBackup(state);
    installReleveOrder(state, order, ColumnCarry::Attributes);
    // Separators of every level are dropped, as they marked borders of the old column order.
    std::fill(t.releveSeparatorLevels.begin(), t.releveSeparatorLevels.end(), std::int16_t{0});
    // The level is stored at the column left of the border: clusters 1, 1, 2 in columns 1 to 3 set
    // the entry of column 2.
    for (std::int32_t c = 2; c <= t.releveCount; ++c)
        if (clusterOf[ix(c)] != clusterOf[ix(c - 1)]) t.releveSeparatorLevels[ix(c - 1)] = 1;
    state.tableModified = true;
}

// Problems of a run's result against the records written and its clusters.
std::string runResultProblem(const MulvaResult& result, std::int32_t records, std::int32_t clusters) {
    // Each text is the tail of a sentence that the caller starts with the name of the result. The
    // order of the tests matters: the size of the cluster list must be known to suffice before the
    // last loop indexes it by position.
    if (std::string problem = mulvaSequenceProblem(result, records); !problem.empty()) return problem;
    if (static_cast<std::int32_t>(result.sequence.size()) != records)
        return "places " + std::to_string(result.sequence.size()) + " of the " + std::to_string(records) +
               " relev\xE9s in its sequence";
    if (result.clusters.size() < result.sequence.size())
        return "classifies " + std::to_string(result.clusters.size()) + " of the " + std::to_string(records) +
               " relev\xE9s";
    for (std::size_t p = 0; p < result.sequence.size(); ++p)
        if (result.clusters[p] < 1 || result.clusters[p] > clusters)
            return "puts position " + std::to_string(p + 1) + " into cluster " + std::to_string(result.clusters[p]) +
                   " of " + std::to_string(clusters);
    return {};
}

// True only when every step up to the commit succeeded; error is set only on failure.
bool writeText(const std::string& path, const std::string& text, std::string& error, bool durable = false) {
    SafeFileWriter out(path, durable);
    if (out.ok() && out.write(text) && out.finish() && out.commit()) return true;
    error = out.error();
    return false;
}

// mulva.dat of the chosen relevés; the MULVA relevé list kept. False when cancelled or not written (told).
bool writeDataFile(AppState& state, Platform& platform, const MulvaParams& params, const std::string& path) {
    std::vector<std::int32_t> ids;
    SafeFileWriter out(path, false);
    TextSink sink([&out](std::string_view block) { return out.write(block); });
    bool written = false;
    {
        // The inner block ends the progress display before a message box can appear.
        ProgressScope scope(platform.ui, "MULVA data file");
        written = writeMulvaFile(state.table, params.colourIndex, sink, scope.callback(), params.scale, &ids);
    }
    if (!written) {
        tell(platform, "The MULVA analysis was cancelled; the table is unchanged.", MsgIcon::Information);
        return false;
    }
    // The sink's remaining text has to reach the writer before the file is finished and committed.
    if (!sink.flush() || !out.finish() || !out.commit()) {
        tell(platform, "The MULVA data file " + utf8ToCp1250(path) + " could not be written: " + out.error());
        return false;
    }
    // Kept only after the commit, so a cancelled or failed write leaves the list of the previous
    // data file in force.
    keepMulvaReleveList(state, ids);
    return true;
}

}  // namespace

// The codes have a gap after the eighth option: index 0 gives 10 and 7 gives 17, but 8 gives 21
// and 9 gives 22.
int mulvaResemblanceCode(int optionIndex) { return optionIndex <= 7 ? optionIndex + 10 : optionIndex + 13; }

// The answers are taken strictly in order, so the empty lines count too, and an entry added or
// left out would shift all that follow. Presence-absence data get "0" for both transformations
// whatever the parameters hold, and the linkage, counted from 0 in the parameters, is sent counted
// from 1.
std::string mulvaAnswerText(const MulvaParams& p, std::int32_t clusters) {
    const bool transformed = p.scale != MulvaScale::PresenceAbsence;
    const std::vector<std::string> lines = {
        "11", kDataFile, "n", transformed ? std::to_string(p.scalar) : "0", transformed ? std::to_string(p.vector) : "0",
        "n", "n", "n", "", "", "31", "M", "", std::to_string(p.resemblance), "", "", "", "41", "R31.1",
        std::to_string(p.linkage + 1), "n", "N", std::to_string(clusters), "1", "N", "*"};
    return joinCrLf(lines);
}

// A path of blanks counts as not set. runMulva applies the same test to tell whether the engine is
// the bundled one, so the two must stay in step.
std::string mulvaProgram(const AppState& state) {
    const std::string& set = settingText(state, Setting::mulvaPath);
    if (!trim(set).empty()) return set;
    return clusterEngineProgram(state);
}

// Each id must belong to a relevé of the present table, as no check is made here. The source
// numbers run parallel to the ids and let listProblem notice later that the table has changed.
void keepMulvaReleveList(AppState& state, const std::vector<std::int32_t>& releveIds) {
    const Table& t = state.table;
    const std::vector<std::int32_t> columnById = columnsOfIds(t);
    MulvaReleveList& list = state.clusters.mulvaReleves;
    list.ids = releveIds;
    list.sourceNumbers.clear();
    for (const std::int32_t id : releveIds) list.sourceNumbers.push_back(t.releveNumbers[ix(columnById[ix(id)])].sourceNumber);
}

namespace {

// The program run, and whether it is the bundled engine (no path set).
struct MulvaEngine {
    std::string program;
    bool bundled = false;
};

// The number of clusters of the first run when the engine, the relevés and
// the typed number allow a run (told otherwise).
std::optional<std::int32_t> firstClusterCount(const AppState& state, Platform& platform, const MulvaParams& params,
                                              const MulvaEngine& engine, MulvaRunResult& result) {
    // FSPA-Distance only writes files and starts no program, so a missing engine does not stop it.
    if (params.resemblance != kFspaDistance && !isExecutableFile(engine.program)) {
        if (engine.bundled) {
            tell(platform, "The cluster engine " + engine.program + " was not found: it belongs beside the program.");
        } else {
            tell(platform, "Correct MULVA path was not defined!!!", MsgIcon::Information);
            result.request.optionsTab = 6;
        }
        return std::nullopt;
    }
    const std::int32_t releves = relevesOfColour(state.table, params.colourIndex);
    // The number of clusters runs from 2 to the relevés less one; with 3 relevés only 2 is
    // possible, and with fewer nothing is left to choose.
    if (releves < 3) {
        tell(platform, "Please select more relev\xE9s for the analysis", MsgIcon::Critical);
        return std::nullopt;
    }
    const std::optional<double> typed =
        acceptNumber(platform.ui, params.clusters, NumberField("Number of clusters", 2, releves - 1).wholeOnly());
    if (!typed) return std::nullopt;
    return static_cast<std::int32_t>(*typed);
}

// FSPA-Distance: the data and answer files where the user chooses, for their own MULVA.
void saveForOwnMulva(AppState& state, Platform& platform, const MulvaParams& params, std::int32_t clusters,
                     MulvaRunResult& result) {
    FileDialogRequest request;
    request.title = "Save table in MULVA format";
    request.fileName = kDataFile;
    request.filter = "Table format DAT|*.dat|All files (*.*)|*.*";
    request.save = true;
    const auto path = platform.ui.fileDialog(request);
    if (!path) return;
    // This also keeps the relevé list, so the prinda of the user's own run can be applied later by
    // sortByMulvaResult.
    if (!writeDataFile(state, platform, params, *path)) return;
    const std::string answers = (fs::path(*path).parent_path() / kAnswerFile).string();
    std::string error;
    if (!writeText(answers, mulvaAnswerText(params, clusters), error, true)) {
        tell(platform, "The MULVA answer file " + utf8ToCp1250(answers) + " could not be written: " + error);
        return;
    }
    tell(platform,
         "FSPA-Distance has no definition the program's own engine could follow, so it is not run here. "
         "The data file and the answer file mulva.ope are written to " +
             utf8ToCp1250(fs::path(*path).parent_path().string()) + " for your own MULVA.",
         MsgIcon::Information);
    // Reached only when both files were written; otherwise the dialog stays open.
    result.closeDialog = true;
}

// One run of the engine for n clusters in the folder, its prinda read and
// checked against the records written; nothing after a cancel or a failure (told).
std::optional<MulvaResult> runEngineOnce(AppState& state, Platform& platform, const MulvaParams& params,
                                         const MulvaEngine& engine, const OutsideRunFolder& folder, std::int32_t n,
                                         std::int32_t records) {
    std::string error;
    // Only the answers differ between the runs of an interval; the data file in the folder is
    // written once and used by all.
    if (!writeText(folder.file(kAnswerFile), mulvaAnswerText(params, n), error)) {
        tell(platform, "The MULVA answer file could not be written: " + error);
        return std::nullopt;
    }
    std::error_code ec;
    // The prinda of the run before must go, or a run that writes none would be taken to have given
    // the old result. The error code absorbs the case of no such file, as in the first run.
    fs::remove(folder.file(kResultFile), ec);
    OutsideRunRequest request;
    request.caption = params.interval ? "MULVA: " + std::to_string(n) + " clusters" : "MULVA";
    request.program = engine.program;
    // The bundled engine is told by an argument to do the MULVA work, while a program set by the
    // user gets none.
    if (engine.bundled) request.arguments = {"mulva"};
    request.folder = folder.path();
    request.stdinFile = folder.file(kAnswerFile);
    request.stallTimeout = outsideProgramTimeout(state);
    OutsideRunResult run;
    {
        // The clock is paused only while the program runs and goes on before any message is shown.
        FlagGuard clock(state.shell.clockPaused);
        run = runOutsideProgram(platform, request);
    }
    if (run.status == OutsideRunStatus::Cancelled) {
        tell(platform, "The MULVA analysis was cancelled; the table is unchanged.", MsgIcon::Information);
        return std::nullopt;
    }
    if (run.status != OutsideRunStatus::Finished) {
        tell(platform, outsideRunFailureText("MULVA", request, run));
        return std::nullopt;
    }
    // A normal end does not prove that a result was written.
    const std::optional<std::string> bytes = readWholeFile(folder.file(kResultFile));
    if (!bytes) {
        tell(platform, "MULVA ended without writing its result file prinda.");
        return std::nullopt;
    }
    ReadResult<MulvaResult> read = readMulvaResult(*bytes);
    if (!read.ok()) {
        if (read.error->kind == ReadError::Kind::NotATable)
            tell(platform, std::string("prinda: ") + kMulvaNoExpectedData);
        else
            tell(platform, "MULVA's result prinda " + read.error->problem + read.error->where() + ".");
        return std::nullopt;
    }
    // applyMulvaResult and intervalRows index by these records and clusters without checks, so a
    // bad result has to stop here.
    if (const std::string problem = runResultProblem(*read.staged, records, n); !problem.empty()) {
        tell(platform, "MULVA's result prinda " + problem + ".");
        return std::nullopt;
    }
    return std::move(read.staged);
}

// The memberships by relevé over the interval: at each run the cluster of
// its record's position.
ClusterTableRows intervalRows(const Table& t, const MulvaReleveList& list, const std::vector<MulvaResult>& runs,
                              std::int32_t first, std::int32_t last) {
    const auto records = static_cast<std::int32_t>(list.ids.size());
    ClusterTableRows rows;
    // Finest level first, in the order of the runs: first 4 and last 2 give 4, 3, 2.
    for (std::int32_t n = first; n >= last; --n) rows.clusterCounts.push_back(n);
    std::vector<std::int32_t> recordOfId(ix(t.maxReleves) + 1, 0);
    for (std::int32_t k = 1; k <= records; ++k) recordOfId[ix(list.ids[ix(k - 1)])] = k;
    // Indexed by run, then by record number from 1.
    std::vector<std::vector<std::int32_t>> clusterOfRecord(runs.size(), std::vector<std::int32_t>(ix(records) + 1, 0));
    // Clusters come by position in the sequence and are turned here into clusters by record:
    // sequence {3, 1, 2} with clusters {1, 1, 2} puts records 3 and 1 into cluster 1 and record 2
    // into cluster 2.
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (std::size_t p = 0; p < runs[r].sequence.size(); ++p)
            clusterOfRecord[r][ix(runs[r].sequence[p])] = runs[r].clusters[p];
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        const std::int32_t k = id >= 1 && id <= t.maxReleves ? recordOfId[ix(id)] : 0;
        // Relevés that were not in the data file have no membership and get no row.
        if (k == 0) continue;
        rows.sourceNumbers.push_back(t.releveNumbers[ix(c)].sourceNumber);
        // One flat list, row after row, so each relevé adds exactly one value per entry of
        // clusterCounts.
        for (std::size_t r = 0; r < runs.size(); ++r) rows.memberships.push_back(clusterOfRecord[r][ix(k)]);
    }
    return rows;
}

}  // namespace

MulvaRunResult runMulva(AppState& state, Platform& platform, const MulvaParams& params) {
    MulvaRunResult result;
    const MulvaEngine engine{mulvaProgram(state), trim(settingText(state, Setting::mulvaPath)).empty()};
    const std::optional<std::int32_t> clusters = firstClusterCount(state, platform, params, engine, result);
    if (!clusters) return result;
    const std::int32_t first = *clusters;
    if (state.outsideProgramRunning) {
        tell(platform, "An outside program is running already; please wait until it ends.");
        return result;
    }
    // Cleared on every way out of the function, and it covers the file dialog of FSPA-Distance as
    // well.
    FlagGuard running(state.outsideProgramRunning);

    if (params.resemblance == kFspaDistance) {
        saveForOwnMulva(state, platform, params, first, result);
        return result;
    }

    std::string error;
    const auto folder = OutsideRunFolder::make(state, error);
    if (!folder) {
        tell(platform, "No folder for the MULVA analysis could be made: " + error);
        return result;
    }
    const MulvaReleveList before = state.clusters.mulvaReleves;
    if (!writeDataFile(state, platform, params, folder->file(kDataFile))) {
        state.clusters.mulvaReleves = before;
        return result;
    }
    const MulvaReleveList list = state.clusters.mulvaReleves;
    const auto records = static_cast<std::int32_t>(list.ids.size());

    // Every run first; the table changes only once all have given a good result.
    const std::int32_t last = params.interval ? 2 : first;
    std::vector<MulvaResult> runs;
    // A typed 5 with the interval gives runs for 5, 4, 3 and 2 clusters; without it there is a
    // single run.
    for (std::int32_t n = first; n >= last; --n) {
        std::optional<MulvaResult> run = runEngineOnce(state, platform, params, engine, *folder, n, records);
        // A cancelled or failed run discards the earlier ones too, and the dialog stays open since
        // closeDialog is not set.
        if (!run) return result;
        runs.push_back(std::move(*run));
    }

    // The last run is the coarsest, so after an interval the table is sorted and separated by its
    // 2 clusters.
    applyMulvaResult(state, list, runs.back());
    if (!params.interval) {
        result.closeDialog = true;
        return result;
    }
    // Built after the table was sorted, because the rows follow the column order.
    const ClusterTableRows rows = intervalRows(state.table, list, runs, first, last);
    if (state.clusters.viewer.loaded) closeClusterViewer(state, platform);
    HandOverOptions options;
    // applyMulvaResult has taken the backup already; one taken now would hold the sorted table
    // instead of the original.
    options.undoBackupTaken = true;
    result.request = handOverClusterRows(state, platform, folder->file(kTableFile), ClusterTableLayout::Mulva, rows, options);
    result.closeDialog = true;
    return result;
}

GuiRequest sortByMulvaResult(AppState& state, Platform& platform) {
    if (state.table.releveCount < 1) return {};
    FileDialogRequest request;
    request.title = "OPEN MULVA RESULTING FILE (prinda)";
    request.filter = "All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    const std::optional<std::string> bytes = readWholeFile(*path);
    if (!bytes) {
        tell(platform, "The file " + utf8ToCp1250(*path) + " cannot be read.");
        return {};
    }
    const ReadResult<MulvaResult> read = readMulvaResult(*bytes);
    if (!read.ok()) {
        if (read.error->kind == ReadError::Kind::NotATable)
            tell(platform, kMulvaNoExpectedData, MsgIcon::Information);
        else
            tell(platform, "The file " + utf8ToCp1250(fs::path(*path).filename().string()) + " " + read.error->problem +
                               read.error->where() + ".");
        return {};
    }
    const MulvaReleveList& list = state.clusters.mulvaReleves;
    // The list is checked against the table first and the sequence against the list next, as
    // applyMulvaResult relies on both.
    if (const std::string problem = listProblem(state.table, list); !problem.empty()) {
        tell(platform, problem);
        return {};
    }
    if (const std::string problem = mulvaSequenceProblem(*read.staged, static_cast<std::int32_t>(list.ids.size()));
        !problem.empty()) {
        tell(platform, "The file " + utf8ToCp1250(fs::path(*path).filename().string()) + " " + problem +
                           ": it does not belong to the last MULVA data file written.");
        return {};
    }
    // Unlike after an engine run, the sequence need not place all records: those it leaves out go
    // behind the others as cluster 0.
    applyMulvaResult(state, list, *read.staged);
    return {};
}

GuiRequest showMulvaClusterDialog(AppState&, Platform&) { return GuiRequest{.dialog = "MulvaClusterDialog"}; }

}  // namespace kavro
