#pragma once
// Commands of the TURBOVEG XML import and its header-field choice, the
// header data import for a loaded table, the conversion of short cuts into
// full names, and the check-list settings. Every import reads the whole
// file into a staged table first; the table in memory is replaced only
// after that and after the save question, so a cancel or a refused file
// leaves it as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/turboveg_cornell/checklist.h"
#include "core/import/turboveg_cornell/header_import.h"
#include "core/import/import_problem.h"
#include "core/import/turboveg_cornell/xml_header_chooser.h"
#include "core/app/command.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;
struct Table;

// Puts an imported table into memory as a new table, as Open does
// (installNewTable): the previous table's header work files go first (they
// do not describe the new relevés), and with them its groups, header
// layout, layer view and undo backup. The table counts as unsaved and has
// no table file (leaveWithoutTableFile): the caption names sourcePath, the
// file it was imported from, and Save proposes a name beside it.
void installImportedTable(AppState& state, UserInterface& ui, Table&& table, const std::string& sourcePath);

// Shows a refused file's message ("Program Info", critical icon); nothing for a cancel.
void showImportProblem(UserInterface& ui, const ImportProblem& problem);

// Captions of the progress box that the import manager shares.
inline constexpr const char* kTestHeaderCaption = "Test Header Data";
inline constexpr const char* kHeaderImportCaption = "Import Header Data from TURBOVEG Files";

// --- TURBOVEG XML -----------------------------------------------------------

// What the header-field dialog works on after an import.
struct XmlImportSession {
    bool imported = false;    // false: cancelled or refused, the table unchanged
    std::string path;         // the file the table came from; Finish reads it again
    XmlHeaderChoice choice;   // offered fields, the relevé-number field preselected
};

// File > Import > Table > from TURBOVEG XML Format File.
XmlImportSession importTurbovegXml(AppState& state, Platform& platform);

// "&Finish" of the header-field dialog: re-reads the file it was opened with
// and only then writes both header work files. True when written.
bool finishXmlHeaders(AppState& state, Platform& platform, const XmlImportSession& session);

// --- Check list ------------------------------------------------------------

CheckListLayout checkListLayout(const AppState& state);
void storeCheckListLayout(AppState& state, const CheckListLayout& layout);
// The width boxes of the Check List Import tab (0 "ID Number", 1
// "Abbreviation", 2 "Species Name"): a whole number of characters from 1 to
// the widest field the structure test allows.
NumberField checkListWidthField(int box);
// A width as typed into its settings line; false, the line as it was, when
// the box does not take the text.
bool storeCheckListWidth(AppState& state, int box, std::string_view text);
// The check list of the settings, or "" when none is set (one character or none).
std::string checkListPath(const AppState& state);
// The silent structure test of the check list the settings name; a rejected
// list is taken out of the settings. True when a usable check list is set.
bool acceptCheckList(AppState& state);
// Expands the abbreviations of the table in memory by the check list of the
// settings; nothing without one. Returns false after telling the user when
// the list cannot be read.
bool expandAbbreviations(AppState& state, Platform& platform);

// --- Header data import of a loaded table ---------------------------------

struct HeaderImportDialog {
    int step = 0;                                  // presses of "Continue >"
    std::string fileLine = "No header data files are available...";
    std::optional<HeaderFileTest> test;            // the pair chosen last
    std::optional<HeaderConnection> connection;    // the last "&Test"
};

// Opens the file dialog and tests the chosen pair; false when cancelled.
bool chooseHeaderFiles(AppState& state, Platform& platform, HeaderImportDialog& dialog, const std::string& title);
// "&Test": how many records find their relevé, how many relevés find none.
void testHeaderDialog(AppState& state, Platform& platform, HeaderImportDialog& dialog);
// "Continue >": step 1 asks for the files; later steps import. True when the dialog is to close.
bool continueHeaderImport(AppState& state, Platform& platform, HeaderImportDialog& dialog);

// --- Menu items: each opens its window, which runs the commands above ----------

inline GuiRequest importTurbovegXmlMenu(AppState&, Platform&) { return GuiRequest{.dialog = "TurbovegXmlImportDialog"}; }
inline GuiRequest importManagerMenu(AppState&, Platform&) { return GuiRequest{.dialog = "ImportManagerDialog"}; }
inline GuiRequest fullSpeciesNamesMenu(AppState&, Platform&) { return GuiRequest{.dialog = "FullSpeciesNamesDialog"}; }
inline GuiRequest importTurbovegHeaderMenu(AppState&, Platform&) { return GuiRequest{.dialog = "HeaderDataImportDialog"}; }

}  // namespace kavro
