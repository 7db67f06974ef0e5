#pragma once
// "Relevé Sorting": which relevés to sort and by the species of which
// colour, or by their number only; Continue takes the undo backup and sorts.

#include "core/app/sorting/sorting_commands.h"
#include "gui/dialogs/sorting/colour_sorting_dialog.h"

namespace kavro::gui {

// option3D2: relevé colour, option3D1: species colour.
class Form5 : public ColourSortingDialog {
public:
    Form5(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    // The choices as they stand.
    SortRelevesParams params() const;

private:
    std::function<void()> sortCommand() const override;
};

}  // namespace kavro::gui
