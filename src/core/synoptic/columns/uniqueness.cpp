/*
 * Compares one column's fidelity values with those of every column and condenses the result into
 * one uniqueness value. The work has three stages: the full species by column table, the values
 * left at a cut level stored both by row and by column, and the sums for one column with their
 * printed lines. The first two stages do not depend on the column asked for, so a caller wanting
 * several columns can run them once and repeat the last.
 */
#include "core/synoptic/columns/uniqueness.h"

#include <algorithm>

#include "core/model/table.h"
#include "core/stats/thresholds.h"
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
        // Occurrences are added through the touched columns alone, while the fidelity below is
        // read for every column.
        for (const std::int32_t j : counting.touched()) occurrences[static_cast<std::size_t>(j)] += counting.occurrences(j);
        for (std::int32_t j = 1; j <= G; ++j) row[j - 1] = counting.fidelity(j);
    }
    out.speciesAverage.assign(static_cast<std::size_t>(G) + 1, 0.0);
    for (std::int32_t j = 1; j <= G; ++j) {
        const double R = counting.groupSize(j);
        // With 120 occurrences in 10 relevés the average is 12; a column without relevés gets 0.
        out.speciesAverage[static_cast<std::size_t>(j)] = R > 0 ? occurrences[static_cast<std::size_t>(j)] / R : 0;
    }
    return out;
}

KeptFidelity keepAtCut(const FidelityTable& ft, double cut) {
    KeptFidelity k;
    k.G = ft.G;
    k.speciesAverage = ft.speciesAverage;
    k.speciesAverageTexts.reserve(k.speciesAverage.size());
    for (const double a : k.speciesAverage) k.speciesAverageTexts.push_back(formatNumber(a, "0.0"));
    const auto rows = static_cast<std::size_t>(std::max(ft.rows, 0));
    const auto G = static_cast<std::size_t>(std::max(ft.G, 0));
    // Slots 1..rows + 1 are used, the last one closing the final row's range, so a row's end can
    // be read from the next start without a special case.
    k.rowStart.assign(rows + 2, 0);
    k.columnStart.assign(G + 2, 0);
    for (std::size_t s = 1; s <= rows; ++s) {
        k.rowStart[s] = k.rowColumn.size();
        for (std::size_t j = 1; j <= G; ++j) {
            const double v = ft.at(static_cast<std::int32_t>(s), static_cast<std::int32_t>(j));
            // A value below the cut becomes 0, and a 0 adds nothing to any sum.
            if (!reachesThreshold(v, cut) || v == 0) continue;
            k.rowColumn.push_back(static_cast<std::int32_t>(j));
            k.rowValue.push_back(v);
            // Counted one slot further on, so that the running sum below turns counts into starts.
            // Columns keeping 2, 0 and 3 values get the starts 0, 2, 2 with the end 5, and the
            // empty column has the range from 2 to 2.
            ++k.columnStart[j + 1];
        }
    }
    k.rowStart[rows + 1] = k.rowColumn.size();
    for (std::size_t j = 1; j <= G; ++j) k.columnStart[j + 1] += k.columnStart[j];
    k.columnRow.resize(k.rowColumn.size());
    k.columnValue.resize(k.rowValue.size());
    // A copy serves as the write position of each column, leaving columnStart intact. Rows are
    // visited in ascending order, which puts each column's rows in that order too.
    std::vector<std::size_t> next(k.columnStart.begin(), k.columnStart.end());
    for (std::size_t s = 1; s <= rows; ++s)
        for (std::size_t i = k.rowStart[s]; i < k.rowStart[s + 1]; ++i) {
            const std::size_t at = next[static_cast<std::size_t>(k.rowColumn[i])]++;
            k.columnRow[at] = static_cast<std::int32_t>(s);
            k.columnValue[at] = k.rowValue[i];
        }
    return k;
}

// Filters the whole table again at each call; for several columns at one cut, call keepAtCut once
// and use the other overload.
Uniqueness columnUniqueness(const FidelityTable& ft, std::int32_t F, double cut, const std::string& cutText) {
    return columnUniqueness(keepAtCut(ft, cut), F, cutText);
}

Uniqueness columnUniqueness(const KeptFidelity& kept, std::int32_t F, const std::string& cutText) {
    const std::int32_t G = kept.G;
    std::vector<double> P(static_cast<std::size_t>(G) + 1, 0.0);
    double Q = 0;
    // A column number outside 1..G leaves Q at 0 and is reported as undefined.
    if (F >= 1 && F <= G) {
        // Only the species F keeps add to the sums, each through the columns it keeps.
        const auto f = static_cast<std::size_t>(F);
        for (std::size_t e = kept.columnStart[f]; e < kept.columnStart[f + 1]; ++e) {
            const double fF = kept.columnValue[e];
            const auto s = static_cast<std::size_t>(kept.columnRow[e]);
            // Q is the column's product with itself, P its product with each column. If F keeps 50
            // and 30, Q is 3400; a column keeping 20 on the first species gets P = 1000, an index
            // of 29.4.
            Q += fF * fF;
            for (std::size_t i = kept.rowStart[s]; i < kept.rowStart[s + 1]; ++i)
                P[static_cast<std::size_t>(kept.rowColumn[i])] += fF * kept.rowValue[i];
        }
    }
    double T = 0;
    if (Q > 0)
        for (std::int32_t j = 1; j <= G; ++j) T += P[static_cast<std::size_t>(j)] / Q;
    // The sum T includes F itself with P / Q = 1. In the example T = 1 + 0.294, so the uniqueness
    // is about 0.773; it is 1 when no other column keeps any of F's species. T is also 0 when F
    // keeps nothing.
    const std::string U = T == 0 ? "Undef." : generalNumber(1 / T);
    const std::string trimmedCut = trim(cutText);
    const std::string header = "               Asymm. SI   Species Average";

    Uniqueness u;
    const std::string group = "Group No. " + std::to_string(F);
    // The window's list has blank lines that the clipboard block lacks, so the two headings are
    // built separately.
    u.lines = {group, "", "Uniqueness for the fidelity cut level: " + trimmedCut, U, "", "Asymmetric simil. index ", "",
               header};
    u.lines.reserve(u.lines.size() + static_cast<std::size_t>(std::max(G, 0)));
    u.block = group + "\n\nUniqueness for the fidelity cut level: " + trimmedCut + "\n" + U +
              "\nAsymmetric simil. index\n" + header;
    // Every column adds a line of about 40 characters: the block grows once.
    u.block.reserve(u.block.size() + static_cast<std::size_t>(std::max(G, 0)) * 48 + 2);
    std::string line;
    for (std::int32_t j = 1; j <= G; ++j) {
        line.assign("  Group No. ");
        line += std::to_string(j);
        if (Q > 0) {
            line += ":     ";
            // Dividing by F's own Q makes the index asymmetric: swapping the two columns can give
            // another value. The line of F itself shows 100.0.
            line += formatNumber(100 * P[static_cast<std::size_t>(j)] / Q, "0.0");
        } else {
            line += ":  undef. ";
        }
        line.append(10, ' ');
        const auto ji = static_cast<std::size_t>(j);
        if (ji < kept.speciesAverageTexts.size()) line += kept.speciesAverageTexts[ji];
        else line += formatNumber(kept.speciesAverage[ji], "0.0");
        // The line feed goes before each line because the heading above ends without one.
        u.block += '\n';
        u.block += line;
        u.lines.push_back(line);
    }
    u.block += "\n\n";
    u.shortLine = group + ":         " + U + "\n";
    return u;
}

}  // namespace kavro
