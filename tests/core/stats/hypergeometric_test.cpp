#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/stats/hypergeometric.h"

namespace kavro {
namespace {

constexpr double kNone = -1;  // the tail cannot be formed

// P(X >= np) by a direct sum of hypergeometric terms, each built from
// long double binomial products; only for small N.
long double directUpperTail(int N, int Np, int n, int np) {
    auto choose = [](int a, int b) -> long double {
        if (b < 0 || b > a) return 0;
        long double r = 1;
        for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
        return r;
    };
    long double sum = 0;
    for (int x = std::max(np, 0); x <= std::min(Np, n); ++x) sum += choose(Np, x) * choose(N - Np, n - x);
    return sum / choose(N, n);
}

TEST(HypergeometricUpperTail, LeavesMantissaAndExponentOfSmallTables) {
    const auto p = hypergeometricUpperTail(10, 5, 5, 5);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->probabilityMantissa(), 3.968254, 1e-6);
    EXPECT_EQ(p->probabilityExponent(), -3);
    EXPECT_NEAR(p->minusLog10(), 2.4014, 1e-4);

    const auto q = hypergeometricUpperTail(20, 5, 5, 3);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->probabilityMantissa(), 7.262642, 1e-6);
    EXPECT_EQ(q->probabilityExponent(), -2);
    EXPECT_NEAR(q->minusLog10(), 1.1389, 1e-4);
}

TEST(HypergeometricUpperTail, MatchesDirectSumOfTermsForEverySmallTable) {
    for (int N = 2; N <= 40; N += 3)
        for (int Np = 1; Np < N; Np += 2)
            for (int n = 1; n <= N; n += 3)
                for (int np = std::max(0, Np + n - N); np <= std::min(Np, n); ++np) {
                    const auto p = hypergeometricUpperTail(N, Np, n, np);
                    ASSERT_TRUE(p) << N << " " << Np << " " << n << " " << np;
                    const double expected = -std::log10(static_cast<double>(directUpperTail(N, Np, n, np)));
                    EXPECT_NEAR(p->minusLog10(), expected, 1e-10 * std::max(1.0, expected))
                        << N << " " << Np << " " << n << " " << np;
                }
}

struct TailCase {
    double N, Np, n, np;
    double minusLog10;  // exact, from big-integer arithmetic
};

// Large tables far below the smallest double, and tails near 1 whose first
// term lies many decades below the largest one.
const TailCase kLargeTails[] = {
    {10000, 1000, 1000, 1000, 1409.941167263847},
    {1000, 500, 500, 0, 0.0},
    {1000, 500, 500, 200, 3.171862772433087e-11},
    {1000, 500, 500, 260, 0.9402923678840125},
    {1000, 500, 500, 300, 9.775646748188137},
    {1000000, 500000, 1000, 600, 9.873927252061321},
    {1000000, 20000, 5000, 300, 59.978449448677566},
    {1000000, 20000, 5000, 100, 0.28920500413005357},
    {1000000, 1000, 1000, 1, 0.198947366774064},
    {1000000, 500000, 500000, 500000, 301026.89760393417},
    {1000000, 1000, 1000, 1000, 3432.17835337414},
};

TEST(HypergeometricUpperTail, LargeTablesMatchExactValuesWithoutUnderflow) {
    for (const TailCase& c : kLargeTails) {
        const auto p = hypergeometricUpperTail(c.N, c.Np, c.n, c.np);
        ASSERT_TRUE(p) << c.N << " " << c.Np << " " << c.n << " " << c.np;
        EXPECT_NEAR(p->minusLog10(), c.minusLog10, 1e-9 * std::max(1.0, c.minusLog10))
            << c.N << " " << c.Np << " " << c.n << " " << c.np;
    }
}

TEST(HypergeometricUpperTail, ExponentOfAVeryLargeTableIsCarried) {
    const auto p = hypergeometricUpperTail(10000, 1000, 1000, 1000);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->probabilityExponent(), -1410);
    EXPECT_NEAR(p->probabilityMantissa(), 1.145, 0.01);
}

TEST(HypergeometricUpperTail, OrderOfTheMarginsDoesNotMatter) {
    for (const TailCase& c : kLargeTails) {
        const auto a = hypergeometricUpperTail(c.N, c.Np, c.n, c.np);
        const auto b = hypergeometricUpperTail(c.N, c.n, c.Np, c.np);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(a->lnP, b->lnP, 1e-9 * std::max(1.0, std::abs(a->lnP)));
    }
}

TEST(HypergeometricUpperTail, WholeDistributionSumsToOne) {
    // np at or below the lowest possible count.
    EXPECT_DOUBLE_EQ(hypergeometricUpperTail(100, 60, 70, 0)->lnP, 0.0);
    EXPECT_DOUBLE_EQ(hypergeometricUpperTail(100, 60, 70, 30)->lnP, 0.0);
    EXPECT_NEAR(hypergeometricUpperTail(100, 60, 70, 31)->minusLog10(),
                -std::log10(static_cast<double>(directUpperTail(100, 60, 70, 31))), 1e-12);
}

