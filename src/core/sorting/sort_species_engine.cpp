#include "core/sorting/sort_species_engine.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/sorting/species_engines.h"
#include "core/util/numtext.h"

namespace kavro::sorting {

namespace {

// Key: one layer byte, then the 25 bytes of the raw key that take part in
// the comparison (everything after them never decides).
constexpr std::size_t kRawBytes = 25;
constexpr std::size_t kKeyBytes = 1 + kRawBytes;
constexpr int kEntriesInKey = 5;

void putPacked(unsigned char* p, std::uint32_t n) {
    p[0] = static_cast<unsigned char>((n >> 16) & 0xFF);
    p[1] = static_cast<unsigned char>((n >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>(n & 0xFF);
}

// Lower layer codes first in a descending sort.
unsigned char layerByte(const Table& t, std::int32_t row, bool layerFirst) {
    if (!layerFirst) return '0';
    const int layer = t.speciesLayers[row];
    return static_cast<unsigned char>('0' + 9 - (layer < 0 ? 0 : layer > 9 ? 9 : layer));
}

std::vector<std::int32_t> columnsById(const Table& t) {
    std::vector<std::int32_t> column(static_cast<std::size_t>(t.maxReleves) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        if (id >= 1 && id <= t.maxReleves) column[id] = c;
    }
    return column;
}

// One occurrence as a number: the distance of its column from the right end
// (so greater means further left, for every column up to the limit) and the
// cover code below it.
std::uint32_t entryOf(std::int32_t distance, unsigned char code) {
    return (static_cast<std::uint32_t>(distance) << 8) | code;
}

// The relevé key: "000", the count of occurrences, the first four entries
// from the left and the column of the fifth.
void releveKey(const Table& t, std::int32_t row, const std::vector<std::int32_t>& columnOf,
               const std::vector<char>& participates, unsigned char* raw) {
    const std::string& s = t.speciesOccurrences[t.speciesRecords[row].id];
    std::array<std::uint32_t, kEntriesInKey> top{};
    int held = 0;
    std::uint32_t m = 0;
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = cellNumber(s, pos);
        if (id < 1 || id > t.maxReleves) continue;
        const std::int32_t column = columnOf[id];
        if (column < 1 || !participates[column]) continue;
        ++m;
        // The greatest five entries, greatest first; one per relevé, so all differ.
        std::uint32_t e = entryOf(t.releveCount - column, cellCover(s, pos));
        if (held == kEntriesInKey && e <= top[held - 1]) continue;
        int k = held < kEntriesInKey ? held++ : kEntriesInKey - 1;
        while (k > 0 && top[k - 1] < e) {
            top[k] = top[k - 1];
            --k;
        }
        top[k] = e;
    }
    std::memset(raw, ' ', kRawBytes);
    std::memcpy(raw, "000", 3);
    putPacked(raw + 3, m);
    std::size_t at = 6;
    for (int k = 0; k < held && at < kRawBytes; ++k) {
        unsigned char entry[4];
        putPacked(entry, top[k] >> 8);
        entry[3] = static_cast<unsigned char>(top[k] & 0xFF);
        const std::size_t n = std::min<std::size_t>(4, kRawBytes - at);
        std::memcpy(raw + at, entry, n);
        at += n;
    }
}

struct GroupCounts {
    std::int32_t groupCount = 0;
    std::vector<std::int32_t> sizes;   // relevés per group
};

GroupCounts groupSizes(const Table& t) {
    GroupCounts g;
    if (t.releveCount < 1) return g;
    g.groupCount = t.releveGroupNumbers[t.releveCount];
    if (g.groupCount < 0) g.groupCount = 0;
    g.sizes.assign(static_cast<std::size_t>(g.groupCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t group = t.releveGroupNumbers[c];
        if (group >= 1 && group <= g.groupCount) ++g.sizes[group];
    }
    return g;
}

// The constancy key: six right-aligned characters per group, from group 1.
void constancyKey(const Table& t, std::int32_t row, const std::vector<std::int32_t>& columnOf,
                  const GroupCounts& groups, SpeciesKeyKind kind, std::vector<std::int32_t>& counts,
                  unsigned char* raw) {
    const std::string& s = t.speciesOccurrences[t.speciesRecords[row].id];
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = cellNumber(s, pos);
        if (id < 1 || id > t.maxReleves || columnOf[id] < 1) continue;
        const std::int32_t group = t.releveGroupNumbers[columnOf[id]];
        if (group >= 1 && group <= groups.groupCount) ++counts[group];
    }
    std::memset(raw, ' ', kRawBytes);
    const std::int32_t shownGroups = std::min<std::int32_t>(groups.groupCount, (kRawBytes + 5) / 6);
    for (std::int32_t g = 1; g <= groups.groupCount; ++g) {
        const std::int32_t count = counts[g];
        counts[g] = 0;
        if (g > shownGroups) continue;
        std::string field;
        if (count == 0) {
            field = ".";
        } else {
            const std::int32_t size = groups.sizes[g];
            std::int64_t value = size > 0 ? roundToInt(count * 100.0 / size) : 0;
            if (kind == SpeciesKeyKind::CategoricalConstancy) value /= 20;
            field = std::to_string(value);
        }
        const std::string six = rightAlign(field, 6);
        const std::size_t at = static_cast<std::size_t>(g - 1) * 6;
        std::memcpy(raw + at, six.data(), std::min<std::size_t>(6, kRawBytes - at));
    }
}

bool anySelectedSpecies(const Table& t, int colour) {
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (colour == kAllColours || t.speciesColours[r].index == colour) return true;
    return false;
}

}  // namespace

SortResult sortSpeciesOrder(const Table& t, const SortSpeciesOptions& options, const SortStep* step) {
    SortResult result;
    const std::int32_t n = t.shownSpeciesCount;
    if (!anySelectedSpecies(t, options.speciesColour)) {
        result.refusal = SortRefusal::NoSpecies;
        return result;
    }
    std::vector<char> participates(static_cast<std::size_t>(t.releveCount) + 1, 0);
    bool anyReleve = false;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        participates[c] = options.releveColour == kAllColours || t.releveColours[c].index == options.releveColour;
        anyReleve = anyReleve || participates[c];
    }
    if (!anyReleve) {
        result.refusal = SortRefusal::NoReleves;
        return result;
    }

    const std::vector<std::int32_t> columnOf = columnsById(t);
    const bool constancy = options.keys != SpeciesKeyKind::Releves;
    const GroupCounts groups = constancy ? groupSizes(t) : GroupCounts{};
    std::vector<std::int32_t> counts(static_cast<std::size_t>(groups.groupCount) + 1, 0);
    const std::vector<std::int32_t> colours = speciesRowColours(t, n);

    FixedKeys keys(n, kKeyBytes);
    for (std::int32_t row = 1; row <= n; ++row) {
        if (step && !(*step)()) {
            result.refusal = SortRefusal::Cancelled;
            return result;
        }
        const bool selected = options.speciesColour == kAllColours || colours[row] == options.speciesColour;
        if (!selected) continue;
        unsigned char* key = keys.data(row);
        key[0] = layerByte(t, row, options.layerFirst);
        if (constancy) constancyKey(t, row, columnOf, groups, options.keys, counts, key + 1);
        else releveKey(t, row, columnOf, participates, key + 1);
    }
    result.order = rowsByKeyTextsDescending(keys, colours, n, options.speciesColour, step);
    if (result.order.empty()) result.refusal = SortRefusal::Cancelled;
    return result;
}

}  // namespace kavro::sorting
