#include "core/stats/hypergeometric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kavro {

namespace {

// floor without a library call where the value allows it (counts are far
// below 2^52); the same result as std::floor.
double floorOf(double v) {
    if (!(std::abs(v) < 4503599627370496.0)) return std::floor(v);
    const auto i = static_cast<std::int64_t>(v);
    const auto d = static_cast<double>(i);
    return d > v ? d - 1 : d;
}

bool isWhole(double v) { return v == floorOf(v); }

// ln Gamma from the table when there is one.
struct Gamma {
    LogFactorials* table = nullptr;
    double operator()(double v) const { return table ? table->lnGamma(v) : kavro::lnGamma(v); }
};

// sum_{i=0}^{j-1} ln r(x1 + i) with r(x) = (k - x)(m - x) / ((x + 1)(N - k - m + x + 1)).
double lnRatioProduct(const Gamma& lnGamma, double N, double k, double m, double x1, double j) {
    const double d = N - k - m;
    return lnGamma(k - x1 + 1) - lnGamma(k - x1 - j + 1) + lnGamma(m - x1 + 1) - lnGamma(m - x1 - j + 1) -
           lnGamma(x1 + j + 1) + lnGamma(x1 + 1) - lnGamma(d + x1 + j + 1) + lnGamma(d + x1 + 1);
}

// Adds term to sum; false once it no longer changes the sum at double
// precision. Terms shrink away from the peak, so no later one would either.
bool accumulate(double& sum, double term) {
    const double next = sum + term;
    if (next == sum) return false;
    sum = next;
    return true;
}

}  // namespace

LogFactorials::LogFactorials(double maxArgument) {
    if (maxArgument >= 1 && maxArgument < 4e9) limit_ = static_cast<std::int64_t>(maxArgument);
    blocks_.resize(static_cast<std::size_t>(limit_ >> kBlockBits) + 1);
}

double LogFactorials::fill(std::int64_t i) {
    std::unique_ptr<double[]>& block = blocks_[static_cast<std::size_t>(i >> kBlockBits)];
    if (!block) {
        block = std::make_unique<double[]>(static_cast<std::size_t>(kBlockSize));
        std::fill(block.get(), block.get() + kBlockSize, kUnset);
    }
    return block[i & (kBlockSize - 1)] = kavro::lnGamma(static_cast<double>(i));
}

std::uint64_t LogFactorials::tailKey(double N, double Np, double n, double np, double tailN) {
    constexpr double kLimit = 1 << 21;
    if (N != tailN || !(Np >= 0 && Np < kLimit && n >= 0 && n < kLimit && np >= 0 && np < kLimit)) return 0;
    const auto a = static_cast<std::uint64_t>(Np);
    const auto b = static_cast<std::uint64_t>(n);
    const auto c = static_cast<std::uint64_t>(np);
    if (static_cast<double>(a) != Np || static_cast<double>(b) != n || static_cast<double>(c) != np) return 0;
    return (a << 42 | b << 21 | c) + 1;
}

namespace {
std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
}
}  // namespace

const std::optional<LogProbability>* LogFactorials::knownTail(double N, double Np, double n, double np) const {
    const std::uint64_t key = tailKey(N, Np, n, np, tailN_);
    if (key == 0 || tails_.empty()) return nullptr;
    const std::size_t mask = tails_.size() - 1;
    for (std::size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        if (tails_[i].key == key) return &tails_[i].tail;
        if (tails_[i].key == 0) return nullptr;
    }
}

void LogFactorials::keepTail(double N, double Np, double n, double np, const std::optional<LogProbability>& tail) {
    if (N != tailN_) {
        tails_.clear();
        tailCount_ = 0;
        tailN_ = N;
    }
    const std::uint64_t key = tailKey(N, Np, n, np, tailN_);
    // Past a quarter of a million distinct tails (12 MB) the counts hardly
    // repeat any more: keep no more.
    constexpr std::size_t kMostTails = std::size_t{1} << 18;
    if (key == 0 || tailCount_ >= kMostTails) return;
    if (2 * (tailCount_ + 1) > tails_.size()) {
        std::vector<TailSlot> old(std::max<std::size_t>(1024, tails_.size() * 2));
        old.swap(tails_);
        const std::size_t mask = tails_.size() - 1;
        for (const TailSlot& t : old) {
            if (t.key == 0) continue;
            std::size_t i = slotOf(t.key, mask);
            while (tails_[i].key != 0) i = (i + 1) & mask;
            tails_[i] = t;
        }
    }
    const std::size_t mask = tails_.size() - 1;
    std::size_t i = slotOf(key, mask);
    while (tails_[i].key != 0 && tails_[i].key != key) i = (i + 1) & mask;
    if (tails_[i].key == 0) ++tailCount_;
    tails_[i] = TailSlot{key, tail};
}

// No process-wide table of log-factorials: lgamma is exact enough, and a
// computation that needs many keeps its own LogFactorials. lgamma_r gives
// the same value without writing the process-wide signgam, which workers
// side by side would race on.
double lnGamma(double v) {
#if defined(__GLIBC__)
    int sign = 0;
    return ::lgamma_r(v, &sign);
#else
    return std::lgamma(v);
#endif
}

double LogProbability::log10() const { return lnP / std::numbers::ln10; }

