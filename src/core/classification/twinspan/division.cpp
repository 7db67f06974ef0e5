/*
 * Divides rows into halves along their first ordination axis, again and again, as a binary tree in
 * which group g has the children 2g and 2g + 1. divideRows goes level by level and has divideGroup
 * extract a group's matrix, find and sharpen the axis, orient it, cut it into zones and perhaps
 * choose indicator columns. One Workspace serves these calls, and its users must clear the marks
 * they set. Orientation reads the members of neighbouring groups, so a level has to be complete
 * before the next one starts.
 */
#include "core/classification/twinspan/division.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kavro {

namespace {

// The method's constants were single-precision numbers used in double
// arithmetic; the results depend on them to the last bits, so they stay so.
constexpr double single(float value) { return static_cast<double>(value); }

constexpr double kFrequencyCap = single(0.2f);
constexpr double kWeightFloor = single(0.01f);
constexpr double kFailFloor = single(1e-5f);
// Length of the remainder below which firstAxis takes its vector as converged; kPassLimit ends the
// iteration otherwise.
constexpr double kConverged = single(5e-6f);
constexpr double kBreakdown = 1e-10;
constexpr int kPassLimit = 999;
// Width of the central band as a share of the axis range: an axis from 0 to 10 has the band 4 to
// 6.
constexpr double kCentralBand = single(0.2f);
// Keeps the divisor in sideWeights above 0 when the two cut points coincide; kZoneOffset does the
// same for zone widths.
constexpr double kEtaOffset = single(1e-10f);
constexpr double kPreferenceFloor = single(0.001f);
constexpr double kTotalOffset = single(1e-7f);
constexpr double kPreferenceScale = single(0.3f);
constexpr double kZoneOffset = single(1e-10f);
// Least difference between the two sides' shares for a column to become an indicator;
// kIndicatorSlack lets through one that rounding leaves just short.
constexpr double kIndicatorMinimum = single(0.1f);
constexpr double kIndicatorSlack = single(1e-7f);
// 4 / (8 + 0.001) as the single-precision number it was.
constexpr double kIndicatorBand = static_cast<double>(4.0f / (8.0f + 0.001f));

// One group's rows and the columns present in them, renumbered from 0 in
// the order of the global column numbers.
struct GroupMatrix {
    std::int32_t rows = 0;
    std::vector<std::int64_t> start;
    std::vector<std::int32_t> column;  // local
    std::vector<std::int32_t> global;  // global number of each local column
    std::vector<double> rowWeight;
    std::vector<double> baseWeight;  // per local column
};

// Scratch arrays sized for the whole matrix and made once, so a small group does not pay for all
// columns. Between uses localOf must be -1 and unitInGroup 0 throughout; unitTotal is reset by its
// user before it is read.
struct Workspace {
    std::vector<std::int32_t> localOf;  // per global column, -1 when absent
    std::vector<double> unitTotal;      // per unit
    std::vector<char> unitInGroup;
};

GroupMatrix groupMatrix(const DivisionMatrix& m, const std::vector<std::int32_t>& members, Workspace& work) {
    GroupMatrix g;
    g.rows = static_cast<std::int32_t>(members.size());
    std::int64_t entries = 0;
    for (const auto i : members) {
        for (auto e = m.start[i]; e < m.start[i + 1]; ++e) {
            const auto p = m.column[e];
            // The 0 is just a mark for seen. Local numbers can be given after the sort, when the
            // group's columns are complete: rows with columns 7, 3 and 3, 9 have global 3, 7, 9
            // and local entries 1, 0, 0, 2.
            if (work.localOf[p] < 0) {
                work.localOf[p] = 0;
                g.global.push_back(p);
            }
        }
        entries += m.start[i + 1] - m.start[i];
    }
    std::sort(g.global.begin(), g.global.end());
    for (std::size_t k = 0; k < g.global.size(); ++k) work.localOf[g.global[k]] = static_cast<std::int32_t>(k);
    g.start.reserve(members.size() + 1);
    g.column.reserve(static_cast<std::size_t>(entries));
    g.rowWeight.reserve(members.size());
    g.start.push_back(0);
    for (const auto i : members) {
        for (auto e = m.start[i]; e < m.start[i + 1]; ++e) g.column.push_back(work.localOf[m.column[e]]);
        g.start.push_back(static_cast<std::int64_t>(g.column.size()));
        g.rowWeight.push_back(m.rowWeight[i]);
    }
    g.baseWeight.reserve(g.global.size());
    for (const auto p : g.global) {
        g.baseWeight.push_back(m.baseWeight[p]);
        // Puts back the -1 that the next group expects.
        work.localOf[p] = -1;
    }
    return g;
}

// found stays false when no axis of useful strength exists, and x is then not to be used;
// otherwise x has one score per row of the group.
struct Axis {
    bool found = false;
    double eigenvalue = 0;
    std::vector<double> x;
};

// The group's cells weighted for the ordination: rare columns downweighted,
// with the row and column totals, and the averaging steps over them.
class WeightedCells {
public:
    explicit WeightedCells(const GroupMatrix& g)
        : g_(g), rows_(static_cast<std::size_t>(g.rows)), cols_(g.global.size()), cell_(g.column.size()),
          r_(rows_, 0.0), k_(cols_, 0.0), columnSum_(cols_) {
        double rowSum = 0;
        for (const double w : g.rowWeight) rowSum += w;
        std::vector<double> frequency(cols_, 0.0);
        for (std::size_t i = 0; i < rows_; ++i)
            for (auto e = g.start[i]; e < g.start[i + 1]; ++e) frequency[g.column[e]] += g.rowWeight[i];
        std::vector<double> kappa(cols_);
        for (std::size_t p = 0; p < cols_; ++p) {
            const double f = frequency[p] / rowSum;
            kappa[p] = g.baseWeight[p] * (std::min(f, kFrequencyCap) / kFrequencyCap * (1 - kWeightFloor) + kWeightFloor);
        }
        for (std::size_t i = 0; i < rows_; ++i)
            for (auto e = g.start[i]; e < g.start[i + 1]; ++e) {
                const auto p = static_cast<std::size_t>(g.column[e]);
                // Cells are presences, so the weight of a cell is that of its row times that of
                // its column.
                cell_[e] = g.rowWeight[i] * kappa[p];
                r_[i] += cell_[e];
                k_[p] += cell_[e];
            }
        for (const double v : k_) total_ += v;
    }

