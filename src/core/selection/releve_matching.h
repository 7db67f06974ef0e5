#pragma once
// Which relevés a header field value or a short header selects.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/header_structure.h"

namespace kavro {

// The field preselected in the list of header fields: the last one whose
// name begins with "Syntax" (exactly so); nothing when none does.
std::optional<std::int32_t> syntaxonField(const HeaderFieldTable& layout);

// The value of a header field (blanks trimmed) against the typed text
// (blanks trimmed): with like, the value fits the pattern; otherwise the
// value holds the text. `pattern` is the compiled text when like.
class LikePattern;
bool headerValueMatches(std::string_view fieldValue, std::string_view typed, const LikePattern* pattern);

enum class Comparison { Less = 1, Equal = 2, Greater = 3 };
// A short header against the typed number, the header read as its leading
// number ("12 cm" is 12, a text 0).
bool shortHeaderSelected(std::string_view shortHeader, double typed, Comparison mode);
// A short header against the typed text, byte by byte (neither trimmed).
bool shortHeaderSelected(std::string_view shortHeader, std::string_view typed, Comparison mode);

}  // namespace kavro
