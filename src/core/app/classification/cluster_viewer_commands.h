#pragma once
// The cluster-partition viewer ("ClusterPartitionViewer") and the hand-over
// of cluster tables to it. Every producer of a hierarchical classification
// (the weighted TWINSPAN loop, MULVA over an interval, PC-ORD, the SYN-TAX
// reader) writes a cluster table and calls handOverClusterResult once; the
// viewer sorts the relevés by the hierarchy and lists the levels, and the
// user cuts the table at one of them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/classification/cluster_table.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct HandOverOptions {
    // The banner title of the viewer ("Modified TWINSPAN Analysis"); empty keeps "PC-ORD cluster analysis".
    std::string bannerTitle;
    // The producer has taken the undo backup before it reordered anything:
    // the viewer's load keeps it, so Undo goes back to before the producer.
    bool undoBackupTaken = false;
};

// Hands the finished cluster table at `path` to the viewer: a copy goes to
// clusters/ in the per-user data folder (so a kept result outlives the
// producer's run folder) and waits there; a viewer that is not loaded loads
// it without asking, one that is loaded is only brought up. Returns the
// request that shows the viewer. A file that cannot be copied is told and
// handed over as it lies.
GuiRequest handOverClusterResult(AppState& state, Platform& platform, const std::string& path,
                                 const HandOverOptions& options = {});

// Writes `rows` as a cluster table of that layout to `path` (safely: a
// temporary file renamed over the old one) and hands it over; a file that
// cannot be written is told and nothing is handed over.
GuiRequest handOverClusterRows(AppState& state, Platform& platform, const std::string& path, ClusterTableLayout layout,
                               const ClusterTableRows& rows, const HandOverOptions& options = {});

// Sorting > Sort Relevés by Clusters > &PC-ORD: a kept result waits again;
// the viewer is shown (loading the waiting result, or asking for a cluster
// table); a kept result sorts the relevés again.
GuiRequest reopenClusterResult(AppState& state, Platform& platform);

// The hierarchy sort of the loaded table (classified relevés first, every
// cluster of every level one block, the others behind them in their order).
void sortByClusterHierarchy(AppState& state);

// "&Create Clusters" and a double click on a level: cuts the table at the
// current level with level-1 separators; with copyToShortHead every relevé's
// short header takes its cluster number ("------" without one); with
// closeAfterSelection the viewer hides. A cluster number wider than the short
// header (above 999999) is refused with a message before anything changes:
// false then, and when there is no level to apply.
bool applyClusterLevel(AppState& state, Platform& platform);

// Cuts the table at list index `level` (0-based) without short headers and
// without hiding the viewer: for a series of partitions scored one by one.
void cutTableAtClusterLevel(AppState& state, std::int32_t level);

// "&Crispness for All Clusters": applies each selected level from the last
// list item to the first and puts the crispness of each partition on the
// clipboard, one line per level. Every selected level is checked first: when
// one cannot be applied it is told, and neither the table nor the clipboard
// is touched.
void crispnessForSelectedLevels(AppState& state, Platform& platform);

// "&Help": how to make the cluster table in PC-ORD.
void showClusterViewerHelp(Platform& platform);
std::string clusterViewerHelpText();

// Closing the viewer (Ca&ncel, or a producer that unloads it): a waiting
// result asks "Discard results of current Cluster Analysis?"; No keeps it
// for "&PC-ORD", Yes drops it. The table stays as the last level left it.
void closeClusterViewer(AppState& state, Platform& platform);

// The "&Tree" toggle: true draws the dendrogram over the canvas (the main
// window is disabled meanwhile); false brings the table back. Returns the
// new state: a current level without any cluster number above 0 draws
// nothing and stays in list mode.
bool switchClusterTree(AppState& state, bool pressed);

// Sorting > Sort Relevés by Clusters > &SYN-TAX 2000: asks for dendrogram.den
// and sequence.dat, checks both against the table, sorts the relevés along
// the sequence and hands the levels over as syntax.csv (in this run's folder).
GuiRequest sortBySyntaxResults(AppState& state, Platform& platform);

}  // namespace kavro
