/*
 * Weights each row of the model by its frequency and its positive fidelity in group q, then sums
 * these weights over the species of each relevé of the group to get its two scores.
 * rankDisagreement orders the relevés by one score and then the other, using exchangeDescending
 * for both, and measures how far they move. The rows' weights and totals must be complete before a
 * relevé is scored.
 */
#include "core/synoptic/column_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

// Falling order by the exchange procedure: after place i is done it holds
// the first of the largest remaining scores, and every exchange on the way
// moves the former holder to the later place.
template <class Score>
void exchangeDescending(std::vector<ColumnScores>& scores, std::vector<std::int32_t>& places, Score score) {
    // places moves in step with scores, so a number stays with its relevé. Equal scores can still
    // change order when a larger one is exchanged past them: 1, 1, 2 puts the first 1 last. A
    // stable sort would therefore give other ranks.
    const std::size_t m = scores.size();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j)
            if (score(scores[i]) < score(scores[j])) {
                std::swap(scores[i], scores[j]);
                std::swap(places[i], places[j]);
            }
}

}  // namespace

std::optional<double> rankDisagreement(std::vector<ColumnScores> scores) {
    const std::size_t m = scores.size();
    if (m == 0) return std::nullopt;
    std::vector<std::int32_t> rankByA(m, 0);
    // Here rankByA holds only zeros; the order by A is kept in scores itself.
    exchangeDescending(scores, rankByA, [](const ColumnScores& s) { return s.A; });
    // Numbers the places by A before the next exchange carries them along. That exchange starts
    // from the order by A, so ties in B depend on it.
    for (std::size_t i = 0; i < m; ++i) rankByA[i] = static_cast<std::int32_t>(i);
    exchangeDescending(scores, rankByA, [](const ColumnScores& s) { return s.B; });
    double S = 0;
    // Three relevés in opposite orders leave rankByA as 2, 1, 0, so S = 2 + 0 + 2 = 4 and the
    // result is 400 / 9, about 44.4.
    for (std::size_t i = 0; i < m; ++i) S += std::abs(rankByA[i] - static_cast<std::int32_t>(i));
    return 100 * S / (static_cast<double>(m) * static_cast<double>(m));
}

std::optional<double> synopticColumnTest(const Table& t, const SynopticModel& m, std::int32_t q,
                                         const FidelitySettings& settings) {
    if (q < 1 || q > m.lastGroup) return std::nullopt;
    const double size = m.setup.groupSizes[static_cast<std::size_t>(q)];
    // An empty group ends here, before size is used as a divisor.
    if (!(size > 0)) return std::nullopt;
    FidelitySettings plain = settings;
    // Switched off in a copy, so the caller's settings keep their filter.
    plain.fisherFilter = false;
    FidelityWork work;

    // Per shown row: its share of the group's frequency and its positive fidelity.
    const std::int32_t rows = std::max(0, m.lastRow - m.firstRow + 1);
    std::vector<double> frequency(static_cast<std::size_t>(rows)), fidelity(static_cast<std::size_t>(rows));
    double T5 = 0, T6 = 0;
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
        const auto i = static_cast<std::size_t>(r - m.firstRow);
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(t.speciesRecords[static_cast<std::size_t>(r)].id)];
        // Occurrences in the whole table, while occ counts those in group q only.
        const double n = static_cast<double>(s.size() / kCellSize);
        const double occ = m.at(r, q).count;
        frequency[i] = 100 * occ / size;
        const FidelityValue f = fidelityValue(t.releveCount, size, n, occ, kStandardisationA, plain, work);
        // A missing or negative fidelity counts as 0, so T6 never falls and no species lowers a
        // relevé's score.
        fidelity[i] = f && *f > 0 ? *f : 0.0;
        T5 += frequency[i];
        T6 += fidelity[i];
    }

    std::vector<ColumnScores> scores;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveGroupNumbers[static_cast<std::size_t>(c)] != q) continue;
        double a = 0, b = 0;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(t.releveNumbers[static_cast<std::size_t>(c)].id)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t id = packedCellAt(s, pos).number;
            if (id < 0 || static_cast<std::size_t>(id) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
            // Both vectors start at firstRow, so a species outside the model's rows has no weight
            // and would index past them.
            if (row < m.firstRow || row > m.lastRow) continue;
            // With row frequencies 50 and 100, T5 is 150, and a relevé holding only the second
            // species gets A = 66.7.
            a += frequency[static_cast<std::size_t>(row - m.firstRow)];
            b += fidelity[static_cast<std::size_t>(row - m.firstRow)];
        }
        // A group whose totals are 0 gives every relevé the score 0.
        scores.push_back({T5 > 0 ? 100 * a / T5 : 0.0, T6 > 0 ? 100 * b / T6 : 0.0});
    }
    return rankDisagreement(std::move(scores));
}

}  // namespace kavro
