/*
 * Splits a table's relevés into clusters step by step: each pass colours one cluster red, has
 * runTwinspan divide the red columns once, and picks the next cluster by its measured
 * heterogeneity. runWeightedTwinspan drives the passes, WeightedLoop carries cluster numbers,
 * values and memberships from one to the next, and HeadAsFound keeps the head's texts. The
 * clusters live in the table itself as separator levels, so the order mark, run, restoreAfterRun,
 * recordDivision has to hold. Memberships and head texts are filed by relevé ID, because a run can
 * move columns. The collected memberships go to twiner.csv through handOverClusterRows.
 */
#include "core/app/classification/weighted_twinspan_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/classification/twinspan_commands.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/classification/cluster_heterogeneity.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/flag_guard.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

GuiRequest nothingRan() {
    GuiRequest r;
    r.cancelled = true;
    return r;
}

constexpr const char* kTitle = "KAVRO";

void tell(Platform& platform, const std::string& text, MsgIcon icon = MsgIcon::Exclamation) {
    platform.ui.messageBox(text, MsgButtons::Ok, icon, kTitle);
}

// What checkParams makes of the boxes. WeightedLoop keeps a reference to it, so the object must
// outlive the loop.
struct CheckedParams {
    // One less than the clusters asked for, since a division turns one cluster into two: 5
    // clusters need 4 divisions.
    std::int32_t divisionsWanted = 0;
    std::int32_t minimumGroupSize = 0;
    TwinspanRunAnswers runAnswers;  // what each run is given
    HeterogeneityOptions measure;
};

