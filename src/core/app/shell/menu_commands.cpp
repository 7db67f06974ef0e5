/*
 * Keeps the captions and the enabled and visible flags of menu items as data in
 * state.shell.menuItems, keyed by item id, and answers several menu commands. Captions are built
 * from the current state at two moments: when a menu opens, through topMenuOpened and its helpers,
 * and after a colour selector changes, through the colour functions. Entering and leaving the
 * Matching view work as a pair that shares the saved font name and the matchingViewOn flag. The
 * commands at the end either change the state directly or return a GuiRequest that tells the
 * window what to open.
 */
#include "core/app/shell/menu_commands.h"

#include <cmath>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/util/text_case.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/table_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Captions are CP1250 bytes, where E9 is the accented e. A hex escape takes in every hex digit
// after it, so a letter from a to f directly behind it would need a split literal; the s here ends
// it.
const std::string kReleves = "Relev\xE9s";

void setCaption(AppState& state, const std::string& id, std::string caption) {
    state.shell.menuItems[id].caption = std::move(caption);
}

void setEnabled(AppState& state, const std::string& id, bool enabled) {
    state.shell.menuItems[id].enabled = enabled;
}

bool isConstancyOrFidelityView(int type) { return type == 1 || type == 2 || type == 4; }

// Items the Matching view takes out of reach.
const std::array<const char*, 6> kMatchingDisabledItems = {
    "barvsnim", "randsele", "markrele(0)",
    "markrele(1)", "pribsnim", "analysis.beals"};

// Lists the levels from the current one up to 6: level 4 gives "Separators 4, 5, 6" and level 6
// just "Separators 6". The item is enabled only while the separator hierarchy is on.
void separatorsMenu(AppState& state) {
    const int level = state.currentSeparatorLevel();
    std::string levels;
    for (int l = level; l <= 6; ++l) levels += (levels.empty() ? "" : ", ") + std::to_string(l);
    auto& selected = state.shell.menuItems["delsep(0)"];
    selected.caption = "Separators " + levels;
    selected.enabled = state.selectors.separatorHierarchy;

    const std::string number = currentReleveNumber(state);
    // A number that does not read as above zero shows as "---" in both captions. Otherwise the
    // second number follows in brackets, as in "12 (305)".
    const bool known = readLeadingNumber(number) > 0.0;
    const std::string which =
        known ? number + " (" + currentReleveSecondNumber(state) + ")" : std::string("---");
    setCaption(state, "delsep(2)", "from Relev\xE9 No. " + which);
    setCaption(state, "delsep(3)", "to Relev\xE9 No. " + which);
}

void relevesMenu(AppState& state) {
    const std::string colour = releveColourCaps(state);
    setCaption(state, "relcol(0)", "&" + colour);
    setCaption(state, "listshor", colour + " Group Relev\xE9 List");
    const Table& table = state.table;
    const std::int32_t row = state.view.currentSpeciesRow;
    // Rows count from 1, so row 0 means no species. In that case "pribsnim" keeps the caption and
    // state it had, while the two colour captions above are already written.
    if (row < 1 || row >= static_cast<std::int32_t>(table.speciesRecords.size())) return;
    const std::string name = trim(table.speciesRecords[static_cast<std::size_t>(row)].name);
    // The enabled flag is decided anew at each opening by whether the current species has a name,
    // whatever was stored before.
    auto& item = state.shell.menuItems["pribsnim"];
    if (!name.empty()) {
        item.enabled = true;
        item.caption = toUpperCp1250(name) + " Relev\xE9 List";
    } else {
        item.enabled = false;
        item.caption = "Relev\xE9 List (No " + kReleves + ")";
    }
}

