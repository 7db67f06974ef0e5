/*
 * Writes the data texts and call words for the response-curve and optimum-model runs and formats
 * the values that come back. Tables are read by three different keys: display column, relevé ID
 * and species row, with releveColumnById and speciesRowById leading from an ID to its place.
 * Occurrences are strings of four-byte cells, a packed number followed by a cover code, and an
 * incomplete group at the end is ignored. Both data texts share one layout, a gradient line
 * followed by lines with as many fields, so the loops that write them must keep the same order.
 */
#include "core/indicators/response_curves.h"

#include <cmath>

#include "core/formats/response_table.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/packed.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// "0.01" .. "0.99" and "0.00" by cover percentage, so that a line is written without formatting.
const std::array<std::string, 100>& coverFractions() {
    // Built once, on the first call, and shared afterwards. The index is the percentage: entry 7
    // is "0.07".
    static const std::array<std::string, 100> texts = [] {
        std::array<std::string, 100> t;
        for (int p = 0; p < 100; ++p) t[static_cast<std::size_t>(p)] = formatNumber(p / 100.0, "0.00");
        return t;
    }();
    return texts;
}

std::string trimmedField(std::string_view text) { return responseField(trim(text)); }

const char* truth(bool b) { return b ? "TRUE" : "FALSE"; }

// A number alone in the field (blanks around it allowed).
std::optional<double> fieldNumber(std::string_view field) { return parseNumber(field); }

// Returns the field untouched, blanks included, when it is no number or not finite, so words in a
// result column survive.
std::string withPattern(std::string_view field, std::string_view pattern) {
    const auto value = fieldNumber(field);
    if (!value || !std::isfinite(*value)) return std::string(field);
    return formatNumber(*value, pattern);
}

}  // namespace

std::vector<std::int32_t> releveIdsOfColour(const Table& table, std::int32_t colourIndex) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= table.releveCount; ++id) {
        // Colours are stored by display column, so each ID is led to its column first; an ID
        // without a valid column is left out.
        const std::int32_t column = table.releveColumnById[ix(id)];
        if (column >= 1 && column <= table.releveCount && table.releveColours[ix(column)].index == colourIndex)
            ids.push_back(id);
    }
    return ids;
}

std::string responseSpeciesName(const Table& table, std::int32_t row) {
    return trimRight(table.speciesRecords[ix(row)].name);
}

std::string responseDataText(const Table& table, std::span<const std::int32_t> releves, std::string_view gradientName,
                             std::span<const std::int32_t> speciesRows) {
    const auto& fractions = coverFractions();
    std::string text = "Gradient functions\r\n" + trimmedField(gradientName);
    // An estimate to avoid regrowth: five characters per cell, as in ";0.25", and 40 for a name.
    text.reserve(text.size() + (speciesRows.size() + 1) * (releves.size() * 5 + 40));
    for (const std::int32_t id : releves) {
        text += ';';
        text += trimmedField(table.shortHeaderValues[ix(id)]);
    }
    text += "\r\n";
    // Covers by relevé ID, spread once per species and cleared after its line.
    std::vector<unsigned char> cover(ix(table.releveCount) + 1, 0);
    for (const std::int32_t row : speciesRows) {
        // A row leads to the species ID, and the occurrence strings are indexed by that ID.
        const std::string& cells = table.speciesOccurrences[ix(table.speciesRecords[ix(row)].id)];
        const auto* p = reinterpret_cast<const unsigned char*>(cells.data());
        for (std::size_t k = 0; k + 4 <= cells.size(); k += 4) {
            const std::int32_t id = packedCellAt(p + k).number;
            const int percent = coverPercent(p[k + 3]);
            // A cover below 1 % is not entered and so is written as "0.00". IDs outside the table
            // are skipped, since they would index past the vector.
            if (id >= 1 && id <= table.releveCount && percent >= 1) cover[ix(id)] = static_cast<unsigned char>(percent);
        }
        text += responseField(responseSpeciesName(table, row));
        for (const std::int32_t id : releves) {
            text += ';';
            // The texts end at 0.99, so a cover of 100 % is written as "0.99".
            text += fractions[std::min<std::size_t>(cover[ix(id)], 99)];
        }
        text += "\r\n";
        // Clears just the entries this species could have set, which is cheaper than refilling the
        // vector for each row. Without it, covers would carry over into the next species' line.
        for (std::size_t k = 0; k + 4 <= cells.size(); k += 4) {
            const std::int32_t id = packedCellAt(p + k).number;
            if (id >= 1 && id <= table.releveCount) cover[ix(id)] = 0;
        }
    }
    return text;
}

std::vector<std::string> responseCallWords(const ResponseCall& call) {
    const ResponseModels& m = call.models;
    std::vector<std::string> words{
        "type.of.mode=" + std::to_string(call.typeOfMode),
        std::string("print.graph=") + truth(call.printGraph),
        "save.table=TRUE",
        "trans.sp=1",
        std::string("GAUS=") + (m.gauss ? "1" : "0"),
        "GLM=" + std::to_string(m.glm),
        "GAM=" + std::to_string(m.gam),
        "HOF=" + std::to_string(m.hof),
        "trans.gr=" + std::to_string(call.transform),
    };
    // The word is left out altogether when the option is off; there is no FALSE form.
    if (call.binomialTrials) words.emplace_back("binom.trans=TRUE");
    return words;
}