// Settings line 117 holds an option's index: 0, 1 or 2.
std::optional<int> storedOption(const std::string& text) {
    const std::optional<double> v = parseNumber(text);
    // Text that is no number and values between the options, such as 1.5, give nullopt, so the
    // cast below has nothing to cut off.
    if (!v || (*v != 0 && *v != 1 && *v != 2)) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<CheckedParams> checkParams(const AppState& state, Platform& platform, const WeightedTwinspanParams& p) {
    CheckedParams c;
    // The upper bound of the cluster count. With 4 relevés it is 3, so that is the smallest table
    // that passes; with 3 it is 2, and no number would fit a range that starts at 3.
    const std::int32_t largest = state.table.releveCount - 1;
    if (largest < 3) {
        tell(platform, "The table has too few relev\xE9s for three clusters.");
        return std::nullopt;
    }
    const std::optional<double> clusters = acceptNumber(platform.ui, p.clusterCount, clusterCountField(state));
    if (!clusters) return std::nullopt;
    c.divisionsWanted = static_cast<std::int32_t>(*clusters) - 1;
    const std::optional<CutLevelBoxes> boxes =
        readCutLevelBoxes(platform.ui, p.cutLevelCount, p.cutLevels, p.minimumGroupSize);
    if (!boxes) return std::nullopt;
    c.minimumGroupSize = boxes->minimumGroupSize;
    c.runAnswers.cutLevelCount = std::to_string(boxes->count);
    c.runAnswers.cutLevels = boxes->levelsText();
    // The measure works with whole levels: 5.5 counts as 5 here, while the runs get the levels as
    // levelsText writes them.
    for (const double level : boxes->levels.levels) c.measure.cutLevels.push_back(static_cast<int>(std::trunc(level)));
    c.runAnswers.minimumGroupSize = std::to_string(boxes->minimumGroupSize);
    // One level per run: the chosen cluster is split once, and its parts must win in choose before
    // either is split again.
    c.runAnswers.maximumLevel = "1";
    c.measure.summary = static_cast<HeterogeneitySummary>(std::clamp(p.dissimilarity, 0, 2));
    return c;
}

// The loop's state between runs.
class WeightedLoop {
public:
    WeightedLoop(Table& table, const CheckedParams& params)
        : t_(table), params_(params),
          minimumGroup_(params.minimumGroupSize),
          memberships_(ix(t_.releveCount) + 1) {}

    // Marks the chosen cluster red and every other relevé white, keeping
    // their separator levels for the restore after the run.
    void mark(std::int32_t chosen) {
        // Entry 1 of the selector goes with the index 1 written below and with the colourIndex
        // given to the runs; the three have to agree, or a run would look for another colour than
        // the marked one.
        const std::int32_t red = releveSelectorEntries()[1].colour;
        savedLevels_ = t_.releveSeparatorLevels;
        for (std::int32_t c = 1; c <= t_.releveCount; ++c)
            t_.releveColours[ix(c)] = clusters_[ix(c)] == chosen ? ColourEntry{red, 1} : ColourEntry{kWhite, 0};
    }

    std::vector<char> restoreAfterRun() { return restoreSeparatorsAfterDivision(t_, savedLevels_); }

    // Numbers the clusters, records each relevé's cluster, carries the
    // values of the clusters that were not divided and measures the new ones.
    void recordDivision(const std::vector<char>& divided) {
        // The values are still filed under the old numbers, so these are kept until the carrying
        // below is done. Example: columns numbered 1 1 1 2 2, with cluster 1 divided after its
        // first column, become 1 2 2 3 3, and the value of old cluster 2 moves to slot 3.
        const std::vector<std::int32_t> before = clusters_;
        clusters_ = clusterNumbersOfColumns(t_);
        // The numbers rise from left to right, so the last column's number is also the count.
        const std::int32_t count = clusters_.empty() ? 0 : clusters_.back();
        for (std::int32_t c = 1; c <= t_.releveCount; ++c)
            memberships_[ix(t_.releveNumbers[ix(c)].id)].push_back(clusters_[ix(c)]);
        clusterCounts_.push_back(count);

        std::vector<double> values(ix(count) + 1, 0.0);
        std::vector<std::vector<std::int32_t>> fresh(ix(count) + 1);
        std::vector<char> isFresh(ix(count) + 1, 0);
        for (std::int32_t c = 1; c <= t_.releveCount; ++c)
            if (divided[ix(c)]) isFresh[ix(clusters_[ix(c)])] = 1;
        for (std::int32_t c = 1; c <= t_.releveCount; ++c) {
            const std::int32_t g = clusters_[ix(c)];
            if (isFresh[ix(g)]) fresh[ix(g)].push_back(t_.releveNumbers[ix(c)].id);
            // Columns outside the divided block did not move: their old cluster's value goes along.
            else values[ix(g)] = values_[ix(before[ix(c)])];
        }
        // A new cluster below the minimum size is not measured and stays at 0, the value
        // cannotDivide writes too. With a minimum of 5, a split of 12 relevés into 9 and 3
        // measures the 9 alone.
        for (std::int32_t g = 1; g <= count; ++g)
            if (isFresh[ix(g)] && static_cast<std::int32_t>(fresh[ix(g)].size()) >= minimumGroup_)
                values[ix(g)] = clusterHeterogeneity(t_, fresh[ix(g)], params_.measure);
        values_ = std::move(values);
    }

    // Slot 0 is unused, and cluster 1 needs no value yet, because the first pass takes it without
    // asking choose.
    void startAsOneCluster() {
        clusters_ = clusterNumbersOfColumns(t_);
        values_.assign(2, 0.0);
    }
    void cannotDivide(std::int32_t cluster) { values_[ix(cluster)] = 0; }
    std::int32_t choose() const { return mostHeterogeneousCluster(values_); }
    std::int32_t divisionsMade() const { return static_cast<std::int32_t>(clusterCounts_.size()); }
    std::int32_t clustersMade() const { return clusterCounts_.empty() ? 1 : clusterCounts_.back(); }

    // twiner.csv's rows: the finest level first, relevés in table order.
    ClusterTableRows rows() const {
        ClusterTableRows r;
        // Counts and memberships are both turned round to stay in step: counts 2, 3 become 3, 2,
        // and a relevé that was in cluster 1 and then in 2 gives 2, 1. The memberships form one
        // flat list with divisionsMade entries for each relevé.
        r.clusterCounts.assign(clusterCounts_.rbegin(), clusterCounts_.rend());
        for (std::int32_t c = 1; c <= t_.releveCount; ++c) {
            r.sourceNumbers.push_back(t_.releveNumbers[ix(c)].sourceNumber);
            const auto& m = memberships_[ix(t_.releveNumbers[ix(c)].id)];
            r.memberships.insert(r.memberships.end(), m.rbegin(), m.rend());
        }
        return r;
    }

private:
    Table& t_;
    const CheckedParams& params_;
    std::int32_t minimumGroup_;
    std::vector<std::int32_t> clusters_;        // by column
    std::vector<double> values_;                // by cluster
    std::vector<std::int16_t> savedLevels_;     // by column, before the run
    std::vector<std::vector<std::int32_t>> memberships_;  // by relevé ID, oldest first
    std::vector<std::int32_t> clusterCounts_;   // clusters after each division
};

// The head as the loop found it, each relevé's six characters by ID. Its
// runs show the categories of one division and the hierarchy sort rebuilds
// the rows from the short headers, but what the loop makes is the cluster
// table: the head goes back to what it showed, with every relevé wherever
// it went.
class HeadAsFound {
public:
    // Must be built before the first run, while columns and head rows still belong together. The
    // rows are strings counted from 0, hence c - 1; a row shorter than the table leaves blanks.
    explicit HeadAsFound(const AppState& state)
        : numbering_(state.view.headNumbering), label_(state.view.headRowLabel) {
        const Table& t = state.table;
        byId_.assign(ix(t.releveCount) + 1, std::string(6, ' '));
        for (std::int32_t c = 1; c <= t.releveCount; ++c)
            for (std::size_t r = 1; r <= 6; ++r)
                if (const std::string& row = state.view.headerRows[r]; ix(c - 1) < row.size())
                    byId_[ix(t.releveNumbers[ix(c)].id)][r - 1] = row[ix(c - 1)];
    }
    // Puts each character under the column where its relevé stands now: if a relevé moved from
    // column 2 to column 5, its characters go to position 4 of the strings. The saved data is not
    // used up, so this can be called again.
    void restore(AppState& state) const {
        const Table& t = state.table;
        for (std::size_t r = 1; r <= 6; ++r) {
            std::string& row = state.view.headerRows[r];
            row.assign(ix(t.releveCount), ' ');
            for (std::int32_t c = 1; c <= t.releveCount; ++c) row[ix(c - 1)] = byId_[ix(t.releveNumbers[ix(c)].id)][r - 1];
        }
        state.view.headNumbering = numbering_;
        state.view.headRowLabel = label_;
    }

private:
    HeadNumbering numbering_;
    std::string label_;
    std::vector<std::string> byId_;
};

}  // namespace

