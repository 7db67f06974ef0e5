#pragma once
// The settings file kavro.ini: 200 positional lines in the program folder,
// the first 121 with a key in front of the value. Line k is settings[k].

#include <string>
#include <string_view>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

inline constexpr int kLabelledSettingsLines = 121;
inline constexpr std::size_t kMaxSettingValueLength = 1000;
inline constexpr const char* kSettingsFileName = "kavro.ini";

// Settings lines the shell reads or writes by number.
namespace line {
inline constexpr int recentFile1 = 1;
inline constexpr int currentDirectory = 5;
inline constexpr int speciesColourIndex = 6;
inline constexpr int releveColourIndex = 7;
inline constexpr int mergeColourIndex = 8;
inline constexpr int fidelityType = 11;
inline constexpr int displayScale = 27;
inline constexpr int percentageDisplayTable = 31;
inline constexpr int userTime = 32;
inline constexpr int tableFontName = 33;
inline constexpr int tableFontSize = 34;
inline constexpr int tableFontBold = 35;
inline constexpr int separatorHierarchyOn = 36;
inline constexpr int separatorHierarchyLevel = 37;
inline constexpr int speciesInfoDataFirstChar = 44;  // also the table's bold switch at start
inline constexpr int releveDimension = 52;
inline constexpr int speciesDimension = 53;
inline constexpr int decimalSeparatorTested = 74;
inline constexpr int userDefinedScale = 75;
inline constexpr int fetSignificanceLevel = 77;
inline constexpr int nWithinHigherLevel = 83;
// Web addresses of the Help menu (lines without a key, carried through by
// older files as empty lines; empty means the built-in address).
inline constexpr int mainWebPage = 122;
inline constexpr int helpContentsPage = 123;
inline constexpr int mouseHelpPage = 124;
inline constexpr int fidelityInfoPage = 125;
inline constexpr int turbovegPage = 126;
inline constexpr int dmapPage = 127;
inline constexpr int pcOrdPage = 128;
inline constexpr int mulvaPage = 129;
inline constexpr int downloadPage = 130;
}  // namespace line

// The key written in front of line k (1..121, ending in "::"); "" for other lines.
std::string_view settingsKey(int line);

// programFolder + "/kavro.ini".
std::string settingsFilePath(const AppState& state);

// Text tests of the settings: the leading number of a value (0 when it does
// not begin with one), whether the whole value is a number (empty counts as
// 0), and whether it is blank (sorts before three blanks).
double settingNumber(std::string_view value);
bool settingIsNumber(std::string_view value);
bool settingIsBlank(std::string_view value);

// Reads the settings file into state.settings, then applies the defaults and
// sets the derived state: limits (the arrays are resized only while the
// table is empty), fidelity values, canvas font, selectors, working folder,
// recent-file items, cover scale, menus. A missing, short or long file reads
// with defaults for what is missing. Reports nothing.
void otevini(AppState& state, Platform& platform);

// Refreshes the live lines from the state and writes the 200 lines (CR LF)
// through a temporary file and a rename. A failure is told once per run;
// returns whether the file was written.
bool vajicka(AppState& state, Platform& platform);

// Moves path to the top of the recent files (lines 1..4): an entry equal to
// it moves up, otherwise the oldest drops off.
void moveToRecentFiles(AppState& state, const std::string& path);
// The same, then writes and rereads the settings (recent-file items, limits).
void rememberRecentFile(AppState& state, Platform& platform, const std::string& path);

// Caption of File-menu item 41..44 for a recent file, relative to the working
// folder: "&k  " + the shortened path; "" when the item is to be hidden.
std::string recentFileCaption(int k, const std::string& path, const std::string& currentFolder);

// Seconds that the program has run over all runs: line 32 plus this session.
double runningTotal(const AppState& state, Platform& platform);

// Value of the separator-level selector (list index 0..5, level = index + 1):
// stores line 37 and redraws.
void selectSeparatorLevel(AppState& state, int listIndex);

}  // namespace kavro
