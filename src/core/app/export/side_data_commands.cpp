/*
 * Writes the short headers and the species data of the table to text files. The short header
 * export first brings the relevé group numbers in the table up to date, once a path has been
 * chosen. The species data export has a second entry that takes an undo backup and then runs the
 * same code.
 */
#include "core/app/export/side_data_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/table/undo_commands.h"
#include "core/export/side_data_files.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";

}  // namespace

GuiRequest exportShortHeaders(AppState& state, Platform& platform) {
    const auto path = askExportFile(platform, "SHORT HEADER EXPORT", "sh_expo",
                                    "Export text file|*.txt|All files (*.*)|*.*");
    if (!path) return {};
    Table& t = state.table;
    const std::vector<std::int32_t> groups = currentReleveGroups(state);
    // Entry 0 of the groups is not used, as relevés count from 1. A cancelled save dialog has
    // already returned, so it leaves the numbers unchanged.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveGroupNumbers[c] = groups[static_cast<std::size_t>(c)];
    writeExportFile(platform, *path, "Short Headers", [&](TextSink& out, const ProgressReport&) {
        writeShortHeaderFile(t, groups, out);
        // Always true: the progress report is ignored, so this writer cannot be cancelled.
        return true;
    });
    return {};
}


GuiRequest exportSpeciesData(AppState& state, Platform& platform) {
    const auto path = askExportFile(platform, "SPECIES DATA EXPORT", proposedSpeciesDataFile(state.shell.chosenTablePath),
                                    "Text file|*.txt|All files (*.*)|*.*");
    if (!path) return {};
    if (writeSmallExportFile(platform, *path, [&](TextSink& out) { writeSpeciesDataFile(state.table, out); }))
        platform.ui.messageBox("Species data file was saved as:\r" + *path, MsgButtons::Ok, MsgIcon::Information, kInfo);
    return {};
}


GuiRequest exportSpeciesDataFromSpeciesMenu(AppState& state, Platform& platform) {
    // Taken before the save dialog, so a backup is made even if the user then cancels.
    takeUndoBackup(state);
    return exportSpeciesData(state, platform);
}

}  // namespace kavro
