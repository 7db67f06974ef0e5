/*
 * Reads species check lists, whose lines hold an optional ID, an abbreviation and a name, either
 * in fixed columns or parted by commas, and uses them to replace abbreviations in a table with
 * full names. testCheckListStructure settles the layout with the user, taking widths from a ruler
 * line if the file starts with one; closedCheckListTest makes the scan without dialogs. The agreed
 * CheckListLayout then steers readCheckList and checkListExcerpt, which both cut lines through
 * cutFields. The entries read go on to expandSpeciesAbbreviations. A change to how a line is cut
 * therefore shows in both the preview and the import.
 */
#include "core/import/turboveg_cornell/checklist.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "core/model/table.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/util/files.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// A start beyond the line gives an empty field, and a width reaching past the end gives what is
// left, so short lines need no check by the caller.
std::string cut(std::string_view line, int start, int width) {
    if (start < 0 || width <= 0 || static_cast<std::size_t>(start) >= line.size()) return {};
    return std::string(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(width)));
}

// Quotes have no meaning here: a comma cuts wherever it stands. "a,,b" gives three pieces and an
// empty line gives one empty piece.
std::vector<std::string> commaPieces(std::string_view line) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        pieces.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return pieces;
        start = comma + 1;
    }
}

// The three fields of a data line; pieces that are not there stay empty.
void cutFields(std::string_view line, const CheckListLayout& layout, std::string& id, std::string& abbreviation,
               std::string& name) {
    if (layout.commaDelimited) {
        const auto pieces = commaPieces(line);
        auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
        // Without an ID column the abbreviation and name move one piece to the left, to pieces 0
        // and 1.
        id = layout.threeFields ? piece(0) : std::string();
        abbreviation = piece(layout.threeFields ? 1 : 0);
        name = piece(layout.threeFields ? 2 : 1);
        return;
    }
    // An ID width of 0 makes the abbreviation start at column 0 in a two-field list. With widths 7
    // and 8 the abbreviation starts at offset 7 and the name at 15.
    const int idWidth = layout.threeFields ? layout.idWidth : 0;
    id = layout.threeFields ? cut(line, 0, idWidth) : std::string();
    abbreviation = cut(line, idWidth, layout.abbreviationWidth);
    name = cut(line, idWidth + layout.abbreviationWidth, layout.nameWidth);
    if (layout.threeFields && layout.encoded) name = decodeCheckListName(name);
}

// Must stay the same condition as the one under which cutFields decodes; readCheckList relies on
// it to know that a name has been decoded.
bool decodes(const CheckListLayout& layout) { return !layout.commaDelimited && layout.threeFields && layout.encoded; }

std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    // An empty string between others gives a blank line: "a", "", "b" become "a\r\rb".
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
    return text;
}

}  // namespace

// The mark counts anywhere in a line, and readCheckList and checkListExcerpt leave out any line
// holding it, not just the first.
bool isRulerLine(std::string_view line) { return line.find("--I") != std::string_view::npos; }

// A column's width runs from after the previous "I" up to and including its own: "--I---I----I"
// gives 3, 4 and 5. Exactly three capitals mean three fields; any other count takes the first two
// widths as abbreviation and name, and fewer than two give no ruler.
std::optional<CheckListRuler> parseRuler(std::string_view line) {
    const auto capitals = std::count(line.begin(), line.end(), 'I');
    CheckListRuler ruler;
    ruler.threeFields = capitals == 3;
    std::vector<int> widths;
    std::size_t start = 0;
    for (std::size_t at = line.find('I'); at != std::string_view::npos; at = line.find('I', start)) {
        widths.push_back(static_cast<int>(at - start) + 1);
        start = at + 1;
    }
    const std::size_t needed = ruler.threeFields ? 3 : 2;
    if (widths.size() < needed) return std::nullopt;
    if (ruler.threeFields) {
        ruler.idWidth = widths[0];
        ruler.abbreviationWidth = widths[1];
        ruler.nameWidth = widths[2];
    } else {
        ruler.abbreviationWidth = widths[0];
        ruler.nameWidth = widths[1];
    }
    return ruler;
}

// The shift grows with the position in the field, counted from 1, so a name must be decoded from
// its own first character and not as part of a longer line.
std::string decodeCheckListName(std::string_view field) {
    std::string name(field);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int code = static_cast<unsigned char>(name[i]) + static_cast<int>(i + 1) - kCheckListEncodingOffset;
        name[i] = static_cast<char>(std::clamp(code, 0, 255));
    }
    return name;
}