std::vector<char> restoreSeparatorsAfterDivision(Table& t, std::span<const std::int16_t> levelsBefore) {
    std::vector<char> divided(ix(t.releveCount) + 1, 0);
    // The red mark tells which columns were divided, so it is read before the end of each pass
    // wipes it. levelsBefore goes by column, which fits because the unmarked columns kept their
    // places. Levels 1 0 2 on unmarked columns come back as 1 0 1.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[ix(c)].index == 1) divided[ix(c)] = 1;
        else t.releveSeparatorLevels[ix(c)] = levelsBefore[ix(c)] > 0 ? 1 : 0;
        t.releveColours[ix(c)] = ColourEntry{kWhite, 0};
    }
    return divided;
}

WeightedTwinspanParams storedWeightedTwinspanParams(const AppState& state) {
    WeightedTwinspanParams p;
    const auto take = [&state](Setting line, std::string& box) {
        if (!settingText(state, line).empty()) box = settingText(state, line);
    };
    take(Setting::twinspanPseudospecies, p.cutLevelCount);
    take(Setting::twinspanCutLevels, p.cutLevels);
    take(Setting::minimumGroupSize, p.minimumGroupSize);
    const std::string& clusters = settingText(state, Setting::twinspanClusters);
    // A stored "2" leaves the default "3" in the box. A count above what the present table allows
    // is still shown as stored; Run refuses it.
    if (!clusters.empty() && readLeadingNumber(clusters) > 2) p.clusterCount = clusters;
    if (const std::optional<int> option = storedOption(settingText(state, Setting::soerensenDissimilarity)))
        p.dissimilarity = *option;
    return p;
}

