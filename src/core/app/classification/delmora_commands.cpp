/*
 * Scores the partitions of a cluster hierarchy by the DELMORA criteria, for levels selected in the
 * viewer or for a whole series of parameter sets. The series run checks its input, clusters each
 * set through a function passed in, collects the scores in a grid and writes them to a file and
 * the clipboard. The external criterion needs a number per relevé, which is taken from the short
 * headers and, for a run, must still fit the open table. Further functions load result files and
 * translate PC-ORD parameters to and from the text fields of a set.
 */
#include "core/app/classification/delmora_commands.h"

#include <charconv>
#include <algorithm>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/classification/cluster_partition.h"
#include "core/classification/delmora_chart.h"
#include "core/classification/partition_criteria.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "KAVRO";

// clusterById of list index `level` (0-based) for the table's relevés.
std::vector<std::int32_t> partitionById(const Table& t, const ClusterTable& clusters,
                                        const std::vector<std::int32_t>& lines, std::int32_t level) {
    // The result is indexed by relevé id, with slot 0 unused. A relevé without a line in the
    // cluster table keeps 0. Ids outside 1 to n are skipped, since they would write past the
    // vector.
    const std::int32_t n = t.releveCount;
    std::vector<std::int32_t> byId(ix(n) + 1, 0);
    for (std::int32_t c = 1; c <= n; ++c) {
        const std::int32_t line = lines[ix(c)];
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        // List indices count from 0, levels in the cluster table from 1, hence level + 1.
        if (line != kNoClusterLine && id >= 1 && id <= n) byId[ix(id)] = clusters.value(line, level + 1);
    }
    return byId;
}

// The score of list index `level` (0-based) of the table.
std::optional<double> levelScore(const Table& t, const ClusterTable& clusters, const std::vector<std::int32_t>& lines,
                                 std::int32_t level, DelmoraCriterion criterion, std::span<const double> valuesById) {
    const std::int32_t n = t.releveCount;
    // The external score needs no table cells, just two parallel lists in column order: the
    // cluster number and the value of each relevé. Both are 0-based, so column c fills position c
    // - 1.
    if (criterion == DelmoraCriterion::External) {
        std::vector<std::int32_t> cluster(ix(n));
        std::vector<double> value(ix(n));
        for (std::int32_t c = 1; c <= n; ++c) {
            const std::int32_t line = lines[ix(c)];
            cluster[ix(c - 1)] = line == kNoClusterLine ? 0 : clusters.value(line, level + 1);
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            // A relevé with no entry in the value list counts as 0.
            value[ix(c - 1)] = ix(id) < valuesById.size() ? valuesById[ix(id)] : 0.0;
        }
        return externalPartitionScore(cluster, value);
    }
    return internalPartitionScore(t, partitionById(t, clusters, lines, level));
}

// An absent score becomes an empty string, so its line stays in place and the scores after it keep
// their position.
std::string scoreText(const std::optional<double>& score) { return score ? printNumber(*score) : std::string(); }

// The selected levels of the viewer, the last list entry first.
std::vector<std::int32_t> selectedLevelsUpward(const ClusterViewerState& v) {
    std::vector<std::int32_t> levels;
    // Runs from the last list entry to the first: with entries 1, 2 and 4 selected the result is
    // 4, 2, 1. The texts made from the scores keep this order.
    for (std::int32_t level = static_cast<std::int32_t>(v.levels.size()) - 1; level >= 0; --level)
        if (ix(level) < v.selectedLevels.size() && v.selectedLevels[ix(level)]) levels.push_back(level);
    return levels;
}

