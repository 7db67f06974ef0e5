#include "core/export/synoptic_cornell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Cells hold IDs below this; other bytes read as no species.
constexpr std::int32_t kCellIds = 1 << 23;

// The slot of rowById the cell at p counts in: its ID, or 0 for a cell that
// holds none or an ID past the table. One load for the three bytes.
inline std::size_t cellSlot(const char* p, std::size_t ids) {
    const auto id = static_cast<std::size_t>(packedCellAt(p).number);
    return id < ids ? id : 0;
}

// Counts each cell of the relevés at its display row (row 0: no row). The
// one loop over every cell: kept apart, so its pointers stay in registers.
void countRows(std::span<const std::string_view> releves, const std::vector<std::int32_t>& rowById, std::int32_t* counts) {
    const std::int32_t* rows = rowById.data();
    const std::size_t ids = rowById.size();
    for (const std::string_view s : releves) {
        const char* p = s.data();
        for (const char* end = p + s.size() / kCellSize * kCellSize; p != end; p += kCellSize) ++counts[rows[cellSlot(p, ids)]];
    }
}

// The same, marking a bit per row met.
void countRowsMarked(std::span<const std::string_view> releves, const std::vector<std::int32_t>& rowById, std::int32_t* counts,
                     std::uint64_t* met) {
    const std::int32_t* rows = rowById.data();
    const std::size_t ids = rowById.size();
    for (const std::string_view s : releves) {
        const char* p = s.data();
        for (const char* end = p + s.size() / kCellSize * kCellSize; p != end; p += kCellSize) {
            const auto r = static_cast<std::size_t>(rows[cellSlot(p, ids)]);
            ++counts[r];
            met[r >> 6] |= std::uint64_t{1} << (r & 63);
        }
    }
}

// The same, listing the rows met (a group of few cells sorts them).
void countRowsMet(std::span<const std::string_view> releves, const std::vector<std::int32_t>& rowById, std::int32_t* counts,
                  std::vector<std::int32_t>& met) {
    met.clear();
    for (const std::string_view s : releves)
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize)
            if (const std::int32_t r = rowById[cellSlot(s.data() + p, rowById.size())]; r > 0 && counts[r]++ == 0) met.push_back(r);
}

// A bit for each of 64 counts above 0, sixteen at a time: the counts are
// packed to bytes (saturating, so none above 0 becomes 0) and compared.
inline std::uint64_t rowsMet(const std::int32_t* counts) {
    std::uint64_t met = 0;
#if !defined(__SSE2__)
    for (int i = 0; i < 64; ++i) met |= std::uint64_t{counts[i] != 0} << i;
#else
    const __m128i zero = _mm_setzero_si128();
    auto four = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + 4 * i)); };
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(four(4 * i), four(4 * i + 1)), _mm_packs_epi32(four(4 * i + 2), four(4 * i + 3)));
        const auto none = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
        met |= static_cast<std::uint64_t>(~none & 0xFFFFu) << (16 * i);
    }
#endif
    return met;
}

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
    highest = std::min(highest, kCellIds - 1);
    std::vector<std::int32_t> rowById(static_cast<std::size_t>(highest) + 1, 0);
    for (std::int32_t r = 1; r <= shown; ++r)
        if (const std::int32_t id = t.speciesRecords[static_cast<std::size_t>(r)].id; id >= 1 && id <= highest)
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

    // Rows 0..shown, in whole blocks of 64 read together.
    const std::size_t blocks = static_cast<std::size_t>(shown) / 64 + 1;
    std::vector<std::int32_t> counts(blocks * 64, 0), touched;
    std::vector<std::uint64_t> percentText, metBits(blocks, 0);
    std::vector<std::string_view> cellsOf;
    for (std::int32_t g = 1; g <= G; ++g) {
        const std::int32_t* columnsOfGroup = order.data() + first[static_cast<std::size_t>(g)];
        const auto releves = static_cast<std::size_t>(first[static_cast<std::size_t>(g) + 1] - first[static_cast<std::size_t>(g)]);
        cellsOf.resize(releves);
        std::size_t cells = 0;
        for (std::size_t k = 0; k < releves; ++k) {
            const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(columnsOfGroup[k])].id;
            cellsOf[k] = id >= 1 && static_cast<std::size_t>(id) < t.releveOccurrences.size()
                             ? std::string_view(t.releveOccurrences[static_cast<std::size_t>(id)])
                             : std::string_view();
            cells += cellsOf[k].size() / kCellSize;
        }
        // Rows in display order: a group of very few cells sorts the rows it
        // met; one of under a cell per four rows marks a bit per row met, as
        // reading every row's count would cost more; any other reads the
        // counts of all rows, 64 at a time, and clears them all at the end
        // (one fill costs less than a store per row met).
        const auto rows = blocks * 64;
        const bool few = cells * 512 < rows, marked = !few && cells * 4 < rows;
        if (few) countRowsMet(cellsOf, rowById, counts.data(), touched);
        else if (marked) countRowsMarked(cellsOf, rowById, counts.data(), metBits.data());
        else countRows(cellsOf, rowById, counts.data());

        // The text of every count's percentage the group can hold, one division each.
        const std::int32_t N = setup.groupSizes[static_cast<std::size_t>(g)];
        auto percentOf = [&](std::int32_t n) {
            return texts[static_cast<std::size_t>(std::clamp(groupPercentage(n, N), 0, 100))];
        };
        // A pair for each row met: at most one per cell and per row.
        CornellWriter::SampleRecords records(writer, g, few ? touched.size() : std::min(cells, static_cast<std::size_t>(shown)));
        if (few) {
            std::sort(touched.begin(), touched.end());
            for (const std::int32_t r : touched) {
                std::int32_t& n = counts[static_cast<std::size_t>(r)];
                records.put(rowTexts[static_cast<std::size_t>(r)], percentOf(n));
                n = 0;
            }
        } else {
            percentText.resize(static_cast<std::size_t>(std::clamp(N, 0, 1 << 20)) + 1);
            for (std::size_t n = 0; n < percentText.size(); ++n) percentText[n] = percentOf(static_cast<std::int32_t>(n));
            const std::uint64_t* percentTexts = percentText.data();
            const auto known = static_cast<std::int32_t>(percentText.size());
            const std::uint64_t* numbers = rowTexts.data();
            std::int32_t* block = counts.data();
            // Row 0 gathers the cells of species without a row.
            std::uint64_t notRow0 = ~std::uint64_t{1};
            for (std::size_t b = 0; b < blocks; ++b, block += 64, notRow0 = ~std::uint64_t{0}) {
                std::uint64_t met = (marked ? metBits[b] : rowsMet(block)) & notRow0;
                for (; met != 0; met &= met - 1) {
                    const auto i = static_cast<std::size_t>(std::countr_zero(met));
                    std::int32_t& n = block[i];
                    records.put(numbers[b * 64 + i], n < known ? percentTexts[n] : percentOf(n));
                    if (marked) n = 0;
                }
                if (marked) metBits[b] = 0;
            }
            if (marked) counts[0] = 0;
            else std::memset(counts.data(), 0, counts.size() * sizeof(std::int32_t));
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
