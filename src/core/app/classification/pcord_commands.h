#pragma once
// Analysis > CLUSTER ANALYSIS > PC-ORD: the relevés of one colour clustered
// hierarchically by the bundled engine kavro-cluster. The relevés go to it
// as a Cornell condensed file (temp.cc!) in a private run folder, with the
// distance measure, the linkage method, beta and the number of groups as
// arguments; its cluster table is checked whole before anyone sees it.
// Continue of the dialog writes the table to the chosen output file and
// hands it to the cluster-partition viewer; the DELMORA series clusters
// through clusterWithPcOrd and applies nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/classification/cluster_table.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The dialog's choices, as its boxes hold them.
struct PcOrdParams {
    std::int32_t colourIndex = 0;      // relevés of this colour index are clustered
    int distance = 3;                  // 0 Sorensen .. 6 Chi-squared
    int linkage = 5;                   // 0 Nearest Neighbor .. 7 McQuitty's Method
    int transformation = 0;            // 0 power, 1 pseudospecies, 2 logarithm, 3 floating cut level
    std::string power = "0.5";         // exponent p of the power transformation
    std::string cutLevels = "0 5 25";  // pseudospecies cut levels, blank-separated
    std::string beta = "-0.25";        // Flexible Beta only
    std::string clusters;              // number of clusters wanted
    std::string outputPath;            // where Continue writes the cluster table
};

inline constexpr int kFlexibleBeta = 6;
inline constexpr int kWardsMethod = 5;

// The dialog at load: settings lines 90..95 or their defaults, the main
// window's relevé colour, and as many clusters as that colour has relevés
// less one.
PcOrdParams storedPcOrdParams(const AppState& state);

// What Continue refuses the parameters with; an empty message when they can run.
struct PcOrdCheck {
    std::string message;
    std::string title;
    MsgIcon icon = MsgIcon::Information;
    bool resetBeta = false;  // the beta box goes back to "-0.25"
    bool ok() const { return message.empty(); }
};

// The box of the power p: a number of at least 0.
NumberField powerField();

// The box of Flexible Beta's beta: a number from -1 to below 1.
NumberField flexibleBetaField();

// The box of the pseudospecies cut levels, read by readCutLevels.
inline constexpr const char* kPcOrdCutLevelsBox = "Pseudospecies cut levels";

// The box of the number of clusters: a whole number from 2 to the colour's
// relevés less one.
NumberField pcOrdClusterCountField(const AppState& state, std::int32_t colourIndex);

// The checks of Continue, in its order (Ward's method with a Sorensen or
// Jaccard distance, "(" or ")" in an output path that is given, for
// Flexible Beta a beta that flexibleBetaField refuses, for the power
// transformation a power p that powerField refuses, for the pseudospecies
// cut levels a text that readCutLevels refuses, fewer than three relevés, a
// number of clusters that pcOrdClusterCountField refuses; each told by the
// shared number entry's message), then whether the transformed relevés fit the exchange file and
// their numbers name each relevé once. Reads the table; changes nothing.
PcOrdCheck checkPcOrdParams(const AppState& state, const PcOrdParams& params);

// The number of groups the engine makes: the box's number, which the checks
// hold to pcOrdClusterCountField.
std::int32_t pcOrdGroupCount(const AppState& state, const PcOrdParams& params);

enum class PcOrdOutcome {
    Clustered,  // the engine's cluster table is in the result, checked
    Cancelled,  // the user cancelled: the engine was ended (told)
    Failed,     // refused, or the engine failed or timed out (told)
};

struct PcOrdRunResult {
    PcOrdOutcome outcome = PcOrdOutcome::Failed;
    bool resetBeta = false;
    // The cluster table as the engine wrote it, and as read: one line per
    // relevé of the colour, named by its source number, groups K down to 2.
    std::string tableText;
    std::shared_ptr<const ClusterTable> clusters;
    std::int32_t groups = 0;
};

// Checks, writes temp.cc! into a fresh private folder, runs the engine there
// under a progress box with Cancel (the running clock stands still
// meanwhile) and checks its cluster table whole. Touches neither the table
// nor the viewer; one run at a time.
PcOrdRunResult clusterWithPcOrd(AppState& state, Platform& platform, const PcOrdParams& params);

struct PcOrdContinueResult {
    GuiRequest request;      // shows the viewer when a result was handed over
    bool resetBeta = false;  // the beta box goes back to "-0.25"
    bool handedOver = false; // the dialog closes
};

// "&Continue >>>": checks; the
// choices go to settings lines 90..95; an existing output file is replaced
// only after asking; a loaded viewer is closed; then the run, and only a
// checked cluster table is written to the output path (a temporary file
// renamed) and handed to the viewer.
PcOrdContinueResult continuePcOrd(AppState& state, Platform& platform, const PcOrdParams& params);

// "Chan&ge path": the save dialog for the cluster table; nothing when cancelled.
std::optional<std::string> choosePcOrdOutput(Platform& platform, const std::string& current);

// The engine that clusters: kavro-cluster beside the program.
std::string clusterEngineProgram(const AppState& state);

// "Analysis > CLUSTER ANALYSIS > PC-ORD": the dialog, modeless.
GuiRequest showPcOrdClusterDialog(AppState& state, Platform& platform);

}  // namespace kavro
