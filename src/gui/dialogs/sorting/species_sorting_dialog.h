#pragma once
// "Species Sorting": which species to sort and by the relevés of which
// colour; Continue takes the undo backup and sorts. Modeless.

#include "core/app/sorting/sorting_commands.h"
#include "gui/dialogs/sorting/colour_sorting_dialog.h"

namespace kavro::gui {

// sortedColourChoice: species colour, byColourChoice: relevé colour.
class SpeciesSortingDialog : public ColourSortingDialog {
public:
    SpeciesSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The choices as they stand.
    SortSpeciesParams params() const;

private:
    std::function<void()> sortCommand() const override;
};

}  // namespace kavro::gui