std::string encodeCheckListName(std::string_view name) {
    std::string field(name);
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The reverse of decodeCheckListName, with the position subtracted and the offset added. A
        // name comes back unchanged only if no byte had to be held at 0 or 255 on the way.
        const int code = static_cast<unsigned char>(field[i]) - static_cast<int>(i + 1) + kCheckListEncodingOffset;
        field[i] = static_cast<char>(std::clamp(code, 0, 255));
    }
    return field;
}

// Turns the non-ruler lines into entries in file order. lineNo counts all lines and is used for
// messages and progress, while running counts only data lines and serves as a substitute ID.
CheckListRead readCheckList(std::string_view bytes, const std::string& path, const CheckListLayout& layout,
                            const ImportProgress& progress) {
    CheckListRead out;
    std::int64_t lineNo = 0;
    std::int32_t running = 0;
    std::string id, abbreviation, name;
    const std::vector<std::string> lines = splitTextLines(bytes);
    const auto total = static_cast<std::int64_t>(lines.size());
    for (const std::string& line : lines) {
        ++lineNo;
        if (lineNo % 256 == 1 && !stepProgress(progress, lineNo, total)) {
            // A cancelled read hands over no entries, and its problem carries only the cancelled
            // mark.
            out.entries.clear();
            out.problem = ImportProblem{};
            out.problem->cancelled = true;
            return out;
        }
        if (isRulerLine(line)) continue;
        // Checked before the increment, because a signed overflow is undefined in C++.
        if (running == 2147483647) {
            out.problem = ImportProblem{"The check list has too many lines.", path, lineNo};
            return out;
        }
        ++running;
        cutFields(line, layout, id, abbreviation, name);
        // Decoding can yield control characters, which are replaced by blanks; names that were not
        // decoded are left as read.
        if (decodes(layout))
            for (char& c : name)
                if (static_cast<unsigned char>(c) < 32) c = ' ';
        const double value = layout.threeFields ? readLeadingNumber(id) : 0.0;
        // The range is tested before the value is turned into a 32-bit number. An ID that fails
        // refuses the whole list, so no partial list is returned.
        if (!inInt32Range(value)) {
            out.problem = ImportProblem{"The ID number " + trim(id) + " is out of range.", path, lineNo};
            out.entries.clear();
            return out;
        }
        const auto number = static_cast<std::int32_t>(roundToInt(value));
        // An ID of 0, which is also the value used for two-field lists, is replaced by the data
        // line count: the fifth data line gets 5, even with a ruler line above it.
        out.entries.push_back(CheckListEntry{number == 0 ? running : number, abbreviation, name});
    }
    return out;
}

std::int32_t expandSpeciesAbbreviations(Table& t, const std::vector<CheckListEntry>& entries, const ImportProgress& progress) {
    // Positions of each trimmed abbreviation, ascending.
    std::unordered_map<std::string, std::vector<std::size_t>> positions;
    // Indexes are added in ascending order, which the binary search below depends on. Repeated
    // abbreviations keep all their positions.
    for (std::size_t i = 0; i < entries.size(); ++i) positions[trim(entries[i].abbreviation)].push_back(i);
    static const std::string kUnknown = "Abbreviation: Unknown";
    std::size_t s = 0;  // entry matched last
    std::int32_t expanded = 0;
    for (std::int32_t k = 1; k <= t.speciesRowCount; ++k) {
        // The answer of the progress call is not used, so the loop runs through all rows once
        // begun.
        stepProgress(progress, k, t.speciesRowCount);
        const auto row = static_cast<std::size_t>(k);
        const auto found = positions.find(trim(t.speciesRecords[row].name));
        if (found == positions.end()) {
            std::string& text = t.speciesDataTexts[row];
            const std::string trimmed = trim(text);
            if (trimmed.empty()) text = kUnknown;
            else if (!trimmed.ends_with(kUnknown)) text += "; " + kUnknown;
            continue;
        }
        const auto& list = found->second;
        // Among several entries with the same abbreviation, the first at or after the last match
        // is taken, wrapping to the front if there is none. With entries 4 and 9, a last match at
        // 6 leads to 9 and one at 10 leads to 4. The result thus depends on the order of the table
        // rows.
        const auto at = std::lower_bound(list.begin(), list.end(), s);
        s = at == list.end() ? list.front() : *at;
        // Overwrites the abbreviation that was looked up, so a second run would search for the
        // full name instead.
        t.speciesRecords[row].name = entries[s].name;
        t.speciesRecords[row].number = entries[s].number;
        ++expanded;
    }
    return expanded;
}

