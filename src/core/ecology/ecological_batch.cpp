/*
 * Runs one analysis over the whole table and returns texts by relevé ID or by species row, leaving
 * the table itself unchanged. Each entry point first prepares the class of the species, then makes
 * one co-occurrence pass, and then reduces spectra to an average or a deviation. The pass has to
 * come first because the later steps read its counts. For plasticity the species spectra are
 * normalised once and shared by the relevés, so that a relevé costs only a product over its own
 * focus species. A cancelled run returns nothing rather than a partly filled result.
 */
#include "core/ecology/ecological_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/util/fixed_number.h"
#include "core/model/packed.h"

#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

// Length of an array indexed by relevé ID, entry 0 included. Columns are a different index and
// reach their ID through releveNumbers.
std::size_t idsOf(const Table& t) { return t.releveOccurrences.size(); }

// The pass over the relevés is the first half of the work; the relevés
// processed after it the second.
ProgressReport firstHalf(const ProgressReport& report) {
    // An empty callback is handed on empty, so that a later test of it still finds nothing to
    // call.
    if (!report) return {};
    return [report](std::int64_t done, std::int64_t total) { return report(done, 2 * total); };
}
// Reports only at multiples of 1024 and answers "go on" in between, so a cancel takes effect at
// the next multiple. With 3000 relevés, item 1024 is reported as 4024 of 6000.
bool secondHalf(const ProgressReport& report, std::int64_t done, std::int64_t total) {
    return (done & 1023) != 0 || reportProgress(report, total + done, 2 * total);
}

// Every focus species' normalised spectrum by species ID, formed once for
// all relevés (the costly divisions of the plasticity).
std::vector<Spectrum> normalisedById(const SpectrumInputs& in, const CoOccurrence& counts) {
    // Species that are no focus species keep an all-zero spectrum, so a reader has to test
    // focusById before using an entry.
    std::vector<Spectrum> out(counts.bySpecies.size(), Spectrum{});
    for (std::size_t id = 1; id < out.size() && id < in.focusById.size(); ++id)
        if (in.focusById[id]) out[id] = normalisedSpectrum(counts.bySpecies[id], counts.whole);
    return out;
}

// plasticitySpectrum(focusSpecies(...)) with the relevé's cells read in
// place. The focus species' spectra lie scattered over a large array: all
// are asked for from memory before the first is used.
Spectrum plasticityOf(const Table& t, const SpectrumInputs& in, const std::vector<Spectrum>& normalised,
                      std::int32_t releveId, std::vector<std::uint32_t>& focus) {
    PlasticityProduct p;
    // An ID outside the table gives the result of a product without factors, the same as a relevé
    // without focus species.
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveOccurrences.size()) return p.result();
    const std::string& occ = t.releveOccurrences[static_cast<std::size_t>(releveId)];
    // Bounds both arrays at once, since focusById and normalised are indexed by the same ID below.
    const std::size_t ids = std::min(in.focusById.size(), normalised.size());
    const char* cells = occ.data();
    // Rounds down to whole cells, so that a broken cell at the end is not read.
    const std::size_t end = occ.size() / kCellSize * kCellSize;
    // The buffer belongs to the caller and is reused from relevé to relevé; clearing it keeps its
    // memory.
    focus.clear();
    for (std::size_t pos = 0; pos < end; pos += kCellSize) {
        // A negative number becomes a huge unsigned one here and fails the upper bound below.
        const auto id = static_cast<std::size_t>(packedCellAt(cells + pos).number);
        if (id < 1 || id >= ids || !in.focusById[id]) continue;
        const char* spectrum = reinterpret_cast<const char*>(normalised[id].data());
        // A spectrum can cross the border of a cache line, so its first and its last byte are both
        // asked for.
        __builtin_prefetch(spectrum);
        __builtin_prefetch(spectrum + sizeof(Spectrum) - 1);
        focus.push_back(static_cast<std::uint32_t>(id));
    }
    // Multiplies in cell order, after the loop above has requested each spectrum it needs.
    p.multiplyAll(normalised.data(), focus.data(), focus.size());
    return p.result();
}

}  // namespace

std::optional<std::vector<std::string>> plasticityDeviations(const Table& t, int factor, int releveColour,
                                                             const ProgressReport& report) {
    const SpectrumInputs in = prepareSpectrumInputs(t, factor);
    CoOccurrence counts;
    // The empty wish list makes the pass count every species, as a selected relevé may hold any of
    // them as focus species.
    if (!coOccurrenceCounts(t, in, {}, counts, firstHalf(report))) return std::nullopt;
    const std::vector<Spectrum> normalised = normalisedById(in, counts);
    std::vector<std::uint32_t> focus;
    std::vector<std::string> heads(idsOf(t));
    for (std::int32_t id = 1; id <= t.releveCount && static_cast<std::size_t>(id) < heads.size(); ++id)
        heads[static_cast<std::size_t>(id)] = "-";
    // Colours are kept by column but the texts by relevé ID, so the loop goes over columns and
    // translates each one.
    for (std::int32_t col = 1; col <= t.releveCount; ++col) {
        // Stands before the colour test so that skipped columns move the progress on and can be
        // cancelled too.
        if (!secondHalf(report, col, t.releveCount)) return std::nullopt;
        if (t.releveColours[static_cast<std::size_t>(col)].index != releveColour) continue;
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(col)].id;
        if (id < 1 || static_cast<std::size_t>(id) >= heads.size()) continue;
        const Spectrum p = plasticityOf(t, in, normalised, id, focus);
        const HistogramMoments m = histogramMoments(p, counts.whole, DisplayedData::Relative, factor);
        // A deviation of classes 1..12 stays below 1000: "##0.00" is "0.00".
        heads[static_cast<std::size_t>(id)] = m.deviation ? fixedNumber(*m.deviation, 2) : std::string(" ");
    }
    return heads;
}