// Standardised counts are not whole: the loops run with the values as their
// bounds. Expected values follow those loops literally in a separate script.
const TailCase kNonIntegerTails[] = {
    {100.0, 50.0, 55.5556, 50.0, 21.915535655251247},
    {60.0, 20.0, 13.333333333333334, 10.0, 3.420635481519994},
    {60.0, 15.0, 12.5, 7.5, 2.134244177554067},
    {37.0, 12.4, 9.6, 4.3, 0.27838940963383},
    {1000.0, 500.0, 55.5, 3.25, 0.008924788208978048},
    {1000.0, 250.0, 90.5, 40.5, 4.62063595962258},
    {200.0, 100.0, 2.6, 2.6, 0.1271266227564755},
    {200.0, 100.0, 2.4, 2.4, kNone},  // n rounds to 2, below np: empty tail
    {500.0, 37.5, 100.0, 20.0, 5.631368407690797},
};

TEST(HypergeometricUpperTail, NonIntegerCountsFollowTheLoopsWithTheirValuesAsBounds) {
    for (const TailCase& c : kNonIntegerTails) {
        const auto p = hypergeometricUpperTail(c.N, c.Np, c.n, c.np);
        if (c.minusLog10 == kNone) {
            EXPECT_FALSE(p) << c.n;
            continue;
        }
        ASSERT_TRUE(p) << c.N << " " << c.Np << " " << c.n << " " << c.np;
        EXPECT_NEAR(p->minusLog10(), c.minusLog10, 1e-9 * std::max(1.0, c.minusLog10))
            << c.N << " " << c.Np << " " << c.n << " " << c.np;
    }
}

TEST(HypergeometricSum, EmptyOrInvalidRangesGiveNothing) {
    EXPECT_FALSE(hypergeometricSum(20, 5, 8, 6, 5));    // x2 below x1
    EXPECT_FALSE(hypergeometricSum(20, 5, 8, 7, 20));   // x2 clamps to k = 5, below x1
    EXPECT_FALSE(hypergeometricSum(20, 5, 25, 1, 5));   // m above N
    EXPECT_FALSE(hypergeometricSum(20, -1, 8, 0, 5));   // negative margin
}

TEST(HypergeometricSum, SumsARangeOfTerms) {
    // P(2 <= X <= 3) for N = 20, margins 5 and 5.
    const long double expected = directUpperTail(20, 5, 5, 2) - directUpperTail(20, 5, 5, 4);
    const auto p = hypergeometricSum(20, 5, 5, 2, 3);
    ASSERT_TRUE(p);
    EXPECT_NEAR(std::exp(p->lnP), static_cast<double>(expected), 1e-13);
}

TEST(HypergeometricPoint, PointProbability) {
    // C(5,3) C(15,2) / C(20,5) = 10 * 105 / 15504
    const auto p = hypergeometricPoint(20, 5, 5, 3);
    ASSERT_TRUE(p);
    EXPECT_NEAR(std::exp(p->lnP), 1050.0 / 15504.0, 1e-14);
    EXPECT_FALSE(hypergeometricPoint(20, 5, 5, 6));
}

// A table that remembers tails gives exactly the tail computed afresh, for
// repeated counts, for counts outside the support, and after N changes.
TEST(HypergeometricUpperTail, RememberedTailsAreTheComputedOnes) {
    LogFactorials table(400);
    for (const double N : {200.0, 400.0, 200.0}) {
        for (int round = 0; round < 2; ++round) {
            for (const double Np : {1.0, 7.0, 60.0, 150.0}) {
                for (const double n : {1.0, 3.0, 40.0, 199.0}) {
                    for (const double np : {0.0, 1.0, 2.0, 5.0, 30.0, 41.0}) {
                        const auto fresh = hypergeometricUpperTail(N, Np, n, np);
                        const auto kept = hypergeometricUpperTail(N, Np, n, np, &table);
                        ASSERT_EQ(fresh.has_value(), kept.has_value()) << N << " " << Np << " " << n << " " << np;
                        if (fresh) {
                            EXPECT_EQ(fresh->lnP, kept->lnP) << N << " " << Np << " " << n << " " << np;
                        }
                    }
                }
            }
        }
    }
    // Non-whole counts are never taken from the remembered ones.
    const auto whole = hypergeometricUpperTail(200, 60, 40, 12, &table);
    const auto part = hypergeometricUpperTail(200, 60.5, 40, 12, &table);
    ASSERT_TRUE(whole && part);
    EXPECT_EQ(part->lnP, hypergeometricUpperTail(200, 60.5, 40, 12)->lnP);
}

}  // namespace
}  // namespace kavro
