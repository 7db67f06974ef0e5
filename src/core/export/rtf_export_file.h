#pragma once
// The current RTF export file that table exports append to.

#include <cstdint>
#include <string>

namespace kavro {

// The RTF preamble that starts every export file (Windows-1250 fonts); its
// creation and revision times are `createdAt` (seconds since 1970) in local time.
std::string rtfExportHeader(std::int64_t createdAt = 0);

// Creates or empties the file and writes the preamble and CR LF; false when
// the file cannot be written.
bool createRtfExportFile(const std::string& path, std::int64_t createdAt);

}  // namespace kavro