NumberField clusterCountField(const AppState& state) {
    return NumberField("Number of clusters", 3, state.table.releveCount - 1).wholeOnly();
}

std::string weightedTwinspanLimitText(const AppState& state) {
    return "Maximum No. of clusters is " + std::to_string(state.table.releveCount - 1);
}

void storeWeightedTwinspanOption(AppState& state, int dissimilarity) {
    setSettingText(state, Setting::soerensenDissimilarity, std::to_string(std::clamp(dissimilarity, 0, 2)));
}

GuiRequest openWeightedTwinspan(AppState& state, Platform& platform) {
    if (state.clusters.weightedTwinspanRunning) {
        tell(platform, "A weighted TWINSPAN classification is running; it ends when its clusters are made or "
                       "when it is cancelled.",
             MsgIcon::Information);
        return {};
    }
    closeClusterViewer(state, platform);
    const std::string& option = settingText(state, Setting::soerensenDissimilarity);
    // An empty line is a setting not made yet and passes without a message. The message is built
    // before the store, which overwrites the text it quotes.
    if (!option.empty() && !storedOption(option)) {
        std::string key(settingsKey(static_cast<int>(Setting::soerensenDissimilarity)));
        if (key.ends_with("::")) key.resize(key.size() - 2);
        tell(platform, "The settings file " + std::string(kSettingsFileName) + " holds \"" + option + "\" in its line \"" +
                           key + "\", which is none of the options 0 (Maximum), 1 (Average) and 2 (Max + Aver). " +
                           "\"Average\" is chosen.");
        storeWeightedTwinspanOption(state, 1);
    }
    return GuiRequest{.dialog = "WeightedTwinspanDialog"};
}