    std::size_t rows() const { return rows_; }
    double total() const { return total_; }
    double r(std::size_t i) const { return r_[i]; }

    // Rows to columns and back: out = cells x (cells' x in / column totals).
    void average(const std::vector<double>& in, std::vector<double>& out) {
        std::fill(columnSum_.begin(), columnSum_.end(), 0.0);
        for (std::size_t i = 0; i < rows_; ++i)
            for (auto e = g_.start[i]; e < g_.start[i + 1]; ++e) columnSum_[g_.column[e]] += cell_[e] * in[i];
        // Turns the sums into column averages by means of the column totals from the constructor.
        for (std::size_t p = 0; p < cols_; ++p) columnSum_[p] /= k_[p];
        for (std::size_t i = 0; i < rows_; ++i) {
            double sum = 0;
            for (auto e = g_.start[i]; e < g_.start[i + 1]; ++e) sum += cell_[e] * columnSum_[g_.column[e]];
            // Left undivided by the row total: dot needs the plain sum, and callers that want the
            // average divide by r(i) themselves.
            out[i] = sum;
        }
    }
    double dot(const std::vector<double>& a, const std::vector<double>& b) const {
        double s = 0;
        for (std::size_t i = 0; i < rows_; ++i) s += a[i] * b[i];
        return s;
    }
    // Length with the row totals as weights, the measure in which the Lanczos vectors are scaled
    // to 1.
    double rNorm(const std::vector<double>& a) const {
        double s = 0;
        for (std::size_t i = 0; i < rows_; ++i) s += r_[i] * a[i] * a[i];
        return std::sqrt(s);
    }
    static double sum(const std::vector<double>& a) {
        double s = 0;
        for (const double v : a) s += v;
        return s;
    }

private:
    const GroupMatrix& g_;
    std::size_t rows_;
    std::size_t cols_;
    std::vector<double> cell_;
    std::vector<double> r_, k_;
    double total_ = 0;
    std::vector<double> columnSum_;
};

// The 4 x 4 tridiagonal problem (diagonal d, off-diagonal o): its leading
// vector, by power iteration on its square.
std::array<double, 4> tridiagonalVector(const std::array<double, 4>& d, const std::array<double, 3>& o) {
    const auto times = [&](const std::array<double, 4>& z) {
        return std::array<double, 4>{d[0] * z[0] + o[0] * z[1], o[0] * z[0] + d[1] * z[1] + o[1] * z[2],
                                     o[1] * z[1] + d[2] * z[2] + o[2] * z[3], o[2] * z[2] + d[3] * z[3]};
    };
    std::array<double, 4> z{1.0, single(0.1f), single(0.01f), single(0.001f)};
    const double tolerance = single(5e-6f) * single(0.05f);
    for (int step = 1; step <= 100; ++step) {
        const auto h = times(z);
        // Multiplying twice makes the eigenvalues squares, so a negative one cannot flip the sign
        // from step to step. The length e then tends to the square of the leading eigenvalue, and
        // its root to the size of that eigenvalue.
        auto next = times(h);
        const double e = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2] + next[3] * next[3]);
        for (auto& v : next) v /= e;
        z = next;
        // Every fifth step compares z with the single product h scaled by that root; once the
        // vector has settled the two agree. After 100 steps the last vector is taken as it is.
        if (step % 5 == 0) {
            const double root = std::sqrt(e);
            double gap = 0;
            for (int j = 0; j < 4; ++j) gap += (z[j] - h[j] / root) * (z[j] - h[j] / root);
            if (std::sqrt(gap) < tolerance) break;
        }
    }
    return z;
}

