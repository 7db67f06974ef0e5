/*
 * Finds the header files that lie beside a table, imports them into work files and loads the field
 * list from there. An import matches data records to relevés by their source number, then writes
 * one fixed-length line per relevé ID. Both new work files are prepared in full before either is
 * committed, and inichlava runs after that, because it reads the work files rather than the
 * imported ones. The file name helpers compare without regard to ASCII case, so side files are
 * found on case-sensitive file systems too.
 */
#include "core/model/header_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/util/files.h"
#include "core/platform/platform.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

// Takes the run folder, else the program folder, else the current one. A failure to create it is
// not reported here; the name is returned all the same, so callers must handle files that cannot
// be opened.
std::string workFolder(const AppState& state) {
    std::string folder = !state.runFolder.empty() ? state.runFolder
                         : !state.programFolder.empty() ? state.programFolder
                                                        : std::string(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

std::string headerStructureWorkFile(const AppState& state) { return (fs::path(workFolder(state)) / "hlavicka.stc").string(); }
std::string headerDataWorkFile(const AppState& state) { return (fs::path(workFolder(state)) / "hlavicka.exc").string(); }
std::string editingLogFile(const AppState& state) { return (fs::path(workFolder(state)) / "teacd.tmp").string(); }

namespace {

// Changes A to Z only. Other bytes stay as they are, so accented letters match only in the same
// case.
std::string lowerAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The extension comes without its dot and replaces what follows the last dot: "plot.v2.tab" with
// "str" gives "plot.v2.str". A name without a dot gets the extension appended.
std::string sideFileName(const std::string& tablePath, std::string_view extension) {
    const std::string name = fs::path(tablePath).filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem + "." + std::string(extension);
}

}  // namespace

std::string sideFilePath(const std::string& tablePath, std::string_view extension) {
    return (fs::path(tablePath).parent_path() / sideFileName(tablePath, extension)).string();
}

// True when the table already has the wanted extension in any case; the search functions then find
// nothing instead of returning the table itself.
bool sideFileIsTheTable(const std::string& tablePath, std::string_view extension) {
    return lowerAscii(sideFileName(tablePath, extension)) == lowerAscii(fs::path(tablePath).filename().string());
}

std::vector<std::string> findSideFileVariants(const std::string& tablePath, std::string_view extension) {
    std::vector<std::string> found;
    if (sideFileIsTheTable(tablePath, extension)) return found;
    const fs::path folder = fs::path(tablePath).parent_path();
    const std::string wanted = lowerAscii(sideFileName(tablePath, extension));
    std::error_code ec;
    // An error in opening or reading the folder ends the loop quietly, and the matches found so
    // far are returned.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (lowerAscii(it->path().filename().string()) != wanted) continue;
        // Kept apart from ec, so that one entry whose type cannot be read is skipped and does not
        // end the whole scan.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        found.push_back((folder / it->path().filename()).string());
    }
    // The order of a directory scan is unspecified; sorting makes the choice of findSideFile
    // repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> findSideFile(const std::string& tablePath, std::string_view extension) {
    if (sideFileIsTheTable(tablePath, extension)) return std::nullopt;
    const std::string exact = sideFilePath(tablePath, extension);
    std::error_code ec;
    // The exact spelling wins over other cases. Among the variants the first in byte order is
    // taken, so "A.STR" comes before "a.str".
    if (fs::is_regular_file(exact, ec)) return exact;
    const auto variants = findSideFileVariants(tablePath, extension);
    if (variants.empty()) return std::nullopt;
    return variants.front();
}

// Looks for the names anywhere in the line, with case counting, so the start column before the
// name does not matter. The bytes are those of single-byte code pages, not UTF-8.
bool isReleveNumberField(std::string_view line) {
    static constexpr std::string_view kNames[] = {
        "Relev\xE9 number", "Releve number", "Releve Number",
        "Relev\x82 number",  // as a DOS program writes it
        "abcde",
    };
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](std::string_view name) { return line.find(name) != std::string_view::npos; });
}

namespace {

// One structure line: start column, blanks, name. Nothing when the line
// does not begin with a number.
std::optional<HeaderField> parseStructureLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // Nine digits at most keep std::stoi within the range of a 32-bit int; a longer number would
    // make it throw.
    if (i == digits || i - digits > 9) return std::nullopt;
    HeaderField field;
    field.start = std::stoi(std::string(line.substr(digits, i - digits)));
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A number without a name is refused as well. "  12 Author" gives start 12 and name "Author".
    if (i >= line.size()) return std::nullopt;
    field.name = std::string(line.substr(i));
    return field;
}

