#include "gui/dialog_registry.h"
#include "gui/dialogs/sorting/dependence_sorting_dialog.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/dialogs/sorting/releve_sorting_dialog.h"
#include "gui/dialogs/sorting/species_data_sort_dialog.h"
#include "gui/dialogs/sorting/species_sorting_dialog.h"

namespace kavro::gui {

// The windows of the Sorting menu; an open sorting window comes forward
// with its choices.
DialogList sortingDialogs() {
    return {
        keptDialog<SpeciesSortingDialog>("SpeciesSortingDialog"),
        keptDialog<ReleveSortingDialog>("ReleveSortingDialog"),
        keptDialog<HeaderFieldSortDialog>("HeaderFieldSortDialog", false),
        keptDialog<SpeciesDataSortDialog>("SpeciesDataSortDialog"),
        modalDialog<DependenceSortingDialog>("DependenceSortingDialog"),
    };
}

}  // namespace kavro::gui
