/*
 * Turns the occurrence string of one relevé into everything its window shows. releveWindowContent
 * drives the rest: it finds the relevé's column, collects the records, summarises them, sorts them
 * in the chosen order, and then builds the header lines and the clipboard text. The helpers share
 * no state; the table is only read, and results pass along as values. The clipboard text expects
 * its records already sorted by the same order it is given, so sorting has to come first.
 */
#include "core/view/releve_window.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/formats/header_structure.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr char kLineEnd = '\n';

// A name shorter than three characters is compared whole, so it simply fails the test.
bool isGroupRow(std::string_view name) { return name.substr(0, 3) == "###"; }

// name, ": " and blanks up to width for the name, then the value.
std::string fieldLine(const std::pair<std::string, std::string>& field, std::size_t width) {
    // The value starts at offset width + 2 whenever the name fits: with width 25, an 8-character
    // name gets 17 blanks and the value begins at 27. A longer name gets no padding and pushes its
    // value to the right.
    std::string s = field.first + ": ";
    if (field.first.size() < width) s.append(width - field.first.size(), ' ');
    return s + field.second;
}

// The stratum heading that starts a layer in the clipboard text, if it has one.
const char* stratumHeading(std::int32_t layer) {
    // For other layers the null result makes the clipboard text run them on, after a comma, in the
    // line already begun.
    switch (layer) {
        case 1: return "E3: ";
        case 4: return "E2: ";
        case 6: return "E1: ";
        case 9: return "E0: ";
        default: return nullptr;
    }
}

// Works byte by byte so that a subtraction cannot borrow from the neighbouring component: 0x030A80
// becomes 0x00057B, the 3 stopping at 0.
std::int32_t darkerBand(std::int32_t rgb) {
    // Each component a shade darker, none below 0.
    std::int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t c = std::max(((rgb >> shift) & 0xFF) - 5, 0);
        out |= c << shift;
    }
    return out;
}

}  // namespace

bool releveListSeparatorAbove(const std::vector<ReleveListRecord>& records, std::int32_t line, std::int32_t firstLine,
                              ReleveListOrder order) {
    if (order != ReleveListOrder::Layer || line <= firstLine || line < 2) return false;
    if (static_cast<std::size_t>(line) > records.size()) return false;
    return records[static_cast<std::size_t>(line - 1)].layer != records[static_cast<std::size_t>(line - 2)].layer;
}

std::vector<ReleveListRecord> releveListRecords(const Table& table, const std::array<std::string, 256>& displaySymbols,
                                                std::int32_t releveId) {
    std::vector<ReleveListRecord> records;
    // Occurrence strings are indexed by relevé ID from 1; an ID outside them gives an empty list.
    if (releveId < 1 || static_cast<std::size_t>(releveId) >= table.releveOccurrences.size()) return records;
    // Rows of the species shown; a species ID without one is formally deleted.
    std::unordered_map<std::int32_t, std::int32_t> rowById;
    // A negative count cast to size_t would ask for an enormous reservation.
    rowById.reserve(static_cast<std::size_t>(std::max(table.shownSpeciesCount, 0)));
    // Should an ID occur in two rows, emplace keeps the first.
    for (std::int32_t row = 1; row <= table.shownSpeciesCount; ++row) rowById.emplace(table.speciesRecords[row].id, row);

    const std::string& cells = table.releveOccurrences[releveId];
    // Steps through whole packed cells; an incomplete cell at the end is ignored.
    for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
        const auto found = rowById.find(packedCellAt(cells, pos).number);
        if (found == rowById.end()) continue;
        const std::int32_t row = found->second;
        const SpeciesRecord& species = table.speciesRecords[row];
        if (isGroupRow(species.name)) continue;
        ReleveListRecord r;
        r.layer = table.speciesLayers[row];
        r.name = species.name;
        r.row = row;
        r.speciesId = species.id;
        r.coverCode = packedCellAt(cells, pos).cover;
        // The code is an unsigned char, so it cannot index past the 256 symbols.
        r.symbol = displaySymbols[r.coverCode];
        r.colour = table.speciesColours[row].rgb;
        records.push_back(std::move(r));
    }
    return records;
}

