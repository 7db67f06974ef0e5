#include "core/stats/fidelity.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/stats/hypergeometric.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

double cap(double v) { return v > kFidelityCap ? kFidelityCap : v; }

// Rescaled and weighted counts carry rounding error (a cell of -4.4e-16, a
// sum of group sizes of N - 3e-14); counts this close to 0 or to their bound,
// relative to N, are taken as equal to it.
constexpr double kCountTolerance = 1e-9;

double countTolerance(double N) { return kCountTolerance * std::abs(N); }

void snapCounts(double N, double& Np, double& n, double& np) {
    const double tol = countTolerance(N);
    auto near = [tol](double x, double y) { return std::abs(x - y) <= tol; };
    if (near(Np, 0)) Np = 0;
    else if (near(Np, N)) Np = N;
    if (near(n, 0)) n = 0;
    else if (near(n, N)) n = N;
    if (near(np, 0)) np = 0;
    else if (near(np, n)) np = n;
    else if (near(np, Np)) np = Np;
}

double snapToZero(double cell, double tol) { return std::abs(cell) <= tol ? 0.0 : cell; }

bool isWhole(double v) {
    // Counts lie far below 2^52; beyond that every double is whole.
    if (!(std::abs(v) < 4503599627370496.0)) return std::isfinite(v);
    return static_cast<double>(static_cast<std::int64_t>(v)) == v;
}

// Fisher's exact test is defined on whole counts: non-whole ones (rescaled
// or weighted) are each rounded and np kept inside the margins, so the tail
// is a probability and rises with np. Whole counts pass as they are.
std::optional<LogProbability> fisherTail(double N, double Np, double n, double np, LogFactorials* table) {
    if (!(isWhole(N) && isWhole(Np) && isWhole(n) && isWhole(np))) {
        N = std::max(0.0, std::nearbyint(N));
        Np = std::clamp(std::nearbyint(Np), 0.0, N);
        n = std::clamp(std::nearbyint(n), 0.0, N);
        np = std::clamp(std::nearbyint(np), std::max(0.0, Np + n - N), std::min(Np, n));
    }
    return hypergeometricUpperTail(N, Np, n, np, table);
}

std::int16_t continuitySign(double np, double expected) {
    if (np > expected + 0.5) return 1;
    if (np < expected - 0.5) return -1;
    return 0;
}

// O ln(O / F), 0 for an empty cell.
double gTerm(double observed, double expected) {
    return observed == 0 ? 0.0 : observed * std::log(observed / expected);
}

// x ln(2 p / (p + q)), 0 for an empty cell.
double sharesTerm(double cellCount, double p, double q) {
    return cellCount == 0 ? 0.0 : cellCount * std::log(2 * p / (p + q));
}

// G' of the two distributions: (a, b) against (c, d) for SPEC/GROUP, (a, c)
// against (b, d) for GROUP/SPEC; 0 when a share cannot be formed.
double gShares(double a, double b, double c, double d) {
    if (a + b == 0 || c + d == 0) return 0;
    const double p1 = a / (a + b), p2 = b / (a + b);
    const double p3 = c / (c + d), p4 = d / (c + d);
    return 2 * (sharesTerm(a, p1, p3) + sharesTerm(c, p3, p1) + sharesTerm(b, p2, p4) + sharesTerm(d, p4, p2));
}

// 100 (np - E) / sqrt(Vh) / sqrt(N - 1), with N and the variance cancelled
// out: for whole counts the numerator and both products under the root are
// exact, so the value is within a few units in the last place of the exact
// phi and one that is exactly a threshold meets it (the form with E and Vh
// loses up to a thousand units to the cancellation in np - E).
double phiOf(double N, double Np, double n, double np) {
    return 100 * (N * np - n * Np) / std::sqrt((n * Np) * ((N - n) * (N - Np)));
}

