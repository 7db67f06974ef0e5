#pragma once
// The relevé window's content, computed from the table: the list of the
// relevé's species (one record per species row it holds), its summary
// indices, the header lines and the text it puts on the clipboard.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro {

struct Table;
struct HeaderFieldTable;

// The four list orders of the window's option buttons.
enum class ReleveListOrder : int { Layer = 0, Cover = 1, Alphabetical = 2, Sequence = 3 };

// One occurrence of one species row (a species in one layer) in the relevé.
struct ReleveListRecord {
    std::int32_t layer = 0;
    std::string name;  // exactly as in speciesRecords
    std::int32_t row = 0;
    std::int32_t speciesId = 0;
    unsigned char coverCode = 0;  // 160 + cover percentage
    std::string symbol;           // display symbol of the cover code
    std::int32_t colour = 0;      // RGB of the species row
    bool operator==(const ReleveListRecord&) const = default;
};

struct ReleveSummary {
    std::int32_t speciesCount = 0;  // different names
    std::int32_t recordCount = 0;
    double shannon = 0;
    std::optional<double> evenness;  // only with two records or more
};

struct ReleveWindowContent {
    std::int32_t releveId = 0;
    std::int32_t column = 0;
    std::int32_t sourceNumber = 0;
    std::int32_t bandColour = 0;  // the relevé's colour a shade darker
    std::string title;
    ReleveSummary summary;
    std::string speciesCountText;  // "23 (25 records)"
    std::string shannonText;
    std::string evennessText;      // "" when there is no evenness
    std::vector<ReleveListRecord> records;  // in the chosen order
    std::vector<std::string> headerLines;   // at most 40 characters each
    std::string clipboardText;
};

// The records of relevé releveId in the order of its occurrence string;
// formally deleted rows and "###" group rows are left out.
std::vector<ReleveListRecord> releveListRecords(const Table& table, const std::array<std::string, 256>& displaySymbols,
                                                std::int32_t releveId);

// Species count, Shannon-Wiener index of the covers and evenness.
ReleveSummary summariseReleve(const std::vector<ReleveListRecord>& records);

// An index as the window prints it: hundredths rounded halves to even, "0.00".
std::string releveIndexText(double value);

// Whether the list draws a separator line above record `line` (1-based) when
// it is scrolled to `firstLine`: in the layer order, above the first record
// of each new layer, but never above the first line shown. The line takes
// the colour of the record above it.
bool releveListSeparatorAbove(const std::vector<ReleveListRecord>& records, std::int32_t line, std::int32_t firstLine,
                              ReleveListOrder order);

// Orders the records; records the order does not separate keep their order.
void sortReleveList(std::vector<ReleveListRecord>& records, ReleveListOrder order);

// Name and value of every header field of one record (values of record
// characters; a record shorter than the layout reads as blanks), both trimmed.
std::vector<std::pair<std::string, std::string>> releveHeaderFields(const HeaderFieldTable& layout,
                                                                    std::string_view record);

// The window's header lines: "name: " padded to 25, the value, cut into
// lines of 40 characters (continuations indented by two blanks, at most three lines).
std::vector<std::string> releveHeaderLines(const std::vector<std::pair<std::string, std::string>>& fields);

// The relevé as plain text for the clipboard, lines ended by line feeds.
std::string releveClipboardText(std::int32_t releveId, std::int32_t sourceNumber,
                                const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::vector<ReleveListRecord>& records, ReleveListOrder order);

// The whole content of the window for relevé releveId, whose header
// record is given (empty without header data); nothing when the ID names no relevé.
std::optional<ReleveWindowContent> releveWindowContent(const Table& table,
                                                       const std::array<std::string, 256>& displaySymbols,
                                                       const HeaderFieldTable& layout, std::string_view headerRecord,
                                                       std::int32_t releveId, ReleveListOrder order);

}  // namespace kavro
