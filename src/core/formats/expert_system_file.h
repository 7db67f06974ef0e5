#pragma once
// The expert system file: four sections of text lines. Section 1 names the
// species aggregated under one name (from the merge steps of the
// editing-steps log), section 2 the species groups, section 3 the units'
// formulas (written by the user), section 4 a frequency table of the units.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"
#include "core/model/table.h"

namespace kavro {

// One merge step of the editing-steps log: the name the merged row got and
// its layer, and each merged row's name and layer as they stood before.
struct SpeciesAggregation {
    struct Member {
        std::string name;
        std::string layer;
    };
    std::string name;
    std::string layer;
    std::vector<Member> members;
};

// Sections 1 to 3 as written from a table: the file's lines and the lines
// the dialog's list shows (a dash line in place of section 3).
struct ExpertSectionsText {
    std::vector<std::string> fileLines;
    std::vector<std::string> listLines;
};
ExpertSectionsText writeExpertSections(const std::vector<SpeciesAggregation>& aggregations,
                                       const std::vector<SpeciesGroup>& groups);

// What the frequency table is written from: the relevés of the table, the
// units (runs of columns between separators) and, per species, in how many
// relevés of each unit it occurs.
struct UnitCounts {
    std::int32_t releveCount = 0;
    std::vector<std::string> unitNames;
    std::vector<std::int32_t> unitSizes;
    std::vector<std::string> speciesNames;
    // Species-major: count of species s in unit u at s * units + u.
    std::vector<std::int32_t> counts;
    std::size_t unitCount() const { return unitNames.size(); }
};
// The lines of the frequency table, without the section's header and End lines.
std::vector<std::string> frequencyTableLines(const UnitCounts& counts);

// Lines of the four sections: entry i is the i-th line after the section's
// header line, the End line the last entry when it was found.
struct ExpertSections {
    std::array<std::vector<std::string>, 4> lines;
    // Section 4 ran to its End line and holds at least four lines before it.
    bool frequencyTableReady = false;
};
// Finds the sections only in the order 1, 2, 3, 4; every reader relies on
// the walk: a section whose header is missing takes the rest of the file.
ExpertSections indexExpertSections(std::string_view bytes);

// Section 4 read into tables; labels of units completed from section 3.
struct UnitFrequencyTable {
    std::int32_t referenceReleveCount = 0;
    std::vector<std::string> unitNames;
    std::vector<std::int32_t> unitSizes;
    std::vector<std::string> speciesNames;  // without a leading "(S) "
    std::vector<std::int32_t> speciesTotals;
    // Species-major: relevés of unit u holding species s at s * units + u.
    std::vector<std::int32_t> frequencies;
    std::size_t unitCount() const { return unitNames.size(); }
    std::size_t speciesCount() const { return speciesNames.size(); }
};
// Checks the line count against U and S (S must come out whole) and every
// value line before anything is sized; the error names the line of the
// section. A section of fewer than three lines or with N = 0 gives an empty table.
ReadResult<UnitFrequencyTable> readUnitFrequencyTable(const std::vector<std::string>& section4,
                                                      const std::vector<std::string>& section3);

// Text comparisons of the readers: a line that sorts below n blanks
// (empty, or beginning with a character below the blank).
bool sortsBelowBlanks(std::string_view line, std::size_t n);

}  // namespace kavro
