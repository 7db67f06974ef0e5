/*
 * Writes the text sections of an expert system file and reads them back. writeExpertSections makes
 * sections 1 to 3, and frequencyTableLines makes the counts table that section 4 holds. On the way
 * in, indexExpertSections splits the bytes into four line lists, and readUnitFrequencyTable parses
 * the fourth, with the third supplying longer group names. Writer and reader share a fixed layout
 * with no common definition: 15-character labels, two lines a group, and 2 + groups lines a
 * species. A change to one side must be made in the other.
 */
#include "core/formats/expert_system_file.h"

#include <cmath>
#include <limits>

#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Matched as prefixes, so whatever title follows the number is ignored. The position in the array
// is also the section's index in ExpertSections::lines.
constexpr std::array<std::string_view, 4> kHeaders = {"SECTION 1", "SECTION 2", "SECTION 3", "SECTION 4"};
constexpr std::array<std::string_view, 4> kEnds = {"SECTION 1: End", "SECTION 2: End", "SECTION 3: End",
                                                   "SECTION 4: End"};

bool beginsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// A value line's number: the text after its 15-character label, a whole number 0 or more.
std::optional<std::int64_t> labelledWhole(const std::string& line) {
    // A line of exactly 15 characters has a label but no number, and counts as a failure.
    if (line.size() <= 15) return std::nullopt;
    const auto value = parseNumber(std::string_view(line).substr(15));
    // The cap of 2e9 lets callers narrow the result to 32 bits, whose largest value is 2147483647.
    if (!value || !std::isfinite(*value) || *value < 0 || *value > 2e9) return std::nullopt;
    // A fraction is rounded here, not refused.
    const double rounded = roundHalfEven(*value);
    return static_cast<std::int64_t>(rounded);
}

ReadResult<UnitFrequencyTable> staged(UnitFrequencyTable table) {
    ReadResult<UnitFrequencyTable> r;
    r.staged = std::move(table);
    return r;
}

ReadError badLine(std::size_t index, std::string what) {
    ReadError e;
    e.kind = ReadError::Kind::Malformed;
    e.problem = std::move(what) + " in line " + std::to_string(index + 1) + " of section 4";
    e.line = static_cast<std::int64_t>(index + 1);
    return e;
}

}  // namespace

// Compares the line with n blanks as strings are ordered: the first non-blank among the first n
// characters decides, and an all-blank line is below only when shorter than n. With n = 3, two
// blanks give true, three blanks false, and a leading tab true.
bool sortsBelowBlanks(std::string_view line, std::size_t n) {
    const std::size_t common = std::min(line.size(), n);
    for (std::size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes above 127 rank above the blank even where char is signed.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c != ' ') return c < ' ';
    }
    return line.size() < n;
}

ExpertSectionsText writeExpertSections(const std::vector<SpeciesAggregation>& aggregations,
                                       const std::vector<SpeciesGroup>& groups) {
    ExpertSectionsText out;
    auto both = [&](std::string line) {
        // The copy has to come before the move, which may leave line empty.
        out.listLines.push_back(line);
        out.fileLines.push_back(std::move(line));
    };
    both("SECTION 1: Species aggregation");
    for (const SpeciesAggregation& step : aggregations) {
        // The layer stands as the last characters of the line, where readers take it.
        both(padRight(step.name, 58) + "- " + trim(step.layer));
        // The five blanks are inside the 60, so a member's layer starts in the same column as the
        // one on the heading line (58 + 2).
        for (const SpeciesAggregation::Member& m : step.members) both(padRight("     " + m.name, 60) + trim(m.layer));
        both("");
    }
    both("SECTION 1: End");
    both("SECTION 2: Species groups");
    for (const SpeciesGroup& g : groups) {
        both("### " + g.name);
        // A name that opens with a bracket loses its first four characters: "(S) Carex" is written
        // as "Carex". One of four characters or fewer becomes empty.
        for (const SpeciesGroupMember& m : g.members)
            both("     " + (m.name.compare(0, 1, "(") == 0 ? (m.name.size() > 4 ? m.name.substr(4) : std::string())
                                                           : m.name));
        both("");
    }
    both("SECTION 2: End");
    // The lists part here: the list closes with a rule, while the file gets an empty section 3.
    // Section 4 is left to the caller.
    out.listLines.push_back(std::string(25, '-'));
    out.fileLines.push_back("SECTION 3: Group definitions");
    out.fileLines.push_back("SECTION 3: End");
    return out;
}

