/*
 * Makes the RTF export file named in state.shell.rtfExportFile ready for use and builds the menu
 * caption that shows its path. Both work from that one field.
 */
#include "core/app/file/export_commands.h"

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/export/rtf_export_file.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

const std::string kClosingText = "     \\par}";

}  // namespace

void ensureRtfExportFile(AppState& state, Platform& platform) {
    const std::string& path = state.shell.rtfExportFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary)) return;
    bool created = createRtfExportFile(path, platform.clock.now());
    if (created) {
        // Append mode keeps what createRtfExportFile has just written; plain output mode would
        // empty the file first.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const std::string closing = kClosingText + "\r\n";
        out.write(closing.data(), static_cast<std::streamsize>(closing.size()));
        // Closing flushes the buffer, so a write that fails only at that point still shows in the
        // stream state tested next.
        out.close();
        created = static_cast<bool>(out);
    }
    if (!created)
        platform.ui.messageBox("A problem with using " + toUpperCp1250(utf8ToCp1250(path)) +
                                   ". Please remove the file from other applications.",
                               MsgButtons::Ok, MsgIcon::None, "");
}

std::string currentExportFileCaption(const AppState& state) {
    return "Current File: " + toUpperCp1250(utf8ToCp1250(state.shell.rtfExportFile));
}

}  // namespace kavro
