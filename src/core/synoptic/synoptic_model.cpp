#include "core/synoptic/synoptic_model.h"

#include <algorithm>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/stats/column_fidelity.h"
#include "core/stats/fidelity.h"
#include "core/synoptic/cells.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

bool isAbundance(std::int32_t type) { return type >= kMaximumCover && type != kCombinedTable; }
bool needsFidelity(const SynopticOptions& o) {
    return o.type == kFidelityTable || (o.type == kCombinedTable && o.combinedLayout != 6);
}

// Occurrence sums of the species rows per group, group-major so that the
// counting pass, which walks one group after another, stays in a small
// window of memory.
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
        return static_cast<std::size_t>(g - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r);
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

// The packed species or relevé ID of the cell at p, as unkod reads it.
inline std::int32_t cellId(const char* p) {
    const int high = 255 - static_cast<unsigned char>(p[0]);
    if (high >= 128) return 0;
    return high * 65536 + static_cast<unsigned char>(p[1]) * 256 + static_cast<unsigned char>(p[2]);
}

template <typename V>
const typename V::value_type* element(const V& v, std::int32_t i) {
    return (i >= 0 && static_cast<std::size_t>(i) < v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// One pass over the relevé strings in column order: the group is known per
// column and the species row is looked up in a species-sized array.
template <bool Plain>
void countByReleves(const Table& t, std::int32_t firstRow, std::int32_t lastRow, Counter& counter, std::int32_t G) {
    const std::int32_t columns = std::min<std::int32_t>(t.releveCount, static_cast<std::int32_t>(t.releveNumbers.size()) - 1);
    const auto rowById = static_cast<std::int32_t>(t.speciesRowById.size());
    for (std::int32_t c = 1; c <= columns; ++c) {
        const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(c)];
        if (g < 1 || g > G) continue;
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        const std::string* s = element(t.releveOccurrences, id);
        if (!s) continue;
        const std::size_t cells = s->size() / kCellSize;
        const char* p = s->data();
        for (std::size_t k = 0; k < cells; ++k, p += kCellSize) {
            const std::int32_t species = cellId(p);
            if (species < 0 || species >= rowById) continue;
            const std::int32_t row = t.speciesRowById[static_cast<std::size_t>(species)];
            if (row < firstRow || row > lastRow) continue;
            counter.add<Plain>(g, row - firstRow, static_cast<unsigned char>(p[3]), id);
        }
    }
}

// Whether one pass over all relevé strings is cheaper than walking the rows' own strings.
bool passOverReleves(const Table& t, std::int32_t firstRow, std::int32_t lastRow) {
    std::size_t asked = 0, all = 0;
    for (std::int32_t r = 1; r <= t.speciesRowCount && static_cast<std::size_t>(r) < t.speciesRecords.size(); ++r) {
        const std::string* s = element(t.speciesOccurrences, t.speciesRecords[static_cast<std::size_t>(r)].id);
        const std::size_t cells = s ? s->size() / kCellSize : 0;
        all += cells;
        if (r >= firstRow && r <= lastRow) asked += cells;
    }
    return asked * 4 > all;
}

// Per species row through its own string, each relevé ID to its column and
// group: cost follows the rows asked for, and a screen's rows need no map
// of the whole table.
template <bool Plain>
void countThroughColumns(const Table& t, std::int32_t firstRow, std::int32_t lastRow, Counter& counter, std::int32_t G) {
    const auto ids = static_cast<std::int32_t>(t.releveColumnById.size());
    const auto columns = static_cast<std::int32_t>(t.releveGroupNumbers.size());
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        const std::string* s = element(t.speciesOccurrences, t.speciesRecords[static_cast<std::size_t>(row)].id);
        if (!s) continue;
        const std::size_t cells = s->size() / kCellSize;
        const char* p = s->data();
        for (std::size_t k = 0; k < cells; ++k, p += kCellSize) {
            const std::int32_t id = cellId(p);
            if (id >= ids) continue;
            const std::int32_t column = t.releveColumnById[static_cast<std::size_t>(id)];
            if (column < 1 || column >= columns) continue;
            const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(column)];
            if (g < 1 || g > G) continue;
            counter.add<Plain>(g, row - firstRow, static_cast<unsigned char>(p[3]), id);
        }
    }
}

