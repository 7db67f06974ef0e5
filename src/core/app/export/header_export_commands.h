#pragma once
// File > Export > "&HEAD for ... relevés": chosen header fields of the
// relevés of the relevé colour as a ";"-separated text file.

#include "core/app/command.h"
#include "core/platform/platform.h"
#include <cstdint>
#include <vector>

namespace kavro {

struct AppState;

// The choices of "Header Export Into Text File".
struct HeaderExportParams {
    std::vector<std::int32_t> fields;  // field numbers, in list order
    bool decimalDegrees = true;
};
// The dialog, modal.
GuiRequest showHeaderExportDialog(AppState& state, Platform& platform);
// Its Continue: false when the save dialog was cancelled (the dialog stays).
bool exportHeaderData(AppState& state, Platform& platform, const HeaderExportParams& params);

}  // namespace kavro
