#include "core/synoptic/columns/column_averages.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/column_counting.h"
#include "core/stats/fidelity.h"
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

    // Median and modus need each group's covers in order. Covers above 0 lie
    // in 1..95: they are counted by value per group, with a mask of the
    // values met, so a group costs its distinct covers, not all 95.
    constexpr std::size_t kCovers = 96;
    const bool byValue = detail == CoverDetail::Sorted;
    const GroupById groupOf(t);
    std::vector<std::int32_t> coverCounts(byValue ? groups * kCovers : 0);
    std::vector<std::uint64_t> met(byValue ? 2 * groups : 0);

    for (std::int32_t r = 1; r <= shown && counted; ++r) {
        if ((r & 255) == 0 && !reportProgress(report, r, shown)) return std::nullopt;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        // A species-group row has no occurrence: every value is 0 and none counts.
        if (rec.name.starts_with("###")) continue;
        const auto id = static_cast<std::size_t>(rec.id);
        const std::string_view cells =
            id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view();
        if (byValue) {
            for (std::size_t p = 0; p + kCellSize <= cells.size(); p += kCellSize) {
                const std::int32_t g = groupOf(cellIdAt(cells.data() + p));
                const int cover = coverPercent(static_cast<unsigned char>(cells[p + 3]));
                if (g < 1 || g > G || cover < 1) continue;
                const auto c = static_cast<std::size_t>(cover);
                ++coverCounts[static_cast<std::size_t>(g) * kCovers + c];
                met[2 * static_cast<std::size_t>(g) + (c >> 6)] |= std::uint64_t{1} << (c & 63);
            }
            // Groups without a cover have the value 0, which never counts. The
            // walk over the covers met, in ascending order, leaves the counts 0.
            for (std::size_t gi = 1; gi < groups; ++gi) {
                if ((met[2 * gi] | met[2 * gi + 1]) == 0) continue;
                std::int32_t* h = coverCounts.data() + gi * kCovers;
                std::int32_t n = 0;
                for (std::size_t word = 0; word < 2; ++word)
                    for (std::uint64_t bits = met[2 * gi + word]; bits != 0; bits &= bits - 1)
                        n += h[64 * word + static_cast<std::size_t>(std::countr_zero(bits))];
                // Median: the covers at the middle ranks (one for an odd count, two
                // for an even). Modus: the most frequent, the smallest on a tie.
                const std::int32_t upper = n / 2, lower = n % 2 == 1 ? upper : upper - 1;
                std::int32_t below = 0, low = 0, high = 0, best = 0, bestCount = 0;
                for (std::size_t word = 0; word < 2; ++word) {
                    for (std::uint64_t bits = met[2 * gi + word]; bits != 0; bits &= bits - 1) {
                        const std::size_t c = 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
                        const std::int32_t k = h[c];
                        h[c] = 0;
                        if (below <= lower && below + k > lower) low = static_cast<std::int32_t>(c);
                        if (below <= upper && below + k > upper) high = static_cast<std::int32_t>(c);
                        below += k;
                        if (k > bestCount) {
                            bestCount = k;
                            best = static_cast<std::int32_t>(c);
                        }
                    }
                    met[2 * gi + word] = 0;
                }
                const double v = type == kMedianCover ? (n % 2 == 1 ? high : (low + high) / 2.0) : best;
                if (v > 0) {
                    S[gi] += v;
                    ++K[gi];
                }
            }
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
                    if (v >= fidelityLimit) ++D[ji];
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
