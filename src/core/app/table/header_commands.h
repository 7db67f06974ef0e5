#pragma once
// The header data of the relevés in memory: the work files hlavicka.stc and
// hlavicka.exc of this run and the field layout loaded from them; a table
// file carries copies beside it as .str/.exp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"
#include "core/util/files.h"

namespace kavro {

struct AppState;
struct Table;

// The longest header record a file from outside may give the header data:
// the setting maxHeaderRecordBytes.
std::int32_t maxHeaderRecordBytes(const AppState& state);

// Writes count header records of length bytes, each with CR LF, through
// update (aside of its work file, which stays until the caller commits).
// fill(id, out) puts relevé id's record into out; false when it cannot be
// read. The bytes it will take are first compared with the free space of
// the work file's folder: too little is told and nothing is written. A
// large write shows progress with Cancel. Written: update is finished and
// ready to commit; Refused after telling the user ("The header data cannot
// be " + doing + ...); Cancelled silently.
using HeaderRecordFill = std::function<bool(std::int32_t releveId, char* out)>;
// Whether the folder of workFile has room for bytes more; false after telling
// the user ("The header data cannot be " + doing + ...). True when unknown.
bool roomForHeaderData(UserInterface& ui, const std::string& workFile, std::int64_t bytes, const std::string& doing);
enum class HeaderWrite { Written, Refused, Cancelled };
HeaderWrite writeHeaderRecords(UserInterface& ui, WorkFileUpdate& update, const std::string& workFile, std::int32_t count,
                        std::int32_t length, const HeaderRecordFill& fill, const std::string& doing);

// Nothing when the header data file at path may become the data work file
// as it is: its first record no longer than maxRecordLength and every line
// a record of that length. Else what is wrong, naming the file and the line.
std::optional<std::string> checkHeaderDataFile(const std::string& path, std::int32_t maxRecordLength);

// Nothing when the header structure file at path may become the structure
// work file: no field of it starts past maxRecordLength. Else what is wrong,
// naming the file and the line. (A structure of another fault is told when
// its layout loads.)
std::optional<std::string> checkHeaderStructureFile(const std::string& path, std::int32_t maxRecordLength);

// Loads the header field layout from the structure work file and the record
// length from the data work file. A structure it refuses gives no layout,
// with a message (naming the line of a field past the longest record).
void loadHeaderLayout(AppState& state, UserInterface& ui);

// An outside header structure and data file read and matched to the
// relevés of a table: the record of each relevé ID (-1 for none), waiting
// to become the work files.
struct HeaderImport {
    std::string structure;                 // the structure file as read
    HeaderFieldTable layout;
    HeaderDataFile data;                   // records are copied from it when installed
    std::vector<std::int64_t> recordOfId;  // [id], 1..relevé count: record start or -1
    std::vector<std::int32_t> duplicates;  // numbers with more than one record
    std::string dataPath;
};
// Reads both files and matches the records to the relevés of the table;
// nothing after telling the user, or silently when progress cancelled it.
// Refuses, before anything is written, a structure field or a record past
// maxRecordLength and a data file whose lines are not all records of one
// length (each naming its line).
std::optional<HeaderImport> readHeaderImport(const Table& table, UserInterface& ui, const std::string& structurePath,
                                             const std::string& dataPath, std::int32_t maxRecordLength,
                                             const ProgressReport& progress = {});
// Replaces both work files with the read pair and loads its layout; false
// after telling the user when they cannot be written (or there is no room
// for them), and when the write was cancelled: the work files stay as they were.
bool installHeaderImport(AppState& state, UserInterface& ui, const HeaderImport& read);

// Imports an outside header structure and data file into the work files,
// each record put at the relevé whose source number it holds. Both files
// are read and checked first; a refused pair changes no work file. Reloads the field layout after an
// import. Returns whether it imported.
bool importHeaderData(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath);

// The table in memory has no header data: the work files go, the layout empties.
void dropHeaderData(AppState& state);

}  // namespace kavro
