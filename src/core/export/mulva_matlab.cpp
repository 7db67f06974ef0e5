/*
 * Writes the relevés of one colour as a MULVA data file or as a tab-separated matrix of covers.
 * Both writers turn relevé IDs into display columns and compare the column's colour, then walk the
 * packed occurrence strings cell by cell. The MULVA writer first fixes the species list and the
 * symbol table, because its header states their sizes ahead of the records. The matrix writer
 * needs no such pass and goes row by row through the shown species. Lines go straight to the sink,
 * so a cancelled run leaves those already written there.
 */
#include "core/export/mulva_matlab.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "core/export/table_columns.h"
#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {

namespace {

// R6: digits right-aligned in six characters.
std::string r6(std::int64_t n) { return rightNumber(n, 6); }

// The relevé number may come straight from a packed cell, so its range is tested before it serves
// as an index. A column of 0 or less means the relevé is not displayed, and it then counts as not
// chosen whatever the colour.
bool chosen(const Table& t, const std::vector<std::int32_t>& columnById, std::int32_t releve, std::int32_t colour) {
    if (releve < 1 || releve > t.maxReleves) return false;
    const std::int32_t c = columnById[static_cast<std::size_t>(releve)];
    return c > 0 && t.releveColours[c].index == colour;
}

}  // namespace

// Covers 1 to 4 keep their own digit and higher covers fall into classes: 14 gives '5', 15 gives
// '6' and 100 gives '9'. The results must stay within the symbols of the ordinal scale line that
// writeMulvaFile prints.
char mulvaOrdinalCode(int cover) {
    if (cover >= 1 && cover <= 4) return static_cast<char>('0' + cover);
    if (cover >= 5 && cover <= 14) return '5';
    if (cover >= 15 && cover <= 25) return '6';
    if (cover >= 26 && cover <= 50) return '7';
    if (cover >= 51 && cover <= 75) return '8';
    if (cover >= 76 && cover <= 100) return '9';
    return '.';
}

