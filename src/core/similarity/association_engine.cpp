/*
 * Counts how species coincide with a target set of relevés, as input for a fidelity measure. An
 * AssociationSets holds one byte of marks per relevé ID: relevés are first marked counted, then
 * some of those become targets, and the counting functions turn the marks into N, Np and, per
 * shown row, n and np. SpeciesPairCounter serves repeated counts with one species after another as
 * the target, building its index once. associationValue turns one row's four numbers into a value.
 */
#include "core/similarity/association_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"

namespace kavro {

namespace {

// The relevé ID of a display column, 0 when it is out of range.
std::int32_t releveIdOfColumn(const Table& t, std::int32_t column) {
    if (column < 1 || column > t.releveCount || ix(column) >= t.releveNumbers.size()) return 0;
    const std::int32_t id = t.releveNumbers[ix(column)].id;
    return id >= 1 && ix(id) < t.releveOccurrences.size() ? id : 0;
}

// Makes a relevé a target only if it is already counted, so Np never exceeds N. The second test
// keeps a relevé reached twice from raising sets.target twice.
void addTarget(AssociationSets& sets, std::int32_t id) {
    if (id < 1 || ix(id) >= sets.byId.size()) return;
    std::uint8_t& m = sets.byId[ix(id)];
    if ((m & AssociationSets::kCounted) && !(m & AssociationSets::kTarget)) {
        m |= AssociationSets::kTarget;
        ++sets.target;
    }
}

// N and Np of the sets, n and np zero for every shown row.
AssociationCounts emptyCounts(const Table& t, const AssociationSets& sets) {
    AssociationCounts counts;
    counts.N = sets.counted;
    counts.Np = sets.target;
    counts.n.assign(ix(t.shownSpeciesCount) + 1, 0);
    counts.np.assign(ix(t.shownSpeciesCount) + 1, 0);
    return counts;
}

}  // namespace

// With kAssociationAllReleves the colours are not looked at; otherwise just the columns of that
// colour count. No target is marked yet: the markTarget functions add to the returned sets, and
// calling several unites their targets.
AssociationSets countedReleves(const Table& t, int colourIndex) {
    AssociationSets sets;
    sets.byId.assign(t.releveOccurrences.size(), 0);
    sets.all = colourIndex == kAssociationAllReleves;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = releveIdOfColumn(t, c);
        if (id == 0) continue;
        if (!sets.all && (ix(c) >= t.releveColours.size() || t.releveColours[ix(c)].index != colourIndex)) continue;
        // Should two columns name the same ID, it counts once, so sets.counted equals the number
        // of marked entries.
        if (sets.byId[ix(id)] & AssociationSets::kCounted) continue;
        sets.byId[ix(id)] = AssociationSets::kCounted;
        ++sets.counted;
    }
    return sets;
}

AssociationSets colourTargets(const Table& t, int colourIndex) {
    AssociationSets sets;
    sets.byId.assign(t.releveOccurrences.size(), 0);
    sets.all = true;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = releveIdOfColumn(t, c);
        if (id == 0) continue;
        std::uint8_t& m = sets.byId[ix(id)];
        if (!(m & AssociationSets::kCounted)) {
            m |= AssociationSets::kCounted;
            ++sets.counted;
        }
        // Tested apart from the counted mark: if an ID stands in two columns, the second can still
        // make it a target after the first has counted it.
        if (!(m & AssociationSets::kTarget) && ix(c) < t.releveColours.size() &&
            t.releveColours[ix(c)].index == colourIndex) {
            m |= AssociationSets::kTarget;
            ++sets.target;
        }
    }
    return sets;
}

// Targets are the relevés where the species has a cover above 0. The sets must already hold their
// counted relevés, since addTarget passes over the rest.
void markTargetSpecies(const Table& t, AssociationSets& sets, std::int32_t speciesId) {
    if (speciesId < 1 || ix(speciesId) >= t.speciesOccurrences.size()) return;
    const std::string& s = t.speciesOccurrences[ix(speciesId)];
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
        if (packedCellAt(s, pos).cover > 0) addTarget(sets, packedCellAt(s, pos).number);
}

void markTargetColour(const Table& t, AssociationSets& sets, int colourIndex) {
    for (std::int32_t c = 1; c <= t.releveCount && ix(c) < t.releveColours.size(); ++c)
        if (t.releveColours[ix(c)].index == colourIndex) addTarget(sets, releveIdOfColumn(t, c));
}

void markTargetColumn(const Table& t, AssociationSets& sets, std::int32_t column) {
    addTarget(sets, releveIdOfColumn(t, column));
}

