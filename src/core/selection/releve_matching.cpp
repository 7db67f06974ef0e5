/*
 * Decides whether a single header value or short header fits what was typed. Header values are
 * trimmed and tested by pattern or substring; short headers are put in order as numbers or as
 * text, and both overloads reduce that order to -1, 0 or 1 for inOrder to hold against the mode.
 */
#include "core/selection/releve_matching.h"

#include "core/selection/like_pattern.h"
#include "core/util/numtext.h"

namespace kavro {

std::optional<std::int32_t> syntaxonField(const HeaderFieldTable& layout) {
    std::optional<std::int32_t> chosen;
    // No early exit: with matching names at fields 3 and 7 the result is 7.
    for (std::int32_t f = 1; f <= layout.fieldCount && static_cast<std::size_t>(f) < layout.fields.size(); ++f)
        if (layout.fields[static_cast<std::size_t>(f)].name.starts_with("Syntax")) chosen = f;
    return chosen;
}

bool headerValueMatches(std::string_view fieldValue, std::string_view typed, const LikePattern* pattern) {
    const std::string value = trim(fieldValue);
    if (pattern) return pattern->matches(value);
    // As InStr: nothing is found in an empty value, not even an empty text.
    return !value.empty() && value.find(trim(typed)) != std::string::npos;
}

namespace {

bool inOrder(int order, Comparison mode) {
    switch (mode) {
        case Comparison::Less:
            return order < 0;
        case Comparison::Equal:
            return order == 0;
        case Comparison::Greater:
            return order > 0;
    }
    return false;
}

}  // namespace

bool shortHeaderSelected(std::string_view shortHeader, double typed, Comparison mode) {
    const double b = readLeadingNumber(shortHeader);
    return inOrder(b < typed ? -1 : (b > typed ? 1 : 0), mode);
}

// Digits are ordered as text here: "10" is Less than "9".
bool shortHeaderSelected(std::string_view shortHeader, std::string_view typed, Comparison mode) {
    // char_traits<char> compares bytes as unsigned character codes.
    const int c = shortHeader.compare(typed);
    return inOrder(c < 0 ? -1 : (c > 0 ? 1 : 0), mode);
}

}  // namespace kavro
