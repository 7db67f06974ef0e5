#include "core/selection/releve_deletion.h"

#include "core/model/packed.h"

namespace kavro {

namespace {

std::size_t ix(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

std::optional<StagedReleveDeletion> stageReleveDeletion(const Table& t, std::int32_t colour,
                                                        const ProgressReport& progress) {
    StagedReleveDeletion s;
    s.oldCount = t.releveCount;
    s.newIdOfOld.assign(ix(t.releveCount) + 1, 0);
    std::vector<char> deleted(ix(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= t.releveCount && t.releveColours[ix(c)].index == colour) deleted[ix(id)] = 1;
    }
    for (std::int32_t id = 1; id <= t.releveCount; ++id)
        if (!deleted[ix(id)]) s.newIdOfOld[ix(id)] = ++s.keptCount;

    const std::int32_t species = t.speciesRowCount;
    s.speciesOccurrences.resize(ix(species) + 1);
    for (std::int32_t sp = 1; sp <= species; ++sp) {
        if (!reportProgress(progress, sp, species)) return std::nullopt;
        const std::string& cells = t.speciesOccurrences[ix(sp)];
        std::string& out = s.speciesOccurrences[ix(sp)];
        // Written through a pointer into room for every cell, then cut to what was kept.
        out.resize(cells.size());
        char* to = out.data();
        const auto* from = reinterpret_cast<const unsigned char*>(cells.data());
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const int high = 255 - from[pos];
            // A cell naming no relevé of the table has no place after the renumbering either.
            if (high >= 128) continue;
            const std::int32_t old = high * 65536 + from[pos + 1] * 256 + from[pos + 2];
            if (old < 1 || old > t.releveCount) continue;
            const std::int32_t id = s.newIdOfOld[ix(old)];
            if (id == 0) continue;
            to[0] = static_cast<char>(255 - id / 65536);
            to[1] = static_cast<char>((id % 65536) / 256);
            to[2] = static_cast<char>(id % 256);
            to[3] = static_cast<char>(from[pos + 3]);
            to += kCellSize;
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }

    const std::size_t kept = ix(s.keptCount) + 1;
    s.releveNumbers.reserve(kept);
    s.releveColours.reserve(kept);
    s.releveSeparatorLevels.reserve(kept);
    s.releveSpeciesCounts.reserve(kept);
    s.releveGroupNumbers.reserve(kept);
    s.releveNumbers.emplace_back();
    s.releveColours.emplace_back();
    s.releveSeparatorLevels.emplace_back(0);
    s.releveSpeciesCounts.emplace_back(0);
    s.releveGroupNumbers.emplace_back(0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const ReleveNumber& n = t.releveNumbers[ix(c)];
        if (n.id < 1 || n.id > t.releveCount || s.newIdOfOld[ix(n.id)] == 0) continue;
        s.releveNumbers.push_back({s.newIdOfOld[ix(n.id)], n.sourceNumber});
        s.releveColours.push_back(t.releveColours[ix(c)]);
        s.releveSeparatorLevels.push_back(t.releveSeparatorLevels[ix(c)]);
        s.releveSpeciesCounts.push_back(t.releveSpeciesCounts[ix(c)]);
        s.releveGroupNumbers.push_back(t.releveGroupNumbers[ix(c)]);
    }
    return s;
}

void installReleveDeletion(Table& t, StagedReleveDeletion&& s) {
    // New IDs never exceed old ones: walking upwards, every entry is read before it is overwritten.
    for (std::int32_t old = 1; old <= s.oldCount; ++old) {
        const std::int32_t id = s.newIdOfOld[ix(old)];
        if (id == 0 || id == old) continue;
        t.releveOccurrences[ix(id)] = std::move(t.releveOccurrences[ix(old)]);
        t.shortHeaderValues[ix(id)] = std::move(t.shortHeaderValues[ix(old)]);
        t.releveIndicatorMeans[ix(id)] = t.releveIndicatorMeans[ix(old)];
    }
    for (std::int32_t id = s.keptCount + 1; id <= s.oldCount; ++id) {
        t.releveOccurrences[ix(id)].clear();
        t.shortHeaderValues[ix(id)].clear();
        t.releveIndicatorMeans[ix(id)] = {};
        t.releveColumnById[ix(id)] = 0;
    }
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp)
        t.speciesOccurrences[ix(sp)].swap(s.speciesOccurrences[ix(sp)]);
    for (std::int32_t c = 1; c <= s.keptCount; ++c) {
        t.releveNumbers[ix(c)] = s.releveNumbers[ix(c)];
        t.releveColours[ix(c)] = s.releveColours[ix(c)];
        t.releveSeparatorLevels[ix(c)] = s.releveSeparatorLevels[ix(c)];
        t.releveSpeciesCounts[ix(c)] = s.releveSpeciesCounts[ix(c)];
        t.releveGroupNumbers[ix(c)] = s.releveGroupNumbers[ix(c)];
        t.releveColumnById[ix(t.releveNumbers[ix(c)].id)] = c;
    }
    for (std::int32_t c = s.keptCount + 1; c <= s.oldCount; ++c) {
        t.releveNumbers[ix(c)] = {};
        t.releveColours[ix(c)] = {};
        t.releveSeparatorLevels[ix(c)] = 0;
        t.releveSpeciesCounts[ix(c)] = 0;
        t.releveGroupNumbers[ix(c)] = 0;
    }
    t.releveCount = s.keptCount;
    t.fileReleveCount = s.keptCount;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        t.speciesFrequencies[ix(r)] =
            id >= 1 && ix(id) < t.speciesOccurrences.size()
                ? static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize)
                : 0;
    }
}

}  // namespace kavro
