#include "core/similarity/matching_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/hypergeometric.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/vector_clones.h"

namespace kavro {

namespace {

// Species x group counts up to this many are counted a group at a time (64 MB held twice).
constexpr std::size_t kCountedInRows = std::size_t{1} << 24;

// The relevé sums' room, one per thread (the export evaluates on several).
std::vector<double>& sumsBuffer() {
    thread_local std::vector<double> buffer;
    return buffer;
}

// to[j] += from[j] for n doubles; inlined into each build of the loop
// below, so each uses its own registers.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void addRow(double* __restrict to, const double* __restrict from, std::size_t n) {
    std::size_t k = 0;
#if defined(__GNUC__)
    // Four doubles at a time; memcpy keeps the loads and stores free of
    // alignment assumptions.
    typedef double Four __attribute__((vector_size(32)));
    for (; k + 4 <= n; k += 4) {
        Four x, y;
        __builtin_memcpy(&x, to + k, sizeof x);
        __builtin_memcpy(&y, from + k, sizeof y);
        x += y;
        __builtin_memcpy(to + k, &x, sizeof x);
    }
#endif
    for (; k < n; ++k) to[k] += from[k];
}

// Adds each counted species' constancies of every group, and its positive
// fidelities, in the order of the relevé's cells (one relevé; the export
// sums many at once below). The AVX2 build does the same additions one by
// one (no fused operations), so the sums are the same bits.
KAVRO_VECTOR_CLONES
void sumReleveTerms(double* __restrict constancy, double* __restrict positive, const MatchingModel& m,
                    std::size_t G, const unsigned char* cells, std::size_t bytes) {
    const SpeciesGroupCounts& c = m.counts;
    const std::uint8_t* const counted = c.counted.data();
    const double* const rows = m.constancyRows.data();
    const std::int32_t* const start = m.positiveStart.data();
    const std::int32_t* const group = m.positiveGroup.data();
    const double* const value = m.positiveValue.data();
    // The species are found first, a chunk at a time, so that the row two
    // species ahead can be fetched while this one is added (the rows lie
    // far apart, and waiting for them costs more than the additions).
    constexpr std::size_t kChunk = 64;
    std::int32_t ids[kChunk];
    const std::size_t rowBytes = G * sizeof(double);
    std::size_t pos = 0;
    while (pos + kCellSize <= bytes) {
        std::size_t n = 0;
        for (; n < kChunk && pos + kCellSize <= bytes; pos += kCellSize) {
            const std::int32_t sp = packedCellAt(cells + pos).number;
            if (sp < 1 || sp >= c.idLimit || counted[ix(sp)] == 0) continue;
            ids[n++] = sp;
        }
        for (std::size_t i = 0; i < n; ++i) {
#if defined(__GNUC__)
            if (i + 2 < n) {
                const char* const ahead = reinterpret_cast<const char*>(rows + ix(ids[i + 2]) * G);
                for (std::size_t b = 0; b < rowBytes; b += 64) __builtin_prefetch(ahead + b);
            }
#endif
            const std::size_t sp = ix(ids[i]);
            addRow(constancy, rows + sp * G, G);
            for (std::int32_t k = start[sp]; k < start[sp + 1]; ++k) positive[ix(group[ix(k)])] += value[ix(k)];
        }
    }
}

bool usesFisher(const FidelitySettings& s) { return s.fisherFilter || s.measure == kFisherExact; }

std::uint64_t speciesStamp(const Table& t) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(t.shownSpeciesCount));
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const SpeciesRecord& r = t.speciesRecords[ix(row)];
        mix(static_cast<std::uint32_t>(r.id));
        mix(r.name.starts_with("###") ? 1u : 0u);
        if (r.id >= 1 && ix(r.id) < t.speciesOccurrences.size()) mix(t.speciesOccurrences[ix(r.id)].size());
    }
    return h;
}

std::vector<std::int32_t> releveIdsByColumn(const Table& t) {
    std::vector<std::int32_t> ids(ix(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) ids[ix(c)] = t.releveNumbers[ix(c)].id;
    return ids;
}

}  // namespace