// Looks up each cell of the shown rows' species strings in byId, so the work grows with all those
// cells, however few targets there are. Cells count here whatever their cover. Returns nothing
// when the progress report asks to stop.
std::optional<AssociationCounts> countAssociations(const Table& t, const AssociationSets& sets,
                                                   const ProgressReport& progress) {
    AssociationCounts counts = emptyCounts(t, sets);
    const std::int32_t rows = t.shownSpeciesCount;
    const std::uint8_t* member = sets.byId.data();
    const std::size_t members = sets.byId.size();
    std::int64_t cellsSinceReport = 0;
    for (std::int32_t r = 1; r <= rows && ix(r) < t.speciesRecords.size(); ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id < 1 || ix(id) >= t.speciesOccurrences.size()) continue;
        const std::string& s = t.speciesOccurrences[ix(id)];
        const std::size_t cells = s.size() / kCellSize;
        std::int32_t n = 0;
        std::int32_t np = 0;
        const auto* const b = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t k = 0; k < cells; ++k) {
            const auto releve = static_cast<std::size_t>(packedCellAt(b + k * kCellSize).number);
            const std::uint8_t m = releve < members ? member[releve] : 0;
            // Adds without branching, which needs kCounted to be bit 0 and kTarget bit 1 with
            // nothing above: m = 3 adds 1 to both n and np, m = 1 adds 1 to n alone.
            n += m & AssociationSets::kCounted;
            np += m >> 1;
        }
        counts.n[ix(r)] = n;
        counts.np[ix(r)] = np;
        cellsSinceReport += static_cast<std::int64_t>(cells) + 1;
        if (cellsSinceReport > 65536) {
            cellsSinceReport = 0;
            if (!reportProgress(progress, r, rows)) return std::nullopt;
        }
    }
    return counts;
}

SpeciesPairCounter::SpeciesPairCounter(const Table& t, AssociationSets counted)
    : table_(t), sets_(std::move(counted)) {
    // Target marks are dropped, so the base count yields the lasting n of each row with np at 0;
    // countWith then fills in np and Np alone.
    for (std::uint8_t& m : sets_.byId) m &= AssociationSets::kCounted;
    sets_.target = 0;
    auto base = countAssociations(t, sets_);
    if (!base) return;
    counts_ = std::move(*base);
    seen_.assign(sets_.byId.size(), 0);
    // The shown rows of each species ID, chained (an ID normally has one row).
    std::vector<std::int32_t> firstRow(t.speciesOccurrences.size(), 0);
    std::vector<std::int32_t> nextRow(counts_.np.size(), 0);
    // Walked downwards so that each chain ascends: with rows 3 and 7 sharing an ID, 7 is stored
    // first, then 3 with nextRow[3] = 7. Row 0 ends a chain.
    for (std::int32_t r = static_cast<std::int32_t>(counts_.np.size()) - 1; r >= 1; --r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id < 1 || ix(id) >= firstRow.size()) continue;
        nextRow[ix(r)] = firstRow[ix(id)];
        firstRow[ix(id)] = r;
    }
    // Every counted relevé's shown rows, one after the other in the order of its cells.
    const std::size_t releves = std::min(sets_.byId.size(), t.releveOccurrences.size());
    rowsStart_.assign(releves + 1, 0);
    for (std::size_t releve = 1; releve < releves; ++releve) {
        // An uncounted relevé gets a start as well and so an empty range: the rows of a relevé run
        // from its start to the start of the next.
        rowsStart_[releve] = static_cast<std::uint32_t>(rows_.size());
        if (!(sets_.byId[releve] & AssociationSets::kCounted)) continue;
        const std::string& partners = t.releveOccurrences[releve];
        for (std::size_t q = 0; q + kCellSize <= partners.size(); q += kCellSize) {
            const std::int32_t id = packedCellAt(partners.data() + q).number;
            if (id < 1 || ix(id) >= firstRow.size()) continue;
            for (std::int32_t r = firstRow[ix(id)]; r != 0; r = nextRow[ix(r)]) rows_.push_back(r);
        }
    }
    rowsStart_[releves] = static_cast<std::uint32_t>(rows_.size());
    ready_ = true;
}

// Counts np by visiting the indexed rows of the species' relevés. The result refers to counts_,
// which the next call overwrites; clearing just the rows filled last time spares a pass over all
// rows.
const AssociationCounts& SpeciesPairCounter::countWith(std::int32_t speciesId) {
    const Table& t = table_;
    for (const std::int32_t r : filledRows_) counts_.np[ix(r)] = 0;
    filledRows_.clear();
    std::int32_t Np = 0;
    // A new stamp makes the marks in seen_ stale without clearing them. When it wraps to 0, old
    // marks could match again, so they are cleared and the stamp restarts at 1, with 0 meaning not
    // seen.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    std::int32_t* np = counts_.np.data();
    if (speciesId >= 1 && ix(speciesId) < t.speciesOccurrences.size()) {
        const std::string& s = t.speciesOccurrences[ix(speciesId)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            if (packedCellAt(s, pos).cover <= 0) continue;
            const std::int32_t releve = packedCellAt(s.data() + pos).number;
            // The + 1 keeps rowsStart_[releve + 1] readable below. A relevé that occurs twice in
            // the string is taken once.
            if (releve < 1 || ix(releve) + 1 >= rowsStart_.size() || !(sets_.byId[ix(releve)] & AssociationSets::kCounted) ||
                seen_[ix(releve)] == stamp_)
                continue;
            seen_[ix(releve)] = stamp_;
            ++Np;
            // The first increment from 0 records the row, so filledRows_ lists it once per call.
            for (std::uint32_t k = rowsStart_[ix(releve)]; k < rowsStart_[ix(releve) + 1]; ++k)
                if (np[rows_[k]]++ == 0) filledRows_.push_back(rows_[k]);
        }
    }
    counts_.Np = Np;
    return counts_;
}

