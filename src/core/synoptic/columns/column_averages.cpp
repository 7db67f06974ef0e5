#include "core/synoptic/columns/column_averages.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/stats/fidelity.h"
#include "core/stats/thresholds.h"
#include "core/synoptic/synoptic_model.h"
#include "core/util/numtext.h"

namespace kavro {

std::string columnAveragesTitle(std::int32_t type) {
    switch (type) {
    case kPercentageConstancy:
    case kCategoricalConstancy: return "Average of Relative Frequency Values ";
    case kAbsoluteConstancy: return "Average of Absolute Frequency Values ";
    case kFidelityTable: return "Average of Positive Fidelity Values ";
    case kMaximumCover: return "Average of Maximum Cover Values ";
    case kAverageCover: return "Average of Average Non-Zero Cover Values ";
    case kMedianCover: return "Average of Median Non-Zero Cover Values ";
    case kModusCover: return "Average of Modus Non-Zero Cover Values ";
    case kZlatnikValue: return "Average of Zlatnik's Values ";
    case kBarkmanCover: return "Average of Average Cover (Barkman's TSV) ";
    default: return "";
    }
}

namespace {

// One species' covers counted by value per group (slot 0 of a group takes
// the covers of 0 and below, group 0 the cells in no group), with a mask of
// the values met and the cells per group. Cells are taken in pairs, each of a
// pair with its own mask and cell count, so that neighbouring cells of one
// group do not wait on each other's update; a group's counts, masks and cell
// counts lie together, found from one address.
class CoverHistograms {
public:
    static constexpr std::size_t kCovers = 96;

    explicit CoverHistograms(std::size_t slots) : groups_(slots) {}

    void add(std::string_view cells, const GroupById& groupOf) {
        if (!groupOf.bytes().empty()) addCells(cells, groupOf.bytes());
        else addCells(cells, groupOf.wide());
    }

    // The median of group g's covers above 0 (the mean of the two middle ones
    // for an even count), 0 without any; leaves the group empty.
    double takeMedian(std::size_t g) {
        std::uint64_t words[2];
        std::int32_t n = 0;
        std::int32_t* h = take(g, words, n);
        if (n == 0) return 0;
        const std::int32_t upper = n / 2, lower = n % 2 == 1 ? upper : upper - 1;
        std::int32_t below = 0, low = 0, high = -1;
        for (std::size_t w = 0; w < 2; ++w) {
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
                const std::size_t c = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
                const std::int32_t k = h[c];
                h[c] = 0;
                if (high >= 0) continue;  // found: the rest is only cleared
                if (below <= lower && below + k > lower) low = static_cast<std::int32_t>(c);
                if (below + k > upper) high = static_cast<std::int32_t>(c);
                below += k;
            }
        }
        return n % 2 == 1 ? high : (low + high) / 2.0;
    }

    // The most frequent of group g's covers above 0, the smallest on a tie, 0
    // without any; leaves the group empty.
    double takeModus(std::size_t g) {
        std::uint64_t words[2];
        std::int32_t n = 0;
        std::int32_t* h = take(g, words, n);
        std::int32_t best = 0, bestCount = 0;
        for (std::size_t w = 0; w < 2; ++w) {
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
                const std::size_t c = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
                const std::int32_t k = h[c];
                h[c] = 0;
                if (k > bestCount) {
                    bestCount = k;
                    best = static_cast<std::int32_t>(c);
                }
            }
        }
        return best;
    }

    // Empties group 0 and the groups from `from` on, which are not taken.
    void clear(std::size_t from) {
        groups_[0] = Group{};
        for (std::size_t g = from; g < groups_.size(); ++g) groups_[g] = Group{};
    }

private:
    struct Group {
        std::int32_t counts[kCovers] = {};
        std::uint64_t met[2][2] = {};  // [one of a pair][covers 0..63, 64..95]
        std::int32_t cells[2] = {};
    };

    template <typename GroupNumber>
    void addCells(std::string_view cells, std::span<const GroupNumber> byId) {
        const auto* p = reinterpret_cast<const unsigned char*>(cells.data());
        const std::size_t n = cells.size() / kCellSize;
        const std::size_t ids = byId.size();
        Group* const groups = groups_.data();
        auto put = [&](const unsigned char* q, std::size_t one) {
            const auto id = static_cast<std::size_t>(packedCellAt(q).number);
            Group& group = groups[id < ids ? static_cast<std::size_t>(byId[id]) : 0];
            const int cover = static_cast<int>(q[3]) - 160;
            const auto c = static_cast<std::size_t>(cover > 0 ? cover : 0);
            ++group.counts[c];
            group.met[one][c >> 6] |= std::uint64_t{1} << (c & 63);
            ++group.cells[one];
        };
        std::size_t k = 0;
        for (; k + 2 <= n; k += 2, p += 2 * kCellSize) {
            put(p, 0);
            put(p + kCellSize, 1);
        }
        if (k < n) put(p, 0);
    }