bool MatchingOptions::operator==(const MatchingOptions& o) const {
    return standardisation == o.standardisation && allButLastGroup == o.allButLastGroup && cover.on == o.cover.on &&
           cover.transformation == o.cover.transformation && fidelity.measure == o.fidelity.measure &&
           fidelity.standardSize == o.fidelity.standardSize &&
           fidelity.sizeForTargetGroupInC == o.fidelity.sizeForTargetGroupInC &&
           fidelity.fisherFilter == o.fidelity.fisherFilter && fidelity.fetSignificance == o.fidelity.fetSignificance;
}

SpeciesGroupCounts countSpeciesByGroup(const Table& t, std::span<const std::int32_t> groupOfColumn,
                                       std::int32_t groupCount, CoverWeighting weighting) {
    SpeciesGroupCounts c;
    c.releveCount = t.releveCount;
    c.groupCount = std::max(groupCount, 0);
    c.groupSizes.assign(ix(c.groupCount) + 1, 0);
    const std::size_t G = ix(c.groupCount);

    std::int32_t highest = 0;
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) highest = std::max(highest, t.speciesRecords[ix(row)].id);
    c.idLimit = highest + 1;
    c.counted.assign(ix(c.idLimit), 0);
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const SpeciesRecord& r = t.speciesRecords[ix(row)];
        if (r.id >= 1 && !r.name.starts_with("###")) c.counted[ix(r.id)] = 1;
    }
    c.counts.assign(ix(c.idLimit) * G, 0);
    c.totals.assign(ix(c.idLimit), 0);
    if (weighting.on) {
        c.weighted.assign(c.counts.size(), 0.0);
        c.weightedTotals.assign(ix(c.idLimit), 0.0);
    }
    if (G == 0) return c;

    // Counted into a row per group: a group's relevés all add into one row
    // of the species, which stays in cache, instead of all over the species x
    // group table; the rows are turned into the table at the end. A table too
    // large to hold twice is counted in place.
    const std::size_t ids = ix(c.idLimit);
    const bool byRows = G * ids <= kCountedInRows;
    std::vector<std::int32_t> rows(byRows ? G * ids : 0, 0);
    std::int32_t* const table = byRows ? rows.data() : c.counts.data();
    const std::size_t groupStep = byRows ? ids : 1;
    const std::uint8_t* const counted = c.counted.data();
    const auto limit = static_cast<std::uint32_t>(c.idLimit);
    // Plain counts into the rows add every cell without a test: a species
    // that is not counted, or an ID out of reach (slot 0), is left out when
    // the rows are turned. Otherwise speciesStep is 1 for the rows, G in place.
    const auto countColumns = [&](auto plainRows, auto speciesStep) {
        for (std::int32_t column = 1; column <= t.releveCount; ++column) {
            const std::int32_t g = groupOfColumn[ix(column)];
            if (g < 1 || g > c.groupCount) continue;
            ++c.groupSizes[ix(g)];
            const std::int32_t id = t.releveNumbers[ix(column)].id;
            if (id < 1 || ix(id) >= t.releveOccurrences.size()) continue;
            const std::string& s = t.releveOccurrences[ix(id)];
            const auto* cells = reinterpret_cast<const unsigned char*>(s.data());
            std::int32_t* const row = table + ix(g - 1) * groupStep;
            if constexpr (decltype(plainRows)::value) {
                for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
                    const auto sp = static_cast<std::uint32_t>(packedCellAt(cells + pos).number);
                    ++row[sp < limit ? sp : 0];
                }
                continue;
            }
            for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
                const std::int32_t sp = packedCellAt(cells + pos).number;
                if (sp < 1 || sp >= c.idLimit || counted[ix(sp)] == 0) continue;
                ++row[ix(sp) * speciesStep];
                if (!weighting.on) continue;
                const int cover = cells[pos + 3] - 160;
                const double w = cover < 1 ? 1.0 : coverWeight(cover, weighting.transformation);
                c.weighted[ix(sp) * G + ix(g - 1)] += w;
                c.weightedTotals[ix(sp)] += w;
            }
        }
    };
    using One = std::integral_constant<std::size_t, 1>;
    if (byRows && !weighting.on) countColumns(std::true_type{}, One{});
    else if (byRows) countColumns(std::false_type{}, One{});
    else countColumns(std::false_type{}, G);
    for (std::size_t sp = 1; sp < ids; ++sp) {
        if (counted[sp] == 0) continue;
        std::int32_t* const counts = c.counts.data() + sp * G;
        std::int32_t total = 0;
        for (std::size_t g = 0; g < G; ++g) {
            if (byRows) counts[g] = rows[g * ids + sp];
            total += counts[g];
        }
        c.totals[sp] = total;
    }
    return c;
}

