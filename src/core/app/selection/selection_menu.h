#pragma once
// The menu entries of relevé and species selection: the Relevés menu's
// marking, colours, lists and deletion, Species > Random Species Selection
// and the two colouring entries of the Head menu.

#include <string>
#include <vector>

#include "core/app/command_table.h"

namespace kavro {

// Between "&Display Current Relevé" and the division entry.
void appendReleveSelectionItems(std::vector<MenuEntry>& table, const std::string& relevesMenu);
// The last entry of the Relevés menu.
void appendReleveDeletionItem(std::vector<MenuEntry>& table, const std::string& relevesMenu);
void appendRandomSpeciesItem(std::vector<MenuEntry>& table, const std::string& speciesMenu);
void appendHeadSelectionItems(std::vector<MenuEntry>& table, const std::string& headMenu);

}  // namespace kavro
