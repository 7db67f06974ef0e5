#include "core/synoptic/column_test.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

std::optional<double> synopticColumnTest(const Table& t, const SynopticModel& m, std::int32_t q,
                                         const FidelitySettings& settings) {
    if (q < 1 || q > m.lastGroup) return std::nullopt;
    const double size = m.setup.groupSizes[static_cast<std::size_t>(q)];
    if (!(size > 0)) return std::nullopt;
    FidelitySettings plain = settings;
    plain.fisherFilter = false;
    FidelityWork work;

    // Per shown row: its share of the group's frequency and its positive fidelity.
    const std::int32_t rows = std::max(0, m.lastRow - m.firstRow + 1);
    std::vector<double> frequency(static_cast<std::size_t>(rows)), fidelity(static_cast<std::size_t>(rows));
    double T5 = 0, T6 = 0;
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
        const auto i = static_cast<std::size_t>(r - m.firstRow);
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(t.speciesRecords[static_cast<std::size_t>(r)].id)];
        const double n = static_cast<double>(s.size() / kCellSize);
        const double occ = m.at(r, q).count;
        frequency[i] = 100 * occ / size;
        const FidelityValue f = fidelityValue(t.releveCount, size, n, occ, kStandardisationA, plain, work);
        fidelity[i] = f && *f > 0 ? *f : 0.0;
        T5 += frequency[i];
        T6 += fidelity[i];
    }

    struct Score {
        double A, B;
    };
    std::vector<Score> scores;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveGroupNumbers[static_cast<std::size_t>(c)] != q) continue;
        double a = 0, b = 0;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t id = cellNumber(s, pos);
            if (id < 0 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
            if (row < m.firstRow || row > m.lastRow) continue;
            a += frequency[static_cast<std::size_t>(row - m.firstRow)];
            b += fidelity[static_cast<std::size_t>(row - m.firstRow)];
        }
        // A group whose totals are 0 gives every relevé the score 0.
        scores.push_back({T5 > 0 ? 100 * a / T5 : 0.0, T6 > 0 ? 100 * b / T6 : 0.0});
    }
    const auto count = static_cast<std::int32_t>(scores.size());
    if (count == 0) return std::nullopt;
    // Descending by A (ties keep the table order), then the rank by B.
    std::stable_sort(scores.begin(), scores.end(), [](const Score& x, const Score& y) { return x.A > y.A; });
    std::vector<std::int32_t> byB(static_cast<std::size_t>(count));
    std::iota(byB.begin(), byB.end(), 0);
    std::stable_sort(byB.begin(), byB.end(), [&](std::int32_t x, std::int32_t y) {
        return scores[static_cast<std::size_t>(x)].B > scores[static_cast<std::size_t>(y)].B;
    });
    double S = 0;
    for (std::int32_t i = 0; i < count; ++i) S += std::abs(byB[static_cast<std::size_t>(i)] - i);
    return 100 * S / (static_cast<double>(count) * count);
}

}  // namespace kavro
