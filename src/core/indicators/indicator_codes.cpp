/*
 * Converts indicator codes between free text, their fixed four characters and numbers.
 */
#include "core/indicators/indicator_codes.h"

#include <algorithm>

#include "core/util/numtext.h"

namespace kavro {

double indicatorNumber(const IndicatorText& code) { return readLeadingNumber(std::string_view(code.data(), code.size())); }

IndicatorText indicatorFromText(std::string_view text) {
    IndicatorText code = kBlankIndicator;
    std::copy_n(text.begin(), std::min(text.size(), code.size()), code.begin());
    return code;
}

IndicatorText typedIndicator(std::string_view text) {
    // Kept in a local because the view passed on points into it.
    const std::string significant = trim(text);
    return indicatorFromText(std::string_view(significant).substr(0, kTypedIndicatorLength));
}

std::string indicatorBoxText(const IndicatorText& code) {
    // Without a code 0 all four characters are returned, padding blanks included.
    const auto end = std::find(code.begin(), code.end(), '\0');
    return std::string(code.begin(), end);
}

}  // namespace kavro
