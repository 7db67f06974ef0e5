#pragma once
// The decimal separator of this process's number formatting (never a
// system-wide setting). Files are written and read with "." anyway; the
// check only offers to switch this process to ".".

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Asks once whether to switch this process to "." when its separator is
// another character. The answer is remembered in settings line 74 of the
// settings file ("1" declined or failed: never asked again; "2" accepted:
// switched without a question at later starts). Reads line 74 straight from
// the file, as it runs before the settings are read.
void checkDecimalSeparator(AppState& state, Platform& platform);

// Sets the separator found at start back when the check switched it.
void restoreDecimalSeparator(AppState& state, Platform& platform);

}  // namespace kavro
