#include "core/export/side_data_files.h"

#include <charconv>

#include "core/export/table_columns.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

void writeSpeciesDataFile(const Table& t, TextSink& out) {
    std::string line;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        line = leftAlign(t.speciesRecords[r].name, 50);
        line += leftAlign(std::to_string(t.speciesLayers[r]), 6);
        line += leftAlign(t.speciesDataTexts[r], 50);
        out.line(line);
    }
}

std::string proposedSpeciesDataFile(const std::string& tablePath) {
    const std::size_t slash = tablePath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? tablePath : tablePath.substr(slash + 1);
    if (name.size() > 100) name.resize(100);
    if (trim(name).empty()) return "species_data.txt";
    return name.substr(0, name.find('.')) + "_SPDAT.txt";
}

namespace {

// The number with leading zeros up to six digits, as the pattern "000000"
// writes it, then ";", left-aligned in seven characters.
void appendSourceNumber(std::string& out, std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    const std::size_t start = out.size();
    if (n < 0) out += '-';
    if (length < 6) out.append(6 - length, '0');
    out.append(digits, length);
    out += ';';
    const std::size_t written = out.size() - start;
    if (written < 7) out.append(7 - written, ' ');
    else out.resize(start + 7);
}

}  // namespace

void writeShortHeaderFile(const Table& t, const std::vector<std::int32_t>& groups, TextSink& out) {
    std::string line;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        line.clear();
        appendSourceNumber(line, t.releveNumbers[c].sourceNumber);
        const std::int32_t id = t.releveNumbers[c].id;
        const std::string_view value = id >= 1 && id < static_cast<std::int32_t>(t.shortHeaderValues.size())
                                           ? std::string_view(t.shortHeaderValues[static_cast<std::size_t>(id)]).substr(0, 6)
                                           : std::string_view();
        line.append(6 - value.size(), ' ');
        line += value;
        line += ';';
        appendPrintNumber(line, c < static_cast<std::int32_t>(groups.size()) ? groups[static_cast<std::size_t>(c)] : 0);
        line += ';';
        appendPrintNumber(line, t.releveSeparatorLevels[c]);
        line += ';';
        appendPrintNumber(line, t.releveColours[c].index);
        out.line(line);
    }
}

}  // namespace kavro
