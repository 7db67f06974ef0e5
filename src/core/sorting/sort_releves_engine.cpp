/*
 * Orders relevé columns by a 27-byte key that packs the criteria from most to least important, so
 * that one byte comparison decides between two columns. sortRelevesOrder first has sortRelevesKeys
 * build the keys, using rowInfo once for the table and buildRaw for each participating column, and
 * then passes them to sortRelevesByKeys. A refusal from the first step ends the work before
 * sorting. Columns outside the chosen colour still travel through as entries marked as not taking
 * part, so the final order covers them too.
 */
#include "core/sorting/sort_releves_engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/sorting/releve_engines.h"

namespace kavro::sorting {

namespace {

// The comparison sees raw bytes 1..23, the top bit of byte 24 and the
// previous position; the key holds exactly that.
constexpr std::size_t kRawSeen = 23;
constexpr std::size_t kRawBuilt = 24;
constexpr std::size_t kCellsOrdered = 12;

// The highest byte goes first, so that comparing bytes gives the same result as comparing numbers:
// 300 becomes 0, 1, 44. Only 24 bits are stored, so n must stay below 16777216.
void putPacked(unsigned char* p, std::uint32_t n) {
    p[0] = static_cast<unsigned char>((n >> 16) & 0xFF);
    p[1] = static_cast<unsigned char>((n >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>(n & 0xFF);
}

bool isGroupRow(const std::string& name) { return name.compare(0, 3, "###") == 0; }

struct RowInfo {
    std::vector<char> selected;          // by row, shown rows of the species colour
    // Rank 0 covers both ordinary rows and unselected ones; buildRaw skips the unselected rows
    // before it reads the rank.
    std::vector<std::int32_t> groupRank; // by row, 1..G for selected group rows
    std::int32_t groupCount = 0;
};

RowInfo rowInfo(const Table& t, int colour) {
    RowInfo info;
    info.selected.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, 0);
    info.groupRank.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        info.selected[r] = colour == kAllColours || t.speciesColours[r].index == colour;
        // Group rows are numbered from the top of the table, so a higher group gets an earlier
        // byte in the key and decides first.
        if (info.selected[r] && isGroupRow(t.speciesRecords[r].name)) info.groupRank[r] = ++info.groupCount;
    }
    return info;
}

// Buffers reused from column to column to save allocations. buildRaw resets the parts it uses, so
// nothing carries over from the previous column.
struct Scratch {
    std::vector<std::uint32_t> cells;     // packed row distance and code
    std::vector<unsigned char> mark, share;
    std::string raw;
};

// The full key holds the number of groups present, two blanks, one mark per group, one share per
// group, the cell count and then the cells. With two groups and only the second present at code
// 200, it starts 1, blank, blank, '.', 255, '.', 200. Bytes beyond kRawBuilt are dropped, so many
// groups can push the cells out altogether.
void buildRaw(const Table& t, const RowInfo& info, std::int32_t column, bool countOnly, Scratch& w) {
    const std::string& s = t.releveOccurrences[t.releveNumbers[column].id];
    w.cells.clear();
    const std::size_t g = static_cast<std::size_t>(info.groupCount);
    w.mark.assign(g + 1, '.');
    w.share.assign(g + 1, '.');
    std::int32_t q = 0, ordinary = 0;
    // A trailing piece shorter than a cell is ignored.
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(s, pos).number;
        if (id < 1 || id >= static_cast<std::int32_t>(t.speciesRowById.size())) continue;
        const std::int32_t row = t.speciesRowById[id];
        if (row < 1 || row > t.shownSpeciesCount || !info.selected[row]) continue;
        const unsigned char code = packedCellAt(s, pos).cover;
        // The distance from the bottom sits above the code, so row position outweighs cover. With
        // 40 rows, row 3 and code 130 give 37 * 256 + 130 = 9602.
        w.cells.push_back((static_cast<std::uint32_t>(t.speciesRowCount - row) << 8) | code);
        if (const std::int32_t rank = info.groupRank[row]; rank > 0) {
            // A group row with a code of 128 or less leaves its mark and share at '.', yet its
            // cell has already been added and still counts below.
            if (code > 128) {
                ++q;
                w.mark[rank] = 255;
                w.share[rank] = code;
            }
        } else {
            ++ordinary;
        }
    }
    w.raw.assign(kRawBuilt, ' ');
    if (countOnly) {
        // Two base-128 digits, the higher first: 300 species give 2 and 44. The remaining bytes
        // are equal blanks, so equal counts are settled by the previous position.
        w.raw[0] = static_cast<char>(ordinary / 128);
        w.raw[1] = static_cast<char>(ordinary % 128);
        return;
    }
    std::string raw;
    raw.reserve(64);
    raw.push_back(static_cast<char>(q % 256));
    raw += "  ";
    for (std::size_t k = 1; k <= g && raw.size() < kRawBuilt; ++k) raw.push_back(static_cast<char>(w.mark[k]));
    for (std::size_t k = 1; k <= g && raw.size() < kRawBuilt; ++k) raw.push_back(static_cast<char>(w.share[k]));
    unsigned char count[3];
    // The count stands before the cells, so two columns are compared cell by cell only when they
    // have equally many, and blank filling never meets a real cell.
    putPacked(count, static_cast<std::uint32_t>(w.cells.size()));
    raw.append(reinterpret_cast<const char*>(count), 3);
    // The greatest cells first (a higher row, then the greater code). The
    // cells of one relevé all differ, so the leading ones are determined;
    // only those that reach the key are put in place.
    const std::size_t reach = (kRawBuilt - std::min(raw.size(), kRawBuilt) + 3) / 4;
    // Reach rounds up so that a partly visible cell is included. Without groups raw has 6 bytes,
    // and (24 - 6 + 3) / 4 gives 5 cells, the last one cut.
    const std::size_t ordered = std::min({w.cells.size(), kCellsOrdered, reach});
    for (std::size_t p = 0; p < ordered; ++p) {
        // After this pass position p holds the greatest of the cells from p on; the rest stay
        // unordered because they are not written.
        for (std::size_t q2 = p + 1; q2 < w.cells.size(); ++q2)
            if (w.cells[q2] > w.cells[p]) std::swap(w.cells[p], w.cells[q2]);
        unsigned char cell[4];
        putPacked(cell, w.cells[p] >> 8);
        cell[3] = static_cast<unsigned char>(w.cells[p] & 0xFF);
        raw.append(reinterpret_cast<const char*>(cell), 4);
    }
    std::memcpy(w.raw.data(), raw.data(), std::min(raw.size(), kRawBuilt));
}

}  // namespace

