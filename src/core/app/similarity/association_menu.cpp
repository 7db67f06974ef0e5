/*
 * Adds the interspecific association entries to the menu table, nested through their parent IDs,
 * and connects both choices to interspecificAssociations.
 */
#include "core/app/similarity/association_menu.h"

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/similarity/association_commands.h"
#include "core/similarity/association_engine.h"

namespace kavro {

// Runs on each opening, so the caption follows the colour selected at that time.
GuiRequest associationMenuOpened(AppState& state, Platform&) {
    state.shell.menuItems["zavibar(0)"].caption = "&" + releveColourCaps(state);
    return {};
}

void appendAssociationMenu(std::vector<MenuEntry>& t, const std::string& analysis) {
    // Opening the window redraws nothing; the highlight it switches on does.
    t.push_back(menuFolder("vypo", analysis, "&Interspecific Associations", associationMenuOpened));
    // The question marks stand until interspecificAssociations sets the caption under this ID.
    t.push_back(menuFolder("zavidruh", "vypo", "&of Species ??? for Relev\xE9s"));
    // The colour index is read when the item is chosen, not when the menu is built.
    t.push_back(menuItem("zavibar(0)", "zavidruh", "&White", "", [](AppState& s, Platform& p) {
        return interspecificAssociations(s, p, s.selectors.releveColourIndex);
    }));
    t.push_back(menuSeparator("zavidruh"));
    t.push_back(menuItem("zavibar(9)", "zavidruh", "&All", "Ctrl+I",
                         [](AppState& s, Platform& p) { return interspecificAssociations(s, p, kAssociationAllReleves); }));
}

}  // namespace kavro