// The Lanczos vectors after x and v2 (v3, v4, when they do not break down)
// and the tridiagonal problem's entries past the first.
struct LanczosTail {
    double a2 = 0, b2 = 0, a3 = 0, b3 = 0, a4 = 0;
    bool have3 = false, have4 = false;
};

// Each new vector is the averaged last one less its weighted mean and its parts along the earlier
// vectors, scaled to length 1. An early return leaves the entries not yet reached at 0, which
// reduces the 4 x 4 problem to a smaller one, and have3 and have4 say which vectors may be used.
LanczosTail lanczosTail(WeightedCells& w, const std::vector<double>& x, const std::vector<double>& v2,
                        std::vector<double>& v3, std::vector<double>& v4, std::vector<double>& u) {
    const std::size_t rows = w.rows();
    LanczosTail t;
    w.average(v2, u);
    t.a2 = w.dot(u, v2);
    const double b13 = w.dot(u, x);
    // Written as a negation so that a NaN ends the extension too.
    if (!(t.a2 >= kFailFloor)) return t;
    // The sum of u over the total is the weighted mean of u / r. Taking it off keeps the vector
    // free of the constant solution, which averaging would otherwise bring back.
    double shift = WeightedCells::sum(u) / w.total();
    for (std::size_t i = 0; i < rows; ++i) v3[i] = u[i] / w.r(i) - shift - t.a2 * v2[i] - b13 * x[i];
    t.b2 = w.rNorm(v3);
    // A remainder this short is rounding noise, and dividing by its length would blow it up into a
    // false direction. Setting b2 to 0 uncouples the rest.
    if (t.b2 < kBreakdown) {
        t.b2 = 0;
        return t;
    }
    for (auto& v : v3) v /= t.b2;
    t.have3 = true;
    w.average(v3, u);
    t.a3 = w.dot(u, v3);
    const double b14 = w.dot(u, x);
    const double b24 = w.dot(u, v2);
    if (!(t.a3 >= kFailFloor)) return t;
    shift = WeightedCells::sum(u) / w.total();
    for (std::size_t i = 0; i < rows; ++i) v4[i] = u[i] / w.r(i) - (shift + t.a3 * v3[i] + b14 * x[i] + b24 * v2[i]);
    t.b3 = w.rNorm(v4);
    if (t.b3 < kBreakdown) {
        t.b3 = 0;
        return t;
    }
    for (auto& v : v4) v /= t.b3;
    t.have4 = true;
    w.average(v4, u);
    t.a4 = w.dot(u, v4);
    return t;
}

// The first axis by the restarted four-step Lanczos-type iteration, stopped
// at its tolerance as the method prescribes (the refinement sees the
// vector it returns, not the exact eigenvector).
Axis firstAxis(const GroupMatrix& g) {
    WeightedCells w(g);
    const std::size_t rows = w.rows();
    Axis axis;
    std::vector<double>& x = axis.x;
    x.resize(rows);
    // The start vector rises with the row number. As the iteration stops at a tolerance, the
    // returned scores depend in their last digits on the order of the rows.
    for (std::size_t i = 0; i < rows; ++i) x[i] = static_cast<double>(i + 1);
    x[0] = single(1.1f);
    std::vector<double> u(rows), v2(rows), v3(rows), v4(rows);
    for (int pass = 0;; ++pass) {
        // Averaging leaves a constant vector unchanged, so without this centring the iteration
        // would be drawn to that trivial solution. Scaling comes second, since centring changes
        // the length.
        double mean = 0;
        for (std::size_t i = 0; i < rows; ++i) mean += w.r(i) * x[i];
        mean /= w.total();
        for (auto& v : x) v -= mean;
        const double norm = w.rNorm(x);
        for (auto& v : x) v /= norm;

        w.average(x, u);
        const double a1 = w.dot(u, x);
        // NaN fails this test as well, for instance after division by a norm of 0, and the axis is
        // returned as not found.
        if (!(a1 > kFailFloor)) return axis;
        const double shift = WeightedCells::sum(u) / w.total();
        // What is left of the averaged x after its mean and its part along x; for an exact
        // eigenvector this is 0, so its length b1 measures the error.
        for (std::size_t i = 0; i < rows; ++i) v2[i] = u[i] / w.r(i) - shift - a1 * x[i];
        const double b1 = w.rNorm(v2);
        // The x returned is the centred and scaled one to which a1 belongs. Running out of passes
        // also counts as found.
        if (b1 < kConverged || pass > kPassLimit) {
            axis.found = true;
            axis.eigenvalue = a1;
            return axis;
        }
        for (auto& v : v2) v /= b1;

        const LanczosTail t = lanczosTail(w, x, v2, v3, v4, u);
        const std::array<double, 4> z = tridiagonalVector({a1, t.a2, t.a3, t.a4}, {b1, t.b2, t.b3});
        // Restarts from the best combination of the vectors. v3 and v4 may hold leftovers when
        // their flags are not set, hence the tests.
        for (std::size_t i = 0; i < rows; ++i) {
            double v = z[0] * x[i] + z[1] * v2[i];
            if (t.have3) v += z[2] * v3[i];
            if (t.have4) v += z[3] * v4[i];
            x[i] = v;
        }
    }
}

