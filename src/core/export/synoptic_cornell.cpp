#include "core/export/synoptic_cornell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/export/cornell_condensed_writer.h"
#include "core/export/species_labels.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

const CornellLayout kLayout{"Kavro synoptic table", "(I5,5(I5,F8.1))", 5, 1};

// The end line, the species codes and the group numbers.
void writeNames(const Table& t, std::int32_t G, CornellWriter& writer, TextSink& out);

}  // namespace

void writeSynopticCornell(const Table& t, const SynopticModel& m, SynopticCornellMode mode, TextSink& out) {
    CornellWriter writer(out, kLayout);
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
    writeNames(t, G, writer, out);
}

void writeSynopticCornellPercentages(const Table& t, const SynopticSetup& setup, TextSink& out) {
    CornellWriter writer(out, kLayout);
    const std::int32_t G = setup.G;
    const std::int32_t shown = std::max(0, std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1));
    // The display row of every species ID (0: no row); the cells of other IDs count nowhere.
    std::int32_t highest = 0;
    for (std::int32_t r = 1; r <= shown; ++r) highest = std::max(highest, t.speciesRecords[static_cast<std::size_t>(r)].id);
    std::vector<std::int32_t> rowById(static_cast<std::size_t>(highest) + 1, 0);
    for (std::int32_t r = 1; r <= shown; ++r)
        if (const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(r)].id; id >= 1)
            rowById[static_cast<std::size_t>(id)] = r;
    // The columns of each group, in column order.
    const std::int32_t columns = std::min<std::int32_t>(
        {t.releveCount, static_cast<std::int32_t>(t.releveNumbers.size()) - 1,
         static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1});
    std::vector<std::int32_t> first(static_cast<std::size_t>(G) + 2, 0), order(static_cast<std::size_t>(std::max(0, columns)));
    for (std::int32_t c = 1; c <= columns; ++c)
        if (const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)]; g >= 1 && g <= G)
            ++first[static_cast<std::size_t>(g) + 1];
    for (std::size_t g = 1; g < first.size(); ++g) first[g] += first[g - 1];
    std::vector<std::int32_t> fill(first);
    for (std::int32_t c = 1; c <= columns; ++c)
        if (const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)]; g >= 1 && g <= G)
            order[static_cast<std::size_t>(fill[static_cast<std::size_t>(g)]++)] = c;
    // A group's percentages take values 0..100 and the rows' numbers are
    // the same in every group: their texts are made once.
    std::array<std::uint64_t, 101> texts{};
    for (int p = 0; p <= 100; ++p) texts[static_cast<std::size_t>(p)] = CornellWriter::valueWord(writer.valueText(p));
    std::vector<std::uint64_t> rowTexts(static_cast<std::size_t>(shown) + 1);
    for (std::int32_t r = 1; r <= shown; ++r) rowTexts[static_cast<std::size_t>(r)] = CornellWriter::numberWord(r);

    std::vector<std::int32_t> counts(static_cast<std::size_t>(shown) + 1, 0), touched;
    std::vector<std::uint64_t> metBits(static_cast<std::size_t>(shown) / 64 + 1, 0);
    std::vector<std::uint8_t> percentOf;
    for (std::int32_t g = 1; g <= G; ++g) {
        const std::int32_t* columnsOfGroup = order.data() + first[static_cast<std::size_t>(g)];
        const std::int32_t releves = first[static_cast<std::size_t>(g) + 1] - first[static_cast<std::size_t>(g)];
        auto cellsOf = [&](std::int32_t k) -> std::string_view {
            const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(columnsOfGroup[k])].id;
            if (id < 1 || static_cast<std::size_t>(id) >= t.releveOccurrences.size()) return {};
            return t.releveOccurrences[static_cast<std::size_t>(id)];
        };
        // Rows in display order: a group of very few cells sorts the rows it
        // met, any other marks them in a bit per row and reads the marks in order.
        std::size_t cells = 0;
        for (std::int32_t k = 0; k < releves; ++k) cells += cellsOf(k).size() / kCellSize;
        const bool few = cells * 8 < metBits.size();
        touched.clear();
        for (std::int32_t k = 0; k < releves; ++k) {
            const std::string_view s = cellsOf(k);
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
                const auto species = static_cast<std::size_t>(cellIdAt(s.data() + p));
                const auto r = static_cast<std::size_t>(species < rowById.size() ? rowById[species] : 0);
                if (few) {
                    if (r > 0 && counts[r]++ == 0) touched.push_back(static_cast<std::int32_t>(r));
                } else {
                    ++counts[r];
                    metBits[r >> 6] |= std::uint64_t{1} << (r & 63);
                }
            }
        }
        // The percentage of every count the group can hold, one division each.
        const std::int32_t N = setup.groupSizes[static_cast<std::size_t>(g)];
        // A pair for each row met: at most one per cell and per row.
        CornellWriter::SampleRecords records(writer, g, few ? touched.size() : std::min(cells, static_cast<std::size_t>(shown)));
        // Inline: it runs once per pair, millions of times in a large table.
        auto pair = [&](std::int32_t r) __attribute__((always_inline)) {
            std::int32_t& n = counts[static_cast<std::size_t>(r)];
            const std::int32_t percent =
                n < static_cast<std::int32_t>(percentOf.size()) ? percentOf[static_cast<std::size_t>(n)] : groupPercentage(n, N);
            records.put(rowTexts[static_cast<std::size_t>(r)], texts[static_cast<std::size_t>(std::clamp(percent, 0, 100))]);
            n = 0;
        };
        if (few) {
            percentOf.clear();
            std::sort(touched.begin(), touched.end());
            for (const std::int32_t r : touched) pair(r);
        } else {
            percentOf.resize(static_cast<std::size_t>(std::clamp(N, 0, 1 << 20)) + 1);
            for (std::size_t n = 0; n < percentOf.size(); ++n)
                percentOf[n] = static_cast<std::uint8_t>(std::clamp(groupPercentage(static_cast<std::int32_t>(n), N), 0, 100));
            // Row 0 gathers the cells of species without a row.
            counts[0] = 0;
            metBits[0] &= ~std::uint64_t{1};
            for (std::size_t w = 0; w < metBits.size(); ++w) {
                for (std::uint64_t bits = metBits[w]; bits != 0; bits &= bits - 1)
                    pair(static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
                metBits[w] = 0;
            }
        }
        records.end();
        writer.endSample();
    }
    writeNames(t, G, writer, out);
}

namespace {

void writeNames(const Table& t, std::int32_t G, CornellWriter& writer, TextSink& out) {
    writer.endRecords();
    CornellNameLines codes(out);
    for (std::int32_t s = 1; s <= t.shownSpeciesCount; ++s)
        codes.add(synopticSpeciesCode(t.speciesRecords[s].name, t.speciesLayers[s]));
    codes.end();
    CornellNameLines groups(out);
    for (std::int32_t g = 1; g <= G; ++g) groups.add(rightAlign(std::to_string(g), 8));
    groups.end();
}

}  // namespace

}  // namespace kavro
