/*
 * Brings a cluster table into the viewer, orders the relevés by its hierarchy and cuts the table
 * into groups at a chosen level. Producers enter through the two hand-over functions, and the
 * SYN-TAX reader ends in them as well. They leave a path in state.clusters.result, from which the
 * load fills state.clusters.viewer. The level, crispness and tree commands then work on that
 * viewer state and do nothing while it holds no cluster table. Closing the viewer resets its
 * state, but a result the user keeps can be loaded again.
 */
#include "core/app/classification/cluster_viewer_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/app/app_state.h"
#include "core/app/file/table_read_support.h"
#include "core/app/synoptic/column_analysis_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/classification/cluster_partition.h"
#include "core/classification/syntax_results.h"
#include "core/sorting/releve_engines.h"
#include "core/synoptic/columns/crispness.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "core/view/canvas_picture.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramInfo = "Program Info";
constexpr const char* kViewerDialog = "ClusterPartitionViewer";

GuiRequest showViewer() {
    GuiRequest r;
    r.dialog = kViewerDialog;
    return r;
}

// The path is converted to code page 1250 before it joins the message. The sentence is put
// together from the reader's problem text and its position, so a problem has to read on after
// "cannot be used: ".
void tellCannotRead(Platform& platform, const std::string& what, const std::string& path, const ReadError& error) {
    platform.ui.messageBox(what + " " + utf8ToCp1250(path) + " cannot be used: " + error.problem + error.where() + ".",
                           MsgButtons::Ok, MsgIcon::Information, kProgramInfo);
}

// Sets every entry to zero and leaves the length alone, so indexing by column stays valid.
void clearSeparators(Table& t) { std::fill(t.releveSeparatorLevels.begin(), t.releveSeparatorLevels.end(), std::int16_t{0}); }

// Reads and checks the cluster table; nothing when it cannot be used (told).
std::shared_ptr<const ClusterTable> readClusterFile(AppState& state, Platform& platform, const std::string& path) {
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        platform.ui.messageBox("The process was finished incorrectly.\n\nThe cluster table " + utf8ToCp1250(path) +
                                   " cannot be opened.",
                               MsgButtons::Ok, MsgIcon::Information, kProgramInfo);
        return nullptr;
    }
    ReadResult<ClusterTable> read;
    {
        // The inner block destroys the progress object before a message box can come up.
        CancellableReadProgress progress(platform.ui, "Reading the cluster table");
        read = readClusterTable(*bytes, state.table.maxReleves, &progress);
    }
    if (!read.ok()) {
        // A cancelled read also ends without a table, but the user caused it, so it is not told as
        // a problem.
        if (read.error && !wasCancelled(*read.error)) tellCannotRead(platform, "The cluster table", path, *read.error);
        return nullptr;
    }
    return std::make_shared<const ClusterTable>(std::move(*read.staged));
}

// The load of the viewer: the file is chosen (or taken from the hand-over)
// and checked before anything of the table changes.
void loadViewer(AppState& state, Platform& platform, bool undoBackupTaken) {
    ClusterViewerState& v = state.clusters.viewer;
    // The callers set the title before the load, so it is carried across the reset of the viewer
    // state.
    std::string title = std::move(v.bannerTitle);
    v = ClusterViewerState{};
    v.bannerTitle = std::move(title);
    // The viewer counts as loaded before a file is chosen. After a cancelled dialog or a refused
    // file it is therefore open without clusters, which is why the commands below test v.clusters
    // and not v.loaded.
    v.loaded = true;
    v.shown = true;
    std::string path;
    // A waiting result is taken without asking; the file dialog comes up only when there is none.
    if (state.clusters.result.loaded) {
        path = state.clusters.result.path;
    } else {
        FileDialogRequest request;
        request.title = "OPEN CLUSTER TABLE";
        request.filter = "Spreadsheet format CSV|*.csv|All files (*.*)|*.*";
        request.fileName = "*.csv";
        const std::optional<std::string> chosen = platform.ui.fileDialog(request);
        if (!chosen) return;
        path = *chosen;
    }
    std::shared_ptr<const ClusterTable> clusters = readClusterFile(state, platform, path);
    if (!clusters) return;
    // The table has not been touched so far, so a cancelled or refused file costs no undo backup.
    // A producer that has already reordered the relevés brings its own backup, and taking another
    // here would save the reordered table.
    if (!undoBackupTaken) takeUndoBackup(state);
    v.path = path;
    v.clusters = std::move(clusters);
    v.levels = v.clusters->levelNames;
    // selectedLevels runs parallel to levels, one flag per list entry, and has to be resized
    // together with it.
    v.selectedLevels.assign(v.levels.size(), false);
    // The last list entry becomes the current one: four levels give index 3. A table without
    // levels gives -1, which applyClusterLevel and switchClusterTree refuse.
    v.currentLevel = static_cast<std::int32_t>(v.levels.size()) - 1;
    // Separators of an earlier grouping would have no meaning in the new column order.
    clearSeparators(state.table);
    sortByClusterHierarchy(state);
    state.tableModified = true;
    state.clusters.externalRunStep = 40;
}

