#pragma once
// Commands of the synoptic column analyses: the analysis of constancy
// columns, the average values of the columns, the species sort of the
// synoptic table, the uniqueness of a column and the crispness of the
// division. The windows fill a parameter struct and show what comes back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/command.h"
#include "core/app/command_table.h"
#include "core/export/diagnostic_species.h"
#include "core/platform/number_entry.h"
#include "core/synoptic/columns/column_averages.h"
#include "core/synoptic/columns/constancy_column.h"
#include "core/synoptic/columns/crispness.h"
#include "core/synoptic/columns/uniqueness.h"

namespace kavro {

struct AppState;

// ---- Analysis of Constancy Columns (ConstancyColumnDialog) ----

// The columns as the window numbers them when it opens.
struct ConstancyColumnSetup {
    std::int32_t columns = 0;
    std::vector<std::int32_t> releves;  // 1..columns
};
ConstancyColumnSetup constancyColumnSetup(AppState& state);

// The thresholds and switches as typed.
struct ConstancyThresholdTexts {
    std::string fidelity, frequency, cover, minimumShare;
    bool includeDiagnostic = false;
    bool showReferences = false;
};
// The window's fields from settings lines 20..25.
ConstancyThresholdTexts constancyThresholds(const AppState& state);
// The four threshold fields: 0 fidelity, any finite number (the shared
// fidelity-threshold field); 1 frequency, 2 cover and 3 minimum share, a
// percentage from 0 to 100.
NumberField constancyThresholdField(std::size_t k);
// The thresholds as numbers; nothing when a field does not take its text.
std::optional<ConstancyColumnParams> constancyParams(const ConstancyThresholdTexts& texts, std::int32_t column);

std::optional<ConstancyColumn> refreshConstancyColumn(AppState& state, const ConstancyColumnParams& params);
// Enter in the fidelity or frequency field: the thresholds go to the
// settings first, so the redraw after it colours by them. A field that does
// not take its text leaves its line as it was.
void applyConstancyThresholds(AppState& state, const ConstancyThresholdTexts& texts);
// Cancel and closing: lines 20..25 and the settings file.
void storeConstancyThresholds(AppState& state, Platform& platform, const ConstancyThresholdTexts& texts);
// Mark in the table: the species of these IDs take colour index `colour`.
void markAnalysedSpecies(AppState& state, const std::vector<std::int32_t>& speciesIds, std::int32_t colour);

// ---- Export of diagnostic, constant and dominant species (SpeciesListsExportDialog) ----

struct SpeciesExportParams {
    ConstancyThresholdTexts thresholds;  // the analysis window's, as typed
    std::int32_t column = 1;
    bool allColumns = false;
    SpeciesListOptions options;
    std::string boldDiagnostic = "100", boldConstant = "100", boldDominant = "100";  // as typed
};
// Opening: the lower thresholds of lines 20 and 21 come down to the higher
// ones of lines 41 and 39 where they exceed them; the bold thresholds of
// diagnostic and constant species as lines 41 and 39 hold them.
std::pair<std::string, std::string> openSpeciesListsExport(AppState& state);
// The bold thresholds as typed into lines 41 and 39; a box that does not
// take its text leaves its line as it was.
void storeBoldThresholds(AppState& state, const std::string& diagnostic, const std::string& constant);
// The options with the bold thresholds, nothing after telling which box holds
// what it does not take.
std::optional<SpeciesListOptions> acceptBoldThresholds(UserInterface& ui, const SpeciesExportParams& params);
// The options as the preview draws them while a box is being typed in: a
// threshold its box does not take makes nothing bold.
SpeciesListOptions previewBoldThresholds(const SpeciesExportParams& params);
// The analysis of one column with the options applied to it, for the preview.
std::optional<ConstancyColumn> speciesListsOf(AppState& state, const SpeciesExportParams& params);
// Appends the fragment of the column, or of every column in order, to the
// RTF export file in one step: a cancelled run leaves the file as it was.
bool exportSpeciesLists(AppState& state, Platform& platform, const SpeciesExportParams& params);

// ---- Average values of the columns (ColumnAveragesDialog) ----

// Appends the summary line to the clipboard (clears it first when asked).
std::optional<ColumnAverages> computeColumnAverages(AppState& state, Platform& platform, bool clearClipboard);

// ---- Sort Species in Synoptic Table (SynopticSortDialog) ----

enum class SynopticSortScope { EntireDataset = 0, AllButLastColumn = 1, SingleColumn = 2 };
struct SynopticSortParams {
    SynopticSortScope scope = SynopticSortScope::SingleColumn;
    int criterion = 0;
    std::int32_t column = 1;
    int colour = 9;  // 9: all species
};
// The groups numbered afresh; their number, the columns the dialog offers.
std::int32_t synopticSortColumns(AppState& state);
// True when the table was reordered (false after No, no minimum or Cancel).
bool sortSynopticSpecies(AppState& state, Platform& platform, const SynopticSortParams& params);

// ---- Uniqueness (UniquenessDialog) ----

struct UniquenessParams {
    std::int32_t column = 1;
    std::string cutText;
    bool allColumns = false;
    bool onlyUniqueness = false;  // clipboard: one line per column
    bool clearClipboard = true;
};
struct UniquenessRun {
    std::int32_t columns = 0;      // the groups now
    std::int32_t lastColumn = 0;   // the column the list shows
    std::vector<std::string> lines;
};
// The cut level's preset: settings line 20 in general number form.
std::string uniquenessCutPreset(const AppState& state);
std::int32_t uniquenessColumns(AppState& state);
// Nothing when the column no longer exists, or the "Fidelity cut level:" box
// holds no number (told in a message).
std::optional<UniquenessRun> computeUniqueness(AppState& state, Platform& platform, const UniquenessParams& params);

// ---- Crispness of Classification (CrispnessDialog) ----

Crispness refreshCrispness(AppState& state);
void copyCrispnessList(Platform& platform, const std::vector<std::string>& listLines);

// The menu items, in the Synoptic Table menu after the combined table.
void appendColumnAnalysisMenu(std::vector<MenuEntry>& table, const std::string& menu);
// The Sorting menu's item, which opens the same sort dialog.
GuiRequest openSynopticSpeciesSort(AppState& state, Platform& platform);

}  // namespace kavro
