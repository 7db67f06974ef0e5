#include "core/groups/cocktail_ranking.h"

#include <deque>
#include <utility>

#include "core/util/numtext.h"

namespace kavro::groups {

namespace {

float single(double v) { return static_cast<float>(v); }

struct Ranked {
    std::vector<double> values;
    std::vector<std::int32_t> rows;
    explicit Ranked(std::span<const double> v) : values(v.begin(), v.end()), rows(v.size()) {
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<std::int32_t>(r);
        if (!rows.empty()) rows[0] = 0;
    }
    void swap(std::int32_t a, std::int32_t b) {
        std::swap(values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]);
        std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
    }
    float at(std::int32_t i) const { return single(values[static_cast<std::size_t>(i)]); }
};

}  // namespace

std::vector<std::int32_t> groupFidelityOrder(std::span<const double> values) {
    Ranked r(values);
    const auto S = static_cast<std::int32_t>(values.size()) - 1;
    if (S < 1) return r.rows;
    std::deque<std::pair<std::int32_t, std::int32_t>> segments{{1, S}};
    while (!segments.empty()) {
        const auto [L, R] = segments.front();
        segments.pop_front();
        std::int32_t i = L, j = R;
        const float pivot = r.at((L + R) / 2);
        for (;;) {
            while (i <= S && r.at(i) > pivot) ++i;
            while (j >= 1 && r.at(j) < pivot) --j;
            if (j >= i) {
                r.swap(i, j);
                ++i;
                --j;
            }
            if (i > j) {
                if (L < j) segments.emplace_back(L, j);
                if (i < R) segments.emplace_back(i, R);
                break;
            }
        }
    }
    return r.rows;
}

std::vector<std::int32_t> associationRanking(std::span<const double> values) {
    Ranked r(values);
    const auto S = static_cast<std::int32_t>(values.size()) - 1;
    if (S < 1) return r.rows;
    std::deque<std::pair<std::int32_t, std::int32_t>> ranges{{1, S}};
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.front();
        ranges.pop_front();
        std::int32_t i = lo, j = hi;
        const float p = r.at((lo + hi) / 2);
        do {
            while (r.at(i) > p) ++i;
            while (r.at(j) < p) --j;
            if (i <= j) {
                if (r.values[static_cast<std::size_t>(i)] != r.values[static_cast<std::size_t>(j)]) r.swap(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j) ranges.emplace_back(lo, j);
        if (i < hi) ranges.emplace_back(i, hi);
    }
    return r.rows;
}

std::string fidelityCountsText(std::int64_t n, std::int64_t np) {
    const std::string a = std::to_string(n), b = std::to_string(np);
    return (a.size() >= 4 ? a : rightAlign(a, 4)) + ":" + (b.size() >= 4 ? b : leftAlign(b, 4));
}

std::string fidelityLayerText(int layer) { return rightAlign("[" + std::to_string(layer) + "]", 4); }

std::string fidelityListLine(double value, const std::string& name, const std::string& layerText,
                             const std::string& countsText, bool negative) {
    const std::string v = "(" + formatNumber(value, "0.00") + ")";
    const std::size_t width = negative ? 9 : 8;
    return (v.size() >= width ? v : rightAlign(v, width)) + "  " + leftAlign(name, 28) + layerText + " " + countsText;
}

}  // namespace kavro::groups