ReleveKeys sortRelevesKeys(const Table& t, const SortRelevesOptions& options, const SortStep* step) {
    ReleveKeys result;
    const RowInfo info = rowInfo(t, options.speciesColour);
    // Entry 0 is skipped because it stands for no row.
    if (std::find(info.selected.begin() + 1, info.selected.end(), 1) == info.selected.end()) {
        result.refusal = SortRefusal::NoSpecies;
        return result;
    }
    const std::int32_t n = t.releveCount;
    const auto takes = [&](std::int32_t c) {
        return options.releveColour == kAllColours || t.releveColours[c].index == options.releveColour;
    };
    bool any = false;
    for (std::int32_t c = 1; c <= n && !any; ++c) any = takes(c);
    if (!any) {
        result.refusal = SortRefusal::NoReleves;
        return result;
    }
    result.keys.resize(static_cast<std::size_t>(n) + 1);
    Scratch scratch;
    for (std::int32_t c = 1; c <= n; ++c) {
        // The step is asked before the colour test, so columns that take no part also count as
        // progress.
        if (step && !(*step)()) {
            result.refusal = SortRefusal::Cancelled;
            return result;
        }
        ReleveKey& entry = result.keys[static_cast<std::size_t>(c)];
        // Set before the skip below, since sortRelevesByKeys reads the column number of each
        // entry, participating or not.
        entry.column = c;
        entry.takes = takes(c);
        if (!entry.takes) continue;
        buildRaw(t, info, c, options.countOnly, scratch);
        unsigned char* key = entry.bytes.data();
        std::memcpy(key, scratch.raw.data(), kRawSeen);
        // Reduces the byte to 0 or 1: 200 becomes 1 and 100 becomes 0. Its lower bits must not
        // decide, so that the position after it can.
        key[kRawSeen] = static_cast<unsigned char>(static_cast<unsigned char>(scratch.raw[kRawSeen]) >> 7);
        // The previous position: ties keep their order, for every column up to the limit.
        putPacked(key + kRawSeen + 1, static_cast<std::uint32_t>(n - c));
    }
    return result;
}

// Takes the keys by value because the sort moves the entries themselves; callers that no longer
// need them can move them in.
Order sortRelevesByKeys(std::vector<ReleveKey> keys, int releveColour, const SortStep* step) {
    const auto n = static_cast<std::int32_t>(keys.size()) - 1;
    // Every key differs through its position, so the order is fully determined.
    const auto before = [](const ReleveKey& a, const ReleveKey& b) {
        return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) > 0;
    };
    const auto takes = [](const ReleveKey& k) { return k.takes; };
    QuicksortRules rules;
    // With a colour choice the pivot is picked among the participating entries; otherwise the
    // default rules apply.
    if (releveColour != kAllColours) {
        rules.pivot = PivotRule::NthTaking;
        rules.dropSmallSegments = true;
    }
    // An empty vector gives n = -1 and returns the same empty order as an unfinished sort.
    if (n < 0 || !fifoQuicksort(keys, n, before, takes, rules, step)) return {};
    Order order(keys.size(), 0);
    // Each entry still carries its old column number, so reading the numbers in sorted sequence
    // yields the order.
    for (std::size_t p = 1; p < keys.size(); ++p) order[p] = keys[p].column;
    return order;
}

SortResult sortRelevesOrder(const Table& t, const SortRelevesOptions& options, const SortStep* step) {
    SortResult result;
    ReleveKeys keys = sortRelevesKeys(t, options, step);
    result.refusal = keys.refusal;
    if (keys.refusal != SortRefusal::None) return result;
    result.order = sortRelevesByKeys(std::move(keys.keys), options.releveColour, step);
    // Keys without a refusal include at least one column, so an empty order here can only mean
    // that the sort stopped early.
    if (result.order.empty()) result.refusal = SortRefusal::Cancelled;
    return result;
}

}  // namespace kavro::sorting
