#include "core/synoptic/synoptic_model.h"

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/cells.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/parallel.h"

namespace kavro {

namespace {

bool isAbundance(std::int32_t type) { return type >= kMaximumCover && type != kCombinedTable; }
bool needsFidelity(const SynopticOptions& o) {
    return o.type == kFidelityTable || (o.type == kCombinedTable && o.combinedLayout != 6);
}

// Occurrence sums of the species rows per group, row-major: a row is
// counted and read by one worker, in one small stretch of memory.
struct Counts {
    std::int32_t rows = 0;
    std::int32_t G = 0;
    bool weighted = false;
    bool coverStats = false;
    bool coverLists = false;
    bool shortHeaders = false;
    std::vector<std::int32_t> n;           // occurrences
    std::vector<double> w;                 // occurrence weights (when weighted)
    std::vector<std::int32_t> coverCount;  // occurrences of 1 % and more (K)
    std::vector<std::int32_t> coverSum;    // their covers (S)
    std::vector<double> weightedCover;     // cover x short-header value (V)
    std::vector<std::uint8_t> highCode;
    std::vector<std::uint8_t> lowCode;
    // Per row: group << 7 | cover of every occurrence of 1 % and more.
    std::vector<std::vector<std::uint32_t>> covers;

    std::size_t at(std::int32_t g, std::int32_t r) const {
        return ix(r) * ix(G) + ix(g - 1);
    }
};

class Counter {
public:
    Counter(Counts& c, const GroupCounting& weights, const std::vector<double>& headerValues)
        : c_(c), weights_(weights), headerValues_(headerValues) {}

    // Only the occurrences are counted: no weights, no cover statistics.
    bool plain() const { return !c_.weighted && !c_.coverStats; }