struct Extent {
    double min = 0;
    double max = 0;
};

// Starts from the first score, so x must not be empty.
Extent extent(const std::vector<double>& x) {
    Extent e{x[0], x[0]};
    for (const double v : x) {
        e.min = std::min(e.min, v);
        e.max = std::max(e.max, v);
    }
    return e;
}

// Weights of the rows on either side of the cut points t1 < t2: full beyond
// them, falling linearly to 0 at their middle. Sums per column and side.
struct Sides {
    std::vector<double> positive;  // per local column
    std::vector<double> negative;
    double positiveTotal = 0;
    double negativeTotal = 0;
};

Sides sideWeights(const GroupMatrix& g, const std::vector<double>& x, double t1, double t2) {
    const double mu = (t1 + t2) / 2;
    const double eta = (t2 - t1) / 2 + kEtaOffset;
    Sides s;
    s.positive.assign(g.global.size(), 0.0);
    s.negative.assign(g.global.size(), 0.0);
    for (std::int32_t i = 0; i < g.rows; ++i) {
        // With t1 = 4 and t2 = 6 the middle is 5: a row at 5.5 counts half on the positive side,
        // one at 9 in full. A row exactly in the middle goes to the negative side with weight 0.
        const double side = std::clamp((x[i] - mu) / eta, -1.0, 1.0);
        const bool positive = side > 0;
        const double weight = g.rowWeight[i] * std::abs(side);
        auto& sums = positive ? s.positive : s.negative;
        (positive ? s.positiveTotal : s.negativeTotal) += weight;
        for (auto e = g.start[i]; e < g.start[i + 1]; ++e) sums[g.column[e]] += weight;
    }
    return s;
}

double share(double part, double total) { return total > 0 ? part / total : 0.0; }

// One polarisation of the axis by the columns' preference for its ends.
void refine(const GroupMatrix& g, std::vector<double>& x) {
    // Scores each column by how strongly it prefers one end of the present axis, then replaces the
    // row scores by what their columns say. The central rows count less in judging the preference,
    // as sideWeights fades them out.
    const Extent e = extent(x);
    const double mu0 = (e.max + e.min) * 0.5;
    const double eta0 = (e.max - e.min) * 0.5 * kCentralBand;
    const Sides s = sideWeights(g, x, mu0 - eta0, mu0 + eta0);
    const auto cols = g.global.size();
    std::vector<double> score(cols), lambda(cols);
    for (std::size_t p = 0; p < cols; ++p) {
        const double v = share(s.positive[p], s.positiveTotal);
        const double u = share(s.negative[p], s.negativeTotal);
        // Preference from -1 to 1, cut at 0.5 below: shares of 0.6 and 0.2 give 0.4 / 0.8 = 0.5,
        // so a ratio of three to one already counts in full.
        double pi = v + u > 0 ? (v - u) / (v + u) : 0.0;
        const double phi = std::min(v + u, kFrequencyCap);
        pi = std::clamp(pi, -0.5, 0.5);
        // Near-zero preferences become positive whatever their sign, so no score is 0 and the
        // result is not symmetric in the direction of x.
        if (std::abs(pi) < kPreferenceFloor) pi = kPreferenceFloor;
        score[p] = pi / 0.5;
        const double q = std::abs(pi) / 0.5;
        const double q2 = q * q;
        // The fourth power all but removes weak preferences: a column at half the full preference
        // keeps 1/16 of its weight. Rare columns are weighted down as well, here without a floor.
        lambda[p] = g.baseWeight[p] * (phi / kFrequencyCap) * (q2 * q2);
    }
    std::vector<double> z(static_cast<std::size_t>(g.rows));
    double largest = 0;
    for (std::int32_t i = 0; i < g.rows; ++i) {
        double sum = 0;
        for (auto e2 = g.start[i]; e2 < g.start[i + 1]; ++e2) sum += lambda[g.column[e2]] * score[g.column[e2]];
        z[i] = sum;
        largest = std::max(largest, std::abs(sum));
    }
    for (std::int32_t i = 0; i < g.rows; ++i) {
        double weighted = 0, weights = 0;
        for (auto e2 = g.start[i]; e2 < g.start[i + 1]; ++e2) {
            const auto p = g.column[e2];
            weighted += g.baseWeight[p] * score[p];
            weights += g.baseWeight[p];
        }
        // Adds two views of the row: the sum over strongly preferential columns, scaled by the
        // largest in the group to -1 to 1, and the mean score of its columns by base weight. A
        // part without a divisor counts as 0.
        x[i] = (largest > 0 ? z[i] / largest : 0.0) + (weights > 0 ? weighted / weights : 0.0);
    }
}