// The deviation is weighted by the co-occurrence counts. With 3 in class 4 and 1 in class 8 the
// mean is 20 / 4 = 5, the squares add up to 3 + 9 = 12, and the root of 12 / 4 gives 1.732. The
// pass gets the report unchanged, as the loop over the rows reports nothing.
std::optional<SpeciesDeviations> speciesDeviations(const Table& t, int factor, const ProgressReport& report) {
    const SpectrumInputs in = prepareSpectrumInputs(t, factor);
    CoOccurrence counts;
    if (!coOccurrenceCounts(t, in, {}, counts, report)) return std::nullopt;
    const std::int32_t n = t.shownSpeciesCount;
    SpeciesDeviations out;
    out.textByRow.resize(static_cast<std::size_t>(n) + 1);
    out.keys = sorting::FixedKeys(n, sorting::kKeyWidth);
    // Never-assigned keys sort below every stored one.
    std::memset(out.keys.data(0), 0, (static_cast<std::size_t>(n) + 1) * sorting::kKeyWidth);
    for (std::int32_t row = 1; row <= n; ++row) {
        const SpeciesRecord& r = t.speciesRecords[static_cast<std::size_t>(row)];
        // A species-group row keeps an unset text, which differs from the empty text of a species
        // without classes, and its key stays zero.
        if (r.name.rfind("###", 0) == 0) continue;
        double total = 0, sum = 0;
        // Without a valid ID the pointer is null and total stays 0, so the row leaves at the test
        // of total before the pointer is used again.
        const Spectrum* c = r.id >= 1 && static_cast<std::size_t>(r.id) < counts.bySpecies.size()
                                ? &counts.bySpecies[static_cast<std::size_t>(r.id)]
                                : nullptr;
        if (c)
            for (int j = 1; j <= kClassCount; ++j) {
                const auto x = static_cast<std::size_t>(j);
                if (counts.whole[x] <= 0) continue;
                total += (*c)[x];
                sum += j * (*c)[x];
            }
        auto& text = out.textByRow[static_cast<std::size_t>(row)];
        if (total <= 0) {
            text = std::string();
            continue;
        }
        const double mean = sum / total;
        double squares = 0;
        for (int j = 1; j <= kClassCount; ++j) {
            const auto x = static_cast<std::size_t>(j);
            if (counts.whole[x] > 0) squares += (j - mean) * (j - mean) * (*c)[x];
        }
        text = formatNumber(std::sqrt(squares / total), "##0.000");
        // The key comes from the rounded text, so rows showing the same figure get equal keys:
        // 1.732 becomes 997.268. A larger deviation gives a smaller key.
        out.keys.set(row, generalNumber(999 - parseNumber(*text).value_or(0)));
    }
    return out;
}

std::optional<std::vector<std::string>> releveAverages(const Table& t, const WindowChoice& choice,
                                                       const ProgressReport& report) {
    const SpectrumInputs in = prepareSpectrumInputs(t, choice.factor);
    // Stays empty for plasticity, where the pass must count every species.
    std::vector<char> wanted;
    std::int32_t speciesId = 0;
    if (choice.speciesRow >= 1 && choice.speciesRow <= t.speciesRowCount)
        speciesId = t.speciesRecords[static_cast<std::size_t>(choice.speciesRow)].id;
    // One entry more than there are IDs keeps the list from being empty, which would mean "count
    // all", even for a table without species.
    if (choice.information != InformationType::Plasticity) {
        // Only the species spectrum is asked for, when at all.
        wanted.assign(in.classById.size() + 1, 0);
        if (speciesId >= 1 && static_cast<std::size_t>(speciesId) < in.classById.size())
            wanted[static_cast<std::size_t>(speciesId)] = 1;
    }
    CoOccurrence counts;
    if (!coOccurrenceCounts(t, in, wanted, counts, firstHalf(report))) return std::nullopt;
    // Stays all zero when no valid species row is chosen; its average then comes out as one blank.
    Spectrum species{};
    if (speciesId >= 1 && static_cast<std::size_t>(speciesId) < counts.bySpecies.size())
        species = counts.bySpecies[static_cast<std::size_t>(speciesId)];
    const auto averageOf = [&](const Spectrum& v) {
        const HistogramMoments m = histogramMoments(v, counts.whole, choice.shown, choice.factor);
        return m.average ? fixedNumber(*m.average, 1) : std::string(" ");
    };
    std::vector<Spectrum> normalised;
    if (choice.information == InformationType::Plasticity) normalised = normalisedById(in, counts);
    std::vector<std::uint32_t> focus;
    std::vector<std::string> heads(idsOf(t));
    // For the whole data set and for a species the figure does not depend on the relevé, so it is
    // formed once and copied to each.
    const std::string constant = choice.information == InformationType::WholeDataSet ? averageOf(counts.whole)
                                 : choice.information == InformationType::Species     ? averageOf(species)
                                                                                      : std::string();
    for (std::int32_t id = 1; id <= t.releveCount && static_cast<std::size_t>(id) < heads.size(); ++id) {
        if (!secondHalf(report, id, t.releveCount)) return std::nullopt;
        switch (choice.information) {
            case InformationType::WholeDataSet:
            case InformationType::Species: heads[static_cast<std::size_t>(id)] = constant; break;
            case InformationType::Releve: heads[static_cast<std::size_t>(id)] = averageOf(releveSpectrum(t, in, id)); break;
            case InformationType::Plasticity:
                heads[static_cast<std::size_t>(id)] = averageOf(plasticityOf(t, in, normalised, id, focus));
                break;
        }
    }
    return heads;
}

}  // namespace kavro::ecology
