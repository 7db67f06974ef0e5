#pragma once
// The Analysis menu's Interspecific Associations submenu.

#include <string>
#include <vector>

#include "core/app/command_table.h"

namespace kavro {

// "&Interspecific Associations" > "&of Species ... for Relevés" > the
// selected relevé colour, a separator and "&All" (Ctrl+I).
void appendAssociationMenu(std::vector<MenuEntry>& table, const std::string& analysisMenu);

// Opening "&Interspecific Associations": the first entry names the relevé
// colour selected now, in capitals.
GuiRequest associationMenuOpened(AppState& state, Platform& platform);

}  // namespace kavro
