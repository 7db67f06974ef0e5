#pragma once
// Commands of the Options dialog (Form57). The dialog fills the parameter
// struct from its controls and runs the command through the main window's
// runner.

#include <string>

#include "core/app/command.h"
#include "core/app/options_view.h"

namespace kavro {

struct AppState;

// The General tab's two limit boxes as typed.
struct TableLimitsParams {
    std::string releves;
    std::string species;
};

// "&Confirmation" of new limits: after "WARNING!!! ..." is answered Yes, a
// limit typed in its range (30000..1000000 relevés, 5000..15000 species) is
// taken and stored, the table arrays are sized anew and the loaded table is
// dropped (with its undo backup, header layout and species groups), and the
// settings file is written. No changes nothing.
GuiRequest confirmTableLimits(AppState& state, Platform& platform, const TableLimitsParams& params);

// "&OK" (and Esc): stores what the dialog's view holds, then writes the
// settings file. Nothing the dialog shows reaches the settings before this.
GuiRequest closeOptions(AppState& state, Platform& platform, const OptionsView& view);

// The General tab's find-function option: 0 matches the beginning of the
// species name, 1 any part.
GuiRequest chooseFindFunction(AppState& state, Platform& platform, int option);

}  // namespace kavro