// Takes np from the target relevés' own strings, so few targets mean little work. This shortcut
// needs every relevé cell to belong to a counted relevé and the species strings to hold as many
// cells as the relevé strings; otherwise the full count runs.
std::optional<AssociationCounts> countTargetAssociations(const Table& t, const AssociationSets& sets,
                                                         const ProgressReport& progress) {
    if (!sets.all) return countAssociations(t, sets, progress);
    std::int64_t countedCells = 0, releveCells = 0, speciesCells = 0;
    for (std::size_t id = 1; id < t.releveOccurrences.size(); ++id) {
        const auto cells = static_cast<std::int64_t>(t.releveOccurrences[id].size() / kCellSize);
        releveCells += cells;
        if (id < sets.byId.size() && (sets.byId[id] & AssociationSets::kCounted)) countedCells += cells;
    }
    for (std::size_t id = 1; id < t.speciesOccurrences.size(); ++id)
        speciesCells += static_cast<std::int64_t>(t.speciesOccurrences[id].size() / kCellSize);
    if (countedCells != releveCells || releveCells != speciesCells) return countAssociations(t, sets, progress);

    AssociationCounts counts = emptyCounts(t, sets);
    const std::int32_t rows = t.shownSpeciesCount;
    // Counted by species ID in the pass, then given to the rows as the full count takes them.
    std::vector<std::int32_t> npById(t.speciesOccurrences.size(), 0);
    std::vector<std::uint32_t> targets;
    targets.reserve(ix(sets.target));
    for (std::size_t releve = 1; releve < sets.byId.size() && releve < t.releveOccurrences.size(); ++releve)
        if (sets.byId[releve] & AssociationSets::kTarget) targets.push_back(static_cast<std::uint32_t>(releve));
    // The target relevés' cells lie apart in memory: each string is asked
    // for kAhead relevés ahead, its first, second and last line (a string of
    // 30 cells spans three lines where it starts late in one). Written out
    // in the loop: in a lambda the compiler drops the prefetches as dead code.
    constexpr std::size_t kAhead = 16;
    const std::string* strings = t.releveOccurrences.data();
    // A cell that reads as no number counts at ID 0, which no row reads.
    const std::size_t counters = npById.size();
    std::int32_t* np = npById.data();
    std::int64_t cellsSinceReport = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i + kAhead < targets.size()) {
            const std::string& ahead = strings[targets[i + kAhead]];
            if (!ahead.empty()) {
                __builtin_prefetch(ahead.data());
                __builtin_prefetch(ahead.data() + std::min<std::size_t>(64, ahead.size() - 1));
                __builtin_prefetch(ahead.data() + ahead.size() - 1);
            }
        }
        const std::uint32_t releve = targets[i];
        const std::string& s = strings[releve];
        const auto* cell = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t cells = s.size() / kCellSize;
        for (std::size_t k = 0; k < cells; ++k, cell += kCellSize) {
            const auto id = static_cast<std::uint32_t>(packedCellAt(cell).number);
            if (id < counters) ++np[id];
        }
        cellsSinceReport += static_cast<std::int64_t>(cells) + 1;
        if (cellsSinceReport > 65536) {
            cellsSinceReport = 0;
            if (!reportProgress(progress, static_cast<std::int64_t>(releve), static_cast<std::int64_t>(sets.byId.size())))
                return std::nullopt;
        }
    }
    for (std::int32_t r = 1; r <= rows && ix(r) < t.speciesRecords.size(); ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id < 1 || ix(id) >= t.speciesOccurrences.size()) continue;
        // With every cell in a counted relevé, n is simply the length of the species string: 120
        // bytes are 30 cells.
        counts.n[ix(r)] = static_cast<std::int32_t>(t.speciesOccurrences[ix(id)].size() / kCellSize);
        counts.np[ix(r)] = npById[ix(id)];
    }
    return counts;
}

// The guard demands a positive n * Np/N * (N - Np)/N: N = 100, Np = 25, n = 20 gives 3.75 and
// passes, while Np = 0 or Np = N gives 0 because there is nothing to compare inside with outside.
// N is tested before the divisions. A missing or non-finite fidelity value also becomes 0.
double associationValue(double N, double Np, double n, double np, const FidelitySettings& settings,
                        FidelityWork& work, LogFactorials* logFactorials) {
    if (!(n > 0) || N <= 0 || !(n * (Np / N) * ((N - Np) / N) > 0)) return 0;
    const FidelityValue v = fidelityValue(N, Np, n, np, kStandardisationA, settings, work, nullptr, logFactorials);
    return v && std::isfinite(*v) ? *v : 0;
}

bool isSpeciesGroupName(const std::string& name) { return name.starts_with("###"); }

}  // namespace kavro
