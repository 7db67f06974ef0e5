#pragma once
// The two files of the DELMORA partition optimisation: the result file
// (.opt: the table's path, the criterion, the parameter sets and one line
// of scores per number of clusters, tab-separated) and the parameter-set
// file (.par: "PAR file", then eleven lines per set, its description and
// ten fields). Both are read whole and checked before anything is used.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

inline constexpr std::int32_t kMaxDelmoraSets = 100;          // the run driver's list
inline constexpr std::int32_t kMaxDelmoraResultSets = 999;    // three-digit item numbers of the viewer

// What a score can be: both criteria give B / T - k / (n - 1) for k of the
// n relevés' clusters, B / T within 0..1, and 1 only where k = n; so every
// score lies within -1..1. A file holding another value was not written by
// a run (nor can it be drawn).
inline constexpr double kLowestDelmoraScore = -1.0;
inline constexpr double kHighestDelmoraScore = 1.0;

struct DelmoraResult {
    std::string tablePath;     // line 1
    std::string title;         // line 2
    std::string variableLine;  // line 3
    std::vector<std::string> descriptions;  // line 5, one per set
    // scores[i - 2][s]: the score of set s for i clusters, i = 2..N; empty
    // where the set has no such level or the score cannot be computed.
    std::vector<std::vector<std::optional<double>>> scores;

    std::int32_t largestClusterCount() const { return static_cast<std::int32_t>(scores.size()) + 1; }
    // What follows the first ":" of line 3 (the whole line without one).
    std::string variableName() const;
    // Whether the internal criterion scored the sets (its title or its
    // variable line), and the viewer's caption before the variable name.
    bool internalCriterion() const;
    std::string criterionCaption() const;
};

inline constexpr const char* kDelmoraExternalTitle = "Optimisation of CA by external environmental data";
inline constexpr const char* kDelmoraInternalTitle = "Optimisation of CA by internal parameters";
inline constexpr const char* kDelmoraInternalVariable = "Name of internal variable: Average positive fidelity score";
inline constexpr const char* kDelmoraExternalCaption = "Analysed external variable:";
inline constexpr const char* kDelmoraInternalCaption = "Analysed internal criterion:";

// The result text, every line ended by lineEnd: the file takes it with CR LF
// and one more CR LF after it, the clipboard with LF alone.
std::string delmoraResultText(const DelmoraResult& result, std::string_view lineEnd);

// A set's description with the distance spelled as it is shown now at
// every place it stands (older files misspelt Bray-Curtis and Correlation);
// both readers take the descriptions through this, so such a file is
// written back respelled, and reading it again changes nothing.
std::string currentDelmoraDescription(std::string_view description);

// A score as the file writes it: plain number text (".25", "-.5"), "" when none.
std::string delmoraScoreText(const std::optional<double>& score);

// Reads a result file: at least the five head lines, a line 5 that begins
// with a tab and holds 1..999 descriptions (one that names its number of
// clusters after "Clus.: " names a whole number of at least 2), then 2..N
// data lines numbered 2, 3, ... each with a score (-1..1) or an empty field
// per set; blank lines only at the end.
ReadResult<DelmoraResult> readDelmoraResult(std::string_view bytes);

// One parameter set ("switch") of the run driver: its description and its
// ten fields as the lines of a PAR file hold them.
struct DelmoraParameterSet {
    std::string description;
    std::array<std::string, 10> fields;
};

// "PAR file", then per set its description and fields 1..10, each line
// ended by CR LF.
std::string delmoraParametersText(const std::vector<DelmoraParameterSet>& sets);

inline constexpr const char* kUnexpectedParFile = "The file has unexpected structure!";

// Reads a PAR file: the first line exactly "PAR file", then whole sets of
// eleven lines (blank lines after the last set are ignored), at most 100;
// fields 1, 4 and 5 whole numbers in 0..3, 0..6 and 0..7, field 2 of a
// power transformation (field 1 is 0) a number of at least 0, field 3 (the
// number of clusters) a whole number of at least 2. The texts are
// kept as they stand (a description's distance aside, which takes today's
// spelling), so a file read and written again is the same file.
ReadResult<std::vector<DelmoraParameterSet>> readDelmoraParameters(std::string_view bytes);

}  // namespace kavro
