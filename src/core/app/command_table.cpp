/*
 * Describes the program's menus as one flat list of entries and runs them by id. Each entry names
 * its parent's id, so the menu tree is held by these strings alone. buildTable calls the append
 * functions menu by menu, and the small makers at the top fill in the entries. commandTable builds
 * the list once, findMenuEntry searches it and runMenuEntry calls the command found. The list does
 * not change afterwards, so ticks and greying are stored as queries that read the state.
 */
#include "core/app/command_table.h"

#include <vector>

#include "core/app/app_state.h"
#include "core/app/beals/beals_menu.h"
#include "core/app/canvas/canvas_commands.h"
#include "core/app/canvas/canvas_picks.h"
#include "core/app/classification/cluster_menu.h"
#include "core/app/classification/weighted_twinspan_commands.h"
#include "core/app/export/cornell_commands.h"
#include "core/app/export/dmap_commands.h"
#include "core/app/export/export_menu.h"
#include "core/app/export/header_export_commands.h"
#include "core/app/export/program_input_commands.h"
#include "core/app/export/side_data_commands.h"
#include "core/app/export/syntax_commands.h"
#include "core/app/file/file_commands.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/ini_commands.h"
#include "core/app/queries/expert_commands.h"
#include "core/app/queries/query_commands.h"
#include "core/app/shell/help.h"
#include "core/app/import/import_table_commands.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/indicators/indicator_commands.h"
#include "core/app/indicators/response_curve_commands.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/similarity/association_commands.h"
#include "core/app/similarity/association_menu.h"
#include "core/app/similarity/beta_diversity_commands.h"
#include "core/app/species/autorepeat_commands.h"
#include "core/app/species/species_colour_commands.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/species/species_merge_commands.h"
#include "core/app/sorting/sorting_menu.h"
#include "core/app/releves/separator_commands.h"
#include "core/app/selection/selection_menu.h"
#include "core/app/similarity/matching_commands.h"
#include "core/app/species/species_data_commands.h"
#include "core/app/species/species_dialog_commands.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/view/view_commands.h"

