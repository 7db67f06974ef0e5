#include "core/app/beals/beals_menu.h"

#include "core/app/beals/beals_commands.h"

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
}

}  // namespace kavro