// The value of one measure on counts after standardisation.
FidelityValue measureValue(std::int32_t measure, double N, double Np, double n, double np, FidelityWork& w,
                           LogFactorials* table) {
    const double E = w.expectedNp;
    const double Vb = w.binomialVariance;
    const double Vh = w.hypergeometricVariance;
    const double tol = countTolerance(N);
    const double a = np, b = snapToZero(n - np, tol), c = snapToZero(Np - np, tol),
                 d = snapToZero(N - Np - n + np, tol);
    auto sign = [&] { return w.continuitySign = continuitySign(np, E); };
    auto adjustedDeviation = [&](double s) { return s * (std::abs(np - E) - 0.5); };

    switch (measure) {
    case kUHypergeometricAdjusted: {
        const double s = sign();
        if (!(Vh > 0)) return std::nullopt;
        return cap(adjustedDeviation(s) / std::sqrt(Vh));
    }
    case kPhi:
        if (!(Vh > 0)) return std::nullopt;
        return phiOf(N, Np, n, np);
    case kChiSquare:
    case kChiSquareAdjusted: {
        const double s = sign();
        if (!(n > 0 && Vh > 0 && N > 0 && N > Np)) return 0.0;
        double deviation = std::abs(N * np - n * Np);
        if (measure == kChiSquareAdjusted) deviation -= N / 2;
        return cap(s * std::sqrt(N * deviation * deviation / (n * Np * (N - n) * (N - Np))));
    }
    case kGTest:
    case kGTestAdjusted: {
        const double s = sign();
        if (measure == kGTestAdjusted && (n == N || Np == N)) return 0.0;
        double g = 2 * (gTerm(a, n * Np / N) + gTerm(b, n * (N - Np) / N) + gTerm(c, Np * (N - n) / N) +
                        gTerm(d, (N - n) * (N - Np) / N));
        if (measure == kGTestAdjusted) {
            const double q = 1 + (N / n + N / (N - n) - 1) * (N / Np + N / (N - Np) - 1) / (6 * N);
            g /= q;
        }
        return cap(s * std::sqrt(std::abs(g)));
    }
    case kUBinomialB:
        if (!(Vh > 0)) return std::nullopt;
        return cap((np - E) / std::sqrt(Vb));
    case kUBinomialBAdjusted: {
        const double s = sign();
        if (!(Vh > 0)) return std::nullopt;
        return cap(adjustedDeviation(s) / std::sqrt(Vb));
    }
    case kUBinomialA:
        if (!(Vh > 0)) return std::nullopt;
        return cap(std::sqrt(N - Np) / std::sqrt(N - n) * (np - E) / std::sqrt(Vb));
    case kUBinomialAAdjusted: {
        const double s = sign();
        if (!(Vh > 0)) return std::nullopt;
        return cap(std::sqrt(N - Np) / std::sqrt(N - n) * adjustedDeviation(s) / std::sqrt(Vb));
    }
    case kUHypergeometric:
        if (!(Vh > 0)) return std::nullopt;
        return cap((np - E) / std::sqrt(Vh));
    case kFisherExact: {
        // A tail that cannot be formed (inconsistent whole counts) gives 0.
        const std::optional<LogProbability> p = fisherTail(N, Np, n, np, table);
        return p ? cap(p->minusLog10()) : 0.0;
    }
    case kDufreneLegendre:
        // One division of np^2 x 1000 by n x Np: for whole counts both are
        // exact, so a tie at a half is exactly a half and goes to the even side.
        return std::nearbyint(np * np * 1000 / (n * Np)) / 10;
    case kGTestSpecGroup: {
        const double s = sign();
        return cap(s * std::sqrt(std::abs(gShares(a, b, c, d))));
    }
    case kGTestGroupSpec: {
        const double s = sign();
        return cap(s * std::sqrt(std::abs(gShares(a, c, b, d))));
    }
    default:
        return std::nullopt;
    }
}

// Measures that give 0 where a division or logarithm cannot be formed; the
// others give no value.
bool zeroWhenNotComputable(std::int32_t measure) {
    return (measure >= kChiSquare && measure <= kGTestAdjusted) || measure >= kFisherExact;
}

}  // namespace

double standardGroupSize(std::string_view line54) {
    const double s = readLeadingNumber(line54);
    return (s > 0 && s < 100) ? s : 50.0;
}

FidelityValue fidelityValue(double N, double Np, double n, double np, std::int32_t standardisation,
                     const FidelitySettings& settings, FidelityWork& work, FisherInputs* fisher,
                     LogFactorials* logFactorials) {
    snapCounts(N, Np, n, np);
    if (N == 0 || Np == 0 || n == 0) return std::nullopt;
    const double standardSize =
        (settings.standardSize > 0 && settings.standardSize < 100) ? settings.standardSize : 50.0;

    if (standardisation == kStandardisationB || standardisation == kStandardisationC) {
        if (N == Np) return std::nullopt;
        const bool rescale = standardisation == kStandardisationB || settings.sizeForTargetGroupInC;
        if (rescale) {
            const double scaledNp = standardSize * N / 100;
            const double scaledSmallNp = scaledNp * np / Np;
            n = (n - np) / (N - Np) * (N - scaledNp) + scaledSmallNp;
            Np = scaledNp;
            np = scaledSmallNp;
            snapCounts(N, Np, n, np);
        }
    }
    if (N == 1) return std::nullopt;

    work.outsideGroupN = N - Np;
    work.sharedScratchDouble = Np / N;
    work.outsideGroupShare = (N - Np) / N;
    work.expectedNp = n * Np / N;
    work.binomialVariance = n * (Np / N) * ((N - Np) / N);
    work.hypergeometricVariance = work.binomialVariance * (N - n) / (N - 1);

    FidelityValue result = measureValue(settings.measure, N, Np, n, np, work, logFactorials);
    if (result && !std::isfinite(*result)) {
        if (zeroWhenNotComputable(settings.measure)) result = 0.0;
        else result.reset();
    }

    if (settings.fisherFilter && fisher && fisher->fisherTestN > 0) {
        // The filter judges a value; it never makes one out of no value.
        if (result) {
            const std::optional<LogProbability> p =
                fisherTail(fisher->fisherTestN, fisher->fisherTestNp, fisher->fisherTestSmallN,
                           fisher->fisherTestSmallNp, logFactorials);
            if (p && p->minusLog10() < settings.fetSignificance) result = kNotSignificant;
        }
        *fisher = FisherInputs{};
    }
    return result;
}

void phiOfWholeCounts(double N, double n, const double* Np, const double* np, double* out, std::size_t count) {
    if (N == 0 || n == 0 || N == 1) {
        std::fill(out, out + count, 0.0);
        return;
    }
    // The operations of fidelityValue in its order, without branches, so that the
    // compiler can run several groups at once.
    const double outside = N - n;
    for (std::size_t j = 0; j < count; ++j) {
        const double Vb = n * (Np[j] / N) * ((N - Np[j]) / N);
        const double Vh = Vb * outside / (N - 1);
        const double phi = phiOf(N, Np[j], n, np[j]);
        const bool value = Np[j] != 0 && Vh > 0 && phi - phi == 0;
        out[j] = value ? phi : 0.0;
    }
}

}  // namespace kavro
