#include "gui/dialogs/species/species_dialogs.h"

#include "gui/dialogs/releves/divide_releves_dialog.h"
#include "gui/dialogs/species/layer_colour_dialog.h"
#include "gui/dialogs/species/species_parameters_dialog.h"

namespace kavro::gui {

namespace {

template <class Dialog>
void runModal(QWidget* parent, AppState& state, Platform& platform, const Runner& runner) {
    Dialog dialog(state, platform, runner, parent);
    dialog.exec();
}

}  // namespace

bool openSpeciesDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner) {
    if (name == "SpeciesParametersDialog")
        runModal<SpeciesParametersDialog>(parent, state, platform, runner);
    else if (name == "LayerColourDialog")
        runModal<LayerColourDialog>(parent, state, platform, runner);
    else if (name == "DivideRelevesDialog")
        runModal<DivideRelevesDialog>(parent, state, platform, runner);
    else
        return false;
    return true;
}

}  // namespace kavro::gui
