/*
 * Turns a separated text table into staged species rows, relevé numbers and cover cells, in steps
 * that build on each other. countSpreadsheet gives the table size and previewSpreadsheet collects
 * the cover codes; buildCoverCodeList gives those codes percentages, and readSpreadsheetTable
 * needs both the counts and the code list. The steps from counting to reading each take the raw
 * bytes and locate the parts anew through findLayout, so they must be given the same file and
 * separator.
 */
#include "core/import/spreadsheet_table.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// Where the parts of the file stand (indexes into lines).
struct Layout {
    std::vector<TextLine> lines;
    std::size_t title = 0;
    std::size_t identifiers = 0;
    // The species lines are the half-open range speciesBegin..speciesEnd; both are equal when
    // there are none.
    std::size_t speciesBegin = 0;
    std::size_t speciesEnd = 0;
};

// Finds the parts in file order, each search starting where the one before ended, and returns
// nothing on success. A file without species lines is accepted; one without a title or identifier
// line is refused.
std::optional<ImportError> findLayout(std::string_view bytes, char separator, const std::string& file,
                                      Layout& layout) {
    layout.lines = textLines(bytes);
    const auto& lines = layout.lines;
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n && lines[i].text.empty()) ++i;
    // Reached for an empty file as well as for one of empty lines only; there is no line to point
    // at, hence 0.
    if (i == n) return ImportError{"the file holds no title line", file, 0};
    layout.title = i;
    // The title line itself is never the identifier line, even when it holds the separator.
    std::size_t j = i + 1;
    while (j < n && lines[j].text.find(separator) == std::string_view::npos) ++j;
    // The problem is reported at the title line, whose index i counts from 0 while line numbers
    // count from 1.
    if (j == n)
        return ImportError{std::string("no line of relev\xE9 identifiers separated by '") + separator + "' follows the title",
                           file, static_cast<std::int64_t>(i) + 1};
    layout.identifiers = j;
    std::size_t k = j + 1;
    while (k < n && lines[k].text.empty()) ++k;
    layout.speciesBegin = k;
    // The first empty line ends the species, and whatever follows it is ignored. A line holding
    // only blanks or separators is not empty and still counts as a species line.
    std::size_t e = k;
    while (e < n && !lines[e].text.empty()) ++e;
    layout.speciesEnd = e;
    return std::nullopt;
}

// Compares as text: an empty cell or one of up to six blanks is not greater than six blanks,
// whereas " 12" is, because "1" sorts after a blank.
bool blankIdentifier(const std::string& cell) { return !(cell > std::string(6, ' ')); }

// Accepts whole numbers from 1 to 999999, so "0" and "12.5" fail.
bool wholePositive(const std::string& cell) {
    const auto value = parseNumber(cell);
    return value && *value >= 1.0 && *value == std::floor(*value) && *value <= 999999.0;
}

// Dropping blank cells removes those above the name and layer columns: ";;1;2;3" leaves three
// identifiers. The number of cells left is the number of relevés, and k in the cover loops counts
// these.
std::vector<std::string> identifierCells(const Layout& layout, char separator) {
    std::vector<std::string> ids;
    for (auto& c : cutCells(layout.lines[layout.identifiers].text, separator))
        if (!blankIdentifier(c)) ids.push_back(std::move(c));
    return ids;
}

// Cover cell k (from 1) of a species line's cells, trimmed; "" beyond its end.
std::string coverCell(const std::vector<std::string>& cells, std::int32_t k, bool layerColumn) {
    // Cell 0 is the species name and cell 1 the layer when there is one, so the first cover stands
    // at index 2 with a layer column and at index 1 without.
    const std::size_t at = static_cast<std::size_t>(k) + (layerColumn ? 1 : 0);
    return at < cells.size() ? trim(cells[at]) : std::string();
}

// Both an empty cell and "." mean that the species does not occur; coverCell gives "" for cells a
// short line lacks, so those count as absent too.
bool absent(const std::string& code) { return code.empty() || code == "."; }

