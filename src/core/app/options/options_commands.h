#pragma once
// Commands of the Options dialog (OptionsDialog). The dialog fills the parameter
// struct from its controls and runs the command through the main window's
// runner.

#include <string>

#include "core/app/command.h"
#include "core/app/options/options_view.h"
#include "core/platform/number_entry.h"

namespace kavro {

struct AppState;

// The General tab's two limit boxes as typed.
struct TableLimitsParams {
    std::string releves;
    std::string species;
};

// The two limit boxes, named by their captions "Relevés:" and "Species:":
// whole numbers from 30000 to 1000000 and from 5000 to 15000.
NumberField releveLimitField();
NumberField speciesLimitField();

// "&Confirmation" of new limits: a box its field does not take is refused by
// name before anything is asked, and nothing changes. Otherwise, after
// "WARNING!!! ..." is answered Yes and "Save current file?" (asked only for a
// modified table) is not cancelled, both limits are taken and stored, the
// table arrays are sized anew and the loaded table is dropped (with its undo
// backup, header layout and species groups), and the settings file is
// written. No changes nothing.
GuiRequest confirmTableLimits(AppState& state, Platform& platform, const TableLimitsParams& params);

// "&OK" (and Esc): stores what the dialog's view holds, then writes the
// settings file. Nothing the dialog shows reaches the settings before this.
GuiRequest closeOptions(AppState& state, Platform& platform, const OptionsView& view);

// "Change file" of the Export tab (only with shown species): the chosen file
// becomes the current RTF export file, holding the preamble and the closing
// line. ".rtf" is added when the file name itself has no extension; a file of
// that name is replaced only when the user says so. A file that cannot be
// written is reported and the current file stays.
GuiRequest changeRtfExportFile(AppState& state, Platform& platform);

// Display tab, acting on the canvas at once (none of these is a setting: the
// contrast is 255 and the widths 20 and 3 at every start).
// The background contrast bar: the canvas grey, 0..255.
void setBackgroundContrast(AppState& state, int level);
// "+" (delta 1) or "–" (delta -1) of the species-name column width (1..50)
// and of the species-data column width (3..50); false at a bound.
bool stepSpeciesNameWidth(AppState& state, int delta);
bool stepSpeciesDataWidth(AppState& state, int delta);

}  // namespace kavro