    template <bool Plain>
    void add(std::int32_t g, std::int32_t r, unsigned char code, std::int32_t releveId) {
        const std::size_t i = c_.at(g, r);
        ++c_.n[i];
        if constexpr (Plain) return;
        if (c_.weighted) c_.w[i] += weights_.weightOf(code);
        if (!c_.coverStats) return;
        if (c_.highCode[i] < code) c_.highCode[i] = code;
        if (code > 160 && (c_.lowCode[i] == 0 || c_.lowCode[i] > code)) c_.lowCode[i] = code;
        const int cover = coverPercent(code);
        if (cover < 1) return;
        ++c_.coverCount[i];
        c_.coverSum[i] += cover;
        if (c_.shortHeaders && static_cast<std::size_t>(releveId) < headerValues_.size())
            c_.weightedCover[i] += cover * headerValues_[static_cast<std::size_t>(releveId)];
        if (c_.coverLists)
            c_.covers[static_cast<std::size_t>(r)].push_back(static_cast<std::uint32_t>(g) << 7 |
                                                             static_cast<std::uint32_t>(cover));
    }

private:
    Counts& c_;
    const GroupCounting& weights_;
    const std::vector<double>& headerValues_;
};

template <typename V>
const typename V::value_type* element(const V& v, std::int32_t i) {
    return (i >= 0 && static_cast<std::size_t>(i) < v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// Counts of the species rows [firstRow, lastRow] come from each row's own
// string: a row is counted by the worker that then forms its cells, so rows
// are counted side by side without sharing a sum, and a row's counts are at
// hand in cache when its cells are formed.

// Occurrences of all species rows asked for.
std::size_t askedCells(const Table& t, std::int32_t firstRow, std::int32_t lastRow) {
    std::size_t asked = 0;
    for (std::int32_t r = std::max(1, firstRow);
         r <= lastRow && static_cast<std::size_t>(r) < t.speciesRecords.size(); ++r) {
        const std::string* s = element(t.speciesOccurrences, t.speciesRecords[static_cast<std::size_t>(r)].id);
        if (s) asked += s->size() / kCellSize;
    }
    return asked;
}

// The group of a relevé ID. For many occurrences one small array by ID (an
// occurrence then costs one look-up in cache: a byte per relevé while there
// are fewer than 256 groups); for a screen's few rows the column by ID and
// the group of that column, as the table holds them.
class GroupOfReleve {
public:
    GroupOfReleve(const Table& t, std::int32_t G, bool byId) : t_(t), G_(G) {
        if (!byId) return;
        const std::int32_t columns = std::min<std::int32_t>(
            {t.releveCount, static_cast<std::int32_t>(t.releveNumbers.size()) - 1,
             static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1});
        std::int32_t highest = 0;
        for (std::int32_t c = 1; c <= columns; ++c) highest = std::max(highest, t.releveNumbers[static_cast<std::size_t>(c)].id);
        if (G <= 255) fill(small_, columns, highest);
        else fill(wide_, columns, highest);
    }

    // 0 for a relevé in no group counted.
    std::int32_t operator()(std::int32_t id) const {
        const auto i = static_cast<std::size_t>(id);
        if (!small_.empty()) return i < small_.size() ? small_[i] : 0;
        if (!wide_.empty()) return i < wide_.size() ? wide_[i] : 0;
        if (id < 0 || i >= t_.releveColumnById.size()) return 0;
        const std::int32_t column = t_.releveColumnById[i];
        if (column < 1 || static_cast<std::size_t>(column) >= t_.releveGroupNumbers.size()) return 0;
        const std::int32_t g = t_.releveGroupNumbers[static_cast<std::size_t>(column)];
        return g >= 1 && g <= G_ ? g : 0;
    }

    // The array by ID of fewer than 256 groups, when there is one.
    const std::vector<std::uint8_t>& bytes() const { return small_; }

private:
    template <typename T>
    void fill(std::vector<T>& byId, std::int32_t columns, std::int32_t highest) {
        byId.assign(static_cast<std::size_t>(highest) + 1, 0);
        for (std::int32_t c = 1; c <= columns; ++c) {
            const std::int32_t id = t_.releveNumbers[static_cast<std::size_t>(c)].id;
            const std::int32_t g = t_.releveGroupNumbers[static_cast<std::size_t>(c)];
            if (id >= 1 && g >= 1 && g <= G_) byId[static_cast<std::size_t>(id)] = static_cast<T>(g);
        }
    }

    const Table& t_;
    std::int32_t G_;
    std::vector<std::uint8_t> small_;
    std::vector<std::int32_t> wide_;
};

// Steps C and D for one species row: every occurrence of its string into its group.
template <bool Plain>
void countRow(const Table& t, std::int32_t row, std::int32_t firstRow, Counter& counter, const GroupOfReleve& groupOf) {
    const std::string* s = element(t.speciesOccurrences, t.speciesRecords[static_cast<std::size_t>(row)].id);
    if (!s) return;
    const std::size_t cells = s->size() / kCellSize;
    const char* p = s->data();
    for (std::size_t k = 0; k < cells; ++k, p += kCellSize) {
        const std::int32_t id = packedCellAt(p).number;
        const std::int32_t g = groupOf(id);
        if (g == 0) continue;
        counter.add<Plain>(g, row - firstRow, static_cast<unsigned char>(p[3]), id);
    }
}

// The same for plain counts with groups by byte, the whole table's common
// case: the occurrences of each group into `tally` (1..G; 0 takes those in
// no group), without a test per occurrence.
void tallyRow(const std::string& s, const std::vector<std::uint8_t>& groupById, std::int32_t* tally,
              std::int32_t* second, std::size_t slots) {
    const std::size_t cells = s.size() / kCellSize;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::uint8_t* byId = groupById.data();
    const std::size_t ids = groupById.size();
    auto groupAt = [&](const unsigned char* q) -> std::size_t {
        const auto id = static_cast<std::size_t>(packedCellAt(q).number);
        return id < ids ? byId[id] : 0;
    };
    // Neighbouring occurrences mostly fall in one group: two tallies taken
    // in turn keep the increments from waiting on each other.
    std::size_t k = 0;
    for (; k + 2 <= cells; k += 2, p += 2 * kCellSize) {
        ++tally[groupAt(p)];
        ++second[groupAt(p + kCellSize)];
    }
    if (k < cells) ++tally[groupAt(p)];
    for (std::size_t g = 0; g < slots; ++g) tally[g] += second[g];
}

// The counting steps' per-species sums, filled from one row of the counts
// instead of occurrence by occurrence.
class RowFidelity {
public:
    RowFidelity(const Table& t, const SynopticSetup& setup, const SynopticOptions& o)
        : gc_(t, setup.groupSizes, o.counting) {
        gc_.keepReleveUnits = false;
        gc_.AA_partial_fidelity();
        gc_.AB_partial_fidelity();
        gc_.AC_partial_fidelity();
        mean_ = gc_.meanGroupSize;
        G_ = gc_.G;
        toMean_.assign(static_cast<std::size_t>(G_) + 1, 0.0);
        toUnitMean_.assign(static_cast<std::size_t>(G_) + 1, 0.0);
        lastOfUnit_.assign(static_cast<std::size_t>(G_) + 1, 1);
        for (std::int32_t g = 1; g <= G_; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            const double size = gc_.groupSizes[gi];
            const auto u = static_cast<std::size_t>(gc_.groupHigherUnits[gi]);
            toMean_[gi] = size > 0 ? mean_ / size : 0.0;
            toUnitMean_[gi] = size > 0 ? gc_.higherUnitMeanGroupSizes[u] / size : 0.0;
            lastOfUnit_[gi] = g == G_ || gc_.groupHigherUnits[gi] < gc_.groupHigherUnits[gi + 1];
        }
    }

    const GroupCounting& counting() const { return gc_; }
    const std::vector<std::int32_t>& groupHigherUnits() const { return gc_.groupHigherUnits; }

    void setRow(const Counts& c, std::int32_t r) {
        gc_.meanGroupSize = mean_;
        gc_.occurrenceTotal = 0;
        gc_.weightedOccurrenceTotal = gc_.standardisedOccurrenceTotal = gc_.adjustedOccurrenceTotal = 0;
        std::fill(gc_.higherUnitOccurrenceCounts.begin(), gc_.higherUnitOccurrenceCounts.end(), 0);
        std::fill(gc_.higherUnitOccurrenceWeights.begin(), gc_.higherUnitOccurrenceWeights.end(), 0.0);
        std::fill(gc_.higherUnitStandardisedTotals.begin(), gc_.higherUnitStandardisedTotals.end(), 0.0);
        std::fill(gc_.higherUnitAdjustedTotals.begin(), gc_.higherUnitAdjustedTotals.end(), 0.0);
        for (std::int32_t g = 1; g <= G_; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            const std::size_t i = c.at(g, r);
            const std::int32_t n = c.n[i];
            const double w = c.weighted ? c.w[i] : static_cast<double>(n);
            gc_.groupOccurrenceCounts[gi] = n;
            gc_.releveScratchB[gi] = w;
            if (n == 0) continue;
            gc_.occurrenceTotal += n;
            gc_.weightedOccurrenceTotal += w;
            gc_.standardisedOccurrenceTotal += toMean_[gi] * w;
            gc_.adjustedOccurrenceTotal += g == G_ ? w : toMean_[gi] * w;
            const auto u = static_cast<std::size_t>(gc_.groupHigherUnits[gi]);
            if (gc_.options.nWithinUnit) {
                gc_.higherUnitOccurrenceCounts[u] += n;
                gc_.higherUnitOccurrenceWeights[u] += w;
            }
            gc_.higherUnitStandardisedTotals[u] += toUnitMean_[gi] * w;
            gc_.higherUnitAdjustedTotals[u] += lastOfUnit_[gi] ? w : toUnitMean_[gi] * w;
        }
    }

    double fidelity(std::int32_t g) {
        gc_.AE_partial_fidelity(g);
        return Fidelity(gc_, g);
    }

    std::int32_t occurrenceTotal() const { return gc_.occurrenceTotal; }
    double weightedTotal() const { return gc_.weightedOccurrenceTotal; }

private:
    GroupCounting gc_;
    double mean_ = 0;
    std::int32_t G_ = 0;
    std::vector<double> toMean_;
    std::vector<double> toUnitMean_;
    std::vector<char> lastOfUnit_;
};

void abundanceCell(SynopticCell& cell, const SynopticOptions& o, const Counts& c, std::size_t i, std::int32_t groupSize,
                   const CoverHistogram* histogram, double totalWeight, std::int32_t releveCount, double headerSum,
                   const std::vector<double>& slotValues) {
    const std::int32_t K = c.coverCount[i];
    const std::int32_t n = cell.count;
    cell.empty = K == 0;
    double v = 0;  // numeric value of the cell text
    auto slot = [&](std::int32_t p) {
        cell.value = p;
        v = (p >= 0 && p <= 100) ? slotValues[static_cast<std::size_t>(p)] : 0;
    };
    switch (o.type) {
    case kMaximumCover: slot(c.highCode[i] > 160 ? c.highCode[i] - 160 : 0); break;
    case kAverageCover: slot(K > 0 ? static_cast<std::int32_t>(roundHalfEven(static_cast<double>(c.coverSum[i]) / K)) : 0); break;
    case kMedianCover: slot(K > 0 && histogram ? medianCover(*histogram) : 0); break;
    case kModusCover: slot(K > 0 && histogram ? modusCover(*histogram) : 0); break;
    case kZlatnikValue: {
        const double q = K > 0 ? std::floor((static_cast<double>(n) / groupSize - 0.0001) * 5) : 0;
        const double average = K > 0 ? static_cast<double>(c.coverSum[i]) / K : 0;
        cell.value = std::floor(zlatnikScore(q, average));
        v = cell.value;
        break;
    }
    case kBarkmanCover:
        cell.value = roundHalfEven(static_cast<double>(c.coverSum[i]) / groupSize, 1);
        v = cell.value;
        break;
    case kFrequencyRatio: {
        const double inside = static_cast<double>(n) / groupSize;
        const double outsideN = static_cast<double>(releveCount) - groupSize;
        const double outside = outsideN > 0 ? (totalWeight - n) / outsideN : 0;
        cell.empty = !(inside > 0) || !(outside > 0);
        cell.value = cell.empty ? 0 : roundHalfEven(inside / outside, 1);
        v = cell.value;
        break;
    }
    case kWeightedTotalCover:
        cell.value = roundHalfEven(headerSum > 0 ? c.weightedCover[i] / headerSum : 0, 1);
        v = cell.value;
        break;
    default: break;
    }
    if (cell.empty) v = 0;
    // The modus compares with the limits as set, the others with whole copies.
    if (o.type == kModusCover) cell.level = highlightLevel(v, o.coverLowerValue, o.coverHigherValue);
    else cell.level = highlightLevel(v, o.coverLower, o.coverHigher);
}

// The counts' storage for rows x G, and which sums the type needs.
void prepareCounts(Counts& c, const SynopticOptions& o, std::int32_t rows, std::int32_t G,
                   std::vector<std::int32_t>& storage) {
    c.rows = rows;
    c.G = G;
    const std::size_t size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(G);
    c.n.swap(storage);
    c.n.assign(size, 0);
    c.weighted = o.counting.coverWeighted && (needsFidelity(o) || o.type == kFrequencyRatio);
    if (c.weighted) c.w.assign(size, 0.0);
    c.coverStats = isAbundance(o.type) || (o.type == kCombinedTable && o.combinedLayout == 6);
    c.coverLists = o.type == kMedianCover || o.type == kModusCover;
    c.shortHeaders = o.type == kWeightedTotalCover;
    if (!c.coverStats) return;
    c.coverCount.assign(size, 0);
    c.coverSum.assign(size, 0);
    c.highCode.assign(size, 0);
    c.lowCode.assign(size, 0);
    if (c.shortHeaders) c.weightedCover.assign(size, 0.0);
    if (c.coverLists) c.covers.resize(static_cast<std::size_t>(rows));
}

// Short-header values by relevé ID (type 100 only).
std::vector<double> shortHeaderValuesById(const Table& t) {
    std::vector<double> values(t.shortHeaderValues.size(), 0.0);
    for (std::size_t id = 0; id < values.size(); ++id) values[id] = readLeadingNumber(t.shortHeaderValues[id]);
    return values;
}

// Their sums per group 1..G.
std::vector<double> headerSumsByGroup(const Table& t, std::int32_t G, const std::vector<double>& headerValues) {
    std::vector<double> sums(static_cast<std::size_t>(G) + 1, 0.0);
    for (std::int32_t col = 1; col <= t.releveCount; ++col) {
        const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(col)];
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(col)].id;
        if (g >= 1 && g <= G && static_cast<std::size_t>(id) < headerValues.size())
            sums[static_cast<std::size_t>(g)] += headerValues[static_cast<std::size_t>(id)];
    }
    return sums;
}

// A worker's own fidelity counting (it holds the row's sums and the kept
// tails) and scratch of one row.
struct RowScratch {
    RowFidelity& rf;
    std::vector<double> rowCounts;
    std::vector<double> rowPhi;
    std::vector<CoverHistogram> histograms;
    std::vector<std::int32_t> tally;
};

// Forms the cells of rows from their counts; a row reads only its own
// counts, so rows are formed side by side.
class RowForming {
public:
    RowForming(const Table& t, const SynopticSetup& setup, const SynopticOptions& o, SynopticModel& m, Counts& c,
               Counter& counter, const GroupOfReleve& groupOf, const std::vector<double>& headerValues)
        : t_(t), setup_(setup), o_(o), m_(m), c_(c), counter_(counter), groupOf_(groupOf), G_(setup.G),
          shown_(static_cast<std::size_t>(m.lastGroup)), fidelity_(needsFidelity(o)) {
        if (c.shortHeaders) headerSums_ = headerSumsByGroup(t, G_, headerValues);
        else headerSums_.assign(static_cast<std::size_t>(G_) + 1, 0.0);
        slotValues_.assign(101, 0.0);
        if (isAbundance(o.type))
            for (std::int32_t p = 0; p <= 100; ++p)
                slotValues_[static_cast<std::size_t>(p)] = readLeadingNumber(percentageSlot(o.percentageTable, p));
        // Phi of plain counts over the whole table: the cells' own few operations
        // instead of the general core, with the same values.
        const FidelitySettings& fs = o.counting.fidelity;
        plainPhi_ = o.type == kFidelityTable && fs.measure == kPhi && !fs.fisherFilter && !c.weighted &&
                    o.counting.standardisationMode == kStandardisationA && !o.counting.nWithinUnit &&
                    t.releveCount < 1000000000;
        if (plainPhi_) groupSizes_.assign(setup.groupSizes.begin() + 1, setup.groupSizes.begin() + 1 + m.lastGroup);
    }

