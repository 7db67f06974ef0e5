#pragma once
// What one mouse gesture on the table canvas leaves for the next handler
// (press, movement, release, click, double click), the pending picks that a
// click completes, and the feedback the handlers draw over the last paint.

#include <cstdint>
#include <string>
#include <vector>

#include "core/view/display_list.h"

namespace kavro {

// Buttons and modifier keys as the canvas handlers test them: one whole
// mask compared with one value (Shift alone is 1, Ctrl alone is 2).
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 4;
inline constexpr int kKeyShift = 1;
inline constexpr int kKeyCtrl = 2;
inline constexpr int kKeyAlt = 4;

// Pending picks: the analysis that the next click on a relevé opens.
inline constexpr int kPickIndicatorValues = 1;  // ReleveIndicatorValuesDialog
inline constexpr int kPickEcologicalAnalysis = 3;  // EcologicalAnalysisWindow, stays armed while it is open
inline constexpr int kPickReleveFidelity = 12;  // ReleveFidelityWindow

struct CanvasGesture {
    int mouseDownShift = 0;  // modifier mask of the last press
    // Row under the pointer at the last press or movement: the species row,
    // or in the extended head the display column listed in that row.
    std::int32_t pointerRow = 0;
    std::int32_t headerEditReleve = 0;  // relevé ID of the last press on a relevé, else 0
    // Drop positions of the drags (the start positions are in ViewState).
    std::int32_t dragCurrentColumn = 0;
    std::int32_t dragCurrentRow = 0;
    std::int32_t synopticMouseColumn = 0;
    std::int32_t synopticDragStartColumn = 0;
    std::int32_t synopticDragCurrentColumn = 0;
    // The gesture under way (press to release) has taken the undo backup
    // before its first change of colours or separators.
    bool undoBackupTaken = false;
    // Anchors of the range colouring; 0 none.
    std::int32_t speciesRangeAnchorRow = 0;
    std::int32_t releveRangeAnchorColumn = 0;

    // The current relevé of the status line (ID and source number); 0 none.
    std::int32_t currentReleveId = 0;
    // Relevé ID that the last press named (a relevé column or an extended-head
    // row); 0 when it named none. A click completes a pick with it.
    std::int32_t pressReleve = 0;
    // Relevé ID of the last click or pick; the analysis windows work on it.
    std::int32_t pickedReleve = 0;

    // Status fields "Row:" and "Column:" under the pointer; "" when cleared.
    std::string statusRow;
    std::string statusColumn;

    int pendingPickMode = 0;   // 0, kPickIndicatorValues, kPickEcologicalAnalysis, kPickReleveFidelity
    int bealsPickPending = 0;  // above 0 while a Beals smoothing pick waits
    int bealsPickMode = 0;     // the armed Beals pick: 0 from all relevés, 1 from the selected colour
    // Short-help prompt of a pending pick and whether its panel shows.
    std::string shortHelp;
    bool shortHelpShown = false;

    // Feedback drawn straight over the last paint, in order; the canvas
    // draws and empties it after each handler. A repaint replaces it.
    std::vector<DisplayItem> marks;
    // The handler asks for one repaint; marks added after the request are
    // drawn over the new picture.
    bool repaint = false;
};

}  // namespace kavro
