#include "core/export/synoptic_cornell.h"

#include "core/export/cornell_condensed_writer.h"
#include "core/export/species_labels.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

void writeSynopticCornell(const Table& t, const SynopticModel& m, SynopticCornellMode mode, TextSink& out) {
    CornellWriter writer(out, {"Kavro synoptic table", "(I5,5(I5,F8.1))", 5, 1});
    const std::int32_t G = m.lastGroup;
    const std::int32_t lastRow = std::min(m.lastRow, t.shownSpeciesCount);
    for (std::int32_t g = 1; g <= G; ++g) {
        for (std::int32_t s = m.firstRow; s <= lastRow; ++s) {
            const SynopticCell& cell = m.at(s, g);
            if (mode == SynopticCornellMode::Percentage) {
                if (cell.count > 0) writer.addPair(g, s, cell.percent);
            } else if (!cell.empty && cell.count > 0) {
                writer.addPair(g, s, cell.value);
            }
        }
        writer.endSample();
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
