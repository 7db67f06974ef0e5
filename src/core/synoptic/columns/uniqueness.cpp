#include "core/synoptic/columns/uniqueness.h"

#include <algorithm>

#include "core/model/table.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/util/numtext.h"

namespace kavro {

FidelityTable columnFidelityTable(const Table& t, const SynopticSetup& setup, const GroupCountingOptions& options) {
    FidelityTable out;
    ColumnCounting counting(t, setup, options);
    const std::int32_t G = counting.G();
    const std::int32_t rows =
        std::max(0, std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1));
    out.rows = rows;
    out.G = G;
    out.fidelity.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(G), 0.0);
    std::vector<double> occurrences(static_cast<std::size_t>(G) + 1, 0.0);
    for (std::int32_t s = 1; s <= rows; ++s) {
        const auto id = static_cast<std::size_t>(t.speciesRecords[static_cast<std::size_t>(s)].id);
        counting.count(id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view());
        double* row = out.fidelity.data() + static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(G);
        for (const std::int32_t j : counting.touched()) occurrences[static_cast<std::size_t>(j)] += counting.occurrences(j);
        for (std::int32_t j = 1; j <= G; ++j) row[j - 1] = counting.fidelity(j);
    }
    out.speciesAverage.assign(static_cast<std::size_t>(G) + 1, 0.0);
    for (std::int32_t j = 1; j <= G; ++j) {
        const double R = counting.groupSize(j);
        out.speciesAverage[static_cast<std::size_t>(j)] = R > 0 ? occurrences[static_cast<std::size_t>(j)] / R : 0;
    }
    return out;
}

KeptFidelity keepAtCut(const FidelityTable& ft, double cut) {
    KeptFidelity k;
    k.G = ft.G;
    k.speciesAverage = ft.speciesAverage;
    k.byRow.resize(static_cast<std::size_t>(ft.rows) + 1);
    k.byColumn.resize(static_cast<std::size_t>(ft.G) + 1);
    for (std::int32_t s = 1; s <= ft.rows; ++s)
        for (std::int32_t j = 1; j <= ft.G; ++j) {
            const double v = ft.at(s, j);
            // A value below the cut becomes 0, and a 0 adds nothing to any sum.
            if (!(v >= cut) || v == 0) continue;
            k.byRow[static_cast<std::size_t>(s)].push_back({j, v});
            k.byColumn[static_cast<std::size_t>(j)].push_back({s, v});
        }
    return k;
}

Uniqueness columnUniqueness(const FidelityTable& ft, std::int32_t F, double cut, const std::string& cutText) {
    return columnUniqueness(keepAtCut(ft, cut), F, cutText);
}

Uniqueness columnUniqueness(const KeptFidelity& kept, std::int32_t F, const std::string& cutText) {
    const std::int32_t G = kept.G;
    std::vector<double> P(static_cast<std::size_t>(G) + 1, 0.0);
    double Q = 0;
    if (F >= 1 && F <= G) {
        // Only the species F keeps add to the sums, each through the columns it keeps.
        for (const auto& [s, fF] : kept.byColumn[static_cast<std::size_t>(F)]) {
            Q += fF * fF;
            for (const auto& [j, v] : kept.byRow[static_cast<std::size_t>(s)]) P[static_cast<std::size_t>(j)] += fF * v;
        }
    }
    double T = 0;
    if (Q > 0)
        for (std::int32_t j = 1; j <= G; ++j) T += P[static_cast<std::size_t>(j)] / Q;
    const std::string U = T == 0 ? "Undef." : generalNumber(1 / T);
    const std::string trimmedCut = trim(cutText);
    const std::string header = "               Assym. SI   Species Average";

    Uniqueness u;
    const std::string group = "Group No. " + std::to_string(F);
    u.lines = {group, "", "Uniqueness for the fidelity cut level: " + trimmedCut, U, "", "Assymetric simil. index ", "",
               header};
    u.block = group + "\n\nUniqueness for the fidelity cut level: " + trimmedCut + "\n" + U +
              "\nAssymetric simil. index\n" + header;
    for (std::int32_t j = 1; j <= G; ++j) {
        std::string line = "  Group No. " + std::to_string(j);
        if (Q > 0) line += ":  " + std::string("   ") + formatNumber(100 * P[static_cast<std::size_t>(j)] / Q, "0.0");
        else line += ":  undef. ";
        line += std::string(10, ' ') + formatNumber(kept.speciesAverage[static_cast<std::size_t>(j)], "0.0");
        u.lines.push_back(line);
        u.block += "\n" + line;
    }
    u.block += "\n\n";
    u.shortLine = group + ":         " + U + "\n";
    return u;
}

}  // namespace kavro