struct CutPoints {
    double min = 0, max = 0, mid = 0, lo = 0, hi = 0;
    // Mirrors the points when x is negated. The ends trade places so that min, lo, mid, hi and max
    // still rise: lo 4 and hi 6 become -6 and -4.
    void negate() {
        *this = CutPoints{-max, -min, -mid, -hi, -lo};
    }
};

CutPoints cutPoints(const std::vector<double>& x) {
    const Extent e = extent(x);
    CutPoints c;
    c.min = e.min;
    c.max = e.max;
    c.mid = 0.5 * (e.min + e.max);
    const double half = 0.5 * kCentralBand * (e.max - e.min);
    c.lo = c.mid - half;
    c.hi = c.mid + half;
    return c;
}

// Resemblance of neighbour set R to the positive half (positive score) or
// the negative half of the group.
class NeighbourScore {
public:
    NeighbourScore(const DivisionMatrix& m, const GroupMatrix& g, const std::vector<std::int32_t>& members,
                   const std::vector<double>& x, double mid, Workspace& work)
        : m_(m), work_(work) {
        // The units present in the group, in the order of their first column.
        for (const auto p : g.global) {
            // The marks in unitInGroup belong to this object until its destructor clears them, so
            // two of them must not live on one Workspace at the same time.
            const auto unit = m.columnUnit[p];
            if (!work.unitInGroup[unit]) {
                work.unitInGroup[unit] = 1;
                units_.push_back(unit);
            }
        }
        std::vector<std::int32_t> negative, positive;
        for (std::int32_t i = 0; i < g.rows; ++i) {
            // A row exactly at mid is counted in both halves.
            if (x[i] <= mid) negative.push_back(members[i]);
            if (x[i] >= mid) positive.push_back(members[i]);
        }
        negativeWeight_ = totals(negative, negativeTotals_);
        positiveWeight_ = totals(positive, positiveTotals_);
    }
    ~NeighbourScore() {
        for (const auto unit : units_) work_.unitInGroup[unit] = 0;
    }
    NeighbourScore(const NeighbourScore&) = delete;
    NeighbourScore& operator=(const NeighbourScore&) = delete;

    // Compares the neighbour's mean amount per unit with the two halves: units that prefer the
    // positive half add to the score, the others subtract. The factor w gives heavier neighbours
    // more say, which matters when divideGroup adds two scores.
    double score(const std::vector<std::int32_t>& neighbour) {
        std::vector<double> t;
        const double w = totals(neighbour, t);
        // Without weight on one of the three sides there is nothing to compare, and 0 leaves the
        // direction open.
        if (!(w > 0) || !(negativeWeight_ > 0) || !(positiveWeight_ > 0)) return 0;
        double yN = 0, yP = 0, yI = 0, xN = 0, xP = 0, xI = 0;
        for (std::size_t k = 0; k < units_.size(); ++k) {
            const double a0 = negativeTotals_[k] / negativeWeight_;
            const double a1 = positiveTotals_[k] / positiveWeight_;
            const double a = t[k] / w;
            // Means of 0.2 and 0.3 differ by 0.1 / 0.5 = 0.2, which over 0.3 is 0.67 and to the
            // fourth power about 0.2: a fifth of the unit's amount counts as preferential, the
            // rest as indifferent. The offset added in totals keeps the divisor above 0.
            const double ratio = std::min(1.0, std::abs(a0 - a1) / (a0 + a1) / kPreferenceScale);
            const double r2 = ratio * ratio;
            const double pi = r2 * r2;
            if (a1 > a0) {
                yP += pi * a;
                xP += pi * (a0 + a1);
            } else {
                yN += pi * a;
                xN += pi * (a0 + a1);
            }
            yI += (1 - pi) * a;
            xI += (1 - pi) * (a0 + a1);
        }
        double indifferent = yI;
        // Indifferent amounts speak for the half with the smaller preferential sum, in proportion
        // to the gap between the two sums. With xP = 3, xN = 1 and xI = 4 they enter as -0.5 yI;
        // with equal sums and xI not 0 they drop out.
        if (xP > xN) {
            indifferent = -yI * (xI != 0 ? std::min(1.0, (xP - xN) / xI) : 1.0);
        } else if (xI != 0) {
            indifferent = yI * std::min(1.0, (xN - xP) / xI);
        }
        return (yP - yN + indifferent) * w;
    }

private:
    // Per unit of the group (in units_ order) the offset plus the base
    // weights of its columns in the rows; returns the rows' weight.
    double totals(const std::vector<std::int32_t>& rows, std::vector<double>& out) {
        // Resets the group's own units and no others, so the loop below must skip columns of units
        // outside the group.
        for (const auto unit : units_) work_.unitTotal[unit] = 0;
        double weight = 0;
        for (const auto i : rows) {
            const double rho = m_.rowWeight[i];
            weight += rho;
            for (auto e = m_.start[i]; e < m_.start[i + 1]; ++e) {
                const auto p = m_.column[e];
                const auto unit = m_.columnUnit[p];
                if (work_.unitInGroup[unit]) work_.unitTotal[unit] += rho * m_.baseWeight[p];
            }
        }
        out.resize(units_.size());
        for (std::size_t k = 0; k < units_.size(); ++k) out[k] = kTotalOffset + work_.unitTotal[units_[k]];
        return weight;
    }