    RowScratch scratch(RowFidelity& rf) const {
        return RowScratch{rf, std::vector<double>(plainPhi_ ? shown_ : 0), std::vector<double>(plainPhi_ ? shown_ : 0),
                          {}, std::vector<std::int32_t>(2 * (static_cast<std::size_t>(G_) + 1))};
    }

    // The cells of rows begin..end - 1, each written whole.
    void formRows(std::int32_t begin, std::int32_t end, RowScratch& w) const {
        for (std::int32_t r = begin; r < end; ++r) {
            countOccurrences(r, w);
            if (plainPhi_) plainPhiRow(r, w);
            else if (fidelity_ || o_.type == kFrequencyRatio) w.rf.setRow(c_, r);
            if (c_.coverLists) coverHistograms(r, w);
            formCells(r, w);
        }
    }

private:
    // Steps C and D: the row's occurrences into their groups.
    void countOccurrences(std::int32_t r, RowScratch& w) const {
        const std::int32_t row = m_.firstRow + r;
        if (!counter_.plain()) {
            countRow<false>(t_, row, m_.firstRow, counter_, groupOf_);
        } else if (groupOf_.bytes().empty()) {
            countRow<true>(t_, row, m_.firstRow, counter_, groupOf_);
        } else if (const std::string* s = element(t_.speciesOccurrences,
                                                  t_.speciesRecords[static_cast<std::size_t>(row)].id)) {
            const auto slots = static_cast<std::size_t>(G_) + 1;
            std::fill(w.tally.begin(), w.tally.end(), 0);
            tallyRow(*s, groupOf_.bytes(), w.tally.data(), w.tally.data() + slots, slots);
            std::copy(w.tally.begin() + 1, w.tally.begin() + static_cast<std::ptrdiff_t>(slots),
                      c_.n.begin() + static_cast<std::ptrdiff_t>(c_.at(1, r)));
        }
    }