namespace {

// LengthDiffers comes only from fixedScan, PieceMissing and IdBelowOne only from commaScan; the
// messages in testCheckListStructure rest on that split.
enum class ScanResult { Passed, LengthDiffers, PieceMissing, IdBelowOne };

struct Scan {
    ScanResult result = ScanResult::Passed;
    std::int64_t line = 0;            // line number where it failed
    std::size_t referenceLength = 0;  // fixed length: the last non-empty length seen
    std::int64_t markerLines = 0;
    std::int64_t lines = 0;
};

// Stops at the first line whose length differs, so the counts of lines and marker lines cover the
// whole file only when the scan passed. A ruler line is measured like the data lines.
Scan fixedScan(const std::vector<std::string>& lines) {
    Scan scan;
    for (const std::string& line : lines) {
        ++scan.lines;
        // The column is counted from 1; the length test comes first so that a short line is not
        // read past its end.
        if (line.size() >= kCheckListMarkerColumn && line[kCheckListMarkerColumn - 1] == kCheckListMarker)
            ++scan.markerLines;
        if (!line.empty() && scan.referenceLength != 0 && scan.referenceLength != line.size()) {
            scan.result = ScanResult::LengthDiffers;
            scan.line = scan.lines;
            return scan;
        }
        scan.referenceLength = line.size();
    }
    return scan;
}

// Empty lines are passed over but still counted, so a reported line number matches the file. Extra
// pieces are accepted.
Scan commaScan(const std::vector<std::string>& lines, bool threeFields) {
    Scan scan;
    const std::size_t needed = threeFields ? 3 : 2;
    for (const std::string& line : lines) {
        ++scan.lines;
        if (line.empty()) continue;
        const auto pieces = commaPieces(line);
        if (pieces.size() < needed) {
            scan.result = ScanResult::PieceMissing;
            scan.line = scan.lines;
            return scan;
        }
        // Stricter than readCheckList, which accepts an ID of 0 and puts the data line count in
        // its place.
        if (threeFields && readLeadingNumber(pieces[0]) < 1) {
            scan.result = ScanResult::IdBelowOne;
            scan.line = scan.lines;
            return scan;
        }
    }
    return scan;
}

}  // namespace

// Judges the layout as given: it neither reads widths from a ruler line nor changes the layout,
// and a fixed layout must also add up to the line length found.
bool closedCheckListTest(std::string_view bytes, const CheckListLayout& layout) {
    const auto lines = splitTextLines(bytes);
    if (layout.commaDelimited) return commaScan(lines, layout.threeFields).result == ScanResult::Passed;
    const Scan scan = fixedScan(lines);
    return scan.result == ScanResult::Passed && static_cast<int>(scan.referenceLength) == layout.lineLength();
}

// The first row returned is the column header, followed by at most 1000 data rows. Ruler lines do
// not count towards that limit.
std::vector<std::string> checkListExcerpt(std::string_view bytes, const CheckListLayout& layout) {
    static constexpr std::size_t kRows = 1000;
    std::vector<std::string> data;
    for (const std::string& line : splitTextLines(bytes)) {
        if (isRulerLine(line)) continue;
        data.push_back(line);
        if (data.size() == kRows) break;
    }
    const std::string idHead = "IDN ----------------";
    const std::string nameHead = "Species name " + std::string(201, '-');
    // Header texts are cut to the column width, so an abbreviation column of 6 shows "Sh.cut" and
    // one of 8 shows "Sh.cut -". A column wider than its text gets the text unpadded.
    auto header = [&](const std::string& idText, std::size_t id, std::size_t abbreviation, std::size_t name) {
        std::string row = layout.threeFields ? idText.substr(0, id) + "|" : std::string();
        return row + std::string("Sh.cut ----------").substr(0, abbreviation) + "|" + nameHead.substr(0, name);
    };
    std::vector<std::string> rows;
    std::string id, abbreviation, name;
    if (!layout.commaDelimited) {
        // A negative width converted to size_t would become a huge number, so it is raised to 0
        // first.
        auto width = [](int w) { return static_cast<std::size_t>(std::max(w, 0)); };
        rows.push_back(header(idHead, width(layout.idWidth), width(layout.abbreviationWidth), width(layout.nameWidth)));
        for (const std::string& line : data) {
            cutFields(line, layout, id, abbreviation, name);
            rows.push_back((layout.threeFields ? id + "|" : std::string()) + abbreviation + "|" + name);
        }
        return rows;
    }
    std::size_t idColumnWidth = 0, abbreviationColumnWidth = 0, nameColumnWidth = 0;
    // Comma-parted fields have no given width, so a first pass finds the widest value of each
    // column and the second pads the rows to it.
    for (const std::string& line : data) {
        cutFields(line, layout, id, abbreviation, name);
        idColumnWidth = std::max(idColumnWidth, id.size());
        abbreviationColumnWidth = std::max(abbreviationColumnWidth, abbreviation.size());
        nameColumnWidth = std::max(nameColumnWidth, name.size());
    }
    rows.push_back(header("ID number ----------", idColumnWidth, abbreviationColumnWidth, nameColumnWidth));
    for (const std::string& line : data) {
        cutFields(line, layout, id, abbreviation, name);
        std::string row = layout.threeFields ? leftAlign(id, idColumnWidth) + "|" : std::string();
        rows.push_back(row + leftAlign(abbreviation, abbreviationColumnWidth) + "|" + leftAlign(name, nameColumnWidth));
    }
    return rows;
}

