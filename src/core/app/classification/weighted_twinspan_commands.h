#pragma once
// Analysis > TWINSPAN > Weighted TWINSPAN Classification: the relevés are
// divided run by run, each TWINSPAN run splitting only the most
// heterogeneous cluster at one level, until the clusters asked for exist;
// the memberships after every division go to the cluster-partition viewer
// as twiner.csv, titled "Modified TWINSPAN Analysis".

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/platform/number_entry.h"

namespace kavro {

struct AppState;
struct Table;

// The dialog's boxes as typed, and its option.
struct WeightedTwinspanParams {
    std::string cutLevelCount = "3";     // "Pseudospecies cut levels:"
    std::string cutLevels = "0 5 25";    // "Values of cut levels:"
    std::string minimumGroupSize = "5";  // "Minimum group size:"
    std::string clusterCount = "3";      // "Number of clusters:"
    int dissimilarity = 1;               // 0 "Maximum", 1 "Average", 2 "Max + Aver"
};

// The boxes at load: settings lines 112, 113, 114, 116 and 117, or the
// defaults ("3", "0 5 25", "5", "3", "Average"); a stored cluster count
// of 2 or less shows "3", an option other than 0, 1 or 2 "Average". The
// boxes' texts are checked by Run.
WeightedTwinspanParams storedWeightedTwinspanParams(const AppState& state);

// "Maximum No. of clusters is " and the relevés less one.
std::string weightedTwinspanLimitText(const AppState& state);

// "Number of clusters:" takes a whole number from 3 to the relevés less
// one; Run refuses another number, and text that is none, naming that range.
NumberField clusterCountField(const AppState& state);

// An option chosen: kept in settings line 117 at once.
void storeWeightedTwinspanOption(AppState& state, int dissimilarity);

// The menu entry: refused while a loop runs; otherwise the viewer closes
// under its own rules and the dialog opens. Nothing of the table changes.
// An option in settings line 117 other than 0, 1 or 2 is told, naming the
// line, and replaced by 1 ("Average").
GuiRequest openWeightedTwinspan(AppState& state, Platform& platform);

// "&Run TWINSPAN": checks the boxes (the number of clusters in
// clusterCountField, then the others as readCutLevelBoxes takes them;
// nothing changes and nothing is stored when one is refused), stores them, takes
// one undo backup, makes the whole table one white cluster without separators and runs the loop under one progress box
// counting the divisions. Cancel ends the loop keeping the divisions made
// (none made: the table as before). When no cluster can be divided any
// more the loop ends early and hands over the levels made. However it ends,
// the head shows what it showed before Run (numbering, label and each
// relevé's six characters), not the categories of the loop's last run.
// Returns the
// request that shows the viewer (or the Options tab of the program paths);
// `cancelled` when a box was refused and nothing ran.
GuiRequest runWeightedTwinspan(AppState& state, Platform& platform, const WeightedTwinspanParams& params);

// One step of the loop, after the run that divided the red cluster (colour
// index 1): every other column gets back the clusters it had before the run
// (level 1 where levelsBefore, by column, is above 0, none elsewhere), the
// divided cluster keeps the separators of its division, and every column
// goes white. Returns which columns held the divided cluster (1), by column.
std::vector<char> restoreSeparatorsAfterDivision(Table& table, std::span<const std::int16_t> levelsBefore);

inline constexpr const char* kModifiedTwinspanTitle = "Modified TWINSPAN Analysis";

}  // namespace kavro
