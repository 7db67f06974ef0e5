#pragma once
// The synoptic table as numbers: for every species row of a range and every
// relevé group, the cell value and its highlight level, plus the title.
// Computed from const inputs in one pass over the occurrence cells; the
// drawings, the image file and the comparison read it. Cell texts are formed
// on demand, so a drawing formats only what it shows.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

// synopticTableType values.
enum SynopticType : std::int32_t {
    kSynopticNone = 0,
    kPercentageConstancy = 1,
    kCategoricalConstancy = 2,
    kAbsoluteConstancy = 3,
    kFidelityTable = 4,
    kMaximumCover = 5,
    kAverageCover = 6,
    kMedianCover = 7,
    kModusCover = 8,
    kZlatnikValue = 9,
    kBarkmanCover = 10,
    kFrequencyRatio = 12,
    kCombinedTable = 20,
    kWeightedTotalCover = 100,
};

// Everything a synoptic computation reads besides the table, taken once.
struct SynopticOptions {
    std::int32_t type = kPercentageConstancy;
    GroupCut cut;
    GroupCountingOptions counting;
    // Whole-number copies of the limits (simple table).
    std::int32_t frequencyLower = 100, frequencyHigher = 100;   // lines 21, 39
    std::int32_t fidelityLower = 100, fidelityHigher = 100;     // lines 20, 41
    std::int32_t coverLower = 100, coverHigher = 100;           // lines 22, 82
    // The limits as set (combined table, modus cells).
    double frequencyLowerValue = 100, frequencyHigherValue = 100;
    double fidelityLowerValue = 100, fidelityHigherValue = 100;
    double coverLowerValue = 100, coverHigherValue = 100;
    std::int32_t combinedLayout = 0;         // line 61
    std::string percentageTable;             // line 31
    std::string measureName;                 // name of the chosen fidelity measure
    std::array<std::string, 256> displaySymbols{};
    // How many threads the computation may run on; 0: every core.
    std::size_t workers = 0;
};

// One species in one group. Which members mean what depends on the type.
struct SynopticCell {
    double value = 0;             // fidelity; abundance value; n / N for constancy
    std::int32_t count = 0;       // occurrences in the group
    std::int16_t percent = 0;     // whole group percentage
    std::int8_t level = 0;        // simple table: 0, 1, 3; combined: constancy 0, 1, 2
    std::int8_t fidelityLevel = 0;  // combined table
    std::uint8_t lowCode = 0;     // combined cover range: lowest code above 160
    std::uint8_t highCode = 0;    // and highest code
    bool empty = false;           // shown as "." (absolute constancy, abundance values)
};

struct SynopticModel {
    std::int32_t type = kSynopticNone;
    std::int32_t firstRow = 1;
    std::int32_t lastRow = 0;
    std::int32_t lastGroup = 0;   // cells are formed for groups 1..lastGroup
    SynopticSetup setup;
    std::vector<std::int32_t> groupHigherUnits;  // 0..G
    std::string title;
    std::vector<SynopticCell> cells;
    // Storage of the occurrence counts, kept for the next computation into this model.
    std::vector<std::int32_t> countsWork;

    std::int32_t G() const { return setup.G; }
    const SynopticCell& at(std::int32_t row, std::int32_t g) const {
        return cells[static_cast<std::size_t>(row - firstRow) * static_cast<std::size_t>(lastGroup) +
                     static_cast<std::size_t>(g - 1)];
    }
};

// The synoptic table of species rows firstRow..lastRow for groups
// 1..lastGroup (at most G). Needs releveGroupNumbers and releveColumnById as
// the set-up left them. Every group is counted, whatever lastGroup is, since
// fidelity needs the species' totals.
SynopticModel computeSynoptic(const Table& table, const SynopticSetup& setup, const SynopticOptions& options,
                              std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastGroup);
// The same into a model computed before, whose storage it reuses: a table of
// every species is megabytes, and fresh pages cost more than the counting.
void computeSynoptic(const Table& table, const SynopticSetup& setup, const SynopticOptions& options,
                     std::int32_t firstRow, std::int32_t lastRow, std::int32_t lastGroup, SynopticModel& into);

// Text of a simple synoptic table cell, before it is right-set into its field.
std::string cellText(const SynopticModel& model, const SynopticOptions& options, std::int32_t row, std::int32_t g);

// The two six-character fields of a combined table cell, and which of them
// is the fidelity field (0 first, 1 second, -1 none).
struct CombinedFields {
    std::string first;
    std::string second;
    int fidelityField = 1;
};
CombinedFields combinedFields(const SynopticCell& cell, const SynopticOptions& options);
// The same two fields outside layout 6, six characters each into first and
// second, without strings (files form them by the million); gives
// fidelityField.
int combinedFieldChars(const SynopticCell& cell, const SynopticOptions& options, char* first, char* second);

// Title line of the simple table (types 1..12) and of the combined table.
// Measures other than phi have no title; Fisher's exact test on rescaled or
// weighted counts gets the note that it ran on rounded counts instead.
std::string synopticTitle(const SynopticOptions& options, std::int32_t G);
std::string combinedTitle(const SynopticOptions& options, std::int32_t G);

}  // namespace kavro
