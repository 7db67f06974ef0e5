#pragma once
// Analysis > CLUSTER ANALYSIS > MULVA: the relevés of one colour clustered
// by the bundled engine (kavro-cluster mulva) or by the program that the
// mulvaPath setting names, fed mulva.ope on its standard input in a private
// run folder beside mulva.dat; its prinda sorts the relevés into MULVA's
// sequence with separators between the clusters. Over an interval the runs
// for N, N - 1, ..., 2 clusters are gathered by relevé into mulva.csv for
// the cluster-partition viewer. And Sorting > Sort Relevés by Clusters >
// MULVA, which applies a prinda to the relevés of the last MULVA data file
// written.

#include <cstdint>
#include <string>

#include "core/app/command.h"
#include "core/classification/mulva_result.h"
#include "core/export/mulva_matlab.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// The dialog's choices.
struct MulvaParams {
    std::int32_t colourIndex = 0;
    MulvaScale scale = MulvaScale::PresenceAbsence;
    int scalar = 0;         // scalar transformation 0..3 (ordinal and percentage scales)
    int vector = 0;         // vector transformation 0..4 (ordinal and percentage scales)
    int resemblance = 14;   // MULVA's code: 11..17, 21..24
    int linkage = 1;        // 0 single, 1 complete, 2 Ward's method
    std::string clusters;   // the number box
    bool interval = false;  // "Interval 2-N"
};

// The code of resemblance option index 1..11: 11..17, then 21..24.
int mulvaResemblanceCode(int optionIndex);
inline constexpr int kFspaDistance = 24;

// The 26 lines of mulva.ope for a run of `clusters` clusters.
std::string mulvaAnswerText(const MulvaParams& params, std::int32_t clusters);

// The program a run starts: mulvaPath when set, else kavro-cluster beside the program.
std::string mulvaProgram(const AppState& state);

struct MulvaRunResult {
    GuiRequest request;        // the viewer after an interval, or Options on its paths tab
    bool closeDialog = false;  // the run is over (or its files written for FSPA)
};

// "&Continue >>>": checks (the program, three relevés or more, a whole
// number of clusters from 2 to the relevés less one), then every run of
// the interval (one without it) in one private folder, each prinda read
// once and checked against the records written; Cancel or a failure leaves
// the table as it was. Only then the undo backup, the table sorted by the
// last run, and over an interval the memberships by relevé handed to the
// viewer as mulva.csv (an open viewer closed first). FSPA-Distance is not
// run: mulva.dat and mulva.ope are written where the user chooses.
MulvaRunResult runMulva(AppState& state, Platform& platform, const MulvaParams& params);

// Sorting > Sort Relevés by Clusters > &MULVA: a chosen prinda sorts the
// relevés of the last MULVA data file written, which must still be in the table.
GuiRequest sortByMulvaResult(AppState& state, Platform& platform);

// Keeps the relevés of a MULVA data file just written as the MULVA relevé list.
void keepMulvaReleveList(AppState& state, const std::vector<std::int32_t>& releveIds);

// "MULVA (Optimised for Version 5.1)": the dialog, modeless.
GuiRequest showMulvaClusterDialog(AppState& state, Platform& platform);

}  // namespace kavro