struct BraunBlanquetCode {
    const char* code;
    double percent;
    const char* text;
};
// Codes are compared exactly, including case. The short and long spellings, such as "a" and "2a",
// are separate entries with the same percentage. Each text is appended to the right-aligned code
// for display, so it has to be kept in step with percent.
constexpr std::array<BraunBlanquetCode, 13> kBraunBlanquet{{
    {"r", 1, " -   1 % (r)"},   {"+", 2, " -   2 % (+)"},   {"1", 3, " -   3 % (1)"},
    {"m", 4, " -   4 % (2m)"},  {"2m", 4, " -   4 % (2m)"}, {"a", 8, " -   8 % (2a)"},
    {"2a", 8, " -   8 % (2a)"}, {"2", 13, " -  13 % (2)"},  {"b", 18, " -  18 % (2b)"},
    {"2b", 18, " -  18 % (2b)"}, {"3", 38, " -  38 % (3)"}, {"4", 63, " -  63 % (4)"},
    {"5", 88, " -  88 % (5)"},
}};

// Progress is asked only at line numbers divisible by 256, with the byte position reached out of
// the file size; an unset function never cancels.
bool cancelled(const ImportProgress& progress, const TextLine& line, std::size_t total) {
    return progress && (line.number % 256) == 0 &&
           !progress(static_cast<std::int64_t>(line.end), static_cast<std::int64_t>(total));
}

}  // namespace

std::string spreadsheetTitle(std::string_view bytes) {
    for (const TextLine& line : textLines(bytes)) {
        if (line.text.empty()) continue;
        const std::string text = trim(line.text);
        // A semicolon anywhere takes precedence over a comma: "Meadows, wet; 2 plots" gives
        // "Meadows, wet". With neither, cut is npos and the whole line is kept.
        std::size_t cut = text.find(';');
        if (cut == std::string::npos) cut = text.find(',');
        return trim(std::string_view(text).substr(0, cut));
    }
    return {};
}

std::optional<char> detectSpreadsheetSeparator(std::string_view bytes) {
    const std::vector<TextLine> lines = textLines(bytes);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].text.empty()) ++i;
    if (i == lines.size()) return std::nullopt;
    std::string_view sample = lines[i].text;
    int nonEmpty = 0;
    // The sample ends up as the fifth non-empty line after the title, or the last line of the file
    // when fewer follow; a title standing alone is its own sample.
    for (std::size_t j = i + 1; j < lines.size() && nonEmpty < 5; ++j) {
        sample = lines[j].text;
        if (!sample.empty()) ++nonEmpty;
    }
    // The order decides when several occur. The blank comes last because it also separates the
    // words of a name: "Poa annua;1;2" gives ";".
    for (char c : {';', ',', ' '})
        if (sample.find(c) != std::string_view::npos) return c;
    return std::nullopt;
}

ImportResult<SpreadsheetCounts> countSpreadsheet(std::string_view bytes, const std::string& file,
                                                 const SpreadsheetOptions& options) {
    ImportResult<SpreadsheetCounts> result;
    Layout layout;
    if (auto error = findLayout(bytes, options.separator, file, layout)) {
        result.error = std::move(error);
        return result;
    }
    const std::vector<std::string> ids = identifierCells(layout, options.separator);
    result.value.releves = static_cast<std::int32_t>(ids.size());
    // A single identifier that is not a whole positive number sets the flag for the whole table,
    // and readSpreadsheetTable then numbers all relevés 1, 2, 3 and so on.
    for (const auto& id : ids)
        if (!wholePositive(id)) result.value.identifiersNotNumeric = true;
    result.value.species = static_cast<std::int32_t>(layout.speciesEnd - layout.speciesBegin);
    return result;
}

