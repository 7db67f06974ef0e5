#include "gui/dialogs/ecology/ecology_dialogs.h"

#include "gui/dialogs/ecology/ecological_analysis_window.h"
#include "gui/dialogs/ecology/indicator_correction_dialog.h"
#include "gui/dialogs/ecology/species_recalculation_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openEcologyDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner) {
    if (name == "EcologicalAnalysisWindow") {
        showDialogOnce<EcologicalAnalysisWindow>(QString::fromStdString(name), parent, state, platform, runner, true);
        return true;
    }
    if (name == "IndicatorCorrectionDialog") {
        showDialogOnce<IndicatorCorrectionDialog>(QString::fromStdString(name), parent, state, platform, runner, true);
        return true;
    }
    if (name == "SpeciesRecalculationDialog") {
        SpeciesRecalculationDialog dialog(state, platform, runner, parent);
        centreOnScreen(&dialog);
        dialog.exec();
        return true;
    }
    return false;
}

}  // namespace kavro::gui
