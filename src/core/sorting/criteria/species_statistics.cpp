/*
 * Computes sort keys for one species row at a time from the packed occurrence strings.
 * medianCoverKey collects the covers and passes them to medianOf, which orders them only as far as
 * needed. richnessKey goes from the species to its relevés and from their cells back to shown
 * rows, with marks that carry over from call to call.
 */
#include "core/sorting/criteria/species_statistics.h"

#include <algorithm>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro::sorting {

double medianOf(std::vector<double>& values, bool& any) {
    any = !values.empty();
    if (!any) return 0;
    const std::size_t n = values.size();
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    const double upper = *middle;
    if (n % 2 == 1) return upper;
    // nth_element leaves nothing larger before the middle, so the lower middle value is the
    // maximum of that half: 7, 1, 5, 3 gives upper 5, lower 3 and median 4.
    const double lower = *std::max_element(values.begin(), middle);
    return (lower + upper) / 2;
}

double medianCoverKey(const Table& t, std::int32_t row) {
    const std::string& s = t.speciesOccurrences[t.speciesRecords[row].id];
    std::vector<double> covers;
    covers.reserve(s.size() / kCellSize);
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
        covers.push_back(coverPercent(packedCellAt(s, pos).cover));
    bool any = false;
    const double median = medianOf(covers, any);
    if (!any) return -160;
    return std::floor(median);
}

double richnessKey(const Table& t, std::int32_t row, RichnessScratch& w) {
    // Growing keeps the old marks. They cannot match later visits because visit only rises, so the
    // marks need no clearing between rows; resetting visit alone would make species go uncounted.
    w.marks.resize(static_cast<std::size_t>(t.shownSpeciesCount) + 1, 0);
    const std::string& s = t.speciesOccurrences[t.speciesRecords[row].id];
    std::int64_t sum = 0;
    std::int32_t count = 0;
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t releve = packedCellAt(s, pos).number;
        if (releve < 1 || releve >= static_cast<std::int32_t>(t.releveOccurrences.size())) continue;
        ++count;
        ++w.visit;
        const std::string& r = t.releveOccurrences[releve];
        for (std::size_t q = 0; q + kCellSize <= r.size(); q += kCellSize) {
            const std::int32_t id = packedCellAt(r, q).number;
            if (id < 1 || id >= static_cast<std::int32_t>(t.speciesRowById.size())) continue;
            const std::int32_t other = t.speciesRowById[id];
            // A species counts once per relevé, formally deleted ones never.
            if (other < 1 || other > t.shownSpeciesCount || w.marks[other] == w.visit) continue;
            w.marks[other] = w.visit;
            ++sum;
        }
    }
    if (count == 0) return 0;
    // Relevés with 12 and 15 shown species give 13.5. Relevé numbers outside the table are not in
    // the divisor.
    return static_cast<double>(sum) / count;
}

}  // namespace kavro::sorting
