/*
 * Computes one text per relevé from the cells of the species rows that carry a given colour. The
 * public functions read the row properties into flat arrays once, then walk the cells of each
 * relevé with forShownCells and reduce them to a formatted number. Covers, statistics and products
 * first gather the wanted cells in a buffer and calculate in a second loop, while counts and sums
 * add directly. The lambdas given to perReleve share buffers between relevés, so the relevés have
 * to be handled one after another.
 */
#include "core/header/species_values.h"

#include <algorithm>
#include <cmath>

#include "core/header/selected_cells.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Per row, read once: whether it is selected, and its species-data number.
struct Rows {
    // Holds 0 or 1, so an entry can be added to a counter as it is. A vector of bool would be
    // packed and could not be read through a plain pointer.
    std::vector<char> selected;
    // Stays empty unless rowsOf was called with withData, so only callers that passed true may
    // index it.
    std::vector<double> data;
};

Rows rowsOf(const Table& t, int colour, bool withData) {
    Rows r;
    r.selected.assign(ix(t.speciesRowCount) + 1, 0);
    if (withData) r.data.assign(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t row = 1; row <= t.speciesRowCount; ++row) {
        // Group rows are never selected, even when they have the colour.
        r.selected[ix(row)] = t.speciesColours[ix(row)].index == colour && !isGroupRow(t, row);
        if (withData) r.data[ix(row)] = readLeadingNumber(t.speciesDataTexts[ix(row)]);
    }
    return r;
}

double dataNumber(const Table& t, std::int32_t row) { return readLeadingNumber(t.speciesDataTexts[ix(row)]); }

// Calls value(id) for each relevé ID and stores its text there.
template <class Value>
std::vector<std::string> perReleve(const Table& t, Value value) {
    // One slot more than there are relevés, because IDs start at 1; slot 0 stays an empty text.
    std::vector<std::string> out(ix(t.releveCount) + 1);
    for (std::int32_t id = 1; id <= t.releveCount; ++id) out[ix(id)] = value(id);
    return out;
}

}  // namespace

std::vector<std::string> selectedSpeciesCounts(const Table& t, int colour) {
    const auto rowById = speciesRowsById(t);
    const Rows rows = rowsOf(t, colour, false);
    return perReleve(t, [&](std::int32_t id) {
        std::int32_t n = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char) { n += rows.selected[ix(row)]; });
        return std::to_string(n);
    });
}

std::vector<std::string> selectedSpeciesCovers(const Table& t, int colour) {
    const auto rowById = speciesRowsById(t);
    const Rows rows = rowsOf(t, colour, false);
    // The selected cells' codes are gathered without a branch first: which
    // cells are selected is random, and a missed guess costs more than a cell.
    // (16-bit entries: stores through char would make every pointer reload.)
    // Four relevés are combined side by side: each cover waits for the one
    // before (a division), so four chains at once keep the divider busy.
    constexpr std::int32_t kLanes = 4;
    // Declared outside the loop so that the buffers keep their memory from one block of four to
    // the next.
    std::vector<std::uint16_t> codes[kLanes];
    std::vector<std::string> out(ix(t.releveCount) + 1);
    const char* const selected = rows.selected.data();
    for (std::int32_t first = 1; first <= t.releveCount; first += kLanes) {
        std::size_t n[kLanes] = {};
        const std::uint16_t* gathered[kLanes] = {};
        std::size_t longest = 0;
        for (std::int32_t lane = 0; lane < kLanes && first + lane <= t.releveCount; ++lane) {
            const std::int32_t id = first + lane;
            // Room for all cells of the relevé, since an unselected one is written too.
            codes[lane].resize(t.releveOccurrences[ix(id)].size() / kCellSize + 1);
            std::uint16_t* const to = codes[lane].data();
            std::size_t k = 0;
            forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char code) {
                // The code is stored in any case, but k moves on only for a selected row, so the
                // next cell overwrites an unwanted one. n[lane] later cuts off a leftover at the
                // end.
                to[k] = code;
                k += static_cast<std::size_t>(selected[ix(row)] != 0);
            });
            n[lane] = k;
            gathered[lane] = to;
            longest = std::max(longest, k);
        }
        double c[kLanes] = {0, 0, 0, 0};
        // Each cover fills its share of what is still free: 50 and then 20 give 50 + 20 * (100 -
        // 50) / 100 = 60. Lanes with fewer cells than the longest simply stop changing.
        for (std::size_t k = 0; k < longest; ++k)
            for (std::int32_t lane = 0; lane < kLanes; ++lane)
                if (k < n[lane])
                    c[lane] += coverPercent(static_cast<unsigned char>(gathered[lane][k])) * (100 - c[lane]) / 100;
        // The last block may have fewer than four relevés, and its spare lanes have no slot in
        // out.
        for (std::int32_t lane = 0; lane < kLanes && first + lane <= t.releveCount; ++lane)
            out[ix(first + lane)] = rightAlign(formatNumber(c[lane], "0.0"), 6);
    }
    return out;
}

