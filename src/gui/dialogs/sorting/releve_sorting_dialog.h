#pragma once
// "Relevé Sorting": which relevés to sort and by the species of which
// colour, or by their number only; Continue takes the undo backup and sorts.

#include "core/app/sorting/sorting_commands.h"
#include "gui/dialogs/sorting/colour_sorting_dialog.h"

namespace kavro::gui {

// sortedColourChoice: relevé colour, byColourChoice: species colour.
class ReleveSortingDialog : public ColourSortingDialog {
public:
    ReleveSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The choices as they stand.
    SortRelevesParams params() const;

private:
    std::function<void()> sortCommand() const override;
};

}  // namespace kavro::gui