// The Interspecific Associations and Co-occurring Species submenus name the
// current species as the status bar does, whatever made it current.
void currentSpeciesSubmenus(AppState& state) {
    const Table& t = state.table;
    // With no species shown both captions stay as they were. With species shown but a current row
    // out of range, the captions are still rewritten, with an empty name.
    if (t.shownSpeciesCount < 1) return;
    const std::int32_t row = state.view.currentSpeciesRow;
    // The row is tested against both the shown count and the size of the records before it is used
    // as an index. The name is cut to 25 characters before trimming, so blanks left at the cut go
    // too.
    const std::string name = row >= 1 && row <= t.shownSpeciesCount && ix(row) < t.speciesRecords.size()
                                 ? trim(t.speciesRecords[ix(row)].name.substr(0, 25))
                                 : std::string();
    const std::string caption = "&of Species " + name + " for " + kReleves;
    setCaption(state, "zavidruh", caption);
    setCaption(state, "coodruh", caption);
}

// "crisclas" has three outcomes: disabled outside the constancy and fidelity views, enabled inside
// them when the higher-level setting is below 1, and otherwise left as it was. A setting of 0
// enables it, while 3 changes nothing.
void synopticMenu(AppState& state) {
    const bool synoptic = isConstancyOrFidelityView(state.view.synopticTableType);
    if (!synoptic) {
        setEnabled(state, "crisclas", false);
    } else if (settingNumber(settingText(state, Setting::nWithinHigherLevel)) < 1.0) {
        setEnabled(state, "crisclas", true);
    }
    setEnabled(state, "synoptic.compareTwo", synoptic);
}

}  // namespace

// Sets only the flags it names; captions are left to the functions that run on menu openings and
// selector changes. The first list is greyed but its visible flag is not touched, the second is
// hidden.
void initialMenuState(AppState& state) {
    state.menus.undoEnabled = false;
    state.menus.highlightMarksChecked = true;
    for (const char* id : {"export.synoptic", "synosort", "sortsyno",
                           "analsyno", "uumax", "uniqueness",
                           "crisclas", "synoptic.mergeNearest", "synoptic.mergeNearest(0)",
                           "synoptic.mergeNearest(1)", "matching.sortReleves"})
        setEnabled(state, id, false);
    for (const char* id : {"file.velmora", "file.velmora2", "import.cornell", "abundance.kestrum",
                           "indicators.calcSpecies", "matching.nfdi", "matching.fgfi", "matchingExport.nfdi",
                           "matchingExport.fgfi", "help.separatorMulva", "help.czMap", "help.test",
                           "help.twintest"})
        state.shell.menuItems[id].visible = false;
    setEnabled(state, "indicators.calcSpecies", false);
    state.shell.topMenusEnabled.fill(true);
}

void topMenuOpened(AppState& state, int menuIndex) {
    // Opening any menu ends a drag begun on the canvas, so the start cell is cleared whatever the
    // index.
    state.view.dragStartColumn = 0;
    state.view.dragStartRow = 0;
    const std::string species = speciesColourCaps(state);
    // These sorting captions are refreshed at every menu opening, not just for one menu, so they
    // follow the species colour without a case of their own.
    for (const char* id : {"sortalfadruh(0)", "sortrichness(0)", "sortmediancover(0)"}) setCaption(state, id, "&" + species);

    switch (menuIndex) {
        case MenuSpecies:
            setCaption(state, "selecolo(0)", "&" + species);
            break;
        case MenuReleves:
            relevesMenu(state);
            break;
        case MenuHead:
            setCaption(state, "sh_store(0)", "C&ount " + species + " Species");
            setCaption(state, "sh_store(2)", "Percentage Abundance of " + species + " Species");
            setCaption(state, "sh_store(20)", "S&um of " + species + " Species Data");
            setCaption(state, "sh_store(21)", "Mean o&f " + species + " Species Data");
            setCaption(state, "sh_store(22)", "M&inimum of " + species + " Species Data");
            setCaption(state, "sh_store(23)", "Ma&ximum of " + species + " Species Data");
            break;
        case MenuSeparators:
            separatorsMenu(state);
            break;
        case MenuSynoptic:
            synopticMenu(state);
            break;
        // The braces give the local string its own scope; without them the jump to the default
        // label would cross its initialisation and not compile.
        case MenuAnalysis: {
            const std::string releve = releveColourCaps(state);
            setCaption(state, "beals.fromSelected", "Calculated Only from " + releve + " " + kReleves);
            setCaption(state, "beals.forColour", "for " + releve + " " + kReleves);
            currentSpeciesSubmenus(state);
            break;
        }
        default:
            break;
    }
}

