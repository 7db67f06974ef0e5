/*
 * Evaluates relevés against the groups and orders the table columns by one of the resulting
 * values. The flags from takingPart decide which columns matchingColumnValues evaluates and which
 * ones matchingSortOrder may move, so both need the same flags. Arrays are indexed by display
 * column from 1. Since the sort puts larger keys first, best group and quality are negated to come
 * out ascending.
 */
#include "core/similarity/matching_sort.h"

#include "core/model/table.h"
#include "core/sorting/fifo_quicksort.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

bool choiceWithinOneGroup(const Table& t, std::span<const std::int32_t> groupOfColumn, int colour) {
    if (colour == kAllMatchingColours) return true;
    std::int32_t group = 0;
    // Groups 2, 2, 3 end the scan with false at the third relevé. A colour that no relevé has
    // gives true.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[ix(c)].index != colour) continue;
        if (group == 0) group = groupOfColumn[ix(c)];
        else if (groupOfColumn[ix(c)] != group) return false;
    }
    return true;
}

std::vector<char> takingPart(const Table& t, int colour) {
    std::vector<char> taking(ix(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        taking[ix(c)] = colour == kAllMatchingColours || t.releveColours[ix(c)].index == colour;
    return taking;
}

std::optional<MatchingColumnValues> matchingColumnValues(const Table& t, const MatchingModel& model,
                                                         const MatchingColumnChoice& choice,
                                                         std::span<const char> taking, const ProgressReport& progress) {
    const std::int32_t G = model.groupCount();
    MatchingColumnValues out;
    out.keys.assign(ix(t.releveCount) + 1, 0.0);
    out.texts.assign(ix(t.releveCount) + 1, std::string());
    ReleveMatching values;
    std::vector<MatchingTerms> scratch;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        // Asked at every 1024th column, so shorter tables never report. A stop discards the values
        // computed so far.
        if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return std::nullopt;
        if (!taking[ix(c)]) continue;
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        const std::string_view releve =
            id >= 1 && ix(id) < t.releveOccurrences.size() ? t.releveOccurrences[ix(id)] : std::string_view();
        evaluateReleve(model, releve, choice.index, values, scratch);
        // With four groups, columns 1 to 4 read a group value and 5 the best group; any other
        // number falls through to the quality. Best groups 1 and 3 become keys -1 and -3, which
        // puts group 1 first.
        if (choice.column >= 1 && choice.column <= G) {
            const double v = values.values[ix(choice.column - 1)];
            out.keys[ix(c)] = v;
            out.texts[ix(c)] = formatNumber(v, "###0.0");
        } else if (choice.column == G + 1) {
            out.keys[ix(c)] = -values.bestGroup;
            out.texts[ix(c)] = " " + std::to_string(values.bestGroup);
        } else {
            out.keys[ix(c)] = -values.quality;
            out.texts[ix(c)] = formatNumber(values.quality, "###0.0");
        }
    }
    return out;
}

sorting::Order matchingSortOrder(std::span<const double> keys, std::span<const char> taking, std::int32_t n,
                                 bool all) {
    sorting::Order order = sorting::identityOrder(n);
    // Keys that agree in single precision count as equal.
    const auto before = [&](std::int32_t a, std::int32_t b) {
        return static_cast<float>(keys[ix(a)]) > static_cast<float>(keys[ix(b)]);
    };
    const auto takes = [&](std::int32_t c) { return taking[ix(c)] != 0; };
    sorting::QuicksortRules rules;
    // With a filter, the middle item may not take part, and its key is only the filler 0. The
    // pivot is therefore picked among the items taking part, so all has to be false whenever some
    // flag is 0.
    if (!all) rules.pivot = sorting::PivotRule::NthTaking;
    // The default rules exchange equal keys too, so columns with equal keys need not keep their
    // previous order.
    sorting::fifoQuicksort(order, n, before, takes, rules);
    return order;
}

}  // namespace kavro
