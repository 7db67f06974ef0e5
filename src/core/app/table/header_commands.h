#pragma once
// The header data of the relevés in memory: the work files hlavicka.stc and
// hlavicka.exc of this run and the field layout loaded from them; a table
// file carries copies beside it as .str/.exp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"

namespace kavro {

struct AppState;
struct Table;

// Loads the header field layout from the structure work file and the record
// length from the data work file. A structure it refuses gives no layout,
// with a message.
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
std::optional<HeaderImport> readHeaderImport(const Table& table, UserInterface& ui, const std::string& structurePath,
                                             const std::string& dataPath, const ProgressReport& progress = {});
// Replaces both work files with the read pair and loads its layout; false
// after telling the user when they cannot be written.
bool installHeaderImport(AppState& state, UserInterface& ui, const HeaderImport& read);

// Imports an outside header structure and data file into the work files,
// each record put at the relevé whose source number it holds. Both files
// are read and checked first; a refused pair changes no work file. Reloads the field layout after an
// import. Returns whether it imported.
bool importHeaderData(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath);

// The table in memory has no header data: the work files go, the layout empties.
void dropHeaderData(AppState& state);

}  // namespace kavro
