/*
 * Sorts result rows by value and forms the fixed-width texts of the lists. Ordering works on a
 * copy of the values first and moves the rows afterwards. Row indexes taken before ordering may
 * point at other rows after it, so lines are built once the rows are in place.
 */
#include "core/similarity/association_result.h"

#include "core/sorting/fifo_quicksort.h"
#include "core/util/numtext.h"

namespace kavro {

std::vector<std::int32_t> associationOrder(std::span<const double> values) {
    const auto n = static_cast<std::int32_t>(values.size());
    // Positions 1..n hold the item numbers with their values beside them:
    // the scans read nothing else.
    struct Keyed {
        double value = 0;
        std::int32_t item = 0;
    };
    std::vector<Keyed> order(values.size() + 1);
    // The sort works on positions from 1, so slot 0 stays unused and items are numbered from 1
    // until the copy below takes 1 off. Values 2, 5, 3 give 1, 2, 0.
    for (std::int32_t p = 1; p <= n; ++p) order[static_cast<std::size_t>(p)] = {values[static_cast<std::size_t>(p - 1)], p};
    const auto before = [](const Keyed& a, const Keyed& b) { return a.value > b.value; };
    sorting::fifoQuicksort(order, n, before, sorting::AllTaking{}, sorting::QuicksortRules{});
    std::vector<std::int32_t> items(values.size());
    for (std::size_t p = 0; p < values.size(); ++p) items[p] = order[p + 1].item - 1;
    return items;
}

void orderAssociationRows(std::vector<AssociationRow>& rows) {
    std::vector<double> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) values[i] = rows[i].value;
    // Each row moves into its place along the cycles of the order, without a second array of rows.
    std::vector<std::int32_t> from = associationOrder(values);
    for (std::size_t start = 0; start < rows.size(); ++start) {
        if (from[start] == static_cast<std::int32_t>(start)) continue;
        // Lifting this row out frees its place for the first move of the cycle. With from = 1, 2,
        // 0, row 1 moves to 0, row 2 to 1, and the held row ends in 2.
        AssociationRow held = std::move(rows[start]);
        std::size_t place = start;
        while (true) {
            const auto source = static_cast<std::size_t>(from[place]);
            // Marks the place as settled, so the outer loop skips it later; the source must be
            // read first.
            from[place] = static_cast<std::int32_t>(place);
            if (source == start) {
                rows[place] = std::move(held);
                break;
            }
            rows[place] = std::move(rows[source]);
            place = source;
        }
    }
}

std::string associationCountText(std::int32_t n, std::int32_t np) {
    return padLeft(std::to_string(n), 5) + ":" + padRight(std::to_string(np), 4);
}

std::string associationLayerText(int layer) { return " [" + std::to_string(layer) + "]"; }

std::string associationValueText(double value) { return formatNumber(value, "0.00"); }

std::string associationLine(const AssociationRow& row, std::size_t nameWidth) {
    return padLeft("(" + associationValueText(row.value) + ")", 10) + "  " + leftAlign(row.name, nameWidth) +
           row.layerText + " " + row.countText;
}

}  // namespace kavro