std::optional<MatchingModel> buildMatchingModel(const Table& table, std::vector<std::int32_t> groupOfColumn,
                                                std::int32_t groupCount, const MatchingOptions& options,
                                                const ProgressReport& progress) {
    std::optional<MatchingModel> m =
        matchingModelFromCounts(countSpeciesByGroup(table, groupOfColumn, groupCount, options.cover), options, progress);
    if (!m) return std::nullopt;
    m->groupOfColumn = std::move(groupOfColumn);
    m->releveIds = releveIdsByColumn(table);
    m->speciesStamp = speciesStamp(table);
    return m;
}

std::optional<MatchingModel> matchingModelFromCounts(SpeciesGroupCounts counts, const MatchingOptions& options,
                                                     const ProgressReport& progress) {
    MatchingModel m;
    m.counts = std::move(counts);
    m.options = options;
    const SpeciesGroupCounts& c = m.counts;
    const std::int32_t G = c.groupCount;
    const double N = c.releveCount;
    const auto size = [&](std::int32_t g) { return static_cast<double>(c.groupSizes[ix(g)]); };

    double sizes = 0;
    for (std::int32_t g = 1; g <= G; ++g) sizes += size(g);
    if (options.allButLastGroup)
        m.meanGroupSize = G <= 1 ? 0.0 : (sizes - size(G)) / (G - 1);
    else
        m.meanGroupSize = G < 1 ? 0.0 : sizes / G;
    const double M = m.meanGroupSize;

    m.constancyTotals.assign(ix(G) + 1, 0.0);
    m.positiveTotals.assign(ix(G) + 1, 0.0);
    m.terms.assign(c.counts.size(), MatchingTerms{});

    FidelityWork work;
    std::optional<LogFactorials> logs;
    if (usesFisher(options.fidelity)) logs.emplace(N);
    LogFactorials* logsUsed = logs ? &*logs : nullptr;
    const bool fisher = options.fidelity.fisherFilter;
    const bool modeC = options.standardisation == kStandardisationC;
    const bool weighted = options.cover.on;

    // F of one (species, group): from presence counts for the relevé
    // evaluation, from the weighted sums for the totals.
    const auto fidelity = [&](std::int32_t g, double n, double w, double sumC, double sumLast,
                              std::int32_t presence, std::int32_t total) {
        FisherInputs inputs{N, size(g), static_cast<double>(total), static_cast<double>(presence)};
        FisherInputs* in = fisher ? &inputs : nullptr;
        FidelityValue v;
        if (!modeC) {
            v = fidelityValue(N, size(g), n, w, options.standardisation, options.fidelity, work, in, logsUsed);
        } else if (options.allButLastGroup) {
            v = g == G ? fidelityValue(N, size(G), sumLast, w, kStandardisationC, options.fidelity, work, in, logsUsed)
                       : fidelityValue(N, M, sumLast, w * M / size(g), kStandardisationC, options.fidelity, work, in,
                                       logsUsed);
        } else {
            v = fidelityValue(N, M, sumC, w * M / size(g), kStandardisationC, options.fidelity, work, in, logsUsed);
        }
        return v.value_or(0.0);
    };

    for (std::int32_t id = 1; id < c.idLimit; ++id) {
        if (!c.takesPart(id)) continue;
        if ((id & 255) == 0 && !reportProgress(progress, id, c.idLimit)) return std::nullopt;
        const std::size_t base = ix(id) * ix(G);
        // The standardised sums of C: every group scaled, or all but the last.
        // Weighted when cover weighting is on; the relevé evaluation takes
        // them too, beside its presence counts.
        double sumC = 0, sumLast = 0;
        for (std::int32_t g = 1; g <= G; ++g) {
            const std::size_t k = base + ix(g - 1);
            const double w = weighted ? c.weighted[k] : c.counts[k];
            sumC += w * M / size(g);
            sumLast += g == G ? w : w * M / size(g);
        }
        const std::int32_t total = c.totals[ix(id)];
        for (std::int32_t g = 1; g <= G; ++g) {
            const std::size_t k = base + ix(g - 1);
            const std::int32_t np = c.counts[k];
            MatchingTerms& term = m.terms[k];
            term.constancy = size(g) > 0 ? 100.0 * np / size(g) : 0.0;
            m.constancyTotals[ix(g)] += term.constancy;
            const double f = fidelity(g, total, np, sumC, sumLast, np, total);
            if (f > 0) term.positive = f;
            const double F = weighted ? fidelity(g, c.weightedTotals[ix(id)], c.weighted[k], sumC, sumLast, np, total) : f;
            if (F >= 0) m.positiveTotals[ix(g)] += F;
        }
    }
    layOutReleveSums(m);
    return m;
}