    // The species' occurrences over every group, and its phi in the groups shown.
    void plainPhiRow(std::int32_t r, RowScratch& w) const {
        std::int32_t total = 0;
        for (std::int32_t g = 1; g <= G_; ++g) total += c_.n[c_.at(g, r)];
        for (std::int32_t g = 1; g <= m_.lastGroup; ++g) w.rowCounts[static_cast<std::size_t>(g - 1)] = c_.n[c_.at(g, r)];
        phiOfWholeCounts(t_.releveCount, total, groupSizes_.data(), w.rowCounts.data(), w.rowPhi.data(), shown_);
    }

    void coverHistograms(std::int32_t r, RowScratch& w) const {
        w.histograms.assign(shown_ + 1, CoverHistogram{});
        for (const std::uint32_t packed : c_.covers[static_cast<std::size_t>(r)]) {
            const auto g = static_cast<std::int32_t>(packed >> 7);
            if (g > m_.lastGroup) continue;
            ++w.histograms[static_cast<std::size_t>(g)][packed & 127u];
            ++w.histograms[static_cast<std::size_t>(g)][0];
        }
    }

    void formCells(std::int32_t r, RowScratch& w) const {
        const SynopticOptions& o = o_;
        SynopticCell* out = m_.cells.data() + static_cast<std::size_t>(r) * shown_;
        for (std::int32_t g = 1; g <= m_.lastGroup; ++g) {
            const std::size_t i = c_.at(g, r);
            const std::int32_t N = setup_.groupSizes[static_cast<std::size_t>(g)];
            SynopticCell cell;
            cell.count = c_.n[i];
            cell.percent = static_cast<std::int16_t>(groupPercentage(cell.count, N));
            switch (o.type) {
            case kPercentageConstancy:
            case kCategoricalConstancy:
                cell.value = N > 0 ? static_cast<double>(cell.count) / N : 0;
                cell.level = highlightLevel(cell.percent, o.frequencyLower, o.frequencyHigher);
                break;
            case kAbsoluteConstancy:
                cell.value = cell.count;
                cell.empty = cell.count == 0;
                cell.level = highlightLevel(N > 0 ? roundHalfEven(cell.count * 100.0 / N) : 0, o.frequencyLower,
                                            o.frequencyHigher);
                break;
            case kFidelityTable:
                cell.value = plainPhi_ ? w.rowPhi[static_cast<std::size_t>(g - 1)] : w.rf.fidelity(g);
                cell.level = highlightLevel(cell.value, o.fidelityLower, o.fidelityHigher);
                break;
            case kCombinedTable:
                if (c_.coverStats) {
                    cell.lowCode = c_.lowCode[i];
                    cell.highCode = c_.highCode[i];
                } else {
                    cell.value = w.rf.fidelity(g);
                    cell.fidelityLevel = combinedLevel(cell.value, o.fidelityLowerValue, o.fidelityHigherValue);
                }
                cell.level = combinedLevel(cell.percent, o.frequencyLowerValue, o.frequencyHigherValue);
                break;
            default:
                if (N > 0)
                    abundanceCell(cell, o, c_, i, N, c_.coverLists ? &w.histograms[static_cast<std::size_t>(g)] : nullptr,
                                  w.rf.weightedTotal(), t_.releveCount, headerSums_[static_cast<std::size_t>(g)],
                                  slotValues_);
                break;
            }
            out[g - 1] = cell;
        }
    }

