/*
 * Ranks species rows by value in single precision and builds the fixed-width pieces that make up a
 * line of the fidelity lists.
 */
#include "core/groups/cocktail_ranking.h"

#include <algorithm>

#include "core/sorting/fifo_quicksort.h"

#include "core/util/numtext.h"

namespace kavro::groups {

std::vector<std::int32_t> associationRanking(std::span<const double> values) {
    // Entry 0 of values is unused, hence the one less; an empty span gives -1, which max keeps
    // from identityOrder.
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

std::string fidelityCountsText(std::int64_t n, std::int64_t np) {
    const std::string a = std::to_string(n), b = std::to_string(np);
    // The length tests keep wide counts whole: 12345 and 7 give "12345:7   ".
    return (a.size() >= 4 ? a : rightAlign(a, 4)) + ":" + (b.size() >= 4 ? b : leftAlign(b, 4));
}

std::string fidelityLayerText(int layer) { return rightAlign("[" + std::to_string(layer) + "]", 4); }

std::string fidelityListLine(double value, const std::string& name, const std::string& layerText,
                             const std::string& countsText, bool negative) {
    const std::string v = "(" + formatNumber(value, "0.00") + ")";
    // The ninth place is for the minus sign: "(12.34)" and "(-12.34)" both get one blank in front.
    const std::size_t width = negative ? 9 : 8;
    return (v.size() >= width ? v : rightAlign(v, width)) + "  " + leftAlign(name, 28) + layerText + " " + countsText;
}

}  // namespace kavro::groups
