#include "gui/dialogs/sorting/sorting_dialogs.h"

#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/dialogs/sorting/dependence_sorting_dialog.h"
#include "gui/dialogs/sorting/species_sorting_dialog.h"
#include "gui/dialogs/sorting/species_data_sort_dialog.h"
#include "gui/dialogs/sorting/releve_sorting_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

template <class Dialog>
void showOnce(const QString& name, QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
              bool centre) {
    QDialog* open = parent->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
    if (!open) {
        open = new Dialog(state, platform, runner, parent);
        open->show();
        if (centre) centreOnScreen(open);
    }
    open->raise();
    open->activateWindow();
}

}  // namespace

bool openSortingDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                       const Runner& runner) {
    if (name == "SpeciesSortingDialog")
        showOnce<SpeciesSortingDialog>(QStringLiteral("SpeciesSortingDialog"), parent, state, platform, runner, true);
    else if (name == "ReleveSortingDialog")
        showOnce<ReleveSortingDialog>(QStringLiteral("ReleveSortingDialog"), parent, state, platform, runner, true);
    else if (name == "HeaderFieldSortDialog")
        showOnce<HeaderFieldSortDialog>(QStringLiteral("HeaderFieldSortDialog"), parent, state, platform, runner,
                                        false);
    else if (name == "SpeciesDataSortDialog")
        showOnce<SpeciesDataSortDialog>(QStringLiteral("SpeciesDataSortDialog"), parent, state, platform, runner, true);
    else if (name == "DependenceSortingDialog") {
        DependenceSortingDialog dialog(state, platform, runner, parent);
        dialog.exec();
    } else {
        return false;
    }
    return true;
}

}  // namespace kavro::gui
