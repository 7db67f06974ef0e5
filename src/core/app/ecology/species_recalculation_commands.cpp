/*
 * Asks for a text file and streams the recalculated indicator values of state.table into it
 * through writeFileWithProgress.
 */
#include "core/app/ecology/species_recalculation_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/ecology/species_recalculation.h"

namespace kavro {

bool exportRecalculatedValues(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "SAVE TABLE";
    request.fileName = "export.txt";
    request.filter = "Text file TXT|*.txt|All files (*.*)|*.*";
    request.save = true;
    request.overwritePrompt = true;
    const auto path = platform.ui.fileDialog(request);
    // A cancelled dialog gives false, as a failed or cancelled write does; only the failed write
    // has been told in a message by then.
    if (!path) return false;
    return writeFileWithProgress(platform, *path, "Export new Ellenberg values",
                                 [&](const TextSink::Flush& put, const ProgressReport& progress) {
                                     return ecology::writeRecalculatedValues(state.table, put, progress);
                                 });
}

}  // namespace kavro