void layOutReleveSums(MatchingModel& m) {
    const SpeciesGroupCounts& c = m.counts;
    const std::int32_t G = c.groupCount;
    // A zero term adds nothing to a sum (+0), so only the positive
    // fidelities are kept for the relevé sums.
    m.positiveGroup.clear();
    m.positiveValue.clear();
    m.constancyRows.resize(m.terms.size());
    m.positiveStart.assign(ix(c.idLimit) + 1, 0);
    for (std::size_t k = 0; k < m.terms.size(); ++k) m.constancyRows[k] = m.terms[k].constancy;
    for (std::int32_t id = 0; id < c.idLimit; ++id) {
        m.positiveStart[ix(id)] = static_cast<std::int32_t>(m.positiveGroup.size());
        for (std::int32_t g = 0; g < G; ++g) {
            const std::size_t k = ix(id) * ix(G) + ix(g);
            const double v = k < m.terms.size() ? m.terms[k].positive : 0.0;
            if (v == 0) continue;
            m.positiveGroup.push_back(g);
            m.positiveValue.push_back(v);
        }
    }
    m.positiveStart[ix(c.idLimit)] = static_cast<std::int32_t>(m.positiveGroup.size());
}

bool modelDescribes(const MatchingModel& m, const Table& t, std::span<const std::int32_t> groupOfColumn,
                    const MatchingOptions& options) {
    if (!(m.options == options) || m.counts.releveCount != t.releveCount) return false;
    if (!std::equal(groupOfColumn.begin(), groupOfColumn.end(), m.groupOfColumn.begin(), m.groupOfColumn.end()))
        return false;
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveNumbers[ix(c)].id != m.releveIds[ix(c)]) return false;
    return m.speciesStamp == speciesStamp(t);
}

double matchingIndexValue(MatchingIndex index, double rc, double tc, double rp, double tp) {
    const double frequency = tc != 0 ? rc / tc : 0.0;
    const double fidelity = tp != 0 ? rp / tp : 0.0;
    switch (index) {
        case MatchingIndex::FPFI: return 50.0 * frequency + 50.0 * fidelity;
        case MatchingIndex::PFDI: return 100.0 * fidelity;
        case MatchingIndex::FQI: return 100.0 * frequency;
    }
    return 0.0;
}

void evaluateReleve(const MatchingModel& model, std::string_view s, MatchingIndex index, ReleveMatching& out,
                    std::vector<MatchingTerms>& scratch) {
    const SpeciesGroupCounts& c = model.counts;
    const std::size_t G = ix(c.groupCount);
    // Constancy and positive sums apart, so each is one run of doubles.
    scratch.assign(G, MatchingTerms{});
    std::vector<double>& sumsApart = sumsBuffer();
    sumsApart.assign(2 * G, 0.0);
    sumReleveTerms(sumsApart.data(), sumsApart.data() + G, model, G, reinterpret_cast<const unsigned char*>(s.data()),
                   s.size());
    for (std::size_t j = 0; j < G; ++j) scratch[j] = {sumsApart[j], sumsApart[G + j]};
    MatchingTerms* const sums = scratch.data();
    out.values.resize(G);
    out.bestGroup = 0;
    double best = 0, positiveSum = 0;
    for (std::size_t j = 0; j < G; ++j) {
        const double v = matchingIndexValue(index, sums[j].constancy, model.constancyTotals[j + 1], sums[j].positive,
                                            model.positiveTotals[j + 1]);
        out.values[j] = v;
        if (v > 0) positiveSum += v;
        if (v > best) {
            best = v;
            out.bestGroup = static_cast<std::int32_t>(j + 1);
        }
    }
    out.quality = best > 0 ? positiveSum / best : 0.0;
}

