/*
 * Measures how far each relevé lies from a reference relevé and formats the result as a sorted
 * list or as clipboard text. The reference is unpacked once into values by species row; each
 * relevé's cells are then compared with it, and reference rows the relevé lacks are added
 * afterwards. Distances are indexed by relevé ID but group numbers by display column, and fieldsOf
 * brings the two together for both outputs.
 */
#include "core/header/releve_distance.h"

#include <algorithm>
#include <cmath>

#include "core/header/selected_cells.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The caller divides by 100 afterwards, so presence becomes 1, while a cover of 25 under the
// square root becomes 5 and contributes as 0.05.
double transformed(int percent, CoverTransformation how) {
    switch (how) {
        case CoverTransformation::PresenceAbsence: return 100;
        case CoverTransformation::SquareRoot: return std::sqrt(percent);
        case CoverTransformation::None: break;
    }
    return percent;
}

struct Fields {
    std::string distance, id, source, group, shortHeader;
};

std::string field(std::string_view text) { return rightAlign(text, 9); }

Fields fieldsOf(const Table& t, std::int32_t column, const std::vector<double>& distances,
                const std::vector<std::int32_t>& groups) {
    const ReleveNumber& n = t.releveNumbers[ix(column)];
    // A relevé whose ID has no entry shows distance 0, so the list still has one line per column.
    const double d = ix(n.id) < distances.size() ? distances[ix(n.id)] : 0;
    const std::string sh = ix(n.id) < t.shortHeaderValues.size() ? trim(t.shortHeaderValues[ix(n.id)]) : "";
    return {field(formatNumber(d, "0.000")), field(std::to_string(n.id)), field(std::to_string(n.sourceNumber)),
            field(std::to_string(ix(column) < groups.size() ? groups[ix(column)] : 0)), field(sh)};
}

}  // namespace

std::optional<std::vector<double>> releveDistances(const Table& t, std::int32_t referenceId,
                                                   CoverTransformation transformation, const ProgressReport& report) {
    const std::vector<std::int32_t> rowById = speciesRowsById(t);
    // The reference by row: its value, or -1 where it has no counting cell.
    struct Entry {
        std::int32_t row;
        double value;
    };
    std::vector<Entry> reference;
    std::vector<double> referenceValue(ix(t.speciesRowCount) + 1, -1);
    // With a reference ID outside the table the reference stays empty, and distances are then
    // measured from a relevé without species.
    if (referenceId >= 1 && referenceId <= t.releveCount)
        forShownCells(t, rowById, referenceId, [&](std::int32_t row, unsigned char code) {
            const int p = coverPercent(code);
            // If two cells lead to the same row, the first one counting sets the reference value,
            // so the row enters the list once.
            if (p <= 0 || referenceValue[ix(row)] >= 0) return;
            referenceValue[ix(row)] = transformed(p, transformation);
            reference.push_back({row, referenceValue[ix(row)]});
        });
    std::vector<double> distances(ix(t.releveCount) + 1, 0);
    // Holds the last relevé ID that matched each reference row. IDs start at 1 and rise, so the
    // array needs no clearing between relevés.
    std::vector<std::int32_t> matchedIn(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        if (!reportProgress(report, id - 1, t.releveCount)) return std::nullopt;
        double s = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char code) {
            const int p = coverPercent(code);
            if (p <= 0) return;
            const double x = transformed(p, transformation);
            const double a = referenceValue[ix(row)];
            if (a >= 0) {
                s += ((x - a) / 100) * ((x - a) / 100);
                matchedIn[ix(row)] = id;
            } else {
                s += (x / 100) * (x / 100);
            }
        });
        // Reference rows absent from this relevé count in full. Untransformed, a reference with
        // covers 50 and 20 against a relevé with 30 in the first row and 10 in a third gives 0.04
        // + 0.01 + 0.04 = 0.09, a distance of 0.3.
        for (const Entry& e : reference)
            if (matchedIn[ix(e.row)] != id) s += (e.value / 100) * (e.value / 100);
        distances[ix(id)] = std::sqrt(s);
    }
    return distances;
}

std::vector<std::string> distanceListLines(const Table& t, const std::vector<double>& distances,
                                           const std::vector<std::int32_t>& groupNumbers) {
    std::vector<std::string> lines;
    lines.reserve(ix(t.releveCount));
    for (std::int32_t k = 1; k <= t.releveCount; ++k) {
        const Fields f = fieldsOf(t, k, distances, groupNumbers);
        lines.push_back(f.distance + f.id + f.source + "   " + f.group + f.shortHeader);
    }
    // Sorting as text works because the distance comes first, right-aligned with three decimals:
    // the padding blanks sort before digits, so 3.000 precedes 12.000. Equal distances fall back
    // on the relevé ID.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string distanceClipboardText(const Table& t, const std::vector<double>& distances,
                                  const std::vector<std::int32_t>& groupNumbers) {
    std::string text;
    for (std::int32_t k = 1; k <= t.releveCount; ++k) {
        const Fields f = fieldsOf(t, k, distances, groupNumbers);
        text += f.distance + '\t' + f.id + '\t' + f.source + '\t' + f.group + '\t' + f.shortHeader + '\n';
    }
    return text;
}

}  // namespace kavro
