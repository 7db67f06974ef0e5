#pragma once
// The Ecological Analysis window's commands: the view it keeps (its own
// spectra, choices and captions), following the current species and the
// picked relevé, and the three buttons that write the analysis of many
// relevés or species into the short headers and the species data.

#include <cstdint>
#include <string>

#include "core/app/command.h"
#include "core/ecology/ecological_batch.h"
#include "core/ecology/ecological_histogram.h"
#include "core/ecology/ecological_spectra.h"

namespace kavro {

struct AppState;
struct Table;

// What the window shows; every opening starts from these defaults.
struct EcologicalAnalysisView {
    int factor = 1;  // 1 light .. 6 nutrients
    ecology::InformationType information = ecology::InformationType::WholeDataSet;
    ecology::DisplayedData shown = ecology::DisplayedData::Absolute;
    ecology::EcologicalSpectra spectra;
    std::string speciesCaption;  // the followed species row's name
    std::string releveCaption;   // "12 (Turb.: 4711)"
    bool computed = false;

    const ecology::Spectrum& shownSpectrum() const;
    ecology::HistogramFigures figures() const;
};

// "12 (Turb.: 4711)" for relevé ID 12 of source number 4711; "" for no relevé.
std::string releveCaption(const Table& table, std::int32_t releveId);
std::string followedSpeciesName(const Table& table, std::int32_t speciesRow);

// Opening: the defaults, the captions of the current species and the picked
// relevé, the four spectra. False when the computation was cancelled.
bool openEcologicalAnalysis(const AppState& state, Platform& platform, EcologicalAnalysisView& view);
// The follow step: recomputes when the species name or the relevé caption
// changed; true when it did.
bool followCurrentSelection(const AppState& state, Platform& platform, EcologicalAnalysisView& view);
// A new factor recomputes; the other choices only redraw.
bool chooseEcologicalFactor(const AppState& state, Platform& platform, EcologicalAnalysisView& view, int factor);
void chooseInformationType(EcologicalAnalysisView& view, ecology::InformationType information);
void chooseDisplayedData(EcologicalAnalysisView& view, ecology::DisplayedData shown);
// Closing the window ends its pick.
void closeEcologicalAnalysis(AppState& state);

// The three buttons. Each computes first (with progress and Cancel), then
// takes the undo backup and installs; a cancel changes nothing. The picked
// relevé never moves. False when cancelled.
bool storePlasticityDeviations(AppState& state, Platform& platform, const EcologicalAnalysisView& view);
// speciesColour: the species rows sorted (9 all).
bool storeSpeciesDeviations(AppState& state, Platform& platform, const EcologicalAnalysisView& view,
                            int speciesColour = 9);
bool storeReleveAverages(AppState& state, Platform& platform, const EcologicalAnalysisView& view);

}  // namespace kavro
