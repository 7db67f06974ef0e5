/*
 * Writes the SYN-TAX input files from the table's packed occurrence cells. The caller first gets
 * the species list from syntaxSpeciesIds and hands the same list to the matrix and label writers,
 * so that line k of the matrix and label k mean the same species. Relevés run by ID in the matrix
 * and in both relevé files, whatever their display order, and are looked up through the
 * ID-to-column map only for their source numbers.
 */
#include "core/export/syntax_files.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/export/species_labels.h"
#include "core/export/table_columns.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The ID indexes rowById unchecked and should have a shown row, as those from syntaxSpeciesIds do.
std::string labelOf(const Table& t, const std::vector<std::int32_t>& rowById, std::int32_t id) {
    const std::int32_t r = rowById[static_cast<std::size_t>(id)];
    return syntaxSpeciesLabel(t.speciesRecords[r].name, t.speciesLayers[r]);
}

// A relevé ID without a column gives 0 instead of being skipped, so the labels stay in step with
// the matrix entries.
std::int32_t sourceNumberOf(const Table& t, const std::vector<std::int32_t>& columnById, std::int32_t id) {
    const std::int32_t c = columnById[static_cast<std::size_t>(id)];
    return c > 0 ? t.releveNumbers[c].sourceNumber : 0;
}

}  // namespace

std::vector<std::int32_t> syntaxSpeciesIds(const Table& t) {
    const std::vector<std::int32_t> rowById = shownRowsById(t);
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= t.speciesRowCount && id <= t.maxSpecies; ++id)
        if (rowById[static_cast<std::size_t>(id)] > 0) ids.push_back(id);
    return ids;
}

// Gathers each species' covers by relevé ID, sorts the IDs met and fills the gaps between them
// with zeros, so the work of a row follows its occurrences more than the relevé count.
bool writeSyntaxMatrix(const Table& t, const std::vector<std::int32_t>& species, bool heading,
                       const std::string& tablePath, TextSink& out, const ProgressReport& progress) {
    std::string line;
    if (heading) {
        out.line("KAVRO export file from " + tablePath);
        appendPrintNumber(line, static_cast<std::int64_t>(species.size()));
        appendPrintNumber(line, t.releveCount);
        out.line(line);
    }
    // Most entries of a row are 0: the row is written as runs of a ready
    // " 0  0 ..." text between the species' own entries, in ID order.
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(t.releveCount) + 1, 0);
    const CoverTexts coverText([](int v) {
        std::string s;
        appendPrintNumber(s, v);
        return s;
    });
    // Each zero takes three characters, so the first 3 * n characters stand for n absent relevés.
    std::string zeros;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) zeros += " 0 ";
    std::vector<std::int32_t> present;
    std::string value;
    const auto total = static_cast<std::int64_t>(species.size());
    for (std::size_t k = 0; k < species.size(); ++k) {
        // Asked before species 0, 64, 128 and so on. A cancel leaves the lines already written in
        // the sink.
        if ((k & 63) == 0 && !reportProgress(progress, static_cast<std::int64_t>(k), total)) return false;
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(species[k])];
        present.clear();
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t releve = packedCellAt(s, p).number;
            // Group-share codes lie below 160: no cover of this species.
            if (releve >= 1 && releve <= t.releveCount) {
                // The clamp keeps the value within the byte. If a relevé has two cells, the later
                // one's cover stands.
                cover[static_cast<std::size_t>(releve)] =
                    static_cast<std::uint8_t>(std::clamp(coverPercent(packedCellAt(s, p).cover), 0, 95));
                present.push_back(releve);
            }
        }
        // The gap arithmetic below needs ascending IDs without repeats: a repeated ID would make
        // at - next wrap below 0 and put out a whole row of zeros.
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        std::size_t next = 1;  // the first ID not yet written
        for (const std::int32_t releve : present) {
            const auto at = static_cast<std::size_t>(releve);
            // With 5 relevés and a species in 2 and 4: one zero, the entry of 2, one zero, the
            // entry of 4, and next is 5, so the tail adds 3 * (5 + 1 - 5) characters, one zero.
            out.put(std::string_view(zeros).substr(0, 3 * (at - next)));
            value.clear();
            coverText.appendAll(value, std::span(&cover[at], 1));
            out.put(value);
            cover[at] = 0;
            next = at + 1;
        }
        out.put(std::string_view(zeros).substr(0, 3 * (static_cast<std::size_t>(t.releveCount) + 1 - next)));
        out.put(std::string_view("\r\n"));
    }
    return true;
}

void writeSyntaxReleveLabels(const Table& t, TextSink& out) {
    const std::vector<std::int32_t> columnById = columnsById(t);
    std::string line;
    appendPrintNumber(line, t.releveCount);
    out.line(line);
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        line.clear();
        appendPrintNumber(line, sourceNumberOf(t, columnById, id));
        out.line(line);
    }
}

void writeSyntaxSpeciesLabels(const Table& t, const std::vector<std::int32_t>& species, TextSink& out) {
    const std::vector<std::int32_t> rowById = shownRowsById(t);
    std::string line;
    appendPrintNumber(line, static_cast<std::int64_t>(species.size()));
    out.line(line);
    for (const std::int32_t id : species) out.line(labelOf(t, rowById, id));
}

void writeSyntax5Info(const Table& t, std::size_t speciesCount, TextSink& out) {
    // Blanks bring a count to six characters; a longer one is written whole.
    auto count = [](std::int64_t n) {
        // 42 becomes "42" and four blanks, which keeps the bracketed words aligned.
        std::string digits = std::to_string(n);
        if (digits.size() < 6) digits.append(6 - digits.size(), ' ');
        return digits;
    };
    out.line("Numbers of columns : " + count(static_cast<std::int64_t>(speciesCount)) + " (Species)");
    out.line("Numbers of rows    : " + count(t.releveCount) + " (Releves)");
    out.line("");
    out.line("Cover values: Percentage");
}

void writeSyntax5Releves(const Table& t, TextSink& out) {
    const std::vector<std::int32_t> columnById = columnsById(t);
    int field = 0;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        out.put(rightNumber(sourceNumberOf(t, columnById, id), 8));
        if (++field == 10) {
            out.put("\r\n");
            field = 0;
        }
    }
}

void writeSyntax5Species(const Table& t, const std::vector<std::int32_t>& species, TextSink& out) {
    const std::vector<std::int32_t> rowById = shownRowsById(t);
    int field = 0;
    for (const std::int32_t id : species) {
        out.put(labelOf(t, rowById, id));
        if (++field == 10) {
            out.put("\r\n");
            field = 0;
        }
    }
    // Written even after a full line: 20 labels give two lines and an empty third, and an empty
    // list gives a single line end.
    out.put("\r\n");
}

}  // namespace kavro
