#pragma once
// Names of a table file and of its side files (.str header structure, .exp
// header data) that lie beside it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// The name under which a table is stored: ".ZMB" added when the file name
// itself (not a folder) has no extension.
std::string withTableExtension(const std::string& path);

// The side file of a table file: its stem (cut at the last "." of the file
// name, never of a folder) + "." + extension.
std::string sideFilePath(const std::string& tablePath, std::string_view extension);
// True when the side file would be the table file itself (a table named
// plots.exp or plots.STR): such a table has no side file of that kind.
bool sideFileIsTheTable(const std::string& tablePath, std::string_view extension);
// The side file as it exists, the name compared without regard to letter
// case (an exact match first); nothing when there is none.
std::optional<std::string> findSideFile(const std::string& tablePath, std::string_view extension);
// Every existing file that matches the side file name without regard to case.
std::vector<std::string> findSideFileVariants(const std::string& tablePath, std::string_view extension);

}  // namespace kavro