// clusters/ in the per-user data folder; the path itself when it cannot be copied there.
std::string keptCopy(AppState& state, Platform& platform, const std::string& path) {
    // Without a program folder there is no place for a copy, so the result stays where it lies.
    if (state.programFolder.empty()) return path;
    std::error_code ec;
    const fs::path folder = fs::path(state.programFolder) / "clusters";
    const fs::path target = folder / fs::path(path).filename();
    // A file that already lies in the folder must not be copied onto itself. When the target does
    // not exist yet, the test yields false and the copy goes ahead.
    if (fs::equivalent(fs::path(path), target, ec)) return target.string();
    fs::create_directories(folder, ec);
    // A folder that could not be made is not told separately: the copy into it then fails and
    // gives the reason. An older copy of the same file name is overwritten.
    ec.clear();
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        platform.ui.messageBox("The cluster table " + utf8ToCp1250(path) + " cannot be kept in " +
                                   utf8ToCp1250(folder.string()) + ": " + ec.message() + ".",
                               MsgButtons::Ok, MsgIcon::Information, kProgramInfo);
        return path;
    }
    return target.string();
}

}  // namespace

GuiRequest handOverClusterResult(AppState& state, Platform& platform, const std::string& path,
                                 const HandOverOptions& options) {
    // Path and flag are set before the load, because loadViewer looks at them to decide whether it
    // has to ask for a file.
    state.clusters.result.path = keptCopy(state, platform, path);
    state.clusters.result.loaded = true;
    ClusterViewerState& v = state.clusters.viewer;
    // A loaded viewer keeps the clusters it has and does not read the new path. A producer that
    // wants its result shown at once has to close the viewer first, as sortBySyntaxResults does.
    if (!v.loaded) {
        v.bannerTitle = kClusterViewerTitle;
        loadViewer(state, platform, options.undoBackupTaken);
    }
    v.shown = true;
    if (!options.bannerTitle.empty()) v.bannerTitle = options.bannerTitle;
    return showViewer();
}

GuiRequest handOverClusterRows(AppState& state, Platform& platform, const std::string& path, ClusterTableLayout layout,
                               const ClusterTableRows& rows, const HandOverOptions& options) {
    SafeFileWriter out(path, false);
    // The steps run in this order and the first failure ends the chain, so commit is not reached
    // after an incomplete write. The message takes its reason from the same writer.
    if (!out.ok() || !out.write(clusterTableText(layout, rows)) || !out.finish() || !out.commit()) {
        platform.ui.messageBox("The cluster table " + utf8ToCp1250(path) + " cannot be written: " + out.error() + ".",
                               MsgButtons::Ok, MsgIcon::Exclamation, kProgramInfo);
        return {};
    }
    return handOverClusterResult(state, platform, path, options);
}

GuiRequest reopenClusterResult(AppState& state, Platform& platform) {
    if (state.table.releveCount < 1) return {};
    ClusterResult& result = state.clusters.result;
    // With the result marked as waiting, the load below takes its path and opens no file dialog.
    if (result.kept) result.loaded = true;
    ClusterViewerState& v = state.clusters.viewer;
    if (!v.loaded) {
        v.bannerTitle = kClusterViewerTitle;
        loadViewer(state, platform, false);
    } else if (result.kept && v.clusters) {
        // The columns may have been moved since the last sort, so a kept result puts them back in
        // cluster order. In the other branch the load does the sorting.
        sortByClusterHierarchy(state);
    }
    v.shown = true;
    return showViewer();
}

