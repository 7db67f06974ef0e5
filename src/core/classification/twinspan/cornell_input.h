#pragma once
// The classification program's input: a Cornell condensed file read by the
// field widths of its format line (numbers may touch), as the fixed-width
// reader of the classic program did. Title line, format line such as
// "(I5,7(I5,F5.1))", records of a sample number and pairs of species
// number and value up to the first sample field 0, then the species names
// (one 8-character field for each species number up to the highest in the
// records, ten a line) and the sample names (the rest, ten a line).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/classification/twinspan/twinspan.h"

namespace kavro {

struct TwinspanInput {
    TwinspanData data;
    std::vector<std::string> speciesNames;  // blanks trimmed
    std::vector<std::string> sampleNames;
    std::int64_t duplicateCells = 0;  // a species given twice for a sample: the larger value kept
};

struct TwinspanInputError {
    std::string problem;
    std::int64_t line = 0;  // 1-based, 0 when the file as a whole is meant
};

std::variant<TwinspanInput, TwinspanInputError> readTwinspanInput(std::string_view bytes);

}  // namespace kavro
