/*
 * Gives the table imports their common steps: cutting raw bytes into numbered lines and cells,
 * turning values into cover codes, layers and relevé numbers, and building a Table from a
 * StagedTable. An import fills the staged table first; buildStagedTable then copies it without
 * checking sizes, so the counts must have been held against the limits before. The functions keep
 * no state between calls. A TextLine only views the bytes it was cut from, so those bytes must
 * outlive it.
 */
#include "core/import/staged_table.h"

#include <cmath>
#include <limits>

#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

std::string describeImportError(const ImportError& error) {
    std::string text = error.file;
    if (error.line > 0) text += (text.empty() ? "" : ", ") + std::string("line ") + std::to_string(error.line);
    if (!text.empty()) text += ": ";
    return text + error.what;
}

Table buildStagedTable(const StagedTable& staged, std::int32_t maxReleves, std::int32_t maxSpecies) {
    Table t;
    t.maxReleves = maxReleves;
    t.maxSpecies = maxSpecies;
    t.recreateArrays();
    const std::int32_t species = staged.speciesCount();
    const std::int32_t releves = staged.releveCount();
    t.speciesRowCount = species;
    t.shownSpeciesCount = species;
    t.releveCount = releves;
    t.fileReleveCount = releves;
    for (std::int32_t r = 1; r <= species; ++r) {
        t.speciesRecords[r] = SpeciesRecord{r, staged.speciesNames[r - 1], r};
        t.speciesRowById[r] = r;
        t.speciesLayers[r] = staged.speciesLayers[r - 1];
    }
    for (std::int32_t k = 1; k <= releves; ++k) {
        t.releveNumbers[k] = ReleveNumber{k, staged.releveNumbers[k - 1]};
        t.releveColumnById[k] = k;
    }
    // Appending keeps the staged order within a relevé. Staged numbers start at 1, so they index
    // these arrays directly.
    for (const StagedCell& c : staged.cells) t.releveOccurrences[c.releve] += cell(c.species, c.cover);
    // The species strings list their cells in relevé order.
    for (std::int32_t k = 1; k <= releves; ++k) {
        const std::string& s = t.releveOccurrences[k];
        // The bound stops before a partial cell at the end of the string.
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize)
            t.speciesOccurrences[packedCellAt(s, pos).number] += cell(k, packedCellAt(s, pos).cover);
    }
    // Has to come after both occurrence strings are filled.
    recountFrequencies(t);
    return t;
}

// A count equal to its limit passes. Relevés are tested first, so a file over both limits is
// reported for its relevés.
std::optional<std::string> stagedLimitProblem(const StagedTable& staged, std::int32_t maxReleves,
                                              std::int32_t maxSpecies) {
    if (staged.releveCount() > maxReleves)
        return "the file holds " + std::to_string(staged.releveCount()) + " relev\xE9s, more than the limit of " +
               std::to_string(maxReleves);
    if (staged.speciesCount() > maxSpecies)
        return "the file holds " + std::to_string(staged.speciesCount()) +
               " species rows, more than the limit of " + std::to_string(maxSpecies);
    return std::nullopt;
}

std::vector<TextLine> textLines(std::string_view bytes) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    while (start < n) {
        std::size_t stop = start;
        while (stop < n && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
        std::size_t next = stop;
        if (next < n && bytes[next] == '\r') ++next;
        // CR LF must count as one line end: for "a\r\nb" the scan stops at 1, next moves over CR
        // to 2 and over LF to 3, where "b" starts.
        if (stop < n && bytes[stop] == '\n') ++next;
        else if (next < n && next > stop && bytes[next] == '\n') ++next;
        lines.push_back(TextLine{bytes.substr(start, stop - start), static_cast<std::int64_t>(lines.size()) + 1, next});
        start = next;
    }
    return lines;
}

bool readStopped(const ImportProgress& progress, const TextLine& line, std::size_t total) {
    return progress && line.number % 256 == 1 &&
           !progress(static_cast<std::int64_t>(line.end), static_cast<std::int64_t>(total));
}

std::vector<std::string> cutCells(std::string_view line, char separator) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        // The rest after the last separator is a cell too, so "a;;b" gives "a", "" and "b", and an
        // empty line gives one empty cell.
        if (at == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> splitCsvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Only inside quotes does a doubled quote stand for itself; the second one is skipped
            // so that it does not close the field.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::optional<unsigned char> coverCodeOfPercent(double percent) {
    // Written as a negation so that NaN, which fails any comparison, also gives no occurrence.
    if (!(percent > 0.0)) return std::nullopt;
    double whole = roundHalfEven(percent);
    if (whole < 1.0) whole = 1.0;
    if (whole > 95.0) whole = 95.0;
    // 13 % becomes 173; 0.3 % is raised to 1 and becomes 161; 97 % is lowered to 95 and becomes
    // 255.
    return static_cast<unsigned char>(160 + static_cast<int>(whole));
}

std::int32_t wholeNumber(double value) {
    const double whole = roundHalfEven(value);
    // NaN and both infinities end as 0; only finite values are held at the 32-bit ends.
    if (!std::isfinite(whole)) return 0;
    if (whole > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (whole < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

std::int16_t layerCode(double value) {
    const std::int32_t layer = wholeNumber(value);
    // The test follows the rounding, so 9.5 rounds to 10 and gives layer 0, while 2.5 gives 2.
    return layer >= 0 && layer <= 9 ? static_cast<std::int16_t>(layer) : std::int16_t{0};
}

std::optional<std::int32_t> releveNumberIn(std::string_view field) {
    const double whole = roundHalfEven(readLeadingNumber(field));
    // Tested before the cast, because converting a double beyond the target range is undefined in
    // C++.
    if (!inInt32Range(whole)) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

std::string releveNumberRefusal(std::string_view field) {
    return "the relev\xE9 number \"" + trim(field) + "\" lies outside -2147483648 to 2147483647";
}

}  // namespace kavro
