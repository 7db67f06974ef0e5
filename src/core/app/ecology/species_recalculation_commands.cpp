#include "core/app/ecology/species_recalculation_commands.h"

#include "core/app/app_state.h"
#include "core/ecology/species_recalculation.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

bool exportRecalculatedValues(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "SAVE TABLE";
    request.fileName = "export.txt";
    request.filter = "Text file TXT|*.txt|All files (*.*)|*.*";
    request.save = true;
    request.overwritePrompt = true;
    const auto path = platform.ui.fileDialog(request);
    if (!path) return false;
    SafeFileWriter file(*path);
    const auto failed = [&](const std::string& error) {
        platform.ui.messageBox("The file " + *path + " cannot be written: " + utf8ToCp1250(error), MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return false;
    };
    if (!file.ok()) return failed(file.error());
    bool written = false;
    {
        ProgressScope scope(platform.ui, "Export new Ellenberg values");
        written = ecology::writeRecalculatedValues(
            state.table, [&](std::string_view bytes) { return file.write(bytes); }, scope.callback());
        if (scope.cancelled()) {
            file.discard();
            return false;
        }
    }
    if (!written || !file.finish() || !file.commit()) return failed(file.error());
    return true;
}

}  // namespace kavro
