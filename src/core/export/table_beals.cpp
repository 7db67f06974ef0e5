/*
 * Rates how well each target species (colour 1) fits each relevé, judged by the reference species
 * (colour 2) found there. A first pass over the references works out which share of a reference's
 * weighted cover lies in relevés that also hold the target. A second pass over the relevés adds up
 * these shares and writes their mean beside the target's real cover. tableBealsExtent applies the
 * same tests without writing, so targets times relevés in its result is the number of lines
 * writeTableBeals puts out.
 */
#include "core/export/table_beals.h"

#include <algorithm>
#include <vector>

#include "core/export/separated_fields.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Weighs cover in three steps: 2 gives 1, 3 and 24 give 2, 25 gives 3. Zero or less passes through
// unchanged, so a species with cells can still have a total weight of 0.
int coverWeight(int percent) {
    if (percent <= 0) return percent;
    return percent <= 2 ? 1 : percent <= 24 ? 2 : 3;
}

std::string numberForm(double v) { return printNumber(v) + " "; }

// Display rows in ascending order; a row of another colour is in neither list.
struct ColouredRows {
    std::vector<std::int32_t> targets, references;
};

ColouredRows colouredRows(const Table& table) {
    ColouredRows rows;
    for (std::int32_t i = 1; i <= table.shownSpeciesCount; ++i) {
        const int colour = table.speciesColours[static_cast<std::size_t>(i)].index;
        if (colour == 1) rows.targets.push_back(i);
        if (colour == 2) rows.references.push_back(i);
    }
    return rows;
}

// Occurrences are stored by species ID, not by display row, so the row's record is read first.
const std::string& cellsOfRow(const Table& table, std::int32_t row) {
    return table.speciesOccurrences[static_cast<std::size_t>(table.speciesRecords[static_cast<std::size_t>(row)].id)];
}

}  // namespace

// Counts the relevés with at least one usable reference species. Without targets or without
// references that count stays 0, though the other two are still filled in.
TableBealsExtent tableBealsExtent(const Table& table) {
    const ColouredRows rows = colouredRows(table);
    TableBealsExtent e{static_cast<std::int32_t>(rows.targets.size()), static_cast<std::int32_t>(rows.references.size()), 0};
    if (rows.targets.empty() || rows.references.empty()) return e;
    // A reference species whose weights sum to 0 is left out of every relevé.
    std::vector<char> usable(static_cast<std::size_t>(table.shownSpeciesCount) + 1, 0);
    for (const std::int32_t row : rows.references) {
        const std::string& s = cellsOfRow(table, row);
        double total = 0;
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
            total += coverWeight(coverPercent(packedCellAt(s, pos).cover));
        usable[static_cast<std::size_t>(row)] = total != 0;
    }
    for (std::int32_t column = 1; column <= table.releveCount; ++column) {
        const std::int32_t id = table.releveNumbers[static_cast<std::size_t>(column)].id;
        if (id < 1 || static_cast<std::size_t>(id) >= table.releveOccurrences.size()) continue;
        const std::string& s = table.releveOccurrences[static_cast<std::size_t>(id)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t species = packedCellAt(s, pos).number;
            if (species < 1 || static_cast<std::size_t>(species) >= table.speciesRowById.size()) continue;
            const std::int32_t row = table.speciesRowById[static_cast<std::size_t>(species)];
            if (row >= 1 && row <= table.shownSpeciesCount && usable[static_cast<std::size_t>(row)]) {
                // One usable reference is enough, and the break keeps the relevé from being
                // counted again.
                ++e.releves;
                break;
            }
        }
    }
    return e;
}