std::int32_t LogProbability::probabilityExponent() const {
    const double l = log10();
    auto e = static_cast<std::int32_t>(std::floor(l));
    if (std::pow(10.0, l - e) >= 10.0) ++e;
    return e;
}

double LogProbability::probabilityMantissa() const {
    return std::pow(10.0, log10() - probabilityExponent());
}

std::optional<LogProbability> hypergeometricPoint(double N, double k, double m, double x, LogFactorials* table) {
    // A hair of tolerance: the lower clamp k + m - N of non-integer counts
    // may come back a rounding step off.
    const double slack = 1e-9 * std::max(1.0, N);
    if (!(0 <= k && k <= m && m <= N && 0 <= x && x <= k && k + m - x <= N + slack)) return std::nullopt;
    const Gamma lnGamma{table};
    // The product of ratios runs i = 0 .. x - 1 over (k - i)/(i + 1) x (m - i)/(N - i)
    // and i = x, x + 1, .. k - 1 over (N - k - m + i + 1)/(N - i); both products
    // are written with Gamma functions of their bounds.
    const double c1 = floorOf(x);
    const double c2 = (k - 1 - x >= 0) ? floorOf(k - 1 - x) + 1 : 0;
    const double a = N - k - m + x + 1;
    const double b = N - x;
    const double ln = lnGamma(k + 1) - lnGamma(k - c1 + 1) + lnGamma(m + 1) - lnGamma(m - c1 + 1) -
                      lnGamma(c1 + 1) - lnGamma(N + 1) + lnGamma(N - c1 + 1) + lnGamma(a + c2) - lnGamma(a) -
                      lnGamma(b + 1) + lnGamma(b - c2 + 1);
    if (!std::isfinite(ln)) return std::nullopt;
    return LogProbability{ln};
}

std::optional<LogProbability> hypergeometricSum(double N, double k, double m, double x1, double x2, LogFactorials* table) {
    if (k > m) {
        const double oldK = k;
        k = std::nearbyint(m);
        m = oldK;
    }
    if (!(0 <= k && k <= m && m <= N)) return std::nullopt;
    const double lowest = std::max(0.0, k + m - N);
    if (x1 < 0) x1 = 0;
    if (x1 < k + m - N) x1 = k + m - N;
    if (x2 > k) x2 = k;
    if (!(x2 >= x1)) return std::nullopt;

    // The whole distribution of whole counts sums to exactly 1.
    if (isWhole(N) && isWhole(k) && isWhole(m) && x1 == lowest && x2 == k) return LogProbability{0.0};

    // Successive terms rise while x < xPeak and fall after it.
    const double xPeak = (k + 1) * (m + 1) / (N + 2) - 1;
    const double d = N - k - m;
    auto ratio = [&](double x) { return (k - x) * (m - x) / ((x + 1) * (d + x + 1)); };

    // A whole-number upper tail that starts below the peak holds at least
    // the peak term, so it is not small: 1 minus the few falling terms below
    // x1 gives it at full precision.
    if (x2 == k && x1 < xPeak && isWhole(N) && isWhole(k) && isWhole(m) && isWhole(x1)) {
        const std::optional<LogProbability> below = hypergeometricPoint(N, k, m, x1 - 1, table);
        if (below) {
            double sum = 1.0, term = 1.0;
            for (double x = x1 - 1; x > lowest; --x) {
                term /= ratio(x - 1);
                if (!accumulate(sum, term)) break;
            }
            const double lower = std::exp(below->lnP) * sum;
            if (lower < 0.9) return LogProbability{std::log1p(-lower)};
        }
    }

    const std::optional<LogProbability> first = hypergeometricPoint(N, k, m, x1, table);
    if (!first) return std::nullopt;
    const double last = floorOf(x2 - x1);  // terms j = 0 .. last at x1 + j
    if (last <= 0) return first;

    // Sum outwards from the largest term and stop once the terms no longer
    // count: every term is kept at its size, however far it lies below or
    // above the first.
    const double jPeak = std::clamp(std::ceil(xPeak - x1), 0.0, last);

    double sum = 1.0;  // in units of the peak term
    double term = 1.0;
    for (double j = jPeak; j < last; ++j) {
        term *= ratio(x1 + j);
        if (!accumulate(sum, term)) break;
    }
    term = 1.0;
    for (double j = jPeak - 1; j >= 0; --j) {
        term /= ratio(x1 + j);
        if (!accumulate(sum, term)) break;
    }
    const double lnPeak = jPeak > 0 ? lnRatioProduct(Gamma{table}, N, k, m, x1, jPeak) : 0.0;
    const double ln = first->lnP + lnPeak + std::log(sum);
    if (!std::isfinite(ln)) return std::nullopt;
    return LogProbability{ln};
}

std::optional<LogProbability> hypergeometricUpperTail(double N, double Np, double n, double np, LogFactorials* table) {
    if (table)
        if (const std::optional<LogProbability>* known = table->knownTail(N, Np, n, np)) return *known;
    double smaller = Np;
    double larger = n;
    if (Np > n) {
        smaller = std::nearbyint(n);
        larger = Np;
    }
    const std::optional<LogProbability> tail = hypergeometricSum(N, smaller, larger, np, smaller, table);
    if (table) table->keepTail(N, Np, n, np, tail);
    return tail;
}

}  // namespace kavro
