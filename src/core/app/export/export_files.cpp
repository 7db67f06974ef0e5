/*
 * Appends RTF fragments to the export file named in the shell state and opens the header data
 * records for exporters. Both append forms end in appendRtfFragment, whose result is turned into a
 * message here, so callers need only test the returned bool.
 */
#include "core/app/export/export_files.h"

#include "core/app/app_state.h"
#include "core/app/table/work_files.h"
#include "core/export/rtf_append.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

bool appendToRtfExportFile(AppState& state, Platform& platform, std::string_view fragment) {
    return appendToRtfExportFile(state, platform, [&](TextSink& out) {
        out.put(fragment);
        return true;
    });
}

bool appendToRtfExportFile(AppState& state, Platform& platform, const RtfFragmentWriter& write) {
    const std::string& path = state.shell.rtfExportFile;
    // A trimmed path under three characters counts as no file chosen: a bare C: has two and gives
    // false without a message.
    if (trim(path).size() < 3) return false;
    // Only for the messages; the append itself gets the path as stored.
    const std::string shown = toUpperCp1250(utf8ToCp1250(path));
    switch (appendRtfFragment(path, write)) {
    case RtfAppendResult::Appended: return true;
    // The user's own Cancel needs no message.
    case RtfAppendResult::Cancelled: return false;
    case RtfAppendResult::Unreadable:
        platform.ui.messageBox("The RTF export file " + shown +
                                   " cannot be read. Please choose it again (File > Export > Select RTF File).",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    case RtfAppendResult::NotRtf:
        platform.ui.messageBox(shown + " is not an RTF document, so nothing was added to it. Please choose another "
                                       "RTF file (File > Export > Select RTF File).",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    case RtfAppendResult::WriteFailed:
        platform.ui.messageBox("A problem with using " + shown + ". Please remove the file from other applications.",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    }
    return false;
}

OpenHeaderRecords openHeaderRecords(const AppState& state) {
    OpenHeaderRecords open;
    if (state.headerFieldTable.fieldCount < 1) return open;
    auto read = HeaderDataFile::open(headerDataWorkFile(state));
    if (read.ok()) open.data = std::move(*read.staged);
    // The layout is set even when the records could not be opened, and it points into state, so
    // the result must not outlive state.
    open.layout = &state.headerFieldTable;
    return open;
}

}  // namespace kavro
