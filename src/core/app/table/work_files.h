#pragma once
// This run's work files: the header structure and data copies and the
// editing-steps log of the table in memory.

#include <string>

namespace kavro {

struct AppState;

// The folder of this run's work files (created when missing).
std::string workFolder(const AppState& state);
std::string headerStructureWorkFile(const AppState& state);  // hlavicka.stc
std::string headerDataWorkFile(const AppState& state);       // hlavicka.exc

}  // namespace kavro
