#pragma once
// What a command hands back to the window that ran it. A command changes
// the state and asks its questions through the platform; it never paints.
// The runner redraws once afterwards and acts on the request.

#include <functional>
#include <memory>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;
struct AssociationResult;

// What the GUI must do after a command besides redrawing from the state.
struct GuiRequest {
    bool quit = false;        // end the program now (settings already written)
    int optionsTab = -1;      // open the Options dialog on this tab, modeless
    bool focusOptionsOk = false;
    // A window of the GUI to show ("FidelityMeasureTestDialog", "ProgramInfoDialog", "OptimalIntervalWindow"); "" for none.
    std::string dialog;
    // Open and Append: the save question or the file dialog was cancelled,
    // nothing changed.
    bool cancelled = false;
    // Open: the table in memory was replaced by the file's table.
    bool tableReplaced = false;
    // An association result for the association window, which shows its
    // own copy (core/similarity/association_result.h).
    std::shared_ptr<const AssociationResult> association{};
};

// A menu item's or a button's command.
using Command = std::function<GuiRequest(AppState&, Platform&)>;

// How the runner makes Retry of the error dialog safe for a command.
enum class RetryPolicy {
    // The runner keeps a copy of the state and puts it back before the
    // retry; when the table is too large to copy cheaply, Retry is not offered.
    RestoreState,
    // The command changes nothing it reads (a web page, a dialog opened):
    // it may simply run again.
    Rerun,
    // Never offered.
    None,
};

// What the runner does around a command.
struct RunOptions {
    RetryPolicy retry = RetryPolicy::RestoreState;
    // The command can change what the canvas shows: redraw once after it.
    bool redraw = true;
};

}  // namespace kavro
