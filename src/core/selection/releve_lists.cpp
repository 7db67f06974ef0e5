/*
 * Lists relevés for a species row or a colour, building the panel lines, the tab-separated
 * clipboard text and, for a species, the RTF block side by side in one pass. Each listed relevé
 * goes through addLine, so panel and clipboard stay in step; the leading blank line of the panel
 * is pushed directly and has no clipboard counterpart. The species listing follows packed
 * occurrence cells and looks up the source number by relevé ID, while the colour listing walks the
 * display columns. The table is only read.
 */
#include "core/selection/releve_lists.h"

#include "core/export/rtf_append.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

const std::string kSeparatorLine(55, '_');

// An ID outside the array gives an empty text, so a cell with any number can still be listed.
std::string shortHeaderText(const Table& t, std::int32_t id) {
    if (id < 1 || ix(id) >= t.shortHeaderValues.size()) return {};
    return trim(t.shortHeaderValues[ix(id)]);
}

void addLine(ReleveList& list, std::string panel, const std::string& clipboard) {
    list.panelLines.push_back(std::move(panel));
    list.clipboard += clipboard;
    list.clipboard += '\n';
}

}  // namespace

ReleveList speciesReleveList(const Table& t, std::int32_t row) {
    ReleveList list;
    if (row < 1 || ix(row) >= t.speciesRecords.size()) return list;
    const SpeciesRecord& species = t.speciesRecords[ix(row)];
    const std::string title = toUpperCp1250(species.name);
    list.panelLines.push_back("    ");
    addLine(list, "      " + title, "      " + title);
    addLine(list, kSeparatorLine, kSeparatorLine);
    addLine(list, "    ", "");
    addLine(list, "   Table  Turboveg  Short head  Cover", "   Table    Turboveg  Short head  Cover");
    addLine(list, "    ", "");
    list.rtf = "{\\b\\fs14  \\par}{\\b\\fs14  \\par}\r\n{\\b\\fs14\\ul List of relev\\'e9s for species }{\\b\\fs14\\i\\ul " +
               rtfEscape(species.name) + " \\par}\r\n{\\b\\fs14  \\par}\r\n";

    // Named, so that both arms of the conditional are lvalues and cells refers to the stored
    // string without a copy.
    const std::string empty;
    const std::string& cells =
        species.id >= 1 && ix(species.id) < t.speciesOccurrences.size() ? t.speciesOccurrences[ix(species.id)] : empty;
    // The source number of each relevé ID, from where its column stands now.
    std::vector<std::int32_t> sourceOfId(ix(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const ReleveNumber& n = t.releveNumbers[ix(c)];
        if (n.id >= 1 && n.id <= t.releveCount) sourceOfId[ix(n.id)] = n.sourceNumber;
    }
    // A rest shorter than one cell at the end is not read.
    for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(cells, pos).number;
        const std::string table = std::to_string(id);
        // An ID beyond the table is still listed, with source number 0.
        const std::string source = std::to_string(id >= 1 && id <= t.releveCount ? sourceOfId[ix(id)] : 0);
        const std::string header = shortHeaderText(t, id);
        const std::string cover = std::to_string(coverPercent(packedCellAt(cells, pos).cover));
        addLine(list, padLeft(table, 8) + padLeft(source, 11) + padLeft(header, 12) + padLeft(cover, 7),
                table + "\t" + source + "\t" + header + "\t" + cover);
        // The header is free text and needs escaping; the other fields are plain numbers.
        list.rtf += "{\\fs14 " + table + "\t" + source + "\t" + rtfEscape(header) + "\t" + cover + " \\par}\r\n";
    }
    list.clipboard += '\n';
    list.rtf += "{\\b\\fs14  \\par}\r\n";
    return list;
}

ReleveList colourReleveList(const Table& t, std::int32_t colour, const std::string& colourName) {
    ReleveList list;
    // \xC9 is É in code page 1250; the hex escape ends before S because S is no hex digit.
    const std::string group = toUpperCp1250("GROUP: " + colourName + " RELEV\xC9S");
    list.panelLines.push_back("    ");
    addLine(list, "    " + group, "      " + group);
    addLine(list, kSeparatorLine, kSeparatorLine);
    addLine(list, "    ", "");
    addLine(list, "      Table       Turboveg    Short head", "   Table    Turboveg  Short head");
    addLine(list, "    ", "");
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[ix(c)].index != colour) continue;
        const ReleveNumber& n = t.releveNumbers[ix(c)];
        const std::string table = std::to_string(n.id), source = std::to_string(n.sourceNumber);
        const std::string header = shortHeaderText(t, n.id);
        addLine(list, padLeft(table, 8) + padLeft(source, 11) + padLeft(header, 12), table + "\t" + source + "\t" + header);
    }
    list.clipboard += '\n';
    return list;
}

}  // namespace kavro
