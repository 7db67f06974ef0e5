#include "core/app/table/header_commands.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/app/app_state.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

const char* const kBadStructure = "The STR file has incorrect format! Please see STR file and check the problem.";

std::string releveWord() { return "relev\xE9"; }

}  // namespace

void loadHeaderLayout(AppState& state, UserInterface& ui) {
    const auto structure = readWholeFile(headerStructureWorkFile(state));
    if (!structure) return;
    auto layout = readHeaderStructure(*structure);
    if (!layout.ok()) {
        ui.messageBox(kBadStructure, MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        state.headerFieldTable = HeaderFieldTable{};
        state.headerFieldTable.fields.emplace_back();
        return;
    }
    state.headerFieldTable = std::move(*layout.staged);
    const auto data = readWholeFile(headerDataWorkFile(state));
    state.headerFieldTable.recordLength = data ? headerRecordLength(*data) : 0;
}

void dropHeaderData(AppState& state) {
    std::error_code ec;
    std::filesystem::remove(headerStructureWorkFile(state), ec);
    std::filesystem::remove(headerDataWorkFile(state), ec);
    state.headerFieldTable = HeaderFieldTable{};
    state.headerBackupFile.clear();
}

std::optional<HeaderImport> readHeaderImport(const Table& t, UserInterface& ui, const std::string& structurePath,
                                             const std::string& dataPath, const ProgressReport& progress) {
    auto refuse = [&](const std::string& text) -> std::optional<HeaderImport> {
        ui.messageBox(text, MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return std::nullopt;
    };

    const auto structure = readWholeFile(structurePath);
    if (!structure) return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read.");
    auto layout = readHeaderStructure(*structure);
    if (!layout.ok()) return refuse(kBadStructure);
    const auto numberStart = releveNumberFieldStart(*structure);
    if (!numberStart.ok())
        return refuse("The header structure file " + utf8ToCp1250(structurePath) + " cannot be read: " +
                      numberStart.error->problem + numberStart.error->where() + ".");
    if (!*numberStart.staged) {
        ui.messageBox("Header has no information about Turboveg number!!!\rPlease export the table once more.",
                      MsgButtons::Ok, MsgIcon::None, "Program Info");
        return std::nullopt;
    }
    const std::int32_t fieldStart = **numberStart.staged;
    auto opened = HeaderDataFile::open(dataPath);
    if (!opened.ok())
        return refuse("The header data file " + utf8ToCp1250(dataPath) + " cannot be read: " + opened.error->problem +
                      ".");
    HeaderImport read{*structure, std::move(*layout.staged), std::move(*opened.staged), {}, {}, dataPath};
    const HeaderDataFile& data = read.data;
    const std::int64_t recordCount = data.recordCount();

    // Columns by source number, in display order; a record goes to the first
    // of them that has no record yet.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> columnsByNumber;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) columnsByNumber[t.releveNumbers[c].sourceNumber].push_back(c);
    std::unordered_map<std::int32_t, std::size_t> used;
    read.recordOfId.assign(static_cast<std::size_t>(t.releveCount) + 1, -1);

    for (std::int64_t i = 0; i < recordCount; ++i) {
        if (!reportProgress(progress, i + 1, recordCount)) return std::nullopt;
        const std::int64_t recordStart = i * data.stride();
        // The field is read from the record only.
        const std::string field = trim(data.bytesAt(recordStart + fieldStart - 1, 6));
        const auto value = parseNumber(field);
        if (!value || !(*value >= INT32_MIN && *value <= INT32_MAX)) continue;
        const auto number = static_cast<std::int32_t>(roundToInt(*value));
        const auto columns = columnsByNumber.find(number);
        if (columns == columnsByNumber.end()) continue;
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

bool installHeaderImport(AppState& state, UserInterface& ui, const HeaderImport& read) {
    const std::int32_t L = read.data.recordLength();
    const auto ids = static_cast<std::int32_t>(read.recordOfId.size()) - 1;
    // Records are copied one by one into the new data work file, in relevé ID order.
    WorkFileUpdate dataUpdate(headerDataWorkFile(state));
    SafeFileWriter& out = dataUpdate.stream();
    const std::string blank(static_cast<std::size_t>(L), ' ');
    for (std::int32_t id = 1; id <= ids && out.ok(); ++id) {
        const std::int64_t record = read.recordOfId[static_cast<std::size_t>(id)];
        out.write(record >= 0 ? read.data.bytesAt(record, L) : blank);
        out.write("\r\n");
    }
    WorkFileUpdate structureUpdate(headerStructureWorkFile(state));
    const bool prepared = dataUpdate.finishStream() && structureUpdate.setContent(read.structure);
    if (!prepared) {
        const std::string problem = dataUpdate.error().empty() ? structureUpdate.error() : dataUpdate.error();
        ui.messageBox("The header data cannot be imported: " + utf8ToCp1250(problem) + ".", MsgButtons::Ok,
                      MsgIcon::Critical, "Program Info");
        return false;
    }
    dataUpdate.commit();
    structureUpdate.commit();
    state.headerFieldTable = read.layout;
    state.headerFieldTable.recordLength = L;

    const auto& duplicates = read.duplicates;
    if (!duplicates.empty()) {
        std::string list;
        for (std::size_t k = 0; k < duplicates.size() && k < 10; ++k) list += (k ? ", " : "") + std::to_string(duplicates[k]);
        if (duplicates.size() > 10) list += ", ...";
        ui.messageBox("The header data file " + utf8ToCp1250(read.dataPath) + " holds more than one record for the " +
                          releveWord() + " number(s) " + list + ". Only the first record of each was imported.",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
    }
    return true;
}

bool importHeaderData(AppState& state, UserInterface& ui, const std::string& structurePath, const std::string& dataPath) {
    const auto read = readHeaderImport(state.table, ui, structurePath, dataPath);
    return read && installHeaderImport(state, ui, *read);
}

}  // namespace kavro
