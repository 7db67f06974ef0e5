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
        counting.count(id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view(), false);
        double* row = out.fidelity.data() + static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(G);
        for (std::int32_t j = 1; j <= G; ++j) {
            occurrences[static_cast<std::size_t>(j)] += counting.occurrences(j);
            row[j - 1] = counting.fidelity(j);
        }
    }
    out.speciesAverage.assign(static_cast<std::size_t>(G) + 1, 0.0);
    for (std::int32_t j = 1; j <= G; ++j) {
        const double R = counting.groupSize(j);
        out.speciesAverage[static_cast<std::size_t>(j)] = R > 0 ? occurrences[static_cast<std::size_t>(j)] / R : 0;
    }
    return out;
}

Uniqueness columnUniqueness(const FidelityTable& ft, std::int32_t F, double cut, const std::string& cutText) {
    const std::int32_t G = ft.G;
    auto kept = [&](std::int32_t s, std::int32_t j) {
        const double v = ft.at(s, j);
        return v >= cut ? v : 0.0;
    };
    std::vector<double> P(static_cast<std::size_t>(G) + 1, 0.0);
    double Q = 0;
    if (F >= 1 && F <= G) {
        for (std::int32_t s = 1; s <= ft.rows; ++s) {
            const double fF = kept(s, F);
            if (fF == 0) continue;
            Q += fF * fF;
            for (std::int32_t j = 1; j <= G; ++j) P[static_cast<std::size_t>(j)] += fF * kept(s, j);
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
        line += std::string(10, ' ') + formatNumber(ft.speciesAverage[static_cast<std::size_t>(j)], "0.0");
        u.lines.push_back(line);
        u.block += "\n" + line;
    }
    u.block += "\n\n";
    u.shortLine = group + ":         " + U + "\n";
    return u;
}

}  // namespace kavro