std::vector<std::optional<double>> scoreSelectedLevels(AppState& state, DelmoraCriterion criterion) {
    ClusterViewerState& v = state.clusters.viewer;
    std::vector<std::optional<double>> scores;
    if (!v.clusters) return scores;
    const std::vector<double> values = shortHeaderNumbers(state);
    // The cuts in the loop set separators and move no column, so one lookup of the cluster lines
    // serves all levels.
    const std::vector<std::int32_t> lines = clusterLinesOfColumns(*v.clusters, state.table);
    for (const std::int32_t level : selectedLevelsUpward(v)) {
        // After the loop the viewer stands at the last level scored, and the table is cut there.
        v.currentLevel = level;
        cutTableAtClusterLevel(state, level);
        scores.push_back(levelScore(state.table, *v.clusters, lines, level, criterion, values));
    }
    state.clusters.externalRunStep = 40;
    return scores;
}

}  // namespace

// Reads the short headers as numbers, indexed by relevé id; slot 0 stays 0, so the list is one
// longer than the number of relevés.
std::vector<double> shortHeaderNumbers(const AppState& state) {
    const Table& t = state.table;
    std::vector<double> values(ix(t.releveCount) + 1, 0.0);
    for (std::int32_t id = 1; id <= t.releveCount; ++id) values[ix(id)] = readLeadingNumber(t.shortHeaderValues[ix(id)]);
    return values;
}

// Element i of the result belongs to i + 2 clusters, and the result always has largest - 1
// elements, or none when largest is below 2. Counts for which the hierarchy has no level keep an
// empty score, so results of different hierarchies can stand side by side in one grid.
std::vector<std::optional<double>> delmoraLevelScores(const AppState& state, const ClusterTable& clusters,
                                                      std::int32_t largest, DelmoraCriterion criterion,
                                                      std::span<const double> valuesById) {
    const auto listed = static_cast<std::int32_t>(clusters.levelNames.size());
    const std::vector<std::int32_t> lines = clusterLinesOfColumns(clusters, state.table);
    std::vector<std::optional<double>> scores(ix(std::max(largest - 1, 0)));
    if (criterion == DelmoraCriterion::External) {
        // The last list entry is taken as the partition into two clusters, the one before it as
        // three. With five levels listed, two clusters give index 4, six give index 0, and seven
        // give -1, which leaves the score empty.
        for (std::int32_t c = 2; c <= largest; ++c)
            if (const std::int32_t level = listed - (c - 1); level >= 0)
                scores[ix(c - 2)] = levelScore(state.table, clusters, lines, level, criterion, valuesById);
        return scores;
    }
    // The internal scores of all levels in one pass over the cells.
    std::vector<std::vector<std::int32_t>> partitions;
    // The loop ends at the first count without a level, so the partitions have no gaps and their
    // scores can be copied to the front of the result. The remaining elements stay empty.
    for (std::int32_t c = 2; c <= largest && listed - (c - 1) >= 0; ++c)
        partitions.push_back(partitionById(state.table, clusters, lines, listed - (c - 1)));
    const std::vector<std::optional<double>> internal = internalPartitionScores(state.table, partitions);
    std::copy(internal.begin(), internal.end(), scores.begin());
    return scores;
}

std::string externalScoresText(const std::string& tablePath, const std::string& variable,
                               const std::vector<std::optional<double>>& scores) {
    std::string text = tablePath + "\nDELMORA (external)\nUsed external variable: " + trim(variable) +
                       "\n\nNo. of Clusters\tDELMORA value\n";
    // The number of clusters is derived from the position in the list: the first score is printed
    // with 2, the second with 3.
    for (std::size_t i = 0; i < scores.size(); ++i)
        text += printNumber(static_cast<double>(i + 2)) + "\t" + scoreText(scores[i]) + "\n";
    return text;
}

std::string internalScoresText(const std::vector<std::optional<double>>& scores) {
    std::string text;
    for (const auto& score : scores) text += scoreText(score) + "\n";
    return text;
}

void delmoraExternalForSelectedLevels(AppState& state, Platform& platform) {
    // The clipboard is emptied before the scoring starts, so no older text remains in it
    // meanwhile.
    platform.ui.setClipboardText({});
    const std::vector<std::optional<double>> scores = scoreSelectedLevels(state, DelmoraCriterion::External);
    // Without a cluster table in the viewer the score list is empty and the text consists of its
    // heading.
    platform.ui.setClipboardText(
        externalScoresText(state.currentTableFile, state.clusters.delmora.selectedHeaderField, scores));
    platform.ui.messageBox("Resulting data were saved into the clipboard.", MsgButtons::Ok, MsgIcon::Information, kTitle);
}

