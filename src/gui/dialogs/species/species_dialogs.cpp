/*
 * Builds the table that ties each dialog name to the way it is opened. Seven entries come from the
 * modalDialog template; Add Species has a hand-written opener, since its constructor needs one
 * argument more.
 */
#include "core/app/view/releve_window_commands.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/releves/divide_releves_dialog.h"
#include "gui/dialogs/species/layer_colour_dialog.h"
#include "gui/dialogs/species/species_editing_dialogs.h"
#include "gui/dialogs/species/species_parameters_dialog.h"

namespace kavro::gui {

// The species windows and Divide Relevés; each is modal.
DialogList speciesDialogs() {
    return {
        modalDialog<SpeciesParametersDialog>("SpeciesParametersDialog"),
        modalDialog<LayerColourDialog>("LayerColourDialog"),
        modalDialog<DivideRelevesDialog>("DivideRelevesDialog"),
        modalDialog<UndeleteSpeciesDialog>("UndeleteSpeciesDialog"),
        modalDialog<SameSpeciesDialog>("SameSpeciesDialog"),
        modalDialog<LayerCombinationDialog>("LayerCombinationDialog"),
        modalDialog<AutorepeatDialog>("AutorepeatDialog"),
        {"AddSpeciesDialog", DialogOpening::Modal,
         [](const DialogContext& c) {
             // The relevé id is looked up at each opening, so the dialog works on the relevé
             // current at that moment. exec() returns only after closing, so the dialog can live
             // on the stack.
             AddSpeciesDialog dialog(c.state, c.platform, c.runner, releveWindowReleveId(c.state), c.parent);
             dialog.exec();
         }},
    };
}

}  // namespace kavro::gui
