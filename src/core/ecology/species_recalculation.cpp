/*
 * Averages the stored indicator means of the relevés a species grows in, with their standard
 * deviation, and turns the outcome into labels or an export. recalculateSpecies does the
 * arithmetic for one row; the label functions and writeRecalculatedValues only format its result.
 * Means and deviations stay in thousandths throughout, and only the labels divide by 1000.
 */
#include "core/ecology/species_recalculation.h"

#include <cmath>
#include <vector>

#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

constexpr const char* kNoValue = "???";
constexpr const char* kSevenBlanks = "       ";

}  // namespace

// A row out of range gives an empty result; a species ID out of range still gives name and
// frequency, but no means.
SpeciesRecalculation recalculateSpecies(const Table& t, std::int32_t row) {
    SpeciesRecalculation r;
    if (row < 1 || row > t.speciesRowCount) return r;
    const SpeciesRecord& record = t.speciesRecords[static_cast<std::size_t>(row)];
    r.name = record.name;
    r.frequency = t.speciesFrequencies[static_cast<std::size_t>(row)];
    if (record.id < 1 || static_cast<std::size_t>(record.id) >= t.speciesOccurrences.size()) return r;
    const auto id = static_cast<std::size_t>(record.id);
    if (id < t.speciesIndicatorValues.size()) r.stored = t.speciesIndicatorValues[id];
    const std::string& occ = t.speciesOccurrences[id];
    std::array<double, 7> sum{};
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        const std::int32_t releve = packedCellAt(occ, pos).number;
        if (releve < 1 || static_cast<std::size_t>(releve) >= t.releveIndicatorMeans.size()) continue;
        const auto& means = t.releveIndicatorMeans[static_cast<std::size_t>(releve)];
        // Each factor is counted by itself, so a relevé may count for one and not for another. A
        // mean below 1 is taken as absent, not as a low value.
        for (std::size_t k = 1; k <= 6; ++k)
            if (means[k] >= 1) {
                sum[k] += means[k];
                ++r.factors[k].counted;
            }
    }
    for (std::size_t k = 1; k <= 6; ++k)
        if (r.factors[k].counted > 0) r.factors[k].mean = sum[k] / r.factors[k].counted;
    // The squares about the mean, in a second walk as the mean is known only now.
    std::array<double, 7> squares{};
    // The conditions must match those of the first walk: a mean that passes here was counted
    // there, which is why r.factors[k].mean can be read without a test.
    for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
        const std::int32_t releve = packedCellAt(occ, pos).number;
        if (releve < 1 || static_cast<std::size_t>(releve) >= t.releveIndicatorMeans.size()) continue;
        const auto& means = t.releveIndicatorMeans[static_cast<std::size_t>(releve)];
        for (std::size_t k = 1; k <= 6; ++k)
            if (means[k] >= 1) squares[k] += (*r.factors[k].mean - means[k]) * (*r.factors[k].mean - means[k]);
    }
    // Means of 4000 and 6000 give the mean 5000, squares of 2000000 in all, and a deviation of
    // 1000.
    for (std::size_t k = 1; k <= 6; ++k)
        if (r.factors[k].counted > 0) r.factors[k].deviation = std::sqrt(squares[k] / r.factors[k].counted);
    return r;
}

std::string recalculatedMeanLabel(const SpeciesRecalculation& r, int k) {
    const auto& f = r.factors[static_cast<std::size_t>(k)];
    return f.mean ? formatNumber(*f.mean / 1000, "0.0") : kNoValue;
}

std::string recalculatedDeviationLabel(const SpeciesRecalculation& r, int k) {
    const auto& f = r.factors[static_cast<std::size_t>(k)];
    if (!r.deviationsShown() || !f.deviation) return kNoValue;
    return formatNumber(*f.deviation / 1000, "0.00");
}

bool writeRecalculatedValues(const Table& t, const ByteSink& sink, const ProgressReport& report) {
    const std::int32_t n = t.shownSpeciesCount;
    // Computed once up front, because each of the six blocks goes through all species again.
    std::vector<SpeciesRecalculation> rows(static_cast<std::size_t>(n) + 1);
    for (std::int32_t row = 1; row <= n; ++row) {
        // Cancelling is looked for at every 256th row.
        if ((row & 255) == 0 && !reportProgress(report, row, n)) return false;
        if (!t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###"))
            rows[static_cast<std::size_t>(row)] = recalculateSpecies(t, row);
    }
    std::string block;
    for (std::size_t k = 1; k <= 6; ++k) {
        block.assign(kRecalculatedHeader).append("\r\n");
        for (std::int32_t row = 1; row <= n; ++row) {
            // Group rows ("###") are no species: they get no line.
            if (t.speciesRecords[static_cast<std::size_t>(row)].name.starts_with("###")) continue;
            const SpeciesRecalculation& r = rows[static_cast<std::size_t>(row)];
            block += r.name;
            block += ';';
            if (r.deviationsShown()) {
                const auto& f = r.factors[k];
                block += generalNumber(f.mean.value_or(0));
                block += ';';
                // The stored code ends at its first zero byte, or runs its full width if it has
                // none.
                block += trim(std::string_view(r.stored[k].data(), r.stored[k].size()).substr(
                    0, std::string_view(r.stored[k].data(), r.stored[k].size()).find('\0')));
                block += ';';
                // No counted relevé: no deviation to write.
                if (f.deviation) block += generalNumber(*f.deviation);
                block += ';';
                block += ' ' + std::to_string(r.frequency) + ' ';
            } else {
                // Four blank fields stand in for mean, code, deviation and frequency; the last
                // separator comes from the line end below, so both branches give the same number
                // of fields.
                for (int field = 0; field < 4; ++field) block.append(kSevenBlanks).append(field < 3 ? ";" : "");
            }
            block += ";\r\n";
        }
        // Each factor goes out in one call. A failure ends the export, and blocks already passed
        // to the sink are not taken back.
        if (!sink(block)) return false;
    }
    return reportProgress(report, n, n);
}

}  // namespace kavro::ecology
