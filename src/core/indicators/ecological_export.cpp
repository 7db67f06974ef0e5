#include "core/indicators/ecological_export.h"

#include <cmath>
#include <vector>

#include "core/indicators/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

constexpr std::string_view kCounts =
    "Continentality; No of species with nonzero value;Moisture; No of species with nonzero value;"
    "Soil Reaction; No of species with nonzero value;Nutrients; No of species with nonzero value";

void appendMeans(std::string& out, const IndicatorSums& s) {
    for (int k = 1; k <= kIndicatorCount; ++k) {
        // No value: an empty mean and the count 0, which R reads as NA and 0.
        if (const auto mean = s.unweighted(k)) out += fixedNumber(*mean, 2);
        out += ';';
        out += std::to_string(s.count[static_cast<std::size_t>(k)]);
        out += ';';
    }
}

}  // namespace

std::string ecologicalExportHeader(EcologicalExport kind) {
    std::string h = kind == EcologicalExport::PerReleve
                        ? "Releve No; No of all species; Shannon-Wiener Index;Light; No of species with nonzero "
                          "value;Temperature; No of species with nonzero value;"
                        : "Group No; Releve No; No of all species; Light; No of species with nonzero "
                          "value;Temperature; No of species with nonzero value;";
    h += kCounts;
    // The data lines end in ";": so does the header, so that a reader sees
    // as many fields in both (R would otherwise take the first column as row names).
    h += ';';
    return h;
}

double shannonWiener(std::span<const int> covers) {
    if (covers.size() < 2) return 0.0;
    double total = 0;
    for (int c : covers) total += c;
    if (total <= 0) return 0.0;
    double s = 0;
    for (int c : covers) {
        if (c <= 0) continue;
        const double p = c / total;
        s += p * std::log(p);
    }
    return -s;
}

double shannonIndexFromScaledSum(double sTimes100) {
    const double index = -roundHalfEven(sTimes100) / 100.0;
    return index == 0.0 ? 0.0 : index;  // no "-0"
}

double roundedShannonWiener(std::span<const int> covers) { return shannonIndexFromScaledSum(-shannonWiener(covers) * 100.0); }

bool writeEcologicalExport(const Table& t, const IndicatorInputs& in, const EcologicalExportInput& input,
                           const ByteSink& sink, const ProgressReport& progress) {
    const bool perReleve = input.kind == EcologicalExport::PerReleve;
    std::string out = ecologicalExportHeader(input.kind) + "\r\n";
    std::vector<int> covers;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (!reportProgress(progress, c, t.releveCount)) return false;
        const auto column = static_cast<std::size_t>(c);
        if (perReleve && t.releveColours[column].index != input.colourIndex) continue;
        covers.clear();
        const IndicatorSums s = releveIndicatorSums(t, in, t.releveNumbers[column].id, [&](const ShownCell& cell) {
            if (perReleve && cell.counted) covers.push_back(coverPercent(cell.cover));
        }, SumKinds::Plain);
        if (!perReleve) {
            out += std::to_string(t.releveGroupNumbers[column]);
            out += ';';
        }
        out += std::to_string(t.releveNumbers[column].sourceNumber);
        out += ';';
        out += std::to_string(s.countedRows);
        out += ';';
        if (perReleve) {
            out += ' ';
            out += generalNumber(roundedShannonWiener(covers));
            out += ';';
        }
        appendMeans(out, s);
        out += "\r\n";
        if (out.size() >= kFlushBytes) {
            if (!sink(out)) return false;
            out.clear();
        }
    }
    return sink(out);
}

}  // namespace kavro
