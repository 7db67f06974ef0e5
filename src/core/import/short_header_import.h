#pragma once
// Short header file: lines of a relevé number, ";" and a text, as the
// short header export writes them or a user types them. Chosen characters
// of each line's text go into chosen positions of the short header of the
// relevé that bears the line's number in the source database.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/staged_table.h"

namespace kavro {

// Source positions a..b of a line's six-character field, destination
// positions c..d of the six-character short header; 1 <= a <= b <= 6 and
// 1 <= c <= d <= 6.
struct ShortHeaderPositions {
    int sourceFirst = 1;
    int sourceLast = 6;
    int destinationFirst = 1;
    int destinationLast = 6;
    bool valid() const {
        return sourceFirst >= 1 && sourceFirst <= sourceLast && sourceLast <= 6 && destinationFirst >= 1 &&
               destinationFirst <= destinationLast && destinationLast <= 6;
    }
};

struct ShortHeaderLine {
    std::string numberText;   // before the first ";", trimmed, at most six characters
    std::string sourceField;  // the text after it, right-aligned in six
};

// Every line of the file; refuses (with its line number) a line without ";".
ImportResult<std::vector<ShortHeaderLine>> readShortHeaderFile(std::string_view bytes, const std::string& file,
                                                               const ImportProgress& progress = {});

// The preview list: heading, ruler, then the first nine lines. A line
// without ";" among them ends the list; badLine is then its number.
struct ShortHeaderPreview {
    std::vector<std::string> lines;
    std::int64_t badLine = 0;
};
ShortHeaderPreview shortHeaderPreview(std::string_view bytes, const ShortHeaderPositions& positions);

// The piece that goes into the destination: characters a..b of the field,
// filled with blanks and cut to d - c + 1 characters.
std::string shortHeaderPiece(const std::string& sourceField, const ShortHeaderPositions& positions);
// A short header with characters c..d replaced by the piece.
std::string spliceShortHeader(const std::string& value, const std::string& piece, const ShortHeaderPositions& positions);

struct ShortHeaderChange {
    std::int32_t releveId = 0;
    std::string value;
};

// Matches the lines, in file order, to the open columns (all, or those of
// colour index colour when colour >= 0): each line goes to the first open
// column in display order whose source number equals its number; that
// column then takes no further line.
std::vector<ShortHeaderChange> matchShortHeaders(const std::vector<ShortHeaderLine>& lines,
                                                 const ShortHeaderPositions& positions, const Table& table,
                                                 int colour);

}  // namespace kavro
