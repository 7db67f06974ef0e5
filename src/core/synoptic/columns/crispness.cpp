/*
 * Measures how sharply the groups divide the species of one colour. The group sizes are tallied
 * first, then each species gets a log-likelihood sum of its presences and absences against the
 * counts expected from those sizes. The mean of these sums is centred and scaled into one value.
 * The text line made from it has fixed widths, and crispnessClipboard relies on them to cut it
 * apart again.
 */
#include "core/synoptic/columns/crispness.h"

#include <algorithm>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/util/numtext.h"

namespace kavro {

Crispness classificationCrispness(const Table& t, std::int32_t colour) {
    Crispness out;
    const std::int32_t N = std::max(0, std::min<std::int32_t>(t.releveCount, static_cast<std::int32_t>(t.releveGroupNumbers.size()) - 1));
    // The last relevé's number is taken as the number of groups, so the numbers must rise along
    // the relevés.
    const std::int32_t g = N > 0 ? std::max(0, t.releveGroupNumbers[static_cast<std::size_t>(N)]) : 0;
    out.groups = g;
    std::vector<double> m(static_cast<std::size_t>(g) + 1, 0.0);
    for (std::int32_t p = 1; p <= N; ++p) {
        const std::int32_t k = t.releveGroupNumbers[static_cast<std::size_t>(p)];
        if (k >= 1 && k <= g) ++m[static_cast<std::size_t>(k)];
    }
    const GroupById groupOf(t);
    // Occurrences per group, slot 0 for those in no group; groups past g are not counted.
    const auto slots = static_cast<std::size_t>(std::max(g, groupOf.highest())) + 1;
    std::vector<std::int32_t> a(slots, 0), second(slots, 0);
    std::vector<std::int32_t> touched;
    double T = 0;
    std::int32_t K = 0;
    const std::int32_t shown = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    for (std::int32_t r = 1; r <= shown; ++r) {
        if (t.speciesColours[static_cast<std::size_t>(r)].index != colour) continue;
        // Counted before the skip below: a species in none or all of the N relevés adds 0 to T but
        // still lowers the mean T / K. Its score would divide by zero.
        ++K;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        const auto id = static_cast<std::size_t>(rec.id);
        const std::string_view s = id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view();
        const std::size_t cells = s.size() / kCellSize;
        const double n = static_cast<double>(cells);
        if (n == N || n == 0) continue;
        // A group without the species adds m ln(N / (N - n)) through its absences alone.
        double untouchedReleves = N;
        double S = 0;
        auto add = [&](std::int32_t j, std::int32_t count) {
            const double mj = m[static_cast<std::size_t>(j)], aj = count;
            untouchedReleves -= mj;
            // With N = 10, two groups of 5 and a species in all 5 relevés of the first, x = 5 /
            // 2.5 = 2 adds 5 ln 2, and y = 0 is skipped. The second group adds 5 ln 2 through
            // untouchedReleves, so S is about 6.93.
            const double x = aj / (mj * n / N);
            const double y = (mj - aj) / (mj * (N - n) / N);
            if (x > 0) S += aj * std::log(x);
            if (y > 0) S += (mj - aj) * std::log(y);
        };
        // Groups in ascending order either way: a species in many cells is
        // tallied over all groups, one in few cells through the groups it touches.
        if (cells * 4 >= static_cast<std::size_t>(g)) {
            groupOf.tally(s, a.data(), second.data());
            for (std::int32_t j = 1; j <= g; ++j) {
                const auto ji = static_cast<std::size_t>(j);
                if (const std::int32_t count = a[ji] + second[ji]; count > 0) add(j, count);
            }
            // The branch for few cells needs a at 0 to notice the first occurrence in a group.
            std::fill(a.begin(), a.end(), 0);
            std::fill(second.begin(), second.end(), 0);
        } else {
            touched.clear();
            for (std::size_t pos = 0; pos < cells * kCellSize; pos += kCellSize) {
                const std::int32_t k = groupOf(packedCellAt(s.data() + pos).number);
                if (k < 1 || k > g) continue;
                if (a[static_cast<std::size_t>(k)]++ == 0) touched.push_back(k);
            }
            std::sort(touched.begin(), touched.end());
            for (const std::int32_t j : touched) {
                add(j, a[static_cast<std::size_t>(j)]);
                a[static_cast<std::size_t>(j)] = 0;
            }
        }
        if (untouchedReleves > 0) S += untouchedReleves * std::log(N / (N - n));
        out.speciesLines.push_back(rec.name + " " + generalNumber(S));
        T += S;
    }
    if (g > 1 && K > 0) {
        // For g = 2 and one species with S = 6.93 this gives (6.93 - 1) / sqrt(2), about 4.194.
        const double C = (T / K - (g - 1)) / std::sqrt((2.0 * g - 2) / K);
        out.value = C;
        const std::string text = formatNumber(C, "0.000");
        out.label = text + "; ";
        out.listLine = padLeft(std::to_string(g), 5) + " " + padLeft(text, 8);
    }
    return out;
}

std::string crispnessClipboard(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        const std::string_view v(line);
        // The first 6 characters are the group count padded to 5 and the blank, so "    2
        // 4.194" becomes 2, TAB, 4.194.
        text += trim(v.substr(0, std::min<std::size_t>(6, v.size()))) + "\t" + trim(v.size() > 6 ? v.substr(6) : std::string_view()) + "\n";
    }
    return text;
}

}  // namespace kavro
