/*
 * Counts how often the indicator classes occur in a relevé, in the whole table and together with
 * each species, and combines the species counts into a plasticity spectrum. prepareSpectrumInputs
 * first resolves each species ID to its class, and the counting functions then walk the packed
 * cells of the relevés with that lookup. Only cells from a certain cover on add to a spectrum, but
 * a species of any cover receives the spectrum of the relevés it stands in. computeSpectra ties
 * the steps together, finding the focus species before the pass so that only the species it needs
 * are counted.
 */
#include "core/ecology/ecological_spectra.h"

#include <algorithm>
#include <cmath>

#include "core/indicators/indicator_codes.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"

namespace kavro::ecology {

namespace {

// Lowest cover byte that counts. It is above 127, so cover has to be compared as an unsigned byte.
constexpr unsigned char kFirstCountedCover = 161;

std::int32_t releveAt(const Table& t, std::int32_t column) {
    return t.releveNumbers[static_cast<std::size_t>(column)].id;
}

// Null for an ID outside the table; the callers treat that like a relevé without cells.
const std::string* releveString(const Table& t, std::int32_t releveId) {
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= t.releveOccurrences.size()) return nullptr;
    return &t.releveOccurrences[static_cast<std::size_t>(releveId)];
}

bool validId(const SpectrumInputs& in, std::int32_t id) {
    return id >= 1 && static_cast<std::size_t>(id) < in.classById.size();
}

}  // namespace

// Gives -1 for a species without a usable class. Class 0 is a valid result and is counted, but the
// averages and normalised spectra start at class 1.
int indicatorClass(const IndicatorText& code) {
    const double v = roundHalfEven(indicatorNumber(code));
    // Written as a negated range so that a value that is not a number is turned away too, before
    // the cast to int.
    if (!(v >= 0 && v <= kClassCount)) return -1;
    return static_cast<int>(v);
}

SpectrumInputs prepareSpectrumInputs(const Table& t, int factor) {
    SpectrumInputs in;
    in.factor = factor;
    // An ID has to lie inside both tables to be used, so the shorter one sets the limit.
    const std::size_t ids = std::min(t.speciesRowById.size(), t.speciesIndicatorValues.size());
    in.classById.assign(ids, -1);
    in.focusById.assign(ids, 0);
    // Only the index is clamped to 1..6; in.factor keeps the value as given.
    const auto k = static_cast<std::size_t>(std::clamp(factor, 1, 6));
    // Species that are not among the shown rows keep class -1 and focus 0, and so add nothing to
    // any spectrum.
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const SpeciesRecord& r = t.speciesRecords[static_cast<std::size_t>(row)];
        if (r.id < 1 || static_cast<std::size_t>(r.id) >= ids) continue;
        const auto id = static_cast<std::size_t>(r.id);
        in.classById[id] = static_cast<std::int8_t>(indicatorClass(t.speciesIndicatorValues[id][k]));
        // Species-group rows are barred from the focus species, though their class is still filled
        // in above.
        in.focusById[id] = r.name.rfind("###", 0) == 0 ? 0 : 1;
    }
    return in;
}

Spectrum releveSpectrum(const Table& t, const SpectrumInputs& in, std::int32_t releveId) {
    Spectrum s{};
    const std::string* occ = releveString(t, releveId);
    if (!occ) return s;
    for (std::size_t pos = 0; pos + kCellSize <= occ->size(); pos += kCellSize) {
        // The same cover limit as in the co-occurrence pass, so that a relevé's spectrum matches
        // what it adds to the whole.
        if (packedCellAt(*occ, pos).cover < kFirstCountedCover) continue;
        const std::int32_t id = packedCellAt(*occ, pos).number;
        if (!validId(in, id)) continue;
        const int c = in.classById[static_cast<std::size_t>(id)];
        if (c >= 0) s[static_cast<std::size_t>(c)] += 1;
    }
    return s;
}

