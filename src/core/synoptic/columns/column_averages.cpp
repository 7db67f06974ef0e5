#include "core/synoptic/columns/column_averages.h"

#include <algorithm>
#include <cmath>

#include "core/model/table.h"
#include "core/synoptic/cells.h"
#include "core/synoptic/columns/column_counting.h"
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

    for (std::int32_t r = 1; r <= shown && counted; ++r) {
        if ((r & 255) == 0 && !reportProgress(report, r, shown)) return std::nullopt;
        const SpeciesRecord& rec = t.speciesRecords[static_cast<std::size_t>(r)];
        // A species-group row has no occurrence: every value is 0 and none counts.
        if (rec.name.starts_with("###")) continue;
        const auto id = static_cast<std::size_t>(rec.id);
        counting.count(id < t.speciesOccurrences.size() ? std::string_view(t.speciesOccurrences[id]) : std::string_view(), detail);
        const std::int32_t n = counting.total();
        // Without occurrences the share of the fidelity rule has no value, and nothing counts.
        if (fidelity && n == 0) continue;
        for (std::int32_t j = 1; j <= G; ++j) {
            const double Np = counting.groupSize(j);
            const std::int32_t np = counting.occurrences(j);
            const GroupCovers cv = covers ? counting.covers(j) : GroupCovers{};
            double v = 0;
            switch (type) {
            case kPercentageConstancy:
            case kCategoricalConstancy: v = Np > 0 ? np * 100.0 / Np : 0; break;
            case kAbsoluteConstancy: v = np; break;
            case kFidelityTable: v = counting.fidelity(j); break;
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