    const DivisionMatrix& m_;
    Workspace& work_;
    std::vector<std::int32_t> units_;
    std::vector<double> negativeTotals_, positiveTotals_;
    double negativeWeight_ = 0, positiveWeight_ = 0;
};

// Numbers the axis in 16 zones: 1 to 4 below the band, 5 to 12 across it, 13 to 16 above. With the
// band 4 to 6 and a width of about 0.25, a score of 5.1 is 1.1 / 0.25 = 4.4 widths in and lands in
// zone 4 + 5 = 9. The clamp keeps scores at an edge in their own part despite rounding.
int zoneOf(double x, const CutPoints& c, double d1, double d2, double d3) {
    const auto step = [](double offset, double width, int most) {
        const double t = std::trunc(offset / width) + 1;
        return static_cast<int>(std::clamp(t, 1.0, static_cast<double>(most)));
    };
    if (x < c.lo) return step(x - c.min, d1, 4);
    if (x > c.hi) return 12 + step(x - c.hi, d3, 4);
    return 4 + step(x - c.lo, d2, 8);
}

// One way to use the indicators: the first n of them, a score above t meaning positive, and zones
// z - 3 to z as the band where the score decides. miss counts the rows outside the band whose
// score contradicts their side.
struct Choice {
    int miss = 0;
    float balance = 0;
    int t = 0;
    int z = 0;
    int n = 0;
};

// Indicator columns of the group (section "candidate list"), then the
// number of them, the band and the threshold that misclassify least.
void chooseIndicators(const DivisionMatrix& m, const GroupMatrix& g, const std::vector<double>& x,
                      const CutPoints& c, const std::vector<int>& zone, int maxIndicators,
                      std::vector<DivisionIndicator>& chosen, Choice& best, std::vector<int>& score) {
    // Takes a band about half as wide as the central one for judging the columns: for lo 4 and hi
    // 6 the cut points are close to 4.5 and 5.5.
    const double t1 = c.mid - 0.5 * (c.hi - c.lo) * kIndicatorBand;
    const double t2 = 2 * c.mid - t1;
    const Sides s = sideWeights(g, x, t1, t2);
    const auto cols = g.global.size();
    struct Candidate {
        std::int64_t key;
        std::int32_t local;
        double difference;
    };
    std::vector<Candidate> candidates(cols);
    for (std::size_t p = 0; p < cols; ++p) {
        const double d = share(s.positive[p], s.positiveTotal) - share(s.negative[p], s.negativeTotal);
        // Ranks differences in steps of 0.002, so 0.3011 and 0.3019 both have key 150. The stable
        // sort leaves such ties in the order of the global column numbers.
        candidates[p] = {static_cast<std::int64_t>(std::trunc(500 * std::abs(d))), static_cast<std::int32_t>(p), d};
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key > b.key; });
    std::vector<std::int32_t> units;
    std::vector<std::int32_t> indicatorLocal;
    for (const auto& cand : candidates) {
        if (static_cast<int>(chosen.size()) >= maxIndicators) break;
        const auto global = g.global[cand.local];
        const auto unit = m.columnUnit[global];
        // Of the columns of one unit, at most the best ranked becomes an indicator.
        if (std::find(units.begin(), units.end(), unit) != units.end()) continue;
        if (kIndicatorMinimum - std::abs(cand.difference) > kIndicatorSlack) continue;
        units.push_back(unit);
        chosen.push_back({global, cand.difference >= 0 ? 1 : -1});
        indicatorLocal.push_back(cand.local);
    }
    // best and score stay as they came; divideGroup sees the empty list and cuts by zone alone.
    if (chosen.empty()) return;

    // Which chosen columns each row holds.
    std::vector<std::uint32_t> held(static_cast<std::size_t>(g.rows), 0);
    std::vector<int> slot(cols, -1);
    for (std::size_t k = 0; k < indicatorLocal.size(); ++k) slot[indicatorLocal[k]] = static_cast<int>(k);
    for (std::int32_t i = 0; i < g.rows; ++i)
        for (auto e = g.start[i]; e < g.start[i + 1]; ++e)
            if (slot[g.column[e]] >= 0) held[i] |= 1u << slot[g.column[e]];

    const int count = static_cast<int>(chosen.size());
    std::vector<int> running(static_cast<std::size_t>(g.rows), 0);
    bool any = false;
    int negatives = 0, positives = 0;
    // counts[zone][score + 15]
    std::array<std::array<int, 31>, 17> counts{};
    // Tries the first n indicators for growing n. running gains one column's sign per round, so
    // the scores need not be summed anew.
    for (int n = 1; n <= count; ++n) {
        const int sign = chosen[n - 1].sign;
        (sign > 0 ? positives : negatives) += 1;
        for (auto& row : counts) row.fill(0);
        for (std::int32_t i = 0; i < g.rows; ++i) {
            if (held[i] & (1u << (n - 1))) running[i] += sign;
            // The caller allows at most 15 indicators, so scores lie in -15 to 15 and the index in
            // 0 to 30; the same limit keeps the bits of held within 32.
            ++counts[zone[i]][running[i] + 15];
        }
        Choice here;
        bool first = true;
        int hereIA = 0, hereIB = 0;
        // Slides a band of four zones over the central eight, from zones 5 to 8 (z = 8) to zones 9
        // to 12 (z = 12). Rows inside the band are neither missed nor counted for the balance.
        for (int z = 8; z <= 12; ++z) {
            for (int t = -negatives; t <= positives; ++t) {
                int miss = 0, a = 0, b = 0;
                for (int zn = 1; zn <= 16; ++zn) {
                    for (int sc = -count; sc <= count; ++sc) {
                        const int k = counts[zn][sc + 15];
                        if (k == 0) continue;
                        if (zn <= z - 4) {
                            a += k;
                            if (sc > t) miss += k;
                        } else if (zn > z) {
                            b += k;
                            if (sc <= t) miss += k;
                        }
                    }
                }
                // 0 when as many rows lie below the band as above it, near 1 when almost all are
                // on one side.
                const float balance = static_cast<float>(std::abs(a - b)) / static_cast<float>(a + b);
                const int ia = std::abs(t), ib = std::abs(21 - 2 * z);
                // Fewest misses win, then the better balance, then a threshold nearer 0 or a z
                // nearer 10.5. Either of these last two is enough, so the outcome depends on the
                // order in which z and t are tried, and the loops must keep it.
                const bool better = first || miss < here.miss ||
                                    (miss == here.miss && (balance < here.balance ||
                                                           (balance == here.balance && (ia < hereIA || ib < hereIB))));
                if (better) {
                    here = {miss, balance, t, z, n};
                    hereIA = ia;
                    hereIB = ib;
                    first = false;
                }
            }
        }
        // More indicators must strictly lower the misses; on a tie the smaller set stays.
        if (!any || here.miss < best.miss) {
            best = here;
            any = true;
        }
    }
    // running already includes indicators beyond best.n, so the scores are rebuilt from the held
    // bits for those that remain.
    chosen.resize(static_cast<std::size_t>(best.n));
    score.assign(static_cast<std::size_t>(g.rows), 0);
    for (std::int32_t i = 0; i < g.rows; ++i)
        for (int k = 0; k < best.n; ++k)
            if (held[i] & (1u << k)) score[i] += chosen[k].sign;
}

