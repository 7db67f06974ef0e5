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

// One occurrence as a number: the distance of its column from the right end
// (so greater means further left, for every column up to the limit) and the
// cover code below it.
std::uint32_t entryOf(std::int32_t distance, unsigned char code) {
    return (static_cast<std::uint32_t>(distance) << 8) | code;
}

// What one pass over the relevés gathers per species ID: the number of
// occurrences and the leftmost five (the relevés are walked from the left,
// so they come in the order of the key), or the counts in groups 1 to 5.
struct Gathered {
    std::uint32_t m = 0;
    int held = 0;
    std::array<std::uint32_t, kEntriesInKey> top{};
};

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

// Groups whose values reach the key: 1..4 and the first character of 5.
constexpr std::int32_t kKeyGroups = static_cast<std::int32_t>((kRawBytes + 5) / 6);

// Walks the participating relevés from the left; false when cancelled.
bool gather(const Table& t, const std::vector<char>& participates, bool constancy, std::vector<Gathered>& byId,
            std::vector<std::array<std::int32_t, kKeyGroups + 1>>& groupCounts, const SortStep* step) {
    const auto species = static_cast<std::int32_t>(t.speciesOccurrences.size()) - 1;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (step && !(*step)()) return false;
        if (!participates[c] && !constancy) continue;
        const std::int32_t group = t.releveGroupNumbers[c];
        const std::string& s = t.releveOccurrences[t.releveNumbers[c].id];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t id = packedCellAt(s, pos).number;
            if (id < 1 || id > species) continue;
            if (constancy) {
                if (group >= 1 && group <= kKeyGroups) ++groupCounts[id][group];
                continue;
            }
            Gathered& g = byId[id];
            ++g.m;
            if (g.held < kEntriesInKey) g.top[g.held++] = entryOf(t.releveCount - c, packedCellAt(s, pos).cover);
        }
    }
    return true;
}

// The relevé key: "000", the count of occurrences, the first four entries
// from the left and the column of the fifth.
void releveKey(const Gathered& g, unsigned char* raw) {
    std::memset(raw, ' ', kRawBytes);
    std::memcpy(raw, "000", 3);
    putPacked(raw + 3, g.m);
    std::size_t at = 6;
    for (int k = 0; k < g.held && at < kRawBytes; ++k) {
        unsigned char entry[4];
        putPacked(entry, g.top[k] >> 8);
        entry[3] = static_cast<unsigned char>(g.top[k] & 0xFF);
        const std::size_t n = std::min<std::size_t>(4, kRawBytes - at);
        std::memcpy(raw + at, entry, n);
        at += n;
    }
}

// The constancy key: six right-aligned characters per group, from group 1.
void constancyKey(const std::array<std::int32_t, kKeyGroups + 1>& counts, const GroupCounts& groups,
                  SpeciesKeyKind kind, unsigned char* raw) {
    std::memset(raw, ' ', kRawBytes);
    const std::int32_t shown = std::min(groups.groupCount, kKeyGroups);
    for (std::int32_t g = 1; g <= shown; ++g) {
        const std::int32_t count = counts[static_cast<std::size_t>(g)];
        std::string field;
        if (count == 0) {
            field = ".";
        } else {
            const std::int32_t size = groups.sizes[static_cast<std::size_t>(g)];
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

    const bool constancy = options.keys != SpeciesKeyKind::Releves;
    const GroupCounts groups = constancy ? groupSizes(t) : GroupCounts{};
    std::vector<Gathered> byId(constancy ? 0 : t.speciesOccurrences.size());
    std::vector<std::array<std::int32_t, kKeyGroups + 1>> groupCounts(constancy ? t.speciesOccurrences.size() : 0);
    if (!gather(t, participates, constancy, byId, groupCounts, step)) {
        result.refusal = SortRefusal::Cancelled;
        return result;
    }
    const std::vector<std::int32_t> colours = speciesRowColours(t, n);
    FixedKeys keys(n, kKeyBytes);
    for (std::int32_t row = 1; row <= n; ++row) {
        const bool selected = options.speciesColour == kAllColours || colours[row] == options.speciesColour;
        if (!selected) continue;
        const auto id = static_cast<std::size_t>(t.speciesRecords[row].id);
        unsigned char* key = keys.data(row);
        key[0] = layerByte(t, row, options.layerFirst);
        if (constancy) constancyKey(groupCounts[id], groups, options.keys, key + 1);
        else releveKey(byId[id], key + 1);
    }
    result.order = rowsByKeyTextsDescending(keys, colours, n, options.speciesColour, step);
    if (result.order.empty()) result.refusal = SortRefusal::Cancelled;
    return result;
}

}  // namespace kavro::sorting