void delmoraInternalForSelectedLevels(AppState& state, Platform& platform) {
    platform.ui.setClipboardText({});
    platform.ui.setClipboardText(internalScoresText(scoreSelectedLevels(state, DelmoraCriterion::Internal)));
}

// The checks go from the file itself to its contents, and each refusal is told and returns
// nothing. The result path and the clipboard are set after the last check, so a refused file
// leaves both as they were.
std::optional<DelmoraResult> loadDelmoraResultFile(AppState& state, Platform& platform, const std::string& path) {
    const auto tell = [&](const std::string& text, MsgIcon icon = MsgIcon::Exclamation) {
        platform.ui.messageBox(text, MsgButtons::Ok, icon, kTitle);
    };
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        tell("The DELMORA file " + utf8ToCp1250(path) + " cannot be read.");
        return std::nullopt;
    }
    ReadResult<DelmoraResult> read = readDelmoraResult(*bytes);
    if (!read.ok()) {
        tell("The DELMORA file " + utf8ToCp1250(path) + " " + read.error->problem + read.error->where() + ".");
        return std::nullopt;
    }
    // Scores mean something only for the table they were computed from, so the path stored in the
    // file has to name the table now open.
    if (!sameFile(read.staged->tablePath, state.currentTableFile)) {
        tell(kDelmoraOtherTable, MsgIcon::Critical);
        return std::nullopt;
    }
    if (read.staged->scores.size() < 2) {
        tell("The DELMORA file " + utf8ToCp1250(path) +
             " holds the scores of one number of clusters only; curves need two at least.");
        return std::nullopt;
    }
    if (!delmoraHasCurve(*read.staged)) {
        // Tells apart two cases without a curve: no score anywhere, or scores that stand alone. A
        // set scored at 2 and 4 clusters but not at 3 has no two neighbours to join.
        const bool none = std::ranges::none_of(read.staged->scores, [](const auto& line) {
            return std::ranges::any_of(line, [](const std::optional<double>& score) { return score.has_value(); });
        });
        tell("The DELMORA file " + utf8ToCp1250(path) +
             (none ? " holds no scores: no parameter set could be scored, so there is nothing to draw."
                   : " holds no parameter set scored at two neighbouring numbers of clusters, so there is no curve "
                     "to draw."));
        return std::nullopt;
    }
    state.clusters.delmora.resultPath = path;
    // The file's lines as they stand, each ended by LF.
    std::string text;
    text.reserve(bytes->size());
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char ch = (*bytes)[i];
        // CR LF and a lone CR both become one LF: "a", CR LF, "b", CR, "c" gives three lines. The
        // LF of a pair is skipped, otherwise each line would be followed by an empty one. The text
        // can get shorter but not longer, so the reserved size suffices.
        if (ch == '\r') {
            text += '\n';
            if (i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') ++i;
        } else {
            text += ch;
        }
    }
    platform.ui.setClipboardText(text);
    return std::move(read.staged);
}

std::optional<DelmoraResult> chooseDelmoraResultFile(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "OPEN DELMORA FILE (*.opt)";
    request.filter = "DELMORA File (*.opt)|*.opt|All files (*.*)|*.*";
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return std::nullopt;
    return loadDelmoraResultFile(state, platform, *path);
}

GuiRequest showDelmoraResults(AppState& state, Platform&) {
    if (state.table.releveCount < 1) return {};
    return GuiRequest{.dialog = "DelmoraResultsDialog"};
}

// ---- The run driver ----

std::string startingLargestClusters(const AppState& state, std::int32_t colourIndex) {
    // A run accepts at most one cluster fewer than there are relevés, so 12 relevés allow 11, or
    // the general maximum if that is smaller. The floor of 2 keeps the proposal at the smallest
    // number a run accepts, even when the colour has hardly any relevés.
    const std::int32_t most = std::max(2, relevesOfColourIndex(state, colourIndex) - 1);
    return std::to_string(std::min(kDelmoraLargestClusters, most));
}