struct Split {
    bool made = false;
    DivisionRecord record;
    std::vector<char> positive;  // per member
};

// Returns with made false when the group cannot be divided, and the caller then leaves it as a
// final group.
Split divideGroup(const DivisionMatrix& m, const DivisionHierarchy& h, std::int32_t group, const DivisionOptions& options,
                  Workspace& work) {
    Split split;
    const auto& members = h.members[group];
    const GroupMatrix g = groupMatrix(m, members, work);
    Axis axis = firstAxis(g);
    if (!axis.found) return split;
    std::vector<double>& x = axis.x;
    {
        const Extent e = extent(x);
        // Turns the axis so that its longer end is positive. This has to precede refine, which
        // treats the two directions differently for near-zero preferences.
        if (e.max <= -e.min)
            for (auto& v : x) v = -v;
    }
    refine(g, x);
    refine(g, x);
    CutPoints c = cutPoints(x);
    // Stops when the refined scores are all equal, as there is then nothing to cut.
    if (!(c.max > c.min)) return split;

    if (group > 1) {
        NeighbourScore neighbours(m, g, members, x, c.mid, work);
        // The sibling differs in the last bit: for group 6 it is 7, and the sibling of its parent
        // 3 is group 2, used below with half the weight. Group 1 has neither.
        double d = neighbours.score(h.members[group ^ 1]);
        if (group >= 4) {
            // The sign accounts for the side on which the parent's sibling lies: for groups 4 and
            // 7 it is the same side as their own sibling, for 5 and 6 the opposite one.
            const double omega = (group % 4 == 0 || group % 4 == 3) ? 0.5 : -0.5;
            d += omega * neighbours.score(h.members[(group / 2) ^ 1]);
        }
        // An even group stands left of its sibling, so its positive half, which becomes the right
        // child, should be the one that resembles the sibling; for an odd group it is the negative
        // half. Similar groups thus end up side by side.
        const bool keep = group % 2 == 0 ? d >= 0 : d <= 0;
        if (!keep) {
            for (auto& v : x) v = -v;
            // The cut points must turn together with x, because the zones are computed from both.
            c.negate();
        }
    }

    const double d1 = (c.lo - c.min) / (4 + kZoneOffset) + kZoneOffset;
    const double d2 = (c.hi - c.lo) / (8 + kZoneOffset) + kZoneOffset;
    const double d3 = (c.max - c.hi) / (4 + kZoneOffset) + kZoneOffset;
    std::vector<int> zone(static_cast<std::size_t>(g.rows));
    for (std::int32_t i = 0; i < g.rows; ++i) zone[i] = zoneOf(x[i], c, d1, d2, d3);

    DivisionRecord& rec = split.record;
    rec.group = group;
    rec.level = groupDepth(group) + 1;
    rec.members = g.rows;
    rec.eigenvalue = axis.eigenvalue;
    split.positive.assign(static_cast<std::size_t>(g.rows), 0);
    Choice best;
    std::vector<int> score;
    if (options.maxIndicators > 0)
        chooseIndicators(m, g, x, c, zone, std::min(options.maxIndicators, 15), rec.indicators, best, score);
    if (rec.indicators.empty()) {
        // Zones from 9 up lie above the middle of the band, so without indicators the axis is
        // simply cut near its middle.
        for (std::int32_t i = 0; i < g.rows; ++i) split.positive[i] = zone[i] >= 9;
    } else {
        for (std::int32_t i = 0; i < g.rows; ++i) {
            // Outside the band the axis decides and the score can merely be counted as a
            // contradiction; inside it the score decides, so no row there is misclassified.
            const bool inBand = zone[i] > best.z - 4 && zone[i] <= best.z;
            split.positive[i] = zone[i] > best.z || (inBand && score[i] > best.t);
            if (split.positive[i] && score[i] <= best.t) ++rec.misclassifiedPositive;
            if (!split.positive[i] && score[i] > best.t) ++rec.misclassifiedNegative;
        }
        // The lowest score that sends a row in the band to the positive side: for t = 0 it is 1.
        rec.threshold = best.t + 1;
    }
    for (const char p : split.positive) (p ? rec.positive : rec.negative) += 1;
    // An empty half would repeat the group as its own child, so such a cut is not made.
    split.made = rec.positive > 0 && rec.negative > 0;
    return split;
}

}  // namespace