MatchingRuns layOutRuns(const MatchingModel& m) {
    constexpr std::size_t W = MatchingRuns::kWidth, E = MatchingRuns::kEntry, K = MatchingRuns::kSlots;
    const SpeciesGroupCounts& c = m.counts;
    const std::size_t G = ix(std::max(c.groupCount, 0));
    MatchingRuns r;
    r.runCount = (G + W - 1) / W;
    r.rowCount = ix(std::max(c.idLimit, 0));
    // A last run of one or two groups, or of three or four, takes a
    // quarter or half of the room and of the additions.
    r.lastWidth = G % W == 0 ? W : G % W <= 2 ? W / 4 : G % W <= 4 ? W / 2 : W;
    r.storage.assign(r.runCount == 0 ? 8 : ((r.runCount - 1) * E + r.lastWidth) * r.rowCount + 8, 0.0);
    const auto address = reinterpret_cast<std::uintptr_t>(r.storage.data());
    r.offset = (64 - address % 64) % 64 / sizeof(double);
    double* const rows = r.storage.data() + r.offset;
    const std::size_t padded = r.runCount * W;
    r.positives.assign(std::max<std::size_t>(r.rowCount, 1), MatchingRuns::Positives{});
    // Unused slots add +0 to spare lanes that differ from species to
    // species, so that a relevé's additions to them do not wait on each other.
    for (std::size_t id = 0; id < r.positives.size(); ++id)
        for (std::size_t k = 0; k < K; ++k)
            r.positives[id].lane[k] = static_cast<std::uint32_t>(padded + (id % MatchingRuns::kSpares) * K + k);
    for (std::size_t id = 0; id < r.rowCount && (id + 1) * G <= m.terms.size(); ++id) {
        MatchingRuns::Positives& p = r.positives[id];
        std::size_t slot = 0;
        p.moreFrom = p.moreTo = static_cast<std::uint32_t>(r.moreLane.size());
        for (std::size_t g = 0; g < G; ++g) {
            const std::size_t width = g / W + 1 == r.runCount ? r.lastWidth : E;
            rows[(g / W) * r.rowCount * E + id * width + g % W] = m.terms[id * G + g].constancy;
            const double v = m.terms[id * G + g].positive;
            // A zero adds nothing (a sum from +0 is never -0), so only the others are kept.
            if (v == 0) continue;
            if (slot < K) {
                p.value[slot] = v;
                p.lane[slot] = static_cast<std::uint32_t>(g);
                ++slot;
                continue;
            }
            r.moreLane.push_back(static_cast<std::uint32_t>(g));
            r.moreValue.push_back(v);
            p.moreTo = static_cast<std::uint32_t>(r.moreLane.size());
        }
    }
    r.entryOf.assign(std::max<std::size_t>(r.rowCount, 1), MatchingRuns::kNoEntry);
    for (std::size_t id = 1; id < r.rowCount; ++id)
        if (c.counted[id] != 0) r.entryOf[id] = static_cast<std::uint32_t>(id * E);
    r.constancyDivisors.assign(padded, 1.0);
    r.positiveDivisors.assign(padded, 1.0);
    r.constancyUsed.assign(padded, 0);
    r.positiveUsed.assign(padded, 0);
    for (std::size_t j = 0; j < G; ++j) {
        const double tc = m.constancyTotals[j + 1], tp = m.positiveTotals[j + 1];
        if (tc != 0) r.constancyDivisors[j] = tc, r.constancyUsed[j] = -1;
        if (tp != 0) r.positiveDivisors[j] = tp, r.positiveUsed[j] = -1;
    }
    return r;
}

namespace {

#if defined(__GNUC__)
typedef double Four __attribute__((vector_size(32)));
typedef std::int64_t FourMask __attribute__((vector_size(32)));
#endif

// One relevé's constancy sums of a run of L groups, kept in registers while
// its entries are added: the loops over the parts are unrolled, so the
// compiler keeps each part in a register of its own. Zeroed where it is
// declared (`{}`): a member initialiser gives it a constructor that clang
// does not emit for the cloned callers, and the link fails.
template <std::size_t L>
struct RunSums {
    static constexpr std::size_t kWide = L < 4 ? L : 4, kParts = L / kWide;
#if defined(__GNUC__)
    typedef double Part __attribute__((vector_size(8 * kWide)));
#else
    struct Part {
        double v[kWide];
    };
#endif
    Part part[kParts];
};

template <std::size_t L>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void add(RunSums<L>& s, const double* entry) {
    constexpr std::size_t W = RunSums<L>::kWide;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < RunSums<L>::kParts; ++k) {
#if defined(__GNUC__)
        typename RunSums<L>::Part x;
        __builtin_memcpy(&x, entry + W * k, sizeof x);
        s.part[k] += x;
#else
        for (std::size_t l = 0; l < W; ++l) s.part[k].v[l] += entry[W * k + l];
#endif
    }
}

