/*
 * Checks the sixteen fidelity measures, which rate how closely a species is tied to a group of
 * relevés, against values obtained by other routes. The tests pass four counts (N, Np, n, np), a
 * standardisation code and settings to fidelityValue, and read back an optional value, with
 * intermediate quantities left in a FidelityWork. Two tables drive the broad comparisons through
 * expectValue. Later tests pin down threshold comparison, rounding, capping and inputs that yield
 * no value. State matters in two places: FidelityWork keeps its fields between calls, and the
 * Fisher filter zeroes the FisherInputs it has used, so these need refilling before the next
 * filtered call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "core/stats/fidelity.h"
#include "core/stats/thresholds.h"

namespace kavro {
namespace {

// NaN compares unequal even to itself, so this marker has to be detected with std::isnan and never
// with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// N is the number of relevés, Np the size of the group, n the occurrences of the species and np
// those inside the group. For 20, 5, 5, 3 phi is 100 x (20 x 3 - 5 x 5) / sqrt(5 x 5 x 15 x 15) =
// 3500 / 75 = 46.67, the second value of that row. Measure m stands at index m - 1.
struct MeasureCase {
    double N, Np, n, np;
    double expected[16];  // measures 1..16; NaN: no value
};

// Worked out independently: phi as the Pearson correlation of the two 0/1
// vectors, chi-square, Yates, G and Williams' q from their textbook cell
// sums, the u-values as binomial and hypergeometric z-scores, Fisher's
// probability from exact big-integer sums, Dufrene-Legendre as specificity
// x fidelity of the indicator value.
const MeasureCase kModeA[] = {
    {10, 5, 5, 5, {2.4, 100.0, kNone, 3.1622776601683795, 2.5298221281347035, 3.723297411059034, 3.4719927383212617, 2.23606797749979, 1.7888543819998317, 2.23606797749979, 1.7888543819998317, 3.0, 2.401400540781544, 100.0, 3.723297411059034, 3.723297411059034}},
    {10, 5, 5, 0, {-2.4, -100.0, kNone, -3.1622776601683795, -2.5298221281347035, -3.723297411059034, -3.4719927383212617, -2.23606797749979, -1.7888543819998317, -2.23606797749979, -1.7888543819998317, -3.0, 0.0, 0.0, -3.723297411059034, -3.723297411059034}},
    {20, 5, 5, 3, {1.4529663145135576, 46.666666666666664, kNone, 2.086996778999804, 1.4907119849998598, 1.9957592785286506, 1.8558326693010447, 1.8073922282301278, 1.2909944487358056, 1.8073922282301278, 1.2909944487358056, 2.034152840318981, 1.1389053691913622, 36.0, 2.2859183005064216, 2.2859183005064216}},
    {20, 5, 5, 5, {3.77771241773525, 100.0, kNone, 4.47213595499958, 3.8758511609996353, 4.742721347997617, 4.41019982404612, 3.8729833462074166, 3.3565855667130946, 3.8729833462074166, 3.3565855667130946, 4.358898943540673, 4.19044375970669, 100.0, 5.265537695468319, 5.265537695468319}},
    {100, 10, 20, 8, {4.560359086738675, 49.99999999999986, kNone, 5.0, 4.583333333333333, 4.403524967104696, 4.220770980048323, 4.47213595499958, 4.099457958749614, 4.743416490252569, 4.348131782731522, 4.9749371855331, 4.62373793589856, 32.0, 5.3245888818575375, 7.097431578939847}},
    {100, 10, 20, 1, {-0.414578098794425, -8.333333333333346, kNone, -0.8333333333333334, -0.4166666666666667, -0.8957166564000217, -0.8585428487225928, -0.7453559924999299, -0.37267799624996495, -0.7905694150420948, -0.3952847075210474, -0.82915619758885, 0.043407221589499834, 0.5, -1.1151788769631934, -1.4846312863955666}},
    {1000, 100, 50, 25, {9.426474476315711, 30.58876451607355, kNone, 9.673016668133489, 9.431191251430151, 7.48922400208856, 7.365803916932649, 9.428090415820634, 9.19238815542512, 9.17662935482247, 8.947213620951908, 9.668178950067396, 13.034838659487555, 12.5, 16.40150710928322, 11.856491327907518}},
    {1000, 100, 50, 2, {-1.2085223687584246, -4.588314677411354, kNone, -1.4509525002200232, -1.209127083516686, -1.6232155791363327, -1.596465490616142, -1.4142135623730951, -1.1785113019775793, -1.3764944032233704, -1.1470786693528088, -1.4502268425101095, 0.013574511917781251, 0.1, -3.6804360305786767, -2.6775094292176966}},
    {500, 40, 60, 30, {12.517175905393934, 57.16887818044825, kNone, 12.783349780888942, 12.529711888410986, 10.0068442453047, 9.83364576570955, 11.991845055123374, 11.753911621489975, 12.261358370543984, 12.018077450493509, 12.770560033033487, 22.438369829118496, 37.5, 14.402379972806187, 17.368448062508637}},
    {50, 10, 20, 10, {3.9293897957146813, 61.23724356957945, kNone, 4.330127018922194, 3.9692831006786773, 4.7238072707743886, 4.598118889450345, 3.3541019662496847, 3.074593469062211, 3.8729833462074166, 3.5502347340234652, 4.286607049870561, 4.745068220315245, 50.0, 4.797349872183857, 5.7151630581312665}},
    {30, 6, 30, 6, {kNone, kNone, kNone, 0.0, 0.0, 0.0, 0.0, kNone, kNone, kNone, kNone, kNone, 0.0, 20.0, 0.0, 0.0}},
    {37, 12, 9, 4, {0.46916846400738366, 14.54785934906616, kNone, 0.8849117374454827, 0.475640058876947, 0.8706143565461936, 0.841203948674421, 0.7698003589195006, 0.4137676929192315, 0.7273929674533076, 0.3909737200061527, 0.8728715609439694, 0.5071944975477374, 14.8, 1.0137704500777227, 0.9294191135929242}},
    {200, 150, 30, 27, {1.8247392149604225, 14.55213750217991, kNone, 2.0579830217101063, 1.8293182415200944, 2.229088789013947, 2.202047073857021, 1.8973665961010275, 1.6865480854231356, 1.0289915108550531, 0.9146591207600472, 2.0528316168304754, 1.5623442736106288, 16.2, 3.099105996050305, 2.562100738120511}},
    {12, 3, 4, 2, {0.67700320038633, 40.8248290463863, kNone, 1.4142135623730951, 0.7071067811865476, 1.3865581294229428, 1.2601699244945723, 1.1547005383792517, 0.5773502691896258, 1.224744871391589, 0.6123724356957945, 1.35400640077266, 0.6264193371874072, 33.3, 1.4662492708257102, 1.5931829070630514}},
};

// Every field but the measure keeps its default. Tests that call this and set nothing more
// therefore rely on the Fisher filter being off and, under standardisation B, on a standard size
// of 50.
FidelitySettings measureSettings(std::int32_t measure) {
    FidelitySettings s;
    s.measure = measure;
    return s;
}

// The tolerance is relative above 1 and absolute below: an expected 100 allows 1e-7, an expected
// 0.0136 allows 1e-9. Without the floor of 1, an expected 0 would demand an exact match.
void expectValue(const FidelityValue& got, double expected, const std::string& what) {
    if (std::isnan(expected)) {
        EXPECT_FALSE(got) << what;
        return;
    }
    // A failed ASSERT leaves only this helper, which keeps the empty optional from being
    // dereferenced below while the caller's loop goes on to the next measure.
    ASSERT_TRUE(got) << what;
    EXPECT_NEAR(*got, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

TEST(FidelityCore, EveryMeasureMatchesIndependentValues) {
    for (const MeasureCase& c : kModeA)
        for (std::int32_t m = 1; m <= 16; ++m) {
            // A new work object for each measure keeps one from passing on numbers that an earlier
            // one left behind.
            FidelityWork work;
            const FidelityValue v = fidelityValue(c.N, c.Np, c.n, c.np, kStandardisationA, measureSettings(m), work);
            expectValue(v, c.expected[m - 1],
                        "measure " + std::to_string(m) + " on " + std::to_string(c.N) + "," + std::to_string(c.Np) +
                            "," + std::to_string(c.n) + "," + std::to_string(c.np));
        }
}

// Code 1 rescales the target group to standardSize percent of N; code 2 does so only when line84
// is 1. For 100, 10, 20, 8 at 30 percent, Np' = 30, np' = 8 / 10 x 30 = 24 and n' = 24 + 12 / 90 x
// 70 = 33.33, so phi is 1400 / sqrt(33.33 x 30 x 66.67 x 70) x 100 = 64.81. With code 2 and line84
// at 0, the same counts give the values they have in kModeA.
struct StandardisedCase {
    double N, Np, n, np;
    std::int32_t code;
    double standardSize;
    int line84;
    double expected[16];
};

// The same measures on the counts after group-size standardisation; Fisher's
// exact test on those counts rounded to whole numbers.
const StandardisedCase kStandardised[] = {
    {100, 10, 20, 10, 1, 50.0, 0, {8.699200825363212, 89.44271909999158, kNone, 8.94427190999916, 8.743025792024177, 10.124678055877208, 10.048349294834878, 5.962847939999439, 5.828683861349452, 6.324555320336758, 6.182252825629181, 8.899438184514795, 21.49239254054605, 90.0, 10.174189860647953, 10.124678055877208}},
    {100, 10, 20, 8, 1, 50.0, 0, {6.4485982696131074, 66.81531047810611, kNone, 6.68153104781061, 6.481085116376292, 6.991206819011265, 6.939050178595383, 4.8795003647426665, 4.733115353800386, 4.72455591261534, 4.5828192352368795, 6.648039453209389, 10.898241613995859, 68.6, 7.0054600219573215, 6.991206819011266}},
    {100, 10, 20, 8, 2, 50.0, 0, {4.560359086738675, 49.99999999999986, kNone, 5.0, 4.583333333333333, 4.403524967104696, 4.220770980048323, 4.47213595499958, 4.099457958749614, 4.743416490252569, 4.348131782731522, 4.9749371855331, 4.62373793589856, 32.0, 5.3245888818575375, 7.097431578939847}},
    {100, 10, 20, 8, 2, 30.0, 1, {6.217960735987781, 64.8074069840786, kNone, 6.4807406984078595, 6.249285673464722, 6.504172724860095, 6.433960974424807, 5.2915026221291805, 5.102520385624567, 5.422176684690382, 5.228527517380011, 6.448255578061402, 9.867374349214936, 57.6, 6.859346719439263, 7.044519423066493}},
    {1000, 100, 50, 25, 1, 50.0, 0, {10.063534524339879, 32.12877315609995, kNone, 10.16001016001524, 10.068570068575102, 10.798936326031097, 10.779117492483968, 9.428090415820634, 9.343237602078247, 7.184212081070996, 7.119554172341357, 10.154928884298565, 26.11678549373606, 22.5, 15.362925441372244, 10.798936326031095}},
    {1000, 100, 50, 2, 1, 25.0, 0, {-2.0246129485961104, -6.962599885739281, kNone, -2.201767407536424, -2.02562601493351, -2.387366940936812, -2.3683969576634065, -2.151657414559676, -1.979524821394902, -1.906786508151148, -1.754243587499056, -2.200666248474033, 0.002235170172187487, 0.2, -5.709817465699973, -2.745295577844177}},
    {60, 20, 20, 5, 2, 50.0, 1, {-0.7595320196600593, -13.483997249264842, kNone, -1.044465935734187, -0.7659416862050705, -1.0471208048845104, -1.0315312013419775, -0.8660254037844386, -0.6350852961085883, -0.7385489458759964, -0.541602560309064, -1.0357254813546264, 0.0621902510353145, 10.0, -1.1292654516311476, -1.0471208048845104}},
    {37, 12, 9, 4, 1, 12.5, 0, {0.0471122127100617, 10.70356411570701, kNone, 0.6510723874366722, 0.047762067032034075, 0.6227149801616598, 0.5733927562073146, 0.5762389105668603, 0.04227235251262679, 0.6090224519442421, 0.044677322729500354, 0.6422138469424205, 0.5351221687026022, 6.4, 0.7542221527288839, 0.9391412731343441}},
};

TEST(FidelityCore, StandardisationModesMatchIndependentValues) {
    for (const StandardisedCase& c : kStandardised)
        for (std::int32_t m = 1; m <= 16; ++m) {
            FidelitySettings s = measureSettings(m);
            s.standardSize = c.standardSize;
            // The table holds the switch as 0 or 1. It makes a difference only for code 2, so the
            // rows with code 1 leave it at 0.
            s.sizeForTargetGroupInC = c.line84 == 1;
            FidelityWork work;
            expectValue(fidelityValue(c.N, c.Np, c.n, c.np, c.code, s, work), c.expected[m - 1],
                        "measure " + std::to_string(m) + " code " + std::to_string(c.code));
        }
}

TEST(FidelityCore, PhiIsPearsonCorrelationOfTheTwoPresenceVectors) {
    // The fixed seed makes every run draw the same 300 tables, so a failure can be repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int N = 2 + static_cast<int>(random() % 60);
        // Np and n both stay within 1 to N - 1. At 0 or N one of the vectors would be constant,
        // its variance 0 and the correlation undefined.
        const int Np = 1 + static_cast<int>(random() % (N - 1));
        const int n = 1 + static_cast<int>(random() % (N - 1));
        // The n - np occurrences outside the group must fit into its N - Np relevés, which sets
        // the lower bound. With N = 10, Np = 7 and n = 6, np runs from 3 to 6.
        const int lo = std::max(0, Np + n - N), hi = std::min(Np, n);
        const int np = lo + static_cast<int>(random() % (hi - lo + 1));
        // Relevés 0..Np-1 form the group; the species sits in np of them and n - np outside.
        std::vector<double> group(N, 0), species(N, 0);
        for (int i = 0; i < Np; ++i) group[i] = 1;
        for (int i = 0; i < np; ++i) species[i] = 1;
        // The bound lo guarantees n - np <= N - Np, so Np + i stays below N.
        for (int i = 0; i < n - np; ++i) species[Np + i] = 1;
        double mg = 0, ms = 0;
        for (int i = 0; i < N; ++i) mg += group[i] / N, ms += species[i] / N;
        double cov = 0, vg = 0, vs = 0;
        for (int i = 0; i < N; ++i) {
            // The sums are not divided by N: that factor would appear equally in the covariance
            // and in the root of the two variances, and cancels in the quotient.
            cov += (group[i] - mg) * (species[i] - ms);
            vg += (group[i] - mg) * (group[i] - mg);
            vs += (species[i] - ms) * (species[i] - ms);
        }
        FidelityWork work;
        const FidelityValue phi = fidelityValue(N, Np, n, np, kStandardisationA, measureSettings(kPhi), work);
        ASSERT_TRUE(phi);
        EXPECT_NEAR(*phi, 100 * cov / std::sqrt(vg * vs), 1e-9) << N << " " << Np << " " << n << " " << np;
    }
}

// Phi of exactly 20 (N 20, Np 5, n 5, np 2) comes out a unit in the last
// place below 20: it reaches a threshold of 20 and does not exceed it.
TEST(FidelityThresholds, AValueThatIsTheThresholdInExactArithmeticCountsAsEqual) {
    FidelityWork work;
    // Exactly, phi is 100 x (20 x 2 - 5 x 5) / sqrt(5 x 5 x 15 x 15) = 100 x 15 / 75 = 20, but the
    // floating-point steps do not have to land on it.
    const double phi20 = *fidelityValue(20, 5, 5, 2, kStandardisationA, measureSettings(kPhi), work);
    double whole[1];
    const double Np[1] = {5}, np[1] = {2};
    // The fast path takes N and n once for the species, then arrays of group sizes and in-group
    // counts, so n comes before Np here, unlike in fidelityValue. The last argument is the number
    // of groups.
    phiOfWholeCounts(20, 5, Np, np, whole, 1);
    struct Case {
        double value, threshold;
        bool reaches, exceeds;
    };
    // The cases fix how wide the slack is: one or two representable steps either side of the
    // threshold count as equal, while 1e-12 below 100, some seventy steps, does not. At threshold
    // 0 there is no slack, since even 1e-300 exceeds it. NaN neither reaches nor exceeds anything.
    const Case cases[] = {
        {phi20, 20, true, false},
        {whole[0], 20, true, false},
        {std::nextafter(20.0, 30.0), 20, true, false},
        {20, 20, true, false},
        {19.99, 20, false, false},
        {20.01, 20, true, true},
        {-20.000000000000004, -20, true, false},
        {std::nextafter(std::nextafter(100.0, 0.0), 0.0), 100, true, false},
        {100 - 1e-12, 100, false, false},
        {0, 0, true, false},
        {1e-300, 0, true, true},
        {std::nan(""), 20, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reachesThreshold(c.value, c.threshold), c.reaches) << c.value << " against " << c.threshold;
        EXPECT_EQ(exceedsThreshold(c.value, c.threshold), c.exceeds) << c.value << " against " << c.threshold;
    }
}

// Every count of up to 120 relevés whose phi is a whole number in exact
// arithmetic reaches that number as a threshold and does not exceed it, in
// the general measure and in the fast path of the synoptic table. Exact phi
// is 100 (N np - n Np) / sqrt(n Np (N - n) (N - Np)); it is whole k when
// 10000 (N np - n Np)^2 / (n Np (N - n) (N - Np)) is the square k^2.
TEST(FidelityThresholds, EveryWholePhiUpTo120RelevesMeetsItsThreshold) {
    const FidelitySettings s = measureSettings(kPhi);
    std::int64_t found = 0;
    for (std::int64_t N = 2; N <= 120; ++N)
        for (std::int64_t Np = 1; Np < N; ++Np)
            for (std::int64_t n = 1; n < N; ++n)
                for (std::int64_t np = std::max<std::int64_t>(0, Np + n - N); np <= std::min(Np, n); ++np) {
                    // Integers keep the selection exact. For N up to 120, a is at most 3600 in
                    // size, so 10000 x a x a stays near 1.3e11, well within 64 bits. D is never 0,
                    // because Np and n both stop short of N.
                    const std::int64_t a = N * np - n * Np;
                    const std::int64_t D = n * Np * (N - n) * (N - Np);
                    // The square of a whole phi is itself whole, so a remainder here rules the
                    // table out before a root is taken.
                    if ((10000 * a * a) % D != 0) continue;
                    const std::int64_t q = 10000 * a * a / D;
                    // The floating-point root only proposes a candidate; the integer test r x r ==
                    // q decides. For 18, 10, 15, 9, a is 12 and D is 3600, so q = 1440000 / 3600 =
                    // 400 and r = 20.
                    auto r = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(q))));
                    if (r * r != q) continue;
                    // Squaring lost the sign, so it is taken back from a. When a is 0, k is 0 as
                    // well, and a computed phi even slightly above 0 would then fail, as that
                    // threshold has no slack.
                    const double k = static_cast<double>(a < 0 ? -r : r);
                    ++found;
                    FidelityWork work;
                    const FidelityValue phi = fidelityValue(static_cast<double>(N), static_cast<double>(Np),
                                                            static_cast<double>(n), static_cast<double>(np),
                                                            kStandardisationA, s, work);
                    const double groupSize[1] = {static_cast<double>(Np)}, inGroup[1] = {static_cast<double>(np)};
                    double fast[1];
                    phiOfWholeCounts(static_cast<double>(N), static_cast<double>(n), groupSize, inGroup, fast, 1);
                    ASSERT_TRUE(phi);
                    // Both routes have to meet the threshold, or a species could pass in one and
                    // fail in the other. The ASSERT ends the whole test at the first miss, and its
                    // message gives the counts.
                    for (const double v : {*phi, fast[0]}) {
                        ASSERT_TRUE(reachesThreshold(v, k) && !exceedsThreshold(v, k))
                            << "N " << N << ", Np " << Np << ", n " << n << ", np " << np << ": " << v << " against "
                            << k;
                    }
                }
    // Some ten thousand of them, 20 from (18, 10, 15, 9) and 100 from (11, 10, 10, 10) among them.
    EXPECT_GT(found, 10000);
}

TEST(FidelityCore, PhiEdgeValues) {
    FidelityWork work;
    const FidelitySettings s = measureSettings(kPhi);
    EXPECT_DOUBLE_EQ(*fidelityValue(10, 5, 5, 5, 0, s, work), 100);
    EXPECT_DOUBLE_EQ(*fidelityValue(10, 5, 5, 0, 0, s, work), -100);
    // Counts need not be whole: 2.5 is exactly the expected 5 x 5 / 10, so phi is 0.
    EXPECT_DOUBLE_EQ(*fidelityValue(10, 5, 5, 2.5, 0, s, work), 0);
}

// The correction moves np half a count towards its expectation E. A difference smaller than that
// gives 0 instead of changing sign: 2.4 is within half of 2, 2.6 lies beyond it, and 1 lies beyond
// it on the other side.
TEST(FidelityCore, ContinuitySignOfTheAdjustedMeasure) {
    FidelityWork work;
    const FidelitySettings s = measureSettings(kUHypergeometricAdjusted);
    // E = 20 x 10 / 100 = 2
    EXPECT_DOUBLE_EQ(*fidelityValue(100, 10, 20, 2.4, 0, s, work), 0);
    EXPECT_EQ(work.continuitySign, 0);
    EXPECT_GT(*fidelityValue(100, 10, 20, 2.6, 0, s, work), 0);
    EXPECT_EQ(work.continuitySign, 1);
    EXPECT_LT(*fidelityValue(100, 10, 20, 1, 0, s, work), 0);
    EXPECT_EQ(work.continuitySign, -1);
    // Measures that do not use the sign leave it as it was.
    fidelityValue(100, 10, 20, 8, 0, measureSettings(kPhi), work);
    EXPECT_EQ(work.continuitySign, -1);
}

TEST(FidelityCore, WorkValues) {
    FidelityWork work;
    fidelityValue(100, 10, 20, 8, 0, measureSettings(kPhi), work);
    EXPECT_DOUBLE_EQ(work.outsideGroupN, 90);
    EXPECT_DOUBLE_EQ(work.sharedScratchDouble, 0.1);
    EXPECT_DOUBLE_EQ(work.outsideGroupShare, 0.9);
    EXPECT_DOUBLE_EQ(work.expectedNp, 2);
    EXPECT_DOUBLE_EQ(work.binomialVariance, 20 * 0.1 * 0.9);
    EXPECT_DOUBLE_EQ(work.hypergeometricVariance, 20 * 0.1 * 0.9 * 80 / 99);
}

// An empty table, group or species, or a single relevé, is turned away before the filter runs.
// That is why the Fisher inputs survive although the filter is on.
TEST(FidelityCore, CountsThatAdmitNoMeasureGiveNoValueAndLeaveFisherInputs) {
    FidelitySettings s = measureSettings(kPhi);
    s.fisherFilter = true;
    const double counts[][4] = {{0, 5, 5, 1}, {10, 0, 5, 1}, {10, 5, 0, 0}, {1, 1, 1, 1}};
    for (const auto& c : counts)
        for (std::int32_t m = 1; m <= 16; ++m) {
            s.measure = m;
            FidelityWork work;
            // Nonzero starting values make a clearing visible; zeros would look the same before
            // and after.
            FisherInputs fisher{10, 5, 5, 1};
            EXPECT_FALSE(fidelityValue(c[0], c[1], c[2], c[3], 0, s, work, &fisher)) << m;
            EXPECT_EQ(fisher.fisherTestN, 10);
            EXPECT_EQ(fisher.fisherTestSmallNp, 1);
        }
    // Codes B and C need a group smaller than N.
    FidelityWork work;
    // With Np = N there are no relevés outside the group, so the share (n - np) / (N - Np) that
    // standardisation scales would be 0 / 0.
    EXPECT_FALSE(fidelityValue(10, 10, 5, 5, kStandardisationB, measureSettings(kPhi), work));
    EXPECT_FALSE(fidelityValue(10, 10, 5, 5, kStandardisationC, measureSettings(kPhi), work));
    EXPECT_TRUE(fidelityValue(10, 10, 5, 5, 7, measureSettings(kChiSquare), work));  // unknown code acts as A
}

// Phi and the hypergeometric u-value have N - n as a factor under the root of their divisor, so a
// species found everywhere leaves them undefined. Dufrene-Legendre has no such factor: 10 / 40 x
// 10 / 10 gives 25 percent.
TEST(FidelityCore, SpeciesInEveryReleve) {
    // n = N: no value for 1, 2, 8-12; 0 for 4-7, 15, 16; about 0 for 13; Np / N for 14.
    for (std::int32_t m = 1; m <= 16; ++m) {
        if (m == 3) continue;
        FidelityWork work;
        const FidelityValue v = fidelityValue(40, 10, 40, 10, 0, measureSettings(m), work);
        if (m <= 2 || (m >= 8 && m <= 12)) {
            EXPECT_FALSE(v) << m;
        } else if (m == kDufreneLegendre) {
            EXPECT_DOUBLE_EQ(*v, 25);
        } else {
            ASSERT_TRUE(v) << m;
            EXPECT_NEAR(*v, 0, 1e-12) << m;
        }
    }
}

// Numbers on either side of the valid range, and the separator within it, give an empty result and
// are not replaced by a neighbouring measure.
TEST(FidelityCore, SeparatorAndUnknownMeasuresGiveNoValue) {
    FidelityWork work;
    EXPECT_FALSE(fidelityValue(100, 10, 20, 8, 0, measureSettings(kMeasureSeparator), work));
    EXPECT_FALSE(fidelityValue(100, 10, 20, 8, 0, measureSettings(17), work));
    EXPECT_FALSE(fidelityValue(100, 10, 20, 8, 0, measureSettings(0), work));
}

TEST(FidelityCore, DufreneLegendreRoundsHalvesToEven) {
    FidelityWork work;
    const FidelitySettings s = measureSettings(kDufreneLegendre);
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 6, 4, 3, 0, s, work), 37.5);
    // 1/2 x 1/8 is 62.5 thousandths, halfway between 62 and 63. The even neighbour wins, and the
    // percentage is 6.2.
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 8, 2, 1, 0, s, work), 6.2);
    // Exact halves that a product of two quotients misses by a rounding step:
    // 1/5 x 1/80 = 2.5, 7/8 x 7/50 = 122.5, 9/15 x 9/16 = 337.5 thousandths.
    EXPECT_DOUBLE_EQ(*fidelityValue(100, 80, 5, 1, 0, s, work), 0.2);
    EXPECT_DOUBLE_EQ(*fidelityValue(100, 50, 8, 7, 0, s, work), 12.2);
    EXPECT_DOUBLE_EQ(*fidelityValue(100, 16, 15, 9, 0, s, work), 33.8);
}

TEST(FidelityCore, GTestsOfTheDistributions) {
    FidelityWork work;
    EXPECT_NEAR(*fidelityValue(20, 5, 5, 5, 0, measureSettings(kGTestSpecGroup), work), 5.2655, 1e-4);
    EXPECT_NEAR(*fidelityValue(20, 5, 5, 5, 0, measureSettings(kGTestGroupSpec), work), 5.2655, 1e-4);
}

TEST(FidelityCore, LargeValuesAreCappedAndNegativeOnesAreNot) {
    FidelityWork work;
    // Group and species coincide, so u is sqrt(N - 1) = 999.9995 and is cut to 999. Fisher's
    // exponent for the same table runs into the thousands and meets the same cap.
    EXPECT_DOUBLE_EQ(*fidelityValue(1000000, 1000, 1000, 1000, 0, measureSettings(kUHypergeometric), work), 999);
    EXPECT_DOUBLE_EQ(*fidelityValue(1000000, 1000, 1000, 1000, 0, measureSettings(kFisherExact), work), 999);
    // The group and the species exclude each other completely, so u is -sqrt(999999) = -999.9995,
    // which would not pass this check if it were cut to -999.
    EXPECT_LT(*fidelityValue(1000000, 500000, 500000, 0, 0, measureSettings(kUHypergeometric), work), -999);
}

TEST(FidelityCore, StandardisationBRescalesTheTargetGroup) {
    // Np' = 50, np' = 50, n' = 10 / 90 x 50 + 50 = 55.5556; the measure runs on these.
    FidelityWork viaB, direct;
    const FidelityValue b = fidelityValue(100, 10, 20, 10, kStandardisationB, measureSettings(kUHypergeometric), viaB);
    const FidelityValue d = fidelityValue(100, 50, 10.0 / 90 * 50 + 50, 50, 0, measureSettings(kUHypergeometric), direct);
    ASSERT_TRUE(b && d);
    EXPECT_NEAR(*b, *d, 1e-12);
    // The work values describe the rescaled counts, not the raw ones, so the expectation is n' x
    // Np' / N = 27.78 instead of the raw 2.
    EXPECT_NEAR(viaB.expectedNp, 55.5556 * 0.5, 1e-4);
}

TEST(FidelityCore, StandardisationCUsesTheStandardSizeOnlyWithLine84) {
    FidelitySettings s = measureSettings(kFisherExact);
    FidelityWork work;
    const FidelityValue plain = fidelityValue(100, 10, 20, 8, kStandardisationA, s, work);
    // Exact equality of the optionals is reasonable here, since both calls run the same arithmetic
    // on the same counts.
    EXPECT_EQ(fidelityValue(100, 10, 20, 8, kStandardisationC, s, work), plain);
    s.sizeForTargetGroupInC = true;
    // With the switch on, code C rescales as B does: Np' = 50, np' = 40 and n' = 46.67, which
    // Fisher's test rounds to 47. The result is 10.90 against 4.62 for the raw counts.
    EXPECT_EQ(fidelityValue(100, 10, 20, 8, kStandardisationC, s, work), fidelityValue(100, 10, 20, 8, kStandardisationB, s, work));
    EXPECT_NE(fidelityValue(100, 10, 20, 8, kStandardisationC, s, work), plain);
}

TEST(FidelityCore, StandardSizeOutOfRangeCountsAsFiftyAndTheSettingStays) {
    AppState state;
    state.fidelityMeasureIndex = kPhi;
    // The exact text "No" keeps the Fisher filter out, so the comparison sees phi itself.
    state.settings[55] = "No";
    // Both ends of the range are excluded: 0 would empty the target group and 100 would leave
    // nothing outside it. Blank and non-numeric text fall back to 50 in the same way.
    for (const char* line : {"0", "100", "150", "", "abc"}) {
        state.settings[54] = line;
        const FidelityValue v = fidelityValue(state, 100, 10, 20, 8, kStandardisationB);
        state.settings[54] = "50";
        const FidelityValue fifty = fidelityValue(state, 100, 10, 20, 8, kStandardisationB);
        EXPECT_EQ(v, fifty) << line;
        // The line was overwritten with "50" for the comparison, so the tested text goes back in
        // before another call shows that the fallback is not written to the settings.
        state.settings[54] = line;
        fidelityValue(state, 100, 10, 20, 8, kStandardisationB);
        EXPECT_EQ(state.settings[54], line);
    }
}

TEST(FidelityCore, FisherFilterReplacesValuesThatAreNotSignificant) {
    FidelitySettings s = measureSettings(kPhi);
    s.fisherFilter = true;
    // The level is an exponent compared with -log10 P, so 3 stands for P < 0.001.
    s.fetSignificance = 3;
    FidelityWork work;
    // -log10 P = 1.1389 for 20, 5, 5, 3: not significant at P < 0.001.
    FisherInputs weak{20, 5, 5, 3};
    // The phi of 46.67 is replaced by the marker value, and the four inputs are zeroed once they
    // have been used.
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 5, 5, 3, 0, s, work, &weak), kNotSignificant);
    EXPECT_EQ(weak.fisherTestN, 0);
    EXPECT_EQ(weak.fisherTestNp, 0);
    EXPECT_EQ(weak.fisherTestSmallN, 0);
    EXPECT_EQ(weak.fisherTestSmallNp, 0);
    // 4.19 for 20, 5, 5, 5: significant, the value stays.
    FisherInputs strong{20, 5, 5, 5};
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 5, 5, 5, 0, s, work, &strong), 100);
    // The filter tests its own raw counts, not the counts of the measure.
    FisherInputs raw{20, 5, 5, 3};
    // Phi is computed from 20, 5, 5, 5 and would be 100, but the filter's own table has np = 3 and
    // fails the test, so the marker is returned.
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 5, 5, 5, 0, s, work, &raw), kNotSignificant);
    // Filter off: value and inputs unchanged.
    s.fisherFilter = false;
    FisherInputs kept{20, 5, 5, 3};
    EXPECT_DOUBLE_EQ(*fidelityValue(20, 5, 5, 3, 0, s, work, &kept), 46.666666666666664);
    EXPECT_EQ(kept.fisherTestN, 20);
}

TEST(FidelityCore, FisherFilterNeverTurnsNoValueIntoAValue) {
    FidelitySettings s = measureSettings(kPhi);
    s.fisherFilter = true;
    FidelityWork work;
    FisherInputs fisher{40, 10, 40, 10};
    // n = N: phi has no value; the filter must not make it -0.00001.
    EXPECT_FALSE(fidelityValue(40, 10, 40, 10, 0, s, work, &fisher));
    // The inputs are used up even though there was no value to filter. Counts that are rejected at
    // the start, by contrast, leave them alone.
    EXPECT_EQ(fisher.fisherTestN, 0);
    s.measure = kMeasureSeparator;
    FisherInputs again{20, 5, 5, 3};
    EXPECT_FALSE(fidelityValue(20, 5, 5, 3, 0, s, work, &again));
}

TEST(FidelityCore, FilterReadsLine55AndTheStateInputs) {
    AppState state;
    state.fidelityMeasureIndex = kPhi;
    state.fetSignificance = 2;
    state.settings[55] = "Yes";
    // The state's inputs must be set before each filtered call, because the call clears them.
    // After the unfiltered call further down they are still in place, so the last check can use
    // them without a refill.
    state.fisherInputs = {20, 5, 5, 3};
    EXPECT_DOUBLE_EQ(*fidelityValue(state, 20, 5, 5, 3, 0), kNotSignificant);
    EXPECT_EQ(state.fisherInputs.fisherTestN, 0);
    state.settings[55] = "No";
    state.fisherInputs = {20, 5, 5, 3};
    EXPECT_NEAR(*fidelityValue(state, 20, 5, 5, 3, 0), 46.6667, 1e-4);
    EXPECT_EQ(state.fisherInputs.fisherTestN, 20);
    state.settings[55] = "no";  // only exactly "No" switches it off
    EXPECT_DOUBLE_EQ(*fidelityValue(state, 20, 5, 5, 3, 0), kNotSignificant);
}

TEST(FidelityCore, FisherOnNonIntegerCountsNeverReturnsAStaleProbability) {
    FidelityWork work;
    const FidelitySettings s = measureSettings(kFisherExact);
    // A very significant table first, then non-whole counts: the test runs on
    // them rounded (200, 100, 2, 2), never on what the last tail left.
    EXPECT_GT(*fidelityValue(10000, 1000, 1000, 1000, 0, s, work), 900);
    EXPECT_DOUBLE_EQ(*fidelityValue(200, 100, 2.4, 2.4, 0, s, work), *fidelityValue(200, 100, 2, 2, 0, s, work));
    // The same reached through standardisation B: np' = n' = 500 / 220 = 2.27, counts 1000, 500, 2, 2.
    FidelitySettings b = s;
    b.standardSize = 50;
    EXPECT_GT(*fidelityValue(10000, 1000, 1000, 1000, 0, s, work), 900);
    EXPECT_DOUBLE_EQ(*fidelityValue(1000, 220, 1, 1, kStandardisationB, b, work), *fidelityValue(1000, 500, 2, 2, 0, s, work));
}

TEST(FidelityCore, FisherOfASpeciesBelowExpectationIsAboutZero) {
    // The tail sums terms many decades above its first one: P(X >= 0) = 1.
    FidelityWork work;
    const FidelitySettings s = measureSettings(kFisherExact);
    // The first term, for np = 0, is 1 / C(1000, 500), about 4e-300, while the terms near np = 250
    // reach about 0.05. The sum has to carry on through that rise to arrive at 1.
    EXPECT_NEAR(*fidelityValue(1000, 500, 500, 0, 0, s, work), 0, 1e-12);
    // The expectation is 250 with a standard deviation of about 7.9, so 200 lies more than six
    // deviations below it. P falls short of 1 by a tiny amount, hence the wider tolerance.
    EXPECT_NEAR(*fidelityValue(1000, 500, 500, 200, 0, s, work), 0, 1e-9);
}

}  // namespace
}  // namespace kavro
