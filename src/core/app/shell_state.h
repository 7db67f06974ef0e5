#pragma once
// State of the application shell that the main window shows: the canvas font,
// the recent-file items, menu captions and enabled states, the running clock.
// The GUI mirrors it after every command.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace kavro {

struct CanvasFont {
    std::string name = "Courier New";
    double size = 9.75;
    bool bold = false;
};

struct MenuItemState {
    std::string caption;
    bool enabled = true;
    bool visible = true;
    bool operator==(const MenuItemState&) const = default;
};

// Top-level menus of the main window, in menu-bar order.
enum TopMenu : int {
    MenuFile = 0, MenuEdit, MenuSpecies, MenuReleves, MenuTable, MenuHead, MenuSorting,
    MenuSeparators, MenuSynoptic, MenuIndicators, MenuAnalysis, MenuSimulation, MenuHelp,
    kTopMenuCount
};

struct ShellState {
    CanvasFont canvasFont;

    // File-menu items 41..44 (the recent files), built by the settings reader.
    std::array<MenuItemState, 4> recentFileItems{};

    // Menu items whose caption, enabled or visible state the core decides,
    // by item id (see menu_commands.h for the ids). Items not listed keep
    // the state the main window gives them.
    std::map<std::string, MenuItemState> menuItems;
    std::array<bool, kTopMenuCount> topMenusEnabled{true, true, true, true, true, true, true,
                                                    true, true, true, true, true, true};
    // Canvas font name set aside while the Matching view is on.
    std::string savedCanvasFontName;
    bool matchingViewOn = false;

    // Running clock: seconds-since-midnight readings.
    double sessionStartTime = 0.0;
    double timerWrapMark = 0.0;
    int iconFrame = 0;
    std::string totalTimeLabel = "Total time: ";
    // The clock stands still while a cluster engine runs.
    bool clockPaused = false;
    // Move Selected Relevé to the End of Table: on until its 20 s time-out.
    int moveToEndMode = 0;

    // The path the last file dialog or recent-file item handed to a reader.
    std::string chosenTablePath;
    // Installed program file (for its date) and the application help file.
    std::string programFile;
    std::string helpFile;
    // Current RTF export file (File > Export > "Current File: ...").
    std::string rtfExportFile;
    // File > Export > Table: the kind last chosen (0 RTF .. 4 text files).
    int tableExportKind = 0;

    std::int32_t speciesDataWidth = 3;
    std::int32_t speciesNameWidth = 20;
    std::int32_t backgroundContrast = 255;

    // A failed write of the settings file is told once per run.
    bool settingsWriteFailureTold = false;
    // The decimal-separator question was answered in this run ("1" declined
    // or failed, "2" accepted); kept in settings line 74 across runs.
    std::string decimalSeparatorAnswer;
};

}  // namespace kavro
