/*
 * Joins the areas' dialog lists into one table on first use and opens windows from it by name,
 * handing the entry found a context made for that call.
 */
#include "gui/dialog_registry.h"

#include "gui/main_window.h"

namespace kavro::gui {

const DialogList& dialogRegistry() {
    static const DialogList registry = [] {
        DialogList all;
        for (DialogList (*list)() :
             {&MainWindow::ownDialogs, &bealsDialogs, &canvasDialogs, &classificationDialogs, &ecologyDialogs,
              &exportDialogs, &groupsDialogs, &headDialogs, &importDialogs, &indicatorDialogs, &selectionDialogs,
              &similarityDialogs, &sortingDialogs, &speciesDialogs, &synopticDialogs}) {
            DialogList part = list();
            all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        }
        return all;
    }();
    return registry;
}

const DialogEntry* findDialog(std::string_view name) {
    // The first match wins, so a later entry with the same name is not found. The pointer stays
    // valid because the static table is not changed once built.
    for (const DialogEntry& entry : dialogRegistry())
        if (entry.name == name) return &entry;
    return nullptr;
}

bool openDialog(std::string_view name, QWidget* parent, AppState& state, Platform& platform, const Runner& runner) {
    const DialogEntry* entry = findDialog(name);
    if (!entry) return false;
    entry->open(DialogContext{parent, state, platform, runner});
    // True says only that an entry was found; its opener may still have shown nothing.
    return true;
}

}  // namespace kavro::gui
