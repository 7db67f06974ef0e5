#pragma once
// How an export command puts a file on disk: through a temporary file
// renamed over the target, under a progress box with Cancel. A failure is
// told and leaves no file; Cancel leaves no file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/export/text_sink.h"
#include "core/formats/header_data.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"

namespace kavro {

struct AppState;

enum class ExportWrite { Written, Cancelled, Failed };

// body writes the file into the sink; it returns false when it was cancelled.
ExportWrite writeExportFile(Platform& platform, const std::string& path, const std::string& caption,
                            const std::function<bool(TextSink&, const ProgressReport&)>& body);

// The same for a writer that hands its bytes straight on (put) and returns
// false when a write failed or it was cancelled. A failure is told as "The
// file ... cannot be written: <why>". True when the file was written.
bool writeFileWithProgress(Platform& platform, const std::string& path, const std::string& caption,
                           const std::function<bool(const TextSink::Flush& put, const ProgressReport&)>& body);

// The save dialog of an export: nothing when cancelled.
std::optional<std::string> askExportFile(Platform& platform, const std::string& title, const std::string& fileName,
                                         const std::string& filter);

// A small file written at once, without a progress box of its own.
bool writeSmallExportFile(Platform& platform, const std::string& path, const std::function<void(TextSink&)>& body);

// True when the table shows a relevé of the colour; otherwise tells that
// `what` would have nothing to write and gives false.
bool hasRelevesOfColour(const AppState& state, Platform& platform, std::int32_t colour, const std::string& what);

// The group number of every display column under the separator hierarchy now.
std::vector<std::int32_t> currentReleveGroups(const AppState& state);

// The ranges of the header data work file's records of the table's relevé
// IDs, read once; blank rows where it has none or cannot be read.
HeaderRecordRows readHeaderRows(const AppState& state, std::vector<RecordRange> ranges);

}  // namespace kavro