std::vector<std::string> selectedDataSums(const Table& t, int colour) {
    const auto rowById = speciesRowsById(t);
    const Rows rows = rowsOf(t, colour, true);
    // 0 for rows not selected: adding it leaves the sum as it was, with no branch.
    std::vector<double> added(rows.data.size(), 0.0);
    for (std::size_t row = 0; row < added.size(); ++row)
        if (rows.selected[row]) added[row] = rows.data[row];
    return perReleve(t, [&](std::int32_t id) {
        double s = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char) { s += added[ix(row)]; });
        // Rounds to one decimal with halves going up: 12.37 becomes 12.42, then 124.2, is cut to
        // 124 and gives 12.4.
        return formatNumber(std::floor((s + 0.05) * 10) / 10, "###0.0");
    });
}

std::vector<std::string> selectedDataStatistic(const Table& t, int colour, DataStatistic statistic) {
    const auto rowById = speciesRowsById(t);
    const Rows rows = rowsOf(t, colour, true);
    // Species numbers as dense keys, so "already in" is one look-up per cell.
    std::vector<std::int32_t> numbers;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) numbers.push_back(t.speciesRecords[ix(r)].number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Position of each row's species number in the sorted list without duplicates: rows numbered
    // 7, 3, 7 get the keys 1, 0, 1.
    std::vector<std::int32_t> key(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        key[ix(r)] = static_cast<std::int32_t>(
            std::lower_bound(numbers.begin(), numbers.end(), t.speciesRecords[ix(r)].number) - numbers.begin());
    // Remembers for each key the last relevé that used it. IDs start at 1 and come up once each,
    // so 0 means unused and nothing has to be cleared between relevés.
    std::vector<std::int32_t> seenIn(numbers.size(), 0);
    // The selected rows gathered without a branch, as for the covers.
    std::vector<std::int32_t> taken;
    return perReleve(t, [&](std::int32_t id) -> std::string {
        taken.resize(t.releveOccurrences[ix(id)].size() / kCellSize + 1);
        std::int32_t* const rowsTaken = taken.data();
        const char* const selected = rows.selected.data();
        std::size_t cells = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char) {
            rowsTaken[cells] = row;
            cells += static_cast<std::size_t>(selected[ix(row)] != 0);
        });
        std::int32_t n = 0;
        double s = 0, lo = 0, hi = 0;
        for (std::size_t i = 0; i < cells; ++i) {
            const std::int32_t row = rowsTaken[i];
            std::int32_t& seen = seenIn[ix(key[ix(row)])];
            // A further row with the same species number is skipped even if its own data number
            // differs, so the order of the cells decides which one enters.
            if (seen == id) continue;
            seen = id;
            const double v = rows.data[ix(row)];
            // The first value sets both extremes; the starting 0 would otherwise win as the
            // minimum of positive numbers.
            lo = n == 0 ? v : std::min(lo, v);
            hi = n == 0 ? v : std::max(hi, v);
            s += v;
            ++n;
        }
        // Also keeps the average below from dividing by zero.
        if (n == 0) return "0";
        switch (statistic) {
            case DataStatistic::Average: return formatNumber(s / n, "0.0");
            case DataStatistic::Minimum: return generalNumber(lo);
            case DataStatistic::Maximum: return generalNumber(hi);
        }
        return "0";
    });
}

std::optional<std::vector<std::string>> selectedDataProducts(const Table& t, int colour) {
    std::int32_t ofColour = 0;
    double total = 0;
    // The mean comes from the shown rows of the colour, whether or not they occur in a given
    // relevé, and includes zero and negative numbers.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        if (t.speciesColours[ix(r)].index != colour) continue;
        ++ofColour;
        total += dataNumber(t, r);
    }
    // Returns before the division, which needs at least one row.
    if (ofColour == 0) return std::nullopt;
    const double mean = total / ofColour;
    const auto rowById = speciesRowsById(t);
    const Rows rows = rowsOf(t, colour, true);
    std::vector<char> colourRows(rows.data.size(), 0);
    // Tests the colour alone, so unlike Rows::selected it does not leave out group rows.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) colourRows[ix(r)] = t.speciesColours[ix(r)].index == colour;
    // The rows of the colour's cells gathered without a branch, as for the covers.
    std::vector<std::int32_t> taken;
    return perReleve(t, [&](std::int32_t id) {
        taken.resize(t.releveOccurrences[ix(id)].size() / kCellSize + 1);
        std::int32_t* const rowsTaken = taken.data();
        const char* const ofColour = colourRows.data();
        std::size_t n = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char code) {
            rowsTaken[n] = row;
            n += static_cast<std::size_t>(ofColour[ix(row)] != 0 && code > 160);
        });

        double p = 1, d = 1;
        std::int32_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = rows.data[ix(rowsTaken[i])];
            // A zero would wipe out the whole product, so only positive values become factors.
            if (v <= 0) continue;
            ++k;
            p *= v;
            // The mean is multiplied in once per factor, which makes p / d the product of value /
            // mean: 2 and 6 with a mean of 4 give 12 / 16 = 0.75.
            d *= mean;
        }
        // Without a factor, or with a divisor that is not positive, the value is 0, which the
        // clamp below raises to 0.0001.
        double value = k == 0 || d <= 0 ? 0 : p / d;
        value = std::clamp(value, 0.0001, 99999.0);
        return formatNumber(value, "00.000");
    });
}

}  // namespace kavro