    const Table& t_;
    const SynopticSetup& setup_;
    const SynopticOptions& o_;
    SynopticModel& m_;
    Counts& c_;
    Counter& counter_;
    const GroupOfReleve& groupOf_;
    const std::int32_t G_;
    const std::size_t shown_;
    const bool fidelity_;
    bool plainPhi_ = false;
    std::vector<double> headerSums_;
    std::vector<double> slotValues_;
    std::vector<double> groupSizes_;
};

}  // namespace

SynopticModel computeSynoptic(const Table& t, const SynopticSetup& setup, const SynopticOptions& o,
                              std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastGroup) {
    SynopticModel m;
    computeSynoptic(t, setup, o, firstRow, lastRow, lastGroup, m);
    return m;
}

void computeSynoptic(const Table& t, const SynopticSetup& setup, const SynopticOptions& o, std::int32_t firstRow,
                     std::int32_t lastRow, std::int32_t lastGroup, SynopticModel& m) {
    m.type = o.type;
    m.setup = setup;
    m.firstRow = std::max(1, firstRow);
    m.lastRow = std::min(lastRow, t.shownSpeciesCount);
    m.lastGroup = std::clamp(lastGroup, 0, setup.G);
    m.title = o.type == kCombinedTable ? combinedTitle(o, setup.G) : synopticTitle(o, setup.G);
    const std::int32_t G = setup.G;
    const std::int32_t rows = std::max(0, m.lastRow - m.firstRow + 1);

    RowFidelity rowFidelity(t, setup, o);
    m.groupHigherUnits = rowFidelity.groupHigherUnits();
    if (rows == 0 || G == 0) {
        m.cells.clear();
        return;
    }

    Counts c;
    prepareCounts(c, o, rows, G, m.countsWork);
    // Short-header values by relevé ID (type 100 only).
    std::vector<double> headerValues;
    if (c.shortHeaders) headerValues = shortHeaderValuesById(t);
    const std::size_t workers = workerCount(o.workers);
    Counter counter(c, rowFidelity.counting(), headerValues);
    const std::size_t asked = askedCells(t, m.firstRow, m.lastRow);
    const GroupOfReleve groupOf(t, G, asked > static_cast<std::size_t>(std::max(0, t.releveCount)));
    const RowForming forming(t, setup, o, m, c, counter, groupOf, headerValues);

    // Every cell is written below: storage of the same size is taken as it is.
    const auto shown = static_cast<std::size_t>(m.lastGroup);
    const std::size_t cellCount = static_cast<std::size_t>(rows) * shown;
    if (m.cells.size() != cellCount) {
        m.cells.clear();
        m.cells.resize(cellCount);
    }
    // Rows are handed out in blocks as workers become free: some rows cost
    // far more than others (common species, long tails of Fisher's test).
    // Blocks of up to 16 rows, and at least four per worker, so that a
    // screen's few rows of a large table are shared by every worker too.
    constexpr std::size_t kWorkToSplit = 32768;
    const std::size_t rowWorkers = cellCount + asked >= kWorkToSplit ? workers : 1;
    const std::int32_t rowBlock =
        std::clamp(rows / static_cast<std::int32_t>(4 * rowWorkers), std::int32_t{1}, std::int32_t{16});
    const std::int32_t blocks = (rows + rowBlock - 1) / rowBlock;
    std::atomic<std::int32_t> nextBlock{0};
    runParts(std::min<std::size_t>(rowWorkers, static_cast<std::size_t>(blocks)), [&](std::size_t part) {
        std::unique_ptr<RowFidelity> own;
        if (part > 0) own = std::make_unique<RowFidelity>(t, setup, o);
        RowScratch scratch = forming.scratch(part > 0 ? *own : rowFidelity);
        for (std::int32_t b; (b = nextBlock.fetch_add(1, std::memory_order_relaxed)) < blocks;)
            forming.formRows(b * rowBlock, std::min(rows, (b + 1) * rowBlock), scratch);
    });
    m.countsWork.swap(c.n);
}

std::string cellText(const SynopticModel& m, const SynopticOptions& o, std::int32_t row, std::int32_t g) {
    const SynopticCell& cell = m.at(row, g);
    switch (m.type) {
    case kPercentageConstancy: return cell.percent == 0 ? "." : std::to_string(cell.percent);
    case kCategoricalConstancy: return std::string(constancyClass(cell.percent));
    case kAbsoluteConstancy: return cell.empty ? "." : std::to_string(cell.count);
    case kFidelityTable: return fidelityText(cell.value);
    default: break;
    }
    if (cell.empty) return ".";
    switch (m.type) {
    case kMaximumCover:
    case kAverageCover:
    case kMedianCover:
    case kModusCover: return percentageSlot(o.percentageTable, static_cast<std::int32_t>(cell.value));
    case kZlatnikValue: return formatNumber(cell.value, "0");
    default: return formatNumber(cell.value, "0.0");
    }
}

namespace {

std::string leftSet(std::string_view text) { return leftAlign(text, 6); }
std::string rightSet(std::string_view text) { return rightAlign(text, 6); }

std::string symbolOf(const SynopticOptions& o, std::uint8_t code) {
    const std::string& s = o.displaySymbols[code];
    return s.empty() ? std::to_string(coverPercent(code)) : s;
}

}  // namespace

int combinedFieldChars(const SynopticCell& cell, const SynopticOptions& o, char* first, char* second) {
    const std::int32_t layout = o.combinedLayout;
    const std::int32_t P = cell.percent;
    const bool constancyFirst = layout < 4;
    char* const fidelity = constancyFirst ? second : first;
    char* const constancy = constancyFirst ? first : second;
    std::memset(first, ' ', 6);
    std::memset(second, ' ', 6);
    // Marks: " *" or " **" left-set, or blanks.
    auto setMarks = [](char* field, std::int8_t level) {
        if (level >= 1) std::memcpy(field, level >= 2 ? " **" : " * ", 3);
    };
    // Fidelity field: layouts 1 and 3 show marks in its place.
    if (layout == 1 || layout == 3) {
        setMarks(fidelity, cell.fidelityLevel);
    } else {
        // Rounding to one place first changes nothing where the value lies clear of a half.
        char digits[24];
        const std::size_t length = formatOneDecimal(cell.value, digits);
        std::string other;
        std::string_view t(digits, length);
        if (length == 0 || length > 5) {
            other = formatNumber(roundHalfEven(cell.value, 1), "0.0");
            if (other.size() > 5) other = formatNumber(cell.value, "0");
            t = other;
        }
        // A formatted number is above 0 when it has no sign and a digit other than 0
        // ("NaN" and "Inf" read as 0).
        const bool above0 = !t.empty() && t[0] != '-' && t.find_first_of("123456789") != std::string_view::npos;
        const std::string_view text = above0 ? t : std::string_view("  ---");
        // Right-set in five with a blank after; after the constancy field one place further right.
        const std::size_t n = std::min<std::size_t>(text.size(), 5);
        text.copy(fidelity + (constancyFirst ? 5 - n : 6 - n), n);
    }
    // Constancy field: layout 5 shows marks in its place.
    if (layout == 5) {
        setMarks(constancy, cell.level);
    } else if (layout == 2 || layout == 3) {
        const std::string_view text = constancyClass(P);
        const std::size_t n = std::min<std::size_t>(text.size(), 6);
        text.copy(constancy + (6 - n), n);
    } else {
        char digits[16];
        const std::string_view text =
            P == 0 ? std::string_view(".")
                   : std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, P).ptr - digits));
        // Right-set in six, or in three with three blanks after when it follows the fidelity field.
        const std::size_t width = constancyFirst ? 6 : 3;
        const std::size_t n = std::min(text.size(), width);
        text.copy(constancy + (width - n), n);
    }
    return constancyFirst ? 1 : 0;
}

