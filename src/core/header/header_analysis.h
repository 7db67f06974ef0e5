#pragma once
// Header data analysis: the categories of one header field (or of the short
// headers) among the relevés of one colour, counted there and among all
// other relevés, with the binomial deviate of each category's share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro {

inline constexpr std::int32_t kMaxHeaderCategories = 1000;

struct HeaderCategory {
    std::string text;            // as read, blanks included
    std::int32_t selected = 0;   // a
    std::int32_t others = 0;     // b
    std::optional<double> u;     // empty when every relevé is selected
};

struct HeaderAnalysisOptions {
    int colourIndex = 0;        // the selected relevés' colour index
    bool shortHeaders = false;  // else the header field `field`
    std::int32_t field = 0;     // 1-based
};

struct HeaderAnalysis {
    std::int32_t selectedCount = 0;  // Np
    std::int32_t releveCount = 0;    // N
    std::vector<HeaderCategory> categories;  // in order of first occurrence among the selected
    bool tooManyCategories = false;
};

// |a - e| - 0.5 over the binomial standard deviation; nothing when the
// variance is 0 (every relevé selected, or none).
std::optional<double> categoryDeviate(std::int32_t a, std::int32_t b, std::int32_t selectedCount,
                                      std::int32_t releveCount);

// Each relevé's text is read once. `data` may be null for short headers.
// Nothing when cancelled.
std::optional<HeaderAnalysis> analyseHeaderCategories(const Table& t, const HeaderFieldTable& fields,
                                                      const HeaderDataFile* data,
                                                      const HeaderAnalysisOptions& options,
                                                      const ProgressReport& report = {});

// u to one decimal, " 3.4", " .5", "-.7", " 0.0" (0 for an empty u).
std::string deviateText(std::optional<double> u);

// The result list: title lines, totals, one line per category in
// ascending order with letter case ignored.
std::vector<std::string> headerAnalysisLines(const HeaderAnalysis& analysis);

// The result lines completed with full syntaxon names from a names file
// (code in characters 1-9, name in 10-109). A line's whole category is
// matched against the codes, both trimmed. Nothing when the file has more
// than maxLines lines.
std::optional<std::vector<std::string>> withSyntaxonNames(const std::vector<std::string>& lines,
                                                          std::string_view namesFile, std::int64_t maxLines);

// The report as an RTF fragment; title: "Header data analysis for " + the
// rest. Every data text is escaped.
std::string headerAnalysisRtf(const std::vector<std::string>& lines, std::string_view titleRest);

}  // namespace kavro
