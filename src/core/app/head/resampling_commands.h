#pragma once
// Head > Stratified Resampling: the dialog's two commands, the resampling
// and the grid spacing test. The menu item takes the undo backup; the
// commands take none, so Undo returns to the state at the dialog's opening.

#include <string>

#include "core/app/command.h"
#include "core/platform/number_entry.h"
#include "core/header/stratified_resampling.h"

namespace kavro {

struct AppState;

struct ResamplingParams {
    ResamplingCriteria criteria;
    std::string keep = "1";               // "No. of  relevés/pars.:"
    std::string latitudeMinutes = "0.75";
    std::string longitudeMinutes = "1.25";
    int colourIndex = 0;                  // the chosen relevé colour, -1 for none
    bool gridToShortHeaders = false;      // "Save geogr. grid code to short headers"
    bool smallGroupRule = true;           // "Small relevé group must be greater than 8 relevés"
};

// The menu item: with relevés, the backup and the dialog; else nothing.
GuiRequest openStratifiedResampling(AppState& state);

// "No. of  relevés/pars.": any number from 0 to the largest count kept,
// taken to the nearest whole number (halves to the even one).
NumberField resamplingKeepField();

// Continue: every typed input is checked before the question about the
// syntaxon order, and every input before any colour changes. True when
// the relevés were resampled.
bool runStratifiedResampling(AppState& state, Platform& platform, const ResamplingParams& params);

// Geographical Grid Spacing Test: grid cell numbers, afresh after every
// separator, into the short headers. True when they were stored.
bool runGridSpacingTest(AppState& state, Platform& platform, const std::string& latitudeMinutes,
                        const std::string& longitudeMinutes);

// The colour sample pressed: the next entry, or with a modifier held the
// previous one, never stepping back onto entry 0.
int steppedResamplingColour(int index, bool backwards);

}  // namespace kavro
