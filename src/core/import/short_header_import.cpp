/*
 * Reads lines of a number and a text and turns them into new short header values.
 * readShortHeaderFile splits the file, then matchShortHeaders pairs the lines with table columns
 * and builds each value through shortHeaderPiece and spliceShortHeader. shortHeaderPreview works
 * straight from the bytes instead and needs no earlier call. The table is only read here; the
 * caller gets a list of changes to apply.
 */
#include "core/import/short_header_import.h"

#include <cmath>
#include <deque>
#include <unordered_map>

#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::size_t kField = 6;

// Trimming comes before the cut to six, so leading blanks do not use up the number's characters: "
// 1234567" gives "123456".
ShortHeaderLine splitLine(std::string_view text, std::size_t semicolon) {
    ShortHeaderLine line;
    line.numberText = trim(text.substr(0, semicolon)).substr(0, kField);
    line.sourceField = rightAlign(text.substr(semicolon + 1), kField);
    return line;
}

// Both ends count: 2..4 takes three characters from index 1. substr throws when first - 1 lies
// beyond the field, so the field has to be aligned to six beforehand.
std::string characters(const std::string& field, int first, int last) {
    return field.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

}  // namespace

ImportResult<std::vector<ShortHeaderLine>> readShortHeaderFile(std::string_view bytes, const std::string& file,
                                                               const ImportProgress& progress) {
    ImportResult<std::vector<ShortHeaderLine>> result;
    for (const TextLine& line : textLines(bytes)) {
        if (readStopped(progress, line, bytes.size())) {
            // A cancelled reading hands back no lines, while a line without ";" leaves those
            // before it in value, so test error first.
            result.value.clear();
            result.error = ImportError{"cancelled", file, line.number, true};
            return result;
        }
        const std::size_t semicolon = line.text.find(';');
        if (semicolon == std::string_view::npos) {
            result.error = ImportError{"The file has incorrect structure!", file, line.number};
            return result;
        }
        result.value.push_back(splitLine(line.text, semicolon));
    }
    return result;
}

ShortHeaderPreview shortHeaderPreview(std::string_view bytes, const ShortHeaderPositions& p) {
    ShortHeaderPreview preview;
    preview.lines.push_back("!-rel.-!  !head 1!  !head 2! ");
    // The positions must satisfy valid(), since a negative blank count would turn into a huge
    // size_t. Source 2..4 draws " ---  ", six characters in all.
    preview.lines.push_back("!------!  !" + std::string(static_cast<std::size_t>(p.sourceFirst - 1), ' ') +
                            std::string(static_cast<std::size_t>(p.sourceLast - p.sourceFirst + 1), '-') +
                            std::string(static_cast<std::size_t>(6 - p.sourceLast), ' ') + "!  !" +
                            std::string(static_cast<std::size_t>(p.destinationFirst - 1), ' ') +
                            std::string(static_cast<std::size_t>(p.destinationLast - p.destinationFirst + 1), '-') +
                            std::string(static_cast<std::size_t>(6 - p.destinationLast), ' ') + "!");
    int shown = 0;
    for (const TextLine& text : textLines(bytes)) {
        // The tenth line ends the loop before its ";" is looked for, so badLine can only name one
        // of the first nine.
        if (shown++ == 9) break;
        const std::size_t semicolon = text.text.find(';');
        if (semicolon == std::string_view::npos) {
            preview.badLine = text.number;
            break;
        }
        const ShortHeaderLine line = splitLine(text.text, semicolon);
        const std::string source = characters(line.sourceField, p.sourceFirst, p.sourceLast);
        // One blank, six for the number and four more make eleven characters, the width of
        // "!------!  !" in the ruler, so the source characters stand under their dashes.
        preview.lines.push_back(" " + leftAlign(line.numberText, kField) + "    " +
                                std::string(static_cast<std::size_t>(p.sourceFirst - 1), ' ') + source +
                                std::string(static_cast<std::size_t>(6 - p.sourceLast), ' ') + "    " +
                                std::string(static_cast<std::size_t>(p.destinationFirst - 1), ' ') +
                                source.substr(0, static_cast<std::size_t>(p.destinationLast - p.destinationFirst + 1)));
    }
    return preview;
}

std::string shortHeaderPiece(const std::string& sourceField, const ShortHeaderPositions& p) {
    // Eight blanks are filling enough, as a destination has at most six characters. Source 1..2
    // holding "AB" with destination 3..6 gives "AB  ".
    return (characters(sourceField, p.sourceFirst, p.sourceLast) + std::string(8, ' '))
        .substr(0, static_cast<std::size_t>(p.destinationLast - p.destinationFirst + 1));
}

std::string spliceShortHeader(const std::string& value, const std::string& piece, const ShortHeaderPositions& p) {
    // Aligning first makes the destination positions exist even in a short value: "12" becomes "
    // 12", and the piece "AB" at 1..2 then gives "AB  12".
    std::string v = rightAlign(value, kField);
    v.replace(static_cast<std::size_t>(p.destinationFirst - 1), piece.size(), piece);
    return v;
}

std::vector<ShortHeaderChange> matchShortHeaders(const std::vector<ShortHeaderLine>& lines,
                                                 const ShortHeaderPositions& positions, const Table& table,
                                                 int colour) {
    // Open columns by source number, in display order.
    std::unordered_map<std::int32_t, std::deque<std::int32_t>> open;
    // Ascending order puts the lowest column at the front of each queue.
    for (std::int32_t c = 1; c <= table.releveCount; ++c)
        if (colour < 0 || table.releveColours[c].index == colour)
            open[table.releveNumbers[c].sourceNumber].push_back(c);
    std::vector<ShortHeaderChange> changes;
    for (const ShortHeaderLine& line : lines) {
        const auto number = wholeInt32(readLeadingNumber(line.numberText));
        if (!number) continue;
        const auto found = open.find(*number);
        // Repeated numbers use up the queue: with 7 at columns 2 and 5, the first line for 7 takes
        // column 2, the second column 5, and a third is skipped without an error.
        if (found == open.end() || found->second.empty()) continue;
        const std::int32_t column = found->second.front();
        found->second.pop_front();
        const std::int32_t id = table.releveNumbers[column].id;
        // Short header values are indexed by the relevé's id, not by its column.
        changes.push_back(ShortHeaderChange{
            id, spliceShortHeader(table.shortHeaderValues[id], shortHeaderPiece(line.sourceField, positions), positions)});
    }
    return changes;
}

}  // namespace kavro
