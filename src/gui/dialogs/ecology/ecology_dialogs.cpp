#include "gui/dialog_registry.h"
#include "gui/dialogs/ecology/ecological_analysis_window.h"
#include "gui/dialogs/ecology/indicator_correction_dialog.h"
#include "gui/dialogs/ecology/species_recalculation_dialog.h"

namespace kavro::gui {

// The windows of the ecological analysis and the correction of indicator values.
DialogList ecologyDialogs() {
    return {
        keptDialog<EcologicalAnalysisWindow>("EcologicalAnalysisWindow"),
        keptDialog<IndicatorCorrectionDialog>("IndicatorCorrectionDialog"),
        modalDialog<SpeciesRecalculationDialog>("SpeciesRecalculationDialog", true),
    };
}

}  // namespace kavro::gui