ImportResult<SpreadsheetPreview> previewSpreadsheet(std::string_view bytes, const std::string& file,
                                                    const SpreadsheetOptions& options) {
    ImportResult<SpreadsheetPreview> result;
    Layout layout;
    if (auto error = findLayout(bytes, options.separator, file, layout)) {
        result.error = std::move(error);
        return result;
    }
    SpreadsheetPreview& p = result.value;
    const std::vector<std::string> ids = identifierCells(layout, options.separator);
    const auto q = static_cast<std::int32_t>(ids.size());
    // Wide tables show only the first four relevés and the last: with eight, columns 1 to 4, then
    // "    ..." and column 8. The dots take seven characters, like any other column.
    const bool cut = q > 5;

    std::string head;
    for (std::int32_t k = 1; k <= q; ++k) {
        if (cut && k == 5) {
            if (q > 6) head += "    ...";
            k = q;
        }
        head += rightAlign(trim(ids[static_cast<std::size_t>(k - 1)]), 7);
    }
    p.tableText = head + "\r\n";

    std::unordered_set<std::string> seen;
    std::int32_t s = 0;
    for (std::size_t i = layout.speciesBegin; i < layout.speciesEnd; ++i) {
        const TextLine& line = layout.lines[i];
        if (cancelled(options.progress, line, bytes.size())) {
            result.error = ImportError{"cancelled", file, line.number, true};
            return result;
        }
        ++s;
        const std::vector<std::string> cells = cutCells(line.text, options.separator);
        p.speciesText += cells[0] + "\r\n";
        // A line is added even when the layer cell is missing, so the layer text keeps one line
        // per species and stays level with speciesText.
        if (options.layerColumn) p.layerText += (cells.size() > 1 ? cells[1] : std::string()) + "\r\n";
        std::string row;
        for (std::int32_t k = 1; k <= q; ++k) {
            const std::string code = coverCell(cells, k, options.layerColumn);
            // Codes are collected before the display limits below apply, so those in hidden
            // columns and in rows after the 29th are found too. The set keeps coverCodes free of
            // repeats, in order of first appearance.
            if (!absent(code) && seen.insert(code).second) p.coverCodes.push_back(code);
            if (s > 29) continue;
            if (cut && k >= 5 && k < q) {
                if (k == 5) row += "    ...";
                continue;
            }
            row += rightAlign(absent(code) ? std::string(".") : code, 7);
        }
        if (s <= 29) p.tableText += row + "\r\n";
    }
    // The relevé limit also bounds the number of different cover codes.
    if (static_cast<std::int64_t>(p.coverCodes.size()) > options.maxReleves) {
        result.error = ImportError{"the file holds more than " + std::to_string(options.maxReleves) +
                                       " different cover codes",
                                   file, 0};
    }
    return result;
}

std::string coverCodeLine(const std::string& code, double percent) {
    return rightAlign(code, kMaxCoverCodeLength) + " - " + generalNumber(percent) + " %";
}

CoverCodeList buildCoverCodeList(const std::vector<std::string>& codes, CoverValueMode mode) {
    CoverCodeList list;
    list.mode = mode;
    list.codes = codes;
    // -1 marks a code without a percentage; firstUndefinedCover looks for such entries.
    list.percentages.assign(codes.size(), -1.0);
    for (const std::string& code : codes) {
        std::string line = rightAlign(code, kMaxCoverCodeLength);
        bool refused = false;
        if (mode == CoverValueMode::Percentages) {
            const double v = readLeadingNumber(code);
            // Values above 95 are stored as 95, but the line shows the number as read: "100" is
            // listed with 100 % and counts as 95. A code at 0 or below, or from 101 up, is
            // refused.
            if (v > 0.0 && v < 101.0) {
                line = coverCodeLine(code, v);
                // One line is pushed per accepted code, so lines.size() is still the index of the
                // current code here. Pushing the line earlier would shift the percentages.
                list.percentages[list.lines.size()] = v > 95.0 ? 95.0 : v;
            } else {
                refused = true;
            }
        } else if (mode == CoverValueMode::BraunBlanquet) {
            refused = true;
            for (const auto& bb : kBraunBlanquet) {
                if (code != bb.code) continue;
                line += bb.text;
                list.percentages[list.lines.size()] = bb.percent;
                refused = false;
                break;
            }
        } else {
            line += " - ???";
        }
        if (refused) {
            // One refused code discards the whole list, including codes already accepted, and all
            // of them start again undefined. The user-defined mode refuses nothing, so the
            // recursion goes one level deep.
            CoverCodeList fallback = buildCoverCodeList(codes, CoverValueMode::UserDefined);
            fallback.refusedCode = code;
            fallback.refusedIn = mode;
            return fallback;
        }
        list.lines.push_back(std::move(line));
    }
    return list;
}

