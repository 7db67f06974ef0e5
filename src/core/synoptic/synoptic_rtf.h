#pragma once
// The synoptic tables as fragments of the RTF export file, with the cells,
// levels and titles of the synoptic model, so file and screen agree.

#include <cstdint>
#include <string>

#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

struct SynopticRtfOptions {
    std::int32_t nameWidth = 20;  // W, the table view's species name column
    std::int32_t dataWidth = 3;   // D, its species-data column
    bool originalColours = false;
    bool highlightValues = false;
    bool boldValues = false;
    bool markConstancy = false;   // threshold colours on for constancy values
    bool markFidelity = false;    // and for fidelity values
};

// The simple synoptic table (types 1..12) of every shown species row.
std::string simpleSynopticRtf(const Table& table, const SynopticModel& model, const SynopticOptions& options,
                              const SynopticRtfOptions& rtf);

// The combined synoptic table in the layout of options.combinedLayout.
std::string combinedSynopticRtf(const Table& table, const SynopticModel& model, const SynopticOptions& options,
                                const SynopticRtfOptions& rtf);

}  // namespace kavro
