/*
 * Keeps the header work files and the field layout in memory in step, from loading and import to
 * dropping them. An import runs in two stages: readHeaderImport checks both outside files and
 * notes where the record of each relevé begins, leaving the state alone; installHeaderImport then
 * copies those records in ID order through writeHeaderRecords and commits both work files before
 * it replaces headerFieldTable. Refusals during an import are shown where they are found, so the
 * caller gets only an empty or false result, the same as after a cancel.
 */
#include "core/app/table/header_commands.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/util/files.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

const char* const kBadStructure = "The STR file has incorrect format! Please see STR file and check the problem.";

// The byte E9 is e acute in code page 1250, the encoding the paths in these messages are converted
// to as well.
std::string releveWord() { return "relev\xE9"; }

// A write this large shows progress with Cancel.
constexpr std::int64_t kLargeHeaderWrite = std::int64_t{8} << 20;

// Changes unit only from ten of the next one, and rounds up so that a size is not understated:
// 10239 stays in bytes, 10240 gives 10 KB and 10241 gives 11 KB.
std::string amountText(std::int64_t bytes) {
    if (bytes < (std::int64_t{10} << 10)) return std::to_string(bytes) + " bytes";
    if (bytes < (std::int64_t{10} << 20)) return std::to_string((bytes + 1023) >> 10) + " KB";
    return std::to_string((bytes + (std::int64_t{1} << 20) - 1) >> 20) + " MB";
}

void tellHeaderDataRefused(UserInterface& ui, const std::string& doing, const std::string& why) {
    ui.messageBox("The header data cannot be " + doing + ": " + why + ".", MsgButtons::Ok, MsgIcon::Critical,
                  "Program Info");
}

}  // namespace

std::int32_t maxHeaderRecordBytes(const AppState& state) { return settingWhole(state, Setting::maxHeaderRecordBytes); }

bool roomForHeaderData(UserInterface& ui, const std::string& workFile, std::int64_t bytes, const std::string& doing) {
    std::string folder = std::filesystem::path(workFile).parent_path().string();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    const auto free = freeSpaceIn(folder);
    if (!free || *free >= bytes) return true;
    tellHeaderDataRefused(ui, doing,
                          "the header data file would take " + amountText(bytes) + ", and only " + amountText(*free) +
                              " are free in " + utf8ToCp1250(folder) + ". Nothing was changed");
    return false;
}

HeaderWrite writeHeaderRecords(UserInterface& ui, WorkFileUpdate& update, const std::string& workFile, std::int32_t count,
                        std::int32_t length, const HeaderRecordFill& fill, const std::string& doing) {
    auto refuse = [&](const std::string& why) {
        tellHeaderDataRefused(ui, doing, why);
        return HeaderWrite::Refused;
    };
    count = std::max(count, 0);
    // The 2 extra bytes are CR LF. The product is taken in 64 bits: a million records of 3000
    // bytes need 3002000000 bytes, more than an int32 holds.
    const std::int64_t stride = std::int64_t{std::max(length, 0)} + 2;
    const std::int64_t total = stride * count;
    if (!roomForHeaderData(ui, workFile, total, doing)) return HeaderWrite::Refused;

    std::optional<ProgressScope> scope;
    if (total >= kLargeHeaderWrite) scope.emplace(ui, "Writing the header data");
    SafeFileWriter& out = update.stream();
    // One buffer serves all records. The line end is set once and survives because fill may write
    // only the first length bytes; fill must also set all of those, or bytes of the previous
    // record would remain.
    std::string record(static_cast<std::size_t>(stride), ' ');
    record[record.size() - 2] = '\r';
    record[record.size() - 1] = '\n';
    // A failed stream ends the loop early, and the failure is left for finishStream to report.
    // With a count of 0 nothing is written and the update is still finished.
    for (std::int32_t id = 1; id <= count && out.ok(); ++id) {
        // Returning here leaves the update unfinished and uncommitted, so the work file keeps its
        // content.
        if (scope && !scope->report(id - 1, count)) return HeaderWrite::Cancelled;
        if (!fill(id, record.data())) return refuse("the records cannot be read");
        out.write(record);
    }
    if (!update.finishStream()) return refuse(utf8ToCp1250(update.error()));
    return HeaderWrite::Written;
}

std::optional<std::string> checkHeaderDataFile(const std::string& path, std::int32_t maxRecordLength) {
    const auto opened = HeaderDataFile::open(path, maxRecordLength);
    std::optional<ReadError> wrong = opened.error;
    // The records are checked only once the file has opened, since staged holds a file only then.
    if (opened.ok()) wrong = opened.staged->checkRecords();
    if (!wrong) return std::nullopt;
    return "the header data file " + utf8ToCp1250(path) + " is refused: " + wrong->problem;
}

