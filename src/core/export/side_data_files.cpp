#include "core/export/side_data_files.h"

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

// The number with leading zeros up to six digits, as the pattern "000000" writes it.
std::string atLeastSixDigits(std::int64_t n) {
    std::string digits;
    appendDigits(digits, n < 0 ? -n : n);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

void writeShortHeaderFile(const Table& t, const std::vector<std::int32_t>& groups, TextSink& out) {
    std::string line;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        line = leftAlign(atLeastSixDigits(t.releveNumbers[c].sourceNumber) + ";", 7);
        const std::int32_t id = t.releveNumbers[c].id;
        const bool known = id >= 1 && id < static_cast<std::int32_t>(t.shortHeaderValues.size());
        line += rightAlign(known ? t.shortHeaderValues[static_cast<std::size_t>(id)] : std::string(), 6);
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