void speciesDataMenuOpened(AppState& state) {
    setCaption(state, "freqdist(1)", "&" + releveColourCaps(state) + " " + kReleves);
}

// The captions are written first, and the request from fileSubmenuOpened is passed on unchanged to
// the caller.
GuiRequest exportSubmenuOpened(AppState& state, Platform& platform) {
    setCaption(state, "accotaxa", "For " + speciesColourCaps(state) + " Species");
    setCaption(state, "accorele", "For " + releveColourCaps(state) + " " + kReleves);
    return fileSubmenuOpened(state, platform);
}

// The colour is read from the selectors in the state, so the new index must be stored before this
// is called. The same holds for the merge and relevé functions below.
void speciesColourChanged(AppState& state) {
    const std::string colour = speciesColourCaps(state);
    setCaption(state, "druhmaza", "D&elete " + colour + " Species");
    setCaption(state, "naho(0)", "&Upwards " + colour + " Species");
    setCaption(state, "naho(1)", "&Downwards " + colour + " Species");
}

void mergeColourChanged(AppState& state) {
    setCaption(state, "sloucdruh", "&Merge " + mergeColourCaps(state) + " Species");
}

void releveColourChanged(AppState& state) {
    const std::string colour = releveColourCaps(state);
    setCaption(state, "delerele", "Delete " + colour + " &" + kReleves);
    setCaption(state, "divirele", "Make Separators within " + colour + " &" + kReleves);
    // This call also writes "expodata(21)", so it has to come before the line that sets the HEAD
    // form; in the other order that form would be lost.
    updateExportAndMoveCaptions(state);
    // The selector's own caption of the export item; the display update writes "Head".
    setCaption(state, "expodata(21)", "Export &HEAD for " + colour + " " + kReleves);
    // The sorting captions use the colour name in small letters, as in "for &white", unlike the
    // capitals elsewhere.
    const std::string listed = releveColourName(state.selectors.releveColourIndex);
    setCaption(state, "sortturb(0)", "for &" + listed + " " + kReleves);
    setCaption(state, "sortalfa(0)", "for &" + listed + " " + kReleves);
}

void updateExportAndMoveCaptions(AppState& state) {
    const std::string colour = releveColourCaps(state);
    setCaption(state, "expodata(21)", "Export &Head for " + colour + " " + kReleves);
    setCaption(state, "vlev(0)", "&Left " + colour + " " + kReleves);
    setCaption(state, "vlev(1)", "&Right " + colour + " " + kReleves);
    setCaption(state, "vlev(2)", "&Left " + colour + " " + kReleves + " within Groups");
    setCaption(state, "vlev(3)", "&Right " + colour + " " + kReleves + " within Groups");
}

// Call it only while the view is off: a second call in a row would store "Courier new" as the font
// to return to.
void enterMatchingView(AppState& state) {
    ViewState& view = state.view;
    view.speciesScroll.Enabled = false;
    view.secondHorizontalScroll.Visible = true;
    view.secondHorizontalScroll.setValue(1);
    view.secondVerticalScroll.Visible = true;
    // The second vertical bar takes over the range, position and steps of the relevé bar, so both
    // start at the same place.
    view.secondVerticalScroll.Max = view.releveScroll.Max;
    view.secondVerticalScroll.setValue(view.releveScroll.value());
    view.secondVerticalScroll.LargeChange = view.releveScroll.LargeChange;
    view.secondVerticalScroll.SmallChange = view.releveScroll.SmallChange;
    // The name has to be saved before the next line replaces it; leaveMatchingView puts it back.
    state.shell.savedCanvasFontName = state.shell.canvasFont.name;
    state.shell.canvasFont.name = "Courier new";
    // Analysis stays enabled and the other menus are switched off, except Help, whose flag is
    // skipped and keeps its value.
    for (int m = 0; m < kTopMenuCount; ++m) {
        if (m == MenuHelp) continue;
        state.shell.topMenusEnabled[static_cast<std::size_t>(m)] = m == MenuAnalysis;
    }
    for (const char* id : kMatchingDisabledItems) setEnabled(state, id, false);
    state.shell.matchingViewOn = true;
}

