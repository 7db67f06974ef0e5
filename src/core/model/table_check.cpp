#include "core/model/table_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

std::string at(const char* what, std::int64_t index) { return std::string(what) + " " + std::to_string(index); }

// (species, relevé, cover) in one sortable number.
std::uint64_t key(std::uint64_t species, std::uint64_t releve, std::uint64_t cover) {
    return (species << 32) | (releve << 8) | cover;
}

std::string checkPermutations(const Table& t) {
    if (t.releveCount < 0 || t.releveCount > t.maxReleves) return "releveCount outside the limit";
    if (t.speciesRowCount < 0 || t.speciesRowCount > t.maxSpecies) return "speciesRowCount outside the limit";
    if (t.shownSpeciesCount < 0 || t.shownSpeciesCount > t.speciesRowCount)
        return "shownSpeciesCount outside 0..speciesRowCount";
    std::vector<char> seen(static_cast<std::size_t>(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id > t.releveCount || seen[id]) return at("releveNumbers is no permutation at column", c);
        seen[id] = 1;
        if (t.releveColumnById[id] != c) return at("releveColumnById wrong for relevé", id);
    }
    seen.assign(static_cast<std::size_t>(t.speciesRowCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id < 1 || id > t.speciesRowCount || seen[id]) return at("speciesRecords is no permutation at row", r);
        seen[id] = 1;
        if (t.speciesRowById[id] != r) return at("speciesRowById wrong for species", id);
    }
    return {};
}

}  // namespace

std::string checkTableConsistency(const Table& t) {
    if (auto problem = checkPermutations(t); !problem.empty()) return problem;

    std::vector<std::uint64_t> fromReleves;
    std::vector<std::uint64_t> fromSpecies;
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        if (s.size() % kCellSize != 0) return at("relevé string of odd length, relevé", r);
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t species = cellNumber(s, pos);
            if (species < 1 || species > t.speciesRowCount) return at("relevé string names a bad species, relevé", r);
            fromReleves.push_back(key(species, r, cellCover(s, pos)));
        }
        const std::int32_t column = t.releveColumnById[r];
        if (t.releveSpeciesCounts[column] != static_cast<std::int32_t>(s.size() / kCellSize))
            return at("releveSpeciesCounts wrong at column", column);
    }
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp) {
        const std::string& s = t.speciesOccurrences[sp];
        if (s.size() % kCellSize != 0) return at("species string of odd length, species", sp);
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t releve = cellNumber(s, pos);
            if (releve < 1 || releve > t.releveCount) return at("species string names a bad relevé, species", sp);
            fromSpecies.push_back(key(sp, releve, cellCover(s, pos)));
        }
        const std::int32_t row = t.speciesRowById[sp];
        if (t.speciesFrequencies[row] != static_cast<std::int32_t>(s.size() / kCellSize))
            return at("speciesFrequencies wrong at row", row);
    }
    std::sort(fromReleves.begin(), fromReleves.end());
    std::sort(fromSpecies.begin(), fromSpecies.end());
    const auto sameCell = [](std::uint64_t a, std::uint64_t b) { return (a >> 8) == (b >> 8); };
    if (std::adjacent_find(fromReleves.begin(), fromReleves.end(), sameCell) != fromReleves.end())
        return "a relevé string lists one species twice";
    if (std::adjacent_find(fromSpecies.begin(), fromSpecies.end(), sameCell) != fromSpecies.end())
        return "a species string lists one relevé twice";
    if (fromReleves != fromSpecies) return "relevé and species strings list different cells";
    return {};
}

}  // namespace kavro
