/*
 * Computes the values of one relevé from the relevés of a single colour, with fidelity in place of
 * plain co-occurrence shares. selectedRelevesOfColour makes the counts that hold for the whole
 * colour; valuesFromSelectedReleves takes them for each relevé wanted, and they go stale when
 * colours or cells of the table change. There the species of the relevé are listed per selected
 * relevé, targetPairCounts turns these lists into joint counts, and rowValues calls back for the
 * sum of a row.
 */
#include "core/beals/beals_selected_fidelity.h"

#include <algorithm>

#include "core/beals/row_values.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/fidelity_state.h"
#include "core/stats/hypergeometric.h"
#include "core/util/index.h"

namespace kavro::beals {

SelectedReleves selectedRelevesOfColour(const Table& table, int colourIndex) {
    SelectedReleves s;
    // Indexed by relevé ID, not by column, because the packed cells below name relevés by ID; slot
    // 0 stays unused.
    s.selectedById.assign(table.releveOccurrences.size(), 0);
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        if (table.releveColours[ix(c)].index != colourIndex) continue;
        ++s.N;
        const std::int32_t id = table.releveNumbers[ix(c)].id;
        if (id >= 1 && ix(id) < s.selectedById.size()) s.selectedById[ix(id)] = 1;
    }
    s.countById.assign(table.speciesOccurrences.size(), 0);
    for (std::size_t k = 1; k < table.speciesOccurrences.size(); ++k) {
        const std::string& cells = table.speciesOccurrences[k];
        std::int32_t n = 0;
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t r = packedCellAt(cells, pos).number;
            if (r >= 1 && ix(r) < s.selectedById.size() && s.selectedById[ix(r)]) ++n;
        }
        s.countById[k] = n;
    }
    return s;
}

std::vector<RowValue> valuesFromSelectedReleves(const Table& table, const SelectedReleves& selected,
                                                std::int32_t releveId, bool withoutActual,
                                                const FidelitySettings& settings, const ProgressReport& progress) {
    const ReleveSpecies T = releveSpecies(table, releveId);
    const std::size_t S = T.ids.size();
    const std::size_t bound = selected.selectedById.size();
    std::vector<std::int32_t> indexOfId(table.speciesRowById.size(), -1);
    std::vector<double> groupSize(S);  // Nk
    for (std::size_t j = 0; j < S; ++j) {
        indexOfId[ix(T.ids[j])] = static_cast<std::int32_t>(j);
        groupSize[j] = ix(T.ids[j]) < selected.countById.size() ? selected.countById[ix(T.ids[j])] : 0;
    }
    // For every selected relevé, the species of t it holds.
    std::vector<std::uint32_t> start(bound + 1, 0);
    auto eachSelectedCell = [&](std::int32_t k, auto&& f) {
        const std::string& cells = table.speciesOccurrences[ix(k)];
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t r = packedCellAt(cells, pos).number;
            if (r >= 1 && ix(r) < bound && selected.selectedById[ix(r)]) f(ix(r));
        }
    };
    // Counts go one slot to the right so that the running sum leaves start[r] as the first place
    // of relevé r in members. With bound 3, two species in relevé 1 and one in relevé 2, the
    // counts 0, 0, 2, 1 become 0, 0, 2, 3.
    for (const std::int32_t k : T.ids) eachSelectedCell(k, [&](std::size_t r) { ++start[r + 1]; });
    for (std::size_t r = 1; r <= bound; ++r) start[r] += start[r - 1];
    std::vector<std::uint32_t> members(bound > 0 ? start[bound] : 0);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t j = 0; j < S; ++j)
            eachSelectedCell(T.ids[j], [&](std::size_t r) { members[fill[r]++] = static_cast<std::uint32_t>(j); });
    }

    // Pair counts with t's species over the selected relevés that hold any of them.
    const auto counted = targetPairCounts(table, start, members, S, progress, static_cast<std::int64_t>(bound) * 2);
    if (!counted) return {};

    FidelityWork work;
    LogFactorials logFactorials(static_cast<double>(selected.N) + 1);
    const auto N = static_cast<double>(selected.N);
    // The row pass reports from rows up to rows * 2, the second half of the progress; pair
    // counting had a total of bound * 2 and covered the first half.
    const auto rows = static_cast<std::int64_t>(table.shownSpeciesCount);
    std::optional<std::vector<RowValue>> out = rowValues(
        table, T, indexOfId, *counted, withoutActual,
        [&](std::int32_t a, const std::uint32_t* line) {
            // n is the selected relevés holding a, groupSize[j] those holding T[j], line[j] those
            // holding both. Negative and missing fidelities add nothing: 40, -15 and 25 give 0.4 +
            // 0.25 = 0.65.
            const double n = ix(a) < selected.countById.size() ? selected.countById[ix(a)] : 0;
            double sum = 0;
            for (std::size_t j = 0; j < S; ++j) {
                if (groupSize[j] <= 0) continue;
                const FidelityValue f = fidelityValue(N, groupSize[j], n, static_cast<double>(line[j]), 0, settings,
                                                      work, nullptr, &logFactorials);
                if (f && *f > 0) sum += *f / 100;
            }
            return sum;
        },
        [&](std::int32_t row) { return (row & 63) != 0 || reportProgress(progress, rows + row, rows * 2); });
    if (!out) return {};
    reportProgress(progress, 1, 1);
    return std::move(*out);
}

}  // namespace kavro::beals
