/*
 * Finds the structure and data file that belong to a chosen file and tests how they fit a table.
 * testHeaderFiles looks only at whether the pair exists and names the relevé-number field.
 * testHeaderConnection goes through the data file by fixed-length records, taking the record
 * length from its first line, and looks up each record's number among the source numbers of the
 * relevés. Both leave their result at its early state when a file cannot be read, so the flags
 * have to be read before the counts.
 */
#include "core/import/turboveg_cornell/header_import.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "core/formats/header_structure.h"
#include "core/formats/side_files.h"
#include "core/util/files.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

// The extension must be given in lower case, since the chosen file's own extension is lowered
// before the comparison. A side file that is found comes first, then the chosen file itself, then
// the lower-case name of a file that may not exist.
std::string beside(const std::string& chosen, std::string_view extension) {
    if (auto found = findSideFile(chosen, extension)) return *found;
    // The chosen file itself may be the side file (tab.EXP chosen for tab.exp).
    const std::string own = sideFilePath(chosen, extension);
    const fs::path path(chosen);
    std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = name.substr(dot + 1);
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (ext == extension) return chosen;
    }
    return own;
}

}  // namespace

HeaderPair headerPairFor(const std::string& chosenPath) {
    return HeaderPair{beside(chosenPath, "str"), beside(chosenPath, "exp")};
}

std::string HeaderFileTest::fileNames() const {
    return trim(fs::path(pair.structurePath).filename().string()) + "\r" +
           trim(fs::path(pair.dataPath).filename().string());
}

HeaderFileTest testHeaderFiles(const std::string& chosenPath) {
    HeaderFileTest test;
    test.pair = headerPairFor(chosenPath);
    std::error_code ec;
    // The pair is already filled in here, so the names can be shown even when readable stays
    // false.
    if (!fs::is_regular_file(test.pair.dataPath, ec)) return test;
    const auto structure = readWholeFile(test.pair.structurePath);
    if (!structure) return test;
    test.readable = true;
    test.structureLines = splitTextLines(*structure);
    test.numberFieldFound = std::any_of(test.structureLines.begin(), test.structureLines.end(),
                                        [](const std::string& line) { return isReleveNumberField(line); });
    return test;
}

HeaderConnection testHeaderConnection(const HeaderPair& pair, std::span<const std::int32_t> sourceNumbers,
                                      const ImportProgress& progress) {
    HeaderConnection out;
    const auto structure = readWholeFile(pair.structurePath);
    if (!structure) return out;
    const auto fieldStart = releveNumberFieldStart(*structure);
    if (!fieldStart.ok()) {
        out.problem = ImportProblem{fieldStart.error->problem + ".", pair.structurePath, fieldStart.error->line};
        return out;
    }
    // Two levels: staged holds the outcome of a successful read, and the optional inside it is
    // empty when no line names the field.
    out.numberFieldFound = fieldStart.staged->has_value();
    const std::int32_t start = out.numberFieldFound ? **fieldStart.staged : 0;
    const auto n = static_cast<std::int64_t>(sourceNumbers.size());
    if (!out.numberFieldFound) return out;
    out.withoutHeader = n;

    const ReadStream data = openRegularFileForReading(pair.dataPath);
    if (!data) return out;
    std::int64_t length = 0;
    int c;
    while ((c = std::fgetc(data.get())) != EOF && c != '\r' && c != '\n') ++length;
    std::int64_t lineEnd = 2;
    // A lone line feed or lone carriage return takes one byte; CR LF, or a first line that ends
    // with the file, counts as two.
    if (c == '\n' || (c == '\r' && std::fgetc(data.get()) != '\n')) lineEnd = 1;
    const std::int64_t recordLength = length + lineEnd;
    std::error_code ec;
    const auto size = static_cast<double>(fs::file_size(pair.dataPath, ec));
    if (ec) return out;
    // Rounding allows for a last record without its line end: at 82 bytes a record, 244 bytes give
    // 2.98 and so 3 records.
    const std::int64_t records = roundToInt(size / static_cast<double>(recordLength));

    // Columns of each source number, ascending.
    std::unordered_map<std::int32_t, std::vector<std::int64_t>> columns;
    // Columns count from 0 here and are pushed in ascending order, as lower_bound below needs.
    for (std::int64_t k = 0; k < n; ++k) columns[sourceNumbers[static_cast<std::size_t>(k)]].push_back(k);
    std::vector<char> matched(static_cast<std::size_t>(n), 0);
    std::int64_t s = 0;
    const std::int64_t column = std::max<std::int32_t>(start, 1) - 1;
    for (std::int64_t r = 0; r < records; ++r) {
        if (!stepProgress(progress, r + 1, records)) {
            out.cancelled = true;
            return out;
        }
        char field[7] = {' ', ' ', ' ', ' ', ' ', ' ', 0};
        std::size_t got = 0;
        // The read stops at the record's end, so a number field near the edge does not take in the
        // line end or the next record. Places not read stay blank.
        if (column < length && std::fseek(data.get(), static_cast<long>(r * recordLength + column), SEEK_SET) == 0)
            got = std::fread(field, 1, static_cast<std::size_t>(std::min<std::int64_t>(6, length - column)), data.get());
        std::fill(field + got, field + 6, ' ');
        const double value = readLeadingNumber(std::string_view(field, 6));
        // A number that is no whole relevé number meets no relevé.
        const auto number = wholeInt32(value);
        if (!number) continue;
        const auto it = columns.find(*number);
        if (it == columns.end()) continue;
        const auto& list = it->second;
        // The search includes column s itself. Two records in a row with the same number therefore
        // meet the same column: both add to correct, but only one relevé is marked.
        const auto at = std::lower_bound(list.begin(), list.end(), s);
        s = at == list.end() ? list.front() : *at;
        matched[static_cast<std::size_t>(s)] = 1;
        ++out.correct;
    }
    out.withoutHeader = std::count(matched.begin(), matched.end(), 0);
    return out;
}

}  // namespace kavro
