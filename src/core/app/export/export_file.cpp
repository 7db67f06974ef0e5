/*
 * Puts export data on disk through SafeFileWriter and supplies queries that exporters share.
 * writeExportFile gives its body a TextSink and tells Written, Cancelled and Failed apart, while
 * writeFileWithProgress hands over the plain write function and folds both bad outcomes into
 * false. In both, commit is reached only after the body has succeeded and nothing was cancelled.
 */
#include "core/app/export/export_file.h"

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/synoptic/groups.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

ExportWrite writeExportFile(Platform& platform, const std::string& path, const std::string& caption,
                            const std::function<bool(TextSink&, const ProgressReport&)>& body) {
    SafeFileWriter file(path);
    bool finished = false;
    if (file.ok()) {
        ProgressScope scope(platform.ui, caption);
        TextSink sink([&](std::string_view block) { return file.write(block); });
        // A false from the body is taken as Cancel and ends silently; the second test catches a
        // Cancel pressed during a body that ignores its progress callback.
        if (!body(sink, scope.callback()) || scope.cancelled()) {
            file.discard();
            return ExportWrite::Cancelled;
        }
        // The order matters: text still held by the sink must reach the file before it is finished
        // and committed. The first failing step stops the rest, so an incomplete file is not
        // committed.
        finished = sink.flush() && file.finish() && file.commit();
    }
    if (finished) return ExportWrite::Written;
    // The progress scope has closed before the message shows. The error text is UTF-8 and is
    // converted to the CP1250 of the message texts.
    const std::string why = file.error().empty() ? std::string("it cannot be written") : utf8ToCp1250(file.error());
    file.discard();
    platform.ui.messageBox("The file " + path + " was not written: " + why + ".", MsgButtons::Ok, MsgIcon::Critical,
                           "Program Info");
    return ExportWrite::Failed;
}

bool writeFileWithProgress(Platform& platform, const std::string& path, const std::string& caption,
                           const std::function<bool(const TextSink::Flush& put, const ProgressReport&)>& body) {
    SafeFileWriter file(path);
    const auto failed = [&](const std::string& error) {
        platform.ui.messageBox("The file " + path + " cannot be written: " + utf8ToCp1250(error), MsgButtons::Ok,
                               MsgIcon::Critical, "KAVRO");
        return false;
    };
    if (!file.ok()) return failed(file.error());
    bool written = false;
    {
        ProgressScope scope(platform.ui, caption);
        written = body([&](std::string_view bytes) { return file.write(bytes); }, scope.callback());
        // Cancel is tested before the body's result, because a body also returns false for a
        // Cancel and that must not be told as a write error. Leaving this block closes the
        // progress box before failed() can open its message.
        if (scope.cancelled()) {
            file.discard();
            return false;
        }
    }
    if (!written || !file.finish() || !file.commit()) return failed(file.error());
    return true;
}

std::optional<std::string> askExportFile(Platform& platform, const std::string& title, const std::string& fileName,
                                         const std::string& filter) {
    FileDialogRequest request;
    request.title = title;
    request.fileName = fileName;
    request.filter = filter;
    request.save = true;
    return platform.ui.fileDialog(request);
}

bool writeSmallExportFile(Platform& platform, const std::string& path, const std::function<void(TextSink&)>& body) {
    return writeExportFile(platform, path, "Export", [&](TextSink& out, const ProgressReport&) {
               body(out);
               return true;
           }) == ExportWrite::Written;
}

bool hasRelevesOfColour(const AppState& state, Platform& platform, std::int32_t colour, const std::string& what) {
    const Table& t = state.table;
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveColours[static_cast<std::size_t>(c)].index == colour) return true;
    platform.ui.messageBox("No relev\xE9 is " + releveColourName(colour) + ", the relev\xE9 colour chosen: the " + what +
                               " would hold no relev\xE9, and no file was written.",
                           MsgButtons::Ok, MsgIcon::Exclamation, what);
    return false;
}

std::vector<std::int32_t> currentReleveGroups(const AppState& state) {
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    return numberReleveGroups(state.table.releveSeparatorLevels, state.table.releveCount, cut);
}

HeaderRecordRows readHeaderRows(const AppState& state, std::vector<RecordRange> ranges) {
    HeaderRecordRows rows(std::move(ranges));
    const Table& t = state.table;
    std::int32_t last = 0;
    // The highest ID bounds the read, whatever the column order: IDs 7, 3, 12 give 12, and a table
    // without columns gives 0.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) last = std::max(last, t.releveNumbers[c].id);
    // A file that does not open is not reported; rows then keeps its ranges without records.
    if (auto opened = HeaderDataFile::open(headerDataWorkFile(state)); opened.ok()) rows.read(*opened.staged, last);
    return rows;
}

}  // namespace kavro
