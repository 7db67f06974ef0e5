/*
 * Turns a sparse table of relevés by species into pairwise resemblances and distances. The
 * factories pcOrd and mulva sort the cells, rescale them where the chosen coefficient needs it,
 * pick a Rule, and then have prepareRows cache the row totals, so these totals describe the
 * rescaled values. A Cursor spreads one relevé into a dense row with from(), which has to come
 * before any query. After that shared() runs over the other relevé's cells alone, and
 * resemblance() or distance() combines that one number with the cached totals according to the
 * rule.
 */
#include "core/classification/clustering/resemblance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace kavro {

namespace {

constexpr double kTiny = std::numeric_limits<double>::epsilon();  // decostand's floor of sums and norms

// Cells of each relevé by ascending species: sums over the same cells then
// add up in the same order, so two relevés alike are at distance 0 exactly.
void sortCells(SparseReleves& d) {
    // One buffer serves all rows; a row already in species order is skipped, so sorting again
    // costs only the check.
    std::vector<std::pair<std::int32_t, double>> cells;
    for (std::int32_t i = 0; i < d.releves; ++i) {
        const auto b = d.begin(i), e = d.end(i);
        if (std::is_sorted(d.speciesOf.begin() + b, d.speciesOf.begin() + e)) continue;
        cells.clear();
        for (auto k = b; k < e; ++k) cells.emplace_back(d.speciesOf[static_cast<std::size_t>(k)], d.value[static_cast<std::size_t>(k)]);
        std::sort(cells.begin(), cells.end());
        for (auto k = b; k < e; ++k) {
            d.speciesOf[static_cast<std::size_t>(k)] = cells[static_cast<std::size_t>(k - b)].first;
            d.value[static_cast<std::size_t>(k)] = cells[static_cast<std::size_t>(k - b)].second;
        }
    }
}

// Visits stored cells only, relevé by relevé. The value is handed on by reference, so a callback
// taking double& rewrites the table in place, while one taking double only reads it.
template <class F>
void eachCell(SparseReleves& d, F&& f) {
    for (std::int32_t i = 0; i < d.releves; ++i)
        for (auto k = d.begin(i); k < d.end(i); ++k) f(i, d.speciesOf[static_cast<std::size_t>(k)], d.value[static_cast<std::size_t>(k)]);
}

std::vector<double> rowSums(SparseReleves& d, bool squares) {
    std::vector<double> s(static_cast<std::size_t>(d.releves), 0.0);
    eachCell(d, [&](std::int32_t i, std::int32_t, double v) { s[static_cast<std::size_t>(i)] += squares ? v * v : v; });
    return s;
}

std::vector<double> columnSums(SparseReleves& d, bool squares) {
    std::vector<double> s(static_cast<std::size_t>(d.species), 0.0);
    eachCell(d, [&](std::int32_t, std::int32_t j, double v) { s[static_cast<std::size_t>(j)] += squares ? v * v : v; });
    return s;
}

// No divisor may be zero for a row with cells; callers replace or floor such sums first. The
// factor is applied before the division: a value 1 with times 100 and divisor 4 becomes 25.
void scaleRows(SparseReleves& d, const std::vector<double>& divisor, double times = 1.0) {
    eachCell(d, [&](std::int32_t i, std::int32_t, double& v) { v = v * times / divisor[static_cast<std::size_t>(i)]; });
}

void floorAt(std::vector<double>& v, double floor) {
    for (double& x : v) x = std::max(floor, x);
}

}  // namespace

// The cast relies on the enumerators carrying these very codes. The gap from 18 to 20 gives
// nullopt, like any other code outside the two ranges.
std::optional<MulvaResemblance> mulvaResemblanceOf(int code) {
    if ((code >= 11 && code <= 17) || (code >= 21 && code <= 23)) return static_cast<MulvaResemblance>(code);
    return std::nullopt;
}