namespace {

const std::string kOpenAtLine = "Do you want to open the check list file at that line and correct the problem?";

// Asks the three widths until each lies within its limits; false when the user cancels.
bool askWidths(CheckListTestRun& run, UserInterface& ui) {
    struct Box {
        int* value;
        const char* title;
        const char* prompt;
        const char* name;
        int high;
    };
    std::vector<Box> boxes;
    // The boxes point into run.layout, so an accepted answer changes the layout directly.
    if (run.layout.threeFields)
        boxes.push_back({&run.layout.idWidth, "ID number", "Change ID number character length in selected check list file",
                         "ID number length", kCheckListIdWidthLimit});
    boxes.push_back({&run.layout.abbreviationWidth, "Short cut",
                     "Change abbreviation character length in selected check list file", "Abbreviation length", kCheckListAbbreviationWidthLimit});
    boxes.push_back({&run.layout.nameWidth, "Species number",
                     "Change species name character length in selected check list file", "Species name length", kCheckListNameWidthLimit});
    for (const Box& box : boxes) {
        const NumberField field = NumberField(box.name, 1, box.high).wholeOnly();
        const std::optional<double> width = askNumber(ui, box.prompt, box.title, std::to_string(*box.value), field);
        // Widths accepted before a cancel stay in the layout, and layoutChanged stays set for
        // them.
        if (!width) return false;
        *box.value = static_cast<int>(*width);
        run.layoutChanged = true;
    }
    return true;
}

}  // namespace