std::vector<std::string> frequencyTableLines(const UnitCounts& c) {
    const std::size_t units = c.unitCount();
    std::vector<std::string> lines;
    // The 5 are the three heading lines, the rule and the END line.
    lines.reserve(5 + 2 * units + c.speciesNames.size() * (2 + units));
    lines.push_back("Frequency table ---------------------");
    lines.push_back("No. of rel.:   " + std::to_string(c.releveCount));
    lines.push_back("No. of groups  " + std::to_string(units));
    for (std::size_t u = 0; u < units; ++u) {
        lines.push_back(padRight("Group" + std::to_string(u + 1) + " name:", 15) + c.unitNames[u]);
        lines.push_back("Count:         " + std::to_string(c.unitSizes[u]));
    }
    lines.push_back(std::string(37, '-'));
    std::vector<std::string> unitLabels(units);
    for (std::size_t u = 0; u < units; ++u) unitLabels[u] = padRight("Group" + std::to_string(u + 1) + ":", 15);
    for (std::size_t s = 0; s < c.speciesNames.size(); ++s) {
        lines.push_back(c.speciesNames[s]);
        std::int64_t total = 0;
        // Counts lie species by species, one entry a unit, so species s starts at s * units.
        for (std::size_t u = 0; u < units; ++u) total += c.counts[s * units + u];
        lines.push_back("Total:         " + std::to_string(total));
        for (std::size_t u = 0; u < units; ++u) lines.push_back(unitLabels[u] + std::to_string(c.counts[s * units + u]));
    }
    lines.push_back("Frequency table - END ---------------");
    return lines;
}

// One forward pass over the lines, with next and current carried from section to section. Each
// list leaves out its header but keeps its End line. A header that isn't found uses up the rest of
// the file, so that section and the later ones stay empty.
ExpertSections indexExpertSections(std::string_view bytes) {
    const std::vector<std::string> file = splitTextLines(bytes);
    ExpertSections out;
    std::size_t next = 0;  // the next line to read
    // A placeholder that matches no header, so the first pass starts by reading a line.
    std::string current = "0";
    auto atEnd = [&] { return next >= file.size(); };
    bool endFound4 = false;
    for (std::size_t k = 0; k < 4; ++k) {
        while (!beginsWith(current, kHeaders[k]) && !atEnd()) current = file[next++];
        while (!beginsWith(current, kEnds[k]) && !atEnd()) {
            current = file[next++];
            out.lines[k].push_back(current);
        }
        // The loop above also stops at the end of the file, so the last line kept has to be
        // checked for the End mark.
        if (k == 3) endFound4 = !out.lines[3].empty() && beginsWith(out.lines[3].back(), kEnds[3]);
    }
    // A file that ends right after the End line has a usable table too.
    out.frequencyTableReady = endFound4 && out.lines[3].size() >= 5;
    return out;
}

