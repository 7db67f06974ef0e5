#pragma once
// What the relevé indicator window shows for one relevé: its species by
// layer with cover symbols and codes, and the six averages with counts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/indicators/releve_averages.h"

namespace kavro {

// The cover symbol of a cover code: 161 "r", 162 "+", 163 "1", 164..185
// "2", 186..210 "3", 211..235 "4", 236..255 "5", anything else a blank.
char coverSymbol(unsigned char cover);

// The species line's six value columns for the codes of one species.
std::string indicatorColumns(const std::array<IndicatorText, kIndicatorCount + 1>& codes);

struct ReleveIndicatorView {
    std::vector<std::string> listing;
    std::string speciesCount;                            // counted rows; "" for no relevé
    std::array<std::string, kIndicatorCount + 1> counts;   // "" when 0
    std::array<std::string, kIndicatorCount + 1> averages; // "0.0" or "<none>"
    IndicatorSums sums;
};

// The window's figures and listing for relevé ID releveId (outside
// 1..releveCount: no listing, empty counts and "<none>").
ReleveIndicatorView releveIndicatorView(const Table& table, const IndicatorInputs& inputs, std::int32_t releveId,
                                        bool weighting);

// "Relevé No." line: " 12   Turb.: (4711)".
std::string releveIndicatorLabel(const Table& table, std::int32_t releveId);

}  // namespace kavro