CombinedFields combinedFields(const SynopticCell& cell, const SynopticOptions& o) {
    const std::int32_t layout = o.combinedLayout;
    const std::int32_t P = cell.percent;
    CombinedFields f;
    if (layout == 6) {
        f.fidelityField = -1;
        f.first = P == 0 ? "     ." : rightSet(std::to_string(P));
        if (cell.lowCode > 0 && cell.highCode > 0)
            f.second = leftSet(cell.lowCode != cell.highCode
                                   ? " " + symbolOf(o, cell.lowCode) + "-" + symbolOf(o, cell.highCode)
                                   : "  " + symbolOf(o, cell.lowCode));
        else
            f.second = std::string(6, ' ');
        return f;
    }
    f.first.assign(6, ' ');
    f.second.assign(6, ' ');
    f.fidelityField = combinedFieldChars(cell, o, f.first.data(), f.second.data());
    return f;
}

namespace {

// The note that says how the values were filtered.
std::string fisherNote(const SynopticOptions& o) {
    if (!o.counting.fidelity.fisherFilter) return "";
    return " - Fisher's exact test > " + generalNumber(o.counting.fidelity.fetSignificance);
}

// Fisher's exact test as the measure runs on whole counts; rescaled or
// weighted counts are rounded first, and the title line says so.
std::string roundedCountsNote(const SynopticOptions& o) {
    const GroupCountingOptions& c = o.counting;
    if (c.fidelity.measure != kFisherExact) return "";
    const bool rescaled = c.standardisationMode == kStandardisationB || c.standardisationMode == kStandardisationC;
    if (!rescaled && !c.coverWeighted) return "";
    return "Fisher's exact test on counts rounded to whole numbers";
}

}  // namespace