std::optional<std::string> checkHeaderStructureFile(const std::string& path, std::int32_t maxRecordLength) {
    const auto structure = readWholeFile(path);
    if (!structure) return "the header structure file " + utf8ToCp1250(path) + " cannot be read";
    const auto layout = readHeaderStructure(*structure, maxRecordLength);
    // Only a field past the bound counts here; a structure with another fault passes and meets its
    // message in loadHeaderLayout.
    if (layout.ok() || layout.error->kind != ReadError::Kind::TooLong) return std::nullopt;
    return "the header structure file " + utf8ToCp1250(path) + " is refused: " + layout.error->problem;
}

void loadHeaderLayout(AppState& state, UserInterface& ui) {
    const std::string path = headerStructureWorkFile(state);
    const auto structure = readWholeFile(path);
    // Without a readable structure file the layout in memory stays as it was, and no message is
    // shown.
    if (!structure) return;
    auto layout = readHeaderStructure(*structure, maxHeaderRecordBytes(state));
    if (!layout.ok()) {
        const bool pastTheBound = layout.error->kind == ReadError::Kind::TooLong;
        ui.messageBox(pastTheBound ? "The header structure file " + utf8ToCp1250(path) + " cannot be read: " +
                                         layout.error->problem + "."
                                   : std::string(kBadStructure),
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        // The refused layout is replaced by a default table with one empty field, so no field of
        // an earlier layout outlives the refusal.
        state.headerFieldTable = HeaderFieldTable{};
        state.headerFieldTable.fields.emplace_back();
        return;
    }
    state.headerFieldTable = std::move(*layout.staged);
    const auto data = readWholeFile(headerDataWorkFile(state));
    // The length comes from the data and not from the structure; it is 0 when the data work file
    // cannot be read.
    state.headerFieldTable.recordLength = data ? headerRecordLength(*data) : 0;
}

void dropHeaderData(AppState& state) {
    // With an error code remove does not throw, so a work file that is already gone does not stop
    // the layout and the backup name from being cleared.
    std::error_code ec;
    std::filesystem::remove(headerStructureWorkFile(state), ec);
    std::filesystem::remove(headerDataWorkFile(state), ec);
    state.headerFieldTable = HeaderFieldTable{};
    state.headerBackupFile.clear();
}

std::optional<HeaderImport> readHeaderImport(const Table& t, UserInterface& ui, const std::string& structurePath,
                                             const std::string& dataPath, std::int32_t maxRecordLength,
                                             const ProgressReport& progress) {
    auto refuse = [&](const std::string& text) -> std::optional<HeaderImport> {
        ui.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return std::nullopt;
    };

    const auto structure = readWholeFile(structurePath);
    if (!structure) return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read.");
    auto layout = readHeaderStructure(*structure, maxRecordLength);
    // A field past the bound gets its own message with the problem named; the other structure
    // faults share the general text below.
    if (!layout.ok() && layout.error->kind == ReadError::Kind::TooLong)
        return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read: " +
                      layout.error->problem + ".");
    if (!layout.ok()) return refuse(kBadStructure);
    const auto numberStart = releveNumberFieldStart(*structure);
    if (!numberStart.ok())
        return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read: " +
                      numberStart.error->problem + numberStart.error->where() + ".");
    // Two levels are tested: ok() says the structure could be searched, and the inner optional is
    // empty when it has no relevé number field. Without that field no record could be matched, so
    // the import ends here.
    if (!*numberStart.staged) {
        ui.messageBox("Header has no information about Turboveg number!!!\rPlease export the table once more.",
                      MsgButtons::Ok, MsgIcon::None, "Program Info");
        return std::nullopt;
    }
    const std::int32_t fieldStart = **numberStart.staged;
    auto opened = HeaderDataFile::open(dataPath, maxRecordLength);
    if (!opened.ok())
        return refuse("The header data file " + utf8ToCp1250(dataPath) + " cannot be read: " + opened.error->problem +
                      ".");
    // Records are found at the first one's stride: a line of another length
    // would move every later one, so the file is taken whole or not at all.
    if (const auto wrong = opened.staged->checkRecords(progress)) {
        if (wrong->kind == ReadError::Kind::Cancelled) return std::nullopt;
        return refuse("The header data file " + utf8ToCp1250(dataPath) + " cannot be read: " + wrong->problem + ".");
    }
    // The layout and the open data file move into the result, so from here on the data is reached
    // through read.data and no longer through opened.
    HeaderImport read{*structure, std::move(*layout.staged), std::move(*opened.staged), {}, {}, dataPath};
    const HeaderDataFile& data = read.data;
    const std::int64_t recordCount = data.recordCount();

    // Columns by source number, in display order; a record goes to the first
    // of them that has no record yet.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> columnsByNumber;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) columnsByNumber[t.releveNumbers[c].sourceNumber].push_back(c);
    std::unordered_map<std::int32_t, std::size_t> used;
    // Indexed by relevé ID with entry 0 unused; -1 stays for a relevé that gets no record.
    read.recordOfId.assign(static_cast<std::size_t>(t.releveCount) + 1, -1);

    for (std::int64_t i = 0; i < recordCount; ++i) {
        if (!reportProgress(progress, i + 1, recordCount)) return std::nullopt;
        // fieldStart counts from 1, hence the minus 1. With a stride of 102 and a field starting
        // at 5, the second record (i = 1) gives the six bytes 106 to 111.
        const std::int64_t recordStart = i * data.stride();
        // The field is read from the record only.
        const std::string field = trim(data.bytesAt(recordStart + fieldStart - 1, 6));
        const auto value = parseNumber(field);
        // A record whose number field is blank, not numeric or beyond int32 is passed over without
        // a message, like one whose number the table does not have.
        if (!value || !inInt32Range(*value)) continue;
        const auto number = static_cast<std::int32_t>(roundToInt(*value));
        const auto columns = columnsByNumber.find(number);
        if (columns == columnsByNumber.end()) continue;
        // Counts the records already given out for this number, starting at 0. If number 7 stands
        // in columns 2 and 5, its first record goes to column 2 and its second to column 5; a
        // third finds next equal to 2 and puts 7 among the duplicates, once however many follow.
        std::size_t& next = used[number];
        if (next == columns->second.size()) {
            if (std::find(read.duplicates.begin(), read.duplicates.end(), number) == read.duplicates.end())
                read.duplicates.push_back(number);
            continue;
        }
        const std::int32_t id = t.releveNumbers[columns->second[next++]].id;
        if (id >= 1 && id <= t.releveCount) read.recordOfId[static_cast<std::size_t>(id)] = recordStart;
    }
    return read;
}

