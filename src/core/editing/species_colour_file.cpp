/*
 * Writes the names, layers and colours of the shown species rows as text, parses such text into
 * records and applies records to a table. Parsing finishes before anything is applied, and a
 * refused file comes back without records, so it cannot colour part of a table. Records find their
 * rows by name and layer, not by position, so the table may have its rows in another order.
 */
#include "core/editing/species_colour_file.h"

#include <cmath>
#include <unordered_map>

#include "core/model/table.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string numberLine(std::int64_t v) { return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " "; }

}  // namespace

std::string speciesColourFileText(const Table& t) {
    std::string out;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        out += t.speciesRecords[ix(r)].name + "\r\n";
        out += numberLine(t.speciesLayers[ix(r)]) + "\r\n";
        out += numberLine(t.speciesColours[ix(r)].rgb) + "\r\n";
        out += numberLine(t.speciesColours[ix(r)].index) + "\r\n";
    }
    return out;
}

SpeciesColourFile parseSpeciesColourFile(std::string_view bytes) {
    SpeciesColourFile file;
    std::vector<std::string> lines = splitTextLines(textFileAsCp1250(bytes));
    while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
    const auto refuse = [&](std::string problem, std::size_t line) {
        file.records.clear();
        file.problem = std::move(problem);
        // Callers pass an index from 0, while problemLine counts from 1.
        file.problemLine = static_cast<std::int64_t>(line) + 1;
        return file;
    };
    for (std::size_t i = 0; i < lines.size(); i += 4) {
        if (i + 4 > lines.size()) return refuse("the record of " + trim(lines[i]) + " is cut short", lines.size() - 1);
        SpeciesColourRecord record;
        record.name = lines[i];
        std::int32_t values[3] = {0, 0, 0};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto value = parseNumber(lines[i + 1 + k]);
            if (!value || !inInt32Range(*value))
                return refuse("\"" + lines[i + 1 + k] + "\" is no number", i + 1 + k);
            // The range check must come before this cast; a fraction is rounded, not refused.
            values[k] = static_cast<std::int32_t>(roundToInt(*value));
        }
        if (values[2] < 0 || values[2] > 7)
            return refuse("the colour index " + std::to_string(values[2]) + " is not 0..7", i + 3);
        record.layer = values[0];
        record.rgb = values[1];
        record.index = values[2];
        file.records.push_back(std::move(record));
    }
    return file;
}

bool applySpeciesColourRecords(Table& t, const std::vector<SpeciesColourRecord>& records) {
    std::unordered_map<std::string, std::int32_t> firstRow;
    // Walks upwards so that the first of several rows with the same key is written last and wins.
    // The '\x01' keeps name "A1" with layer 2 apart from "A" with layer 12.
    for (std::int32_t r = t.shownSpeciesCount; r >= 1; --r)
        firstRow[trim(t.speciesRecords[ix(r)].name) + '\x01' + std::to_string(t.speciesLayers[ix(r)])] = r;
    // A later record of a row may give back the colour an earlier one
    // changed, so each touched row is compared with its colour before.
    std::unordered_map<std::int32_t, ColourEntry> before;
    for (const SpeciesColourRecord& record : records) {
        const auto it = firstRow.find(trim(record.name) + '\x01' + std::to_string(record.layer));
        if (it == firstRow.end()) continue;
        ColourEntry& row = t.speciesColours[ix(it->second)];
        // Must come before the assignment; emplace keeps an existing entry, so the colour from
        // before the first record stays.
        before.emplace(it->second, row);
        row = ColourEntry{record.rgb, record.index};
    }
    for (const auto& [r, colour] : before)
        if (t.speciesColours[ix(r)] != colour) return true;
    return false;
}

}  // namespace kavro
