/*
 * Turns the settings, stored as text, and the selectors in the state into plain option structs for
 * the synoptic tables. Each struct is a snapshot filled in one call: synopticPaintOptions joins
 * the numeric options with the highlight colours, and synopticOptions takes its separator cut from
 * groupCut. A setting changed later shows only after the struct is built again.
 */
#include "core/app/synoptic/synoptic_options.h"

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

double number(const AppState& s, Setting id) { return settingNumber(settingText(s, id)); }
// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The clamp comes before the
// cast because converting a double outside the int32 range is undefined; a setting of 3000000000
// gives 2000000000.
std::int32_t whole(const AppState& s, Setting id) {
    const double v = roundHalfEven(number(s, id));
    return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : static_cast<std::int32_t>(v);
}

}  // namespace

GroupCut groupCut(const AppState& state) {
    return {state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
}

SynopticOptions synopticOptions(const AppState& state, std::int32_t type) {
    SynopticOptions o;
    o.type = type != 0 ? type : state.view.synopticTableType;
    o.cut = groupCut(state);
    o.counting = groupCountingOptions(state);
    o.frequencyLower = whole(state, Setting::frequencyLimit);
    o.frequencyHigher = whole(state, Setting::frequency2Limit);
    o.fidelityLower = whole(state, Setting::fidelityLimit);
    o.fidelityHigher = whole(state, Setting::fidelity2Limit);
    o.coverLower = whole(state, Setting::coverLimit);
    o.coverHigher = whole(state, Setting::coverLimitHigher);
    // The same six limits unrounded: a frequency limit of 12.5 gives frequencyLower 12 but
    // frequencyLowerValue 12.5.
    o.frequencyLowerValue = number(state, Setting::frequencyLimit);
    o.frequencyHigherValue = number(state, Setting::frequency2Limit);
    o.fidelityLowerValue = number(state, Setting::fidelityLimit);
    o.fidelityHigherValue = number(state, Setting::fidelity2Limit);
    o.coverLowerValue = number(state, Setting::coverLimit);
    o.coverHigherValue = number(state, Setting::coverLimitHigher);
    o.combinedLayout = whole(state, Setting::combinedFidelityDisplay);
    // A layout outside 0..6 falls back to 0 instead of reaching the table code.
    if (o.combinedLayout < 0 || o.combinedLayout > 6) o.combinedLayout = 0;
    o.percentageTable = settingText(state, Setting::percentageDisplayTable);
    // A negative index becomes a huge size_t, so this one comparison rejects it as well as an
    // index past the end; measureName then keeps its default.
    const auto m = static_cast<std::size_t>(state.fidelityMeasureIndex);
    if (m < state.fidelityMeasureNames.size()) o.measureName = state.fidelityMeasureNames[m];
    o.displaySymbols = state.displaySymbols;
    return o;
}

HighlightColours highlightColours(const AppState& state) {
    HighlightColours c;
    c.frequency1 = static_cast<std::int32_t>(number(state, Setting::frequencyThresholdColour1));
    c.frequency2 = static_cast<std::int32_t>(number(state, Setting::frequencyThresholdColour2));
    c.fidelity1 = static_cast<std::int32_t>(number(state, Setting::fidelityThresholdColour1));
    c.fidelity2 = static_cast<std::int32_t>(number(state, Setting::fidelityThresholdColour2));
    c.cover1 = static_cast<std::int32_t>(number(state, Setting::coverThresholdColour1));
    c.cover2 = static_cast<std::int32_t>(number(state, Setting::coverThresholdColour2));
    // The stored sense is inverted: a setting of 0 switches the highlight on, another whole number
    // switches it off.
    c.frequencyOn = whole(state, Setting::frequencyThresholdOn) == 0;
    c.fidelityOn = whole(state, Setting::fidelityThresholdOn) == 0;
    c.coverOn = whole(state, Setting::coverThresholdOn) == 0;
    return c;
}

SynopticPaintOptions synopticPaintOptions(const AppState& state) {
    return {synopticOptions(state), highlightColours(state)};
}

}  // namespace kavro