DivisionHierarchy divideRows(const DivisionMatrix& m, const DivisionOptions& options, const DivisionProgress& progress) {
    DivisionHierarchy h;
    const auto rows = static_cast<std::size_t>(m.rows);
    h.finalGroup.assign(rows, 0);
    const int maxLevel = std::clamp(options.maxLevel, 0, 20);
    // Slots for the children of the last level too: maxLevel 3 divides groups up to 7 and fills up
    // to 15, so 16 slots. The size is final here, which keeps references to one member list valid
    // while the children's lists grow.
    h.members.resize(std::size_t{2} << maxLevel);
    // Rows without entries stay in group 0 and take no part in the division.
    for (std::int32_t i = 0; i < m.rows; ++i)
        if (m.start[i + 1] > m.start[i]) {
            h.finalGroup[i] = 1;
            h.members[1].push_back(i);
        }
    Workspace work;
    work.localOf.assign(static_cast<std::size_t>(m.columns), -1);
    work.unitTotal.assign(static_cast<std::size_t>(m.units), 0.0);
    work.unitInGroup.assign(static_cast<std::size_t>(m.units), 0);

    const std::int64_t total = static_cast<std::int64_t>(rows) * std::max(maxLevel, 1);
    std::vector<std::int32_t> groups{1};
    for (int level = 1; level <= maxLevel && !groups.empty(); ++level) {
        std::vector<std::int32_t> next;
        // Counts the earlier levels as complete. Groups that were not divided are missing from
        // later levels, and this restart makes up for them.
        std::int64_t done = static_cast<std::int64_t>(rows) * (level - 1);
        for (const auto group : groups) {
            const auto& members = h.members[group];
            if (static_cast<std::int64_t>(members.size()) >= options.minGroupSize) {
                Split split = divideGroup(m, h, group, options, work);
                if (split.made) {
                    for (std::size_t k = 0; k < members.size(); ++k) {
                        const std::int32_t child = 2 * group + (split.positive[k] ? 1 : 0);
                        h.members[child].push_back(members[k]);
                        // Overwritten at each level, so a row ends with the number of the deepest
                        // group it reached.
                        h.finalGroup[members[k]] = child;
                    }
                    // Children are queued left before right, so the next level and the list of
                    // divisions run in ascending group number.
                    next.push_back(2 * group);
                    next.push_back(2 * group + 1);
                    h.divisions.push_back(std::move(split.record));
                }
            }
            done += static_cast<std::int64_t>(members.size());
            if (progress) progress(done, total);
        }
        groups = std::move(next);
    }
    if (progress) progress(total, total);
    return h;
}

}  // namespace kavro