// Each relevé is walked twice: first to count its classes, then to add those counts to the species
// in it. With two species of class 4 and one of class 7, each of the three receives 2 in class 4
// and 1 in class 7, so a species also counts itself. Returns false when cancelled.
bool coOccurrenceCounts(const Table& t, const SpectrumInputs& in, std::span<const char> wanted, CoOccurrence& out,
                        const ProgressReport& report) {
    // Counted in whole numbers, 16 to a species (one cache line), and turned
    // into doubles at the end: the sums are the same, the adds far cheaper.
    using Counts = std::array<std::uint32_t, 16>;
    std::vector<Counts> bySpecies(in.classById.size(), Counts{});
    Counts whole{};
    // An empty list means every species, so a caller wanting none must pass a list of zeros.
    const bool all = wanted.empty();
    const std::int8_t* classOf = in.classById.data();
    const std::size_t ids = in.classById.size();
    for (std::int32_t col = 1; col <= t.releveCount; ++col) {
        // A cancel here leaves out untouched, since it is filled only after the loop.
        if ((col & 1023) == 0 && !reportProgress(report, col, t.releveCount)) return false;
        const std::string* occ = releveString(t, releveAt(t, col));
        if (!occ) continue;
        const char* cells = occ->data();
        const std::size_t end = occ->size() / kCellSize * kCellSize;
        Counts s{};
        for (std::size_t pos = 0; pos < end; pos += kCellSize) {
            // Reads the cover straight from the fourth byte of the cell, sparing the unpacking of
            // cells that do not count.
            if (static_cast<unsigned char>(cells[pos + 3]) < kFirstCountedCover) continue;
            const auto id = static_cast<std::size_t>(packedCellAt(cells + pos).number);
            if (id < 1 || id >= ids) continue;
            const int c = classOf[id];
            if (c >= 0) ++s[static_cast<std::size_t>(c)];
        }
        for (std::size_t x = 0; x < s.size(); ++x) whole[x] += s[x];
        // Can start only when s is complete. There is no cover test here: a sparse species still
        // meets the others.
        for (std::size_t pos = 0; pos < end; pos += kCellSize) {
            const auto id = static_cast<std::size_t>(packedCellAt(cells + pos).number);
            if (id < 1 || id >= ids) continue;
            // An ID beyond the end of the list counts as not wanted.
            if (!all && (id >= wanted.size() || !wanted[id])) continue;
            Counts& to = bySpecies[id];
            for (std::size_t x = 0; x < s.size(); ++x) to[x] += s[x];
        }
    }
    out.whole = {};
    // Only entries 0..kClassCount are carried over; the rest of the 16 are padding.
    for (int j = 0; j <= kClassCount; ++j) out.whole[static_cast<std::size_t>(j)] = whole[static_cast<std::size_t>(j)];
    out.bySpecies.assign(ids, Spectrum{});
    for (std::size_t id = 1; id < ids; ++id)
        for (int j = 0; j <= kClassCount; ++j)
            out.bySpecies[id][static_cast<std::size_t>(j)] = bySpecies[id][static_cast<std::size_t>(j)];
    // The last report can still cancel, with out already filled, so the result counts only when
    // this is true.
    return reportProgress(report, t.releveCount, t.releveCount);
}

// Takes cells of any cover and keeps their order in the relevé.
std::vector<std::int32_t> focusSpecies(const Table& t, const SpectrumInputs& in, std::int32_t releveId) {
    std::vector<std::int32_t> focus;
    const std::string* occ = releveString(t, releveId);
    if (!occ) return focus;
    for (std::size_t pos = 0; pos + kCellSize <= occ->size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(*occ, pos).number;
        if (validId(in, id) && in.focusById[static_cast<std::size_t>(id)]) focus.push_back(id);
    }
    return focus;
}

// Divides out how common each class is in the table, then scales the shares to a sum of 1. With 4
// of 8 in class 2 and 1 of 4 in class 6 the shares are 0.5 and 0.25, against the largest 1 and
// 0.5, and the result is 0.667 and 0.333.
Spectrum normalisedSpectrum(const Spectrum& c, const Spectrum& a) {
    Spectrum r{};
    double largest = 0;
    for (int j = 1; j <= kClassCount; ++j) {
        const auto x = static_cast<std::size_t>(j);
        if (a[x] > 0) r[x] = c[x] / a[x];
        largest = std::max(largest, r[x]);
    }
    // Without any share both divisions below would be by zero, so the result is all zeros.
    if (!(largest > 0)) return Spectrum{};
    double share = 0;
    for (int j = 1; j <= kClassCount; ++j) share += r[static_cast<std::size_t>(j)] / largest;
    for (int j = 1; j <= kClassCount; ++j) {
        const auto x = static_cast<std::size_t>(j);
        r[x] = (r[x] / largest) / share;
    }
    return r;
}

// The pass must have counted each focus species, because one left off its wish list has only zeros
// here.
Spectrum plasticitySpectrum(std::span<const std::int32_t> focus, const CoOccurrence& counts) {
    PlasticityProduct p;
    for (const std::int32_t id : focus) {
        const auto i = static_cast<std::size_t>(id);
        if (i >= counts.bySpecies.size()) continue;
        p.multiply(normalisedSpectrum(counts.bySpecies[i], counts.whole));
        // Once the product is empty, the remaining species are passed over.
        if (p.empty()) break;
    }
    return p.result();
}

bool computeSpectra(const Table& t, int factor, std::int32_t speciesRow, std::int32_t releveId,
                    EcologicalSpectra& out, const ProgressReport& report) {
    const SpectrumInputs in = prepareSpectrumInputs(t, factor);
    const std::vector<std::int32_t> focus = focusSpecies(t, in, releveId);
    std::vector<char> wanted(in.classById.size(), 0);
    // focusSpecies returns only IDs that lie inside classById, so they fit this list of the same
    // length.
    for (const std::int32_t id : focus) wanted[static_cast<std::size_t>(id)] = 1;
    std::int32_t speciesId = 0;
    if (speciesRow >= 1 && speciesRow <= t.speciesRowCount) {
        speciesId = t.speciesRecords[static_cast<std::size_t>(speciesRow)].id;
        if (validId(in, speciesId)) wanted[static_cast<std::size_t>(speciesId)] = 1;
    }
    CoOccurrence counts;
    // With an empty wish list the pass would count every species.
    if (std::none_of(wanted.begin(), wanted.end(), [](char w) { return w != 0; })) wanted.push_back(0);
    // On a cancel out keeps its former contents, as it is assigned only below.
    if (!coOccurrenceCounts(t, in, wanted, counts, report)) return false;
    out.whole = counts.whole;
    // bySpecies has the same length as classById, so validId also bounds this access; without a
    // chosen species the spectrum is all zeros.
    out.species = validId(in, speciesId) ? counts.bySpecies[static_cast<std::size_t>(speciesId)] : Spectrum{};
    out.releve = releveSpectrum(t, in, releveId);
    out.plasticity = plasticitySpectrum(focus, counts);
    return true;
}

}  // namespace kavro::ecology
