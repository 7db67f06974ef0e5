#pragma once
// Side data of the table as plain text: the species data file (name,
// layer and species-data text in fixed columns) and the short header file
// that the short header import reads back.

#include <cstdint>
#include <string>
#include <vector>

#include "core/export/text_sink.h"

namespace kavro {

struct Table;

// One 106-character line per shown species row: name in 50, layer in 6,
// species data in 50.
void writeSpeciesDataFile(const Table& table, TextSink& out);

// The proposed name: the stem of the table file's name (before its first
// ".") + "_SPDAT.txt", or "species_data.txt" without a table file.
std::string proposedSpeciesDataFile(const std::string& tablePath);

// One line per display column: the source number with at least six digits
// and ";" in 7 characters, the short header right-aligned in 6, then ";"
// and the group number, separator level and colour index in print form.
// groups[c] is the group number of column c.
void writeShortHeaderFile(const Table& table, const std::vector<std::int32_t>& groups, TextSink& out);

}  // namespace kavro
