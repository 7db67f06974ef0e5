#pragma once
// The classification program's other files: the sixteen answers it reads
// on standard input (one a line), and what it writes: the punched
// classification "twtwtw.pun" (species, then samples, with their codes)
// and the readable report "twtwtw.twi" (every division, then the two-way
// table). Lines end with CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/classification/twinspan/cornell_input.h"
#include "core/classification/twinspan/twinspan.h"

namespace kavro {

inline constexpr int kTwinspanAnswerCount = 16;

struct TwinspanAnswers {
    std::string inputFile;  // answer 1, blanks trimmed
    TwinspanOptions options;
    std::int64_t tableSpecies = 100;  // answer 7: the most species rows of the two-way table
};

struct TwinspanAnswersError {
    std::string problem;
    int answer = 0;  // 1-based line of the answers
};

std::variant<TwinspanAnswers, TwinspanAnswersError> parseTwinspanAnswers(std::string_view text);

std::string twinspanPunText(const TwinspanInput& input, const TwinspanResult& result);
std::string twinspanTwiText(const TwinspanInput& input, const TwinspanAnswers& answers, const TwinspanResult& result);

// An eigenvalue as the files give it: 17 significant digits, no trailing zeros.
std::string eigenvalueText(double value);

}  // namespace kavro
