#pragma once
// The files the cluster engine reads and writes in place of PC-ORD and
// MULVA: the relevés of a Cornell condensed file (temp.cc!, read by its
// format line), MULVA's data file (mulva.dat) and answer file (mulva.ope),
// and MULVA's result (prinda).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/classification/clustering/hierarchy.h"
#include "core/classification/clustering/sparse_releves.h"

namespace kavro {

struct ExchangeError {
    std::string problem;
    std::int64_t line = 0;  // 1-based, 0 for the file as a whole
};

// The samples of a Cornell condensed file, named by relevé numbers: every
// sample label must be a whole number, each used once (they name the
// relevés in the cluster table).
struct CornellSamples {
    SparseReleves data;
    std::vector<std::int32_t> releveNumbers;
};
std::variant<CornellSamples, ExchangeError> readCornellSamples(std::string_view bytes);

// The answers of mulva.ope the engine takes: line 2 the data file, 4 the
// scalar and 5 the vector transformation, 14 the resemblance code, 20 the
// linkage (1 single, 2 complete, 3 Ward's), 23 the number of clusters.
struct MulvaAnswers {
    std::string dataFile;
    int scalar = 0;
    int vector = 0;
    int resemblance = 0;
    int linkage = 0;
    std::int32_t clusters = 0;
};
std::variant<MulvaAnswers, ExchangeError> readMulvaAnswers(std::string_view text);

// mulva.dat: the header with the relevé and species counts and the codes
// of the values, then per relevé its number line and one symbol per
// species (lines of up to 80), then the species lines (not needed here).
std::variant<SparseReleves, ExchangeError> readMulvaData(std::string_view bytes);

// prinda: "SEQUENCE RESULTS:" with the record numbers in leaf order,
// "CLASSIFICATION:" with each position's cluster (numbered along the
// sequence), both as 7-character fields ten a line behind one blank; then
// an empty line and the closing marker line.
std::string prindaText(const Dendrogram& tree, std::int32_t clusters);

}  // namespace kavro