// Relies on the relevé IDs being the same as when readHeaderImport ran, because the records are
// keyed by ID, and on the source data file still being readable, because the records are copied
// from it only now.
bool installHeaderImport(AppState& state, UserInterface& ui, const HeaderImport& read) {
    const std::int32_t L = read.data.recordLength();
    const auto ids = static_cast<std::int32_t>(read.recordOfId.size()) - 1;
    // Records are copied one by one into the new data work file, in relevé ID order.
    const std::string dataPath = headerDataWorkFile(state);
    WorkFileUpdate dataUpdate(dataPath);
    const auto fill = [&](std::int32_t id, char* out) {
        const std::int64_t record = read.recordOfId[static_cast<std::size_t>(id)];
        // A relevé without a record gets a line of blanks, which keeps record number and relevé ID
        // equal throughout the work file.
        if (record < 0) {
            std::fill(out, out + L, ' ');
            return true;
        }
        return read.data.readBytes(record, out, static_cast<std::size_t>(L));
    };
    if (writeHeaderRecords(ui, dataUpdate, dataPath, ids, L, fill, "imported") != HeaderWrite::Written) return false;
    WorkFileUpdate structureUpdate(headerStructureWorkFile(state));
    if (!structureUpdate.setContent(read.structure)) {
        ui.messageBox("The header data cannot be imported: " + utf8ToCp1250(structureUpdate.error()) + ".",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    }
    // Both new files are complete before either is committed: a refusal or cancel above returns
    // with the old pair still in place, so the structure cannot end up beside data of another
    // import.
    dataUpdate.commit();
    structureUpdate.commit();
    state.headerFieldTable = read.layout;
    state.headerFieldTable.recordLength = L;

    const auto& duplicates = read.duplicates;
    if (!duplicates.empty()) {
        std::string list;
        // At most ten numbers are named; with 12 duplicates the list shows the first ten and then
        // the dots.
        for (std::size_t k = 0; k < duplicates.size() && k < 10; ++k) list += (k ? ", " : "") + std::to_string(duplicates[k]);
        if (duplicates.size() > 10) list += ", ...";
        ui.messageBox("The header data file " + utf8ToCp1250(read.dataPath) + " holds more than one record for the " +
                          releveWord() + " number(s) " + list + ". Only the first record of each was imported.",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
    }
    return true;
}

bool importHeaderData(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath) {
    // No progress is passed, so the reading runs without a cancel; a large write in
    // installHeaderImport still offers one. The install is skipped when nothing was read.
    const auto read = readHeaderImport(state.table, ui, structurePath, dataPath, maxHeaderRecordBytes(state));
    return read && installHeaderImport(state, ui, *read);
}

}  // namespace kavro
