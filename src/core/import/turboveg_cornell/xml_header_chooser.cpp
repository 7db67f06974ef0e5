/*
 * Keeps the selection of header fields as indexes into the offered list and turns it into a
 * structure text and fixed-width records. The order of the chosen indexes drives everything: it
 * sets the column order, and the plot values must be supplied in that same order. Both outputs
 * take their columns from one running start position, so they agree.
 */
#include "core/import/turboveg_cornell/xml_header_chooser.h"

#include <algorithm>

#include "core/formats/header_structure.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::int64_t XmlHeaderChoice::total() const {
    std::int64_t sum = 0;
    for (const int i : chosen)
        if (i >= 0 && static_cast<std::size_t>(i) < available.size()) sum += available[static_cast<std::size_t>(i)].width;
    return sum;
}

void XmlHeaderChoice::add(std::span<const int> selectedAvailable) {
    for (const int i : selectedAvailable) {
        if (i < 0 || static_cast<std::size_t>(i) >= available.size()) continue;
        const std::string name = lowerAscii(available[static_cast<std::size_t>(i)].name);
        // The list is searched afresh for each selected field, so of two selected fields that
        // share a name only the first is added.
        const bool present = std::any_of(chosen.begin(), chosen.end(), [&](int c) {
            return lowerAscii(available[static_cast<std::size_t>(c)].name) == name;
        });
        if (!present) chosen.push_back(i);
    }
}

void XmlHeaderChoice::addAll() {
    chosen.clear();
    for (std::size_t i = 0; i < available.size(); ++i) chosen.push_back(static_cast<int>(i));
}

void XmlHeaderChoice::remove(std::span<const int> selectedChosen) {
    std::vector<int> positions(selectedChosen.begin(), selectedChosen.end());
    // Descending order, so that an erase shifts only entries already handled: with 1 and 4
    // selected, 4 goes first and 1 still points at its entry.
    std::sort(positions.rbegin(), positions.rend());
    for (const int p : positions) {
        if (p < 0 || static_cast<std::size_t>(p) >= chosen.size()) continue;
        if (isXmlReleveNumberName(available[static_cast<std::size_t>(chosen[static_cast<std::size_t>(p)])].name)) continue;
        chosen.erase(chosen.begin() + p);
    }
}

void XmlHeaderChoice::removeAll() {
    chosen.clear();
    for (std::size_t i = 0; i < available.size(); ++i)
        if (isXmlReleveNumberName(available[i].name)) {
            chosen.push_back(static_cast<int>(i));
            return;
        }
}

XmlHeaderFiles buildXmlHeaderFiles(const XmlHeaderChoice& choice,
                                   const std::vector<std::vector<std::string>>& plotValues, std::int32_t releveCount) {
    XmlHeaderFiles files;
    files.structure = "   1  Table number\r\n";
    std::vector<std::int64_t> starts;
    // Start columns count from 1, and columns 1 to 6 hold the relevé number. Chosen widths 5 and
    // 10 give starts 7 and 12 and leave start at 22, hence a record of 21 characters.
    std::int64_t start = 7;
    for (const int i : choice.chosen) {
        const XmlHeaderField& field = choice.available[static_cast<std::size_t>(i)];
        files.structure += rightAlign(std::to_string(start), 4) + "  " + headerFieldName(field.name) + "\r\n";
        starts.push_back(start);
        start += field.width;
    }
    const auto recordLength = static_cast<std::size_t>(start - 1);
    files.data.reserve((recordLength + 2) * static_cast<std::size_t>(std::max(releveCount, 0)));
    for (std::int32_t r = 1; r <= releveCount; ++r) {
        std::string record(recordLength, ' ');
        const std::string id = std::to_string(r);
        // Right-aligned: relevé 12 goes to offset 4, columns 5 and 6. Beyond six digits the
        // unsigned subtraction would wrap.
        if (id.size() <= 6) record.replace(6 - id.size(), id.size(), id);
        const auto plot = static_cast<std::size_t>(r - 1);
        for (std::size_t j = 0; j < choice.chosen.size() && plot < plotValues.size(); ++j) {
            if (j >= plotValues[plot].size()) break;
            const std::string value = headerFileText(plotValues[plot][j]);
            const auto width = static_cast<std::size_t>(choice.available[static_cast<std::size_t>(choice.chosen[j])].width);
            if (value.size() > width) continue;
            // Replaces as many blanks as the value has characters, so the record keeps its length
            // and later columns stay in place.
            record.replace(static_cast<std::size_t>(starts[j] - 1), value.size(), value);
        }
        files.data += record;
        files.data += "\r\n";
    }
    return files;
}

}  // namespace kavro
