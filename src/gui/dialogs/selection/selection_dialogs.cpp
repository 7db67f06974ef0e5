/*
 * Supplies the table entries that tie the names of the selection windows to the code that opens
 * them.
 */
#include "gui/dialog_registry.h"
#include "gui/dialogs/selection/header_colour_dialog.h"
#include "gui/dialogs/selection/random_selection_dialog.h"

namespace kavro::gui {

namespace {

// The dialog lives on the stack, and exec() blocks until it closes. The entry holds only a view of
// the name, so callers should pass text that outlives it, such as a literal.
DialogEntry randomSelection(std::string_view name, bool species) {
    return {name, DialogOpening::Modal, [species](const DialogContext& c) {
                RandomSelectionDialog dialog(c.state, c.platform, c.runner, c.parent, species);
                dialog.exec();
            }};
}

}  // namespace

// The relevé and species selection windows.
DialogList selectionDialogs() {
    return {
        randomSelection("RandomReleveSelectionDialog", false),
        randomSelection("RandomSpeciesSelectionDialog", true),
        keptDialog<HeaderColourDialog>("HeaderColourDialog"),
        keptDialog<ShortHeaderSelectionDialog>("ShortHeaderSelectionDialog"),
    };
}

}  // namespace kavro::gui
