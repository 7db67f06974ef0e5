/*
 * Adds the selection entries to the menu table and ties each to the command that carries it out.
 * The caller passes the key of the parent menu, and entries appear in the order they are pushed. A
 * folder is pushed before its items, which name it by its key, so a changed folder key must be
 * changed in its items too.
 */
#include "core/app/selection/selection_menu.h"

#include "core/app/head/head_commands.h"
#include "core/app/selection/header_selection_commands.h"
#include "core/app/selection/random_selection_commands.h"
#include "core/app/selection/releve_deletion_commands.h"
#include "core/app/selection/releve_marking_commands.h"

namespace kavro {

void appendReleveSelectionItems(std::vector<MenuEntry>& t, const std::string& releves) {
    t.push_back(menuFolder("mkrele", releves, "M&ark Relev\xE9s"));
    t.push_back(menuItem("markrele(0)", "mkrele", "&from External File", "", markRelevesFromFile));
    t.push_back(menuItem("markrele(1)", "mkrele", "from &Clipboard", "", markRelevesFromClipboard));
    t.push_back(menuItem("randsele", releves, "Ra&ndom Relev\xE9 Selection", "", openRandomReleveSelection));
    t.push_back(menuFolder("barvsnim", releves, "&Relev\xE9 Colours"));
    // The entries here with a retry policy of their own are those whose commands leave the table
    // unchanged.
    t.push_back(menuItem("barvsnimUN(0)", "barvsnim", "&Save", "", saveReleveColours, {RetryPolicy::Rerun, false}));
    t.push_back(menuItem("barvsnimUN(1)", "barvsnim", "&Load", "", loadReleveColours));
    t.push_back(menuFolder("remorele(0)", releves, "Remove &Relev\xE9 Colours"));
    t.push_back(menuItem("relcol(0)", "remorele(0)", "&Selected", "", removeChosenReleveColour));
    t.push_back(menuItem("relcol(1)", "remorele(0)", "&ALL", "", removeAllReleveColours));
    t.push_back(menuSeparator(releves));
    // A second run would add the list to the RTF export file again; this item carries
    // RestoreState, where the other two read-only items carry Rerun.
    t.push_back(enabledBy(menuItem("pribsnim", releves, "List of R&elev\xE9s for Selected Species", "",
                                   listRelevesOfSpecies, {RetryPolicy::RestoreState, false}),
                          extendedHeadOff));
    t.push_back(menuItem("listshor", releves, "List of Relev\xE9s for Sele&cted Group ", "", listRelevesOfColour,
                         {RetryPolicy::Rerun, false}));
    t.push_back(menuSeparator(releves));
}

void appendReleveDeletionItem(std::vector<MenuEntry>& t, const std::string& releves) {
    // The caption says WHITE, but the command takes whatever colour the relevé selector holds when
    // it runs.
    t.push_back(menuItem("delerele", releves, "Delete WHITE Rele&v\xE9s", "", deleteColourReleves));
}

void appendRandomSpeciesItem(std::vector<MenuEntry>& t, const std::string& species) {
    t.push_back(menuItem("randspec", species, "&Random Species Selection", "", openRandomSpeciesSelection));
}

void appendHeadSelectionItems(std::vector<MenuEntry>& t, const std::string& head) {
    t.push_back(menuSeparator(head));
    t.push_back(menuItem("relecolo", head, "Relev\xE9 &Colour According to the Head", "", openHeaderColourSelection));
    // Tied to the same condition as the species' relevé list: it is enabled by extendedHeadOff.
    t.push_back(enabledBy(menuItem("shhesele", head, "Short Header Selection", "Ctrl+F8", openShortHeaderSelection),
                          extendedHeadOff));
}

}  // namespace kavro