// One pass over the relevé strings or over the rows' own strings, whichever is cheaper.
template <bool Plain>
void countOccurrences(const Table& t, std::int32_t firstRow, std::int32_t lastRow, Counter& counter, std::int32_t G) {
    if (passOverReleves(t, firstRow, lastRow)) countByReleves<Plain>(t, firstRow, lastRow, counter, G);
    else countThroughColumns<Plain>(t, firstRow, lastRow, counter, G);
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
        cell.value = std::floor(cuchal(q, average));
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

}  // namespace

SynopticModel computeSynoptic(const Table& t, const SynopticSetup& setup, const SynopticOptions& o,
                              std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastGroup) {
    SynopticModel m;
    computeSynoptic(t, setup, o, firstRow, lastRow, lastGroup, m);
    return m;
}

void computeSynoptic(const Table& t, const SynopticSetup& setup, const SynopticOptions& o, std::int32_t firstRow,
                     std::int32_t lastRow, std::int32_t lastGroup, SynopticModel& m) {
    m.cells.clear();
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
    if (rows == 0 || G == 0) return;

    Counts c;
    c.rows = rows;
    c.G = G;
    const std::size_t size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(G);
    c.n.swap(m.countsWork);
    c.n.assign(size, 0);
    c.weighted = o.counting.coverWeighted && (needsFidelity(o) || o.type == kFrequencyRatio);
    if (c.weighted) c.w.assign(size, 0.0);
    c.coverStats = isAbundance(o.type) || (o.type == kCombinedTable && o.combinedLayout == 6);
    c.coverLists = o.type == kMedianCover || o.type == kModusCover;
    c.shortHeaders = o.type == kWeightedTotalCover;
    if (c.coverStats) {
        c.coverCount.assign(size, 0);
        c.coverSum.assign(size, 0);
        c.highCode.assign(size, 0);
        c.lowCode.assign(size, 0);
        if (c.shortHeaders) c.weightedCover.assign(size, 0.0);
        if (c.coverLists) c.covers.resize(static_cast<std::size_t>(rows));
    }
    // Short-header values by relevé ID and their sum per group (type 100 only).
    std::vector<double> headerValues;
    std::vector<double> headerSums(static_cast<std::size_t>(G) + 1, 0.0);
    if (c.shortHeaders) {
        headerValues.assign(t.shortHeaderValues.size(), 0.0);
        for (std::size_t id = 0; id < headerValues.size(); ++id) headerValues[id] = Val(t.shortHeaderValues[id]);
        for (std::int32_t col = 1; col <= t.releveCount; ++col) {
            const std::int32_t g = t.releveGroupNumbers[static_cast<std::size_t>(col)];
            const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(col)].id;
            if (g >= 1 && g <= G && static_cast<std::size_t>(id) < headerValues.size())
                headerSums[static_cast<std::size_t>(g)] += headerValues[static_cast<std::size_t>(id)];
        }
    }

    Counter counter(c, rowFidelity.counting(), headerValues);
    if (counter.plain()) countOccurrences<true>(t, m.firstRow, m.lastRow, counter, G);
    else countOccurrences<false>(t, m.firstRow, m.lastRow, counter, G);

    std::vector<double> slotValues(101, 0.0);
    if (isAbundance(o.type))
        for (std::int32_t p = 0; p <= 100; ++p) slotValues[static_cast<std::size_t>(p)] = Val(percentageSlot(o.percentageTable, p));

    const bool fidelity = needsFidelity(o);
    // Phi of plain counts over the whole table: the cells' own few operations
    // instead of the general core, with the same values.
    const FidelitySettings& fs = o.counting.fidelity;
    const bool plainPhi = o.type == kFidelityTable && fs.measure == kPhi && !fs.fisherFilter && !c.weighted &&
                          o.counting.standardisationMode == kStandardisationA && !o.counting.nWithinUnit &&
                          t.releveCount < 1000000000;
    std::vector<double> groupSizes, rowCounts, rowPhi;
    if (plainPhi) {
        groupSizes.assign(setup.groupSizes.begin() + 1, setup.groupSizes.begin() + 1 + m.lastGroup);
        rowCounts.resize(static_cast<std::size_t>(m.lastGroup));
        rowPhi.resize(static_cast<std::size_t>(m.lastGroup));
    }
    // Cells are appended as they are formed: a table of every species is
    // megabytes, and clearing it first would touch it twice.
    m.cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m.lastGroup));
    std::vector<CoverHistogram> histograms;
    for (std::int32_t r = 0; r < rows; ++r) {
        if (plainPhi) {
            // The species' occurrences over every group, and its counts in the groups shown.
            std::int32_t total = 0;
            for (std::int32_t g = 1; g <= G; ++g) total += c.n[c.at(g, r)];
            for (std::int32_t g = 1; g <= m.lastGroup; ++g)
                rowCounts[static_cast<std::size_t>(g - 1)] = c.n[c.at(g, r)];
            phiOfWholeCounts(t.releveCount, total, groupSizes.data(), rowCounts.data(), rowPhi.data(), rowPhi.size());
        } else if (fidelity || o.type == kFrequencyRatio) {
            rowFidelity.setRow(c, r);
        }
        if (c.coverLists) {
            histograms.assign(static_cast<std::size_t>(m.lastGroup) + 1, CoverHistogram{});
            for (const std::uint32_t packed : c.covers[static_cast<std::size_t>(r)]) {
                const auto g = static_cast<std::int32_t>(packed >> 7);
                if (g > m.lastGroup) continue;
                ++histograms[static_cast<std::size_t>(g)][packed & 127u];
                ++histograms[static_cast<std::size_t>(g)][0];
            }
        }
        for (std::int32_t g = 1; g <= m.lastGroup; ++g) {
            const std::size_t i = c.at(g, r);
            const std::int32_t N = setup.groupSizes[static_cast<std::size_t>(g)];
            SynopticCell cell;
            cell.count = c.n[i];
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
                cell.value = plainPhi ? rowPhi[static_cast<std::size_t>(g - 1)] : rowFidelity.fidelity(g);
                cell.level = highlightLevel(cell.value, o.fidelityLower, o.fidelityHigher);
                break;
            case kCombinedTable:
                if (c.coverStats) {
                    cell.lowCode = c.lowCode[i];
                    cell.highCode = c.highCode[i];
                } else {
                    cell.value = rowFidelity.fidelity(g);
                    cell.fidelityLevel = combinedLevel(cell.value, o.fidelityLowerValue, o.fidelityHigherValue);
                }
                cell.level = combinedLevel(cell.percent, o.frequencyLowerValue, o.frequencyHigherValue);
                break;
            default:
                if (N > 0)
                    abundanceCell(cell, o, c, i, N, c.coverLists ? &histograms[static_cast<std::size_t>(g)] : nullptr,
                                  rowFidelity.weightedTotal(), t.releveCount, headerSums[static_cast<std::size_t>(g)],
                                  slotValues);
                break;
            }
            m.cells.push_back(cell);
        }
    }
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

