#pragma once
// The result files of a hierarchical classification made by SYN-TAX 2000
// from the program's SYN-TAX export, whose objects are the relevé IDs
// 1..count: sequence.dat (line 3: the IDs in dendrogram order) and
// dendrogram.den (from line 3 one fusion step a line, its second item the
// first relevé, in sequence order, of the group joined to the one before it;
// the last line is the top fusion). Items are separated by two blanks.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/formats/read_result.h"

namespace kavro {

// The relevé IDs of the sequence; every relevé 1..releveCount exactly once.
ReadResult<std::vector<std::int32_t>> readSyntaxSequence(std::string_view bytes, std::int32_t releveCount);

// The relevé ID of each fusion step, in file order, for the relevés of the
// sequence (read first): there are fewer steps than relevés, and each step
// names a relevé that starts a new cluster along the sequence -- not its
// first relevé, and none twice.
ReadResult<std::vector<std::int32_t>> readSyntaxDendrogram(std::string_view bytes, const std::vector<std::int32_t>& sequence);

inline constexpr std::int32_t kSyntaxMostClusters = 300;

// The levels of the dendrogram as cluster-table rows, for the columns in
// sequence order: column i (0-based) holds relevé sequence[i] with source
// number sourceNumbers[i]. Level k clusters (finest first, from
// min(steps, kSyntaxMostClusters) down to 2) cuts before the relevé of each
// of the top k - 1 steps; clusters are numbered 1.. along the table.
ClusterTableRows syntaxClusterRows(const std::vector<std::int32_t>& sequence,
                                   const std::vector<std::int32_t>& sourceNumbers,
                                   const std::vector<std::int32_t>& steps);

}  // namespace kavro
