/*
 * Scores random cuts of an ordered numeric variable and summarises the scores by number of cuts.
 * drawRandomClusterings builds one PartitionScorer over x, then for each separator count draws
 * sets of distinct gaps, sorts them and passes them to score, which goes through sums to
 * partitionScore. A pass keeps the mean and spread of its scores, not the single values.
 * randomClusteringsText writes the finished passes as text.
 */
#include "core/classification/random_clusterings.h"

#include <algorithm>
#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

PartitionScorer::PartitionScorer(std::span<const double> x) : sums_(x.size() + 1, 0.0), squares_(x.size() + 1, 0.0) {
    double mean = 0;
    for (double v : x) mean += v;
    if (!x.empty()) mean /= static_cast<double>(x.size());
    // With the mean taken off, a group's squared sum over its count is its share of the between
    // sum of squares, since the grand mean is 0. The prefix arrays have one entry more than x, so
    // a group starting at column 0 needs no special case.
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double c = x[i] - mean;
        sums_[i + 1] = sums_[i] + c;
        squares_[i + 1] = squares_[i] + c * c;
    }
    total_ = squares_.back();
}

PartitionSums PartitionScorer::sums(std::span<const std::int32_t> sortedGaps) const {
    PartitionSums out;
    std::size_t lo = 0;
    // Closes the group of columns lo to hi - 1. For x = 1, 2, 6 (centred -2, -1, 3) and gap 2, the
    // first group adds 9 / 2 = 4.5 between and 5 - 4.5 = 0.5 within, the second 9 and 0. Gaps must
    // rise strictly, as a repeated one makes count 0.
    auto addGroup = [&](std::size_t hi) {
        const double count = static_cast<double>(hi - lo);
        const double s = sums_[hi] - sums_[lo];
        const double between = s * s / count;
        out.between += between;
        out.within += std::max(0.0, squares_[hi] - squares_[lo] - between);
        lo = hi;
    };
    for (std::int32_t g : sortedGaps) addGroup(static_cast<std::size_t>(g));
    addGroup(sums_.size() - 1);
    return out;
}

std::optional<double> PartitionScorer::score(std::span<const std::int32_t> sortedGaps) const {
    const double within = sums(sortedGaps).within;
    // Rounding leaves a trace of the prefix sums where the groups are constant.
    if (!(within > 1e-9 * total_) || within <= 0) return std::nullopt;
    return partitionScore(size(), static_cast<std::int32_t>(sortedGaps.size()) + 1, within);
}

// Needs groups below n and within above 0, or the logarithm is undefined. For n = 4, groups = 2
// and within = 2 the score is 3.68 + 0 - 1 - 3.30, about -0.62.
double partitionScore(std::int32_t n, std::int32_t groups, double within) {
    const double N = n, k = groups;
    return N / 2 * std::log(6.2831854) + N / 2 * std::log(within / (N - k)) - (N - k) / 2 - (k + 1) * std::log(k + 1);
}

RandomClusterings drawRandomClusterings(std::span<const double> x, const std::function<double()>& uniform,
                                        const RandomClusteringOptions& options, const ProgressReport& progress) {
    RandomClusterings result;
    const auto n = static_cast<std::int32_t>(x.size());
    // At most n - 2 separators make n - 1 groups, which keeps the divisor N - k at 1 or more;
    // fewer than 3 values give no pass.
    const std::int32_t passes = std::min(options.maxSeparators, n - 2);
    if (passes < 1) return result;
    const PartitionScorer scorer(x);
    std::vector<char> taken(static_cast<std::size_t>(n), 0);
    std::vector<std::int32_t> gaps;
    std::vector<double> scores;
    scores.reserve(static_cast<std::size_t>(options.partitionsPerPass));
    for (std::int32_t separators = 1; separators <= passes; ++separators) {
        if (!reportProgress(progress, separators - 1, passes)) {
            result.stopped = true;
            return result;
        }
        scores.clear();
        for (std::int32_t p = 0; p < options.partitionsPerPass; ++p) {
            // Clears just the marks of the previous draw, including the last one of the pass
            // before.
            for (std::int32_t g : gaps) taken[static_cast<std::size_t>(g)] = 0;
            gaps.clear();
            while (static_cast<std::int32_t>(gaps.size()) < separators) {
                // For n = 5 a draw of 0.5 gives 2 + 1 = 3, within the gaps 1 to 4. A gap already
                // taken is drawn again, so uniform must keep yielding new values.
                const auto g = static_cast<std::int32_t>(uniform() * (n - 1)) + 1;
                if (g < 1 || g > n - 1 || taken[static_cast<std::size_t>(g)]) continue;
                taken[static_cast<std::size_t>(g)] = 1;
                gaps.push_back(g);
            }
            std::sort(gaps.begin(), gaps.end());
            if (const auto s = scorer.score(gaps)) scores.push_back(*s);
        }
        RandomClusteringPass pass{.separators = separators, .scored = static_cast<std::int32_t>(scores.size())};
        if (!scores.empty()) {
            double sum = 0;
            for (double s : scores) sum += s;
            pass.mean = sum / static_cast<double>(scores.size());
            double squares = 0;
            for (double s : scores) squares += (s - pass.mean) * (s - pass.mean);
            // Divides by the number of scores, not one less, so a single score has spread 0.
            pass.spread = std::sqrt(squares / static_cast<double>(scores.size()));
        }
        result.passes.push_back(pass);
    }
    result.lastGaps = gaps;
    return result;
}

std::string randomClusteringsText(std::span<const RandomClusteringPass> passes) {
    std::string text;
    for (const RandomClusteringPass& pass : passes) {
        text += printNumber(pass.separators);
        text += '\t';
        if (pass.scored > 0) text += printNumber(pass.mean);
        text += '\t';
        if (pass.scored > 0) text += printNumber(pass.spread);
        text += '\n';
    }
    return text;
}

}  // namespace kavro