std::int32_t firstLineLength(std::string_view data) {
    const std::size_t end = data.find_first_of("\r\n");
    return static_cast<std::int32_t>(end == std::string_view::npos ? data.size() : end);
}

}  // namespace

// Without a structure work file the present field table stays as it was. Otherwise it is rebuilt
// from nothing, so no fields of an earlier header remain.
void inichlava(AppState& state, UserInterface& ui) {
    const auto structure = readWholeFile(headerStructureWorkFile(state));
    if (!structure) return;
    HeaderFieldTable& table = state.headerFieldTable;
    table = HeaderFieldTable{};
    // A placeholder at index 0, so that fields are numbered from 1.
    table.fields.emplace_back();
    std::int32_t k = 0;
    for (const std::string& line : splitTextLines(*structure)) {
        if (trim(line).empty()) continue;
        const auto field = parseStructureLine(line);
        // The limit is tested before a field is added, so exactly kMaxHeaderFields are accepted
        // and one more is refused like a malformed line.
        if (!field || k == kMaxHeaderFields) {
            ui.messageBox("The STR file has incorrect format! Please see STR file and check the problem.",
                          MsgButtons::Ok, MsgIcon::Critical, "Program Info");
            // Fields read before the bad line stay in the vector; fieldCount is what tells that
            // none is valid.
            table.fieldCount = 0;
            table.recordLength = 0;
            return;
        }
        table.fields.push_back(*field);
        ++k;
    }
    table.fieldCount = k;
    const auto data = readWholeFile(headerDataWorkFile(state));
    // The first line stands for all records, which imp_head writes at one length. A missing data
    // file gives 0.
    table.recordLength = data ? firstLineLength(*data) : 0;
}

