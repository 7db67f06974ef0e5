#pragma once
// How the counted occurrences of a part of the table spread over the classes
// of one indicator (1 light .. 6 nutrients): the whole data set, the relevés
// of a species, one relevé, and the ecological plasticity of a relevé's
// species. Everything comes from one pass over the relevé strings: each
// relevé's class histogram is formed once and added to the whole data set
// and to the co-occurrence counts of every species it holds.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro::ecology {

inline constexpr int kClassCount = 12;
// Counts by indicator class 0..12; class 0 (no value) is counted, never shown.
using Spectrum = std::array<double, kClassCount + 1>;

// The class of a stored code: its leading number rounded, halves to the even
// neighbour; 0 for x, ?, blank. A class outside 0..12 counts nowhere (-1).
int indicatorClass(const IndicatorText& code);

// What a pass reads, once per factor: the class of each species ID whose row
// is shown (-1: never counted), and whether it can be a focus species
// (shown, no species-group row).
struct SpectrumInputs {
    int factor = 1;
    std::vector<std::int8_t> classById;
    std::vector<char> focusById;
};
SpectrumInputs prepareSpectrumInputs(const Table& table, int factor);

// The class histogram of one relevé's counted occurrences (shown species,
// cover code 161 or more).
Spectrum releveSpectrum(const Table& table, const SpectrumInputs& in, std::int32_t releveId);

// The whole data set and the co-occurrence counts C_s (the summed spectra of
// the relevés that hold species s, whatever its cover) of the species IDs
// asked for (all when `wanted` is empty), in one pass over the relevés.
// Nothing when the report cancelled.
struct CoOccurrence {
    Spectrum whole{};
    std::vector<Spectrum> bySpecies;  // by species ID; zero for those not asked for
};
bool coOccurrenceCounts(const Table& table, const SpectrumInputs& in, std::span<const char> wanted,
                        CoOccurrence& out, const ProgressReport& report = {});

// The focus species of a relevé, in the order of its cells.
std::vector<std::int32_t> focusSpecies(const Table& table, const SpectrumInputs& in, std::int32_t releveId);

// A relevé's plasticity: 1 in every class 1..12, multiplied class by class by
// each focus species' spectrum normalised against the whole data set and
// renormalised to sum 1 after each species. All 0 once a species has no share.
Spectrum plasticitySpectrum(std::span<const std::int32_t> focus, const CoOccurrence& counts);

// The same in steps, for many relevés: a species' spectrum normalised
// against the whole data set (classes 1..12, summing to 1; all 0 where the
// species has no share) is formed once, then multiplied into each relevé's
// spectrum that starts from plasticityStart().
Spectrum normalisedSpectrum(const Spectrum& species, const Spectrum& whole);
inline Spectrum plasticityStart() {
    Spectrum p{};
    for (int j = 1; j <= kClassCount; ++j) p[static_cast<std::size_t>(j)] = 1;
    return p;
}
// False (and p all 0) once every class is 0.
inline bool multiplyIn(Spectrum& p, const Spectrum& normalised) {
    double total = 0;
    for (int j = 1; j <= kClassCount; ++j) {
        const auto x = static_cast<std::size_t>(j);
        p[x] *= normalised[x];
        total += p[x];
    }
    if (total <= 0) {
        p = Spectrum{};
        return false;
    }
    for (int j = 1; j <= kClassCount; ++j) p[static_cast<std::size_t>(j)] /= total;
    return true;
}

// The four spectra the window shows, for one factor, species row and relevé.
struct EcologicalSpectra {
    Spectrum whole{};
    Spectrum species{};
    Spectrum releve{};
    Spectrum plasticity{};
};
// Nothing when the report cancelled.
bool computeSpectra(const Table& table, int factor, std::int32_t speciesRow, std::int32_t releveId,
                    EcologicalSpectra& out, const ProgressReport& report = {});

}  // namespace kavro::ecology
