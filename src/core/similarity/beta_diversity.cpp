/*
 * Turns a multiset of table columns into variability and beta diversity figures. A first pass
 * decodes the packed cells of the drawn relevés into one shared array, each relevé owning a sorted
 * stretch of it, and builds up the species and grand totals. Inertia and Whittaker's beta come
 * from those totals, so they wait until the pass is over. A second pass merges the sorted
 * stretches pair by pair for the averaged measures, and an optional third walk lists the pairs
 * singly. Repeated draws are stored once and enter the sums as weights. The functions at the end
 * format the listed pairs as text.
 */
#include "core/similarity/beta_diversity.h"

#include <algorithm>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The counted cells of one sampled relevé, sorted by species ID, with the
// sums every pair and the inertia need.
struct SampledReleve {
    // Display column, counted from 1; it leads to the relevé's ID and source number through the
    // table's releveNumbers.
    std::int32_t column = 0;
    std::int32_t copies = 0;
    // Half-open range [begin, end) in Sample::cells. Positions rather than pointers, since that
    // vector still grows while later relevés are gathered.
    std::size_t begin = 0;
    std::size_t end = 0;
    // Sums over one copy; whoever adds them to a sample-wide sum multiplies by copies.
    double total = 0;
    double squares = 0;
};

// Species counts of a pair: a in both relevés, b in the first alone, c in the second alone.
struct PairCounts {
    std::int32_t a = 0, b = 0, c = 0;
    double squaredDifference = 0;
};

double transformedValue(unsigned char code, BetaTransformation transformation) {
    const int percent = coverPercent(code);
    switch (transformation) {
        // With every value 1, a pair's squared Euclidean distance becomes b + c, the number of
        // species not shared.
        case BetaTransformation::PresenceAbsence: return 1.0;
        case BetaTransformation::SquareRoot: return std::sqrt(static_cast<double>(percent));
        case BetaTransformation::None: break;
    }
    return percent;
}

struct Cell {
    std::int32_t species;
    double value;
};

// The sampled relevés with their counted cells, and the sums over them.
struct Sample {
    std::vector<SampledReleve> releves;
    std::int64_t n = 0;  // relevés with their copies
    std::vector<Cell> cells;
    std::vector<double> speciesTotals;  // by species ID
    std::int64_t speciesCount = 0;
    double grandTotal = 0;
    // Counted with copies: a relevé of 5 species drawn twice adds 10.
    std::int64_t presentCells = 0;
    // Progress: one step per relevé in each of the two passes.
    std::int64_t step = 0;
    std::int64_t steps = 0;
};

// Row of each species ID, as the last row holding it gives it.
std::vector<std::int32_t> rowOfSpeciesId(const Table& table) {
    // Starting at 0 gives the result a slot 0 even for a table without species rows, so
    // gatherCells can take size - 1 as the highest ID.
    std::int32_t idLimit = 0;
    for (std::int32_t row = 1; row <= table.speciesRowCount; ++row)
        idLimit = std::max(idLimit, table.speciesRecords[row].id);
    std::vector<std::int32_t> rowOfId(static_cast<std::size_t>(idLimit) + 1, 0);
    // Runs over all species rows, not just the shown ones: an ID whose last row lies below the
    // shown rows maps there, and gatherCells then leaves it out.
    for (std::int32_t row = 1; row <= table.speciesRowCount; ++row) {
        const std::int32_t id = table.speciesRecords[row].id;
        if (id > 0) rowOfId[id] = row;
    }
    return rowOfId;
}

// The counted cells of relevé r into the sample, sorted by species, one per
// species. A cell counts only for a species among the shown rows.
void gatherCells(const Table& table, const std::vector<std::int32_t>& rowOfId, BetaTransformation transformation,
                 SampledReleve& r, Sample& sample) {
    std::vector<Cell>& cells = sample.cells;
    const auto idLimit = static_cast<std::int32_t>(rowOfId.size()) - 1;
    const std::string& s = table.releveOccurrences[table.releveNumbers[r.column].id];
    r.begin = cells.size();
    // A trailing piece shorter than a whole cell is not read.
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data() + pos);
        const unsigned char code = p[3];
        if (code < 161) continue;
        const std::int32_t id = packedCellAt(p).number;
        if (id <= 0 || id > idLimit) continue;
        const std::int32_t row = rowOfId[id];
        if (row < 1 || row > table.shownSpeciesCount) continue;
        cells.push_back({id, transformedValue(code, transformation)});
    }
    // A species held twice keeps its later cell, as reading the string
    // over again would leave it.
    const auto first = cells.begin() + static_cast<std::ptrdiff_t>(r.begin);
    // The sort has to be stable: equal species stay in string order, and the loop below keeps the
    // last of each run.
    std::stable_sort(first, cells.end(), [](const Cell& x, const Cell& y) { return x.species < y.species; });
    std::size_t out = r.begin;
    for (std::size_t i = r.begin; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && cells[i + 1].species == cells[i].species) continue;
        // Compacts in place; out never passes i, so no unread cell is overwritten.
        cells[out++] = cells[i];
    }
    cells.resize(out);
    r.end = out;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        const double v = cells[i].value;
        r.total += v;
        r.squares += v * v;
        // A total still at 0 marks the first sight of a species, so this test must come before the
        // addition.
        if (sample.speciesTotals[cells[i].species] == 0) ++sample.speciesCount;
        sample.speciesTotals[cells[i].species] += v * r.copies;
    }
    sample.grandTotal += r.total * r.copies;
    sample.presentCells += static_cast<std::int64_t>(r.end - r.begin) * r.copies;
}

