#include "core/app/export/export_file.h"

#include "core/app/app_state.h"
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
        if (!body(sink, scope.callback()) || scope.cancelled()) {
            file.discard();
            return ExportWrite::Cancelled;
        }
        finished = sink.flush() && file.finish() && file.commit();
    }
    if (finished) return ExportWrite::Written;
    const std::string why = file.error().empty() ? std::string("it cannot be written") : utf8ToCp1250(file.error());
    file.discard();
    platform.ui.messageBox("The file " + path + " was not written: " + why + ".", MsgButtons::Ok, MsgIcon::Critical,
                           "Program Info");
    return ExportWrite::Failed;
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

std::vector<std::int32_t> currentReleveGroups(const AppState& state) {
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    return numberReleveGroups(state.table.releveSeparatorLevels, state.table.releveCount, cut);
}

HeaderRecordReader::HeaderRecordReader(const AppState& state) : length_(state.headerFieldTable.recordLength) {
    if (auto opened = HeaderDataFile::open(headerDataWorkFile(state)); opened.ok())
        file_ = std::make_unique<HeaderDataFile>(std::move(*opened.staged));
}

HeaderRecordReader::~HeaderRecordReader() = default;

std::string HeaderRecordReader::operator()(std::int32_t id) const {
    if (!file_ || id < 1) return std::string(static_cast<std::size_t>(std::max(length_, 0)), ' ');
    return file_->bytesAt((static_cast<std::int64_t>(id) - 1) * file_->stride(), length_);
}

}  // namespace kavro