namespace kavro {

// A folder made without onOpen has an empty command, which runMenuEntry checks before calling.
// Children find the folder by its id, so a changed id must be changed in the parent string of each
// child too.
MenuEntry menuFolder(std::string id, std::string parent, std::string caption, Command onOpen) {
    MenuEntry e;
    e.kind = EntryKind::Menu;
    e.id = std::move(id);
    e.parent = std::move(parent);
    e.caption = std::move(caption);
    e.command = std::move(onOpen);
    // Opening a menu rebuilds captions only; nothing is redrawn.
    e.options = {RetryPolicy::Rerun, false};
    return e;
}

// The kind stays at its default here, while menuFolder and menuSeparator set theirs. An & in the
// caption marks the access key, as usual in Windows menus. The options tell the runner whether
// Retry needs the earlier state back and whether to redraw.
MenuEntry menuItem(std::string id, std::string parent, std::string caption, std::string shortcut, Command command,
                   RunOptions options) {
    MenuEntry e;
    e.id = std::move(id);
    e.parent = std::move(parent);
    e.caption = std::move(caption);
    e.shortcut = std::move(shortcut);
    e.command = std::move(command);
    e.options = options;
    return e;
}

// Stores the query, not its answer, so the tick can follow the state although the table is fixed.
// Taking and returning the entry by value lets the call wrap menuItem directly.
MenuEntry checkable(MenuEntry e, StateQuery checked) {
    e.checked = checked;
    return e;
}

// Works like checkable, for greying instead of the tick.
MenuEntry enabledBy(MenuEntry e, StateQuery enabled) {
    e.enabled = enabled;
    return e;
}

// A separator gets no id. Only its place among the entries of the same parent says where the line
// goes, so the order of the push_back calls matters.
MenuEntry menuSeparator(std::string parent) {
    MenuEntry e;
    e.kind = EntryKind::Separator;
    e.parent = std::move(parent);
    return e;
}

namespace {

// A top-level menu, "menu(i)": opening it rebuilds its captions.
MenuEntry topMenu(int index, std::string caption) {
    // Index 0 gives "menu(0)", the id that the File entries name as their parent. Most append
    // functions here write such ids out by hand, so the Menu constants and the literals have to
    // agree. The index is captured by value because the command outlives this call.
    return menuFolder("menu(" + std::to_string(index) + ")", "", std::move(caption), [index](AppState& s, Platform&) {
        topMenuOpened(s, index);
        return GuiRequest{};
    });
}

// Opens a window or a page and changes no table data: Retry may run it again.
constexpr RunOptions kShowsOnly{RetryPolicy::Rerun, false};

// A command receives nothing but the state and the platform, so the position in the recent list is
// bound into it here.
Command recent(int n) {
    return [n](AppState& s, Platform& p) { return openRecentTable(s, p, n); };
}

// The help entries pass the number that also stands in their id: helpik(21) passes 21. The two are
// written separately, so changing one does not change the other.
Command helpPage(int itemIndex) {
    return [itemIndex](AppState& s, Platform& p) { return openHelpPage(s, p, itemIndex); };
}

void appendIndicatorMenu(std::vector<MenuEntry>& t) {
    const std::string menu = "menu(9)";
    t.push_back(menuItem("elleinit", menu, "&Initiation", "", showIndicatorInitiation, kShowsOnly));
    // RestoreState without a redraw suits a command that changes state the canvas does not show:
    // Retry starts from the copied state, and no repaint follows. The entries cfsi and relrelfid
    // use the same pair.
    t.push_back(menuItem("ellenberg", menu, "Calculation for &Relev\xE9s", "", armIndicatorValuesPick,
                         {RetryPolicy::RestoreState, false}));
    t.push_back(menuItem("speccalc", menu, "Calculation for &Species", "", showSpeciesRecalculation, kShowsOnly));
    t.push_back(menuItem("corrspec", menu, "Correction for Species Values", "", showIndicatorCorrection));
    t.push_back(menuItem("cfsi", menu, "&Ecological Analysis", "", armEcologicalAnalysisPick,
                         {RetryPolicy::RestoreState, false}));
    t.push_back(menuItem("optimode", menu, "&Optimum Models", "", runOptimumModels));
}

void appendSpeciesEditingItems(std::vector<MenuEntry>& t, const std::string& species) {
    t.push_back(menuItem("druhmaza", species, "D&elete BLACK Species", "", deleteSpeciesMenu));
    t.push_back(menuItem("uprazpet", species, "&Undelete Species", "Ctrl+Y", openUndeleteDialog));
    t.push_back(menuSeparator(species));
    t.push_back(menuItem("sloucdruh", species, "&Merge BLACK Species", "Ctrl+L", mergeSpeciesMenu));
    t.push_back(menuItem("mergsame", species, "Merge &ALL Same Species", "", openSameSpeciesDialog));
    t.push_back(menuItem("comblaye", species, "&Combine Layers", "", openLayerCombination));
    t.push_back(menuItem("blokrozdedruh", species, "&Divide Species into (D) and (r)", "", divideCurrentSpecies));
    t.push_back(menuItem("addempty", species, "&Add Empty Species", "", addEmptySpeciesMenu));
    t.push_back(menuItem("autorepe", species, "&Autorepeat", "", openAutorepeat));
    t.push_back(menuSeparator(species));
    // Entries of a subfolder name the folder, not the menu, as their parent: speccoloUN(0) belongs
    // to speccolo, and speccolo to the id passed in as species.
    t.push_back(menuFolder("speccolo", species, "Species &Colours"));
    // Saving changes no table data, so it may simply run again without a redraw; Load goes without
    // kShowsOnly.
    t.push_back(menuItem("speccoloUN(0)", "speccolo", "&Save", "", saveSpeciesColours, kShowsOnly));
    t.push_back(menuItem("speccoloUN(1)", "speccolo", "&Load", "", loadSpeciesColours));
    t.push_back(menuFolder("selecolo", species, "Remove &Species Colours"));
    // Ids are compared as whole strings, so the folder selecolo and its entries selecolo(0) and
    // selecolo(1) do not clash.
    t.push_back(menuItem("selecolo(0)", "selecolo", "&BLACK", "", takeSpeciesColourOff));
    t.push_back(menuItem("selecolo(1)", "selecolo", "&ALL", "", removeAllSpeciesColours));
}

void appendFileMenu(std::vector<MenuEntry>& t) {
    const std::string file = "menu(0)";
    t.push_back(topMenu(MenuFile, "&File"));
    t.push_back(menuItem("file(0)", file, "&Open", "Ctrl+O", openTable));
    t.push_back(menuItem("file(1)", file, "&Append", "", appendTableFile));
    t.push_back(menuSeparator(file));
    t.push_back(menuItem("file(3)", file, "&Save", "Ctrl+S", saveTableAs));
    t.push_back(menuSeparator(file));
    // The nesting runs through the ids: cocofile(0) has the parent THF(0), THF(0) has file(5), and
    // file(5) has menu(0). The numbers are part of the name and need not be consecutive; cocofile
    // goes from 2 to 4.
    t.push_back(menuFolder("file(5)", file, "&Import", fileSubmenuOpened));
    t.push_back(menuFolder("THF(0)", "file(5)", "&Table"));
    t.push_back(menuItem("cocofile(0)", "THF(0)", "From &TURBOVEG XML Format File", "Ctrl+X", importTurbovegXmlMenu,
                         kShowsOnly));
    t.push_back(menuItem("cocofile(1)", "THF(0)", "&From TURBOVEG or Cornell Condensed File", "Ctrl+T",
                         importManagerMenu, kShowsOnly));
    t.push_back(
        menuItem("cocofile(2)", "THF(0)", "From Spr&eadsheet File", "", importTableFromSpreadsheet, kShowsOnly));
    t.push_back(menuItem("cocofile(4)", "THF(0)", "From Te&xt File", "", importTableFromText, kShowsOnly));
    t.push_back(menuItem("cocofile(5)", "THF(0)", "From Comma Separated File", "", importTableFromCsv, kShowsOnly));
    t.push_back(menuItem("THF(1)", "file(5)", "&Full Species Names", "", fullSpeciesNamesMenu, kShowsOnly));
    t.push_back(menuFolder("THF(2)", "file(5)", "&Header Data"));
    t.push_back(menuItem("impoheadturb(0)", "THF(2)", "&From TURBOVEG format (EXP, STR files)", "",
                         importTurbovegHeaderMenu, kShowsOnly));
    t.push_back(menuItem("impoheadturb(1)", "THF(2)", "&From Comma Separated File", "", importHeaderFromCsvMenu));
    t.push_back(menuSeparator("file(5)"));
    t.push_back(menuItem("THF(5)", "file(5)", "&Short Headers", "", importShortHeadersMenu, kShowsOnly));
    t.push_back(menuItem("THF(10)", "file(5)", "Species &Data", "", importSpeciesDataMenu));
    t.push_back(menuItem("impotaxa", "file(5)", "S&pecies Groups from ZMB File", "", importSpeciesGroupsFromTable));
    t.push_back(menuFolder("file(6)", file, "&Export", exportSubmenuOpened));
    appendTableExportMenu(t);
    t.push_back(menuItem("synoform(1)", "export.synoptic", "to the CC! format", "", exportSynopticCornellFile,
                         {RetryPolicy::Rerun, false}));
    t.push_back(menuSeparator("file(6)"));
    t.push_back(menuItem("expodata(11)", "file(6)", "CC! Fil&e", "", showCornellExportDialog, kShowsOnly));
    t.push_back(menuFolder("expodata(12)", "file(6)", "&DMAP File"));
    // Makes the commands of the three DMAP entries, which differ only in their grouping. The inner
    // lambda copies g, since it is kept in the table and called after this function has returned.
    const auto dmap = [](DmapGrouping g) { return [g](AppState& s, Platform& p) { return exportDmap(s, p, g); }; };
    t.push_back(menuItem("accotaxa", "expodata(12)", "&According ... species", "", dmap(DmapGrouping::BySpecies)));
    t.push_back(menuItem("accorele", "expodata(12)", "According ... &relev\xE9s", "", dmap(DmapGrouping::ByReleves)));
    t.push_back(menuItem("alltabl", "expodata(12)", "All &Table (Separator Groups)", "", dmap(DmapGrouping::AllTable)));
    t.push_back(menuItem("expodata(13)", "file(6)", "&MULVA Input File", "", exportMulva));
    t.push_back(menuItem("expodata(14)", "file(6)", "MAT&LAB Input File", "", exportMatlab));
    t.push_back(menuItem("expodata(15)", "file(6)", "&SYN-TAX Input Files", "", exportSyntax2000));
    t.push_back(menuItem("expodata(16)", "file(6)", "&Older SYN-TAX 5 Input files ", "", exportSyntax5));
    t.push_back(menuSeparator("file(6)"));
    t.push_back(menuItem("expodata(21)", "file(6)", "&HEAD for ... relev\xE9s", "", showHeaderExportDialog, kShowsOnly));
    t.push_back(menuItem("expodata(22)", "file(6)", "&Short Headers", "", exportShortHeaders));
    t.push_back(menuItem("expodata(23)", "file(6)", "S&pecies Data", "", exportSpeciesData));
    t.push_back(menuItem("expodata(26)", "file(6)", "&Interspecific Associations", "", showAssociationExport, kShowsOnly));
    t.push_back(menuItem("expodata(28)", "file(6)", "&Table Beals", "", exportTableBeals));
    t.push_back(menuFolder("file(15)", file, "Con&version", fileSubmenuOpened));
    t.push_back(menuItem("convert(0)", "file(15)", "of Comma Separated File to Fixed Length", "", convertCsvMenu,
                         {RetryPolicy::Rerun, false}));
    t.push_back(menuSeparator(file));
    t.push_back(menuItem("file(18)", file, "Op&tions", "", showGeneralOptions, kShowsOnly));
    t.push_back(menuSeparator(file));
    // Retry is never offered for this entry: the command is neither run again nor given an earlier
    // state, and no redraw follows it.
    t.push_back(menuItem("file(30)", file, "En&d", "Ctrl+K", endProgram, {RetryPolicy::None, false}));
    t.push_back(menuSeparator(file));
    // For k = 2 this gives the id file(42), the caption "&2 " and a command that passes 2 to
    // openRecentTable. The positions count from 1.
    for (int k = 1; k <= 4; ++k)
        t.push_back(
            menuItem("file(" + std::to_string(40 + k) + ")", file, "&" + std::to_string(k) + " ", "", recent(k)));
}

void appendEditMenu(std::vector<MenuEntry>& t) {
    const std::string edit = "menu(1)";
    t.push_back(topMenu(MenuEdit, "E&dit"));
    // The entry is greyed by menus.undoEnabled, read from the state whenever the query is asked,
    // so the command itself need not touch the menu table.
    t.push_back(enabledBy(menuItem("display(0)", edit, "&Undo", "Ctrl+Z", undoLastChange),
                          [](const AppState& s) { return s.menus.undoEnabled; }));
    t.push_back(menuSeparator(edit));
    // The two find entries here, hled in the Species menu and findrele in the Relevés menu share
    // toggleFindBox. A command is not told which entry ran it, so from the same state all four do
    // the same.
    t.push_back(menuItem("display(15)", edit, "Find &Species", "", toggleFindBox));
    // A hex escape in a C++ string takes in all hex digits that follow it. Here it ends at the
    // closing quote, elsewhere at an s, a space or a hyphen; before a digit or a letter from a to
    // f the literal would have to be split in two.
    t.push_back(menuItem("display(16)", edit, "Find &Relev\xE9", "", toggleFindBox));
    t.push_back(menuSeparator(edit));
    t.push_back(menuItem("display(20)", edit, "&Display Parameters", "", showDisplayParameters, kShowsOnly));
}

void appendSpeciesMenu(std::vector<MenuEntry>& t) {
    const std::string species = "menu(2)";
    t.push_back(topMenu(MenuSpecies, "Sp&ecies"));
    appendSpeciesEditingItems(t, species);
    t.push_back(menuSeparator(species));
    t.push_back(menuItem("hled", species, "&Find Species", "Ctrl+F", toggleFindBox));
    t.push_back(checkable(menuItem("odlidruh", species, "&Highlight (S), (D) and (r) Species", "", toggleMarkHighlight),
                          [](const AppState& s) { return s.menus.highlightMarksChecked; }));
    t.push_back(menuItem("oznadruhpodl", species, "&Select Species According to ...", "", selectSpeciesByText));
    appendSpeciesViewItems(t);
    appendSpeciesDataMenu(t, species);
    appendSpeciesDialogItems(t, species);
    appendRandomSpeciesItem(t, species);
}

void appendRelevesMenu(std::vector<MenuEntry>& t) {
    const std::string releves = "menu(3)";
    t.push_back(topMenu(MenuReleves, "&Relev\xE9s"));
    t.push_back(checkable(menuItem("findrele", releves, "&Find Relev\xE9", "", toggleFindBox),
                          [](const AppState& s) { return s.menus.findReleveChecked; }));
    t.push_back(menuItem("dispcurr", releves, "&Display Current Relev\xE9", "", canvasDoubleClick,
                         {RetryPolicy::Rerun, false}));
    t.push_back(menuSeparator(releves));
    appendReleveSelectionItems(t, releves);
    t.push_back(menuItem("divirele", releves, "Divide WHITE Re&lev\xE9s (Make Separators)", "", openDivideReleves));
    appendReleveDeletionItem(t, releves);
}

void appendTableMenu(std::vector<MenuEntry>& t) {
    const std::string table = "menu(4)";
    t.push_back(topMenu(MenuTable, "&Table"));
    t.push_back(
        menuItem("tabl(0)", table, "&Scale and Display Parameters", "", showScaleAndDisplayParameters, kShowsOnly));
    t.push_back(menuItem("tabl(1)", table, "&Transformation", "", transformTable));
}

void appendAnalysisMenu(std::vector<MenuEntry>& t) {
    const std::string analysis = "menu(10)";
    t.push_back(topMenu(MenuAnalysis, "&Analysis"));
    t.push_back(menuItem("form73", analysis, "Relev\xE9 &Interval with Optimal Fidelity Value", "",
                         showOptimalIntervalWindow, kShowsOnly));
    t.push_back(menuItem("relrelfid", analysis, "Relev\xE9-to-Relev\xE9 &Fidelity", "", armReleveFidelityPick,
                         {RetryPolicy::RestoreState, false}));
    // Unlike inigrou below, this entry goes without kShowsOnly: openCocktailGroups also turns the
    // highlight on, which the canvas has to show, whereas openIniGroups only returns the name of a
    // dialog and touches no state.
    t.push_back(menuItem("druhskup", analysis, "&COCKTAIL Groups", "Ctrl+C", openCocktailGroups));
    t.push_back(menuItem("shluskup", analysis, "&Group Aggregation", "", openGroupAggregation));
    t.push_back(menuItem("relegrou", analysis, "&Expert System", "", openExpertSystem));
    t.push_back(menuItem("inigrou", analysis, "I&NI Groups", "Ctrl+G", openIniGroups, kShowsOnly));
    t.push_back(menuItem("totainte", analysis, "&Total Inertia/Euclidean Distance/Beta-Diversity", "",
                         openBetaDiversity, kShowsOnly));
    appendAssociationMenu(t, analysis);
    appendMatchingMenu(t, analysis);
    appendBealsMenu(t, analysis);
    appendClusterAnalysisMenu(t, analysis);
    t.push_back(menuItem("ecograd2", analysis, "&Species Response Curves", "", showResponseCurves, kShowsOnly));
    t.push_back(menuFolder("twinspan", analysis, "TWINSPAN"));
    // Showing a window takes no more than its name in the request, which the GUI acts on after the
    // command. The lambda changes nothing, so running it again on Retry does no harm.
    t.push_back(menuItem("tw", "twinspan", "TWINSPAN (Hill 1978)", "",
                         [](AppState&, Platform&) { return GuiRequest{.dialog = "TwinspanRunDialog"}; }, kShowsOnly));
    t.push_back(menuItem("tw3", "twinspan", "Weighted TWINSPAN Classification", "", openWeightedTwinspan));
}

void appendSimulationMenu(std::vector<MenuEntry>& t) {
    const std::string simulation = "menu(11)";
    t.push_back(topMenu(MenuSimulation, "&Table Simulation"));
    t.push_back(menuItem("maketabl", simulation, "&Make Empty Table", "", makeEmptyTableCommand));
    // One entry switches the mode both ways, and the tick read from menus.addCoverChecked tells
    // the user which one holds.
    t.push_back(checkable(menuItem("addcove", simulation, "&Add/Remove Species Cover", "Shift+Ins", toggleAddCoverMode),
                          [](const AppState& s) { return s.menus.addCoverChecked; }));
}

void appendHelpMenu(std::vector<MenuEntry>& t) {
    const std::string help = "menu(12)";
    t.push_back(topMenu(MenuHelp, "He&lp"));
    t.push_back(menuItem("helpik(0)", help, "Main Web &Page", "", helpPage(0), kShowsOnly));
    t.push_back(menuItem("helpik(1)", help, "&Help Contents", "F1", helpPage(1), kShowsOnly));
    t.push_back(menuItem("helpik(2)", help, "&Mouse Help", "", helpPage(2), kShowsOnly));
    t.push_back(menuSeparator(help));
    t.push_back(menuItem("helpik(9)", help, "Program Inf&o", "", showProgramInfo, kShowsOnly));
    t.push_back(menuItem("helpik(10)", help, "Fidelity M&easure Info", "", helpPage(10), kShowsOnly));
    t.push_back(menuItem("helpik(11)", help, "&Fidelity Measure Test ", "", showFidelityTest, kShowsOnly));
    // Of the entries in this menu that run a command when picked, this one alone goes without
    // kShowsOnly and takes the default options of menuItem.
    t.push_back(menuItem("helpik(12)", help, "Advanced Fidelity Measure T&est", "", advancedFidelityTest));
    t.push_back(menuSeparator(help));
    t.push_back(menuItem("helpik(19)", help, "&Quick KAVRO Update", "", helpPage(19), kShowsOnly));
    t.push_back(menuSeparator(help));
    t.push_back(menuItem("helpik(21)", help, "&KAVRO on the Web", "", helpPage(21), kShowsOnly));
    t.push_back(menuItem("helpik(22)", help, "&TURBOVEG on the Web", "", helpPage(22), kShowsOnly));
    t.push_back(menuItem("helpik(23)", help, "&DMAP On The Web", "", helpPage(23), kShowsOnly));
    t.push_back(menuItem("helpik(24)", help, "P&C-ORD on the Web", "", helpPage(24), kShowsOnly));
    t.push_back(menuItem("helpik(25)", help, "M&ULVA on the Web", "", helpPage(25), kShowsOnly));
}

// Head, Sorting, Separators, Synoptic and Indicators get their top entry here, while the other
// eight menus push it in their own append function. A new menu must do one or the other: doing
// both gives two entries with one id, doing neither leaves its items with a parent that does not
// exist.
std::vector<MenuEntry> buildTable() {
    std::vector<MenuEntry> t;
    appendFileMenu(t);
    appendEditMenu(t);
    appendSpeciesMenu(t);
    appendRelevesMenu(t);
    appendTableMenu(t);
    t.push_back(topMenu(MenuHead, "&Head"));
    appendHeadMenu(t);
    // The parent id is formed from MenuHead just as topMenu forms it, so the two match whatever
    // value the constant has.
    appendHeadSelectionItems(t, "menu(" + std::to_string(MenuHead) + ")");
    t.push_back(topMenu(MenuSorting, "S&orting"));
    appendSortingMenu(t);
    t.push_back(topMenu(MenuSeparators, "Se&parators"));
    appendSeparatorsMenu(t);
    t.push_back(topMenu(MenuSynoptic, "&Synoptic Table"));
    appendSynopticMenu(t);
    t.push_back(topMenu(MenuIndicators, "&Indicator Values"));
    appendIndicatorMenu(t);
    appendAnalysisMenu(t);
    appendSimulationMenu(t);
    appendHelpMenu(t);
    return t;
}

}  // namespace

std::span<const MenuEntry> commandTable() {
    // The static is built on the first call, and the language makes sure this happens once even
    // with several threads. Nothing changes the vector later, so the span and the pointers from
    // findMenuEntry stay valid until the program ends.
    static const std::vector<MenuEntry> table = buildTable();
    return table;
}

// Searches in table order, so of two entries with the same id only the first is ever found.
// Separators are passed over because they have no id; an empty id must not hit one.
const MenuEntry* findMenuEntry(std::string_view id) {
    for (const MenuEntry& e : commandTable())
        if (e.kind != EntryKind::Separator && e.id == id) return &e;
    return nullptr;
}

// An unknown id or a folder without a command does nothing and gives a default request, with no
// quit and no dialog. Neither enabled nor options is read here: greying, Retry and the redraw are
// left to the caller.
GuiRequest runMenuEntry(std::string_view id, AppState& state, Platform& platform) {
    const MenuEntry* e = findMenuEntry(id);
    if (!e || !e->command) return {};
    return e->command(state, platform);
}

}  // namespace kavro
