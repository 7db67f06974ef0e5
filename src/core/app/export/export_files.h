#pragma once
// What every File > Export command shares: the safe writing of an export
// file, the append to the current RTF export file with its checks, and the
// header records of the table in memory.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/export/rtf_append.h"
#include "core/export/table_export.h"
#include "core/app/export/export_file.h"
#include "core/formats/header_data.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Appends a fragment to the current RTF export file. A path shorter than
// three characters adds nothing; a file that is missing, no RTF document
// ("{\rtf" at its start) or cannot be written is told and stays unchanged.
bool appendToRtfExportFile(AppState& state, Platform& platform, std::string_view fragment);
// The same with the fragment streamed (false from write: cancelled, nothing changes).
bool appendToRtfExportFile(AppState& state, Platform& platform, const RtfFragmentWriter& write);

// The header data work file of the table, open for reading by record; and
// the records as the writers take them (no data: no fields).
struct OpenHeaderRecords {
    const HeaderFieldTable* layout = nullptr;
    std::optional<HeaderDataFile> data;
    HeaderRecords records() const { return {layout, data ? &*data : nullptr}; }
};
OpenHeaderRecords openHeaderRecords(const AppState& state);

}  // namespace kavro
