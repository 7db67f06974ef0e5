#pragma once
// The header record editor: one relevé's header record, field by field;
// every step stores the text typed and writes the whole record back.

#include <optional>
#include <string>

#include "core/platform/platform.h"
#include "core/util/files.h"

namespace kavro {

struct AppState;

struct HeaderEditorSession {
    std::int32_t releveId = 0;
    std::string record;       // the editor's copy of the record
    std::string shortHeader;  // as it was at opening
    std::int32_t position = 1;  // 1 the short head, 2..n header fields 2..n
    // The data work file the copy came from (or the editor last wrote): a
    // command that renumbers or replaces the relevés rewrites that file.
    FileStamp source;
};

struct HeaderEditorField {
    std::string name;
    std::int32_t width = 0;
    std::string text;
    bool readOnly = false;  // the short head is shown, never stored
};

// Nothing without a relevé or without header data.
std::optional<HeaderEditorSession> openHeaderEditor(const AppState& state, std::int32_t releveId);
HeaderEditorField headerEditorField(const AppState& state, const HeaderEditorSession& session);
// Whether the session still belongs to the table: its relevé is there and
// the data work file is the one its copy came from. Once not, the editor
// closes: writing its copy would put one relevé's header data over another's.
bool headerEditorCurrent(const AppState& state, const HeaderEditorSession& session);
// Stores text at the position (cut or padded to the field's bytes), writes
// the record, then moves by step (-1, 0, +1) within 1..n. A session no
// longer current writes nothing: it tells the user and gives false.
bool stepHeaderEditor(AppState& state, Platform& platform, HeaderEditorSession& session, const std::string& text,
                      int step);

}  // namespace kavro