void sortByClusterHierarchy(AppState& state) {
    const ClusterViewerState& v = state.clusters.viewer;
    if (!v.clusters || state.table.releveCount < 1) return;
    // The link from columns to cluster lines holds for the present column order, so it is worked
    // out anew for each sort.
    const std::vector<std::int32_t> lines = clusterLinesOfColumns(*v.clusters, state.table);
    installReleveOrder(state, clusterHierarchyOrder(*v.clusters, lines), ColumnCarry::Attributes);
}

namespace {

// The short header shows six characters: a longer number would be read as another one.
constexpr std::int64_t kWidestShortHeadNumber = 999999;

// False, and told, when a cluster number of the level copied to the short
// headers would be wider than they are.
bool fitsShortHeads(const AppState& state, Platform* platform, const ClusterLevelCut& cut, std::int32_t level) {
    // Columns without a cluster are skipped, since they get dashes and no number. 999999 still
    // fits; 1000000 has seven digits and is refused. The first number that is too wide ends the
    // search, so one message is shown at most.
    const ClusterViewerState& v = state.clusters.viewer;
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
        if (cut.classified[c] && cut.values[c] > kWidestShortHeadNumber) {
            // A null platform gives the same refusal without a message.
            if (platform)
                platform->ui.messageBox("Cluster number " + std::to_string(cut.values[c]) + " of the level " +
                                            v.levels[static_cast<std::size_t>(level)] +
                                            " is wider than the short header of 6 characters; the table is unchanged.",
                                        MsgButtons::Ok, MsgIcon::Exclamation, kProgramInfo);
            return false;
        }
    return true;
}

// Translates the 0-based list index into the 1-based level of the cluster table: list entry 0 is
// level 1. The cluster table is dereferenced unchecked, so callers must have made sure that it is
// there.
ClusterLevelCut levelCut(const AppState& state, std::int32_t level) {
    const ClusterViewerState& v = state.clusters.viewer;
    return cutAtClusterLevel(*v.clusters, clusterLinesOfColumns(*v.clusters, state.table), level + 1);
}

// False, told and nothing changed, when a cluster number copied to the short
// headers would be wider than they are.
bool cutAt(AppState& state, Platform* platform, std::int32_t level, bool shortHeads) {
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    const ClusterLevelCut cut = levelCut(state, level);
    // The check stands before the first write, so a refusal leaves headers and separators as they
    // were.
    if (shortHeads && !fitsShortHeads(state, platform, cut, level)) return false;
    if (shortHeads)
        for (std::int32_t id = 1; id <= n; ++id) t.shortHeaderValues[id] = "------";
    // A new cut replaces the earlier one; without this, the borders of both levels would stand
    // side by side.
    clearSeparators(t);
    // Separators are indexed by column, short headers by relevé id, and releveNumbers links the
    // two. If column 3 holds id 7 in cluster 12, shortHeaderValues[7] becomes "12". Relevés
    // without a cluster keep the dashes written above.
    for (std::int32_t c = 1; c <= n; ++c) {
        if (cut.separatorAfter[c]) t.releveSeparatorLevels[c] = 1;
        if (shortHeads && cut.classified[c]) t.shortHeaderValues[t.releveNumbers[c].id] = std::to_string(cut.values[c]);
    }
    // The header rows have to be rebuilt when the short headers have changed; separators alone do
    // not call for it.
    if (shortHeads) rebuildHeaderRows(state);
    state.tableModified = true;
    return true;
}

}  // namespace

bool applyClusterLevel(AppState& state, Platform& platform) {
    ClusterViewerState& v = state.clusters.viewer;
    if (v.levels.empty() || !v.clusters || v.currentLevel < 0) return false;
    if (!cutAt(state, &platform, v.currentLevel, v.copyToShortHead)) return false;
    // The viewer hides after a successful cut only, so a refused level leaves it open for another
    // choice.
    if (v.closeAfterSelection) v.shown = false;
    return true;
}

void cutTableAtClusterLevel(AppState& state, std::int32_t level) {
    const ClusterViewerState& v = state.clusters.viewer;
    if (!v.clusters || level < 0 || level >= static_cast<std::int32_t>(v.levels.size())) return;
    // Without short headers nothing is checked for width, so the cut cannot be refused and its
    // result can be dropped. The null platform is not used on this path.
    cutAt(state, nullptr, level, false);
}

