#pragma once
// What one fidelity computation leaves behind for its caller: the raw counts
// on which Fisher's significance filter runs, and the work values of the last
// call of the fidelity core.

#include <cstdint>

namespace kavro {

// Raw counts N, Np, n and np for Fisher's significance filter. A caller that
// wants the filter fills them before the call; the core sets them back to 0
// once it has run the filter. fisherTestN = 0 means "no filter".
struct FisherInputs {
    double fisherTestN = 0;
    double fisherTestNp = 0;
    double fisherTestSmallN = 0;
    double fisherTestSmallNp = 0;
};

// Work values of the last call that got past the early checks, computed
// from the counts after group-size standardisation.
struct FidelityWork {
    double outsideGroupN = 0;          // N - Np
    double sharedScratchDouble = 0;    // Np / N
    double outsideGroupShare = 0;      // (N - Np) / N
    double expectedNp = 0;             // E = n Np / N
    double binomialVariance = 0;       // Vb
    double hypergeometricVariance = 0; // Vh = Vb (N - n) / (N - 1)
    // -1, 0 or +1; set only by the measures that use it.
    std::int16_t continuitySign = 0;
};

}  // namespace kavro
