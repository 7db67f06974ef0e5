#pragma once
// The Analysis menu's Beals Smoothing and Co-occurring Species entries.

#include <string>
#include <vector>

#include "core/app/command_table.h"

namespace kavro {

void appendBealsMenu(std::vector<MenuEntry>& table, const std::string& analysis);

}  // namespace kavro