ReadResult<UnitFrequencyTable> readUnitFrequencyTable(const std::vector<std::string>& section4,
                                                      const std::vector<std::string>& section3) {
    using Result = ReadResult<UnitFrequencyTable>;
    UnitFrequencyTable table;
    const std::size_t lineCount = section4.size();
    // Too short a section, like a releve count of 0 below, is no error: it succeeds with an empty
    // table.
    if (lineCount < 3) return staged(std::move(table));
    const auto n = labelledWhole(section4[1]);
    if (!n) return Result::failed(badLine(1, "The number of relev\xE9s is not a whole number"));
    if (*n == 0) return staged(std::move(table));
    const auto u = labelledWhole(section4[2]);
    if (!u || *u < 1) return Result::failed(badLine(2, "The number of groups is not a whole number above 0"));
    const std::int64_t units = *u;
    const auto lines = static_cast<std::int64_t>(lineCount);
    // Fixed lines are three headings, two a group, the rule, the table's END and the section's
    // End: 2 * units + 6. Testing this first keeps the species count from going negative and
    // bounds the group count by the section's length before anything is resized.
    if (2 * units + 6 > lines)
        return Result::failed(badLine(2, "The section has fewer lines than the number of groups needs"));
    if ((lines - 2 * units - 6) % (units + 2) != 0)
        return Result::failed(badLine(lineCount - 1, "The number of lines does not fit the number of groups"));
    // With 3 groups and 32 lines, 32 - 12 = 20 lines remain at 5 a species, which makes 4 species.
    const std::int64_t species = (lines - 2 * units - 6) / (units + 2);

    table.referenceReleveCount = static_cast<std::int32_t>(*n);
    const auto U = static_cast<std::size_t>(units);
    const auto S = static_cast<std::size_t>(species);
    table.unitNames.resize(U);
    table.unitSizes.resize(U);
    for (std::size_t i = 0; i < U; ++i) {
        const std::string& label = section4[2 * i + 3];
        // Exactly 15 characters is allowed and gives an empty name; substr would throw on a
        // shorter line.
        if (label.size() < 15) return Result::failed(badLine(2 * i + 3, "The group name line is too short"));
        table.unitNames[i] = label.substr(15);
        const auto size = labelledWhole(section4[2 * i + 4]);
        if (!size) return Result::failed(badLine(2 * i + 4, "The group size is not a whole number"));
        table.unitSizes[i] = static_cast<std::int32_t>(*size);
    }
    // Swaps a short group name for the longer text in section 3. The whole trimmed name must equal
    // the up to five characters from column 11 (0-based), so a longer name keeps its own text.
    // "R1A22" would become "R1A22 Meadow" if a line has that there, and the first match wins.
    for (std::string& name : table.unitNames) {
        const std::string wanted = trim(name);
        for (const std::string& line : section3) {
            // The length test also keeps compare from throwing on a short line and a blank name
            // from matching.
            if (line.size() <= 11 || line.compare(11, 5, wanted) != 0) continue;
            name = line.substr(11, 100);
            break;
        }
    }
    table.speciesNames.resize(S);
    table.speciesTotals.resize(S);
    table.frequencies.resize(S * U);
    // Skips three headings, the group pairs and the rule. The division check above makes the
    // species blocks end two lines before the section does, so p needs no bounds test.
    std::size_t p = 2 * U + 4;
    for (std::size_t k = 0; k < S; ++k) {
        std::string name = section4[p++];
        if (beginsWith(name, "(S)")) name = name.size() > 4 ? name.substr(4) : std::string();
        table.speciesNames[k] = std::move(name);
        const auto total = labelledWhole(section4[p]);
        if (!total) return Result::failed(badLine(p, "The species total is not a whole number"));
        // Stored as the file states it, without comparing it to the sum of the frequencies that
        // follow.
        table.speciesTotals[k] = static_cast<std::int32_t>(*total);
        ++p;
        for (std::size_t i = 0; i < U; ++i, ++p) {
            const auto value = labelledWhole(section4[p]);
            if (!value) return Result::failed(badLine(p, "The species frequency is not a whole number"));
            // Same order as UnitCounts::counts: all groups of one species side by side.
            table.frequencies[k * U + i] = static_cast<std::int32_t>(*value);
        }
    }
    return staged(std::move(table));
}

}  // namespace kavro
