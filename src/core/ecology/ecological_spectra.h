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
// each focus species' spectrum normalised against the whole data set, and
// brought to sum 1. All 0 once a species has no share.
Spectrum plasticitySpectrum(std::span<const std::int32_t> focus, const CoOccurrence& counts);

// The same in steps, for many relevés: a species' spectrum normalised
// against the whole data set (classes 1..12, summing to 1; all 0 where the
// species has no share) is formed once, then multiplied into the product of
// each relevé. Only the product's shape matters, not its scale, so it is
// brought to sum 1 once at the end and rescaled on the way only where it
// would otherwise run below the smallest doubles (the divisions after every
// species would cost most of the work).
Spectrum normalisedSpectrum(const Spectrum& species, const Spectrum& whole);
class PlasticityProduct {
public:
    PlasticityProduct() {
        for (Pair& q : p_) q = Pair{1, 1};
    }
    void multiply(const Spectrum& normalised) {
        for (std::size_t k = 0; k < kPairs; ++k) p_[k] *= load(normalised, k);
        if ((++steps_ & 7) == 0) rescale();
    }
    // multiply() for each of spectra[ids[0..count)], the product held in
    // registers on the way.
    void multiplyAll(const Spectrum* spectra, const std::uint32_t* ids, std::size_t count) {
        Pair a0 = p_[0], a1 = p_[1], a2 = p_[2], a3 = p_[3], a4 = p_[4], a5 = p_[5];
        for (std::size_t i = 0; i < count && !empty_; ++i) {
            const Spectrum& n = spectra[ids[i]];
            a0 *= load(n, 0);
            a1 *= load(n, 1);
            a2 *= load(n, 2);
            a3 *= load(n, 3);
            a4 *= load(n, 4);
            a5 *= load(n, 5);
            if ((++steps_ & 7) != 0) continue;
            p_[0] = a0, p_[1] = a1, p_[2] = a2, p_[3] = a3, p_[4] = a4, p_[5] = a5;
            rescale();
            a0 = p_[0], a1 = p_[1], a2 = p_[2], a3 = p_[3], a4 = p_[4], a5 = p_[5];
        }
        p_[0] = a0, p_[1] = a1, p_[2] = a2, p_[3] = a3, p_[4] = a4, p_[5] = a5;
    }
    // Every class at 0: nothing further changes the result.
    bool empty() const { return empty_; }
    // Without a species the 1s stay.
    Spectrum result() {
        if (steps_ > 0) rescale();
        Spectrum out{};
        for (std::size_t k = 0; k < kPairs; ++k) {
            out[1 + 2 * k] = p_[k][0];
            out[2 + 2 * k] = p_[k][1];
        }
        return out;
    }

private:
    // Classes 1..12 as six pairs, which the processor multiplies two at a time.
    static constexpr std::size_t kPairs = kClassCount / 2;
#if defined(__GNUC__)
    using Pair = double __attribute__((vector_size(16)));
#else
    struct Pair {
        double v[2];
        double& operator[](int i) { return v[i]; }
        double operator[](int i) const { return v[i]; }
        Pair& operator*=(const Pair& o) { v[0] *= o.v[0]; v[1] *= o.v[1]; return *this; }
        Pair& operator/=(const Pair& o) { v[0] /= o.v[0]; v[1] /= o.v[1]; return *this; }
    };
#endif
    static Pair load(const Spectrum& s, std::size_t k) { return Pair{s[1 + 2 * k], s[2 + 2 * k]}; }
    void rescale() {
        if (empty_) return;
        double total = 0;
        for (const Pair& q : p_) total += q[0] + q[1];
        if (!(total > 0)) {
            for (Pair& q : p_) q = Pair{0, 0};
            empty_ = true;
            return;
        }
        // Brought to sum 1 every 8 species: a normalised spectrum of counts
        // has no class share below about 1e-13 where it has one, so 8 steps
        // stay far above the smallest doubles.
        const Pair by{total, total};
        for (Pair& q : p_) q /= by;
    }
    Pair p_[kPairs];
    std::uint32_t steps_ = 0;
    bool empty_ = false;
};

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
