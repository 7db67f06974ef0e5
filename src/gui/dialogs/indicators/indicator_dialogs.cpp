/*
 * Builds the list that ties each indicator window's name to the way it is opened and to the code
 * that shows it with the caller's context.
 */
#include "core/app/app_state.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/indicators/indicator_initiation_dialog.h"
#include "gui/dialogs/indicators/releve_indicator_dialog.h"
#include "gui/dialogs/indicators/response_curves_dialog.h"

namespace kavro::gui {

// The windows of the indicator values.
DialogList indicatorDialogs() {
    return {
        {"IndicatorInitiationDialog", DialogOpening::Kept,
         [](const DialogContext& c) { showIndicatorInitiationDialog(c.parent, c.state, c.platform, c.runner); }},
        {"ReleveIndicatorValuesDialog", DialogOpening::Modal,
         [](const DialogContext& c) {
             // The picked relevé is read when the window is opened, not when this list is built.
             showReleveIndicatorDialog(c.parent, c.state, c.platform, c.runner, c.state.gesture.pickedReleve);
         }},
        keptDialog<ResponseCurvesDialog>("ResponseCurvesDialog", false),
    };
}

}  // namespace kavro::gui
