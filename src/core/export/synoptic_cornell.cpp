#include "core/export/synoptic_cornell.h"

#include <algorithm>
#include <vector>

#include "core/export/cornell_condensed_writer.h"
#include "core/export/species_labels.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

void writeSynopticCornell(const Table& t, const SynopticModel& m, SynopticCornellMode mode, TextSink& out) {
    CornellWriter writer(out, {"Kavro synoptic table", "(I5,5(I5,F8.1))", 5, 1});
    const std::int32_t G = m.lastGroup;
    const std::int32_t lastRow = std::min(m.lastRow, t.shownSpeciesCount);
    // The model keeps a species' groups side by side while the file goes
    // group by group: a block of groups is read row by row, in the model's
    // order, into one list of pairs per group, then written.
    constexpr std::int32_t kBlock = 64;
    struct Pair {
        std::int32_t species;
        double value;
    };
    std::vector<std::vector<Pair>> pairs(kBlock);
    for (std::int32_t first = 1; first <= G; first += kBlock) {
        const std::int32_t last = std::min(G, first + kBlock - 1);
        for (auto& p : pairs) p.clear();
        for (std::int32_t s = m.firstRow; s <= lastRow; ++s) {
            const SynopticCell* row = &m.at(s, first);
            for (std::int32_t g = first; g <= last; ++g) {
                const SynopticCell& cell = row[g - first];
                if (mode == SynopticCornellMode::Percentage) {
                    if (cell.count > 0) pairs[static_cast<std::size_t>(g - first)].push_back({s, static_cast<double>(cell.percent)});
                } else if (!cell.empty && cell.count > 0) {
                    pairs[static_cast<std::size_t>(g - first)].push_back({s, cell.value});
                }
            }
        }
        for (std::int32_t g = first; g <= last; ++g) {
            for (const Pair& p : pairs[static_cast<std::size_t>(g - first)]) writer.addPair(g, p.species, p.value);
            writer.endSample();
        }
    }
    writer.endRecords();
    CornellNameLines codes(out);
    for (std::int32_t s = 1; s <= t.shownSpeciesCount; ++s)
        codes.add(synopticSpeciesCode(t.speciesRecords[s].name, t.speciesLayers[s]));
    codes.end();
    CornellNameLines groups(out);
    for (std::int32_t g = 1; g <= G; ++g) groups.add(rightAlign(std::to_string(g), 8));
    groups.end();
}

}  // namespace kavro
