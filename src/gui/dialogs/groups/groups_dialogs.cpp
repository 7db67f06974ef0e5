#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/ini_commands.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/groups/cocktail_groups_dialog.h"
#include "gui/dialogs/groups/expert_system_dialog.h"
#include "gui/dialogs/groups/ini_groups_dialog.h"
#include "gui/dialogs/groups/releve_selection_dialog.h"

namespace kavro::gui {

// The windows of the species groups, the group queries and the expert
// system: a window already loaded comes forward as it is.
DialogList groupsDialogs() {
    return {
        keptDialog<ReleveSelectionDialog>("ReleveSelectionDialog", false),
        keptDialog<ExpertSystemDialog>("ExpertSystemDialog"),
        keptDialog<CocktailGroupsDialog>(kCocktailWindow),
        keptDialog<IniGroupsDialog>(kIniWindow),
    };
}

}  // namespace kavro::gui