template <std::size_t L>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void store(double* to, const RunSums<L>& s) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < RunSums<L>::kParts; ++k)
        std::memcpy(to + RunSums<L>::kWide * k, &s.part[k], sizeof s.part[k]);
}

// One run of L groups for every relevé of the block, four relevés side by
// side so that none waits on its own additions. An entry (id * kEntry)
// gives the species' place in the run. Stores L sums per relevé at `at`.
template <std::size_t L>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void sumRun(double* __restrict sums, const double* rows, const std::uint32_t* entries,
                   const std::size_t* starts, std::size_t count, std::size_t stride, std::size_t at) {
    constexpr unsigned kShift = L == 8 ? 0 : L == 4 ? 1 : 2;
    static_assert(MatchingRuns::kEntry == 8 && (L == 8 || L == 4 || L == 2));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        RunSums<L> a{}, b{}, c{}, d{};
        const std::uint32_t* pa = entries + starts[i];
        const std::uint32_t* pb = entries + starts[i + 1];
        const std::uint32_t* pc = entries + starts[i + 2];
        const std::uint32_t* pd = entries + starts[i + 3];
        const std::uint32_t* const ea = pb;
        const std::uint32_t* const eb = pc;
        const std::uint32_t* const ec = pd;
        const std::uint32_t* const ed = entries + starts[i + 4];
        const auto common = std::min(std::min(ea - pa, eb - pb), std::min(ec - pc, ed - pd));
        for (std::ptrdiff_t k = 0; k < common; ++k) {
            add(a, rows + (pa[k] >> kShift));
            add(b, rows + (pb[k] >> kShift));
            add(c, rows + (pc[k] >> kShift));
            add(d, rows + (pd[k] >> kShift));
        }
        for (pa += common; pa != ea; ++pa) add(a, rows + (*pa >> kShift));
        for (pb += common; pb != eb; ++pb) add(b, rows + (*pb >> kShift));
        for (pc += common; pc != ec; ++pc) add(c, rows + (*pc >> kShift));
        for (pd += common; pd != ed; ++pd) add(d, rows + (*pd >> kShift));
        store(sums + i * stride + at, a);
        store(sums + (i + 1) * stride + at, b);
        store(sums + (i + 2) * stride + at, c);
        store(sums + (i + 3) * stride + at, d);
    }
    for (; i < count; ++i) {
        RunSums<L> a{};
        for (std::size_t k = starts[i]; k < starts[i + 1]; ++k) add(a, rows + (entries[k] >> kShift));
        store(sums + i * stride + at, a);
    }
}

// Each relevé's constancy sums, run by run: the relevés of the block add
// their species' entries of one run before the next run is read. Per group
// the additions are those of evaluateReleve, in the same order. `entries`
// holds where each species' entry lies in a run. The sums of a narrower
// last run leave its other lanes as they were (past G: never read as values).
KAVRO_VECTOR_CLONES
void sumRuns(double* __restrict sums, const MatchingRuns& runs, const std::uint32_t* entries,
             const std::size_t* starts, std::size_t count) {
    constexpr std::size_t E = MatchingRuns::kEntry;
    const std::size_t stride = runs.runCount * E;
    for (std::size_t r = 0; r < runs.runCount; ++r) {
        const double* const rows = runs.run(r);
        const std::size_t width = r + 1 == runs.runCount ? runs.lastWidth : E;
        if (width == 8)
            sumRun<8>(sums, rows, entries, starts, count, stride, r * E);
        else if (width == 4)
            sumRun<4>(sums, rows, entries, starts, count, stride, r * E);
        else
            sumRun<2>(sums, rows, entries, starts, count, stride, r * E);
    }
}

