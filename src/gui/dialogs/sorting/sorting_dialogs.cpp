#include "gui/dialogs/sorting/sorting_dialogs.h"

#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/dialogs/sorting/dependence_sorting_dialog.h"
#include "gui/dialogs/sorting/species_sorting_dialog.h"
#include "gui/dialogs/sorting/species_data_sort_dialog.h"
#include "gui/dialogs/sorting/releve_sorting_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openSortingDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner) {
    if (name == "SpeciesSortingDialog")
        showDialogOnce<SpeciesSortingDialog>(QStringLiteral("SpeciesSortingDialog"), parent, state, platform, runner, true);
    else if (name == "ReleveSortingDialog")
        showDialogOnce<ReleveSortingDialog>(QStringLiteral("ReleveSortingDialog"), parent, state, platform, runner, true);
    else if (name == "HeaderFieldSortDialog")
        showDialogOnce<HeaderFieldSortDialog>(QStringLiteral("HeaderFieldSortDialog"), parent, state, platform, runner,
                                        false);
    else if (name == "SpeciesDataSortDialog")
        showDialogOnce<SpeciesDataSortDialog>(QStringLiteral("SpeciesDataSortDialog"), parent, state, platform, runner, true);
    else if (name == "DependenceSortingDialog") {
        DependenceSortingDialog dialog(state, platform, runner, parent);
        dialog.exec();
    } else {
        return false;
    }
    return true;
}

}  // namespace kavro::gui
