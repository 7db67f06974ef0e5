/*
 * Writes Table Beals to a text file of its own and appends the synoptic table shown to the current
 * RTF export file, and builds the menu entries that lead to the table and synoptic exports. The
 * synoptic path starts with a check of the RTF file; a combined table is then appended at once,
 * while a simple one goes through an options dialog first. Both ways meet in one template that
 * computes the model and turns it into an RTF fragment. The dialog's choices travel through the
 * settings, so they must be stored before the fragment is made.
 */
#include "core/app/export/export_menu.h"

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/export/table_export_commands.h"
#include "core/app/options/options_commands.h"
#include "core/export/table_beals.h"
#include "core/app/settings.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/platform/progress.h"
#include "core/synoptic/synoptic_model.h"
#include "core/synoptic/synoptic_rtf.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

// The extent is taken before the save dialog, so a table with nothing to write is refused before a
// file name is asked for. The same extent gives the line count in the closing message.
GuiRequest exportTableBeals(AppState& state, Platform& platform) {
    constexpr const char* kTitle = "Table Beals";
    const TableBealsExtent extent = tableBealsExtent(state.table);
    // One missing colour is enough to refuse: 3 red and 0 blue species end here, with both counts
    // told.
    if (extent.targets == 0 || extent.references == 0) {
        platform.ui.messageBox("Table Beals needs target species coloured red and reference species coloured blue; "
                               "the table shows " + std::to_string(extent.targets) + " red and " +
                                   std::to_string(extent.references) + " blue species. No file was written.",
                               MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return {};
    }
    if (extent.lines() == 0) {
        platform.ui.messageBox("No relev\xE9 holds a blue reference species (one whose covers are all 0 % does not "
                               "count): Table Beals would be empty. No file was written.",
                               MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return {};
    }
    const auto path = askExportFile(platform, kTitle, "TableBeals.txt", "Text files (*.txt)|*.txt|All files (*.*)|*.*");
    if (!path) return {};
    // The closing message depends on the result of the write, so it names the file only when the
    // write succeeded.
    if (writeSmallExportFile(platform, *path, [&](TextSink& out) { writeTableBeals(state.table, out); }))
        platform.ui.messageBox("Table Beals was written to " + *path + ": " + std::to_string(extent.lines()) +
                                   " lines.",
                               MsgButtons::Ok, MsgIcon::Information, kTitle);
    return {};
}

GuiRequest synopticExportMenuOpened(AppState& state, Platform&) {
    const int type = state.view.synopticTableType;
    state.shell.menuItems["synoform(1)"].enabled = type == kPercentageConstancy || type == kAverageCover;
    return {};
}

namespace {

// Only the exact text "yes" counts; "Yes", "1" or an empty setting all read as no.
bool yes(const AppState& state, Setting id) { return settingText(state, id) == "yes"; }

SynopticRtfOptions rtfOptions(const AppState& state) {
    SynopticRtfOptions o;
    o.nameWidth = state.shell.speciesNameWidth;
    o.dataWidth = state.shell.speciesDataWidth;
    o.originalColours = yes(state, Setting::exportOriginalColours);
    o.highlightValues = yes(state, Setting::highlightSynopticValues);
    o.boldValues = yes(state, Setting::boldSynopticValues);
    // These two settings work the other way round from the yes/no ones: a leading number 0 turns
    // the mark on, and 1 turns it off.
    o.markConstancy = readLeadingNumber(settingText(state, Setting::frequencyThresholdOn)) == 0;
    o.markFidelity = readLeadingNumber(settingText(state, Setting::fidelityThresholdOn)) == 0;
    return o;
}

// The synoptic table shown, as a fragment; empty when cancelled.
template <typename Writer>
std::string shownSynopticFragment(AppState& state, Platform& platform, Writer write) {
    // The view is settled before the options are read, so that options, setup and model all rest
    // on the same state. The setup in turn needs the cut from the options.
    settleSynopticView(state);
    const SynopticOptions options = synopticOptions(state);
    const SynopticSetup setup = synopticSetup(state.table, options.cut);
    ProgressScope scope(platform.ui, "Synoptic Table Export");
    const SynopticModel model = computeSynoptic(state.table, setup, options, 1, state.table.shownSpeciesCount, setup.G);
    // A cancel gives an empty fragment. Both callers append only a fragment that is not empty, so
    // the RTF file then stays as it was.
    if (!scope.report(1, 2)) return {};
    return write(state.table, model, options, rtfOptions(state));
}

}  // namespace

SynopticExportParams storedSynopticExportParams(const AppState& state) {
    // The values are matched to the fields by position. All three are bools, so a changed order
    // would still compile and silently swap the options.
    return {yes(state, Setting::exportOriginalColours), yes(state, Setting::highlightSynopticValues),
            yes(state, Setting::boldSynopticValues)};
}

GuiRequest exportSynopticToRtfMenu(AppState& state, Platform& platform) {
    const int type = state.view.synopticTableType;
    if (type < 1 || state.table.releveCount < 1) return {};
    const FileStamp stamp = fileStamp(state.shell.rtfExportFile);
    // A file of exactly 100 bytes still counts as not there; 101 bytes pass.
    if (!stamp.exists || stamp.size <= 100) {
        changeRtfExportFile(state, platform);
        // The stamp is taken again because the path in the state may now be another one. If the
        // file named there still fails the test, as after a cancelled choice, the command ends
        // without a message.
        const FileStamp chosen = fileStamp(state.shell.rtfExportFile);
        if (!chosen.exists || chosen.size <= 100) return {};
    }
    // The combined table has no dialog, so it is written with the options stored last.
    if (type == kCombinedTable) return exportCombinedSynopticToRtf(state, platform);
    return GuiRequest{.dialog = "SynopticExportDialog"};
}

GuiRequest exportSimpleSynopticToRtf(AppState& state, Platform& platform, const SynopticExportParams& p) {
    // Stored before the checks below, so the choices are kept even when nothing is exported. The
    // fragment's options are read back from these settings, not from the parameters.
    setSettingText(state, Setting::exportOriginalColours, p.originalColours ? "yes" : "no");
    setSettingText(state, Setting::highlightSynopticValues, p.highlightValues ? "yes" : "no");
    setSettingText(state, Setting::boldSynopticValues, p.boldValues ? "yes" : "no");
    const int type = state.view.synopticTableType;
    if (type < 1 || type == kCombinedTable || state.table.releveCount < 1) return {};
    const std::string fragment = shownSynopticFragment(state, platform, simpleSynopticRtf);
    if (!fragment.empty()) appendToRtfExportFile(state, platform, fragment);
    return {};
}

GuiRequest exportCombinedSynopticToRtf(AppState& state, Platform& platform) {
    if (state.view.synopticTableType != kCombinedTable || state.table.releveCount < 1) return {};
    const std::string fragment = shownSynopticFragment(state, platform, combinedSynopticRtf);
    if (!fragment.empty()) appendToRtfExportFile(state, platform, fragment);
    return {};
}

void appendTableExportMenu(std::vector<MenuEntry>& t) {
    constexpr RunOptions kShowsOnly{RetryPolicy::Rerun, false};
    const std::string menu = "file(6)";
    t.push_back(menuItem("expodata(0)", menu, "&Select RTF File", "", changeRtfExportFile));
    t.push_back(menuSeparator(menu));
    t.push_back(menuFolder("expodata(3)", menu, "&Table"));
    // The position of a caption is the kind number that its item hands to openTableExport, so the
    // order here must follow the export kinds.
    const char* captions[] = {"to &RTF File", "to &Spreadsheet Format File", "to &Spreadsheet Format File (2nd version)",
                              "to D&atabase Files", "to &Simple Text File"};
    // The number is captured by value: the item runs long after the loop variable is gone.
    for (int k = 0; k <= 4; ++k)
        t.push_back(menuItem("expotablform(" + std::to_string(k) + ")", "expodata(3)", captions[k], k == 0 ? "Ctrl+E" : "",
                             [k](AppState& s, Platform&) { return openTableExport(s, k); }, kShowsOnly));
    t.push_back(menuFolder("export.synoptic", menu, "S&ynoptic Table", synopticExportMenuOpened));
    t.push_back(menuItem("synoform(0)", "export.synoptic", "to the &RTF format", "", exportSynopticToRtfMenu,
                         kShowsOnly));
}

}  // namespace kavro
