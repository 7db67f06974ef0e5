#pragma once
// Analysis > Total Inertia/Euclidean Distance/Beta-Diversity: samples of one
// relevé group or one relevé colour, drawn by random selection or bootstrap
// and measured over 1 to 1000 iterations; the averages for the dialog's
// labels and the averaged Whittaker value appended to the clipboard.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/similarity/beta_diversity.h"

namespace kavro {

struct AppState;

enum class BetaSelectionMode { Group, Colour };
enum class BetaSampling { RandomSelection, Bootstrap };
enum class BetaSavedData { Averages, JaccardPairs };

struct BetaDiversityParams {
    BetaSelectionMode mode = BetaSelectionMode::Group;
    std::int32_t group = 1;       // chosen group number
    std::int32_t colour = 0;      // chosen relevé colour index
    std::int32_t releves = 1;     // relevés drawn per iteration
    std::string iterations = "1";  // the iterations box as typed
    BetaSampling sampling = BetaSampling::RandomSelection;
    BetaTransformation transformation = BetaTransformation::None;
    BetaSavedData saved = BetaSavedData::Averages;
};

// Result labels in the dialog's order: total inertia, Euclidean distance,
// Whittaker, Jaccard, Sorensen, Harrison, Williams.
inline constexpr int kBetaResults = 7;

// The headings of the list's columns: the names of the seven measures over
// the iteration rows, or the columns of the Jaccard pair rows.
std::vector<std::string> betaListHeadings(BetaSavedData saved);

// The least number of relevés a sample is drawn with: the measures compare
// its relevés in pairs.
inline constexpr std::int32_t kBetaLeastReleves = 2;

struct BetaDiversityOutcome {
    enum class Status {
        Measured,
        Cancelled,      // labels, list and clipboard as they were
        Refused,        // the iterations box holds no count of 1..1000 (message shown)
        TooFewReleves,  // fewer relevés per sample than kBetaLeastReleves (message shown); all as it was
        TooManyReleves,  // random selection of more relevés than the selection holds (message shown); all as it was
        EmptySelection,  // the chosen group or colour holds no relevé (message shown); all as it was
    };
    Status status = Status::Cancelled;
    std::array<std::string, kBetaResults> labels;
    std::vector<std::vector<std::string>> list;  // rows of cells under the headings
    std::vector<std::string> headings;           // empty when the list is left empty
};

// The dialog's group numbers (index = display column) under the separator
// hierarchy now; a separator after the last column opens no group.
std::vector<std::int32_t> betaGroupNumbers(const AppState& state);
std::int32_t betaGroupCount(const std::vector<std::int32_t>& numbers);
std::int32_t betaGroupSize(const std::vector<std::int32_t>& numbers, std::int32_t group);
// Relevés whose colour index is the one given.
std::int32_t betaColourCount(const AppState& state, std::int32_t colour);

// The iterations box: a whole number from 1 to 1000.
NumberField betaIterationsField();
// The iteration count the box's text gives, when betaIterationsField takes it.
std::optional<std::int32_t> betaIterationCount(const std::string& text);
// The check when the box loses focus: a text betaIterationsField refuses
// shows its message; false then, and the dialog puts "100" into the box.
bool checkBetaIterations(Platform& platform, const std::string& text);

// Calculate: seeds the generator with the whole seconds since midnight mod
// 1000, draws and measures every iteration under a progress box with Cancel.
// A group or colour without relevés is refused naming it, and random
// selection of more relevés than it holds naming the most it takes.
BetaDiversityOutcome calculateBetaDiversity(const AppState& state, Platform& platform,
                                            const BetaDiversityParams& params);

// The menu item: shows BetaDiversityDialog.
GuiRequest openBetaDiversity(AppState& state, Platform& platform);

}  // namespace kavro