// Two passes, because each share p needs the total cover first. A species in two layers counts
// once in speciesCount but enters the index as two records. Two records of equal cover give p =
// 0.5 each, a Shannon index of ln 2 = 0.693 and an evenness of 1.
ReleveSummary summariseReleve(const std::vector<ReleveListRecord>& records) {
    ReleveSummary s;
    s.recordCount = static_cast<std::int32_t>(records.size());
    std::unordered_set<std::string> names;
    double total = 0;
    for (const ReleveListRecord& r : records) {
        names.insert(r.name);
        total += coverPercent(r.coverCode);
    }
    s.speciesCount = static_cast<std::int32_t>(names.size());
    if (total > 0) {
        for (const ReleveListRecord& r : records) {
            const double c = coverPercent(r.coverCode);
            // The logarithm of zero is not finite, so records without cover add nothing.
            if (c <= 0) continue;
            const double p = c / total;
            s.shannon -= p * std::log(p);
        }
    }
    // One record would divide by ln 1 = 0. The divisor counts records, not species names,
    // including those without cover.
    if (s.recordCount >= 2) s.evenness = s.shannon / std::log(static_cast<double>(s.recordCount));
    return s;
}

std::string releveIndexText(double value) {
    const std::int64_t hundredths = roundToInt(value * 100);
    const std::int64_t whole = hundredths / 100;
    // The remainder takes the sign of the dividend, so it is made positive before printing.
    const std::int64_t rest = std::abs(hundredths % 100);
    // A whole part of 0 loses the minus sign: -0.05 gives -5 hundredths, whole 0 and rest 5,
    // printed as "-0.05".
    std::string out = (hundredths < 0 && whole == 0) ? "-" : "";
    out += std::to_string(whole) + ".";
    if (rest < 10) out += '0';
    return out + std::to_string(rest);
}

void sortReleveList(std::vector<ReleveListRecord>& records, ReleveListOrder order) {
    auto before = [order](const ReleveListRecord& a, const ReleveListRecord& b) {
        switch (order) {
            case ReleveListOrder::Layer:
                if (a.layer != b.layer) return a.layer < b.layer;
                return a.coverCode > b.coverCode;
            case ReleveListOrder::Cover:
                if (a.coverCode != b.coverCode) return a.coverCode > b.coverCode;
                return a.name < b.name;  // by character code
            case ReleveListOrder::Alphabetical: return a.name < b.name;
            case ReleveListOrder::Sequence: return a.row < b.row;
        }
        // Reached only for an order value outside the enumeration; all records then compare equal
        // and the stable sort leaves the list as it was.
        return false;
    };
    std::stable_sort(records.begin(), records.end(), before);
}

std::vector<std::pair<std::string, std::string>> releveHeaderFields(const HeaderFieldTable& layout,
                                                                    std::string_view record) {
    std::vector<std::pair<std::string, std::string>> fields;
    // Fields count from 1, and entry 0 is skipped.
    for (std::int32_t j = 1; j <= layout.fieldCount && static_cast<std::size_t>(j) < layout.fields.size(); ++j) {
        const std::int32_t start = layout.fields[j].start;
        const std::int32_t width = layout.fieldLength(j);
        std::string value;
        // substr throws when its offset lies beyond the end, so a short record must be caught
        // here; the field is still listed, with an empty value. A field that is only partly there
        // is cut at the record's end.
        if (start >= 1 && width > 0 && static_cast<std::size_t>(start - 1) < record.size())
            value = std::string(record.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width)));
        fields.emplace_back(trim(layout.fields[j].name), trim(value));
    }
    return fields;
}

