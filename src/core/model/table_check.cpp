/*
 * Tests whether a table's two copies of its occurrence cells, one string per relevé and one per
 * species, describe the same matrix. checkTableConsistency first proves that the ID orders and
 * their inverses hold, because its later steps use those values as indexes, then compares the
 * cells and the stored counts. findOccurrenceMismatch makes only the cell comparison, but names
 * the relevé and species concerned. Both group the relevé strings' cells by species with a
 * counting sort and then tick them off against each species string. The table is only read, and
 * the first problem found ends the check.
 */
#include "core/model/table_check.h"

#include <cstdint>
#include <vector>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

std::string at(const char* what, std::int64_t index) { return std::string(what) + " " + std::to_string(index); }

// A run of n distinct IDs within 1..n must be a permutation, so a range test and a seen flag per
// ID are enough. The counts are tested first because they size the flags and bound the loops.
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
        // The inverse must lead back: if column 3 holds relevé 7, releveColumnById[7] must be 3.
        if (t.releveColumnById[id] != c) return at("releveColumnById wrong for relev\xE9", id);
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
    const auto species = static_cast<std::size_t>(t.speciesRowCount);

    // Pass 1: cells per species as the relevé strings list them; no species twice in a relevé.
    std::vector<std::size_t> start(species + 2, 0);
    // Holds the last relevé that named each species, so a repeat shows without clearing anything
    // between relevés; 0 means none yet, since IDs start at 1.
    std::vector<std::int32_t> lastReleve(species + 1, 0);
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        if (s.size() % kCellSize != 0) return at("relev\xE9 string of odd length, relev\xE9", r);
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t sp = packedCellAt(s, pos).number;
            if (sp < 1 || sp > t.speciesRowCount) return at("relev\xE9 string names a bad species, relev\xE9", r);
            if (lastReleve[sp] == r) return at("a relev\xE9 string lists one species twice, relev\xE9", r);
            lastReleve[sp] = r;
            // Counting one slot ahead lets the running sum below turn counts into bounds, species
            // sp filling slots start[sp] up to but not including start[sp + 1]. Two cells of
            // species 1 and one of species 2 give start[1] = 0, start[2] = 2, start[3] = 3.
            ++start[sp + 1];
        }
        const std::int32_t column = t.releveColumnById[r];
        if (t.releveSpeciesCounts[column] != static_cast<std::int32_t>(s.size() / kCellSize))
            return at("releveSpeciesCounts wrong at column", column);
    }
    for (std::size_t sp = 1; sp <= species; ++sp) start[sp + 1] += start[sp];

    // Pass 2: the same cells grouped by species.
    std::vector<std::int32_t> releveOf(start[species + 1]);
    std::vector<unsigned char> coverOf(start[species + 1]);
    // A separate write cursor per species leaves start intact as the group bounds for pass 3.
    std::vector<std::size_t> next(start.begin(), start.end());
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::size_t slot = next[packedCellAt(s, pos).number]++;
            releveOf[slot] = r;
            coverOf[slot] = packedCellAt(s, pos).cover;
        }
    }

    // Pass 3: each species string must hold exactly those cells, in any order.
    std::vector<std::int16_t> expected(static_cast<std::size_t>(t.releveCount) + 1, 0);
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp) {
        const std::string& s = t.speciesOccurrences[sp];
        if (s.size() % kCellSize != 0) return at("species string of odd length, species", sp);
        const std::size_t cells = s.size() / kCellSize;
        // With equal counts, and each cell below matching an expected one and using it up, none
        // can be left over. So expected is all zero again for the next species.
        if (cells != start[sp + 1] - start[sp]) return at("relev\xE9 and species strings differ for species", sp);
        // Covers are stored plus one, so that 0 can mean that the relevé does not list this
        // species, even where a cover byte is 0.
        for (std::size_t i = start[sp]; i < start[sp + 1]; ++i) expected[releveOf[i]] = coverOf[i] + 1;
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize) {
            const std::int32_t releve = packedCellAt(s, pos).number;
            if (releve < 1 || releve > t.releveCount || expected[releve] != packedCellAt(s, pos).cover + 1)
                return at("relev\xE9 and species strings differ for species", sp);
            expected[releve] = 0;  // a second cell of this relevé fails above
        }
        const std::int32_t row = t.speciesRowById[sp];
        if (t.speciesFrequencies[row] != static_cast<std::int32_t>(cells))
            return at("speciesFrequencies wrong at row", row);
    }
    return {};
}

// Uses species numbers as indexes without testing them, so the range check has to come first. A
// trailing part of a cell is passed over, not reported.
std::optional<OccurrenceMismatch> findOccurrenceMismatch(const Table& t) {
    const auto species = static_cast<std::size_t>(t.speciesRowCount);
    const auto mismatch = [](std::int32_t releve, std::int32_t sp, const char* problem) {
        return std::optional<OccurrenceMismatch>(OccurrenceMismatch{releve, sp, problem});
    };

    // The relevé strings' cells grouped by species (counting sort), each pair once.
    std::vector<std::size_t> start(species + 2, 0);
    std::vector<std::int32_t> lastReleve(species + 1, 0);
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t sp = packedCellAt(s, pos).number;
            if (lastReleve[sp] == r) return mismatch(r, sp, "the relev\xE9 lists the species twice");
            lastReleve[sp] = r;
            ++start[sp + 1];
        }
    }
    for (std::size_t sp = 1; sp <= species; ++sp) start[sp + 1] += start[sp];
    std::vector<std::int32_t> releveOf(start[species + 1]);
    std::vector<unsigned char> coverOf(start[species + 1]);
    std::vector<std::size_t> next(start.begin(), start.end());
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        const std::string& s = t.releveOccurrences[r];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::size_t slot = next[packedCellAt(s, pos).number]++;
            releveOf[slot] = r;
            coverOf[slot] = packedCellAt(s, pos).cover;
        }
    }

    // Each species string must hold exactly its group, with the same covers.
    std::vector<std::int16_t> expected(static_cast<std::size_t>(t.releveCount) + 1, 0);
    for (std::int32_t sp = 1; sp <= t.speciesRowCount; ++sp) {
        for (std::size_t i = start[sp]; i < start[sp + 1]; ++i) expected[releveOf[i]] = coverOf[i] + 1;
        const std::string& s = t.speciesOccurrences[sp];
        std::optional<OccurrenceMismatch> found;
        for (std::size_t pos = 0; pos + kCellSize <= s.size() && !found; pos += kCellSize) {
            const std::int32_t releve = packedCellAt(s, pos).number;
            const std::int16_t want = expected[releve];
            // Zero has two causes here: the relevé never listed the species, or an earlier cell of
            // this string already used the entry up.
            if (want == 0)
                found = mismatch(releve, sp, "the species lists the relev\xE9, which does not list the species (or the species lists it twice)");
            else if (want != packedCellAt(s, pos).cover + 1)
                found = mismatch(releve, sp, "their covers differ");
            expected[releve] = 0;
        }
        // Entries still non-zero are cells that only the relevé string has. A mismatch already
        // found in the species string takes precedence.
        for (std::size_t i = start[sp]; i < start[sp + 1]; ++i) {
            if (!found && expected[releveOf[i]] != 0)
                found = mismatch(releveOf[i], sp, "the relev\xE9 lists the species, which does not list the relev\xE9");
            expected[releveOf[i]] = 0;
        }
        if (found) return found;
    }
    return std::nullopt;
}

}  // namespace kavro