std::string proposedDelmoraResultPath(const AppState& state) {
    fs::path path(state.currentTableFile.empty() ? std::string("kavro_table.zmb") : state.currentTableFile);
    path.replace_extension(".opt");
    return path.string();
}

void takeEnvironmentalValues(AppState& state, const std::string& fieldName) {
    DelmoraState& d = state.clusters.delmora;
    d.selectedHeaderField = fieldName;
    // This is a snapshot: later changes to the short headers do not reach it. The table file and
    // the source numbers are stored along with it, so that environmentalValuesFit can tell whether
    // it still belongs to the open table.
    d.envValues = shortHeaderNumbers(state);
    d.envTableFile = state.currentTableFile;
    // Indexed by id like the values, so reordering the columns does not make the snapshot invalid.
    d.envSourceNumbers.assign(ix(state.table.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
        d.envSourceNumbers[ix(state.table.releveNumbers[ix(c)].id)] = state.table.releveNumbers[ix(c)].sourceNumber;
    d.envLoaded = true;
}

bool environmentalValuesFit(const AppState& state) {
    const DelmoraState& d = state.clusters.delmora;
    // The size is compared first, because the loop below uses the ids of the present table as
    // indices into the stored list.
    if (!d.envLoaded || d.envTableFile != state.currentTableFile ||
        d.envSourceNumbers.size() != ix(state.table.releveCount) + 1)
        return false;
    // The same file and count are not enough: every id must still stand for the same source
    // number, otherwise values would be given to the wrong relevés.
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
        if (d.envSourceNumbers[ix(state.table.releveNumbers[ix(c)].id)] != state.table.releveNumbers[ix(c)].sourceNumber)
            return false;
    return true;
}

// Refused means that nothing was clustered, NeedsEnvData that the external values have to be taken
// first, and Stopped that the run ended after a file name was chosen. The result file is written
// after all sets have been scored, so an interrupted run leaves no partial results in it.
DelmoraRunOutcome runDelmora(AppState& state, Platform& platform, const DelmoraRunParams& params,
                             const DelmoraSetCheck& check, const DelmoraClusterer& cluster) {
    const auto tell = [&](const std::string& text, MsgIcon icon = MsgIcon::Exclamation) {
        platform.ui.messageBox(text, MsgButtons::Ok, icon, kTitle);
    };
    // With n relevés at most n - 1 clusters are analysed, and two is the least: three relevés are
    // enough, two are refused.
    const std::int32_t limit = params.releveCount - 1;
    if (limit < 2) {
        tell("Please select more relev\xE9s for the analysis");
        return DelmoraRunOutcome::Refused;
    }
    const std::optional<double> typed = acceptNumber(
        platform.ui, params.largestClusters, NumberField("No. of analysed clusters", 2, limit).wholeOnly());
    if (!typed) return DelmoraRunOutcome::Refused;
    const auto largest = static_cast<std::int32_t>(*typed);
    if (params.sets.empty()) {
        tell("The list of parameter sets is empty: add a set with \"Add switches\" first.");
        return DelmoraRunOutcome::Refused;
    }
    if (params.sets.size() > ix(kMaxDelmoraSets)) {
        tell("The list holds more than " + std::to_string(kMaxDelmoraSets) + " parameter sets.");
        return DelmoraRunOutcome::Refused;
    }
    // All sets are checked before the first is clustered, so a bad one at the end of the list does
    // not show up after a long run. An empty text from the check means that the set can run;
    // messages count the sets from 1.
    for (std::size_t s = 0; s < params.sets.size(); ++s)
        if (const std::string problem = check(state, params.sets[s]); !problem.empty()) {
            tell("Set " + std::to_string(s + 1) + " (" + params.sets[s].description + ") cannot run: " + problem);
            return DelmoraRunOutcome::Refused;
        }
    const bool external = params.criterion == DelmoraCriterion::External;
    // This is returned without a message and before the file dialog, so the caller can get the
    // values and start again.
    if (external && !environmentalValuesFit(state)) return DelmoraRunOutcome::NeedsEnvData;

    FileDialogRequest request;
    request.title = "Save Results to the .OPT File";
    request.filter = "OPT file|*.opt|All files (*.*)|*.*";
    request.fileName = proposedDelmoraResultPath(state);
    request.save = true;
    // A name typed without an extension gets ".opt", so that the results
    // viewer lists the file; the dialog adds it before it asks about
    // replacing, so it names the file written.
    request.defaultSuffix = "opt";
    const std::optional<std::string> chosen = platform.ui.fileDialog(request);
    if (!chosen) return DelmoraRunOutcome::Refused;
    const std::string& path = *chosen;
    state.clusters.delmora.resultPath = path;

    DelmoraResult result;
    result.tablePath = state.currentTableFile;
    result.title = external ? kDelmoraExternalTitle : kDelmoraInternalTitle;
    result.variableLine = external ? "Name of external variable: " + state.clusters.delmora.selectedHeaderField
                                   : std::string(kDelmoraInternalVariable);
    // One row per number of clusters from 2 to largest, one column per set: largest = 10 gives
    // nine rows, and row 0 is for two clusters. The grid has its full size from the start, so the
    // loop can fill it column by column.
    result.scores.assign(ix(largest - 1), std::vector<std::optional<double>>(params.sets.size()));
    const std::vector<double> none;
    // The span views the stored values and does not copy them, so envValues must not be replaced
    // while the sets are being clustered. The internal criterion gets an empty span.
    const std::span<const double> values = external ? std::span<const double>(state.clusters.delmora.envValues) : none;
    {
        ProgressScope scope(platform.ui, "DELMORA: clustering the parameter sets");
        for (std::size_t s = 0; s < params.sets.size(); ++s) {
            // The progress is reported before each set, and a false answer ends the whole run;
            // scores gathered so far are dropped.
            if (!scope.report(static_cast<std::int64_t>(s), static_cast<std::int64_t>(params.sets.size())))
                return DelmoraRunOutcome::Stopped;
            const DelmoraParameterSet& set = params.sets[s];
            // Descriptions are added in the order of the sets, so their positions match the
            // columns of the grid.
            result.descriptions.push_back(set.description);
            const DelmoraClustering clustering = cluster(state, platform, set);
            // A cancellation ends quietly. A set that yields no classification for another reason
            // is named in a message below, and the run ends there too.
            if (clustering.cancelled) return DelmoraRunOutcome::Stopped;
            if (!clustering.clusters) {
                tell("The run stopped at set " + std::to_string(s + 1) + " (" + set.description +
                     "): it gave no classification.");
                return DelmoraRunOutcome::Stopped;
            }
            const auto scores = delmoraLevelScores(state, *clustering.clusters, largest, params.criterion, values);
            // The scores of one set form a column; their number is largest - 1, the same as the
            // rows of the grid.
            for (std::size_t i = 0; i < scores.size(); ++i) result.scores[i][s] = scores[i];
        }
    }
    SafeFileWriter out(path, false);
    // The file gets CR LF line ends and the clipboard text LF. The clipboard is filled after the
    // commit, so a failed write does not leave results there.
    if (!out.ok() || !out.write(delmoraResultText(result, "\r\n") + "\r\n") || !out.finish() || !out.commit()) {
        tell("The DELMORA file " + utf8ToCp1250(path) + " cannot be written: " + out.error() + ".");
        return DelmoraRunOutcome::Stopped;
    }
    platform.ui.setClipboardText(delmoraResultText(result, "\n"));
    return DelmoraRunOutcome::Written;
}

// ---- Parameter sets of the PC-ORD cluster analysis ----

namespace {

// The position of a name is the index stored in a parameter set, so reordering either list would
// change the meaning of saved files. The limits 6 and 7 used below follow from the lengths of the
// two lists.
constexpr const char* kDistances[] = {"Sorensen (Bray-Curtis)", "Rel. Sorensen (Rel. Manh.)", "Jaccard",
                                      "Euclidean (Pythagorean)", "Relative Euclidean", "Correlation", "Chi-squared"};
constexpr const char* kMethods[] = {"Nearest Neighbor", "Farthest Neighbor", "Median", "Group Average (UPGMA)",
                                    "Centroid", "Ward's Method", "Flexible Beta", "McQuitty's Method"};

// A number as the PAR file writes it: a blank, the digits, a blank.
std::string indexField(int value) { return " " + std::to_string(value) + " "; }

// The whole field must be one number once the blanks are trimmed. " 3 " gives 3; an empty field,
// "3x", "-1" or a number above largest gives nothing, and so does one too big for an int.
std::optional<int> indexIn(const std::string& field, int largest) {
    const std::string t = trim(field);
    int value = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || r.ec != std::errc{} || r.ptr != t.data() + t.size() || value < 0 || value > largest)
        return std::nullopt;
    return value;
}

}  // namespace

// Builds two forms of the same choice: a description for people to read and the six fields from
// which pcOrdParamsOf rebuilds the parameters. The colour is not part of a set.
DelmoraParameterSet delmoraSetOf(const PcOrdParams& p) {
    DelmoraParameterSet set;
    // Clamping keeps the three lookups inside their lists, whatever numbers the parameters hold.
    const int t = std::clamp(p.transformation, 0, 3);
    const std::string labels[] = {"Power (" + trim(p.power) + ")", "Pseudosp. (" + trim(p.cutLevels) + ")", "Log",
                                  "Floating"};
    const int d = std::clamp(p.distance, 0, 6);
    const int m = std::clamp(p.linkage, 0, 7);
    set.description = "Transf.: " + labels[t] + "   Clus.: " + p.clusters + "   Dist.: " + kDistances[d] +
                      "   Method: " + kMethods[m];
    if (m == kFlexibleBeta) set.description += " (" + p.beta + ")";
    set.fields[0] = indexField(t);
    // This field has two uses, depending on the transformation in field 0: the power for 0, the
    // cut levels for 1. For the other two it stays empty.
    set.fields[1] = t == 0 ? p.power : t == 1 ? p.cutLevels : std::string();
    set.fields[2] = p.clusters;
    set.fields[3] = indexField(d);
    set.fields[4] = indexField(m);
    set.fields[5] = m == kFlexibleBeta ? p.beta : std::string();
    return set;
}

// The reverse of delmoraSetOf, working from the fields and ignoring the description. Out-of-range
// indices are refused here, not clamped, since the set may come from a file. Values the choice
// does not use keep the defaults of PcOrdParams.
std::optional<PcOrdParams> pcOrdParamsOf(const DelmoraParameterSet& set, std::int32_t colourIndex) {
    const auto t = indexIn(set.fields[0], 3);
    const auto d = indexIn(set.fields[3], 6);
    const auto m = indexIn(set.fields[4], 7);
    if (!t || !d || !m) return std::nullopt;
    PcOrdParams p;
    p.colourIndex = colourIndex;
    p.transformation = *t;
    if (*t == 0) p.power = set.fields[1];
    if (*t == 1) p.cutLevels = set.fields[1];
    p.clusters = set.fields[2];
    p.distance = *d;
    p.linkage = *m;
    if (*m == kFlexibleBeta) p.beta = set.fields[5];
    p.outputPath.clear();
    return p;
}

// Follows the rule runDelmora expects of its check: an empty text lets the set run, anything else
// is the reason shown. The first text starts in lower case because it continues a sentence there.
std::string delmoraSetProblem(const AppState& state, const DelmoraParameterSet& set, std::int32_t colourIndex) {
    const std::optional<PcOrdParams> p = pcOrdParamsOf(set, colourIndex);
    if (!p) return "its distance, method or transformation is not one of the cluster analysis.";
    return checkPcOrdParams(state, *p).message;
}

DelmoraClustering clusterDelmoraSet(AppState& state, Platform& platform, const DelmoraParameterSet& set,
                                    std::int32_t colourIndex) {
    DelmoraClustering c;
    const std::optional<PcOrdParams> p = pcOrdParamsOf(set, colourIndex);
    if (!p) return c;
    const PcOrdRunResult run = clusterWithPcOrd(state, platform, *p);
    // An outcome that is neither cancelled nor clustered leaves both members unset, as does a set
    // that cannot be translated. runDelmora takes that as no classification and tells it.
    c.cancelled = run.outcome == PcOrdOutcome::Cancelled;
    if (run.outcome == PcOrdOutcome::Clustered) c.clusters = run.clusters;
    return c;
}

std::int32_t relevesOfColourIndex(const AppState& state, std::int32_t colourIndex) {
    std::int32_t n = 0;
    // The comparison adds 1 for each relevé of the colour and 0 for the others.
    for (std::int32_t c = 1; c <= state.table.releveCount; ++c) n += state.table.releveColours[ix(c)].index == colourIndex;
    return n;
}

void saveDelmoraParameters(AppState& state, Platform& platform, const std::vector<DelmoraParameterSet>& sets) {
    FileDialogRequest request;
    request.title = "SAVE PARAMETERS";
    request.filter = "PAR File (*.par)|*.par|All files (*.*)|*.*";
    // Proposes the table's own name with the extension ".par", as proposedDelmoraResultPath does
    // with ".opt".
    fs::path proposed(state.currentTableFile.empty() ? std::string("kavro_table.zmb") : state.currentTableFile);
    proposed.replace_extension(".par");
    request.fileName = proposed.string();
    request.save = true;
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return;
    SafeFileWriter out(*path, false);
    // Each step runs only if the one before succeeded, and the writer's own reason goes into the
    // message.
    if (!out.ok() || !out.write(delmoraParametersText(sets)) || !out.finish() || !out.commit())
        platform.ui.messageBox("The file " + utf8ToCp1250(*path) + " cannot be written: " + out.error() + ".",
                               MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

std::optional<std::vector<DelmoraParameterSet>> openDelmoraParameters(AppState&, Platform& platform) {
    FileDialogRequest request;
    request.title = "OPEN PARAMETER FILE (*.par)";
    request.filter = "PAR File (*.par)|*.par|All files (*.*)|*.*";
    const std::optional<std::string> path = platform.ui.fileDialog(request);
    if (!path) return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(*path);
    if (!bytes) {
        platform.ui.messageBox("The file " + utf8ToCp1250(*path) + " cannot be read.", MsgButtons::Ok,
                               MsgIcon::Exclamation, kTitle);
        return std::nullopt;
    }
    ReadResult<std::vector<DelmoraParameterSet>> read = readDelmoraParameters(*bytes);
    if (!read.ok()) {
        // A wrong first line (also a UTF-16 file or a second byte order mark)
        // keeps its own words; each refusal names the file and the line.
        const std::string file = utf8ToCp1250(*path);
        // The problem text itself marks this case: if it equals the constant for a wrong first
        // line, the message gets its special wording, otherwise the general sentence.
        const bool structure = read.error->problem == kUnexpectedParFile;
        platform.ui.messageBox(structure ? std::string(kUnexpectedParFile) + "\r" + file + read.error->where() +
                                               ": the first line is not \"PAR file\"."
                                         : "The file " + file + " " + read.error->problem + read.error->where() + ".",
                               MsgButtons::Ok, MsgIcon::Critical, kTitle);
        return std::nullopt;
    }
    return std::move(read.staged);
}

bool askForEnvironmentalData(Platform& platform) {
    return platform.ui.messageBox("Do you want to import environmental data from any Header field?", MsgButtons::YesNo,
                                  MsgIcon::Information, kTitle) == MsgResult::Yes;
}

GuiRequest showDelmoraRunDialog(AppState& state, Platform&) {
    if (state.table.releveCount < 1) return {};
    return GuiRequest{.dialog = "DelmoraRunDialog"};
}

}  // namespace kavro
