/*
 * Writes Cornell condensed files from two sources, the relevés of one colour and the synoptic
 * table in view. The relevé export validates its power and the table before it asks for a path,
 * and may afterwards change the table by storing the short names it generated. The synoptic export
 * settles the view first, then picks between a writer that needs only counts and one that needs
 * the full model.
 */
#include "core/app/export/cornell_commands.h"

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/synoptic/synoptic_options.h"
#include "core/app/table/undo_commands.h"
#include "core/export/cornell_condensed_writer.h"
#include "core/export/releve_cornell.h"
#include "core/export/synoptic_cornell.h"
#include "core/formats/side_files.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";

void refuse(Platform& platform, const std::string& text) {
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation, kInfo);
}

// Tells why the chosen relevés do not fit the file; false when they do.
bool refusedNumbers(Platform& platform, ReleveCornellStatus status) {
    const std::string problem = releveCornellProblemText(status);
    if (problem.empty()) return false;
    refuse(platform, problem);
    return true;
}

}  // namespace

std::string proposedCornellFile(const std::string& tableFile) {
    if (tableFile.empty()) return {};
    return sideFilePath(tableFile, "cc!");
}

CornellExportOutcome exportReleveCornell(AppState& state, Platform& platform, const CornellExportParams& params) {
    const NumberField powerField("Power p", 0, 1);
    const std::optional<double> power = numberInField(params.powerText, powerField);
    if (!power) {
        // The parse above has no way to tell the user, so acceptNumber repeats the check with the
        // user interface at hand. The dialog leaves the topmost place meanwhile so that it cannot
        // cover the message, and is raised again because it stays open.
        platform.ui.setTopmost("CornellExportDialog", false);
        acceptNumber(platform.ui, params.powerText, powerField);
        platform.ui.setTopmost("CornellExportDialog", true);
        return CornellExportOutcome::PowerRefused;
    }
    const ReleveCornellOptions options{params.colourIndex, *power};
    if (refusedNumbers(platform, checkReleveCornell(state.table, options))) return CornellExportOutcome::Finished;
    const auto path = askExportFile(platform, "SAVE CORNELL CONDENSED FILE", proposedCornellFile(state.currentTableFile),
                                    "Cornell condensed file CC!|*.cc!|All files (*.*)|*.*");
    if (!path) return CornellExportOutcome::Finished;
    // Filled inside the callback but declared outside it, because the short names are still needed
    // after the file is committed.
    ReleveCornellResult result;
    const ExportWrite written =
        writeExportFile(platform, *path, "Cornell Condensed File Export", [&](TextSink& out, const ProgressReport& p) {
            result = writeReleveCornell(state.table, options, out, p);
            return result.status != ReleveCornellStatus::Cancelled;
        });
    // A failed or cancelled export leaves the species data as it was; the backup and the overwrite
    // come only after the file is in place.
    if (written != ExportWrite::Written || !params.saveShortNames) return CornellExportOutcome::Finished;
    // The short names replace the whole species-data column: Undo brings it back.
    takeUndoBackup(state);
    Table& t = state.table;
    // Every text is cleared first, so species without a row in the result end up empty. rows[k]
    // pairs with shortNames[k]: with rows {4, 9}, texts 4 and 9 get names 0 and 1.
    for (std::string& text : t.speciesDataTexts) text.clear();
    for (std::size_t k = 0; k < result.rows.size(); ++k)
        t.speciesDataTexts[static_cast<std::size_t>(result.rows[k])] = result.shortNames[k];
    state.tableModified = true;
    return CornellExportOutcome::Finished;
}

GuiRequest showCornellExportDialog(AppState&, Platform&) { return GuiRequest{.dialog = "CornellExportDialog"}; }

GuiRequest exportSynopticCornellFile(AppState& state, Platform& platform) {
    const int type = state.view.synopticTableType;
    if (type != kPercentageConstancy && type != kAverageCover) return {};
    const auto path = askExportFile(platform, "CC! EXPORT OF PERCENTAGE SYNOPTIC TABLE", "*.cc!",
                                    "Cornell Condensed File|*.cc!|All files (*.*)|*.*");
    if (!path) return {};
    // The proposal is the pattern *.cc! and not a name, so accepting it unedited arrives here with
    // its asterisk and is turned back.
    if (path->find('*') != std::string::npos) {
        platform.ui.messageBox("Write some file name!", MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return {};
    }
    // The view must be settled before the options, the cut and the group count are taken from the
    // state below.
    settleSynopticView(state);
    const SynopticOptions options = synopticOptions(state, type);
    const SynopticSetup setup = synopticSetup(state.table, options.cut);
    if (setup.G > kCornellLargestNumber) {
        refuse(platform, "A Cornell condensed file numbers at most 99999 groups in five characters.");
        return {};
    }
    if (type == kPercentageConstancy) {
        // The percentages need only the counts: no model of every species and group.
        writeExportFile(platform, *path, "Synoptic Table Export", [&](TextSink& out, const ProgressReport&) {
            writeSynopticCornellPercentages(state.table, setup, out);
            return true;
        });
        return {};
    }
    // Average cover needs the model, computed here for species rows 1 to shownSpeciesCount and all
    // setup.G groups before the progress box opens.
    const SynopticModel model = computeSynoptic(state.table, setup, options, 1, state.table.shownSpeciesCount, setup.G);
    writeExportFile(platform, *path, "Synoptic Table Export", [&](TextSink& out, const ProgressReport&) {
        writeSynopticCornell(state.table, model, SynopticCornellMode::AverageCover, out);
        return true;
    });
    return {};
}

}  // namespace kavro