// The codes are checked before anything is touched, so a false return leaves the data as it was.
// The scalar step runs first, and the vector step takes its sums from the values it produced.
bool applyMulvaTransformations(SparseReleves& d, int scalar, int vector) {
    if (scalar < 0 || scalar > 3 || vector < 0 || vector > 4) return false;
    sortCells(d);
    // Each of these functions maps 0 to 0, so the species a relevé lacks can stay unstored. With
    // code 2, for example, 9 becomes log10(10) = 1 and 0 stays 0.
    eachCell(d, [&](std::int32_t, std::int32_t, double& v) {
        switch (scalar) {
            case 1: v = std::sqrt(std::fabs(v)); break;
            case 2: v = std::fabs(std::log10(v + 1.0)); break;
            case 3: v = std::pow(v, 0.25); break;
            default: break;
        }
    });
    switch (vector) {
        case 1: {
            auto norm = rowSums(d, true);
            // A row without any value gets the norm 1, which leaves its zeros as they are instead
            // of dividing 0 by 0.
            for (double& x : norm) x = x > 0 ? std::sqrt(x) : 1.0;
            scaleRows(d, norm);
            break;
        }
        case 2: {
            auto norm = columnSums(d, true);
            for (double& x : norm) x = x > 0 ? std::sqrt(x) : 1.0;
            eachCell(d, [&](std::int32_t, std::int32_t j, double& v) { v /= norm[static_cast<std::size_t>(j)]; });
            break;
        }
        case 3: {
            // Both sums are taken before a cell changes, since each cell needs the untouched
            // totals of its row and column. A value 4 with row sum 8 and column sum 2 becomes 4 /
            // sqrt(16) = 1.
            const auto r = rowSums(d, false);
            const auto c = columnSums(d, false);
            eachCell(d, [&](std::int32_t i, std::int32_t j, double& v) {
                const double w = r[static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(j)];
                v = w > 0 ? v / std::sqrt(w) : 0.0;
            });
            break;
        }
        case 4: {
            auto total = rowSums(d, false);
            for (double& x : total) x = x > 0 ? x : 1.0;
            scaleRows(d, total, 100.0);
            break;
        }
        default: break;
    }
    return true;
}

// Leaves the cached row totals unfilled; the factories call prepareRows straight after.
PairMeasure::PairMeasure(SparseReleves data, Rule rule) : data_(std::move(data)), rule_(rule) {}

// Distances that are relative are reached by rescaling the rows and then using a plain rule:
// relative Sorensen is Bray on rows that sum to 1, relative Euclidean is Euclidean on rows of
// length 1.
PairMeasure PairMeasure::pcOrd(SparseReleves data, PcOrdDistance distance) {
    sortCells(data);
    switch (distance) {
        case PcOrdDistance::RelativeSorensen: {
            auto total = rowSums(data, false);
            floorAt(total, kTiny);
            scaleRows(data, total);
            break;
        }
        case PcOrdDistance::RelativeEuclidean: {
            auto norm = rowSums(data, true);
            for (double& x : norm) x = std::max(kTiny, std::sqrt(x));
            scaleRows(data, norm);
            break;
        }
        case PcOrdDistance::ChiSquared: {
            auto r = rowSums(data, false);
            auto c = columnSums(data, false);
            // Summed before the floors are applied, so that empty rows add nothing to the grand
            // total.
            const double total = std::accumulate(r.begin(), r.end(), 0.0);
            floorAt(r, kTiny);
            floorAt(c, kTiny);
            const double root = std::sqrt(total);
            eachCell(data, [&](std::int32_t i, std::int32_t j, double& v) {
                // Plain Euclidean distance on these values is the chi-squared distance. With total
                // 100, row sum 10 and column sum 4, a value 2 becomes 10 * 2 / (10 * 2) = 1.
                v = root * v / (r[static_cast<std::size_t>(i)] * std::sqrt(c[static_cast<std::size_t>(j)]));
            });
            break;
        }
        default: break;
    }
    Rule rule = Rule::Euclidean;
    switch (distance) {
        case PcOrdDistance::Sorensen:
        case PcOrdDistance::RelativeSorensen: rule = Rule::Bray; break;
        case PcOrdDistance::Jaccard: rule = Rule::Jaccard; break;
        case PcOrdDistance::Correlation: rule = Rule::OneMinusCorrelation; break;
        default: rule = Rule::Euclidean; break;
    }
    PairMeasure m(std::move(data), rule);
    m.prepareRows();
    return m;
}