// Goes relevé by relevé in display order, and within each through all targets in row order. A
// relevé without a usable reference gets no lines, since its mean would divide by 0.
void writeTableBeals(const Table& table, TextSink& out) {
    const ColouredRows coloured = colouredRows(table);
    const std::vector<std::int32_t>& targets = coloured.targets;
    const std::vector<std::int32_t>& references = coloured.references;
    if (targets.empty() || references.empty()) return;
    auto cellsOf = [&](std::int32_t row) -> const std::string& { return cellsOfRow(table, row); };

    // Cover of each target in each relevé (0: absent), and A / T of every
    // target and reference pair, each from one pass over the cells.
    const std::size_t ids = static_cast<std::size_t>(table.maxReleves) + 1;
    std::vector<std::vector<std::int16_t>> coverOf(targets.size(), std::vector<std::int16_t>(ids, 0));
    // Kept apart from the cover because a target may occur with a cover of 0, which must still
    // count as an occurrence.
    std::vector<std::vector<char>> present(targets.size(), std::vector<char>(ids, 0));
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const std::string& s = cellsOf(targets[t]);
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t r = packedCellAt(s, pos).number;
            if (r < 1 || static_cast<std::size_t>(r) >= ids) continue;
            present[t][static_cast<std::size_t>(r)] = 1;
            coverOf[t][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(coverPercent(packedCellAt(s, pos).cover));
        }
    }
    // share[ref][target]; a reference of total weight 0 has none.
    std::vector<std::vector<double>> share(references.size());
    std::vector<char> usable(references.size(), 0);
    for (std::size_t j = 0; j < references.size(); ++j) {
        const std::string& s = cellsOf(references[j]);
        double total = 0;
        std::vector<double> along(targets.size(), 0.0);
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const int w = coverWeight(coverPercent(packedCellAt(s, pos).cover));
            // Added before the relevé ID is checked, as in tableBealsExtent, so that both
            // functions leave out the same references.
            total += w;
            const std::int32_t r = packedCellAt(s, pos).number;
            if (r < 1 || static_cast<std::size_t>(r) >= ids) continue;
            for (std::size_t t = 0; t < targets.size(); ++t)
                if (present[t][static_cast<std::size_t>(r)]) along[t] += w;
        }
        // Avoids a division by 0. The reference's share list stays empty, so it may be read only
        // where usable is set.
        if (total == 0) continue;
        usable[j] = 1;
        share[j].resize(targets.size());
        // A reference with weights 1, 2 and 3 in three relevés, the target being in the last two,
        // has a share of 5 / 6.
        for (std::size_t t = 0; t < targets.size(); ++t) share[j][t] = along[t] / total;
    }
    // From display row to position in references, with -1 for rows that are no reference.
    std::vector<std::int32_t> referenceIndexOfRow(static_cast<std::size_t>(table.shownSpeciesCount) + 1, -1);
    for (std::size_t j = 0; j < references.size(); ++j)
        referenceIndexOfRow[static_cast<std::size_t>(references[j])] = static_cast<std::int32_t>(j);

    std::vector<std::int32_t> found;
    for (std::int32_t column = 1; column <= table.releveCount; ++column) {
        const std::int32_t id = table.releveNumbers[static_cast<std::size_t>(column)].id;
        if (id < 1 || static_cast<std::size_t>(id) >= table.releveOccurrences.size()) continue;
        // The reference species of the relevé, in row order.
        found.clear();
        const std::string& s = table.releveOccurrences[static_cast<std::size_t>(id)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t species = packedCellAt(s, pos).number;
            if (species < 1 || static_cast<std::size_t>(species) >= table.speciesRowById.size()) continue;
            const std::int32_t row = table.speciesRowById[static_cast<std::size_t>(species)];
            if (row < 1 || row > table.shownSpeciesCount) continue;
            const std::int32_t j = referenceIndexOfRow[static_cast<std::size_t>(row)];
            if (j >= 0 && usable[static_cast<std::size_t>(j)]) found.push_back(row);
        }
        if (found.empty()) continue;
        // Cells may come in any order; adding the shares in row order keeps the rounding of S
        // independent of it.
        std::sort(found.begin(), found.end());
        for (std::size_t t = 0; t < targets.size(); ++t) {
            double S = 0;
            for (const std::int32_t row : found)
                S += share[static_cast<std::size_t>(referenceIndexOfRow[static_cast<std::size_t>(row)])][t];
            // At least 1 here. Shares of 0.5 and 0.25 give S = 0.75, C = 2 and a mean of 0.375.
            const auto C = static_cast<double>(found.size());
            const double V = present[t][static_cast<std::size_t>(id)] ? coverOf[t][static_cast<std::size_t>(id)] : 0;
            // The fields are name, display column (not the relevé ID), mean share, the target's
            // own cover, sum of shares and number of references.
            out.put(separatedField(trim(table.speciesRecords[static_cast<std::size_t>(targets[t])].name)) + ";" + numberForm(column) +
                      ";" + numberForm(S / C) + ";" + numberForm(V) + ";" + numberForm(S) + ";" + numberForm(C) +
                      "\r\n");
        }
    }
}

}  // namespace kavro