// Returns true only when the file fits run.layout, which may have been changed on the way. After
// false, layoutChanged can still be set, so the caller has to look at it in both cases.
// excerptCleared marks the failures after which the excerpt no longer applies.
bool testCheckListStructure(CheckListTestRun& run, UserInterface& ui,
                            const std::function<void(std::int64_t line)>& showLine) {
    std::error_code ec;
    // The error code overload reports a bad path as false instead of throwing. A directory or a
    // file that cannot be read ends in the same message as a missing one.
    const auto bytes = std::filesystem::is_regular_file(run.path, ec) ? readWholeFile(run.path) : std::nullopt;
    if (!bytes) {
        ui.messageBox("The file does not exist!", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        run.excerptCleared = true;
        return false;
    }
    const auto lines = splitTextLines(*bytes);
    if (lines.empty()) {
        ui.messageBox("The check list file is empty.", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        run.excerptCleared = true;
        return false;
    }
    auto offerViewer = [&](std::int64_t line) {
        // Calling an empty std::function throws, so a caller without a viewer may pass none.
        if (showLine) showLine(line);
    };
    auto refuseAndOfferViewer = [&](std::int64_t line) {
        const auto answer = ui.messageBox(joinLines({"Please select other check list file or remove the problem",
                                                     "and try it once more.", "", kOpenAtLine}),
                                          MsgButtons::YesNo, MsgIcon::Question, "Program Info");
        if (answer == MsgResult::Yes) offerViewer(line);
        run.excerptCleared = true;
        return false;
    };

    // A ruler outranks the layout passed in: it forces fixed columns and sets the widths before
    // the first scan.
    if (isRulerLine(lines.front())) {
        const auto ruler = parseRuler(lines.front());
        if (!ruler) {
            const auto answer = ui.messageBox(
                joinLines({"The first line is defined as a field delimiter,",
                           "but it has wrong structure. Please correct the first line",
                           "into the format like: '----I------I-------------------------I'",
                           "where 'I' represents last character of each column. Select appropriate number",
                           "of columns.", "", kOpenAtLine}),
                MsgButtons::YesNo, MsgIcon::Question, "Program Info");
            if (answer == MsgResult::Yes) offerViewer(1);
            run.excerptCleared = true;
            return false;
        }
        run.layout.commaDelimited = false;
        run.layout.threeFields = ruler->threeFields;
        // Names are decoded only in three-field lists, so the mark is cleared with two fields. The
        // ID width keeps its old value, since a two-field layout does not use it when cutting.
        if (!ruler->threeFields) run.layout.encoded = false;
        if (ruler->threeFields) run.layout.idWidth = ruler->idWidth;
        run.layout.abbreviationWidth = ruler->abbreviationWidth;
        run.layout.nameWidth = ruler->nameWidth;
        run.layoutChanged = true;
    }

    // The user may switch between the two layouts when a scan fails; each
    // switch needs an answer, so the loop ends with the user.
    while (true) {
        if (!run.layout.commaDelimited) {
            const Scan scan = fixedScan(lines);
            if (scan.result == ScanResult::LengthDiffers) {
                const auto answer = ui.messageBox(
                    joinLines({"The check list structure is unexpected. The program found",
                               "a different string length at line " + std::to_string(scan.line) + ".", "",
                               "Is the check list comma delimited?"}),
                    MsgButtons::YesNo, MsgIcon::Question, "KAVRO");
                if (answer != MsgResult::Yes) return refuseAndOfferViewer(scan.line);
                // Encoding belongs to fixed columns only, so it is switched off along with them;
                // the loop then scans the same lines again by commas.
                run.layout.commaDelimited = true;
                run.layout.encoded = false;
                run.layoutChanged = true;
                continue;
            }
            // More than 40 % marker lines switch decoding on: 41 of 100 do, 40 of 100 do not. The
            // empty file was turned away above, so the division has at least one line. This step
            // never switches decoding off.
            if (static_cast<double>(scan.markerLines) / static_cast<double>(scan.lines) > 0.4 && !run.layout.encoded &&
                run.layout.threeFields) {
                run.layout.encoded = true;
                run.layoutChanged = true;
            }
            if (static_cast<int>(scan.referenceLength) != run.layout.lineLength()) {
                ui.messageBox("Total length of each line must be a sum of field lengths (" +
                                  std::to_string(scan.referenceLength) + " characters). Please correct field lengths.",
                              MsgButtons::Ok, MsgIcon::Information, "Program Info");
                // The outcome is false whether or not the widths were changed, so new widths take
                // effect only when the caller runs the test again.
                askWidths(run, ui);
                return false;
            }
            return true;
        }
        const Scan scan = commaScan(lines, run.layout.threeFields);
        if (scan.result == ScanResult::PieceMissing) {
            const auto answer = ui.messageBox(
                joinLines({"The check list structure is unexpected. The program found",
                           "an absence of comma delimited separator at line " + std::to_string(scan.line) + ".", "",
                           "Is selected check list file with fixed length of line?"}),
                MsgButtons::YesNo, MsgIcon::Question, "KAVRO");
            if (answer != MsgResult::Yes) return refuseAndOfferViewer(scan.line);
            // Back to fixed columns with the widths still in the layout; the next round may find
            // the list encoded again from its marker lines.
            run.layout.commaDelimited = false;
            run.layoutChanged = true;
            continue;
        }
        // Switching the layout would not help with a bad ID, so the test ends here after offering
        // the line. Unlike refuseAndOfferViewer, this path leaves excerptCleared as it was.
        if (scan.result == ScanResult::IdBelowOne) {
            const auto answer = ui.messageBox(joinLines({"The ID number at line " + std::to_string(scan.line) +
                                                             " is not correct.",
                                                         "The value must be higher than 0.", "", kOpenAtLine}),
                                              MsgButtons::YesNo, MsgIcon::Question, "Program Info");
            if (answer == MsgResult::Yes) offerViewer(scan.line);
            return false;
        }
        return true;
    }
}

}  // namespace kavro
