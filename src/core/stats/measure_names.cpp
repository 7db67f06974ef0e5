/*
 * Turns the index of a fidelity measure into its display texts by way of one name table that full
 * names, short names and button captions share. An index outside the table yields an empty name or
 * no caption, so callers may pass a raw setting.
 */
#include "core/stats/measure_names.h"

#include <array>

#include "core/stats/fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

struct MeasureNames {
    const char* full;
    const char* shortName;
};

// Indexed directly by measure number, hence the empty element 0. A larger kFidelityMeasureCount
// needs a new row too: a missing one would hold null pointers, from which no std::string can be
// built.
const std::array<MeasureNames, kFidelityMeasureCount + 1> kNames{{
    {"", ""},
    {"u-value (hypergeometric) adj.", "u-val.(hyp) adj."},
    {"phi coefficient", "Phi coeff."},
    {"", ""},  // the separator line, built below
    {"Chi-square", "Chi square"},
    {"Chi-square adj.", "Chi sq. adj."},
    {"G-test (likelihood ratio)", "G statistic"},
    {"G-test (likelihood ratio) adj.", "G stat. adj."},
    {"u-value (binomial B)", "u-value (binB)"},
    {"u-value (binomial B) adj.", "u-val.(binB) adj."},
    {"u-value (binomial A)", "u-val.(binA)"},
    {"u-value (binomial A) adj.", "u-val.(binA) adj."},
    {"u-value (hypergeometric)", "u-val.(hyp)"},
    {"Fisher's exact test", "Fisher's ET"},
    {"Dufrene and Legendre", "Duf.-Leg."},
    {"G-test (SPEC/GROUP)", "G-test (SP/GR)"},
    {"G-test (GROUP/SPEC)", "G-test (GR/SP)"},
}};

bool validIndex(std::int32_t index) { return index >= 1 && index <= kFidelityMeasureCount; }

}  // namespace

std::string fidelityMeasureName(std::int32_t index) {
    if (index == 3) return std::string(102, '-');
    return validIndex(index) ? kNames[static_cast<std::size_t>(index)].full : "";
}

std::string fidelityMeasureShortName(std::int32_t index) {
    return validIndex(index) ? kNames[static_cast<std::size_t>(index)].shortName : "";
}

std::optional<std::string> fidelityButtonCaption(std::int32_t index, std::int32_t mode, bool sizeForTargetGroup,
                                                 std::string_view standardSizeLine) {
    if (!validIndex(index) || index == 3) return std::nullopt;
    // Mode 0 leaves the size unused even when it was formatted. In mode 2 without
    // sizeForTargetGroup it stays empty, so measure 2 gives "Phi coeff. C " with a trailing blank.
    std::string size;
    // The size the core works with: a line out of range shows as the 50 used.
    if (sizeForTargetGroup || mode == 1) size = formatNumber(standardGroupSize(standardSizeLine), "0.0##");
    std::string suffix;
    if (mode == 0) suffix = " A";
    else if (mode == 1) suffix = " B " + size;
    else if (mode == 2) suffix = " C " + size;
    return fidelityMeasureShortName(index) + suffix;
}

}  // namespace kavro