// One relevé's sums of its positive fidelities, species after species in
// the order of its cells, as evaluateReleve adds them. Each species' slots
// are added whatever their number, so that the loop does not branch on it.
// `entry` may be read kAhead past `end`.
constexpr std::size_t kAhead = 8;

void addPositives(double* __restrict sums, const MatchingRuns& runs, const std::uint32_t* entry,
                  const std::uint32_t* end) {
    constexpr std::size_t E = MatchingRuns::kEntry, K = MatchingRuns::kSlots;
    const MatchingRuns::Positives* const positives = runs.positives.data();
    for (; entry != end; ++entry) {
#if defined(__GNUC__)
        // The species' slots lie all over the table: ask for them ahead.
        __builtin_prefetch(positives + entry[kAhead] / E);
#endif
        const MatchingRuns::Positives& p = positives[*entry / E];
#pragma GCC unroll 4
        for (std::size_t k = 0; k < K; ++k) sums[p.lane[k]] += p.value[k];
        for (std::uint32_t k = p.moreFrom; k < p.moreTo; ++k) sums[runs.moreLane[k]] += runs.moreValue[k];
    }
}

// The index values of one relevé from its sums, as matchingIndexValue
// makes them: a total of 0 divides by 1 and the quotient is dropped.
KAVRO_VECTOR_CLONES
void valuesOfSums(double* __restrict values, const double* sums, const double* positiveSums, const MatchingRuns& runs,
                  MatchingIndex index) {
    constexpr std::size_t W = MatchingRuns::kWidth, E = MatchingRuns::kEntry;
    const double* const tc = runs.constancyDivisors.data();
    const double* const tp = runs.positiveDivisors.data();
    const std::int64_t* const cu = runs.constancyUsed.data();
    const std::int64_t* const pu = runs.positiveUsed.data();
    for (std::size_t r = 0; r < runs.runCount; ++r) {
        const double* const constancy = sums + r * E;
        const double* const positive = positiveSums + r * W;
        for (std::size_t k = 0; k < W; k += 4) {
            const std::size_t j = r * W + k;
#if defined(__GNUC__)
            Four rc, c, rp, p, v;
            FourMask cm, pm;
            __builtin_memcpy(&rc, constancy + k, sizeof rc);
            __builtin_memcpy(&rp, positive + k, sizeof rp);
            __builtin_memcpy(&c, tc + j, sizeof c);
            __builtin_memcpy(&p, tp + j, sizeof p);
            __builtin_memcpy(&cm, cu + j, sizeof cm);
            __builtin_memcpy(&pm, pu + j, sizeof pm);
            const Four zero = {0, 0, 0, 0};
            const Four frequency = cm ? rc / c : zero;
            const Four fidelity = pm ? rp / p : zero;
            switch (index) {
                case MatchingIndex::FPFI: v = 50.0 * frequency + 50.0 * fidelity; break;
                case MatchingIndex::PFDI: v = 100.0 * fidelity; break;
                default: v = 100.0 * frequency; break;
            }
            __builtin_memcpy(values + j, &v, sizeof v);
#else
            for (std::size_t l = 0; l < 4; ++l)
                values[j + l] = matchingIndexValue(index, constancy[k + l], cu[j + l] ? tc[j + l] : 0.0,
                                                   positive[k + l], pu[j + l] ? tp[j + l] : 0.0);
#endif
        }
    }
}

}  // namespace