namespace {

// A value as "2.500000E+01".
std::string exponentText(int value) {
    // The longest text an int can give here, such as "-2.147484E+09", is 13 characters, so the
    // conversion cannot run out of room and its error code is not tested.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::scientific, 6);
    std::string s(text, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace

bool writeMulvaFile(const Table& t, std::int32_t colour, TextSink& out, const ProgressReport& progress,
                    MulvaScale scale, std::vector<std::int32_t>* releveIds) {
    const std::vector<std::int32_t> columnById = columnsById(t);
    const std::vector<std::int32_t> rowById = shownRowsById(t);
    std::int64_t releves = 0;
    // The header line needs this count before any record is written, so it is taken from the
    // display columns in advance.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) releves += t.releveColours[c].index == colour ? 1 : 0;

    // Exported species, in ID order, and the position of each in a code string.
    std::vector<std::int32_t> species;
    // -1 marks a species that is not exported; any other value is its index in each relevé's code
    // string.
    std::vector<std::int32_t> position(rowById.size(), -1);
    for (std::int32_t id = 1; id < static_cast<std::int32_t>(rowById.size()); ++id) {
        const std::int32_t r = rowById[static_cast<std::size_t>(id)];
        if (r == 0 || t.speciesRecords[r].name.starts_with("###")) continue;
        const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(id)];
        // One cell in a chosen relevé is enough to export the species. The break keeps it from
        // being listed twice, which would shift the positions of those after it.
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            if (!chosen(t, columnById, packedCellAt(s, p).number, colour)) continue;
            position[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(species.size());
            species.push_back(id);
            break;
        }
    }

    // The symbol of each cover percentage 0..100 in the scale.
    std::array<char, 101> symbol{};
    std::vector<int> marked;  // percentage scale: the covers met, ascending
    if (scale == MulvaScale::Percentage) {
        std::array<bool, 101> met{};
        // Cover 0 is marked even if no cell has it, so that it takes the first symbol, '.', with
        // which the code strings are filled below.
        met[0] = true;
        for (std::int32_t id = 1; id <= t.releveCount; ++id) {
            if (!chosen(t, columnById, id, colour)) continue;
            const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
                const std::int32_t sp = packedCellAt(s, p).number;
                const int cover = coverPercent(packedCellAt(s, p).cover);
                // Covers of species left out of the export must not take up a symbol.
                if (sp < 1 || sp >= static_cast<std::int32_t>(position.size()) || position[static_cast<std::size_t>(sp)] < 0)
                    continue;
                if (cover >= 0 && cover <= 100) met[static_cast<std::size_t>(cover)] = true;
            }
        }
        for (int v = 0; v <= 100; ++v)
            if (met[static_cast<std::size_t>(v)]) {
                // Symbols run upward from '.' (46) in order of cover: if 0, 5 and 25 were met,
                // they become '.', '/' and '0'.
                symbol[static_cast<std::size_t>(v)] = static_cast<char>(46 + marked.size());
                marked.push_back(v);
            }
    } else {
        for (int v = 0; v <= 100; ++v)
            symbol[static_cast<std::size_t>(v)] =
                scale == MulvaScale::PresenceAbsence ? (v > 0 ? '1' : '.') : mulvaOrdinalCode(v);
    }

    // The field added in the switch is the number of symbols, and must agree with the symbol line
    // below: 2 for ".1", 10 for ".123456789".
    const std::string fields = "  7501     1" + r6(releves) + r6(static_cast<std::int64_t>(species.size())) + "     0";
    switch (scale) {
        case MulvaScale::PresenceAbsence:
            out.line(fields + "     2     1     0");
            break;
        case MulvaScale::Ordinal:
            out.line(fields + "    10     1     0");
            break;
        case MulvaScale::Percentage:
            out.line(fields + r6(static_cast<std::int64_t>(marked.size())) + "     1     0");
            break;
    }
    out.line("N  Short comment");
    out.line("");
    if (scale == MulvaScale::PresenceAbsence) {
        out.line(".1");
        out.line(" 0.000000E+00 0.100000E+01");
    } else if (scale == MulvaScale::Ordinal) {
        out.line(".123456789");
        out.line(" 0.000000E+00 0.100000E+01 0.200000E+01 0.300000E+01 0.400000E+01");
        out.line(" 0.500000E+01 0.600000E+01 0.700000E+01 0.800000E+01 0.900000E+01");
    } else {
        std::string codes;
        for (const int v : marked) codes += symbol[static_cast<std::size_t>(v)];
        out.line(codes);
        std::string values;
        for (std::size_t k = 0; k < marked.size(); ++k) {
            values += exponentText(marked[k]) + " ";
            // Five values go on a line and the second test writes out a shorter last one, so seven
            // values give lines of five and two.
            if ((k + 1) % 5 == 0 || k + 1 == marked.size()) {
                out.line(values);
                values.clear();
            }
        }
    }

    if (releveIds) releveIds->clear();
    std::string codes;
    std::int64_t k = 0;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        if ((id & 1023) == 0 && !reportProgress(progress, id, t.releveCount)) return false;
        if (!chosen(t, columnById, id, colour)) continue;
        if (releveIds) releveIds->push_back(id);
        out.line(r6(++k));
        // A species without a cell in this relevé keeps the symbol of cover 0, which is '.' in all
        // three scales.
        codes.assign(species.size(), symbol[0]);
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t sp = packedCellAt(s, p).number;
            if (sp < 1 || sp >= static_cast<std::int32_t>(position.size())) continue;
            const std::int32_t at = position[static_cast<std::size_t>(sp)];
            const int cover = coverPercent(packedCellAt(s, p).cover);
            // In the percentage scale the symbol is already set, as the earlier pass took in the
            // same cells under the same conditions.
            if (at >= 0) codes[static_cast<std::size_t>(at)] = cover >= 0 && cover <= 100 ? symbol[static_cast<std::size_t>(cover)] : '.';
        }
        std::size_t from = 0;
        // The strict comparison leaves the last piece to the line after the loop: 170 codes give
        // 80, 80 and 10, and exactly 80 give one line with no empty one after it.
        for (; codes.size() - from > 80; from += 80) out.line(std::string_view(codes).substr(from, 80));
        out.line(std::string_view(codes).substr(from));
    }

    std::int64_t n = 0;
    // The names follow in the order of the code strings, so the running number is the species'
    // position plus one.
    for (const std::int32_t id : species) {
        const std::int32_t r = rowById[static_cast<std::size_t>(id)];
        out.line(r6(++n) + t.speciesRecords[r].name.substr(0, 42) + "<" + std::to_string(t.speciesLayers[r]) + ">" +
                 r6(t.speciesRecords[r].id));
    }
    return true;
}

