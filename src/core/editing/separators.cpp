/*
 * Compares relevés along the columns of the table and returns where separators belong, either as a
 * level per column or as a list of columns to cut after. The table itself is only read. The walks
 * over columns take their bound from columns(), which keeps them inside the per-column arrays, and
 * a change is recorded at the left one of the two relevés compared.
 */
#include "core/editing/separators.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Columns that every per-column array holds.
std::int32_t columns(const Table& t) {
    const std::size_t size = std::min({t.releveNumbers.size(), t.releveColours.size(), t.releveSeparatorLevels.size()});
    return size == 0 ? 0 : std::clamp<std::int32_t>(t.releveCount, 0, static_cast<std::int32_t>(size - 1));
}

// Gives a view, not a copy, so it must not outlive a change to the table's short headers; an ID
// out of range reads as empty.
std::string_view shortHeaderOf(const Table& t, std::int32_t column) {
    const std::int32_t id = t.releveNumbers[ix(column)].id;
    if (id < 1 || ix(id) >= t.shortHeaderValues.size()) return {};
    return t.shortHeaderValues[ix(id)];
}

bool sameValue(std::string_view a, std::string_view b) {
    const std::optional<double> x = parseNumber(a), y = parseNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

}  // namespace

std::vector<std::int16_t> separatorsWithinShortHeaders(const Table& t, std::int16_t level) {
    const std::int32_t n = columns(t);
    // The copy supplies entry n, as the loop writes only entries 1..n-1.
    std::vector<std::int16_t> levels(t.releveSeparatorLevels.begin(), t.releveSeparatorLevels.begin() + n + 1);
    for (std::int32_t i = 2; i <= n; ++i)
        levels[ix(i - 1)] = shortHeaderOf(t, i).substr(0, 6) != shortHeaderOf(t, i - 1).substr(0, 6) ? level : 0;
    return levels;
}

std::vector<std::int16_t> separatorsWithinColours(const Table& t, std::int16_t level) {
    const std::int32_t n = columns(t);
    std::vector<std::int16_t> levels(ix(n) + 1, 0);
    for (std::int32_t i = 2; i <= n; ++i)
        if (t.releveColours[ix(i)].index != t.releveColours[ix(i - 1)].index) levels[ix(i - 1)] = level;
    return levels;
}

std::int32_t relevesOfColour(const Table& t, int colour) {
    const std::int32_t n = columns(t);
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) count += t.releveColours[ix(i)].index == colour;
    return count;
}

std::vector<std::int32_t> divisionByShortHeaders(const Table& t, int colour) {
    const std::int32_t n = columns(t);
    std::vector<std::int32_t> cuts;
    std::int32_t previous = 0;
    std::string_view previousValue;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (t.releveColours[ix(i)].index != colour) continue;
        const std::string_view value = shortHeaderOf(t, i);
        // The relevés compared may have other colours between them. Colour columns 2, 5 and 6 with
        // values A, B, B give the single cut 2.
        if (previous > 0 && !sameValue(value, previousValue)) {
            previousValue = value;
            cuts.push_back(previous);
        } else if (previous == 0) {
            previousValue = value;
        }
        previous = i;
    }
    return cuts;
}

std::vector<std::int32_t> equalSizeSeparatorRanks(std::int32_t n, double g, bool lastRankExcluded) {
    std::vector<std::int32_t> ranks;
    // Written as !(g > 0) so that a NaN is turned away too.
    if (n <= 0 || !(g > 0)) return ranks;
    const double step = n / g;
    double boundary = step;
    std::int32_t k = 1, s = 0;
    const std::int32_t considered = lastRankExcluded ? n - 1 : n;
    for (std::int32_t rank = 1; rank <= considered; ++rank) {
        // k is now rank + 1, so a cut falls after the last rank not above the boundary. For n = 10
        // and g = 4 the boundaries 2.5, 5 and 7.5 give ranks 2, 5 and 7.
        ++k;
        if (k <= boundary) continue;
        ++s;
        if (s >= g) break;
        ranks.push_back(rank);
        boundary += step;
    }
    return ranks;
}

std::vector<std::int32_t> divisionIntoEqualGroups(const Table& t, int colour, double g) {
    const std::int32_t n = columns(t);
    // g is held against all columns, not the relevés of the colour; if it exceeds the latter, each
    // rank considered gets a cut.
    if (g < 1 || g > n) return {};
    std::vector<std::int32_t> ofColour;
    for (std::int32_t i = 1; i <= n; ++i)
        if (t.releveColours[ix(i)].index == colour) ofColour.push_back(i);
    const bool lastExcluded = !ofColour.empty() && ofColour.back() == n;
    std::vector<std::int32_t> cuts;
    for (const std::int32_t rank :
         equalSizeSeparatorRanks(static_cast<std::int32_t>(ofColour.size()), g, lastExcluded))
        cuts.push_back(ofColour[ix(rank - 1)]);
    return cuts;
}

}  // namespace kavro