// Chi-square over N from the present cells alone: sum O^2 / E - N over N,
// with E = r_i c_j / N.
double totalInertia(const Sample& sample) {
    // Two single copies with one cell of value 1 each: different species give 1 + 1 - 1 = 1, the
    // same species gives 1/2 + 1/2 - 1 = 0.
    double sum = 0;
    for (const SampledReleve& r : sample.releves) {
        // A relevé without counted cells would divide 0 by 0.
        if (r.total <= 0) continue;
        double own = 0;
        for (std::size_t i = r.begin; i < r.end; ++i)
            own += sample.cells[i].value * sample.cells[i].value / sample.speciesTotals[sample.cells[i].species];
        sum += own / r.total * r.copies;
    }
    return sum - 1.0;
}

// Merges the two stretches in one walk, which relies on gatherCells leaving them sorted with one
// cell per species.
PairCounts pairCounts(const std::vector<Cell>& cells, const SampledReleve& u, const SampledReleve& v) {
    PairCounts pc;
    double shared = 0;
    std::size_t p = u.begin, q = v.begin;
    while (p < u.end && q < v.end) {
        const std::int32_t x = cells[p].species, y = cells[q].species;
        if (x == y) {
            ++pc.a;
            shared += cells[p].value * cells[q].value;
            ++p;
            ++q;
        } else if (x < y) {
            ++p;
        } else {
            ++q;
        }
    }
    pc.b = static_cast<std::int32_t>(u.end - u.begin) - pc.a;
    pc.c = static_cast<std::int32_t>(v.end - v.begin) - pc.a;
    // |u - v|² = |u|² + |v|² - 2uv: covers (3, 4) against (3, 0) give 25 + 9 - 18 = 16. Rounding
    // can push nearly equal relevés just below 0, where the square root would be NaN.
    pc.squaredDifference = std::max(0.0, u.squares + v.squares - 2.0 * shared);
    if (&u == &v) pc.squaredDifference = 0;
    return pc;
}

// The pair measures averaged over all pairs of the sample; false when stopped.
bool averagePairMeasures(Sample& sample, const ProgressReport& progress, BetaMeasures& m) {
    const std::vector<SampledReleve>& releves = sample.releves;
    double jaccard = 0, sorensen = 0, williams = 0, harrison = 0, distance = 0;
    for (std::size_t ui = 0; ui < releves.size(); ++ui) {
        // A stop returns before any mean is stored, leaving m's pair measures as they were.
        if (!reportProgress(progress, ++sample.step, sample.steps)) return false;
        const SampledReleve& u = releves[ui];
        // Copies of one relevé pair with each other and add 0 to every sum.
        for (std::size_t vi = ui + 1; vi < releves.size(); ++vi) {
            const SampledReleve& v = releves[vi];
            const PairCounts pc = pairCounts(sample.cells, u, v);
            // 2 copies against 3 stand for 6 pairs. The product is made in double, so large
            // multiplicities cannot overflow 32 bits.
            const double weight = static_cast<double>(u.copies) * v.copies;
            distance += std::sqrt(pc.squaredDifference) * weight;
            const std::int32_t all = pc.a + pc.b + pc.c;
            // Two empty relevés have no defined dissimilarity; they add 0 yet still count in the
            // divisor below.
            if (all == 0) continue;
            // Doubles, so the divisions below are not whole-number ones. For a = 2, b = 1, c = 3:
            // Jaccard 1 - 2/6, Sorensen 1 - 4/8, Williams 1/6, Harrison 1/5. With all above 0,
            // larger + a is above 0 too.
            const double smaller = std::min(pc.b, pc.c), larger = std::max(pc.b, pc.c);
            jaccard += (1.0 - static_cast<double>(pc.a) / all) * weight;
            sorensen += (1.0 - 2.0 * pc.a / (2.0 * pc.a + pc.b + pc.c)) * weight;
            williams += smaller / all * weight;
            harrison += smaller / (larger + pc.a) * weight;
        }
    }
    // Counts the pairs among copies as well; the caller has already turned away n below 2, which
    // would give 0 here.
    const double pairs = static_cast<double>(sample.n) * static_cast<double>(sample.n - 1) / 2.0;
    m.jaccard = jaccard / pairs;
    m.sorensen = sorensen / pairs;
    m.williams = williams / pairs;
    m.harrison = harrison / pairs;
    m.euclideanDistance = distance / pairs;
    return true;
}