std::string synopticTitle(const SynopticOptions& o, std::int32_t G) {
    switch (o.type) {
    case kPercentageConstancy: return "Percentage synoptic table";
    case kCategoricalConstancy: return "Categorical synoptic table";
    case kAbsoluteConstancy: return "Absolute frequency synoptic table";
    case kMaximumCover: return "Maximum cover synoptic table";
    case kAverageCover: return "Average cover synoptic table";
    case kMedianCover: return "Median cover synoptic table";
    case kModusCover: return "Modus cover synoptic table";
    case kZlatnikValue: return "Zlatnik's scale synoptic table";
    case kFidelityTable: break;
    default: return "";
    }
    if (o.counting.fidelity.measure != kPhi) return roundedCountsNote(o);
    const std::int32_t mode = o.counting.standardisationMode;
    std::string kind = mode == kStandardisationC   ? "modified fidelity"
                       : mode == kStandardisationB ? "standardised fidelity"
                                                   : "fidelity index";
    return "Percentage synoptic table with " + kind + " {" + o.measureName + "} (" + std::to_string(G) + " columns)" +
           fisherNote(o);
}

std::string combinedTitle(const SynopticOptions& o, std::int32_t G) {
    const std::int32_t layout = o.combinedLayout;
    if (layout == 6) return "Synoptic table with percentage constancy and cover range";
    if (o.counting.fidelity.measure != kPhi) return roundedCountsNote(o);
    const std::int32_t mode = o.counting.standardisationMode;
    // Mode B rescales the target group to the standard size ("standardised"),
    // mode C equalises every group ("modified"), in every layout alike.
    const std::string index = mode == kStandardisationC   ? "modified fidelity index {"
                              : mode == kStandardisationB ? "standardised fidelity index {"
                                                          : "fidelity index {";
    std::string title;
    if (layout == 2 || layout == 3) title = "Synoptic table with categorical constancy and " + index;
    else if (layout < 2) title = "Synoptic table with percentage constancy and " + index;
    else
        title = std::string("Synoptic table with ") +
                (mode == kStandardisationC   ? "modified fidelity {"
                 : mode == kStandardisationB ? "standardised fidelity {"
                                             : "fidelity index {");
    title += o.measureName + (layout >= 4 ? "} and percentage constancy (" : "} (") + std::to_string(G) + " columns)";
    return title + fisherNote(o);
}

}  // namespace kavro
