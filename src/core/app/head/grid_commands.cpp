/*
 * Turns the two grid spacings typed in a dialog into a grid-cell value for the relevés and stores
 * these as short headers. The spacings are checked first, then the position fields and the header
 * data file, and only a finished computation changes the table. The return value tells the dialog
 * whether to close, not whether anything was stored.
 */
#include "core/app/head/grid_commands.h"

#include "core/app/app_state.h"
#include "core/app/head/head_commands.h"
#include "core/app/table/work_files.h"
#include "core/header/grid_cells.h"
#include "core/header/header_fields.h"
#include "core/platform/number_entry.h"

namespace kavro {

bool storeGridCellNumbers(AppState& state, Platform& platform, const GridCellParams& params) {
    // The latitude is checked first; when it is refused, the longitude is not looked at, so the
    // user gets one complaint at a time.
    if (!acceptNumber(platform.ui, params.latitudeMinutes, gridSpacingField("Latitude (')")) ||
        !acceptNumber(platform.ui, params.longitudeMinutes, gridSpacingField("Longitude (')")))
        return false;
    const auto latitude = gridSpacingSeconds(params.latitudeMinutes);
    const auto longitude = gridSpacingSeconds(params.longitudeMinutes);
    if (!latitude || !longitude) return false;
    if (!findGridCoordinateFields(state.headerFieldTable).found()) {
        platform.ui.messageBox("Header has no information about relev\xE9 geographical position!", MsgButtons::Ok,
                               MsgIcon::Critical, "Program Info");
        // No other spacing could help here, so the dialog is done, as it is when the data file
        // can't be read.
        return true;
    }
    const auto data = HeaderDataFile::open(headerDataWorkFile(state));
    if (!data.ok()) {
        platform.ui.messageBox("The header data file cannot be read.", MsgButtons::Ok, MsgIcon::Critical,
                               "Program Info");
        return true;
    }
    GridCellOptions options;
    options.latitudeSeconds = *latitude;
    options.longitudeSeconds = *longitude;
    options.perGroup = params.perGroup;
    options.cut = {state.selectors.separatorHierarchy, state.selectors.separatorLevelIndex + 1};
    std::optional<GridCellResult> result;
    {
        // The inner block ends the progress scope before the result is used.
        ProgressScope scope(platform.ui, "Geographical Position Index");
        result = gridCellNumbers(state.table, state.headerFieldTable, *data.staged, options, scope.callback());
    }
    if (!result) return true;
    Table& t = state.table;
    // Group numbers are taken over whether or not perGroup is set.
    for (std::int32_t j = 1; j <= t.releveCount; ++j)
        t.releveGroupNumbers[static_cast<std::size_t>(j)] = result->groupNumbers[static_cast<std::size_t>(j)];
    installShortHeaderValues(state, result->valuesById, false);
    return true;
}

}  // namespace kavro