void leaveMatchingView(AppState& state) {
    ViewState& view = state.view;
    view.speciesScroll.Enabled = true;
    view.secondVerticalScroll.Visible = false;
    view.secondHorizontalScroll.Visible = false;
    // The saved name counts only if the view was really entered. Without this test, a call while
    // the view is off would replace the canvas font with a stale or empty name.
    if (state.shell.matchingViewOn) state.shell.canvasFont.name = state.shell.savedCanvasFontName;
    state.shell.topMenusEnabled.fill(true);
    // All six items are enabled whatever they were before the view was entered; "pribsnim" is
    // judged again when the Relevés menu opens with a valid species row.
    for (const char* id : kMatchingDisabledItems) setEnabled(state, id, true);
    state.shell.matchingViewOn = false;
}

// Columns count from 1 and index releveNumbers directly, so its slot 0 is not read here. A column
// of 0 or beyond the relevé count gives an empty string.
std::string currentReleveNumber(const AppState& state) {
    const std::int32_t column = state.view.currentReleveColumn;
    if (column < 1 || column > state.table.releveCount) return {};
    return std::to_string(state.table.releveNumbers[static_cast<std::size_t>(column)].id);
}

std::string currentReleveSecondNumber(const AppState& state) {
    const std::int32_t column = state.view.currentReleveColumn;
    if (column < 1 || column > state.table.releveCount) return {};
    return std::to_string(state.table.releveNumbers[static_cast<std::size_t>(column)].sourceNumber);
}

void toggleFindBoxShown(AppState& state) { state.menus.findReleveChecked = !state.menus.findReleveChecked; }

// The backup is restored before the scroll ranges are fitted, since they depend on the counts of
// the restored table. The table is marked as modified even when restoreUndoBackup returns false;
// only a disabled undo leaves everything untouched.
GuiRequest undoLastChange(AppState& state, Platform&) {
    if (!state.menus.undoEnabled) return {};
    if (restoreUndoBackup(state)) {
        // A whole table given back may have other row and column counts.
        fitSpeciesScrollRange(state);
        setReleveScrollRange(state);
    }
    // The table differs again from the file it was saved to.
    state.tableModified = true;
    return {};
}

GuiRequest toggleFindBox(AppState& state, Platform&) {
    toggleFindBoxShown(state);
    return {};
}

GuiRequest showDisplayParameters(AppState&, Platform&) {
    GuiRequest request;
    request.optionsTab = 2;
    return request;
}

// Opens the same options tab as showDisplayParameters but also asks for the focus on OK.
GuiRequest showScaleAndDisplayParameters(AppState&, Platform&) {
    GuiRequest request;
    request.optionsTab = 2;
    request.focusOptionsOk = true;
    return request;
}

GuiRequest transformTable(AppState& state, Platform& platform) {
    transformCovers(state, platform.ui);
    // A table without relevés does not become modified by the command; the flag keeps its earlier
    // value.
    if (state.table.releveCount > 0) state.tableModified = true;
    return {};
}

GuiRequest toggleMarkHighlight(AppState& state, Platform&) {
    toggleMarkPrefixes(state);
    return {};
}

GuiRequest showOptimalIntervalWindow(AppState&, Platform&) {
    GuiRequest request;
    request.dialog = "OptimalIntervalWindow";
    return request;
}

GuiRequest showFidelityOptions(AppState&, Platform&) {
    GuiRequest request;
    request.optionsTab = 0;
    request.focusOptionsOk = true;
    return request;
}

}  // namespace kavro
