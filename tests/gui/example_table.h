#pragma once
// The example table for the window tests: the one in examples/ when there
// is one, otherwise a small table of real species written by the core.

#include <string>

namespace kavro::gui {

// Copies or writes a table file (with its side files) into folder; returns its path.
std::string exampleTable(const std::string& folder);

}  // namespace kavro::gui
