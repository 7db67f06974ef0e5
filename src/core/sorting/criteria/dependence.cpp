/*
 * Values species rows by how closely other species keep to the same relevés, and turns the values
 * into codes, sort keys and a row order. dependenceValues calls valueOf for each row of the chosen
 * colour with one shared Work, whose co-occurrence counts have to be zero on entry; valueOf clears
 * them again before it returns a computed mean. dependenceOrder sorts that result through key
 * texts. dependenceEstimateSeconds times valueOf on some rows and scales by workOf, so a change in
 * what valueOf visits needs the same change in workOf.
 */
#include "core/sorting/criteria/dependence.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/sorting/species_engines.h"

namespace kavro::sorting {

namespace {

// Counts stored cells whatever their cover, so a frequency can exceed the number of cells that
// pass the cover test below.
std::int32_t cellsOf(const std::string& s) { return static_cast<std::int32_t>(s.size() / kCellSize); }

// Per-target work kept between targets, so that one target costs the
// relevés it occurs in plus one pass over the shown rows.
struct Work {
    std::vector<std::int32_t> sharedById;   // np by species ID
    // The IDs whose count is above 0, so that clearing costs only the species met and not the
    // whole ID range.
    std::vector<std::int32_t> touched;
    std::vector<double> values;
    // By row: shares a relevé with the target. The value cannot tell this, since it can be 0 in
    // either case.
    std::vector<char> counted;
};

float valueOf(const Table& t, std::int32_t target, const DependenceOptions& o, const FidelitySettings& fidelity,
              Work& w) {
    const std::string& own = t.speciesOccurrences[t.speciesRecords[target].id];
    const std::int32_t frequency = cellsOf(own);
    if (frequency < o.minFrequency) return 0;
    const double N = t.releveCount;
    const double Np = frequency;
    // A target that occurs in every relevé leaves none outside to compare with and gets 0. Both
    // early returns come before the counts are touched.
    if (Np < 1 || N - Np < 1) return 0;

    // Co-occurrences: walk the relevés of the target (occupied cells only).
    for (std::size_t pos = 0; pos + kCellSize <= own.size(); pos += kCellSize) {
        if (packedCellAt(own, pos).cover <= 129) continue;
        const std::int32_t releve = packedCellAt(own, pos).number;
        if (releve < 1 || releve > t.releveCount) continue;
        const std::string& r = t.releveOccurrences[releve];
        for (std::size_t q = 0; q + kCellSize <= r.size(); q += kCellSize) {
            const std::int32_t id = packedCellAt(r, q).number;
            if (id < 1 || id >= static_cast<std::int32_t>(w.sharedById.size())) continue;
            // The old count is 0 only at the first meeting, so each ID enters touched once. The
            // target counts itself as well; the row loop below leaves it out.
            if (w.sharedById[id]++ == 0) w.touched.push_back(id);
        }
    }

    const std::int32_t n = t.shownSpeciesCount;
    FidelityWork scratch;
    for (std::int32_t i = 1; i <= n; ++i) {
        w.values[i] = 0;
        w.counted[i] = 0;
        const std::int32_t id = t.speciesRecords[i].id;
        const std::int32_t freq = cellsOf(t.speciesOccurrences[id]);
        // Skipped rows keep value 0 and stay among the candidates for the best K, where a 0 ranks
        // above a negative fidelity.
        if (freq < o.minFrequency || freq == 0 || i == target) continue;
        const std::int32_t np = w.sharedById[id];
        w.values[i] = fidelityValue(N, Np, freq, np, kStandardisationA, fidelity, scratch).value_or(0.0);
        w.counted[i] = np > 0;
    }
    // Without this reset the next target would start with the counts of this one.
    for (const std::int32_t id : w.touched) w.sharedById[id] = 0;
    w.touched.clear();

    if (o.averaged >= kAllCommonOccurrences) {
        double sum = 0;
        std::int32_t count = 0;
        // Only species sharing a relevé enter the sum and the divisor: values 20 and 40 give 30,
        // however many other rows there are.
        for (std::int32_t i = 1; i <= n; ++i)
            if (w.counted[i]) {
                sum += w.values[i];
                ++count;
            }
        return count > 0 ? static_cast<float>(sum / count) : 0.0F;
    }
    // The best K values (compared in single precision); places beyond the
    // shown rows count as 0, the divisor is always K.
    const std::int32_t k = std::max(1, o.averaged);
    auto first = w.values.begin() + 1;
    auto last = w.values.begin() + 1 + n;
    const auto greater = [](double a, double b) { return static_cast<float>(a) > static_cast<float>(b); };
    // Brings the K largest to the front in no particular order, which is enough for a sum. Rows no
    // longer match their places in values afterwards; the next target refills it. With K = 5 and
    // three rows valued 0, 30 and 20, the result is 50 / 5 = 10.
    if (k < n) std::nth_element(first, first + (k - 1), last, greater);
    double sum = 0;
    for (std::int32_t i = 0; i < std::min(k, n); ++i) sum += *(first + i);
    return static_cast<float>(sum / k);
}

}  // namespace

DependenceResult dependenceValues(const Table& t, const DependenceOptions& o, const FidelitySettings& fidelity,
                                  const SortStep* step) {
    DependenceResult result;
    const std::int32_t n = t.shownSpeciesCount;
    result.values.assign(static_cast<std::size_t>(n) + 1, 0.0F);
    result.taking.assign(static_cast<std::size_t>(n) + 1, 0);
    Work w;
    w.sharedById.assign(t.speciesOccurrences.size(), 0);
    w.values.assign(static_cast<std::size_t>(n) + 1, 0.0);
    w.counted.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t row = 1; row <= n; ++row) {
        // Asked before each row, also those of other colours. After a cancel the finished rows
        // keep their values and the rest stay 0 and not taking part.
        if (step && !(*step)()) {
            result.cancelled = true;
            return result;
        }
        result.taking[row] = o.speciesColour == kAllColours || t.speciesColours[row].index == o.speciesColour;
        if (result.taking[row]) result.values[row] = valueOf(t, row, o, fidelity, w);
    }
    return result;
}

