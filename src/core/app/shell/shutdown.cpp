#include "core/app/shell/shutdown.h"

#include <filesystem>
#include <system_error>

#include "core/app/app_state.h"
#include "core/app/options/decimal_separator.h"
#include "core/app/file/file_commands.h"
#include "core/app/settings.h"

namespace kavro {

namespace {

// Yes saves; the program goes on only after No or a completed save.
bool questionAllowsEnd(AppState& state, Platform& platform, MsgIcon icon) {
    state.dialogCancelled = 0;
    const MsgResult answer = platform.ui.messageBox("Save current file?", MsgButtons::YesNoCancel, icon, "KAVRO");
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) return chooseAndSaveTable(state, platform) == SaveOutcome::Saved;
    return true;
}

// Every orderly end keeps the session's running time and the selector and
// font choices, with or without a table.
void endRun(AppState& state, Platform& platform) {
    writeSettingsFile(state, platform);
    restoreDecimalSeparator(state, platform);
    removeRunFolder(state);
}

}  // namespace

CloseOutcome closeMainWindow(AppState& state, Platform& platform) {
    const bool tableLoaded = state.table.speciesRowCount > 0;
    if (tableLoaded && !questionAllowsEnd(state, platform, MsgIcon::Information)) return CloseOutcome::Stay;
    endRun(state, platform);
    return CloseOutcome::Quit;
}

CloseOutcome fileEnd(AppState& state, Platform& platform) {
    if (!questionAllowsEnd(state, platform, MsgIcon::Question)) return CloseOutcome::Stay;
    endRun(state, platform);
    return CloseOutcome::Quit;
}

void removeRunFolder(AppState& state) {
    if (state.runFolder.empty() || state.runFolder == state.programFolder) return;
    std::error_code ec;
    std::filesystem::remove_all(state.runFolder, ec);
    state.runFolder.clear();
}

}  // namespace kavro
