#include "gui/dialogs/indicators/indicator_dialogs.h"

#include "core/app/app_state.h"
#include "gui/dialogs/indicators/indicator_initiation_dialog.h"
#include "gui/dialogs/indicators/releve_indicator_dialog.h"

namespace kavro::gui {

bool openIndicatorDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                         const std::function<bool(const std::function<void()>&)>& runner) {
    if (name == "IndicatorInitiationDialog") {
        showIndicatorInitiationDialog(parent, state, platform, runner);
        return true;
    }
    if (name == "ReleveIndicatorValuesDialog") {
        showReleveIndicatorDialog(parent, state, platform, runner, state.gesture.pickedReleve);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