PairMeasure PairMeasure::mulva(SparseReleves data, MulvaResemblance resemblance) {
    sortCells(data);
    Rule rule = Rule::Euclidean;
    switch (resemblance) {
        case MulvaResemblance::CrossProduct: rule = Rule::CrossProduct; break;
        case MulvaResemblance::CentredCrossProduct: rule = Rule::Centred; break;
        case MulvaResemblance::Covariance: rule = Rule::Covariance; break;
        case MulvaResemblance::Correlation: rule = Rule::Correlation; break;
        case MulvaResemblance::Ochiai: rule = Rule::Ochiai; break;
        case MulvaResemblance::VanDerMaarel: rule = Rule::VanDerMaarel; break;
        case MulvaResemblance::Gower: {
            // Species shifted by their minimum and scaled to their range over
            // the relevés (zeros count where a species is missing), as
            // decostand(x, "range") does: a species of one value everywhere
            // becomes 0 and adds nothing, instead of cells near 1 / epsilon
            // whose differences would lose every fraction.
            std::vector<double> low(static_cast<std::size_t>(data.species), std::numeric_limits<double>::infinity());
            std::vector<double> high(static_cast<std::size_t>(data.species), 0.0);
            // Counts the relevés that store each species, which takes for granted one cell per
            // species and relevé.
            std::vector<std::int32_t> count(static_cast<std::size_t>(data.species), 0);
            eachCell(data, [&](std::int32_t, std::int32_t j, double v) {
                const auto s = static_cast<std::size_t>(j);
                low[s] = std::min(low[s], v);
                high[s] = std::max(high[s], v);
                ++count[s];
            });
            for (std::size_t s = 0; s < low.size(); ++s) {
                // A species missing somewhere has minimum 0, so its unstored zeros remain right
                // after the shift. Values 2, 5, 8 in three of four relevés scale to 0.25, 0.625,
                // 1; values 2, 5, 8, 8 in all four scale to 0, 0.5, 1, 1.
                if (count[s] < data.releves) low[s] = 0;
                high[s] = std::max(kTiny, high[s] - low[s]);
            }
            eachCell(data, [&](std::int32_t, std::int32_t j, double& v) {
                v = (v - low[static_cast<std::size_t>(j)]) / high[static_cast<std::size_t>(j)];
            });
            rule = Rule::Gower;
            break;
        }
        case MulvaResemblance::Euclidean: rule = Rule::Euclidean; break;
        case MulvaResemblance::Chord: {
            auto norm = rowSums(data, true);
            for (double& x : norm) x = std::max(kTiny, std::sqrt(x));
            scaleRows(data, norm);
            rule = Rule::Euclidean;
            break;
        }
        case MulvaResemblance::Manhattan: rule = Rule::Manhattan; break;
    }
    PairMeasure m(std::move(data), rule);
    m.prepareRows();
    return m;
}

// Fills per relevé the sum, the sum of squares and the squared deviations from its mean over all
// species, so that a pair later needs only its shared term. Has to run again if the values change.
void PairMeasure::prepareRows() {
    const auto n = static_cast<std::size_t>(data_.releves);
    const double species = data_.species;
    sum_.assign(n, 0.0);
    square_.assign(n, 0.0);
    spread_.assign(n, 0.0);
    for (std::int32_t i = 0; i < data_.releves; ++i) {
        double s = 0, q = 0;
        for (auto k = data_.begin(i); k < data_.end(i); ++k) {
            const double v = data_.value[static_cast<std::size_t>(k)];
            s += v;
            q += v * v;
        }
        sum_[static_cast<std::size_t>(i)] = s;
        square_[static_cast<std::size_t>(i)] = q;
        if (species > 0) {
            const double mean = s / species;
            double dev = 0;
            for (auto k = data_.begin(i); k < data_.end(i); ++k) {
                const double v = data_.value[static_cast<std::size_t>(k)] - mean;
                dev += v * v;
            }
            // Each unstored species deviates by the mean itself. With 4 species and stored values
            // 2 and 6 the mean is 2: the cells give 0 + 16, the two absent species 2 * 4, together
            // 24.
            dev += (species - static_cast<double>(data_.end(i) - data_.begin(i))) * mean * mean;
            spread_[static_cast<std::size_t>(i)] = dev;
        }
    }
    if (rule_ == Rule::Centred && data_.releves > 0) {
        auto mean = columnSums(data_, false);
        for (double& m : mean) m /= data_.releves;
        meanSquares_ = 0;
        for (const double m : mean) meanSquares_ += m * m;
        // Holds each row's product with the vector of species means. Together with meanSquares_ it
        // lets resemblance() centre a product afterwards, without filling the sparse rows with
        // shifted zeros.
        centre_.assign(n, 0.0);
        eachCell(data_, [&](std::int32_t i, std::int32_t j, double v) { centre_[static_cast<std::size_t>(i)] += v * mean[static_cast<std::size_t>(j)]; });
    }
}