std::string resultValueText(std::string_view field) { return withPattern(field, "0.0#######"); }
// Trims first, so here a text that is no number loses its outer blanks too, unlike in the other
// two.
std::string outputValueText(std::string_view field) { return withPattern(trim(field), "0.000###"); }
std::string shortHeaderValueText(std::string_view field) { return withPattern(field, "0.00"); }

// The widths must match responseOutputLine: 50 + 10 + 10 + 5 × 15 = 145 characters. The line
// carries six values, 15 characters more, and the sixth has no title.
std::string responseOutputHeading() {
    return leftAlign("Species name", 50) + leftAlign("Layer", 10) + leftAlign("Frequency", 10) +
           leftAlign("Optimum", 15) + leftAlign("Minimum", 15) + leftAlign("Maximum", 15) +
           leftAlign("Optimum-prob.", 15) + leftAlign("Interval", 15);
}

std::string responseOutputLine(const ResponseOutputRow& row) {
    std::string line = leftAlign(row.name, 50) + leftAlign(std::to_string(row.layer), 10) +
                       leftAlign(std::to_string(row.frequency), 10);
    for (const std::string& value : row.values) line += leftAlign(trim(outputValueText(value)), 15);
    return line;
}

// Not stable, and rows with equal numbers can change places, so a library sort would give another
// order. With keys 2a, 2b, 1 the first pass swaps 2a with 1 and the result is 1, 2b, 2a.
void sortResponseRows(std::vector<std::vector<std::string>>& rows, std::size_t field) {
    const auto key = [field](const std::vector<std::string>& row) {
        // A row too short to have the field also sorts as 0.
        return field < row.size() ? readLeadingNumber(row[field]) : 0.0;
    };
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (key(rows[j]) < key(rows[i])) std::swap(rows[i], rows[j]);
}

// releveId must be a valid index of releveOccurrences; it is not checked here.
std::array<int, 10> reactionClassCounts(const Table& table, std::int32_t releveId) {
    std::array<int, 10> counts{};
    const std::string& cells = table.releveOccurrences[ix(releveId)];
    const auto* p = reinterpret_cast<const unsigned char*>(cells.data());
    for (std::size_t k = 0; k + 4 <= cells.size(); k += 4) {
        if (p[k + 3] <= 160) continue;
        const std::int32_t id = packedCellAt(p + k).number;
        if (id < 1 || ix(id) >= table.speciesRowById.size()) continue;
        const std::int32_t row = table.speciesRowById[ix(id)];
        // Rows after shownSpeciesCount are not shown and do not count.
        if (row < 1 || row > table.shownSpeciesCount) continue;
        // With the default rounding mode 4.5 becomes class 4 and 5.5 class 6; 0.5 becomes 0 and
        // 9.5 becomes 10, and both drop out. anyReactionValue must round in the same way.
        const double value = std::nearbyint(indicatorNumber(table.speciesIndicatorValues[ix(id)][5]));
        if (value >= 1 && value <= 9) ++counts[static_cast<std::size_t>(value)];
    }
    return counts;
}

// Looks at the shown species only, not at their occurrences, so a true result still allows relevés
// whose counts are all 0.
bool anyReactionValue(const Table& table) {
    for (std::int32_t row = 1; row <= table.shownSpeciesCount; ++row) {
        const std::int32_t id = table.speciesRecords[ix(row)].id;
        const double value = std::nearbyint(indicatorNumber(table.speciesIndicatorValues[ix(id)][5]));
        if (value >= 1 && value <= 9) return true;
    }
    return false;
}

std::vector<std::string> optimumLineNames(const Table& table) {
    std::vector<std::string> names;
    names.reserve(ix(table.releveCount));
    for (std::int32_t id = 1; id <= table.releveCount; ++id) {
        // Expects every ID from 1 to releveCount to have a valid column, as it is used unchecked.
        const std::int32_t column = table.releveColumnById[ix(id)];
        names.push_back(std::to_string(table.releveNumbers[ix(column)].sourceNumber));
    }
    return names;
}

std::string optimumDataText(const Table& table) {
    std::string text = "Gradient functions\r\nGradient of Soil Reaction";
    // 9 classes × 40 trials = 360 positions, each taking two characters: a semicolon and a digit.
    const std::size_t positions = 9 * kReactionTrials;
    text.reserve((ix(table.releveCount) + 2) * (positions * 2 + 12));
    // Class c fills positions (c - 1) × 40 + 1 to c × 40, so class 2 runs from 41 to 80. The
    // relevé lines below follow the same order.
    for (int c = 1; c <= 9; ++c)
        for (int j = 0; j < kReactionTrials; ++j) {
            text += ';';
            text += static_cast<char>('0' + c);
        }
    text += "\r\n";
    const std::vector<std::string> names = optimumLineNames(table);
    for (std::int32_t id = 1; id <= table.releveCount; ++id) {
        text += names[ix(id - 1)];
        const std::array<int, 10> counts = reactionClassCounts(table, id);
        // A count of 3 gives three ";1" and then 37 ";0". A count above 40 gives 40 ones, so the
        // line length never changes.
        for (int c = 1; c <= 9; ++c)
            for (int j = 1; j <= kReactionTrials; ++j) text += j <= counts[static_cast<std::size_t>(c)] ? ";1" : ";0";
        text += "\r\n";
    }
    return text;
}

}  // namespace kavro
