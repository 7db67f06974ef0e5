/*
 * Counts how often species occur in each relevé colour, arms a pick that uses those counts, and
 * turns a later canvas click into a request for an analysis window. Arming and clicking share
 * state.gesture: the arming step sets the pending mode, prompt and pointer, and the click handler
 * reads them together with the relevé ID the press left in pressReleve. So the press must be
 * handled before the click. Nothing is opened here; the dialog name goes back to the caller in the
 * GuiRequest.
 */
#include "core/app/canvas/canvas_picks.h"

#include <cstdint>

#include "core/app/app_state.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/model/packed.h"
#include "core/util/index.h"

namespace kavro {

namespace {

bool pickArmed(const CanvasGesture& g) { return g.pendingPickMode != 0 || g.bealsPickPending > 0; }

void disarmPicks(AppState& state) {
    CanvasGesture& g = state.gesture;
    g.pendingPickMode = 0;
    g.bealsPickPending = 0;
    g.shortHelpShown = false;
    state.view.pointer = CanvasPointer::Arrow;
}

void tellTooFewReleves(Platform& platform) {
    platform.ui.messageBox(kTooFewRelevesForPick, MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
}

}  // namespace

// Works in two passes: first raw counts per row and colour, then division by the number of relevés
// in that colour. Rows and colours are indexed from 1, so slot 0 stays unused.
ReleveFidelityRowValues releveColourFrequencies(const Table& t, const ProgressReport& progress) {
    ReleveFidelityRowValues values(ix(t.shownSpeciesCount) + 1);
    std::array<std::int64_t, kReleveColourIndexes + 1> relevesOfColour{};
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (!reportProgress(progress, c, t.releveCount)) return {};
        const int colour = t.releveColours[ix(c)].index;
        if (colour < 1 || colour > kReleveColourIndexes) continue;
        // Counted before the ID check, so a coloured relevé without an occurrence string still
        // enlarges the divisor.
        ++relevesOfColour[ix(colour)];
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id < 1 || ix(id) >= t.releveOccurrences.size()) continue;
        const std::string& occ = t.releveOccurrences[ix(id)];
        // The bound drops an incomplete cell at the end of the string.
        for (std::size_t pos = 0; pos + kCellSize <= occ.size(); pos += kCellSize) {
            const std::int32_t species = packedCellAt(occ, pos).number;
            if (species < 1 || ix(species) >= t.speciesRowById.size()) continue;
            const std::int32_t row = t.speciesRowById[ix(species)];
            if (row >= 1 && row <= t.shownSpeciesCount) values[ix(row)][ix(colour)] += 1;
        }
    }
    // With 4 relevés in a colour and the species in 3 of them, the count 3 becomes 75.0. The test
    // for 0 avoids dividing by zero for an unused colour.
    for (auto& row : values)
        for (int colour = 1; colour <= kReleveColourIndexes; ++colour)
            row[ix(colour)] =
                relevesOfColour[ix(colour)] > 0 ? 100.0 * row[ix(colour)] / static_cast<double>(relevesOfColour[ix(colour)]) : 0.0;
    return values;
}

GuiRequest armReleveFidelityPick(AppState& state, Platform& platform) {
    if (state.table.releveCount < 2) {
        tellTooFewReleves(platform);
        return {};
    }
    ReleveFidelityRowValues values;
    {
        ProgressScope scope(platform.ui, "Relev\xE9-to-Relev\xE9 Fidelity");
        values = releveColourFrequencies(state.table, scope.callback());
        if (scope.cancelled()) return {};
    }
    // Stored only after the cancel check, so a cancelled run leaves the earlier values and any
    // armed pick as they were.
    state.releveFidelityRowValues = std::move(values);
    CanvasGesture& g = state.gesture;
    g.pendingPickMode = kPickReleveFidelity;
    g.shortHelp = kReleveFidelityPrompt;
    g.shortHelpShown = true;
    state.view.pointer = CanvasPointer::ArrowQuestion;
    return {};
}

GuiRequest canvasClick(AppState& state, Platform& platform) {
    CanvasGesture& g = state.gesture;
    state.releveList.visible = false;
    g.pickedReleve = g.currentReleveId;
    if (!pickArmed(g)) return {};
    if (state.table.releveCount < 2) {
        disarmPicks(state);
        tellTooFewReleves(platform);
        return {};
    }
    // Only the relevé this click names completes a pick; a click on the
    // names or beside the relevés leaves it waiting.
    const std::int32_t releve = g.pressReleve;
    if (releve < 1) return {};
    g.pickedReleve = releve;
    GuiRequest request;
    switch (g.pendingPickMode) {
        case kPickIndicatorValues:
            g.pendingPickMode = 0;
            request.dialog = "ReleveIndicatorValuesDialog";
            break;
        case kPickEcologicalAnalysis:
            // Stays armed: every further click picks again while EcologicalAnalysisWindow is open.
            request.dialog = "EcologicalAnalysisWindow";
            break;
        case kPickReleveFidelity:
            g.pendingPickMode = 0;
            state.releveFidelityPickedReleve = releve;
            request.dialog = "ReleveFidelityWindow";
            break;
        default: break;
    }
    // BealsSmoothingDialog clears the Beals flag when it loads.
    if (g.bealsPickPending > 0 && request.dialog.empty()) request.dialog = "BealsSmoothingDialog";
    // If a Beals pick waits beside another one, the other's dialog goes first and the Beals flag
    // stays set, so prompt and pointer remain.
    if (!pickArmed(g)) {
        g.shortHelpShown = false;
        state.view.pointer = CanvasPointer::Arrow;
    }
    return request;
}

}  // namespace kavro
