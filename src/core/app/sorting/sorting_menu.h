#pragma once
// The Sorting menu's entries for the command table: captions, shortcuts,
// the view in which each can be chosen, and the command or dialog it runs.

#include <vector>

#include "core/app/command_table.h"

namespace kavro {

void appendSortingMenu(std::vector<MenuEntry>& table);

}  // namespace kavro