namespace {

std::string releveWord() { return "relev\xE9"; }

struct RecordShape {
    std::int32_t length = 0;  // characters before the first line end
    std::int32_t lineEnd = 2;  // bytes of each line end: CR LF, or a lone LF or CR
};

// Reads the record length (the first line) of a data file without reading it all.
std::optional<RecordShape> recordShapeOf(std::FILE* f) {
    RecordShape shape;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\r' && c != '\n') ++shape.length;
    if (c == '\n') shape.lineEnd = 1;
    // After a CR the next byte decides: LF makes a two-byte line end, while another byte or the
    // end of the file makes it one. A file without a line end keeps the default of 2.
    if (c == '\r' && std::fgetc(f) != '\n') shape.lineEnd = 1;
    // fgetc returns EOF for a read error too, so without this test a broken read would pass for a
    // short first line.
    if (std::ferror(f)) return std::nullopt;
    return shape;
}

// L bytes at offset, blanks where the file ends.
std::string readRecord(std::FILE* f, std::int64_t offset, std::int32_t length) {
    std::string record(static_cast<std::size_t>(length), ' ');
    // A failed seek gives a blank record, not an error; the result has the asked length in every
    // case.
    if (length == 0 || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return record;
    const std::size_t got = std::fread(record.data(), 1, record.size(), f);
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(got), record.end(), ' ');
    return record;
}

// Closes the import on each early return of imp_head.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Returns false after a message when the import is refused, true when it was committed, even if
// surplus records were dropped. Relevés without a matching record get a blank line.
bool imp_head(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath) {
    const Table& t = state.table;
    auto refuse = [&](const std::string& text) {
        ui.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    };

    // Everything is checked before a work file changes.
    const auto structure = readWholeFile(structurePath);
    if (!structure) return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read.");
    FilePtr data(std::fopen(dataPath.c_str(), "rb"));
    if (!data) return refuse("The header data file " + utf8ToCp1250(dataPath) + " cannot be read.");
    const auto shape = recordShapeOf(data.get());
    if (!shape) return refuse("The header data file " + utf8ToCp1250(dataPath) + " cannot be read.");
    const std::int32_t L = shape->length;
    // Records follow each other at this distance; the work file gets CR LF whatever the import had.
    const std::int64_t stride = static_cast<std::int64_t>(L) + shape->lineEnd;

    std::optional<std::int32_t> numberStart;
    for (const std::string& line : splitTextLines(*structure)) {
        if (!isReleveNumberField(line)) continue;
        // The first matching line counts, and its first four characters give the column where the
        // number starts, counted from 1.
        numberStart = static_cast<std::int32_t>(Val(std::string_view(line).substr(0, 4)));
        break;
    }
    if (!numberStart) {
        ui.messageBox("Header has no information about Turboveg number!!!\rPlease export the table once more.",
                      MsgButtons::Ok, MsgIcon::None, "Program Info");
        return false;
    }

    std::error_code ec;
    const auto dataSize = static_cast<double>(fs::file_size(dataPath, ec));
    // Rounding copes with a last record that has no line end: three records of 80 characters with
    // CR LF then take 244 bytes, and 244 / 82 = 2.98 gives 3. If the size cannot be read, the
    // returned value is meaningless, hence 0. The stride is at least 1, so the division is
    // defined.
    const auto recordCount = ec ? 0 : static_cast<std::int64_t>(roundHalfEven(dataSize / static_cast<double>(stride)));

    // Columns by source number, in display order; a record goes to the first
    // of them that has no record yet.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> columnsByNumber;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) columnsByNumber[t.releveNumbers[c].sourceNumber].push_back(c);
    // How many columns of each source number already have their record.
    std::unordered_map<std::int32_t, std::size_t> used;
    // File offset of the record by relevé ID; -1 means none was found.
    std::vector<std::int64_t> recordOfId(static_cast<std::size_t>(t.releveCount) + 1, -1);
    std::vector<std::int32_t> duplicates;

    state.progress.begin(ui, static_cast<std::int32_t>(std::min<std::int64_t>(recordCount, INT32_MAX)));
    for (std::int64_t i = 0; i < recordCount; ++i) {
        merak(state.progress, ui);
        const std::int64_t recordStart = i * stride;
        // The field is read from the record only.
        const std::int64_t fieldStart = recordStart + std::max(*numberStart, 1) - 1;
        const std::string field = trim(readRecord(data.get(), fieldStart, 6));
        const auto value = parseNumber(field);
        // A record without a readable number, or with one the table does not have, is passed over
        // without a message.
        if (!value) continue;
        const auto number = static_cast<std::int32_t>(roundToInt(*value));
        const auto columns = columnsByNumber.find(number);
        if (columns == columnsByNumber.end()) continue;
        std::size_t& next = used[number];
        // With two columns of the same number, the first two records fill them in display order
        // and a third counts as a duplicate. Each number is noted once, however many records are
        // surplus.
        if (next == columns->second.size()) {
            if (std::find(duplicates.begin(), duplicates.end(), number) == duplicates.end()) duplicates.push_back(number);
            continue;
        }
        // The columns lead back to relevé IDs here, because the work file is ordered by ID and not
        // by display.
        const std::int32_t id = t.releveNumbers[columns->second[next++]].id;
        if (id >= 1 && id <= t.releveCount) recordOfId[id] = recordStart;
    }

    // Records are copied one by one into the new data work file, in relevé ID order.
    WorkFileUpdate dataUpdate(headerDataWorkFile(state));
    SafeFileWriter& out = dataUpdate.stream();
    const std::string blank(static_cast<std::size_t>(L), ' ');
    // Every ID gets a line, blank or not, so that line n belongs to relevé n. Skipping one would
    // shift all that follow.
    for (std::int32_t id = 1; id <= t.releveCount && out.ok(); ++id) {
        out.write(recordOfId[id] >= 0 ? readRecord(data.get(), recordOfId[id], L) : blank);
        out.write("\r\n");
    }
    data.reset();
    WorkFileUpdate structureUpdate(headerStructureWorkFile(state));
    // The structure is taken over byte for byte, and only if the data file was finished. Nothing
    // is committed unless both succeeded.
    const bool prepared = dataUpdate.finishStream() && structureUpdate.setContent(*structure);
    // Stands before the test so that the progress display ends on failure as well.
    state.progress.end(ui);
    if (!prepared) {
        // The data file's problem is reported first; the structure's only when the data file has
        // none.
        const std::string problem = dataUpdate.error().empty() ? structureUpdate.error() : dataUpdate.error();
        return refuse("The header data cannot be imported: " + utf8ToCp1250(problem) + ".");
    }
    dataUpdate.commit();
    structureUpdate.commit();
    // Must follow both commits, otherwise the field table would be loaded from the previous
    // header.
    inichlava(state, ui);

    if (!duplicates.empty()) {
        std::string list;
        // At most ten numbers are named, followed by "..." if there are more, to keep the message
        // short.
        for (std::size_t k = 0; k < duplicates.size() && k < 10; ++k) list += (k ? ", " : "") + std::to_string(duplicates[k]);
        if (duplicates.size() > 10) list += ", ...";
        ui.messageBox("The header data file " + utf8ToCp1250(dataPath) + " holds more than one record for the " +
                          releveWord() + " number(s) " + list + ". Only the first record of each was imported.",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
    }
    return true;
}

}  // namespace kavro