    // Group g's counts, with the covers met above 0 in words and their
    // number in n; its masks and cell counts are emptied.
    std::int32_t* take(std::size_t g, std::uint64_t* words, std::int32_t& n) {
        Group& group = groups_[g];
        words[0] = group.met[0][0] | group.met[1][0];
        words[1] = group.met[0][1] | group.met[1][1];
        group.met[0][0] = group.met[0][1] = group.met[1][0] = group.met[1][1] = 0;
        std::int32_t* h = group.counts;
        n = group.cells[0] + group.cells[1] - h[0];
        group.cells[0] = group.cells[1] = 0;
        if (words[0] & 1) {
            h[0] = 0;
            words[0] &= ~std::uint64_t{1};
        }
        return h;
    }

    std::vector<Group> groups_;
};

}  // namespace

std::optional<ColumnAverages> averageColumnValues(const Table& t, const SynopticSetup& setup,
                                                  const GroupCountingOptions& options, std::int32_t type,
                                                  double fidelityLimit, const ProgressReport& report) {
    ColumnAverages out;
    out.title = columnAveragesTitle(type);
    ColumnCounting counting(t, setup, options);
    const std::int32_t G = counting.G();
    out.G = G;
    const bool fidelity = type == kFidelityTable;
    const bool covers = type >= kMaximumCover && type <= kBarkmanCover;
    const CoverDetail detail = type == kMedianCover || type == kModusCover ? CoverDetail::Sorted
                               : covers                                      ? CoverDetail::Sums
                                                                             : CoverDetail::None;
    const bool counted = type >= kPercentageConstancy && type <= kBarkmanCover;
    const double N = t.releveCount;
    const auto groups = static_cast<std::size_t>(G) + 1;
    std::vector<double> S(groups, 0);
    std::vector<std::int32_t> K(groups, 0), D(groups, 0);
    const std::int32_t shown = std::min<std::int32_t>(t.shownSpeciesCount, static_cast<std::int32_t>(t.speciesRecords.size()) - 1);
    // Phi of plain counts: a row's values at once, as the synoptic table forms them.
    const FidelitySettings& fs = options.fidelity;
    const bool plainPhi = fidelity && fs.measure == kPhi && !fs.fisherFilter && !options.coverWeighted &&
                          options.standardisationMode == kStandardisationA && !options.nWithinUnit &&
                          t.releveCount < 1000000000;
    std::vector<double> sizes, rowCounts, rowPhi;
    if (plainPhi) {
        sizes.resize(static_cast<std::size_t>(G));
        rowCounts.resize(static_cast<std::size_t>(G));
        rowPhi.resize(static_cast<std::size_t>(G));
        for (std::int32_t j = 1; j <= G; ++j) sizes[static_cast<std::size_t>(j - 1)] = counting.groupSize(j);
    }

    // Median and modus need each group's covers in order. Covers lie in
    // 1..95: they are counted by value per group, with a mask of the values
    // met, so a group costs its distinct covers, not all 95.
    const bool byValue = detail == CoverDetail::Sorted;
    const GroupById groupOf(t);
    CoverHistograms histograms(byValue ? static_cast<std::size_t>(std::max(G, groupOf.highest())) + 1 : 0);

    for (std::int32_t r = 1; r <= shown && counted; ++r) {
        if ((r & 255) == 0 && !reportProgress(report, r, shown)) return std::nullopt;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        // A species-group row has no occurrence: every value is 0 and none counts.
        if (rec.name.starts_with("###")) continue;
        const auto id = static_cast<std::size_t>(rec.id);
        const std::string_view cells =
            id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view();
        if (byValue) {
            histograms.add(cells, groupOf);
            // Groups without a cover have the value 0, which never counts.
            for (std::size_t gi = 1; gi < groups; ++gi) {
                const double v = type == kMedianCover ? histograms.takeMedian(gi) : histograms.takeModus(gi);
                if (v > 0) {
                    S[gi] += v;
                    ++K[gi];
                }
            }
            histograms.clear(groups);
            continue;
        }
        counting.count(cells, detail);
        const std::int32_t n = counting.total();
        // Without occurrences the share of the fidelity rule has no value, and nothing counts.
        if (fidelity && n == 0) continue;
        if (plainPhi) {
            for (std::int32_t j = 1; j <= G; ++j) rowCounts[static_cast<std::size_t>(j - 1)] = counting.occurrences(j);
            phiOfWholeCounts(N, n, sizes.data(), rowCounts.data(), rowPhi.data(), static_cast<std::size_t>(G));
        }
        for (std::int32_t j = 1; j <= G; ++j) {
            const double Np = counting.groupSize(j);
            const std::int32_t np = counting.occurrences(j);
            const GroupCovers cv = covers ? counting.covers(j) : GroupCovers{};
            double v = 0;
            switch (type) {
            case kPercentageConstancy:
            case kCategoricalConstancy: v = Np > 0 ? np * 100.0 / Np : 0; break;
            case kAbsoluteConstancy: v = np; break;
            case kFidelityTable: v = plainPhi ? rowPhi[static_cast<std::size_t>(j - 1)] : counting.fidelity(j); break;
            case kMaximumCover: v = cv.maximum; break;
            case kAverageCover: v = cv.count > 0 ? static_cast<double>(cv.sum) / cv.count : 0; break;
            case kMedianCover: v = cv.median(); break;
            case kModusCover: v = cv.modus(); break;
            case kZlatnikValue: {
                const bool any = cv.count > 0 && Np > 0;
                const double average = any ? static_cast<double>(cv.sum) / cv.count : 0;
                const double q = any ? std::floor((np / Np - 0.0001) * 5) : 0;
                v = zlatnikScore(q, average);
                break;
            }
            case kBarkmanCover: v = Np > 0 ? cv.sum / Np : 0; break;
            default: break;
            }
            const auto ji = static_cast<std::size_t>(j);
            if (fidelity) {
                if (v >= 0 && static_cast<double>(np) / n >= Np / N) {
                    S[ji] += v;
                    ++K[ji];
                    if (reachesThreshold(v, fidelityLimit)) ++D[ji];
                }
            } else if (v > 0) {
                S[ji] += v;
                ++K[ji];
            }
        }
    }

    summariseColumns(out, S, K, D, fidelity);
    return out;
}


