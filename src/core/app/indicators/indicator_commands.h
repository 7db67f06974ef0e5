#pragma once
// The Indicator Values menu and the commands of its two windows: the
// initiation of the species codes and the indicator values of one relevé
// with its head button and exports.

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/formats/ellenberg_table.h"
#include "core/indicators/ecological_export.h"
#include "core/indicators/ellenberg_fill.h"

namespace kavro {

struct AppState;

inline constexpr const char* kIndicatorPickPrompt =
    "Now select any relev\xE9 from the table, please. The average indicator values will be calculated after your "
    "selection.";
inline constexpr const char* kEcologicalAnalysisPrompt =
    "Now select any species and relev\xE9 from the table. The form will be displayed after your selection.";

// ---- menu ----
// "&Initiation": the initiation window, with at least two relevés.
GuiRequest showIndicatorInitiation(AppState& state, Platform& platform);
// "Calculation for &Relevés": arms the pick that opens the relevé's indicator values.
GuiRequest armIndicatorValuesPick(AppState& state, Platform& platform);
// "Calculation for &Species": the species' values recalculated from its
// relevés (SpeciesRecalculationDialog), with at least two relevés.
GuiRequest showSpeciesRecalculation(AppState& state, Platform& platform);
// "Correction for Species Values": the correction window
// (IndicatorCorrectionDialog, modeless), after showing the mark prefixes:
// the correction compares names that carry them.
GuiRequest showIndicatorCorrection(AppState& state, Platform& platform);
// "&Ecological Analysis": arms the pick of the ecological-analysis window.
GuiRequest armEcologicalAnalysisPick(AppState& state, Platform& platform);
// "&Optimum Models": runOptimumModels (response_curve_commands.h).

// ---- the initiation window ----
// The codes the window edits: a copy that Ok installs and Cancel drops.
struct IndicatorInitiation {
    IndicatorCodes codes;
    std::string lastFile;             // the file last chosen in the window
    std::optional<EllenbergTable> browse;  // the file of the browse panel
};
IndicatorInitiation beginIndicatorInitiation(const AppState& state);

// "&EIV through number" / "EIV through name": asks for the file, fills the
// copy and tells how many species received values; a file that is no
// Ellenberg table is refused and changes nothing. False when nothing was read.
bool fillIndicatorsFromFile(AppState& state, Platform& platform, IndicatorInitiation& edit, EllenbergMatch match);
// "Add &manually": reads the browse panel's file, asking for it unless the
// last chosen one has "ellenb" in its path. False when none was read.
bool openEllenbergBrowser(AppState& state, Platform& platform, IndicatorInitiation& edit);
// Copies browse record `record` (0-based) to the species; false with a
// message when none is selected.
bool copyEllenbergRecord(Platform& platform, IndicatorInitiation& edit, std::int32_t speciesId,
                         std::optional<std::size_t> record);
// A typed code of species `speciesId`, indicator k.
void typeIndicatorCode(IndicatorInitiation& edit, std::int32_t speciesId, int k, const std::string& text);
// "&Delete": every species' codes blank; "&Del. all": every code empty. Each asks first.
bool blankIndicatorCodes(const AppState& state, Platform& platform, IndicatorInitiation& edit);
bool emptyIndicatorCodes(Platform& platform, IndicatorInitiation& edit);
// "&Ok": the edited codes become the table's.
void installIndicatorCodes(AppState& state, const IndicatorInitiation& edit);

// ---- the relevé window ----
void chooseIndicatorWeighting(AppState& state, int weighting);
// The head button: the six averages of every relevé stored, the average of
// indicator `headIndicator` (1..6) in the short headers. Cancel changes nothing.
bool storeIndicatorAveragesInHead(AppState& state, Platform& platform, int headIndicator);
// The two export buttons. The per-group export numbers the groups first.
bool exportEcologicalValues(AppState& state, Platform& platform, EcologicalExport kind);

}  // namespace kavro
