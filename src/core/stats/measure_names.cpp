#include "core/stats/measure_names.h"

#include <array>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/stats/fidelity.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

struct MeasureNames {
    const char* full;
    const char* shortName;
};

const std::array<MeasureNames, kFidelityMeasureCount + 1> kNames{{
    {"", ""},
    {"u-value (hypergeometric) adj.", "u-val.(hyp) adj."},
    {"phi coefficient", "Phi coeff."},
    {"", ""},  // the separator line, built below
    {"Chi-square", "Chi square"},
    {"Chi-square adj.", "Chi sq. adj."},
    {"G-test (likehood ratio)", "G statistic"},
    {"G-test (likehood ratio) adj.", "G stat. adj."},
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

void statistica(AppState& state) {
    state.fidelityMeasureNames.assign(21, std::string());
    for (std::int32_t i = 1; i <= kFidelityMeasureCount; ++i)
        state.fidelityMeasureNames[static_cast<std::size_t>(i)] = fidelityMeasureName(i);
}

void nazevpole(AppState& state) {
    const std::int32_t index = state.fidelityMeasureIndex;
    if (!validIndex(index) || index == 3) return;
    const int mode = state.standardisationMode;
    std::string size;
    // The size the core works with: a line out of range shows as the 50 used.
    if (Val(settingText(state, Setting::sizeForTargetGroup)) == 1 || mode == 1) size = formatNumber(standardGroupSize(settingText(state, Setting::standardGroupSize)), "0.0##");
    std::string suffix;
    if (mode == 0) suffix = " A";
    else if (mode == 1) suffix = " B " + size;
    else if (mode == 2) suffix = " C " + size;
    state.fidelityButtonCaption = fidelityMeasureShortName(index) + suffix;
}

}  // namespace kavro
