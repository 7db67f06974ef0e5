/*
 * Exports chosen header fields of the relevés of the current relevé colour to a text file. One
 * function opens the dialog and the other does the work once it is confirmed; both begin with the
 * same check for relevés of that colour. The boolean result tells the dialog whether to close, not
 * whether a file was written. On the way the relevé groups in the table are renumbered.
 */
#include "core/app/export/header_export_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/export/header_export.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";
constexpr const char* kHeaderExport = "Header Export";

}  // namespace

GuiRequest showHeaderExportDialog(AppState& state, Platform& platform) {
    if (!hasRelevesOfColour(state, platform, state.selectors.releveColourIndex, kHeaderExport)) return {};
    return GuiRequest{.dialog = "HeaderExportDialog"};
}

bool exportHeaderData(AppState& state, Platform& platform, const HeaderExportParams& params) {
    // Nothing to choose in the dialog changes that: it closes.
    if (!hasRelevesOfColour(state, platform, state.selectors.releveColourIndex, kHeaderExport)) return true;
    Table& t = state.table;
    const std::vector<std::int32_t> groups = currentReleveGroups(state);
    // Relevés count from 1, so with 3 relevés the entries 1 to 3 are copied and entry 0 is passed
    // over. This happens before the save dialog, so the new numbers stay even when that is
    // cancelled.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) t.releveGroupNumbers[c] = groups[static_cast<std::size_t>(c)];
    const auto path =
        askExportFile(platform, "Export of HEAD", "hlava.txt", "Text format txt|*.txt|All files (*.*)|*.*");
    if (!path) return false;
    const HeaderExportOptions options{state.selectors.releveColourIndex, params.fields, params.decimalDegrees};
    const HeaderRecordRows records = readHeaderRows(state, headerExportRanges(state.headerFieldTable, options));
    // Declared outside the lambda because the count of coordinates kept as stored is needed after
    // the write.
    HeaderExportResult result;
    const ExportWrite written = writeExportFile(platform, *path, kHeaderExport, [&](TextSink& out, const ProgressReport& p) {
        result = writeHeaderExport(t, state.headerFieldTable, records, groups, options, out, p);
        return !result.cancelled;
    });
    if (written == ExportWrite::Written && result.coordinatesAsStored > 0)
        platform.ui.messageBox(std::to_string(result.coordinatesAsStored) +
                                   " LATITUDE or LONGITUDE values were neither DDMMSS nor DDDMMSS and were written as "
                                   "stored.",
                               MsgButtons::Ok, MsgIcon::Information, kInfo);
    // Also reached when the write failed or was cancelled.
    return true;
}

}  // namespace kavro
