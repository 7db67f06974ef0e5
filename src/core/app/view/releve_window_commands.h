#pragma once
// The relevé window's commands: showing a relevé (its content and the text
// it puts on the clipboard), the list order, deleting the picked species
// from the relevé, adding a species to it and storing its header record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/view/releve_window.h"

namespace kavro {

struct AppState;

// The relevé ID the window shows for a press that asked for it; 0 when no
// window opens (the press named no relevé, the add-cover mode or a
// Matching view is on).
std::int32_t releveWindowReleveId(const AppState& state);
// No relevé named and the extended head off: the double click edits the
// current species row instead.
bool editsSpeciesInstead(const AppState& state);

// The window's content for relevé releveId in the current list order, with
// the relevé's header record read from the header data work file.
std::optional<ReleveWindowContent> releveWindowContent(const AppState& state, std::int32_t releveId);

// Builds the content and puts the relevé's text on the clipboard, as every
// opening and rebuild of the window does.
std::optional<ReleveWindowContent> showReleve(const AppState& state, Platform& platform, std::int32_t releveId);

// The order option buttons: the order is kept for the next window.
void setReleveListOrder(AppState& state, ReleveListOrder order);

struct DeleteReleveSpeciesParams {
    std::int32_t releveId = 0;
    std::int32_t speciesId = 0;  // the species the user picked in the list
    // Its cover code as the list showed it; 0 takes any. A cell that no
    // longer has it (the list is older than the table) is left alone.
    unsigned char coverCode = 0;
};

// "Delete": asks, naming the species, then removes its cell from the relevé
// and the relevé's cell from the species, keeping the frequency and the
// relevé's species count true, after an undo backup. True when it deleted.
bool deleteReleveSpecies(AppState& state, Platform& platform, const DeleteReleveSpeciesParams& params);

struct AddReleveSpeciesParams {
    std::int32_t releveId = 0;
    std::int32_t speciesRow = 0;  // the species row chosen
    std::string cover;            // the cover percentage as typed
};

// The typed cover of an added species: a percentage that rounds to 1..95,
// the codes of a cover.
NumberField addedCoverField();
// The cover code of a typed cover, nothing when the field does not take it.
std::optional<unsigned char> addedCoverCode(std::string_view coverText);
// "Add species": a cover the field does not take is refused naming it, and a
// species the relevé already holds is refused; otherwise the cell goes into
// both occurrence strings and both counts rise. True when it added.
bool addReleveSpecies(AppState& state, Platform& platform, const AddReleveSpeciesParams& params);

// The header record of one relevé, for the header editor.
struct ReleveHeaderRecord {
    std::vector<std::pair<std::string, std::string>> fields;  // name, value (trimmed)
    std::vector<std::int32_t> widths;                          // characters of each field
};
std::optional<ReleveHeaderRecord> readReleveHeader(const AppState& state, std::int32_t releveId);

struct SaveReleveHeaderParams {
    std::int32_t releveId = 0;
    std::vector<std::string> values;  // one per field, in layout order
};

// Writes the relevé's header record into the header data work file: each
// value cut or padded to its field; line breaks and other control
// characters become blanks so that the fixed records stay whole. True when
// it was stored.
bool saveReleveHeader(AppState& state, Platform& platform, const SaveReleveHeaderParams& params);
// Writes one whole record (of the file's record length) for a relevé ID.
bool writeReleveHeaderRecord(AppState& state, Platform& platform, std::int32_t releveId, const std::string& record);

}  // namespace kavro