std::string marks(std::int8_t level) {
    if (level >= 2) return leftSet(" **");
    if (level == 1) return leftSet(" *");
    return std::string(6, ' ');
}

std::string symbolOf(const SynopticOptions& o, std::uint8_t code) {
    const std::string& s = o.displaySymbols[code];
    return s.empty() ? std::to_string(coverPercent(code)) : s;
}

}  // namespace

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
    const bool constancyFirst = layout < 4;
    // Fidelity field.
    std::string t = formatNumber(roundHalfEven(cell.value, 1), "0.0");
    if (t.size() > 5) t = formatNumber(cell.value, "0");
    std::string fidelity = Val(t) <= 0 ? leftSet("  ---") : leftSet(rightAlign(t, 5));
    if (!constancyFirst) fidelity = (" " + fidelity).substr(0, 6);
    if (layout == 1 || layout == 3) fidelity = marks(cell.fidelityLevel);
    // Constancy field.
    std::string constancy;
    if (layout == 2 || layout == 3) constancy = rightSet(constancyClass(P));
    else if (constancyFirst) constancy = P == 0 ? rightSet(".") : rightSet(std::to_string(P));
    else constancy = P == 0 ? leftSet("  .") : leftSet(rightAlign(std::to_string(P), 3));
    if (layout == 5) constancy = marks(cell.level);
    if (constancyFirst) {
        f.first = constancy;
        f.second = fidelity;
        f.fidelityField = 1;
    } else {
        f.first = fidelity;
        f.second = constancy;
        f.fidelityField = 0;
    }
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
