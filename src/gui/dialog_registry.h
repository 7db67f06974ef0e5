#pragma once
// The one table of the windows a command asks for by name
// (GuiRequest::dialog): each entry names its window, says how it opens and
// opens it. The main window looks a request's name up here; a window joins
// with one line in its area's list.

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "core/platform/platform.h"
#include "gui/command_runner.h"
#include "gui/window_helpers.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// What an opener is handed: the main window as parent, the state, the
// platform and the main window's runner.
struct DialogContext {
    QWidget* parent;
    AppState& state;
    Platform& platform;
    const Runner& runner;
};

enum class DialogOpening {
    Modal,     // runs until it is closed; the request waits for it
    Modeless,  // made anew each time and shown
    Kept,      // one instance: an open (or kept hidden) one comes forward
};

struct DialogEntry {
    std::string_view name;  // as GuiRequest::dialog names it
    DialogOpening opening;
    std::function<void(const DialogContext&)> open;
};

using DialogList = std::vector<DialogEntry>;

inline QString dialogObjectName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The common shapes. A window with steps of its own (a file chosen first, a
// load that may refuse) gives an opener of its own.

// Made on the stack and run with exec(), centred on the screen where asked.
template <class Dialog>
DialogEntry modalDialog(std::string_view name, bool centre = false) {
    return {name, DialogOpening::Modal, [centre](const DialogContext& c) {
                Dialog dialog(c.state, c.platform, c.runner, c.parent);
                if (centre) centreOnScreen(&dialog);
                dialog.exec();
            }};
}

// Made anew and shown; where asked also centred and brought forward.
template <class Dialog>
DialogEntry modelessDialog(std::string_view name, bool centre = false) {
    return {name, DialogOpening::Modeless, [centre](const DialogContext& c) {
                auto* dialog = new Dialog(c.state, c.platform, c.runner, c.parent);
                dialog->show();
                if (!centre) return;
                centreOnScreen(dialog);
                dialog->raise();
                dialog->activateWindow();
            }};
}

// One instance, found among the parent's children by its object name (the
// entry's name unless given): made when there is none, centred where asked,
// and brought forward (showDialogOnce).
template <class Dialog>
DialogEntry keptDialog(std::string_view name, bool centre = true, std::string_view objectName = {}) {
    const QString object = dialogObjectName(objectName.empty() ? name : objectName);
    return {name, DialogOpening::Kept, [object, centre](const DialogContext& c) {
                showDialogOnce<Dialog>(object, c.parent, c.state, c.platform, c.runner, centre);
            }};
}

// Every window, the areas' lists one after another.
const DialogList& dialogRegistry();
// The entry of that name; null when none names it.
const DialogEntry* findDialog(std::string_view name);
// Opens the window of that name; false when no entry names it.
bool openDialog(std::string_view name, QWidget* parent, AppState& state, Platform& platform, const Runner& runner);

// The lists of the areas, each defined in its folder under src/gui/dialogs/.
DialogList bealsDialogs();
DialogList canvasDialogs();
DialogList classificationDialogs();
DialogList ecologyDialogs();
DialogList exportDialogs();
DialogList groupsDialogs();
DialogList headDialogs();
DialogList importDialogs();
DialogList indicatorDialogs();
DialogList selectionDialogs();
DialogList similarityDialogs();
DialogList sortingDialogs();
DialogList speciesDialogs();
DialogList synopticDialogs();

}  // namespace kavro::gui