std::string dependenceCode(float value) {
    const double code = 999 - std::floor(10.0 * static_cast<double>(value));
    // 35.25 gives 999 - 352 = 647. Clamping before the cast keeps the text at three digits: -5
    // would give 1049 and shows 999, while 100 would give -1 and shows 001.
    const long whole = static_cast<long>(std::clamp(code, 1.0, 999.0));
    char text[8];
    std::snprintf(text, sizeof text, "%03ld", whole);
    return text;
}

std::string dependenceKey(float value) {
    // Int(1000 v) shifted to be positive, in a fixed number of digits.
    constexpr std::int64_t kOffset = 100'000'000'000'000'000;
    const double whole = std::floor(1000.0 * static_cast<double>(value));
    // The limits keep the shifted number positive and within 18 digits, and the leading zeros make
    // text order equal numeric order. 12.3456 becomes 100000000000012345 and -2.5 becomes
    // 099999999999997500. Values that agree after rounding down to thousandths get the same key.
    const auto clamped = static_cast<std::int64_t>(std::clamp(whole, -9.0e16, 9.0e16));
    char text[32];
    std::snprintf(text, sizeof text, "%018lld", static_cast<long long>(clamped + kOffset));
    return text;
}

Order dependenceOrder(const DependenceResult& result, const Table& t, int colour) {
    const std::int32_t n = t.shownSpeciesCount;
    FixedKeys keys(n, kKeyWidth);
    for (std::int32_t r = 1; r <= n; ++r) keys.set(r, dependenceKey(result.values[r]));
    // Colours are read from the table and not from result.taking, so colour has to be the one the
    // values were computed for.
    return rowsByKeyTextsDescending(keys, speciesRowColours(t, n), n, colour);
}

namespace {

// The cells valueOf visits for one row: every cell of the relevés the row
// occurs in, then one fidelity per shown row.
std::int64_t workOf(const Table& t, std::int32_t row, const DependenceOptions& o) {
    const std::string& own = t.speciesOccurrences[t.speciesRecords[row].id];
    const std::int32_t frequency = cellsOf(own);
    // Rows that valueOf leaves early cost 1 rather than 0, which keeps the sampled total above
    // zero.
    if (frequency < o.minFrequency || frequency < 1 || t.releveCount - frequency < 1) return 1;
    // Three relevés of 20, 30 and 25 cells with 100 shown species make 175.
    std::int64_t cells = t.shownSpeciesCount;
    for (std::size_t pos = 0; pos + kCellSize <= own.size(); pos += kCellSize) {
        if (packedCellAt(own, pos).cover <= 129) continue;
        const std::int32_t releve = packedCellAt(own, pos).number;
        if (releve >= 1 && releve <= t.releveCount) cells += cellsOf(t.releveOccurrences[releve]);
    }
    return cells;
}

}  // namespace

double dependenceEstimateSeconds(const Table& t, int colour, const FidelitySettings& fidelity) {
    using Clock = std::chrono::steady_clock;
    // averaged and minFrequency stay at their defaults, so the estimate varies only with the
    // colour, the table and the fidelity settings.
    DependenceOptions o;
    o.speciesColour = colour;
    std::vector<std::int32_t> rows;
    std::int64_t total = 0;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (colour == kAllColours || t.speciesColours[r].index == colour) {
            rows.push_back(r);
            total += workOf(t, r, o);
        }
    if (rows.empty()) return 0;

    // Up to 32 rows evenly spread, for at most about 30 ms.
    constexpr std::size_t kSampleRows = 32;
    constexpr double kSampleSeconds = 0.03;
    // The division rounds down, so the sample can exceed kSampleRows: 100 rows give stride 3 and
    // 34 samples.
    const std::size_t stride = std::max<std::size_t>(1, rows.size() / kSampleRows);
    Work w;
    w.sharedById.assign(t.speciesOccurrences.size(), 0);
    w.values.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, 0.0);
    w.counted.assign(static_cast<std::size_t>(t.shownSpeciesCount) + 1, 0);
    std::int64_t sampled = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    for (std::size_t k = 0; k < rows.size(); k += stride) {
        static_cast<void>(valueOf(t, rows[k], o, fidelity, w));
        sampled += workOf(t, rows[k], o);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Checked after a row is done, so at least one row is measured and a single slow row can
        // overrun the limit.
        if (elapsed >= kSampleSeconds) break;
    }
    if (sampled <= 0) return 0;
    // 0.03 s for 6,000 of 600,000 cells makes 3 s.
    return elapsed * static_cast<double>(total) / static_cast<double>(sampled);
}

std::string clockText(double seconds) {
    auto whole = static_cast<std::int64_t>(std::floor(seconds));
    // 3725.9 s shows as 01:02:05, and 90,000 s, a day and an hour, as 01:00:00.
    whole %= 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                  static_cast<int>(whole % 60));
    return text;
}

}  // namespace kavro::sorting
