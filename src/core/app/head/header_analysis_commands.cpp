/*
 * Runs the header data analysis for one header field or for the short headers, and passes its text
 * lines on to two follow-up steps: adding syntaxon names from a text file, and appending the lines
 * to the RTF export file. The lines travel through the caller, as nothing here keeps them between
 * calls. The analysis leaves the application state unchanged and reports its outcome as a status.
 */
#include "core/app/head/header_analysis_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/shell/palette.h"
#include "core/app/table/work_files.h"
#include "core/header/header_analysis.h"
#include "core/platform/progress.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

HeaderAnalysisRun runHeaderAnalysis(const AppState& state, Platform& platform, const HeaderAnalysisParams& params) {
    const HeaderFieldTable& fields = state.headerFieldTable;
    if (fields.fieldCount < 1) return {HeaderAnalysisStatus::NoFields, {}};
    // Fields count from 1, so with 12 fields 0 and 13 are refused. The field number doesn't matter
    // when short headers are analysed.
    if (!params.shortHeaders && (params.field < 1 || params.field > fields.fieldCount))
        return {HeaderAnalysisStatus::NoField, {}};
    // Declared outside the block because the analysis gets a pointer into it; it stays empty for
    // short headers, and the pointer is then null.
    std::optional<HeaderDataFile> data;
    if (!params.shortHeaders) {
        auto read = HeaderDataFile::open(headerDataWorkFile(state));
        if (!read.ok()) {
            platform.ui.messageBox("The header data file cannot be read.", MsgButtons::Ok, MsgIcon::Critical,
                                   "Program Info");
            return {HeaderAnalysisStatus::NoData, {}};
        }
        data = std::move(*read.staged);
    }
    HeaderAnalysisOptions options;
    options.colourIndex = state.selectors.releveColourIndex;
    options.shortHeaders = params.shortHeaders;
    options.field = params.field;
    std::optional<HeaderAnalysis> analysis;
    {
        ProgressScope scope(platform.ui, "Header Data Analysis");
        analysis = analyseHeaderCategories(state.table, fields, data ? &*data : nullptr, options, scope.callback());
    }
    // No result at all means a cancelled run; too many categories comes back as a flag inside a
    // result, so the order of these two tests matters.
    if (!analysis) return {HeaderAnalysisStatus::Cancelled, {}};
    if (analysis->tooManyCategories) {
        platform.ui.messageBox("Too many categories!!!", MsgButtons::Ok, MsgIcon::None, "");
        return {HeaderAnalysisStatus::TooManyCategories, {}};
    }
    return {HeaderAnalysisStatus::Done, headerAnalysisLines(*analysis)};
}

// A cancelled dialog and an unreadable file both give nullopt; the given lines are not altered, so
// the caller can go on showing them.
std::optional<std::vector<std::string>> addSyntaxonNames(const AppState& state, Platform& platform,
                                                         const std::vector<std::string>& lines) {
    FileDialogRequest request;
    request.title = "IMPORT OF FULL SYNTAXA NAMES";
    request.fileName = "synt.txt";
    request.filter = "Text file txt|*.txt|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    if (!path) return std::nullopt;
    const auto text = readWholeFile(*path);
    if (!text) return std::nullopt;
    return withSyntaxonNames(lines, *text, state.table.maxReleves);
}

// Returns true only after the lines were appended. Without an export file path it returns false at
// once, with no message.
bool addHeaderAnalysisToRtf(AppState& state, Platform& platform, const std::vector<std::string>& lines,
                            const HeaderReportTitle& title) {
    if (trim(state.shell.rtfExportFile).empty()) return false;
    std::string rest;
    // A present group name, even a blank one, selects the group title; an absent one selects the
    // colour title. The name "Wet" gives "Wet group", and a blank name with Cancel gives " <
    // unknown >  group".
    if (title.groupName) {
        std::string name = *title.groupName;
        if (trim(name).empty()) {
            if (platform.ui.messageBox("Group name is empty. Do you wish to define some name?", MsgButtons::OkCancel,
                                       MsgIcon::None, "Program Info") == MsgResult::Ok)
                name = platform.ui.inputBox("Type the group name: ", "GROUP NAME FOR EXPORT", "<unknown>")
                           .value_or(std::string{});
            else
                name = " < unknown > ";
        }
        rest = name + " group";
    } else {
        rest = releveColourName(state.selectors.releveColourIndex) + " relev\xE9s";
    }
    // The confirmation must follow the append, since it tells the user the file already holds the
    // text.
    if (!appendToRtfExportFile(state, platform, headerAnalysisRtf(lines, rest))) return false;
    platform.ui.messageBox("This information was added into the file: " + state.shell.rtfExportFile, MsgButtons::Ok,
                           MsgIcon::Information, "Program Info");
    return true;
}

}  // namespace kavro
