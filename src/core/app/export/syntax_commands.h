#pragma once
// File > Export: the input files of SYN-TAX 2000 and SYN-TAX 5, which the
// user takes to that program.

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// "&SYN-TAX Input Files": matrix.dat, columns.lab, rows.lab.
GuiRequest exportSyntax2000(AppState& state, Platform& platform);
// "&Older SYN-TAX 5 Input files ": info.syn, matrix.syn, releves.syn, species.syn.
GuiRequest exportSyntax5(AppState& state, Platform& platform);

}  // namespace kavro