GuiRequest runWeightedTwinspan(AppState& state, Platform& platform, const WeightedTwinspanParams& params) {
    if (state.clusters.weightedTwinspanRunning) return nothingRan();
    // The option is stored ahead of the check, as a click on it does, so it is kept even when a
    // box is then refused.
    storeWeightedTwinspanOption(state, params.dissimilarity);
    const std::optional<CheckedParams> checked = checkParams(state, platform, params);
    // A refused box keeps nothing: the next opening of either TWINSPAN dialog shows what was last taken.
    if (!checked) return nothingRan();
    setSettingText(state, Setting::twinspanPseudospecies, params.cutLevelCount);
    setSettingText(state, Setting::twinspanCutLevels, params.cutLevels);
    setSettingText(state, Setting::minimumGroupSize, params.minimumGroupSize);
    setSettingText(state, Setting::twinspanClusters, params.clusterCount);
    // Held to the end of the function. The test at the top and the one in openWeightedTwinspan
    // read this flag, so a second loop cannot start while the progress box is open.
    FlagGuard running(state.clusters.weightedTwinspanRunning);

    Table& t = state.table;
    // These copies, the head and the undo backup must all be taken before the fill below erases
    // the separators.
    const std::vector<std::int16_t> levelsBefore = t.releveSeparatorLevels;
    const std::vector<ColourEntry> coloursBefore = t.releveColours;
    const HeadAsFound head(state);
    takeUndoBackup(state);
    std::fill(t.releveSeparatorLevels.begin(), t.releveSeparatorLevels.end(), std::int16_t{0});

    WeightedLoop loop(t, *checked);
    loop.startAsOneCluster();
    TwinspanRunParams run;
    run.answers = checked->runAnswers;
    run.colourIndex = 1;
    run.makeSeparators = true;
    run.withinLoop = true;

    GuiRequest request;
    bool cancelled = false;
    bool failed = false;
    std::string notKept;
    std::int32_t chosen = 1;
    {
        ProgressScope scope(platform.ui, "Weighted TWINSPAN classification");
        while (loop.divisionsMade() < checked->divisionsWanted && chosen > 0) {
            // Asked before each division, so a cancel here leaves the table as the last complete
            // division made it.
            if (!scope.report(loop.divisionsMade(), checked->divisionsWanted)) {
                cancelled = true;
                break;
            }
            loop.mark(chosen);
            const TwinspanRunResult result = runTwinspan(state, platform, run);
            // Done for every outcome, cancelled and failed runs included; otherwise the red marks
            // would stay in the table and the other clusters would not get their separators back.
            const std::vector<char> divided = loop.restoreAfterRun();
            // The folder holds the output of the last run that got as far as keeping.
            if (result.outcome == TwinspanOutcome::Applied || result.outcome == TwinspanOutcome::NoDivision)
                notKept = result.notKept;
            if (result.outcome == TwinspanOutcome::Cancelled) {
                cancelled = true;
                break;
            }
            if (result.outcome == TwinspanOutcome::Failed) {
                if (result.askForProgram) request.optionsTab = 6;
                failed = true;
                break;
            }
            if (result.outcome == TwinspanOutcome::NoDivision) loop.cannotDivide(chosen);
            else loop.recordDivision(divided);
            // A result of 0 or less means that no cluster is left to divide, and it ends the loop.
            chosen = loop.choose();
        }
    }
    if (!notKept.empty()) tell(platform, notKept);
    head.restore(state);
    const std::int32_t made = loop.divisionsMade();
    if (made > 0) state.tableModified = true;
    if (made == 0) {
        // Nothing was divided: the table goes back to how it was before Run.
        t.releveSeparatorLevels = levelsBefore;
        t.releveColours = coloursBefore;
        if (!cancelled && !failed)
            tell(platform, "TWINSPAN divided none of the relev\xE9s (minimum group size " +
                               checked->runAnswers.minimumGroupSize + "). The table stays as it was.",
                 MsgIcon::Information);
        return request;
    }
    // The divisions made so far stay in the table, but no cluster rows are handed over. After a
    // failure the request may carry the Options tab.
    if (cancelled || failed) return request;
    // Example: 5 clusters asked for make 4 divisions wanted; if the loop runs dry after 2, the
    // text names 2 divisions and 3 clusters.
    if (made < checked->divisionsWanted)
        tell(platform, "No further cluster can be divided (minimum group size " + checked->runAnswers.minimumGroupSize +
                           "): " + std::to_string(made) + " division" + (made == 1 ? "" : "s") + " made, " +
                           std::to_string(loop.clustersMade()) + " clusters.",
             MsgIcon::Information);

    const std::string folder = state.runFolder.empty() ? state.programFolder : state.runFolder;
    HandOverOptions options;
    options.bannerTitle = kModifiedTwinspanTitle;
    // Undo has to lead back to the table before the loop; a backup taken now would hold the
    // divided one.
    options.undoBackupTaken = true;
    request = handOverClusterRows(state, platform, (fs::path(folder) / "twiner.csv").string(), ClusterTableLayout::Twiner,
                                  loop.rows(), options);
    // Restored again in case the hand-over rewrote the head. The columns are looked up afresh by
    // ID, so a changed order does no harm.
    head.restore(state);
    return request;
}

}  // namespace kavro