void evaluateReleves(const MatchingModel& m, const MatchingRuns& runs, std::span<const std::string_view> releves,
                     MatchingIndex index, MatchingBlockWork& work,
                     const std::function<void(std::size_t, const ReleveMatching&)>& each) {
    const std::size_t G = ix(std::max(m.counts.groupCount, 0));
    const std::size_t stride = runs.runCount * MatchingRuns::kEntry;
    const std::size_t padded = runs.runCount * MatchingRuns::kWidth;
    const std::uint32_t* const entryOf = runs.entryOf.data();
    const auto reach = static_cast<std::uint32_t>(std::min<std::size_t>(runs.rowCount, std::size_t{1} << 23));
    work.positive.assign(padded + MatchingRuns::kSpares * MatchingRuns::kSlots, 0.0);
    // Enough relevés that a run's entries, fetched anew for each block, are
    // read many times over before the next run (the export hands 2,048 at
    // a time), few enough that their sums stay near the core.
    constexpr std::size_t kBlock = 2048;
    for (std::size_t first = 0; first < releves.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, releves.size() - first);
        std::size_t cells = 0;
        for (std::size_t i = first; i < first + count; ++i) cells += releves[i].size() / kCellSize;
        if (work.entries.size() < cells + 1 + kAhead) work.entries.resize(cells + 1 + kAhead);
        std::uint32_t* const entries = work.entries.data();
        std::size_t n = 0;
        work.starts.assign(1, 0);
        for (std::size_t i = first; i < first + count; ++i) {
            const auto* const bytes = reinterpret_cast<const unsigned char*>(releves[i].data());
            const std::size_t size = releves[i].size();
            // Without branches: a cell that is no counted species reads the
            // entry of ID 0 (none), is written and not kept.
            for (std::size_t pos = 0; pos + kCellSize <= size; pos += kCellSize) {
                // A first byte below 128 reads as 0: no species.
                const auto sp = static_cast<std::uint32_t>(packedCellAt(bytes + pos).number);
                const std::uint32_t entry = entryOf[sp < reach ? sp : 0];
                entries[n] = entry;
                n += entry != MatchingRuns::kNoEntry ? 1 : 0;
            }
            work.starts.push_back(n);
        }
        // What addPositives reads ahead past the last relevé is a species.
        std::fill(entries + n, entries + n + kAhead, 0u);
        work.sums.resize(count * stride);
        sumRuns(work.sums.data(), runs, entries, work.starts.data(), count);
        // Four relevés at a time, so that their sums of the positive values
        // (additions in group order, one after another) run side by side.
        for (std::size_t i = 0; i < count; i += 4) {
            const std::size_t here = std::min<std::size_t>(4, count - i);
            double best[4] = {}, positiveSum[4] = {};
            const double* values[4];
            for (std::size_t q = 0; q < 4; ++q) {
                std::vector<double>& v = work.releves[q].values;
                v.resize(padded);
                if (q < here) {
                    // The spare lanes only ever gain +0: they stay 0.
                    std::fill(work.positive.begin(), work.positive.begin() + static_cast<std::ptrdiff_t>(padded), 0.0);
                    addPositives(work.positive.data(), runs, entries + work.starts[i + q],
                                 entries + work.starts[i + q + 1]);
                    valuesOfSums(v.data(), work.sums.data() + (i + q) * stride, work.positive.data(), runs, index);
                }
                values[q] = v.data();
            }
            // +0 for a value that is not positive leaves a sum as it is.
            for (std::size_t j = 0; j < G; ++j) {
#pragma GCC unroll 4
                for (std::size_t q = 0; q < 4; ++q) {
                    const double v = values[q][j];
                    positiveSum[q] += v > 0 ? v : 0.0;
                    best[q] = v > best[q] ? v : best[q];
                }
            }
            for (std::size_t q = 0; q < here; ++q) {
                ReleveMatching& out = work.releves[q];
                out.values.resize(G);
                out.bestGroup = 0;
                if (best[q] > 0)
                    for (std::size_t j = 0; j < G; ++j)
                        if (out.values[j] == best[q]) {
                            out.bestGroup = static_cast<std::int32_t>(j + 1);
                            break;
                        }
                out.quality = best[q] > 0 ? positiveSum[q] / best[q] : 0.0;
                each(first + i + q, out);
            }
        }
    }
}

double roundedQuality(double quality) { return std::nearbyint(quality * 10.0) / 10.0; }

namespace {

// Whole tenths as text with one decimal: 123 -> "12.3", -1 -> "-0.1".
std::string tenthsText(std::int64_t tenths) {
    if (tenths == 0) return "0.0";
    const bool negative = tenths < 0;
    const std::uint64_t a = negative ? static_cast<std::uint64_t>(-tenths) : static_cast<std::uint64_t>(tenths);
    std::string text = negative ? "-" : "";
    text += std::to_string(a / 10);
    text += '.';
    text += static_cast<char>('0' + a % 10);
    return text;
}

}  // namespace

std::string viewValueText(double value) { return tenthsText(static_cast<std::int64_t>(std::floor(10.0 * value + 0.5))); }

std::string exportValueText(double value) { return tenthsText(static_cast<std::int64_t>(std::nearbyint(value * 10.0))); }

}  // namespace kavro
