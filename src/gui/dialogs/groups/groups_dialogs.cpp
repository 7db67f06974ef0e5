#include "gui/dialogs/groups/groups_dialogs.h"

#include "core/app/groups/cocktail_commands.h"
#include "core/app/groups/ini_commands.h"
#include "gui/dialogs/groups/cocktail_groups_dialog.h"
#include "gui/dialogs/groups/expert_system_dialog.h"
#include "gui/dialogs/groups/ini_groups_dialog.h"
#include "gui/dialogs/groups/releve_selection_dialog.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

bool openGroupsDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const Runner& runner) {
    if (name == "ReleveSelectionDialog") {
        showDialogOnce<ReleveSelectionDialog>(QStringLiteral("ReleveSelectionDialog"), parent, state, platform, runner,
                                              false);
        return true;
    }
    if (name == "ExpertSystemDialog") {
        showDialogOnce<ExpertSystemDialog>(QStringLiteral("ExpertSystemDialog"), parent, state, platform, runner, true);
        return true;
    }
    if (name == kCocktailWindow) {
        showDialogOnce<CocktailGroupsDialog>(QString::fromLatin1(kCocktailWindow), parent, state, platform, runner, true);
        return true;
    }
    if (name == kIniWindow) {
        showDialogOnce<IniGroupsDialog>(QString::fromLatin1(kIniWindow), parent, state, platform, runner, true);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
