#pragma once
// The hand-over of a cluster table to the cluster-partition viewer, and what
// the viewer holds while it is loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/view/display_list.h"

namespace kavro {

// A cluster table waiting for the viewer. Only a producer's hand-over sets
// the path; no file dialog changes it.
struct ClusterResult {
    std::string path;     // the copy under clusters/ in the per-user data folder
    bool loaded = false;  // a result waits: the viewer reads it without asking
    bool kept = false;    // closed with No: "&PC-ORD" brings it back
};

inline constexpr const char* kClusterViewerTitle = "PC-ORD cluster analysis";

struct ClusterViewerState {
    bool loaded = false;  // the window exists: its list and path hold
    bool shown = false;
    std::string path;
    std::shared_ptr<const ClusterTable> clusters;  // the table read on loading, validated
    std::vector<std::string> levels;               // the list: level names, finest first
    std::int32_t currentLevel = -1;                // list index, -1 none
    std::vector<bool> selectedLevels;
    bool copyToShortHead = false;       // "Cop&y cluster No. to the Short head"
    bool closeAfterSelection = false;   // "Cl&ose this form after selection"
    bool treeMode = false;              // the dendrogram stands on the canvas
    // The dendrogram as built when the tree was switched on, replayed by
    // every redraw while the tree lasts (for the canvas size it was built for).
    std::shared_ptr<const DisplayList> tree;
    std::string bannerTitle = kClusterViewerTitle;
};

// The relevés of the last MULVA data file written (by the MULVA dialog or
// File > Export), record by record: their IDs and, to tell whether the
// table still holds them, their source numbers.
struct MulvaReleveList {
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> sourceNumbers;
};

// What the DELMORA partition optimisation keeps between its commands.
struct DelmoraState {
    // The header field last put into the short headers as the external variable.
    std::string selectedHeaderField;
    // The environmental values taken by "Load env. data", by relevé ID, and
    // the table they belong to (its file and its relevés' source numbers).
    bool envLoaded = false;
    std::vector<double> envValues;
    std::string envTableFile;
    std::vector<std::int32_t> envSourceNumbers;
    // The result file being written or shown.
    std::string resultPath;
};

struct ClusterAnalysisState {
    ClusterResult result;
    MulvaReleveList mulvaReleves;
    ClusterViewerState viewer;
    // Step counter of timer-driven runs; 40 once the viewer has read a table.
    std::int32_t externalRunStep = 0;
    // The weighted TWINSPAN loop runs: its menu entry is refused meanwhile.
    bool weightedTwinspanRunning = false;
    DelmoraState delmora;
};

}  // namespace kavro
