#pragma once
// Every item of the main window's menu bar, by its name ("file(0)"), with
// its caption, shortcut and command. The GUI builds its menus from this
// table and runs each item's command through its one runner.
//
// To add an item, add one entry to the table in command_table.cpp at the
// place it takes in its menu: its id, the id of its menu, the caption, the
// shortcut and the command. A command is a function
// GuiRequest f(AppState&, Platform&); a dialog item returns
// GuiRequest{.dialog = "FormNN"} and the GUI opens that window.
//
// Captions, enabled and visible states that commands compute at run time
// live in state.shell.menuItems under the same id; a checked item reads its
// check mark from the state through `checked`.

#include <span>
#include <string>
#include <string_view>

#include "core/app/command.h"

namespace kavro {

enum class EntryKind { Menu, Item, Separator };

using StateQuery = bool (*)(const AppState&);

struct MenuEntry {
    EntryKind kind = EntryKind::Item;
    std::string id;          // "file(0)"; top-level menus are "menu(0)".."menu(12)"
    std::string parent;      // the id of the menu it is in; "" for a top-level menu
    std::string caption;     // Windows-1250, "&" before the access key
    std::string shortcut;    // "Ctrl+O", "Shift+Ins"; "" for none
    // Items: runs on a click. Menus: runs when the menu opens (may be empty).
    Command command;
    StateQuery checked = nullptr;  // set for a checkable item
    StateQuery enabled = nullptr;  // set where the state decides it
    RunOptions options;
};

// Builders of the table's entries, also for the modules that list a menu of
// their own (appendSortingMenu, appendSynopticMenu, ...).
MenuEntry menuItem(std::string id, std::string parent, std::string caption, std::string shortcut, Command command,
                   RunOptions options = {});
// A menu; onOpen runs when it opens and redraws nothing.
MenuEntry menuFolder(std::string id, std::string parent, std::string caption, Command onOpen = {});
MenuEntry menuSeparator(std::string parent);
MenuEntry checkable(MenuEntry e, StateQuery checked);
MenuEntry enabledBy(MenuEntry e, StateQuery enabled);

// The whole menu bar in display order; a menu comes before its items.
std::span<const MenuEntry> commandTable();
// The entry with this id, or nothing.
const MenuEntry* findMenuEntry(std::string_view id);

// Runs the entry's command directly (no guard, no redraw): for tests and
// for callers that already run under the runner.
GuiRequest runMenuEntry(std::string_view id, AppState& state, Platform& platform);

}  // namespace kavro
