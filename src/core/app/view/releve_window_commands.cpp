/*
 * Serves the relevé window: finds what it shows, deletes and adds species, and reads and writes
 * the relevé's header record. An occurrence is held twice, as a cell in the relevé's string and as
 * a cell in the species' string, so the edits change both and then recount both. They check their
 * input first, then take the whole-table backup, and change the table only if that agreed. The
 * header record lives in a work file instead; it is read afresh for each use, and saving it
 * rewrites the file through writeReleveHeaderRecord.
 */
#include "core/app/view/releve_window_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/model/packed.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Display column of a relevé ID, 0 when there is none.
std::int32_t columnOf(const Table& t, std::int32_t releveId) {
    // IDs and columns both run from 1 to releveCount, but a column's ID need not equal its number
    // once columns are reordered.
    if (releveId < 1 || releveId > t.releveCount) return 0;
    const auto byId = static_cast<std::size_t>(releveId);
    if (byId < t.releveColumnById.size()) {
        // The index is only a shortcut: its answer counts when the column really carries this ID,
        // otherwise the columns are searched one by one. A stale or short index therefore costs
        // time but gives no wrong column.
        const std::int32_t c = t.releveColumnById[byId];
        if (c >= 1 && c <= t.releveCount && t.releveNumbers[c].id == releveId) return c;
    }
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveNumbers[c].id == releveId) return c;
    return 0;
}

// Species row of a species ID among all rows, 0 when there is none.
std::int32_t rowOf(const Table& t, std::int32_t speciesId) {
    // The limit is maxSpecies and not the row count, because species IDs may run higher than the
    // number of rows.
    if (speciesId < 1 || speciesId > t.maxSpecies) return 0;
    const auto byId = static_cast<std::size_t>(speciesId);
    if (byId < t.speciesRowById.size()) {
        const std::int32_t r = t.speciesRowById[byId];
        // Checked against the record as in columnOf. The range is speciesRowCount, so rows beyond
        // the shown ones are found too.
        if (r >= 1 && r <= t.speciesRowCount && t.speciesRecords[r].id == speciesId) return r;
    }
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r)
        if (t.speciesRecords[r].id == speciesId) return r;
    return 0;
}

// The header record of relevé releveId in the work file; blanks past its end, "" without one.
std::string headerRecord(const AppState& state, std::int32_t releveId) {
    if (state.headerFieldTable.fieldCount < 1) return {};
    const auto data = HeaderDataFile::open(headerDataWorkFile(state));
    if (!data.ok()) return {};
    const HeaderDataFile& file = *data.staged;
    // Records are reached by the file's stride and cut to its record length: with a stride of 102,
    // relevé 3 starts at byte 204. The 64-bit product cannot overflow for large IDs.
    return file.bytesAt(static_cast<std::int64_t>(releveId - 1) * file.stride(), file.recordLength());
}

// Cells have a fixed size, so the string's length gives the number of occurrences.
std::int32_t recount(const std::string& cells) { return static_cast<std::int32_t>(cells.size() / kCellSize); }

}  // namespace

std::int32_t releveWindowReleveId(const AppState& state) {
    const std::int32_t id = state.releveWindowReleve;
    // No relevé is reported while covers are being added or the matching view is on, even if one
    // is still remembered.
    if (state.menus.addCoverChecked || state.shell.matchingViewOn) return 0;
    // The remembered ID may be left from a larger table, so it is checked against the present one.
    if (id < 1 || id > state.table.releveCount) return 0;
    return id;
}

bool editsSpeciesInstead(const AppState& state) {
    const std::int32_t row = state.view.currentSpeciesRow;
    return state.releveWindowReleve < 1 && !state.menus.extendedHeadChecked && row >= 1 &&
           row <= state.table.shownSpeciesCount;
}

std::optional<ReleveWindowContent> releveWindowContent(const AppState& state, std::int32_t releveId) {
    if (releveId < 1 || releveId > state.table.releveCount) return std::nullopt;
    // The order is kept as a plain number; it is clamped so that the cast gives one of the orders
    // 0 to 3.
    const auto order = static_cast<ReleveListOrder>(std::clamp(state.releveListOrder, 0, 3));
    return releveWindowContent(state.table, state.displaySymbols, state.headerFieldTable,
                               headerRecord(state, releveId), releveId, order);
}

std::optional<ReleveWindowContent> showReleve(const AppState& state, Platform& platform, std::int32_t releveId) {
    auto content = releveWindowContent(state, releveId);
    // Without content the clipboard keeps what it holds.
    if (content) platform.ui.setClipboardText(content->clipboardText);
    return content;
}

void setReleveListOrder(AppState& state, ReleveListOrder order) {
    state.releveListOrder = std::clamp(static_cast<int>(order), 0, 3);
}

