#pragma once
// Probabilities of the hypergeometric distribution behind Fisher's exact
// test. X is the number of target-group relevés among the n relevés with the
// species, drawn at random from N relevés of which Np form the group.
// Probabilities of large tables lie far below the smallest double, so they are
// carried as logarithms and never formed as plain numbers.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavro {

// A probability held as its natural logarithm.
struct LogProbability {
    double lnP = 0;

    double log10() const;
    // -log10 P, the fidelity scale of Fisher's exact test.
    double minusLog10() const { return -log10(); }
    // P = probabilityMantissa x 10 ^ probabilityExponent, 1 <= mantissa < 10.
    double probabilityMantissa() const;
    std::int32_t probabilityExponent() const;
};

// ln Gamma(v) for v > 0. Safe to call from several threads at once (the C
// library's lgamma writes a process-wide sign).
double lnGamma(double v);

// ln Gamma(v) of whole v kept once computed, for the many tails of one
// computation (a synoptic table asks for the same few thousand values again
// and again). Owned by the computation: nothing is kept between commands.
// Entries are filled on first use in blocks, so a table for a large N costs
// only what is asked. Values are exactly those of std::lgamma.
class LogFactorials {
public:
    // Whole arguments 1..maxArgument are kept; others are computed each time.
    explicit LogFactorials(double maxArgument = 0);
    // Upper tails already computed for whole counts of one N: real tables
    // hold many rare species with the same few counts in groups of the same
    // size, so most cells repeat an earlier tail. Nothing for an unseen one.
    const std::optional<LogProbability>* knownTail(double N, double Np, double n, double np) const;
    void keepTail(double N, double Np, double n, double np, const std::optional<LogProbability>& tail);

    double lnGamma(double v) {
        const auto i = static_cast<std::int64_t>(v >= 1 && v <= static_cast<double>(limit_) ? v : 0);
        if (i == 0 || static_cast<double>(i) != v) return kavro::lnGamma(v);
        const double* block = blocks_[static_cast<std::size_t>(i >> kBlockBits)].get();
        const double entry = block ? block[i & (kBlockSize - 1)] : kUnset;
        return entry == entry ? entry : fill(i);
    }

private:
    static constexpr int kBlockBits = 12;
    static constexpr std::int64_t kBlockSize = std::int64_t{1} << kBlockBits;
    static constexpr double kUnset = __builtin_nan("");
    double fill(std::int64_t i);
    std::int64_t limit_ = 0;
    std::vector<std::unique_ptr<double[]>> blocks_;

    // Open addressing on (Np, n, np) packed in 63 bits; 0 marks a free slot.
    struct TailSlot {
        std::uint64_t key = 0;
        std::optional<LogProbability> tail;
    };
    static std::uint64_t tailKey(double N, double Np, double n, double np, double tailN);
    std::vector<TailSlot> tails_;
    std::size_t tailCount_ = 0;
    double tailN_ = -1;
};

// Point probability P(X = x) = C(k, x) C(N - k, m - x) / C(N, m) for the margins
// k <= m. Needs 0 <= k <= m <= N, 0 <= x <= k and k + m - x <= N; gives nothing
// otherwise. Non-integer arguments follow the product of ratios with the
// values themselves as loop bounds, as standardised counts need.
std::optional<LogProbability> hypergeometricPoint(double N, double k, double m, double x, LogFactorials* table = nullptr);

// Sum of P(X = x) for x = x1, x1 + 1, ... up to x2, with the limits clamped
// to the support. Nothing for margins outside 0 <= k <= m <= N or an empty sum.
std::optional<LogProbability> hypergeometricSum(double N, double k, double m, double x1, double x2,
                                     LogFactorials* table = nullptr);

// Upper tail P(X >= np) for the fidelity counts N, Np, n, np: the one-sided
// test of positive association. The smaller margin is rounded to a whole
// number (halves to even) when it is n.
// A table, when given, serves the log-factorials; the result is the same.
std::optional<LogProbability> hypergeometricUpperTail(double N, double Np, double n, double np, LogFactorials* table = nullptr);

}  // namespace kavro
