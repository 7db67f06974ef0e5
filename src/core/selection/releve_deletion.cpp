#include "core/selection/releve_deletion.h"

#include <algorithm>

#include "core/model/packed.h"

namespace kavro {

namespace {

std::size_t ix(std::int32_t i) { return static_cast<std::size_t>(i); }

// Relevé IDs looked up per stretch: the part of the new-ID map a stretch
// reads stays in the cache while every species string passes it.
constexpr std::int32_t kIdStretch = 32768;

// The cells of kept relevés, renumbered, moved up in the string itself
// (to <= from), from `from` up to the first cell of a relevé at or above
// `limit`. Cells naming no relevé of the table go wherever they stand.
void closeUpCells(std::string& cells, std::size_t& from, std::size_t& to, std::int32_t limit,
                  const std::int32_t* newIdOfOld, std::int32_t oldCount) {
    auto* d = reinterpret_cast<unsigned char*>(cells.data());
    const std::size_t size = cells.size() - cells.size() % kCellSize;
    std::size_t pos = from, out = to;
    for (; pos < size; pos += kCellSize) {
        const int high = 255 - d[pos];
        const std::int32_t old = high >= 128 ? 0 : high * 65536 + d[pos + 1] * 256 + d[pos + 2];
        if (old >= limit && old <= oldCount) break;
        const std::int32_t id = old >= 1 && old <= oldCount ? newIdOfOld[old] : 0;
        // Written always, kept only by moving on: kept and deleted relevés
        // alternate without pattern, a branch on them would mostly guess wrong.
        // The cell was read whole first (out <= pos).
        const unsigned char cover = d[pos + 3];
        d[out] = static_cast<unsigned char>(255 - id / 65536);
        d[out + 1] = static_cast<unsigned char>((id % 65536) / 256);
        d[out + 2] = static_cast<unsigned char>(id % 256);
        d[out + 3] = cover;
        out += id != 0 ? kCellSize : 0;
    }
    from = pos;
    to = out;
}

}  // namespace

ReleveDeletionPlan planReleveDeletion(const Table& t, std::int32_t colour) {
    ReleveDeletionPlan plan;
    plan.oldCount = t.releveCount;
    plan.newIdOfOld.assign(ix(t.releveCount) + 1, 0);
    // Marked -1 first, then numbered in ID order.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= t.releveCount && t.releveColours[ix(c)].index == colour) plan.newIdOfOld[ix(id)] = -1;
    }
    for (std::int32_t id = 1; id <= t.releveCount; ++id)
        plan.newIdOfOld[ix(id)] = plan.newIdOfOld[ix(id)] == -1 ? 0 : ++plan.keptCount;
    return plan;
}

void applyReleveDeletion(Table& t, const ReleveDeletionPlan& plan) {
    const std::vector<std::int32_t>& newIdOfOld = plan.newIdOfOld;
    // New IDs never exceed old ones: walking upwards, every entry is read
    // before it is overwritten. Swapping leaves a deleted relevé's string
    // behind for the tail, where it is emptied.
    for (std::int32_t old = 1; old <= plan.oldCount; ++old) {
        const std::int32_t id = newIdOfOld[ix(old)];
        if (id == 0 || id == old) continue;
        t.releveOccurrences[ix(id)].swap(t.releveOccurrences[ix(old)]);
        t.shortHeaderValues[ix(id)].swap(t.shortHeaderValues[ix(old)]);
        t.releveIndicatorMeans[ix(id)] = t.releveIndicatorMeans[ix(old)];
    }
    // The strings left behind keep their room for relevés added later (freeing
    // half a million of them would cost more than the rest of the deletion).
    for (std::int32_t id = plan.keptCount + 1; id <= plan.oldCount; ++id) {
        t.releveOccurrences[ix(id)].clear();
        t.shortHeaderValues[ix(id)].clear();
        t.releveIndicatorMeans[ix(id)] = {};
        t.releveColumnById[ix(id)] = 0;
    }
    // Species strings hold their cells in relevé order, so each stretch of
    // IDs is a run of cells in every string.
    const std::size_t species = ix(std::max(t.speciesRowCount, 0));
    std::vector<std::size_t> from(species + 1, 0), to(species + 1, 0);
    for (std::int64_t start = 1; start <= plan.oldCount; start += kIdStretch) {
        const auto limit = static_cast<std::int32_t>(std::min<std::int64_t>(start + kIdStretch, plan.oldCount + 1));
        for (std::size_t sp = 1; sp <= species; ++sp)
            closeUpCells(t.speciesOccurrences[sp], from[sp], to[sp], limit, newIdOfOld.data(), plan.oldCount);
    }
    for (std::size_t sp = 1; sp <= species; ++sp) {
        // What no stretch reached (a table without relevés) is read to its end.
        closeUpCells(t.speciesOccurrences[sp], from[sp], to[sp], plan.oldCount + 1, newIdOfOld.data(), plan.oldCount);
        t.speciesOccurrences[sp].resize(to[sp]);
    }
    // Columns close up from the left: column c moves to k <= c.
    std::int32_t k = 0;
    for (std::int32_t c = 1; c <= plan.oldCount; ++c) {
        const ReleveNumber n = t.releveNumbers[ix(c)];
        if (n.id < 1 || n.id > plan.oldCount || newIdOfOld[ix(n.id)] == 0) continue;
        ++k;
        t.releveNumbers[ix(k)] = {newIdOfOld[ix(n.id)], n.sourceNumber};
        t.releveColours[ix(k)] = t.releveColours[ix(c)];
        t.releveSeparatorLevels[ix(k)] = t.releveSeparatorLevels[ix(c)];
        t.releveSpeciesCounts[ix(k)] = t.releveSpeciesCounts[ix(c)];
        t.releveGroupNumbers[ix(k)] = t.releveGroupNumbers[ix(c)];
        t.releveColumnById[ix(t.releveNumbers[ix(k)].id)] = k;
    }
    for (std::int32_t c = k + 1; c <= plan.oldCount; ++c) {
        t.releveNumbers[ix(c)] = {};
        t.releveColours[ix(c)] = {};
        t.releveSeparatorLevels[ix(c)] = 0;
        t.releveSpeciesCounts[ix(c)] = 0;
        t.releveGroupNumbers[ix(c)] = 0;
    }
    t.releveCount = plan.keptCount;
    t.fileReleveCount = plan.keptCount;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        t.speciesFrequencies[ix(r)] =
            id >= 1 && ix(id) < t.speciesOccurrences.size()
                ? static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize)
                : 0;
    }
}

}  // namespace kavro
