/*
 * Writes the relevés of the current relevé colour as input files for MULVA and MATLAB. Both
 * exports check that there are such relevés, ask for a path and then write with progress that can
 * stop the work. The MULVA export also leaves its list of relevés in the state, for a later step
 * that reads results back.
 */
#include "core/app/export/program_input_commands.h"

#include "core/app/app_state.h"
#include "core/app/classification/mulva_commands.h"
#include "core/app/export/export_file.h"
#include "core/app/shell/palette.h"
#include "core/export/mulva_matlab.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";

}  // namespace

GuiRequest exportMulva(AppState& state, Platform& platform) {
    if (!hasRelevesOfColour(state, platform, state.selectors.releveColourIndex, "MULVA Input File")) return {};
    const auto path = askExportFile(platform, "Save table in MULVA format", "mulva.dat",
                                    "Table format DAT|*.dat|All files (*.*)|*.*");
    if (!path) return {};
    const std::int32_t colour = state.selectors.releveColourIndex;
    // The writer fills this list through the pointer. It is handed on only after a complete write,
    // so a cancelled or failed export leaves the list kept earlier in place.
    std::vector<std::int32_t> ids;
    const ExportWrite written =
        writeExportFile(platform, *path, "MULVA Input File", [&](TextSink& out, const ProgressReport& p) {
            return writeMulvaFile(state.table, colour, out, p, MulvaScale::Ordinal, &ids);
        });
    // Sort Relevés by Clusters > MULVA matches a result of this file to its relevés.
    if (written == ExportWrite::Written) keepMulvaReleveList(state, ids);
    return {};
}


GuiRequest exportMatlab(AppState& state, Platform& platform) {
    const std::int32_t colour = state.selectors.releveColourIndex;
    if (!hasRelevesOfColour(state, platform, colour, "MATLAB Input File")) return {};
    // Told after the colour check and before the save dialog, where the user can still cancel.
    platform.ui.messageBox("The program will export only " + releveColourName(colour) + " relev\xE9s", MsgButtons::Ok,
                           MsgIcon::Information, kInfo);
    const auto path =
        askExportFile(platform, "MATLAB EXPORT", "ml_export", "MATLAB TEXT file|*.txt|All files (*.*)|*.*");
    if (!path) return {};
    writeExportFile(platform, *path, "MATLAB Input File", [&](TextSink& out, const ProgressReport& p) {
        return writeMatlabFile(state.table, colour, out, p);
    });
    return {};
}

}  // namespace kavro