// The Jaccard dissimilarity of every pair of positions; copies stand next
// to each other.
std::vector<BetaPairLine> pairLines(const Table& table, const Sample& sample) {
    std::vector<BetaPairLine> lines;
    // Points into sample.releves, which must not change while the lines are made.
    std::vector<const SampledReleve*> positions;
    positions.reserve(static_cast<std::size_t>(sample.n));
    for (const SampledReleve& r : sample.releves)
        for (std::int32_t k = 0; k < r.copies; ++k) positions.push_back(&r);
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        for (std::size_t k = i + 1; k < positions.size(); ++k) {
            const PairCounts pc = pairCounts(sample.cells, *positions[i], *positions[k]);
            const std::int32_t all = pc.a + pc.b + pc.c;
            // Such a pair gets no line at all, whereas the averages count it as 0; the mean of the
            // lines can therefore differ from the Jaccard mean.
            if (all == 0) continue;
            lines.push_back({table.releveNumbers[positions[i]->column].sourceNumber,
                             table.releveNumbers[positions[k]->column].sourceNumber,
                             1.0 - static_cast<double>(pc.a) / all});
        }
    }
    return lines;
}

}  // namespace

BetaSampleResult measureBetaSample(const Table& table, std::span<const std::int32_t> multiplicities,
                                   const BetaSampleOptions& options, const ProgressReport& progress) {
    BetaSampleResult result;
    // Slot 0 of multiplicities is unused, hence the - 1; an empty span gives -1 and the loop does
    // not run.
    const std::int32_t columns =
        std::min<std::int32_t>(table.releveCount, static_cast<std::int32_t>(multiplicities.size()) - 1);

    Sample sample;
    for (std::int32_t col = 1; col <= columns; ++col) {
        if (multiplicities[col] <= 0) continue;
        sample.releves.push_back({.column = col, .copies = multiplicities[col]});
        sample.n += multiplicities[col];
    }
    // The result still has its initial status, TooSmall.
    if (sample.n < 2) return result;

    const std::vector<std::int32_t> rowOfId = rowOfSpeciesId(table);
    // One slot per possible ID; gatherCells indexes it directly, so it must be sized first.
    sample.speciesTotals.assign(rowOfId.size(), 0.0);
    sample.steps = 2 * static_cast<std::int64_t>(sample.releves.size());
    for (SampledReleve& r : sample.releves) {
        if (!reportProgress(progress, ++sample.step, sample.steps)) {
            result.status = BetaSampleResult::Status::Stopped;
            return result;
        }
        gatherCells(table, rowOfId, options.transformation, r, sample);
    }

    BetaMeasures& m = result.measures;
    if (sample.grandTotal > 0) m.totalInertia = totalInertia(sample);
    // Species in the whole sample over the mean species number per position, less 1: 4 species and
    // 6 present cells in 3 positions give 4 / 2 - 1 = 1.
    if (sample.presentCells > 0)
        m.whittaker = static_cast<double>(sample.speciesCount) /
                          (static_cast<double>(sample.presentCells) / static_cast<double>(sample.n)) -
                      1.0;
    if (!averagePairMeasures(sample, progress, m)) {
        // Inertia and Whittaker's beta may already be filled in here, so a caller should go by the
        // status.
        result.status = BetaSampleResult::Status::Stopped;
        return result;
    }
    // Runs after the last progress step and cannot be stopped.
    if (options.pairLines) result.pairs = pairLines(table, sample);
    result.status = BetaSampleResult::Status::Measured;
    return result;
}

std::string pairDissimilarityText(double value) {
    std::string text = generalNumber(value);
    // Puts back a zero missing before the point: ".5" becomes "0.5", and below "-.5" becomes
    // "-0.5".
    if (text.starts_with('.')) text.insert(0, "0");
    if (text.starts_with("-.")) text.insert(1, "0");
    return text;
}

std::array<std::string, 3> pairListCells(const BetaPairLine& pair) {
    return {std::to_string(pair.first), std::to_string(pair.second), pairDissimilarityText(pair.jaccard)};
}

// The last line ends in LF too; no pairs give an empty text.
std::string pairClipboardText(std::span<const BetaPairLine> pairs) {
    std::string text;
    for (const BetaPairLine& pair : pairs) {
        text += std::to_string(pair.first);
        text += '\t';
        text += std::to_string(pair.second);
        text += '\t';
        text += pairDissimilarityText(pair.jaccard);
        text += '\n';
    }
    return text;
}

}  // namespace kavro