void summariseColumns(ColumnAverages& out, std::span<const double> S, std::span<const std::int32_t> K,
                      std::span<const std::int32_t> D, bool fidelity) {
    const auto G = static_cast<std::int32_t>(S.size()) - 1;
    out.G = std::max(G, 0);
    const auto groups = S.size();
    out.lines.clear();
    double Stot = 0, sumA = 0;
    std::int64_t Ktot = 0, Dsum = 0;
    std::int32_t Dmin = G > 0 ? D[1] : 0;
    std::optional<double> Amin;
    std::vector<double> a(groups, 0);
    for (std::int32_t j = 1; j <= G; ++j) {
        const auto ji = static_cast<std::size_t>(j);
        Dsum += D[ji];
        Dmin = std::min(Dmin, D[ji]);
        if (K[ji] == 0) continue;
        Stot += S[ji];
        Ktot += K[ji];
        a[ji] = S[ji] / K[ji];
        sumA += a[ji];
        Amin = Amin ? std::min(*Amin, a[ji]) : a[ji];
    }
    const double m = G > 0 ? sumA / G : 0;
    double squares = 0;
    for (std::int32_t j = 1; j <= G; ++j)
        if (K[static_cast<std::size_t>(j)] > 0) squares += (a[static_cast<std::size_t>(j)] - m) * (a[static_cast<std::size_t>(j)] - m);
    const double sd = G > 0 ? std::sqrt(squares / G) : 0;
    const double dgAverage = G > 0 ? static_cast<double>(Dsum) / G : 0;

    std::string clip;
    if (Ktot > 0) {
        out.pooledAverage = Stot / static_cast<double>(Ktot);
        out.lines.push_back("Total  (+):    " + formatNumber(*out.pooledAverage, "0.000"));
        out.lines.push_back("Min.   (+):    " + formatNumber(*Amin, "0.000"));
        clip = std::to_string(G) + "\t" + formatNumber(*out.pooledAverage, "0.000") + "\t" + formatNumber(*Amin, "0.000");
    }
    if (fidelity) {
        out.lines.push_back("DgSpec Avg:    " + formatNumber(dgAverage, "0.000"));
        out.lines.push_back("DgSpec Min:    " + formatNumber(Dmin, "0.000"));
        out.lines.push_back("StDev:         " + formatNumber(sd, "0.000"));
        clip += "\t" + generalNumber(dgAverage) + "\t" + std::to_string(Dmin);
    }
    out.lines.push_back(std::string(52, '-'));
    for (std::int32_t j = 1; j <= G; ++j) {
        const std::string number = std::to_string(j);
        const std::string value = K[static_cast<std::size_t>(j)] > 0 ? formatNumber(a[static_cast<std::size_t>(j)], "0.00") : "0.00";
        out.lines.push_back("Group " + number + ": " + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') +
                            padLeft(value, 8));
    }
    out.clipboardLine = clip + "\n";
}

}  // namespace kavro
