/*
 * Carries out the Options dialog's commands on AppState: new table limits, storing the edited
 * view, choosing the RTF export file, and the display steps for contrast and column widths. The
 * larger commands check or ask first and change state only after every refusal has been ruled out,
 * so an early return leaves the old values in force. Limits and the view are followed by
 * writeSettingsFile once state is complete. The display steps change shell values directly, and
 * the width steps then refresh the canvas metrics.
 */
#include "core/app/options/options_commands.h"

#include "core/app/app_state.h"

#include <algorithm>
#include <filesystem>
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/file/file_commands.h"
#include "core/app/settings.h"
#include "core/app/file/export_commands.h"
#include "core/export/rtf_export_file.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"
#include "core/app/table/table_commands.h"
#include "core/app/view/view_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/synoptic/groups.h"

namespace kavro {

// The byte E9 is "é" in Windows-1250. The hex escape ends before "s" because that is not a hex
// digit.
NumberField releveLimitField() { return NumberField("Relev\xE9s", 30000, 1000000).wholeOnly(); }
NumberField speciesLimitField() { return NumberField("Species", 5000, 15000).wholeOnly(); }

GuiRequest confirmTableLimits(AppState& state, Platform& platform, const TableLimitsParams& params) {
    const std::optional<double> releves = acceptNumber(platform.ui, params.releves, releveLimitField());
    if (!releves) return {};
    const std::optional<double> species = acceptNumber(platform.ui, params.species, speciesLimitField());
    if (!species) return {};
    // A topmost dialog could cover the message box, so it gives up that position while questions
    // are open. Both ways out below have to set it again.
    platform.ui.setTopmost("OptionsDialog", false);
    const MsgResult answer = platform.ui.messageBox(
        "WARNING!!! The confirmation will close currently loaded table. Are you sure you want to continue?", MsgButtons::YesNo,
        MsgIcon::Exclamation, "Program Info");
    if (answer != MsgResult::Yes) {
        platform.ui.setTopmost("OptionsDialog", true);
        return {};
    }
    // The table is about to be dropped: unsaved changes are offered a save first.
    const bool goOn = askSaveCurrentFile(state, platform);
    platform.ui.setTopmost("OptionsDialog", true);
    if (!goOn) return {};
    Table& t = state.table;
    // The field accepts whole numbers up to 1000000 only, so the conversion from double loses
    // nothing. The same holds for species, up to 15000.
    t.maxReleves = static_cast<std::int32_t>(*releves);
    setSettingText(state, Setting::releveDimension, std::to_string(t.maxReleves));
    t.maxSpecies = static_cast<std::int32_t>(*species);
    setSettingText(state, Setting::speciesDimension, std::to_string(t.maxSpecies));
    // The dropped table takes its groups, header data and editing steps along.
    clearTable(state);
    // By now the user has saved the old table or given up its changes, so nothing is left to offer
    // for saving.
    state.tableModified = false;
    writeSettingsFile(state, platform);
    return {};
}

namespace {

// "N = all data set" or within the next higher level, changed at OK.
void followNScope(AppState& state) {
    const bool whole = settingNumber(settingText(state, Setting::nWithinHigherLevel)) == 0;
    auto& items = state.shell.menuItems;
    const int type = state.view.synopticTableType;
    if (whole) {
        // Enabled again only where the view shown offers them.
        items["uniqueness"].enabled = type == 4;
        // Type 4 enables both entries, types 1 and 2 only "crisclas", and other types neither. For
        // the narrower scope, both are disabled if a synoptic table is shown and left as they are
        // if none is.
        items["crisclas"].enabled = type == 1 || type == 2 || type == 4;
    } else if (type > 0) {
        items["uniqueness"].enabled = false;
        items["crisclas"].enabled = false;
    }
    items["simil"].enabled = whole;
}

}  // namespace

GuiRequest closeOptions(AppState& state, Platform& platform, const OptionsView& view) {
    // Must be read before applyOptionsView overwrites the line; otherwise the comparison below
    // could not detect a change.
    const double nScope = settingNumber(settingText(state, Setting::nWithinHigherLevel));
    applyOptionsView(state, view);
    if (view.renumberGroups && state.table.releveCount > 0) numberSynopticGroups(state.table, groupCut(state));
    if (settingNumber(settingText(state, Setting::nWithinHigherLevel)) != nScope) followNScope(state);
    updateFidelityButtonCaption(state);
    writeSettingsFile(state, platform);
    return {};
}

GuiRequest changeRtfExportFile(AppState& state, Platform& platform) {
    if (state.table.shownSpeciesCount <= 0) return {};
    platform.ui.setTopmost("OptionsDialog", false);
    // The destructor makes the dialog topmost again on every return below, including a cancelled
    // file dialog and a failed write. The return above comes before the position is given up, so
    // it needs no guard.
    struct Topmost {
        Platform& platform;
        ~Topmost() { platform.ui.setTopmost("OptionsDialog", true); }
    } topmost{platform};
    FileDialogRequest request;
    request.title = "EXPORT";
    request.fileName = state.shell.rtfExportFile;
    request.filter = "RTF file|*.rtf|All files (*.*)|*.*";
    request.save = true;
    request.overwritePrompt = true;
    const auto chosen = platform.ui.fileDialog(request);
    if (!chosen) return {};
    std::string path = *chosen;
    // Looks for a dot in the last path component only: "my.data/out" becomes "my.data/out.rtf",
    // while "my.data/out.txt" stays as typed.
    if (std::filesystem::path(path).filename().string().find('.') == std::string::npos) {
        path += ".rtf";
        // The dialog asked about the name without ".rtf", not about this file.
        std::error_code ec;
        if (std::filesystem::exists(path, ec) &&
            platform.ui.messageBox(path + " already exists.\nDo you want to replace it?", MsgButtons::YesNo,
                                   MsgIcon::Exclamation, "EXPORT") != MsgResult::Yes)
            return {};
    }
    // The new file is written beside the old one first, so a failure keeps
    // both the file and the current path as they were.
    SafeFileWriter writer(path);
    // Each step runs only if the one before it succeeded, so commit is not reached after a failed
    // write or finish.
    const bool written = writer.ok() && writer.write(rtfExportHeader(platform.clock.now()) + "\r\n" + "     \\par}\r\n") &&
                         writer.finish() && writer.commit();
    if (!written) {
        platform.ui.messageBox("A problem with using " + path + ". Please remove the file from other applications.",
                               MsgButtons::Ok, MsgIcon::None, "");
        return {};
    }
    state.shell.rtfExportFile = path;
    // Paths are UTF-8; menu captions are Windows-1250 bytes.
    state.shell.menuItems["expodata(0)"].caption = "Current File: " + toUpperCp1250(utf8ToCp1250(path));
    return {};
}

// Out-of-range levels are pulled to the nearest bound: 300 is stored as 255 and -5 as 0.
void setBackgroundContrast(AppState& state, int level) { state.shell.backgroundContrast = std::clamp(level, 0, 255); }

namespace {

bool stepWidth(std::int32_t& width, int delta, std::int32_t low, std::int32_t high) {
    // Only the sign of delta counts, so the step is one unit whatever its size. At width 50 with
    // an upper bound of 50, the next value 51 is refused and the width stays unchanged.
    const std::int32_t next = width + (delta > 0 ? 1 : -1);
    if (next < low || next > high) return false;
    width = next;
    return true;
}

}  // namespace

// The column markers above the table move with the widths.
bool stepSpeciesNameWidth(AppState& state, int delta) {
    // A refused step returns before the canvas metrics are recomputed, since no width has changed.
    if (!stepWidth(state.shell.speciesNameWidth, delta, 1, 50)) return false;
    applyCanvasMetrics(state, state.view.canvas);
    return true;
}

bool stepSpeciesDataWidth(AppState& state, int delta) {
    if (!stepWidth(state.shell.speciesDataWidth, delta, 3, 50)) return false;
    applyCanvasMetrics(state, state.view.canvas);
    return true;
}

}  // namespace kavro
