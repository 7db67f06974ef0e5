#pragma once
// Input files of the classification program SYN-TAX: for SYN-TAX 2000 a
// matrix (matrix.dat), relevé labels (columns.lab) and species labels
// (rows.lab); for SYN-TAX 5 an info file, the bare matrix and the relevé
// numbers and species labels ten to a line. Relevés go by ID 1..count,
// species by ID among the shown ones (formally deleted ones are left out).

#include <cstdint>
#include <string>
#include <vector>

#include "core/export/text_sink.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

// The species IDs 1..speciesRowCount that have a shown row, ascending.
std::vector<std::int32_t> syntaxSpeciesIds(const Table& table);

// One line per species: its cover in relevé ID 1..releveCount (0 where
// absent) in print form. With a heading (SYN-TAX 2000) the lines start with
// "KAVRO export file from " + tablePath and the two counts. False when cancelled.
bool writeSyntaxMatrix(const Table& table, const std::vector<std::int32_t>& species, bool heading,
                       const std::string& tablePath, TextSink& out, const ProgressReport& progress = {});
// columns.lab: the count, then the source number of each relevé ID.
void writeSyntaxReleveLabels(const Table& table, TextSink& out);
// rows.lab: the count, then each species' label.
void writeSyntaxSpeciesLabels(const Table& table, const std::vector<std::int32_t>& species, TextSink& out);
// info.syn.
void writeSyntax5Info(const Table& table, std::size_t speciesCount, TextSink& out);
// releves.syn: source numbers right-aligned in 8, ten to a line, the last
// line without its line end unless full.
void writeSyntax5Releves(const Table& table, TextSink& out);
// species.syn: labels unpadded, ten to a line, and one more line end.
void writeSyntax5Species(const Table& table, const std::vector<std::int32_t>& species, TextSink& out);

}  // namespace kavro