bool deleteReleveSpecies(AppState& state, Platform& platform, const DeleteReleveSpeciesParams& params) {
    Table& t = state.table;
    const std::int32_t column = columnOf(t, params.releveId);
    const std::int32_t row = rowOf(t, params.speciesId);
    // Zero means not found for both. Past this point both IDs can index the occurrence strings,
    // while column and row index the counts.
    if (column == 0 || row == 0) return false;
    std::string& releveCells = t.releveOccurrences[static_cast<std::size_t>(params.releveId)];
    // The list may be older than the table: a cell that is no longer there is left alone.
    std::string pattern = packNumber(params.speciesId);
    // With a cover code the cell must match in cover as well, so a cell whose cover has changed
    // since the list was made is not deleted. Code 0 leaves the cover out of the comparison.
    if (params.coverCode != 0) pattern.push_back(static_cast<char>(params.coverCode));
    if (findCellPosition(releveCells, pattern) == 0) return false;

    const SpeciesRecord& species = t.speciesRecords[row];
    const std::string question =
        "Are you sure you want to delete the selected species from the current relev\xE9?\r\r" + trim(species.name) +
        " [" + std::to_string(t.speciesLayers[row]) + "]";
    // Asked before the backup is taken, so that answering No leaves the present Undo as it is.
    if (platform.ui.messageBox(question, MsgButtons::YesNo, MsgIcon::Question, "KAVRO") != MsgResult::Yes) return false;
    if (!takeWholeTableBackup(state, platform.ui, "Deleting the species from the relev\xE9")) return false;

    std::string& speciesCells = t.speciesOccurrences[static_cast<std::size_t>(params.speciesId)];
    // The two removals are mirror images: the relevé's string is searched by species ID, the
    // species' string by relevé ID. Leaving one out would make the two views of the table
    // disagree.
    removeCell(releveCells, params.speciesId);
    removeCell(speciesCells, params.releveId);
    // Counted anew from the shortened strings instead of being reduced by one, so the counts agree
    // with the strings whatever was removed.
    t.speciesFrequencies[row] = recount(speciesCells);
    t.releveSpeciesCounts[column] = recount(releveCells);
    state.tableModified = true;
    return true;
}

NumberField addedCoverField() {
    // Rounded half to even, 0.5 would be the code of no cover and 95.5 the 96 no cover has.
    return NumberField("Cover", 0.5, 95.5).aboveLow().belowHigh();
}

std::optional<unsigned char> addedCoverCode(std::string_view coverText) {
    const std::optional<double> cover = numberInField(coverText, addedCoverField());
    if (!cover) return std::nullopt;
    // A cover of 12 becomes code 172. The highest, 95, gives 255, the last value that fits in one
    // byte.
    return static_cast<unsigned char>(160 + roundToInt(*cover));
}

