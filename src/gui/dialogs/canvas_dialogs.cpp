/*
 * Opens the window that goes with a dialog name, for a relevé taken from the application state.
 * The result tells only whether the name is known here: a known name without a valid relevé ID
 * opens nothing and still returns true.
 */
#include "gui/dialogs/canvas_dialogs.h"

#include "core/app/app_state.h"
#include "core/app/releve_window_commands.h"
#include "gui/dialogs/form9.h"
#include "gui/dialogs/releve_form.h"

namespace kavro::gui {

namespace {

// The relevé ID of a display column, 0 when the column holds none.
std::int32_t releveIdAt(const AppState& state, std::int32_t column) {
    const Table& t = state.table;
    // Columns count from 1 and index releveNumbers directly, so releveCount itself is still a
    // valid column.
    if (column < 1 || column > t.releveCount) return 0;
    return t.releveNumbers[column].id;
}

}  // namespace

bool openCanvasDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const CanvasRunner& runner) {
    if (name == "Form") {
        const std::int32_t id = releveWindowReleveId(state);
        if (id > 0) showReleveForm(parent, state, platform, runner, id);
        return true;
    }
    if (name == "Form9") {
        const std::int32_t id = releveIdAt(state, state.releveFidelityPickedReleve);
        if (id > 0) showForm9(parent, state, platform, id);
        return true;
    }
    return false;
}

}  // namespace kavro::gui