PairMeasure::Cursor::Cursor(const PairMeasure& measure)
    : m_(measure), dense_(static_cast<std::size_t>(measure.data_.species), 0.0) {}

void PairMeasure::Cursor::from(std::int32_t i) {
    const SparseReleves& d = m_.data_;
    // Only the cells of the previous relevé are cleared, so a change of row costs its cells and
    // not the whole species count. A negative i_ means no row is loaded yet.
    if (i_ >= 0)
        for (auto k = d.begin(i_); k < d.end(i_); ++k) dense_[static_cast<std::size_t>(d.speciesOf[static_cast<std::size_t>(k)])] = 0;
    i_ = i;
    for (auto k = d.begin(i); k < d.end(i); ++k)
        dense_[static_cast<std::size_t>(d.speciesOf[static_cast<std::size_t>(k)])] = d.value[static_cast<std::size_t>(k)];
}

// What the pair shares, summed over relevé j's cells (species i lacks add
// exact zeros, so (i, j) and (j, i) give the same bits): the sum of the
// smaller values (the min rules); else the products, with the Euclidean rule
// the squared distance.
double PairMeasure::Cursor::shared(std::int32_t j) const {
    const SparseReleves& d = m_.data_;
    const auto b = static_cast<std::size_t>(d.begin(j)), e = static_cast<std::size_t>(d.end(j));
    const std::int32_t* s = d.speciesOf.data();
    const double* v = d.value.data();
    const double* x = dense_.data();
    if (m_.minKernel()) {
        double q = 0;
        // A species relevé i lacks adds min(0, v), which is zero only as long as values are not
        // negative.
        for (std::size_t k = b; k < e; ++k) q += std::min(x[s[k]], v[k]);
        return q;
    }
    if (m_.rule_ == Rule::Euclidean) {
        // Over the shared species, then what each relevé has alone: the
        // same sums in the same order from either end of the pair.
        double differences = 0, coveredHere = 0, coveredThere = 0;
        for (std::size_t k = b; k < e; ++k) {
            const double a = x[s[k]];
            // A species that i lacks is left out of all three sums, so its square stays in what
            // remains for j. For (3, 1, 0) and (3, 0, 2) the differences are 0, here is 10 - 9 = 1
            // and alone is 13 - 9 = 4, giving the squared distance 5.
            const double there = a != 0 ? v[k] : 0.0;
            const double diff = a - there;
            differences += diff * diff;
            coveredHere += a * a;
            coveredThere += there * there;
        }
        double here = m_.square_[static_cast<std::size_t>(i_)] - coveredHere;
        double alone = m_.square_[static_cast<std::size_t>(j)] - coveredThere;
        // Floating-point addition depends on its order, so the remainder of the lower-numbered
        // relevé is added first whichever end the cursor stands on.
        if (i_ > j) std::swap(here, alone);
        return differences + here + alone;
    }
    double p = 0;
    for (std::size_t k = b; k < e; ++k) p += x[s[k]] * v[k];
    return p;
}

double PairMeasure::Cursor::resemblanceTo(std::int32_t j) const { return m_.resemblance(i_, j, shared(j)); }

double PairMeasure::Cursor::distanceTo(std::int32_t j) const {
    // Answered without the formula, where rounding could leave a relevé slightly away from itself.
    if (j == i_) return 0;
    return m_.distance(i_, j, shared(j));
}

