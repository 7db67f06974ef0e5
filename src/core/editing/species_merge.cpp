/*
 * Merges the packed occurrence cells of several species into one string, and finds the shown rows
 * that share a species name. A cell is copied when its relevé first turns up, and later covers for
 * that relevé are folded in by combineCoverCodes. For the names, groupKey decides which rows
 * belong together both in sameNameEntries, which builds the list, and in sameNameRows, which
 * collects the species IDs for given first species. The table is only read here; results go back
 * to the caller.
 */
#include "core/editing/species_merge.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/editing/species_marks.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

// The member closes part of the gap between the merged code and 260: 210 with 210 gives 50 * 50 /
// 100 + 210 = 235, and a member code of 160 changes nothing. The result is rounded down and held
// to 0..255, since 255 with 255 would come to 259.
unsigned char combineCoverCodes(unsigned char mergedCode, unsigned char memberCode) {
    const double a = mergedCode;
    const double b = memberCode;
    const double code = std::floor((b - 160.0) * (260.0 - a) / 100.0 + a);
    if (code > 255.0) return 255;
    if (code < 0.0) return 0;
    return static_cast<unsigned char>(code);
}

// taken_ tells whether a relevé already has a cell in this merge, and cellOf_ tells which one,
// counted from 1. The bits of taken_ must all be zero between calls; cellOf_ may keep old
// positions because it is read only behind a set bit. The cells come out in order of first
// appearance, not sorted by relevé.
std::string MergeCellIndex::mergedCells(const Table& t, std::span<const std::int32_t> memberIds) {
    const std::size_t limit = t.releveOccurrences.size();
    if (cellOf_.size() < limit) {
        cellOf_.assign(limit, 0);
        taken_.assign((limit + 63) / 64, 0);
    }
    std::size_t most = 0;
    // The sum of the members' lengths is enough even when no relevé repeats.
    for (std::int32_t id : memberIds) most += t.speciesOccurrences[static_cast<std::size_t>(id)].size();
    // Written in place and cut to length once: an append per cell cost more than the merge.
    std::string merged(most, '\0');
    auto* out = reinterpret_cast<unsigned char*>(merged.data());
    std::int32_t used = 0;
    for (std::int32_t id : memberIds) {
        const std::string& cells = t.speciesOccurrences[static_cast<std::size_t>(id)];
        const auto* in = reinterpret_cast<const unsigned char*>(cells.data());
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const auto releve = static_cast<std::size_t>(packedCellAt(in + pos).number);
            if (releve >= limit) continue;
            std::uint64_t& word = taken_[releve / 64];
            const std::uint64_t bit = std::uint64_t{1} << (releve % 64);
            if ((word & bit) != 0) {
                // Only the cover byte changes; the other bytes stay as the first cell of this
                // relevé brought them.
                unsigned char& cover = out[static_cast<std::size_t>(cellOf_[releve] - 1) * kCellSize + 3];
                cover = combineCoverCodes(cover, in[pos + 3]);
            } else {
                word |= bit;
                std::memcpy(out + static_cast<std::size_t>(used) * kCellSize, in + pos, kCellSize);
                cellOf_[releve] = ++used;
            }
        }
    }
    merged.resize(static_cast<std::size_t>(used) * kCellSize);
    // Only words of this merge's relevés hold bits.
    for (std::size_t pos = 0; pos < merged.size(); pos += kCellSize)
        taken_[static_cast<std::size_t>(packedCellAt(out + pos).number) / 64] = 0;
    return merged;
}

// commonNumber takes the first number that is not 0 and is not replaced afterwards: 12, 12, 15
// leaves 12 and sets marked.
MergeMark mergeMarkOf(const Table& t, std::span<const std::int32_t> memberIds, bool namesCount) {
    MergeMark mark;
    for (std::int32_t id : memberIds) {
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(t.speciesRowById[static_cast<std::size_t>(id)])];
        const bool named = namesCount && findCellPosition(rec.name, "(S)") != 0;
        if (mark.commonNumber != 0) {
            if (rec.number != mark.commonNumber || named) mark.marked = true;
        } else {
            if (named) mark.marked = true;
            mark.commonNumber = rec.number;
        }
    }
    return mark;
}

// "(S) Abies alba" and "Abies alba" get the same key.
std::string sameNameKey(std::string_view name) { return trim(withoutMarkPrefix(name)); }

namespace {

std::string entryText(const std::string& key, bool mixed, std::int32_t layer, std::int32_t rows) {
    return leftAlign(key, 51) + " (" + (mixed ? std::string("-") : std::to_string(layer)) + ")  " +
           std::to_string(rows) + "x";
}

std::string groupKey(const Table& t, std::int32_t row, bool acrossLayers) {
    std::string key = sameNameKey(t.speciesRecords[static_cast<std::size_t>(row)].name);
    // The separator keeps name and layer apart: without it "X1" in layer 2 and "X" in layer 12
    // would both give "X12".
    if (!acrossLayers) key += '\x01' + std::to_string(t.speciesLayers[static_cast<std::size_t>(row)]);
    return key;
}

}  // namespace

std::vector<SameNameEntry> sameNameEntries(const Table& t, bool acrossLayers) {
    struct Group {
        std::int32_t firstRow = 0;
        std::int32_t rows = 0;
        bool mixed = false;
    };
    // Groups stay in the order of their first rows, which the unordered map could not give; the
    // map holds only indices into this vector.
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const auto [it, added] = byKey.try_emplace(groupKey(t, row, acrossLayers), groups.size());
        if (added) {
            groups.push_back({row, 1, false});
            continue;
        }
        Group& g = groups[it->second];
        ++g.rows;
        // This can differ only with acrossLayers, as otherwise the layer is part of the key.
        if (t.speciesLayers[static_cast<std::size_t>(row)] != t.speciesLayers[static_cast<std::size_t>(g.firstRow)])
            g.mixed = true;
    }
    std::vector<SameNameEntry> entries;
    for (const Group& g : groups) {
        if (g.rows < 2) continue;
        const auto r = static_cast<std::size_t>(g.firstRow);
        entries.push_back({t.speciesRecords[r].id, g.rows, g.mixed,
                           entryText(sameNameKey(t.speciesRecords[r].name), g.mixed, t.speciesLayers[r], g.rows)});
    }
    return entries;
}

// Result e belongs to firstIds[e]. It stays empty for an ID out of range and for one whose key an
// earlier ID already claimed, because try_emplace keeps the first. The IDs are gathered in row
// order.
std::vector<SameNameRows> sameNameRows(const Table& t, std::span<const std::int32_t> firstIds, bool acrossLayers) {
    std::vector<SameNameRows> out(firstIds.size());
    std::vector<std::int16_t> firstLayer(firstIds.size(), 0);
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t e = 0; e < firstIds.size(); ++e) {
        const std::int32_t id = firstIds[e];
        if (id < 1 || id > t.speciesRowCount) continue;
        const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(id)];
        firstLayer[e] = t.speciesLayers[static_cast<std::size_t>(row)];
        byKey.try_emplace(groupKey(t, row, acrossLayers), e);
    }
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const auto it = byKey.find(groupKey(t, row, acrossLayers));
        if (it == byKey.end()) continue;
        SameNameRows& rows = out[it->second];
        const auto r = static_cast<std::size_t>(row);
        if (t.speciesLayers[r] != firstLayer[it->second]) rows.mixedLayers = true;
        rows.ids.push_back(t.speciesRecords[r].id);
    }
    return out;
}

}  // namespace kavro
