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
    if (name == "Form4") showOnce<Form4>(QStringLiteral("Form4"), parent, state, platform, runner, true);
    else if (name == "Form5") showOnce<Form5>(QStringLiteral("Form5"), parent, state, platform, runner, true);
    else if (name == "Form20b") showOnce<Form20b>(QStringLiteral("Form20b"), parent, state, platform, runner, false);
    else if (name == "Form48") showOnce<Form48>(QStringLiteral("Form48"), parent, state, platform, runner, true);
    else if (name == "Form27") {
        Form27 dialog(state, platform, runner, parent);
        dialog.exec();
    } else {
        return false;
    }
    return true;
}

}  // namespace kavro::gui