std::optional<std::size_t> firstUndefinedCover(const CoverCodeList& list) {
    // The negated test also catches NaN, which fails both comparisons.
    for (std::size_t i = 0; i < list.percentages.size(); ++i)
        if (!(list.percentages[i] >= 0.0 && list.percentages[i] <= 100.0)) return i;
    return std::nullopt;
}

ImportResult<StagedTable> readSpreadsheetTable(std::string_view bytes, const std::string& file,
                                               const SpreadsheetOptions& options, const SpreadsheetCounts& counts,
                                               const CoverCodeList& covers) {
    ImportResult<StagedTable> result;
    Layout layout;
    if (auto error = findLayout(bytes, options.separator, file, layout)) {
        result.error = std::move(error);
        return result;
    }
    StagedTable& staged = result.value;
    const std::vector<std::string> ids = identifierCells(layout, options.separator);
    const auto releves = static_cast<std::int32_t>(ids.size());
    const auto species = static_cast<std::int32_t>(layout.speciesEnd - layout.speciesBegin);
    // The counts carry the decision on numeric identifiers, so they have to belong to this
    // content; only the two sizes are compared.
    if (releves != counts.releves || species != counts.species) {
        result.error = ImportError{"the file has changed since its table size was counted", file, 0};
        return result;
    }
    if (releves > options.maxReleves || species > options.maxSpecies) {
        result.error = ImportError{"the table has " + std::to_string(species) + " species and " +
                                       std::to_string(releves) + " relev\xE9s; the limits are " +
                                       std::to_string(options.maxSpecies) + " species and " +
                                       std::to_string(options.maxReleves) + " relev\xE9s",
                                   file, 0};
        return result;
    }
    staged.releveNumbers.reserve(static_cast<std::size_t>(releves));
    for (std::int32_t k = 1; k <= releves; ++k)
        staged.releveNumbers.push_back(counts.identifiersNotNumeric
                                           ? k
                                           : wholeNumber(readLeadingNumber(trim(ids[static_cast<std::size_t>(k - 1)]))));

    std::unordered_map<std::string, unsigned char> coverOf;
    // codes and percentages are read by the same index and must be equally long. A code whose
    // percentage yields no cover code is left out of the map, and cells holding it are then passed
    // over without an error.
    for (std::size_t i = 0; i < covers.codes.size(); ++i)
        if (const auto code = coverCodeOfPercent(covers.percentages[i])) coverOf.emplace(covers.codes[i], *code);

    for (std::size_t i = layout.speciesBegin; i < layout.speciesEnd; ++i) {
        const TextLine& line = layout.lines[i];
        // On cancelling, the rows staged so far remain in value, so the caller has to look at
        // error first.
        if (cancelled(options.progress, line, bytes.size())) {
            result.error = ImportError{"cancelled", file, line.number, true};
            return result;
        }
        const std::vector<std::string> cells = cutCells(line.text, options.separator);
        staged.speciesNames.push_back(cells[0]);
        staged.speciesLayers.push_back(options.layerColumn && cells.size() > 1 ? layerCode(readLeadingNumber(cells[1]))
                                                                               : std::int16_t{0});
        // Taken after the name is appended, so the count already includes this line.
        const std::int32_t row = staged.speciesCount();
        for (std::int32_t k = 1; k <= releves; ++k) {
            const std::string code = coverCell(cells, k, options.layerColumn);
            if (absent(code)) continue;
            const auto found = coverOf.find(code);
            if (found == coverOf.end()) continue;
            staged.cells.push_back(StagedCell{row, k, found->second});
        }
    }
    return result;
}

}  // namespace kavro