// q must be what shared() gives for this rule: a sum of minima, a squared distance or a sum of
// products. Some rules return a similarity and others a dissimilarity; distance() evens that out.
double PairMeasure::resemblance(std::int32_t i, std::int32_t j, double q) const {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    const double species = data_.species;
    const auto bray = [&] {
        const double total = sum_[a] + sum_[b];
        // Sums 10 and 6 with shared minima 4 give (16 - 8) / 16 = 0.5. Two empty relevés count as
        // alike, and the clamp removes a rounding result below zero.
        return total > 0 ? std::max(0.0, total - 2 * q) / total : 0.0;
    };
    const auto correlation = [&] {
        const double product = spread_[a] * spread_[b];
        // A row of one value throughout has no spread and no defined correlation. Two such rows
        // with equal sums count as fully correlated, other pairs as uncorrelated, apart from a
        // relevé with itself.
        if (!(product > 0)) return i == j || (spread_[a] == 0 && spread_[b] == 0 && sum_[a] == sum_[b]) ? 1.0 : 0.0;
        return (q - sum_[a] * sum_[b] / species) / std::sqrt(product);
    };
    switch (rule_) {
        case Rule::Bray: return bray();
        case Rule::Jaccard: {
            const double d = bray();
            // Jaccard follows from Bray without another pass over the cells: 0.5 becomes 1 / 1.5,
            // about 0.667.
            return 2 * d / (1 + d);
        }
        // The sum of |x - y| equals both sums less twice the minima, so the min kernel serves here
        // too.
        case Rule::Manhattan: return std::max(0.0, sum_[a] + sum_[b] - 2 * q);
        case Rule::Gower: return species > 0 ? std::max(0.0, sum_[a] + sum_[b] - 2 * q) / species : 0.0;
        case Rule::Euclidean: return std::sqrt(std::max(0.0, q));
        case Rule::OneMinusCorrelation: return 1 - correlation();
        case Rule::CrossProduct: return q;
        // Expands the product of two rows, each less the species means, into terms already cached.
        case Rule::Centred: return q - centre_[a] - centre_[b] + meanSquares_;
        case Rule::Covariance: return species > 1 ? (q - sum_[a] * sum_[b] / species) / (species - 1) : 0.0;
        case Rule::Correlation: return correlation();
        case Rule::Ochiai: {
            const double product = square_[a] * square_[b];
            // Two empty relevés are at 0, an empty one against a filled one at 1.
            if (!(product > 0)) return square_[a] == square_[b] ? 0.0 : 1.0;
            return 1 - q / std::sqrt(product);
        }
        case Rule::VanDerMaarel: {
            const double total = square_[a] + square_[b];
            return total > 0 ? 1 - 2 * q / total : 0.0;
        }
    }
    return 0;
}

// Similarities become distances through s_ii + s_jj - 2 s_ij; rules that already give a
// dissimilarity pass through the default. The clamps keep rounding from putting a negative number
// under a root.
double PairMeasure::distance(std::int32_t i, std::int32_t j, double q) const {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    const double species = data_.species;
    switch (rule_) {
        case Rule::CrossProduct:
        // Centring shifts both rows by the same means, which cancel in the difference, so raw
        // squares and products do. Squares 25 and 25 with product 24 give sqrt(2).
        case Rule::Centred:
            // s_ii + s_jj - 2 s_ij is the squared Euclidean distance for both.
            return std::sqrt(std::max(0.0, square_[a] + square_[b] - 2 * q));
        case Rule::Covariance:
            if (species <= 1) return 0;
            // The standard deviation of the difference of the two rows over the species, with the
            // same divisor as the covariance.
            return std::sqrt(std::max(0.0, (spread_[a] + spread_[b] - 2 * (q - sum_[a] * sum_[b] / species)) / (species - 1)));
        case Rule::Correlation: return std::sqrt(std::max(0.0, 2 - 2 * resemblance(i, j, q)));
        // The resemblance here is already 1 minus the cosine, so doubling it gives the squared
        // chord: a cosine of 0.5 yields distance 1.
        case Rule::Ochiai: return std::sqrt(std::max(0.0, 2 * resemblance(i, j, q)));
        default: return std::max(0.0, resemblance(i, j, q));
    }
}

}  // namespace kavro
