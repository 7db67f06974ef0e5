/*
 * Appends the Beals and co-occurrence branches to the menu table, each entry naming its parent by
 * id, and the commands that change a caption later find the entry under that same id.
 */
#include "core/app/beals/beals_menu.h"

#include "core/app/app_state.h"
#include "core/app/beals/beals_commands.h"
#include "core/app/beals/cooccurrence_commands.h"
#include "core/similarity/association_engine.h"

namespace kavro {

void appendBealsMenu(std::vector<MenuEntry>& t, const std::string& analysis) {
    t.push_back(menuFolder("analysis.beals", analysis, "&Beals Smoothing"));
    t.push_back(menuFolder("beals.oneReleve", "analysis.beals", "&for One Relev\xE9"));
    t.push_back(menuItem("bealsmoo", "beals.oneReleve", "&Calculated from All Relev\xE9s", "", armBealsFromAllReleves));
    t.push_back(menuItem("beals.fromSelected", "beals.oneReleve", "Calculated from &Selected Relev\xE9s", "",
                         armBealsFromSelectedReleves));
    t.push_back(menuFolder("beals.forColour", "analysis.beals", "for Selected &Colour of Relev\xE9s"));
    t.push_back(menuItem("cockrele", "beals.forColour", "Calculated from All Relev\xE9s", "",
                         writeBealsProbabilityTable, {RetryPolicy::Rerun, false}));
    // The handler puts the selected relevé colour into the caption of "coobar(0)", so "White"
    // below is just the starting text.
    t.push_back(menuFolder("shodvysk", analysis, "&Co-occurring Species", coOccurrenceMenuOpened));
    // The question marks stand until showCurrentSpecies or showCoOccurringSpecies writes a species
    // name under this id.
    t.push_back(menuFolder("coodruh", "shodvysk", "&of Species ??? for Relev\xE9s"));
    // The colour index is read when the command runs, not when the menu is built, so it follows
    // the selector.
    t.push_back(menuItem("coobar(0)", "coodruh", "&White", "", [](AppState& s, Platform& p) {
        return showCoOccurringSpecies(s, p, s.selectors.releveColourIndex);
    }, {RetryPolicy::RestoreState, false}));
    t.push_back(menuSeparator("coodruh"));
    t.push_back(menuItem("coobar(9)", "coodruh", "&All", "", [](AppState& s, Platform& p) {
        return showCoOccurringSpecies(s, p, kAssociationAllReleves);
    }, {RetryPolicy::RestoreState, false}));
}

}  // namespace kavro
