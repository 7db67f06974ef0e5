/*
 * Turns settings lines and state members into the option structs that the fidelity calculations
 * take, and runs the commands built on them. Each calculation here builds its FidelitySettings
 * from the state at the moment of the call, so a changed setting counts from the next call on. The
 * test calculation and the interval command check their typed boxes first and write settings
 * lines, clipboard text or species-data texts only when all of them pass. The relevé view only
 * reads the state, while the test and the interval search leave results in it.
 */
#include "core/app/synoptic/fidelity_commands.h"

#include <tuple>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/stats/measure_names.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kIntervalWindow = "OptimalIntervalWindow";
// Same order as the boxes N, Np, n and np in dialog.counts. Opening reads and calculating writes
// these lines by that shared index, so both orders must change together.
constexpr Setting kCountLines[4] = {Setting::fidelityTestN, Setting::fidelityTestNp, Setting::fidelityTestSmallN,
                                    Setting::fidelityTestSmallNp};

double lineNumber(const AppState& state, Setting id) { return readLeadingNumber(settingText(state, id)); }

}  // namespace

FidelitySettings fidelitySettings(const AppState& state) {
    FidelitySettings s;
    s.measure = state.fidelityMeasureIndex;
    s.standardSize = standardGroupSize(settingText(state, Setting::standardGroupSize));
    s.sizeForTargetGroupInC = lineNumber(state, Setting::sizeForTargetGroup) == 1;
    // Only the exact text "No" switches the Fisher filter off; an empty line or any other text
    // leaves it on.
    s.fisherFilter = settingText(state, Setting::phiTestedByFisher) != "No";
    s.fetSignificance = state.fetSignificance;
    return s;
}

GroupCountingOptions groupCountingOptions(const AppState& state) {
    GroupCountingOptions o;
    o.hierarchyOn = state.selectors.separatorHierarchy;
    o.level = state.currentSeparatorLevel();
    o.adjustedLastGroup = lineNumber(state, Setting::adjustedPhiLastGroup) == 1;
    o.nWithinUnit = lineNumber(state, Setting::nWithinHigherLevel) == 1;
    // Any number above 0 turns cover weighting on, while the two switches above need exactly 1.
    o.coverWeighted = lineNumber(state, Setting::fidelityWithCover) > 0;
    o.coverTransformation = lineNumber(state, Setting::coverTransformation);
    o.standardisationMode = state.standardisationMode;
    o.fidelity = fidelitySettings(state);
    return o;
}

// Works on the state's own work values and Fisher inputs. calculateFidelityTest goes round this
// overload, with a local work object and no Fisher inputs.
FidelityValue fidelityValue(AppState& state, double N, double Np, double n, double np, std::int32_t standardisation) {
    return fidelityValue(N, Np, n, np, standardisation, fidelitySettings(state), state.fidelityWork, &state.fisherInputs);
}

void fillFidelityMeasureNames(AppState& state) {
    // 21 slots let a measure number serve directly as index. The assignment also drops earlier
    // names, so a repeated call gives the same list.
    state.fidelityMeasureNames.assign(21, std::string());
    for (std::int32_t i = 1; i <= kFidelityMeasureCount; ++i)
        state.fidelityMeasureNames[static_cast<std::size_t>(i)] = fidelityMeasureName(i);
}

void updateFidelityButtonCaption(AppState& state) {
    const auto caption =
        fidelityButtonCaption(state.fidelityMeasureIndex, state.standardisationMode,
                              lineNumber(state, Setting::sizeForTargetGroup) == 1,
                              settingText(state, Setting::standardGroupSize));
    if (caption) state.fidelityButtonCaption = *caption;
}

FidelityTestDialog openFidelityTest(AppState& state, Platform& platform) {
    FidelityTestDialog dialog;
    dialog.measureCaption = state.fidelityButtonCaption;
    // Has to come before the calculation, which appends its line to whatever the clipboard holds.
    platform.ui.setClipboardText("");
    for (int i = 0; i < 4; ++i) {
        const std::string& line = settingText(state, kCountLines[i]);
        if (readLeadingNumber(line) > 0) dialog.counts[static_cast<std::size_t>(i)] = line;
    }
    // The result is ignored on purpose of the flow: the dialog is returned even when the
    // remembered counts are refused.
    calculateFidelityTest(state, platform, dialog);
    return dialog;
}