std::vector<std::string> releveHeaderLines(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> lines;
    for (const auto& field : fields) {
        // With a name of up to 25 characters, 13 characters of the value fit on the first line.
        const std::string s = fieldLine(field, 25);
        lines.push_back(s.substr(0, 40));
        // Two blanks and 38 characters make 40 again. A text of 90 characters gives pieces of 40,
        // 38 and 12; anything past 116 is dropped.
        if (s.size() > 40) lines.push_back("  " + s.substr(40, 38));
        if (s.size() > 78) lines.push_back("  " + s.substr(78, 38));
    }
    return lines;
}

std::string releveClipboardText(std::int32_t releveId, std::int32_t sourceNumber,
                                const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::vector<ReleveListRecord>& records, ReleveListOrder order) {
    std::string text = "Releve No. " + printNumber(releveId) + "   Turb.: (" + std::to_string(sourceNumber) + ")";
    text += kLineEnd;
    text += kLineEnd;
    for (const auto& field : fields) text += fieldLine(field, 30) + kLineEnd;
    text += kLineEnd;
    text += kLineEnd;

    // Starting from 0 makes a first record in layer 1 count as a change of layer and so receive
    // its heading.
    std::int32_t layer = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReleveListRecord& r = records[i];
        if (order == ReleveListOrder::Layer) {
            // Records in layers 1, 1, 2, 4 give one line "E3: " with three species and a second
            // line "E2: " with the last, since layer 2 has no heading.
            if (r.layer != layer) {
                if (const char* heading = stratumHeading(r.layer)) {
                    text += kLineEnd;
                    text += heading;
                } else if (i > 0) {
                    text += ", ";
                }
                layer = r.layer;
            } else if (i > 0) {
                text += ", ";
            }
            text += trim(r.name) + " " + r.symbol;
        } else {
            if (i > 0) text += ", ";
            text += trim(r.name) + " [" + std::to_string(r.layer) + "]: " + r.symbol;
        }
    }
    text += kLineEnd;
    text += kLineEnd;
    return text;
}

std::optional<ReleveWindowContent> releveWindowContent(const Table& table,
                                                       const std::array<std::string, 256>& displaySymbols,
                                                       const HeaderFieldTable& layout, std::string_view headerRecord,
                                                       std::int32_t releveId, ReleveListOrder order) {
    if (releveId < 1 || releveId > table.releveCount) return std::nullopt;
    std::int32_t column = 0;
    const auto byId = static_cast<std::size_t>(releveId);
    if (byId < table.releveColumnById.size()) {
        const std::int32_t c = table.releveColumnById[byId];
        // The index entry counts only if that column really carries this ID.
        if (c >= 1 && c <= table.releveCount && table.releveNumbers[c].id == releveId) column = c;
    }
    // An index out of step with the columns is not trusted: look the relevé up.
    for (std::int32_t c = 1; column == 0 && c <= table.releveCount; ++c)
        if (table.releveNumbers[c].id == releveId) column = c;
    if (column == 0) return std::nullopt;

    ReleveWindowContent w;
    w.releveId = releveId;
    w.column = column;
    w.sourceNumber = table.releveNumbers[column].sourceNumber;
    w.bandColour = darkerBand(table.releveColours[column].rgb);
    w.title = "Releve No. " + printNumber(releveId) + "   Turboveg No.: " + std::to_string(w.sourceNumber);
    w.records = releveListRecords(table, displaySymbols, releveId);
    w.summary = summariseReleve(w.records);
    w.speciesCountText =
        std::to_string(w.summary.speciesCount) + " (" + std::to_string(w.summary.recordCount) + " records)";
    w.shannonText = releveIndexText(w.summary.shannon);
    // Stays empty for fewer than two records.
    if (w.summary.evenness) w.evennessText = releveIndexText(*w.summary.evenness);
    sortReleveList(w.records, order);
    // Both texts are made from these fields, but the window pads names to 25 and cuts lines, while
    // the clipboard pads to 30 and keeps values whole.
    const auto fields = releveHeaderFields(layout, headerRecord);
    w.headerLines = releveHeaderLines(fields);
    w.clipboardText = releveClipboardText(releveId, w.sourceNumber, fields, w.records, order);
    return w;
}

}  // namespace kavro
