#pragma once
// Cornell condensed table files as TURBOVEG and other programs write them:
// a title line, a format line containing "(I", records of a relevé number
// and up to ten pairs of species number and cover value (split at blanks),
// an end line, the species abbreviations in 8-character fields (ten a line)
// and the relevés' source numbers in 8-character fields (ten a line).
//
// The records end at the first line whose numeric value is 0: "0000",
// "    0", an empty or blank line, a line that does not begin with a number,
// or the end of the file. The test and the import use this one rule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/import_problem.h"
#include "core/model/table.h"
#include "core/platform/number_entry.h"

namespace kavro {

inline constexpr int kMaxCcCoverValues = 200;
inline constexpr int kCcPairsPerLine = 10;

struct CcLimits {
    std::int32_t maxReleves = kDefaultMaxReleves;
    std::int32_t maxSpecies = kDefaultMaxSpecies;
};

// The distinct cover values of a file and the percentage each becomes: the
// first kMaxCcCoverValues of them; the import rounds the values past these.
struct CcCoverList {
    std::vector<double> values;          // in order of first appearance
    std::vector<std::int32_t> targets;   // whole percentages, same order

    // Position of a value in the list, or -1.
    int find(double value) const;
    // Positions in ascending value order (the order the list shows).
    std::vector<int> sortedOrder() const;
    // "Cover value" + value (0.000, 7 wide) + " will be saved as" + target (3 wide).
    std::string line(int position) const;
    // Default targets: the smallest whole number not below the value as shown
    // (three decimals), at least 1.
    void setDefaultTargets();
};

// Result of an answer to the "COVER VALUE" input box.
enum class CcTargetAnswer { Changed, Unchanged, Incorrect };
// The box's field: a whole number of at least 0, named by the box's title.
NumberField coverTargetField();
// Applies an answer to target position: a blank answer or 0 changes nothing,
// over 95 becomes 95, and one the field does not take is Incorrect.
CcTargetAnswer applyTargetAnswer(CcCoverList& list, int position, const std::string& answer);

// What the table file test learns from a file.
struct CcFileTest {
    std::int32_t highestSpecies = 0;  // "Species:"
    std::int32_t lastReleve = 0;      // "Relevés:": the highest relevé number of the records
    std::int64_t pairs = 0;
    CcCoverList covers;
    // An abbreviation of the names block whose eighth character is not a digit.
    bool layerCharacterWrong = false;
    // Positive source numbers of the relevé-number block, in file order.
    std::vector<std::int32_t> sourceNumbers;

    // "Zero elements:" text ("12.5 %"), or nothing when relevés or species are 0.
    std::optional<std::string> zeroElements() const;
};

struct CcTestRead {
    std::optional<ImportProblem> problem;  // what = "The file format is not correct!!!" for a missing "(I"
    bool formatLineWrong = false;
    CcFileTest test;
};

CcTestRead testCornellFile(std::string_view bytes, const std::string& path, const CcLimits& limits,
                           const ImportProgress& progress = {});

enum class CcScale { Percentage, Ordinal };
enum class CcAbbreviations { SevenPlusLayer, Eight };

struct CcImportOptions {
    CcScale scale = CcScale::Percentage;
    CcAbbreviations abbreviations = CcAbbreviations::SevenPlusLayer;
    CcCoverList covers;  // used with Percentage
};

// Percentage of an ordinal value 1..9 (r, +, 1, 2m, 2a, 2b, 3, 4, 5), or nothing.
std::optional<int> ordinalPercentage(double value);

struct CcImportRead {
    std::optional<ImportProblem> problem;
    Table table;  // staged, sized by the limits
    // Cells of a species met twice in one relevé (kept once, the higher cover).
    std::int64_t mergedCells = 0;
};

CcImportRead importCornellFile(std::string_view bytes, const std::string& path, const CcImportOptions& options,
                               const CcLimits& limits, const ImportProgress& progress = {});

}  // namespace kavro
