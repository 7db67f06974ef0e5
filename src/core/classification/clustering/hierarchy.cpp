#include "core/classification/clustering/hierarchy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/util/parallel.h"

// Two engines find each step's closest pair, as R's hclust and agnes do, for
// where distances tie the two break ties by different rules and the rule
// decides the tree:
// - hclust's list of nearest neighbours takes the first of equal pairs it
//   finds: single (on the matrix), complete, average, McQuitty, median,
//   centroid and ward.D2;
// - agnes's scan takes the last of equal pairs it scans: flexible beta, the
//   linkage hclust does not have.
// Both merge by the one Lance-Williams update. Single linkage also has the
// spanning tree, which needs no matrix.

namespace kavro {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One merge as found: the two clusters by their lowest relevé, the height.
struct Join {
    std::int32_t a, b;
    double height;
};

class Reporter {
public:
    Reporter(const ClusteringProgress& progress, std::int64_t total) : progress_(progress), total_(total) {}
    void at(std::int64_t done) {
        if (progress_ && !progress_(std::min(done, total_), total_)) throw ClusteringCancelled{};
    }

private:
    const ClusteringProgress& progress_;
    std::int64_t total_;
};

struct UnionFind {
    explicit UnionFind(std::int32_t n) : parent(static_cast<std::size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
    std::int32_t find(std::int32_t x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            auto& p = parent[static_cast<std::size_t>(x)];
            p = parent[static_cast<std::size_t>(p)];
            x = p;
        }
        return x;
    }
    // The root is the lower of the two, so a cluster is known by its lowest member.
    void join(std::int32_t x, std::int32_t y) {
        x = find(x);
        y = find(y);
        if (x == y) return;
        if (y < x) std::swap(x, y);
        parent[static_cast<std::size_t>(y)] = x;
    }
    std::vector<std::int32_t> parent;
};

// hclust's form: a singleton before a cluster, the earlier of two clusters
// first, the lower of two singletons first; leaves left to right.
Dendrogram dendrogramOf(const std::vector<Join>& joins, std::int32_t n) {
    Dendrogram t;
    std::vector<std::int32_t> node(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) node[static_cast<std::size_t>(i)] = -(i + 1);
    for (std::size_t s = 0; s < joins.size(); ++s) {
        const std::int32_t x = std::min(joins[s].a, joins[s].b), y = std::max(joins[s].a, joins[s].b);
        std::int32_t left = node[static_cast<std::size_t>(x)], right = node[static_cast<std::size_t>(y)];
        if ((left > 0 && right < 0) || (left > 0 && right > 0 && left > right)) std::swap(left, right);
        t.merge.emplace_back(left, right);
        t.height.push_back(joins[s].height);
        node[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(s) + 1;
    }
    t.order.reserve(static_cast<std::size_t>(n));
    if (n == 1) t.order.push_back(0);
    if (t.merge.empty()) return t;
    std::vector<std::int32_t> stack{static_cast<std::int32_t>(t.merge.size())};
    while (!stack.empty()) {
        const std::int32_t at = stack.back();
        stack.pop_back();
        if (at < 0) {
            t.order.push_back(-at - 1);
            continue;
        }
        stack.push_back(t.merge[static_cast<std::size_t>(at - 1)].second);
        stack.push_back(t.merge[static_cast<std::size_t>(at - 1)].first);
    }
    return t;
}

// The condensed matrix by (i, j), i < j.
class Condensed {
public:
    Condensed(std::vector<double>& d, std::int32_t n) : d_(d.data()), row_(static_cast<std::size_t>(n)) {
        for (std::int64_t i = 0; i < n; ++i) row_[static_cast<std::size_t>(i)] = i * n - i * (i + 1) / 2 - i - 1;
    }
    double& operator()(std::int32_t i, std::int32_t j) { return d_[row_[static_cast<std::size_t>(i)] + j]; }

private:
    double* d_;
    std::vector<std::int64_t> row_;
};

// Active clusters as a doubly linked list in index order; n stands for the end.
struct ActiveList {
    explicit ActiveList(std::int32_t n) : succ(static_cast<std::size_t>(n)), pred(static_cast<std::size_t>(n) + 1), end(n) {
        for (std::int32_t i = 0; i < n; ++i) {
            succ[static_cast<std::size_t>(i)] = i + 1;
            pred[static_cast<std::size_t>(i) + 1] = i;
        }
        pred[0] = -1;
    }
    void remove(std::int32_t i) {
        const std::int32_t p = pred[static_cast<std::size_t>(i)], s = succ[static_cast<std::size_t>(i)];
        if (p >= 0)
            succ[static_cast<std::size_t>(p)] = s;
        else
            first = s;
        pred[static_cast<std::size_t>(s)] = p;
    }
    std::int32_t next(std::int32_t i) const { return succ[static_cast<std::size_t>(i)]; }
    std::vector<std::int32_t> succ, pred;
    std::int32_t first = 0;
    std::int32_t end;
};

// The Lance-Williams update of d(k, a + b) from d(k, a), d(k, b), d(a, b).
// Flexible beta's beta is built from alpha as agnes builds it: for most
// typed betas 1 - 2 alpha differs from them in the last bit, and that
// decides which of equal pairs merge.
struct Update {
    Update(Linkage l, double flexibleAlpha) : linkage(l), alpha(flexibleAlpha), beta(1 - 2 * flexibleAlpha) {}
    Linkage linkage;
    double alpha, beta;
    double operator()(double ka, double kb, double ab, double na, double nb, double nk) const {
        switch (linkage) {
            case Linkage::Single: return std::min(ka, kb);
            case Linkage::Complete: return std::max(ka, kb);
            case Linkage::Average: return (na * ka + nb * kb) / (na + nb);
            case Linkage::McQuitty: return 0.5 * (ka + kb);
            case Linkage::WardD2: return ((na + nk) * ka + (nb + nk) * kb - nk * ab) / (na + nb + nk);
            case Linkage::FlexibleBeta: return alpha * ka + alpha * kb + beta * ab;  // agnes's order of the sum
            case Linkage::Centroid: {
                // In hclust's order of operations, so that ties it makes are made here too.
                const double s = na + nb;
                return (na * ka + nb * kb - na * nb * ab / s) / s;
            }
            case Linkage::Median: return 0.5 * (ka + kb) - 0.25 * ab;
        }
        return ka;
    }
};

// hclust's own way (Murtagh's list of nearest neighbours, as stats::hclust
// runs it), so that ties fall as they fall there: each step merges the
// closest pair, the first cluster of the least nearest distance with its
// nearest later cluster (the first of equals); the merged cluster keeps the
// lower index, which is its lowest relevé; a nearest neighbour is searched
// again only when it was one of the pair. Every comparison is strict, as in
// hclust: a tie keeps what was found first.
std::vector<Join> nearestNeighbourList(Condensed& d, std::int32_t n, const Update& update, Reporter& report) {
    std::vector<double> size(static_cast<std::size_t>(n), 1.0);
    std::vector<std::int32_t> nearest(static_cast<std::size_t>(n), -1);
    std::vector<double> nearestDistance(static_cast<std::size_t>(n), kInfinity);
    // The active clusters in index order, for the scans.
    ActiveList list(n);
    const auto search = [&](std::int32_t i) {
        double min = kInfinity;
        std::int32_t best = nearest[static_cast<std::size_t>(i)];
        for (std::int32_t j = list.next(i); j < list.end; j = list.next(j)) {
            const double v = d(i, j);
            if (v < min) {
                min = v;
                best = j;
            }
        }
        nearest[static_cast<std::size_t>(i)] = best;
        nearestDistance[static_cast<std::size_t>(i)] = min;
    };
    for (std::int32_t i = 0; i + 1 < n; ++i) search(i);
    std::vector<Join> joins;
    joins.reserve(static_cast<std::size_t>(n) - 1);
    for (std::int32_t step = 0; step < n - 1; ++step) {
        double min = kInfinity;
        std::int32_t a = -1;
        for (std::int32_t i = list.first; i < list.end; i = list.next(i))
            if (nearestDistance[static_cast<std::size_t>(i)] < min) {
                min = nearestDistance[static_cast<std::size_t>(i)];
                a = i;
            }
        if (a < 0) {
            // Only infinite distances are left: the first two clusters.
            a = list.first;
            nearest[static_cast<std::size_t>(a)] = list.next(a);
            min = d(a, list.next(a));
        }
        const std::int32_t b = nearest[static_cast<std::size_t>(a)];  // a < b
        joins.push_back({a, b, min});
        list.remove(b);
        const double na = size[static_cast<std::size_t>(a)], nb = size[static_cast<std::size_t>(b)];
        double after = kInfinity;
        std::int32_t afterBest = nearest[static_cast<std::size_t>(a)];
        for (std::int32_t k = list.first; k < list.end; k = list.next(k)) {
            if (k == a) continue;
            const double nk = size[static_cast<std::size_t>(k)];
            double& ka = k < a ? d(k, a) : d(a, k);
            const double kb = k < b ? d(k, b) : d(b, k);
            ka = update(ka, kb, min, na, nb, nk);
            if (a < k) {
                if (ka < after) {
                    after = ka;
                    afterBest = k;
                }
            } else if (ka < nearestDistance[static_cast<std::size_t>(k)]) {
                // An update that brings k closer to the new cluster than to its nearest.
                nearestDistance[static_cast<std::size_t>(k)] = ka;
                nearest[static_cast<std::size_t>(k)] = a;
            }
        }
        size[static_cast<std::size_t>(a)] = na + nb;
        nearestDistance[static_cast<std::size_t>(a)] = after;
        nearest[static_cast<std::size_t>(a)] = afterBest;
        for (std::int32_t i = list.first; i < list.end; i = list.next(i)) {
            const std::int32_t k = nearest[static_cast<std::size_t>(i)];
            if (k == a || k == b) search(i);
        }
        if ((step & 63) == 0) report.at(step);
    }
    return joins;
}

// A pair of clusters as agnes ranks it: the nearer first and, of equal
// distances, the later in its scan (the higher lower name, then the higher
// upper name; a cluster's name is its lowest relevé).
struct PairKey {
    double distance;
    std::int32_t lo, hi;
    bool operator<(const PairKey& o) const {
        if (distance != o.distance) return distance < o.distance;
        return lo != o.lo ? lo > o.lo : hi > o.hi;
    }
    bool operator==(const PairKey& o) const = default;
};

// A binary heap of the rows by their bounds; rows with no later cluster
// (or gone) last.
class BoundHeap {
public:
    BoundHeap(const std::vector<PairKey>& bound, const std::vector<std::int32_t>& nearest)
        : bound_(bound), nearest_(nearest), heap_(bound.size()), at_(bound.size()) {
        std::iota(heap_.begin(), heap_.end(), 0);
        std::iota(at_.begin(), at_.end(), 0);
        for (std::size_t i = heap_.size() / 2; i-- > 0;) down(i);
    }
    std::int32_t top() const { return heap_[0]; }
    void changed(std::int32_t i) {
        const std::size_t p = at_[static_cast<std::size_t>(i)];
        up(p);
        down(at_[static_cast<std::size_t>(i)]);
    }
    static constexpr std::int32_t kNone = -1;   // no later cluster
    static constexpr std::int32_t kStale = -2;  // to be searched again

private:
    bool less(std::int32_t x, std::int32_t y) const {
        const bool ex = nearest_[static_cast<std::size_t>(x)] == kNone, ey = nearest_[static_cast<std::size_t>(y)] == kNone;
        if (ex != ey) return ey;
        const PairKey &kx = bound_[static_cast<std::size_t>(x)], &ky = bound_[static_cast<std::size_t>(y)];
        if (kx < ky) return true;
        return !(ky < kx) && x > y;
    }
    void swapAt(std::size_t p, std::size_t q) {
        std::swap(heap_[p], heap_[q]);
        at_[static_cast<std::size_t>(heap_[p])] = p;
        at_[static_cast<std::size_t>(heap_[q])] = q;
    }
    void up(std::size_t p) {
        while (p > 0) {
            const std::size_t parent = (p - 1) / 2;
            if (!less(heap_[p], heap_[parent])) return;
            swapAt(p, parent);
            p = parent;
        }
    }
    void down(std::size_t p) {
        for (;;) {
            std::size_t best = p;
            const std::size_t l = 2 * p + 1, r = l + 1;
            if (l < heap_.size() && less(heap_[l], heap_[best])) best = l;
            if (r < heap_.size() && less(heap_[r], heap_[best])) best = r;
            if (best == p) return;
            swapAt(p, best);
            p = best;
        }
    }
    const std::vector<PairKey>& bound_;
    const std::vector<std::int32_t>& nearest_;
    std::vector<std::int32_t> heap_;
    std::vector<std::size_t> at_;
};

// agnes's way, for flexible beta (its update depends on the order of the
// merges): each step the closest pair of clusters k < j (by name, the
// lowest relevé) and, of equal pairs, the last in agnes's scan (the
// highest k, then the highest j); the merged cluster is named k and its
// distances are summed in agnes's order, alpha d(q, k) + alpha d(q, j) +
// beta d(k, j).
// A cluster is stored in the row of its highest relevé, so the clusters
// left gather in the last rows of the matrix, which stay in the cache.
// Each row keeps a bound that no pair with a later row ranks below and,
// where that is met, the row of the pair; a pair is taken when the top of
// the heap meets its bound, else that row is searched again.
std::vector<Join> closestPairAsAgnes(Condensed& d, std::int32_t n, const Update& update, Reporter& report) {
    constexpr std::int32_t kNone = BoundHeap::kNone, kStale = BoundHeap::kStale;
    ActiveList active(n);
    std::vector<std::int32_t> name(static_cast<std::size_t>(n));
    std::iota(name.begin(), name.end(), 0);
    std::vector<std::int32_t> nearest(static_cast<std::size_t>(n), kNone);
    std::vector<PairKey> bound(static_cast<std::size_t>(n), PairKey{kInfinity, n, n});
    const auto keyOf = [&](std::int32_t i, std::int32_t s, double v) {
        const std::int32_t a = name[static_cast<std::size_t>(i)], b = name[static_cast<std::size_t>(s)];
        return a < b ? PairKey{v, a, b} : PairKey{v, b, a};
    };
    const auto search = [&](std::int32_t i) {
        PairKey min{kInfinity, n, n};
        std::int32_t best = kNone;
        for (std::int32_t s = active.next(i); s < active.end; s = active.next(s)) {
            const double v = d(i, s);
            if (v <= min.distance || best == kNone) {
                const PairKey key = keyOf(i, s, v);
                if (best == kNone || key < min) {
                    min = key;
                    best = s;
                }
            }
        }
        nearest[static_cast<std::size_t>(i)] = best;
        bound[static_cast<std::size_t>(i)] = best == kNone ? PairKey{kInfinity, n, n} : min;
    };
    for (std::int32_t i = 0; i < n; ++i) search(i);
    BoundHeap heap(bound, nearest);
    std::vector<Join> joins;
    joins.reserve(static_cast<std::size_t>(n) - 1);
    for (std::int32_t step = 0; step < n - 1; ++step) {
        std::int32_t t = heap.top();
        for (;;) {
            const std::int32_t u = nearest[static_cast<std::size_t>(t)];
            if (u >= 0 && bound[static_cast<std::size_t>(t)] == keyOf(t, u, d(t, u))) break;
            search(t);
            heap.changed(t);
            // Just searched, the top is exact.
            if (heap.top() == t) break;
            t = heap.top();
        }
        // Rows t < u; the cluster goes on in row u, named by the lower name.
        const std::int32_t u = nearest[static_cast<std::size_t>(t)];
        const PairKey pair = bound[static_cast<std::size_t>(t)];
        const double kj = pair.distance;
        joins.push_back({pair.lo, pair.hi, kj});
        active.remove(t);
        nearest[static_cast<std::size_t>(t)] = kNone;
        heap.changed(t);
        name[static_cast<std::size_t>(u)] = pair.lo;
        // The new distances; row u's own search runs along.
        PairKey uMin{kInfinity, n, n};
        std::int32_t uNearest = kNone;
        for (std::int32_t q = active.first; q < active.end; q = active.next(q)) {
            if (q == u) continue;
            double& qu = q < u ? d(q, u) : d(u, q);
            const double qt = q < t ? d(q, t) : d(t, q);
            qu = update(qu, qt, kj, 0, 0, 0);  // its two first terms commute
            if (q > u) {
                if (qu <= uMin.distance || uNearest == kNone) {
                    const PairKey key = keyOf(u, q, qu);
                    if (uNearest == kNone || key < uMin) {
                        uMin = key;
                        uNearest = q;
                    }
                }
                continue;
            }
            auto& nq = nearest[static_cast<std::size_t>(q)];
            if (nq == t) nq = kStale;
            // Pairs with other rows are as they were: the bound holds unless this one ranks below it.
            auto& bq = bound[static_cast<std::size_t>(q)];
            if (qu > bq.distance) continue;
            if (const PairKey key = keyOf(q, u, qu); key < bq) {
                bq = key;
                nq = u;
                heap.changed(q);
            }
        }
        nearest[static_cast<std::size_t>(u)] = uNearest;
        bound[static_cast<std::size_t>(u)] = uNearest == kNone ? PairKey{kInfinity, n, n} : uMin;
        heap.changed(u);
        if ((step & 63) == 0) report.at(step);
    }
    return joins;
}

// Prim's tree over the distances computed as needed, each step's new
// distances shared among the threads. The relevés still outside stay in
// index order (those taken are skipped until the list is compacted), so
// each step reads the cells from the start to the end.
std::vector<Join> minimumSpanningTree(const PairMeasure& measure, std::size_t threads, const ClusteringProgress& progress) {
    const std::int32_t n = measure.size();
    std::vector<Join> edges;
    if (n < 2) return edges;
    edges.reserve(static_cast<std::size_t>(n) - 1);
    std::vector<std::int32_t> left(static_cast<std::size_t>(n) - 1);
    std::iota(left.begin(), left.end(), 1);
    std::vector<char> taken(static_cast<std::size_t>(n), 0);
    taken[0] = 1;
    std::size_t takenInLeft = 0;
    std::vector<double> best(static_cast<std::size_t>(n), kInfinity);
    std::vector<std::int32_t> from(static_cast<std::size_t>(n), 0);
    PairMeasure::Cursor cursor(measure);
    const std::size_t parts = workerCount(threads);
    struct Pick {
        double distance = kInfinity;
        std::int32_t item = -1;
    };
    std::vector<Pick> picks(parts);
    const std::int64_t total = static_cast<std::int64_t>(n) * (n - 1) / 2;
    std::int64_t done = 0;
    Reporter report(progress, total);
    std::int32_t newest = 0;
    for (std::int32_t step = 1; step < n; ++step) {
        if (takenInLeft * 8 > left.size()) {
            std::erase_if(left, [&](std::int32_t j) { return taken[static_cast<std::size_t>(j)] != 0; });
            takenInLeft = 0;
        }
        cursor.from(newest);
        const std::size_t count = left.size();
        const std::size_t used = count - takenInLeft < 2048 ? 1 : parts;
        const auto body = [&](std::size_t part) {
            const std::size_t lo = count * part / used, hi = count * (part + 1) / used;
            Pick pick;
            for (std::size_t k = lo; k < hi; ++k) {
                const std::int32_t j = left[k];
                if (taken[static_cast<std::size_t>(j)]) continue;
                const double v = cursor.distanceTo(j);
                auto& bj = best[static_cast<std::size_t>(j)];
                if (v < bj) {
                    bj = v;
                    from[static_cast<std::size_t>(j)] = newest;
                }
                // Lists run in index order: the first of equals is the lowest.
                if (bj < pick.distance || pick.item < 0) pick = {bj, j};
            }
            picks[part] = pick;
        };
        if (used == 1)
            body(0);
        else
            runParts(used, body);
        Pick chosen;
        for (std::size_t p = 0; p < used; ++p)
            if (picks[p].item >= 0 && (chosen.item < 0 || picks[p].distance < chosen.distance)) chosen = picks[p];
        edges.push_back({from[static_cast<std::size_t>(chosen.item)], chosen.item, chosen.distance});
        taken[static_cast<std::size_t>(chosen.item)] = 1;
        ++takenInLeft;
        newest = chosen.item;
        done += static_cast<std::int64_t>(n - step);
        report.at(done);
    }
    std::sort(edges.begin(), edges.end(), [](const Join& x, const Join& y) {
        if (x.height != y.height) return x.height < y.height;
        const auto lx = std::minmax(x.a, x.b), ly = std::minmax(y.a, y.b);
        return lx < ly;
    });
    // Kruskal's order over the tree: each edge joins two clusters, known by their lowest relevé.
    UnionFind sets(n);
    for (Join& e : edges) {
        const std::int32_t x = sets.find(e.a), y = sets.find(e.b);
        sets.join(x, y);
        e.a = x;
        e.b = y;
    }
    return edges;
}

}  // namespace

std::int64_t mostMatrixReleves(std::int64_t limitBytes) {
    // n (n - 1) / 2 doubles within the limit.
    const double pairs = static_cast<double>(limitBytes) / sizeof(double);
    auto n = static_cast<std::int64_t>((1 + std::sqrt(1 + 8 * pairs)) / 2);
    while (n * (n - 1) / 2 > static_cast<std::int64_t>(pairs)) --n;
    return n;
}

std::string clusteringRefusal(std::int64_t releves, Linkage linkage) {
    if (linkage == Linkage::Single || releves <= mostMatrixReleves()) return {};
    const std::int64_t megabytes = releves * (releves - 1) / 2 * static_cast<std::int64_t>(sizeof(double)) >> 20;
    return "the distance matrix of " + std::to_string(releves) + " relev\xE9s would take " + std::to_string(megabytes) +
           " MB, more than the limit of " + std::to_string(kDistanceMatrixLimitBytes >> 20) + " MB (" +
           std::to_string(mostMatrixReleves()) + " relev\xE9s); only single linkage clusters more";
}

std::vector<double> distanceMatrix(const PairMeasure& measure, const ClusteringProgress& progress, std::size_t threads) {
    const std::int32_t n = measure.size();
    const std::int64_t pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    std::vector<double> d(static_cast<std::size_t>(pairs));
    if (n < 2) return d;
    Reporter report(progress, pairs);
    std::atomic<std::int32_t> nextRow{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> cancelled{false};
    const std::size_t parts = std::min<std::size_t>(workerCount(threads), static_cast<std::size_t>(n));
    runParts(parts, [&](std::size_t part) {
        PairMeasure::Cursor cursor(measure);
        for (;;) {
            if (cancelled.load(std::memory_order_relaxed)) return;
            const std::int32_t i = nextRow.fetch_add(1, std::memory_order_relaxed);
            if (i >= n - 1) return;
            cursor.from(i);
            double* out = d.data() + (static_cast<std::int64_t>(i) * n - static_cast<std::int64_t>(i) * (i + 1) / 2);
            for (std::int32_t j = i + 1; j < n; ++j) *out++ = cursor.distanceTo(j);
            const std::int64_t now = done.fetch_add(n - 1 - i, std::memory_order_relaxed) + (n - 1 - i);
            if (part == 0) {
                try {
                    report.at(now);
                } catch (const ClusteringCancelled&) {
                    cancelled = true;
                    throw;
                }
            }
        }
    });
    report.at(pairs);
    return d;
}

Dendrogram clusterMatrix(std::vector<double>& condensed, std::int32_t n, Linkage linkage, double beta,
                         const ClusteringProgress& progress) {
    if (n < 2) return dendrogramOf({}, n);
    const bool squared = linkage == Linkage::WardD2 || linkage == Linkage::Centroid || linkage == Linkage::Median;
    if (squared)
        for (double& v : condensed) v *= v;
    Condensed d(condensed, n);
    Reporter report(progress, n - 1);
    const Update update(linkage, (1 - beta) / 2);
    std::vector<Join> joins = linkage == Linkage::FlexibleBeta ? closestPairAsAgnes(d, n, update, report)
                                                                : nearestNeighbourList(d, n, update, report);
    if (linkage == Linkage::WardD2)
        for (Join& j : joins) j.height = std::sqrt(std::max(0.0, j.height));
    report.at(n - 1);
    return dendrogramOf(joins, n);
}

Dendrogram clusterReleves(const PairMeasure& measure, Linkage linkage, double beta, const ClusteringProgress& progress,
                          std::size_t threads) {
    const std::int32_t n = measure.size();
    // The work in parts of one run: part p of parts reports p..p + 1 of it.
    const auto part = [&](std::int64_t p, std::int64_t parts) -> ClusteringProgress {
        if (!progress) return {};
        return [&progress, p, parts](std::int64_t done, std::int64_t total) {
            return progress(p * 1000 + done * 1000 / std::max<std::int64_t>(1, total), parts * 1000);
        };
    };
    std::int64_t first = 0, parts = 2;  // the distances, then the merging
    if (linkage == Linkage::Single) {
        // Without two merges of one height the spanning tree gives the only
        // tree. With them hclust's order among them comes from the matrix
        // while that is small: the order follows each cluster's nearest
        // distances as hclust found them on its way, which neither the tree
        // nor the tied pairs hold, so beyond it the tree's own order stands
        // (merges of one height by the relevés of their edges).
        const bool small = n <= mostMatrixReleves(kSingleLinkageMatrixLimitBytes);
        if (!small) return dendrogramOf(minimumSpanningTree(measure, threads, progress), n);
        const std::vector<Join> edges = minimumSpanningTree(measure, threads, part(0, 3));
        const bool tied = std::adjacent_find(edges.begin(), edges.end(), [](const Join& x, const Join& y) {
                              return x.height == y.height;
                          }) != edges.end();
        if (!tied) {
            if (progress && !progress(3000, 3000)) throw ClusteringCancelled{};
            return dendrogramOf(edges, n);
        }
        first = 1;
        parts = 3;
    }
    std::vector<double> d = distanceMatrix(measure, part(first, parts), threads);
    return clusterMatrix(d, n, linkage, beta, part(first + 1, parts));
}

std::vector<std::int32_t> clusterLevels(const Dendrogram& tree, std::int32_t most) {
    const auto n = static_cast<std::int32_t>(tree.order.size());
    most = std::min(most, n);
    const std::int32_t levels = std::max(0, most - 1);
    std::vector<std::int32_t> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(levels), 0);
    if (levels == 0) return out;
    // A relevé of each merged cluster, to join them by.
    std::vector<std::int32_t> member(tree.merge.size());
    const auto memberOf = [&](std::int32_t node) { return node < 0 ? -node - 1 : member[static_cast<std::size_t>(node - 1)]; };
    UnionFind sets(n);
    std::vector<std::int32_t> label(static_cast<std::size_t>(n));
    const auto record = [&](std::int32_t clusters) {
        const std::int32_t level = most - clusters;  // 0 for the finest
        std::fill(label.begin(), label.end(), 0);
        std::int32_t next = 0;
        for (const std::int32_t item : tree.order) {
            auto& l = label[static_cast<std::size_t>(sets.find(item))];
            if (l == 0) l = ++next;
            out[static_cast<std::size_t>(item) * static_cast<std::size_t>(levels) + static_cast<std::size_t>(level)] = l;
        }
    };
    if (most == n) record(n);
    for (std::size_t s = 0; s < tree.merge.size(); ++s) {
        const std::int32_t x = memberOf(tree.merge[s].first), y = memberOf(tree.merge[s].second);
        member[s] = x;
        sets.join(x, y);
        const std::int32_t clusters = n - static_cast<std::int32_t>(s) - 1;
        if (clusters >= 2 && clusters <= most) record(clusters);
    }
    return out;
}

}  // namespace kavro
