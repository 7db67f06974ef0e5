#pragma once
// Head > Header Data Histogram (and the species-group window's "Header data
// analysis"): the header data analysis window's commands. None of them
// changes the table.

#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

struct HeaderAnalysisParams {
    bool shortHeaders = false;  // "Short headers", else "Long headers"
    std::int32_t field = 0;     // the chosen header field, 1-based; 0 none
};

enum class HeaderAnalysisStatus { Done, NoFields, NoField, NoData, TooManyCategories, Cancelled };

struct HeaderAnalysisRun {
    HeaderAnalysisStatus status = HeaderAnalysisStatus::Done;
    std::vector<std::string> lines;  // the result list when Done
};

// Continue: the categories among the relevés of the relevé colour chosen
// in the main window against all the others.
HeaderAnalysisRun runHeaderAnalysis(const AppState& state, Platform& platform, const HeaderAnalysisParams& params);

// Syntaxon: asks for the full syntaxa names file and completes the lines;
// nothing when cancelled or unreadable.
std::optional<std::vector<std::string>> addSyntaxonNames(const AppState& state, Platform& platform,
                                                         const std::vector<std::string>& lines);

// Where the window was opened from: the species-group window passes its
// group's name, the Head menu nothing.
struct HeaderReportTitle {
    std::optional<std::string> groupName;
};

// Add to selected RTF: appends the report to the RTF export file and says
// so; a failed append is told instead. True when it was appended.
bool addHeaderAnalysisToRtf(AppState& state, Platform& platform, const std::vector<std::string>& lines,
                            const HeaderReportTitle& title);

}  // namespace kavro