bool addReleveSpecies(AppState& state, Platform& platform, const AddReleveSpeciesParams& params) {
    Table& t = state.table;
    const std::int32_t column = columnOf(t, params.releveId);
    // Only shown rows can be chosen here, while deleting looks through all rows.
    if (column == 0 || params.speciesRow < 1 || params.speciesRow > t.shownSpeciesCount) return false;
    const std::int32_t speciesId = t.speciesRecords[params.speciesRow].id;
    // The ID indexes the species' occurrence string below, so a record with an ID out of range is
    // refused.
    if (speciesId < 1 || speciesId > t.maxSpecies) return false;

    const std::optional<unsigned char> code = addedCoverCode(params.cover);
    if (!code) {
        // Goes by the same field as addedCoverCode, so the limits applied here are the ones that
        // refused the text.
        acceptNumber(platform.ui, params.cover, addedCoverField());
        return false;
    }
    std::string& releveCells = t.releveOccurrences[static_cast<std::size_t>(params.releveId)];
    // Searched by ID without a cover code, so the species counts as present whatever its cover is.
    // A second cell for it would make both counts too high.
    if (findCellPosition(releveCells, packNumber(speciesId)) != 0) {
        platform.ui.messageBox("Duplicate definition of species!", MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    if (!takeWholeTableBackup(state, platform.ui, "Adding the species to the relev\xE9")) return false;
    std::string& speciesCells = t.speciesOccurrences[static_cast<std::size_t>(speciesId)];
    // The same occurrence from both sides: the relevé's string gets the species ID, the species'
    // string the relevé ID, both with the same cover code.
    releveCells += cell(speciesId, *code);
    speciesCells += cell(params.releveId, *code);
    t.speciesFrequencies[params.speciesRow] = recount(speciesCells);
    t.releveSpeciesCounts[column] = recount(releveCells);
    state.tableModified = true;
    return true;
}

std::optional<ReleveHeaderRecord> readReleveHeader(const AppState& state, std::int32_t releveId) {
    if (releveId < 1 || releveId > state.table.releveCount) return std::nullopt;
    const HeaderFieldTable& layout = state.headerFieldTable;
    ReleveHeaderRecord record;
    record.fields = releveHeaderFields(layout, headerRecord(state, releveId));
    // Field numbers start at 1 but the widths are pushed from index 0, so widths[j - 1] belongs to
    // field j, in step with record.fields. A negative length is given as 0.
    for (std::int32_t j = 1; j <= static_cast<std::int32_t>(record.fields.size()); ++j)
        record.widths.push_back(std::max(layout.fieldLength(j), 0));
    return record;
}

bool saveReleveHeader(AppState& state, Platform& platform, const SaveReleveHeaderParams& params) {
    const HeaderFieldTable& layout = state.headerFieldTable;
    if (params.releveId < 1 || params.releveId > state.table.releveCount || layout.fieldCount < 1) return false;
    const std::string path = headerDataWorkFile(state);
    const auto opened = HeaderDataFile::open(path);
    if (!opened.ok()) {
        platform.ui.messageBox("The header data cannot be stored: the header data file cannot be read.",
                               MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    const HeaderDataFile& data = *opened.staged;
    const std::int32_t length = data.recordLength();

    // Starts from the record as stored, so characters that no field covers, and fields without a
    // value, are kept.
    std::string record = data.bytesAt(static_cast<std::int64_t>(params.releveId - 1) * data.stride(), length);
    // The layout's fields count from 1 and the values from 0. The loop ends at the shorter of the
    // two, so a short list of values changes the first fields alone.
    for (std::int32_t j = 1; j <= layout.fieldCount && static_cast<std::size_t>(j) < layout.fields.size() &&
                             static_cast<std::size_t>(j) <= params.values.size();
         ++j) {
        const std::int32_t start = layout.fields[static_cast<std::size_t>(j)].start;
        // Start counts from 1, so length - start + 1 characters are left in the record: with
        // length 100 and start 96, a field of 10 is cut to 5.
        const std::int32_t width = std::min(layout.fieldLength(j), length - start + 1);
        if (start < 1 || width <= 0) continue;
        std::string value = leftAlign(params.values[static_cast<std::size_t>(j - 1)], static_cast<std::size_t>(width));
        // A line break inside a value would split the record in the file, so control characters
        // become blanks, one for one. The cast is needed because accented Windows-1250 letters are
        // negative where char is signed and would be blanked too.
        std::replace_if(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
        // Takes out as many characters as it puts in, so the record keeps the length that
        // writeReleveHeaderRecord insists on.
        record.replace(static_cast<std::size_t>(start - 1), value.size(), value);
    }
    return writeReleveHeaderRecord(state, platform, params.releveId, record);
}

bool writeReleveHeaderRecord(AppState& state, Platform& platform, std::int32_t releveId, const std::string& record) {
    // A record past the relevés would lengthen the file beyond the table.
    if (releveId < 1 || releveId > state.table.releveCount) {
        platform.ui.messageBox("The header data was not stored: the table has no relev\xE9 " + std::to_string(releveId) + ".",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    }
    const std::string path = headerDataWorkFile(state);
    const auto opened = HeaderDataFile::open(path);
    if (!opened.ok()) {
        platform.ui.messageBox("The header data cannot be stored: the header data file cannot be read.",
                               MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    const HeaderDataFile& data = *opened.staged;
    const std::int32_t length = data.recordLength();
    // Records are found by position, so one of another length would shift all those after it.
    if (static_cast<std::int32_t>(record.size()) != length) {
        platform.ui.messageBox("The header data of relev\xE9 " + std::to_string(releveId) + " was not stored: its record holds " +
                                   std::to_string(record.size()) + " characters, the records of the header data file " +
                                   std::to_string(length) + ".",
                               MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return false;
    }

    // The file is written anew beside the old one, record by record, and
    // replaces it only when whole; missing records up to this one are blank.
    const std::int64_t count = std::max<std::int64_t>(data.recordCount(), releveId);
    WorkFileUpdate update(path);
    SafeFileWriter& out = update.stream();
    // Stops at the first failed write; finishStream then reports the failure.
    for (std::int64_t i = 0; i < count && out.ok(); ++i) {
        out.write(i == releveId - 1 ? record : data.bytesAt(i * data.stride(), length));
        out.write("\r\n");
    }
    if (!update.finishStream()) {
        // The error text is UTF-8, while the message texts here are Windows-1250.
        platform.ui.messageBox("The header data cannot be stored: " + utf8ToCp1250(update.error()) + ".",
                               MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    // Reached only after the stream finished without error; until then the table is not marked as
    // modified.
    update.commit();
    state.tableModified = true;
    return true;
}

}  // namespace kavro
