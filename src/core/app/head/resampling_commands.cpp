/*
 * Recolours and regroups relevés by stratified resampling, and numbers geographical grid cells
 * into the short headers. Both commands go the same way: they check the input, open the header
 * data work file, compute a separate result under a progress scope, and change the table only when
 * that result exists. The resampling can finish by running the grid command with its own spacings.
 * The undo backup is taken once, on opening the dialog.
 */
#include "core/app/head/resampling_commands.h"

#include <cmath>
#include <limits>

#include "core/app/app_state.h"
#include "core/app/head/head_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/header/grid_cells.h"
#include "core/header/header_fields.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

void tell(Platform& platform, const std::string& text) {
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Information, "Program Info");
}

std::optional<HeaderDataFile> openHeaderData(const AppState& state, Platform& platform) {
    auto read = HeaderDataFile::open(headerDataWorkFile(state));
    if (!read.ok()) {
        platform.ui.messageBox("The header data file cannot be read.", MsgButtons::Ok, MsgIcon::Critical,
                               "Program Info");
        return std::nullopt;
    }
    // Moved out of the local result, so the caller owns the opened file.
    return std::move(*read.staged);
}

// Each spacing box is refused by its caption, as the grid dialog's are.
bool spacingsRefused(Platform& platform, const std::string& latitudeMinutes, const std::string& longitudeMinutes) {
    // The first refusal ends the check: with both spacings wrong, only the latitude is reported.
    return !acceptNumber(platform.ui, latitudeMinutes, gridSpacingField("Latitude (')")) ||
           !acceptNumber(platform.ui, longitudeMinutes, gridSpacingField("Longitude (')"));
}

ColourEntry noColour() { return {releveSelectorEntries()[0].colour, 0}; }

}  // namespace

GuiRequest openStratifiedResampling(AppState& state) {
    // Without relevés this returns before the backup, so an empty table does not cause one to be
    // taken.
    if (state.table.releveCount < 1) return {};
    takeUndoBackup(state);
    return GuiRequest{.dialog = "StratifiedResamplingDialog"};
}

NumberField resamplingKeepField() {
    return NumberField("No. of relev\xE9s/pars.", 0, std::numeric_limits<std::int32_t>::max());
}

bool runStratifiedResampling(AppState& state, Platform& platform, const ResamplingParams& params) {
    // What the dialog holds is checked first, so that a refusal does not follow a question already answered.
    if (spacingsRefused(platform, params.latitudeMinutes, params.longitudeMinutes)) return false;
    // A fraction is accepted here and rounded further down: 2.5 keeps 2, while 3.5 keeps 4.
    const std::optional<double> keep = acceptNumber(platform.ui, params.keep, resamplingKeepField());
    if (!keep) return false;
    const auto entries = releveSelectorEntries();
    // The test for negatives comes first because -1 means no choice, and the index is used
    // unsigned from there on.
    if (params.colourIndex < 0 || static_cast<std::size_t>(params.colourIndex) >= entries.size()) {
        tell(platform, "Please choose a colour from the list.");
        return false;
    }
    // Asked only for resampling within groups, whose limits come from the separators passed in
    // options.cut. Any answer but Yes ends the command with nothing changed.
    if (params.criteria.withinGroups &&
        platform.ui.messageBox(" Is your file sorted by Syntaxon codes and \r\n are different Syntaxon codes "
                               "restricted by separators?",
                               MsgButtons::YesNo, MsgIcon::Question, "Program Info") != MsgResult::Yes)
        return false;
    if (const auto missing = missingResamplingField(state.headerFieldTable, params.criteria)) {
        tell(platform, "Header data are without necessary information!\r\n The field: " + *missing + " is missing!");
        return false;
    }
    const auto data = openHeaderData(state, platform);
    if (!data) return false;

    ResamplingOptions options;
    options.criteria = params.criteria;
    // Halves go to the even neighbour; the field's top, a whole number, stays in range.
    options.keep = static_cast<std::int32_t>(roundHalfEven(*keep));
    // Dereferenced without a test: this relies on spacingsRefused having accepted the same two
    // texts above.
    options.latitudeSeconds = *gridSpacingSeconds(params.latitudeMinutes);
    options.longitudeSeconds = *gridSpacingSeconds(params.longitudeMinutes);
    options.cut = {state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    options.surplus = {entries[static_cast<std::size_t>(params.colourIndex)].colour, params.colourIndex};
    options.none = noColour();
    options.smallGroupRule = params.smallGroupRule;
    std::optional<ResamplingResult> result;
    {
        ProgressScope scope(platform.ui, "Stratified Resampling");
        result = stratifiedResampling(state.table, state.headerFieldTable, *data, options, platform.clock,
                                      scope.callback());
    }
    // The table has not been touched up to here, so stopping needs no undoing.
    if (!result) return false;
    Table& t = state.table;
    // Relevé arrays are indexed by the 1-based relevé number. Only slots 1 to releveCount are
    // copied, so slot 0 keeps its value.
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const auto k = static_cast<std::size_t>(j);
        t.releveColours[k] = result->colours[k];
        t.releveGroupNumbers[k] = result->groupNumbers[k];
    }
    state.tableModified = true;
    // The outcome is ignored on purpose of the return value: the new colours are already stored,
    // so the resampling counts as done even if, say, the coordinate fields are missing and no grid
    // numbers are written.
    if (params.gridToShortHeaders) runGridSpacingTest(state, platform, params.latitudeMinutes, params.longitudeMinutes);
    // Comes after both the colours and the optional short headers, so the rows are built from the
    // final values.
    rebuildHeaderRows(state);
    return true;
}

bool runGridSpacingTest(AppState& state, Platform& platform, const std::string& latitudeMinutes,
                        const std::string& longitudeMinutes) {
    if (spacingsRefused(platform, latitudeMinutes, longitudeMinutes)) return false;
    const auto latitude = gridSpacingSeconds(latitudeMinutes);
    const auto longitude = gridSpacingSeconds(longitudeMinutes);
    // The layout alone answers this, so a header without coordinates is refused before the data
    // file is opened.
    if (!findGridCoordinateFields(state.headerFieldTable).found()) {
        platform.ui.messageBox("Header has no information about relev\xE9 geographical position!", MsgButtons::Ok,
                               MsgIcon::Critical, "Program Info");
        return false;
    }
    const auto data = openHeaderData(state, platform);
    if (!data) return false;
    GridCellOptions options;
    options.latitudeSeconds = *latitude;
    options.longitudeSeconds = *longitude;
    options.perGroup = true;
    options.cut = GroupCut{};  // every separator starts the numbering again
    std::optional<GridCellResult> result;
    {
        ProgressScope scope(platform.ui, "Geographical Grid Spacing Test");
        result = gridCellNumbers(state.table, state.headerFieldTable, *data, options, scope.callback());
    }
    if (!result) return false;
    installShortHeaderValues(state, result->valuesById, false);
    return true;
}

int steppedResamplingColour(int index, bool backwards) {
    // Entries run from 0 to 7. Forward goes round through 0 (6, 7, 0, 1); backwards skips it, so
    // both 1 and 0 lead to 7, and 5 leads to 4.
    if (!backwards) return (index + 1) % 8;
    return index <= 1 ? 7 : index - 1;
}

}  // namespace kavro