bool calculateFidelityTest(AppState& state, Platform& platform, FidelityTestDialog& dialog) {
    // A box holding no number is refused by name, not read as 0.
    static const char* const names[] = {"N", "Np", "n", "np"};
    double typed[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first refused box ends the calculation before the state, the settings lines or the
        // clipboard have been touched.
        const std::optional<double> count = acceptNumber(platform.ui, dialog.counts[i], NumberField(names[i], 0));
        if (!count) return false;
        typed[i] = *count;
    }
    const double N = typed[0], Np = typed[1], n = typed[2], np = typed[3];
    // Negative counts pass the other checks in pairs (100, -5, 3, -6) and give
    // values no table can have.
    const bool negative = N < 0 || Np < 0 || n < 0 || np < 0;
    // The last test compares relevés outside the target group with occurrences outside it. With N
    // 100, Np 90, n 20 and np 5, only 10 relevés lie outside but 15 occurrences would have to, so
    // the counts are refused. Np equal to N is refused too, as no relevé would be left outside the
    // group.
    if (negative || Np >= N || n < np || Np < np || n > N || N - Np < n - np) {
        platform.ui.messageBox("Values are not correct!!!", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    }

    // Standardisation A and no Fisher inputs, whatever the Options hold.
    FidelityWork work;
    const FidelityValue value = fidelityValue(N, Np, n, np, kStandardisationA, fidelitySettings(state), work, nullptr);
    // Replaces the state's work values as a whole, so none from an earlier calculation remain
    // among them.
    state.fidelityWork = work;
    // Counts that yield no value are still accepted: the substitute text is shown, the counts are
    // stored and the line is appended.
    dialog.valueText = value ? formatNumber(*value, "0.000") : kNoFidelityValueText;

    const double counts[4] = {N, Np, n, np};
    for (int i = 0; i < 4; ++i) setSettingNumber(state, kCountLines[i], counts[i]);

    const std::string line = "N = " + generalNumber(N) + "; Np = " + generalNumber(Np) + "; n = " +
                             generalNumber(n) + "; np = " + generalNumber(np) + "; FIDELITY = " + dialog.valueText +
                             "\r";
    // The clipboard is read and written back with the new line at its end, so repeated
    // calculations collect a list.
    platform.ui.setClipboardText(platform.ui.clipboardText() + line);
    return true;
}

ReleveFidelityResult releveFidelityView(const AppState& state, const ReleveFidelityParams& params) {
    return releveFidelityValues(state.table, params, fidelitySettings(state));
}

ReleveFidelityResult releveFidelityView(const AppState& state, std::int32_t pickedReleve) {
    ReleveFidelityParams params;
    params.pickedReleve = pickedReleve;
    params.rowValues = state.releveFidelityRowValues;
    return releveFidelityView(state, params);
}

OptimalIntervalResult optimalFidelityInterval(AppState& state, Platform& platform, const FactorRange& range,
                                              const OptimalIntervalParams& params,
                                              const std::function<void(std::int32_t row)>& onSpecies) {
    IntervalSteps steps;
    // Ties each box's name and typed text to the step it fills, so one loop checks all three.
    const std::tuple<const char*, const std::string*, double*> boxes[] = {
        {"Lowest Interval", &params.lowestInterval, &steps.lowestInterval},
        {"Factor Range Step", &params.startStep, &steps.startStep},
        {"Interval Increase Step", &params.widthStep, &steps.widthStep}};
    for (const auto& [name, text, value] : boxes) {
        const NumberField field = NumberField(name, 0).aboveLow();
        if (const std::optional<double> typed = numberInField(*text, field)) {
            *value = *typed;
            continue;
        }
        // The window gives up its topmost place while the message is up, so that it does not cover
        // the message box.
        platform.ui.setTopmost(kIntervalWindow, false);
        platform.ui.messageBox(numberRefusal(*text, field), MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        platform.ui.setTopmost(kIntervalWindow, true);
        // The first bad box ends the command with an empty result; later boxes are not checked,
        // and no search has run.
        return {};
    }
    OptimalIntervalResult result;
    {
        // The inner block ends the progress scope before the undo backup and the table writes.
        ProgressScope progress(platform.ui, "Relev\xE9 Interval with Optimal Fidelity Value");
        result = findOptimalIntervals(state.table, range, params, steps, fidelitySettings(state), progress.callback(),
                                      onSpecies);
    }
    if (result.cancelled) return result;

    // Taken after the cancel check, so a cancelled search adds no backup, and before the first
    // text is overwritten.
    takeUndoBackup(state);
    Table& t = state.table;
    for (const SpeciesOptimum& species : result.species)
        t.speciesDataTexts[static_cast<std::size_t>(species.row)] = formatNumber(species.bestFidelity, "0.00");
    // The species-data texts are saved with the table.
    if (!result.species.empty()) state.tableModified = true;
    // back() needs at least one species, hence the test for an empty list.
    if (!result.species.empty()) state.view.currentSpeciesRow = result.species.back().row;
    return result;
}

}  // namespace kavro
