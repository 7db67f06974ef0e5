/*
 * Edits one relevé's header record on a copy held in the session, field by field. Opening copies
 * the record's bytes and stamps the data work file. Each step puts the typed text into the copy,
 * writes the whole record back and stamps the file anew. That stamp ties the calls together: once
 * the file no longer matches it, a step refuses to write.
 */
#include "core/app/head/header_editor.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/table/work_files.h"
#include "core/app/view/releve_window_commands.h"
#include "core/formats/header_data.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

std::optional<HeaderEditorSession> openHeaderEditor(const AppState& state, std::int32_t releveId) {
    const HeaderFieldTable& layout = state.headerFieldTable;
    if (releveId < 1 || releveId > state.table.releveCount || layout.fieldCount < 1) return std::nullopt;
    const auto data = HeaderDataFile::open(headerDataWorkFile(state));
    if (!data.ok() || data.staged->recordLength() < 1) return std::nullopt;
    HeaderEditorSession s;
    s.source = fileStamp(headerDataWorkFile(state));
    s.releveId = releveId;
    // Records lie stride() bytes apart and relevé ids start at 1, so relevé 3 begins at byte 2 *
    // stride().
    s.record = data.staged->bytesAt(static_cast<std::int64_t>(releveId - 1) * data.staged->stride(),
                                    data.staged->recordLength());
    s.shortHeader = state.table.shortHeaderValues[static_cast<std::size_t>(releveId)];
    return s;
}

namespace {

// Start (0-based) and width of field p within the record copy.
std::pair<std::size_t, std::size_t> span(const AppState& state, const HeaderEditorSession& s, std::int32_t p) {
    const HeaderFieldTable& layout = state.headerFieldTable;
    const std::int32_t start = layout.fields[static_cast<std::size_t>(p)].start;
    // A field starting outside the copy gives an empty span at its end, where substr and replace
    // are still valid.
    if (start < 1 || static_cast<std::size_t>(start) > s.record.size()) return {s.record.size(), 0};
    const auto from = static_cast<std::size_t>(start - 1);
    const auto width = static_cast<std::size_t>(std::max(0, layout.fieldLength(p)));
    // Cut to what the copy holds: in a 40-byte record a field with start 38 and length 6 gives
    // from 37 and width 3.
    return {from, std::min(width, s.record.size() - from)};
}

}  // namespace

HeaderEditorField headerEditorField(const AppState& state, const HeaderEditorSession& s) {
    if (s.position <= 1) return {"Short head", 6, s.shortHeader, true};
    const auto [from, width] = span(state, s, s.position);
    return {trim(state.headerFieldTable.fields[static_cast<std::size_t>(s.position)].name),
            state.headerFieldTable.fieldLength(s.position), s.record.substr(from, width), false};
}

bool headerEditorCurrent(const AppState& state, const HeaderEditorSession& s) {
    // A stamp taken of a missing file never counts as current, even if the file is missing now
    // too.
    return s.releveId >= 1 && s.releveId <= state.table.releveCount && state.headerFieldTable.fieldCount >= 1 &&
           s.source.exists && fileStamp(headerDataWorkFile(state)) == s.source;
}

bool stepHeaderEditor(AppState& state, Platform& platform, HeaderEditorSession& s, const std::string& text, int step) {
    if (!headerEditorCurrent(state, s)) {
        platform.ui.messageBox("The header data of relev\xE9 " + std::to_string(s.releveId) +
                                   " was not stored: the relev\xE9s or their header data have changed since the "
                                   "editor opened. Please open the editor again.",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    }
    const std::int32_t n = state.headerFieldTable.fieldCount;
    // Position 1 changes nothing in the copy, yet the record is still written below.
    if (s.position >= 2 && s.position <= n) {
        const auto [from, width] = span(state, s, s.position);
        // The value must fill the field exactly, or replace would shift the fields behind it. The
        // control character test goes through unsigned char because é (0xE9) can be negative as a
        // plain char and would be blanked.
        std::string value = leftAlign(text, width);
        // Line ends and tabs would break the fixed records.
        std::replace_if(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
        s.record.replace(from, width, value);
    }
    // After a failed write the position and stamp stay as they were, but the copy keeps the typed
    // text.
    if (!writeReleveHeaderRecord(state, platform, s.releveId, s.record)) return false;
    // The write above changed the file; without a new stamp the next step would take it for
    // someone else's change.
    s.source = fileStamp(headerDataWorkFile(state));
    s.position = std::clamp(s.position + step, 1, std::max(1, n));
    return true;
}

}  // namespace kavro