void crispnessForSelectedLevels(AppState& state, Platform& platform) {
    ClusterViewerState& v = state.clusters.viewer;
    if (!v.clusters) return;
    // Every level is checked before the first is applied: a refused one
    // further down the list must not find the table cut by those before it.
    // The cuts move no column, so each level is checked on the table as it is.
    if (v.copyToShortHead)
        for (std::int32_t level = static_cast<std::int32_t>(v.levels.size()) - 1; level >= 0; --level)
            if (v.selectedLevels[level] && !fitsShortHeads(state, &platform, levelCut(state, level), level)) return;
    std::vector<std::string> lines;
    for (std::int32_t level = static_cast<std::int32_t>(v.levels.size()) - 1; level >= 0; --level) {
        if (!v.selectedLevels[level]) continue;
        // applyClusterLevel cuts at the current level, so the series moves that along. With
        // entries 1 and 3 selected, 3 is cut first, then 1, and the table stays cut at 1. The loop
        // goes on even when closeAfterSelection hides the viewer at the first level.
        v.currentLevel = level;
        if (!applyClusterLevel(state, platform)) return;  // told; the series stops there
        // The crispness has to be taken here, before the next round replaces the separators. A
        // level that yields no line is left out of the list.
        const Crispness c = refreshCrispness(state);
        if (!c.listLine.empty()) lines.push_back(c.listLine);
    }
    platform.ui.setClipboardText(crispnessClipboard(lines));
}

