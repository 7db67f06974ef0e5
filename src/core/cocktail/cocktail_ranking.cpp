#include "core/cocktail/cocktail_ranking.h"

#include <algorithm>
#include <charconv>

#include "core/util/fixed_number.h"
#include "core/sorting/fifo_quicksort.h"

#include "core/util/numtext.h"

namespace kavro::groups {

std::vector<std::int32_t> associationRanking(std::span<const double> values) {
    const auto S = static_cast<std::int32_t>(values.size()) - 1;
    std::vector<std::int32_t> order = sorting::identityOrder(std::max(S, 0));
    const auto before = [&](std::int32_t a, std::int32_t b) {
        return static_cast<float>(values[static_cast<std::size_t>(a)]) > static_cast<float>(values[static_cast<std::size_t>(b)]);
    };
    sorting::QuicksortRules rules;
    rules.equalKeys = sorting::EqualKeys::Keep;
    sorting::fifoQuicksort(order, S, before, sorting::AllTaking{}, rules);
    return order;
}

namespace {

// Blanks in front of or after text up to width; a longer text whole or cut, as each caller says.
void appendPadded(std::string& out, std::string_view text, std::size_t width, bool blanksFirst) {
    if (blanksFirst && text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
    if (!blanksFirst && text.size() < width) out.append(width - text.size(), ' ');
}

std::string_view integerText(char (&digits)[24], std::int64_t value) {
    return {digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)};
}

// "0.00" as formatNumber writes it, without its decimal expansion where the value allows.
void appendHundredths(std::string& out, double value) {
    char text[kFixedNumberRoom];
    if (value >= 0) {
        if (const char* end = writeFixedNumber(text, value, 2)) {
            out.append(text, static_cast<std::size_t>(end - text));
            return;
        }
    } else if (-value >= 0.01) {  // a minus sign before a figure that is not 0.00
        if (const char* end = writeFixedNumber(text, -value, 2)) {
            out += '-';
            out.append(text, static_cast<std::size_t>(end - text));
            return;
        }
    }
    out += formatNumber(value, "0.00");
}

}  // namespace

std::string fidelityCountsText(std::int64_t n, std::int64_t np) {
    char a[24], b[24];
    std::string out;  // fits the string's own room: no allocation
    appendPadded(out, integerText(a, n), 4, true);
    out += ':';
    appendPadded(out, integerText(b, np), 4, false);
    return out;
}

std::string fidelityLayerText(int layer) {
    char digits[24];
    std::string text = "[";
    text += integerText(digits, layer);
    text += ']';
    return rightAlign(text, 4);
}

std::string fidelityListLine(double value, const std::string& name, const std::string& layerText,
                             const std::string& countsText, bool negative) {
    std::string v = "(";
    appendHundredths(v, value);
    v += ')';
    std::string line;
    line.reserve(48 + layerText.size() + countsText.size());
    appendPadded(line, v, negative ? 9 : 8, true);
    line += "  ";
    // The name in 28 characters, cut where it is longer.
    appendPadded(line, std::string_view(name).substr(0, 28), 28, false);
    line += layerText;
    line += ' ';
    line += countsText;
    return line;
}

}  // namespace kavro::groups
