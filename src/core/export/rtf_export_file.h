#pragma once
// The current RTF export file that table exports append to.

#include <string>

namespace kavro {

// The RTF preamble that starts every export file (Windows-1250 fonts).
std::string rtfExportHeader();

// Creates or empties the file and writes the preamble and CR LF; false when
// the file cannot be written.
bool createRtfExportFile(const std::string& path);

}  // namespace kavro
