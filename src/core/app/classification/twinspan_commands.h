#pragma once
// Analysis > TWINSPAN: the relevés of one colour classified by the TWINSPAN
// engine in a private folder, the result read, checked whole and applied
// (relevés gathered and ordered by division code, species too if asked,
// separators between the groups, the categories in the header rows); and
// Sorting > Sort Relevés by Clusters > TWINSPAN, which applies an earlier
// output file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/command.h"
#include "core/classification/twinspan_input.h"
#include "core/platform/number_entry.h"

namespace kavro {

struct AppState;

// The run dialog's choices.
struct TwinspanRunParams {
    TwinspanRunAnswers answers;
    std::int32_t colourIndex = 0;  // relevés of this colour index are classified
    bool speciesSorting = false;   // "   Species sorting"
    bool makeSeparators = true;    // "   Make separators"
    // One division of the weighted loop: the loop took the undo backup and
    // keeps the user's settings lines; a run that divides nothing is the
    // loop's to tell.
    bool withinLoop = false;
    // Called once the checks have passed, before the run's files are
    // written: a refused run never calls it.
    std::function<void()> started;
};

enum class TwinspanOutcome {
    Applied,     // the classification is applied to the table
    NoDivision,  // the engine ran and divided nothing: the table is unchanged
    Cancelled,   // the user cancelled: the engine is ended, the table unchanged
    Failed,      // refused or failed, and told: the table unchanged
};

struct TwinspanRunResult {
    TwinspanOutcome outcome = TwinspanOutcome::Failed;
    // The engine is not there: the Options dialog should open on its paths tab.
    bool askForProgram = false;
    // Why the output of a run that ended well could not be kept; "" when it was.
    std::string notKept;
};

// Checks the colour, the parameters (their boxes as readCutLevelBoxes and
// maximumLevelField take them), the table's relevés against the input
// file's limits and the engine; keeps the boxes in the settings once they
// were taken (a refused box keeps nothing), writes the input and
// answer files into a fresh private folder, runs the engine there (Cancel
// ends it), reads and checks its output whole, keeps a good output's files
// in the per-user folder "twinspan" (with the origin file that names the
// table they were made from), and only then takes the undo backup,
// sets the separator hierarchy and applies the result; an output that
// cannot be kept is told once the result is applied. One run at a time.
TwinspanRunResult runTwinspan(AppState& state, Platform& platform, const TwinspanRunParams& params);

// The engine a run starts: twinspanPath when set, else kavro-twinspan
// beside the program.
std::string twinspanProgram(const AppState& state);
// The per-user folder where the last good output is kept.
std::string keptTwinspanFolder(const AppState& state);

// The dialog's boxes at load: settings lines 112..115, or their defaults.
TwinspanRunAnswers storedTwinspanAnswers(const AppState& state);

// Sorting > Sort Relevés by Clusters > TWINSPAN: a chosen output file's
// sample classification orders and separates the relevés of the table. An
// output kept by a run (described by the origin file beside it, or marked
// by an older version's first line) is matched by relevé ID, any other file
// by the relevés' source-database numbers; a file that matches no relevé
// changes nothing. A kept output made from another table than the open one
// (another file, or other relevé IDs or source numbers) sorts only when the
// user answers Yes. Nothing happens on a table without relevés.
GuiRequest sortByTwinspanOutput(AppState& state, Platform& platform);

// The box of the cut levels' values, as both TWINSPAN dialogs name it.
inline constexpr const char* kCutLevelsBox = "Values of cut levels";

// "Minimum group size:" of both TWINSPAN dialogs: a whole number from 2 to 10000.
NumberField minimumGroupSizeField();
// "Maximum level of divisions:": a whole number from 1 to 15.
NumberField maximumLevelField();

// The three boxes both TWINSPAN dialogs ask first, as taken.
struct CutLevelBoxes {
    int count = 0;
    CutLevelsRead levels;
    int minimumGroupSize = 0;
    // The levels one blank apart, each as typed: what a run is handed.
    std::string levelsText() const;
};
// Reads them in their order on screen: the count (cutLevelCountField), the
// levels (readCutLevels, as many as the count) and the minimum group size.
// Nothing after the one message refusing the first box that is wrong.
std::optional<CutLevelBoxes> readCutLevelBoxes(UserInterface& ui, std::string_view count, std::string_view levels,
                                               std::string_view minimumGroupSize);

inline constexpr const char* kTwinspanNotDefined = "The TWINSPAN program was not defined!!! Please select correct path.";

}  // namespace kavro
