#pragma once
// The DELMORA partition optimisation: the criteria behind the cluster
// viewer's two DELMORA buttons, the scores of a classification's levels for
// 2..N clusters, and the result file for the results viewer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/app/classification/pcord_commands.h"
#include "core/app/command.h"
#include "core/classification/cluster_table.h"
#include "core/formats/delmora_files.h"

namespace kavro {

struct AppState;

enum class DelmoraCriterion { External, Internal };

// The external variable of each relevé ID (index 0 unused): its short
// header read as a leading number, 0 when it holds none.
std::vector<double> shortHeaderNumbers(const AppState& state);

// The scores of a classification's levels for c = 2..largest clusters
// (element c - 2): the level at position c - 2 from the finest's end of the
// table's list (the last level is the one of 2 clusters); a level the table
// does not have, or one that cannot be scored, gives an empty score.
// valuesById holds the external variable by relevé ID.
std::vector<std::optional<double>> delmoraLevelScores(const AppState& state, const ClusterTable& clusters,
                                                      std::int32_t largest, DelmoraCriterion criterion,
                                                      std::span<const double> valuesById);

// "&DELMORA (External)" of the cluster viewer, after the header field was
// chosen (or skipped): every selected level from the last list entry up is
// cut into the table and scored on the short headers; the table of scores
// goes to the clipboard and a message says so.
void delmoraExternalForSelectedLevels(AppState& state, Platform& platform);

// "DELMORA (&Internal)": the same on the species' presences; one score a
// line on the clipboard, no message.
void delmoraInternalForSelectedLevels(AppState& state, Platform& platform);

// The clipboard texts of the two buttons (lines ended by LF).
std::string externalScoresText(const std::string& tablePath, const std::string& variable,
                               const std::vector<std::optional<double>>& scores);
std::string internalScoresText(const std::vector<std::optional<double>>& scores);

// A result file for the results viewer: read and checked whole; its first
// line must name the table in memory (both paths made canonical); it needs
// two numbers of clusters at least and a set scored at two neighbouring
// ones (a curve to draw). The text goes to the clipboard. Told and nothing
// when it cannot be shown.
std::optional<DelmoraResult> loadDelmoraResultFile(AppState& state, Platform& platform, const std::string& path);

// "&Open DELMORA file": the file dialog, then loadDelmoraResultFile; the
// path becomes the result path.
std::optional<DelmoraResult> chooseDelmoraResultFile(AppState& state, Platform& platform);

// Analysis > CLUSTER ANALYSIS > Results of DELMORA Analysis: the viewer,
// while a table is loaded.
GuiRequest showDelmoraResults(AppState& state, Platform& platform);

inline constexpr const char* kDelmoraOtherTable = "The loaded DELMORA file was made from a different table file.";

}  // namespace kavro

namespace kavro {

// ---- The run driver: a list of parameter sets, each clustered and scored ----

// What clustering one parameter set gave: a checked cluster table (lines
// by the relevés' source numbers, levels finest first), or nothing (the
// user cancelled, or a failure that was told).
struct DelmoraClustering {
    std::shared_ptr<const ClusterTable> clusters;
    bool cancelled = false;
};
// Clusters the relevés by one set without touching the table.
using DelmoraClusterer = std::function<DelmoraClustering(AppState&, Platform&, const DelmoraParameterSet&)>;
// Why a set cannot run ("" when it can), as the cluster dialog's Continue
// would refuse it.
using DelmoraSetCheck = std::function<std::string(const AppState&, const DelmoraParameterSet&)>;

inline constexpr std::int32_t kDelmoraLargestClusters = 50;  // "No. of analysed clusters:" unless fewer relevés

struct DelmoraRunParams {
    std::vector<DelmoraParameterSet> sets;
    std::string largestClusters = std::to_string(kDelmoraLargestClusters);  // "No. of analysed clusters:"
    DelmoraCriterion criterion = DelmoraCriterion::External;
    std::int32_t releveCount = 0;        // relevés the sets cluster (of the chosen colour)
};

enum class DelmoraRunOutcome {
    Written,        // the result file and the clipboard hold the scores
    NeedsEnvData,   // external, and no values of this table were taken: Load env. data first
    Refused,        // a box or a set was refused (told); nothing ran
    Stopped,        // cancelled or a set failed: nothing written
};

// "No. of analysed clusters:" as the driver opens: kDelmoraLargestClusters,
// or the most that the relevés of the colour allow (their number less one,
// 2 at the least) where that is fewer.
std::string startingLargestClusters(const AppState& state, std::int32_t colourIndex);

// The result file proposed: the table's path with the extension "opt" in
// place of its own (the rest as it stands).
std::string proposedDelmoraResultPath(const AppState& state);

// "&Load env. data" once the header field went into the short headers (a
// No or a cancelled chooser takes nothing): the short headers as numbers
// become the values of this table, the field the external variable.
void takeEnvironmentalValues(AppState& state, const std::string& fieldName);
// Whether values taken belong to the table in memory.
bool environmentalValuesFit(const AppState& state);

// "&Run list of classifications": checks N (2 .. the relevés less one), the
// list (1..100 sets) and every set, asks for the result file (".opt" added
// to a name without an extension, asking before it replaces a file), then clusters
// each set in turn under one progress box (Cancel stops, a failing set
// stops naming it) and scores its levels for 2..N clusters; the table stays
// as it was. The result file is written whole, its text put on the clipboard.
DelmoraRunOutcome runDelmora(AppState& state, Platform& platform, const DelmoraRunParams& params,
                             const DelmoraSetCheck& check, const DelmoraClusterer& cluster);

// ---- Parameter sets of the PC-ORD cluster analysis ----

// A set from the cluster dialog's choices: its description ("Transf.: ...
// Clus.: ...   Dist.: ...   Method: ...") and fields 1..6.
DelmoraParameterSet delmoraSetOf(const PcOrdParams& params);
// The choices a set holds, on the relevés of that colour; nothing when its
// indexes are not whole numbers in range.
std::optional<PcOrdParams> pcOrdParamsOf(const DelmoraParameterSet& set, std::int32_t colourIndex);
// Why the cluster dialog's Continue would refuse the set ("" when it runs).
std::string delmoraSetProblem(const AppState& state, const DelmoraParameterSet& set, std::int32_t colourIndex);
// The set clustered by the PC-ORD run, touching neither the table nor the viewer.
DelmoraClustering clusterDelmoraSet(AppState& state, Platform& platform, const DelmoraParameterSet& set,
                                    std::int32_t colourIndex);
// The number of relevés of a colour.
std::int32_t relevesOfColourIndex(const AppState& state, std::int32_t colourIndex);

// "&Save selection" / "&Open selection": the PAR file through the file dialog.
void saveDelmoraParameters(AppState& state, Platform& platform, const std::vector<DelmoraParameterSet>& sets);
std::optional<std::vector<DelmoraParameterSet>> openDelmoraParameters(AppState& state, Platform& platform);

// "&Load env. data", first step: the question; true for Yes.
bool askForEnvironmentalData(Platform& platform);

// Analysis > CLUSTER ANALYSIS > DELMORA Analysis: the run driver with the
// cluster dialog beside it, while a table is loaded.
GuiRequest showDelmoraRunDialog(AppState& state, Platform& platform);

}  // namespace kavro
