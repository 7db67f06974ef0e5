#pragma once
// Probabilities of the hypergeometric distribution behind Fisher's exact
// test. X is the number of target-group relevés among the n relevés with the
// species, drawn at random from N relevés of which Np form the group.
// Probabilities of large tables lie far below the smallest double, so they are
// carried as logarithms and never formed as plain numbers.

#include <cstdint>
#include <optional>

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

// Point probability P(X = x) = C(k, x) C(N - k, m - x) / C(N, m) for the margins
// k <= m. Needs 0 <= k <= m <= N, 0 <= x <= k and k + m - x <= N; gives nothing
// otherwise. Non-integer arguments follow the product of ratios with the
// values themselves as loop bounds, as standardised counts need.
std::optional<LogProbability> hyp(double N, double k, double m, double x);

// Sum of P(X = x) for x = x1, x1 + 1, ... up to x2, with the limits clamped
// to the support. Nothing for margins outside 0 <= k <= m <= N or an empty sum.
std::optional<LogProbability> hypall(double N, double k, double m, double x1, double x2);

// Upper tail P(X >= np) for the fidelity counts N, Np, n, np: the one-sided
// test of positive association. The smaller margin is rounded to a whole
// number (halves to even) when it is n.
std::optional<LogProbability> hypocas(double N, double Np, double n, double np);

// ln Gamma(v) for v > 0.
double lnGamma(double v);

}  // namespace kavro