bool writeMatlabFile(const Table& t, std::int32_t colour, TextSink& out, const ProgressReport& progress) {
    const std::vector<std::int32_t> columnById = columnsById(t);
    std::vector<std::int32_t> chosenColumns;
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (t.releveColours[c].index == colour) chosenColumns.push_back(c);
    // Most entries of a row are 0: the row is written as runs of a ready
    // "0\t0\t..." text between the species' own entries, in column order.
    std::vector<std::int32_t> entryOfColumn(static_cast<std::size_t>(t.releveCount) + 1, -1);
    // Inverse of chosenColumns: display column to entry index in the line, with -1 left for
    // columns of other colours.
    for (std::size_t k = 0; k < chosenColumns.size(); ++k)
        entryOfColumn[static_cast<std::size_t>(chosenColumns[k])] = static_cast<std::int32_t>(k);
    std::string zeros;
    zeros.reserve(2 * chosenColumns.size());
    for (std::size_t k = 0; k < chosenColumns.size(); ++k) zeros += "0\t";
    // Scratch shared by all rows. It is all zero at the start of each row because an entry is
    // reset once it is written.
    std::vector<std::uint8_t> cover(chosenColumns.size(), 0);
    std::vector<std::int32_t> present;
    const CoverTexts coverText([](int v) { return std::to_string(v) + "\t"; });
    std::string value;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        if ((r & 63) == 0 && !reportProgress(progress, r, t.shownSpeciesCount)) return false;
        const std::int32_t id = t.speciesRecords[r].id;
        // A row whose ID has no occurrence string still gets a line, all zeros, so that line
        // numbers match the shown rows.
        const bool known = id >= 1 && id < static_cast<std::int32_t>(t.speciesOccurrences.size());
        const std::string empty;
        const std::string& s = known ? t.speciesOccurrences[static_cast<std::size_t>(id)] : empty;
        present.clear();
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const std::int32_t releve = packedCellAt(s, p).number;
            const int percent = coverPercent(packedCellAt(s, p).cover);
            if (percent <= 0 || releve < 1 || releve > t.maxReleves) continue;
            const std::int32_t column = columnById[static_cast<std::size_t>(releve)];
            if (column <= 0 || column > t.releveCount) continue;
            const std::int32_t k = entryOfColumn[static_cast<std::size_t>(column)];
            if (k < 0) continue;
            // Covers above 95 are written as 95.
            cover[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::min(percent, 95));
            present.push_back(k);
        }
        // Cells need not come in column order, and a relevé may occur twice. Without the sort and
        // the removal of duplicates, at - next below could go under zero and wrap to a huge
        // length. For a repeated relevé the last cell's cover stands.
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        std::size_t next = 0;  // the first entry not yet written
        for (const std::int32_t k : present) {
            const auto at = static_cast<std::size_t>(k);
            // Each zero entry takes two characters, hence the factor 2. With five columns and
            // covers 5 and 40 at entries 1 and 3, the pieces are one zero, 5, one zero, 40, and
            // one closing zero after the loop.
            out.put(std::string_view(zeros).substr(0, 2 * (at - next)));
            value.clear();
            coverText.appendAll(value, std::span(&cover[at], 1));
            out.put(value);
            cover[at] = 0;
            next = at + 1;
        }
        out.put(std::string_view(zeros).substr(0, 2 * (chosenColumns.size() - next)));
        out.put(std::string_view("\r\n"));
    }
    return true;
}

}  // namespace kavro