std::string clusterViewerHelpText() {
    static const char* const lines[] = {
        "Use the function Analysis - Cluster analysis - PC-ORD or",
        "",
        " 1.  Export selected part of the table to CC! file.",
        " 2.  Open PC-ORD.",
        " 3.  Import CC! file through TWINSPAN/DECORANA filter.",
        "(4.) Use data transformation.",
        " 5.  Select menu 'Groups' and 'Cluster analysis' and choose type of analysis.",
        " 6.  In the form 'Cluster Setup' select check box 'Add group membership variable",
        "      to Second Matrix'.",
        " 7.  In the form 'Group membership variable' fill Group level and check 'Write all higher-level groupings'.",
        " 8.  Create Second Matrix.",
        " 9.  Export Second Matrix in 'Comma-Separated-Values (Spreadsheet).",
        " 10. Use this exported file in KAVRO in the function 'Sort relev\xE9s by clusters (PC-ORD)'.",
    };
    std::string text;
    for (const char* line : lines) {
        // The line break goes in front of each line except the first, so the text ends without
        // one.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

void showClusterViewerHelp(Platform& platform) {
    platform.ui.messageBox(clusterViewerHelpText(), MsgButtons::Ok, MsgIcon::Information,
                           "How to create output file from PC_ORD cluster analysis");
}

void closeClusterViewer(AppState& state, Platform& platform) {
    ClusterAnalysisState& c = state.clusters;
    if (!c.viewer.loaded) return;
    c.viewer.shown = false;
    if (c.result.loaded) {
        const MsgResult answer = platform.ui.messageBox("Discard results of current Cluster Analysis?", MsgButtons::YesNo,
                                                        MsgIcon::Question, kProgramInfo);
        // Only an explicit Yes drops the result. The path and the copied file stay behind, but
        // with loaded cleared the next load asks for a file.
        if (answer == MsgResult::Yes) {
            c.result.kept = false;
            c.result.loaded = false;
            c.externalRunStep = 0;
        } else {
            c.result.kept = true;
            c.result.loaded = true;
        }
    }
    // Resetting the state releases the viewer's share of the cluster table and the tree, and
    // clears loaded, so the next hand-over reads its file again.
    c.viewer = ClusterViewerState{};
}

bool switchClusterTree(AppState& state, bool pressed) {
    ClusterViewerState& v = state.clusters.viewer;
    // Tree mode is switched off first, so each early return below leaves the list mode without an
    // old picture.
    v.treeMode = false;
    v.tree.reset();
    if (!pressed || v.levels.empty() || !v.clusters || v.currentLevel < 0) return false;
    std::optional<DisplayList> tree = clusterTreePicture(state);
    if (!tree) return false;
    v.tree = std::make_shared<const DisplayList>(std::move(*tree));
    v.treeMode = true;
    return true;
}

// ---- SYN-TAX 2000 results ----

GuiRequest sortBySyntaxResults(AppState& state, Platform& platform) {
    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    if (n < 1) return {};
    FileDialogRequest request;
    request.filter = "All files (*.*)|*.*";
    request.title = "OPEN SYN-TAX RESULTING FILE 1 (Dendrogram File)";
    request.fileName = "dendrogram.den";
    const std::optional<std::string> dendrogramPath = platform.ui.fileDialog(request);
    if (!dendrogramPath) return {};
    // The same request serves both dialogs; the filter stays, title and proposed name are
    // replaced.
    request.title = "OPEN SYN-TAX RESULTING FILE 2 (Sequence File)";
    request.fileName = "sequence.dat";
    const std::optional<std::string> sequencePath = platform.ui.fileDialog(request);
    if (!sequencePath) return {};

    // The result type follows from the reader passed in, so one helper serves both formats. A file
    // that cannot be opened is told here and gives back a default result, which the callers test
    // with ok().
    const auto readBoth = [&](const std::string& path, const char* what, auto reader) {
        decltype(reader(std::string_view{})) result;
        const std::optional<std::string> bytes = readWholeFile(path);
        if (!bytes) {
            ReadError e;
            e.problem = "cannot be opened";
            tellCannotRead(platform, what, path, e);
            return result;
        }
        result = reader(*bytes);
        if (!result.ok()) tellCannotRead(platform, what, path, *result.error);
        return result;
    };
    // The sequence is read first although it was chosen second, because the dendrogram is read
    // against it.
    const auto sequence = readBoth(*sequencePath, "The sequence file",
                                   [n](std::string_view bytes) { return readSyntaxSequence(bytes, n); });
    if (!sequence.ok()) return {};
    const auto steps = readBoth(*dendrogramPath, "The dendrogram file", [&sequence](std::string_view bytes) {
        return readSyntaxDendrogram(bytes, *sequence.staged);
    });
    if (!steps.ok()) return {};

    // A viewer still open from an earlier result would not read the new one:
    // it closes first, under its own question.
    if (state.clusters.viewer.loaded) closeClusterViewer(state, platform);

    // The relevés in sequence order: sort values N - j + 1 by the built engine, largest first.
    takeUndoBackup(state);
    // Maps a relevé id to its present column; slot 0 is not a column.
    std::vector<std::int32_t> columnOf(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t c = 1; c <= n; ++c)
        if (const std::int32_t id = t.releveNumbers[c].id; id >= 1 && id <= n) columnOf[id] = c;
    std::vector<double> keys(static_cast<std::size_t>(n) + 1, 0.0);
    // The sequence lists ids, while the sort keys are indexed by column. For n = 4 and the
    // sequence 3, 1, 4, 2, the ids get the keys 4, 3, 2, 1 in that order, so sorting from the
    // largest down gives the sequence back.
    for (std::int32_t j = 0; j < n; ++j) keys[columnOf[(*sequence.staged)[j]]] = n - j;
    const std::vector<std::int32_t> colours = sorting::releveColumnColours(t, n);
    installReleveOrder(state, sorting::columnsByNumbersDescending(keys, colours, n, sorting::kAllColours),
                       ColumnCarry::Attributes);
    // loadViewer clears the separators too, but it is not reached when syntax.csv cannot be
    // written, and by then the columns have already moved.
    clearSeparators(t);
    state.tableModified = true;

    // This has to follow the reordering: column c now holds the sequence entry c - 1, so source
    // numbers and sequence run in step.
    std::vector<std::int32_t> sourceNumbers(static_cast<std::size_t>(n));
    for (std::int32_t c = 1; c <= n; ++c) sourceNumbers[c - 1] = t.releveNumbers[c].sourceNumber;
    const ClusterTableRows rows = syntaxClusterRows(*sequence.staged, sourceNumbers, *steps.staged);
    const std::string folder = state.runFolder.empty() ? state.programFolder : state.runFolder;
    HandOverOptions options;
    // The backup above was taken before the sort; a second one in the load would save the table
    // already sorted.
    options.undoBackupTaken = true;
    return handOverClusterRows(state, platform, (fs::path(folder) / "syntax.csv").string(), ClusterTableLayout::Syntax, rows,
                               options);
}

}  // namespace kavro
