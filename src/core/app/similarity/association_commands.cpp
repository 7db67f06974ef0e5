/*
 * Works out how strongly the shown species are associated with one start species, and carries the
 * result to the association window and the RTF export file. interspecificAssociations prepares the
 * table and menus, then calls computeInterspecificAssociations, which only reads the state and
 * returns a shared result. The window hands that result back to markAssociationSpecies or
 * appendAssociationReport together with the indexes of the selected lines. Those indexes point
 * into the positive or negative list, and each list line points into the result's rows, so the
 * rows must keep their order once the lists exist. exportAssociations needs no such result: it
 * forms its text straight from the table.
 */
#include "core/app/similarity/association_commands.h"

#include <algorithm>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/shell/palette.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/species_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/similarity/association_engine.h"
#include "core/similarity/association_export.h"
#include "core/similarity/association_report.h"
#include "core/export/rtf_append.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/text_case.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Rows count from 1, so row 0 and rows past the records give the empty static string. The
// reference points into the table's record: copy it before the names are changed.
const std::string& rowName(const Table& t, std::int32_t row) {
    static const std::string none;
    return row >= 1 && ix(row) < t.speciesRecords.size() ? t.speciesRecords[ix(row)].name : none;
}

// The lower bound is applied first and the row count last, so an empty table gives 0, not 1. With
// 9 shown species, row 12 becomes 9 and row 0 becomes 1.
std::int32_t clampedCurrentRow(const AppState& state) {
    return std::min(std::max(state.view.currentSpeciesRow, 1), state.table.shownSpeciesCount);
}

// Both submenus get the same caption. The name is cut to 25 bytes before trimming, so padding
// inside those bytes disappears too.
void nameCurrentSpeciesInMenus(AppState& state, const std::string& name) {
    const std::string caption = "&of Species " + trim(name.substr(0, 25)) + " for Relev\xE9s";
    state.shell.menuItems["zavidruh"].caption = caption;
    state.shell.menuItems["coodruh"].caption = caption;
}

}  // namespace

AssociationOutcome computeInterspecificAssociations(const AppState& state, std::int32_t startRow, int colourIndex,
                                                    const ProgressReport& progress) {
    const Table& t = state.table;
    AssociationOutcome outcome;
    // A row outside the records gives ID 0 instead of reading past the end.
    const std::int32_t startId = startRow >= 1 && ix(startRow) < t.speciesRecords.size() ? t.speciesRecords[ix(startRow)].id : 0;
    AssociationSets sets = countedReleves(t, colourIndex);
    markTargetSpecies(t, sets, startId);
    if (sets.target < 1) {
        outcome.refusal = AssociationRefusal::StartAbsent;
        return outcome;
    }
    // At least one counted relevé must lack the start species, or there is nothing to compare
    // with. Of 12 counted relevés, 11 with the species pass and 12 are refused.
    if (sets.counted - sets.target < 1) {
        outcome.refusal = AssociationRefusal::StartEverywhere;
        return outcome;
    }
    // Counting is the long step that reports progress; no counts back means the user cancelled.
    // Both refusals above are decided before it starts.
    const std::optional<AssociationCounts> counts = countAssociations(t, sets, progress);
    if (!counts) {
        outcome.refusal = AssociationRefusal::Cancelled;
        return outcome;
    }

    auto result = std::make_shared<AssociationResult>();
    AssociationResult& r = *result;
    const FidelitySettings settings = fidelitySettings(state);
    // One work object serves the calls for all rows.
    FidelityWork work;
    const std::string& startName = rowName(t, startRow);
    const double N = counts->N;
    const double Np = counts->Np;
    std::string startValue;
    for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) {
        const SpeciesRecord& rec = t.speciesRecords[ix(row)];
        // Group rows are no species.
        if (isSpeciesGroupName(rec.name)) continue;
        AssociationRow a;
        a.name = rec.name;
        // The ID is kept because skipped group rows and the later ordering separate a row's
        // position here from its table row. markAssociationSpecies needs it to find the species
        // again.
        a.speciesId = rec.id;
        const std::int32_t n = counts->n[ix(row)];
        const std::int32_t np = counts->np[ix(row)];
        a.countText = associationCountText(n, np);
        // The layer list may be shorter than the species records; a row without an entry counts as
        // layer 0.
        a.layerText = associationLayerText(ix(row) < t.speciesLayers.size() ? t.speciesLayers[ix(row)] : 0);
        a.value = associationValue(N, Np, n, np, settings, work);
        // Taken while the table row is still known, since ordering moves the rows. It becomes the
        // maximum shown in the window, and stays empty if the start row is a group row.
        if (row == startRow) startValue = associationValueText(a.value);
        r.rows.push_back(std::move(a));
    }
    // Must come before the lists are built: their lines store positions in r.rows, which a later
    // reordering would make point to other species.
    orderAssociationRows(r.rows);

    r.source = AssociationSource::Species;
    r.windowTitle = "Interspecific Associations";
    r.title = startName;
    r.presenceText = std::to_string(counts->Np);
    r.totalText = std::to_string(counts->N);
    r.maximumCaption = "Maximum value:";
    r.maximumText = startValue;
    r.positiveCaption = "Positive association:";
    r.showNegative = true;
    r.measureName = state.fidelityButtonCaption;
    r.startSpeciesId = startId;
    // The positive list from the top down to 0 without the start species
    // (nor a row of the very same name); the negative one from the bottom up.
    for (std::size_t k = 0; k < r.rows.size(); ++k)
        if (r.rows[k].name != startName && r.rows[k].value >= 0) r.positive.push_back({associationLine(r.rows[k], 25), k});
    // The index is tested and then lowered, so three rows are visited as 2, 1, 0 and an empty list
    // not at all. A plain countdown with k >= 0 would never end, as the type is unsigned.
    for (std::size_t k = r.rows.size(); k-- > 0;)
        if (r.rows[k].value < 0) r.negative.push_back({associationLine(r.rows[k], 28), k});
    outcome.result = std::move(result);
    return outcome;
}

// Order matters here: the names are saved, the highlight is switched on, and only then are the
// associations formed from the table. Both refusals for the start species leave the highlight on;
// Cancel takes it back.
GuiRequest interspecificAssociations(AppState& state, Platform& platform, int colourIndex) {
    const std::int32_t row = clampedCurrentRow(state);
    state.view.currentSpeciesRow = row;
    const bool highlightWasOff = !state.menus.highlightMarksChecked;
    std::vector<std::string> namesBefore;
    char markFlagBefore = 0;
    if (highlightWasOff) {
        namesBefore.reserve(state.table.speciesRecords.size());
        for (const SpeciesRecord& rec : state.table.speciesRecords) namesBefore.push_back(rec.name);
        // The first mark entry is saved with the names, because Cancel has to put both back
        // together.
        if (!state.table.speciesMarks.empty()) markFlagBefore = state.table.speciesMarks[0];
        toggleMarkPrefixes(state);
    }
    // A copy, taken after the toggle, so captions and messages use the name as it stands now and
    // do not depend on the table's record.
    const std::string name = rowName(state.table, row);
    nameCurrentSpeciesInMenus(state, name);

    AssociationOutcome outcome;
    {
        // The inner block ends the progress scope before a message box below can appear.
        ProgressScope scope(platform.ui, "Interspecific Associations");
        outcome = computeInterspecificAssociations(state, row, colourIndex, scope.callback());
    }
    switch (outcome.refusal) {
    case AssociationRefusal::None: break;
    case AssociationRefusal::StartAbsent:
        platform.ui.messageBox("Minimum number of relev\xE9s with " + trim(name) + " must be higher than 0!!!",
                               MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        return {};
    case AssociationRefusal::StartEverywhere:
        platform.ui.messageBox("Maximum number of relev\xE9s with " + trim(name) +
                                   " must be by 1 lower than the number of relev\xE9s in the coloured group!!!",
                               MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        return {};
    case AssociationRefusal::Cancelled:
        // Nothing stays changed: the names lose the prefixes given above.
        if (highlightWasOff) {
            // Restoring by index is sound because the computation takes the state as const, so the
            // records cannot have moved or changed in number since the names were saved.
            for (std::size_t i = 0; i < namesBefore.size(); ++i) state.table.speciesRecords[i].name = namesBefore[i];
            if (!state.table.speciesMarks.empty()) state.table.speciesMarks[0] = markFlagBefore;
            state.menus.highlightMarksChecked = false;
        }
        return {};
    }
    GuiRequest request;
    request.association = std::move(outcome.result);
    return request;
}

// A colour index outside the palette returns before the undo backup, so it leaves no undo step
// behind. The backup must come before the first painted row, or undo would restore the new
// colours.
void markAssociationSpecies(AppState& state, const AssociationResult& result, bool positiveList, int colourIndex,
                            const std::vector<std::size_t>& selectedLines) {
    if (colourIndex < 0 || colourIndex >= kPaletteColours) return;
    takeUndoBackup(state);
    Table& t = state.table;
    const ColourEntry colour{colourPalette()[ix(colourIndex)].speciesColour, colourIndex};
    // Rows are found by species ID now: the table may have been reordered
    // since the window was filled.
    const auto paint = [&](std::int32_t speciesId) {
        // IDs without an entry, and species whose row is no longer among the shown ones, are
        // passed over silently.
        if (speciesId < 1 || ix(speciesId) >= t.speciesRowById.size()) return;
        const std::int32_t row = t.speciesRowById[ix(speciesId)];
        if (row < 1 || row > t.shownSpeciesCount || ix(row) >= t.speciesColours.size()) return;
        t.speciesColours[ix(row)] = colour;
    };
    // The positive list leaves the start species out, so it is painted separately here. A result
    // formed from a species group has no single start species.
    if (positiveList && result.source != AssociationSource::SpeciesGroup) paint(result.startSpeciesId);
    const std::vector<AssociationLine>& lines = positiveList ? result.positive : result.negative;
    for (const std::size_t line : selectedLines)
        if (line < lines.size() && lines[line].row < result.rows.size()) paint(result.rows[lines[line].row].speciesId);
    state.tableModified = true;
}

bool appendAssociationReport(AppState& state, Platform& platform, const AssociationResult& result, bool onlySelected,
                             const std::vector<std::size_t>& selectedLines) {
    if (trim(state.shell.rtfExportFile).empty()) return false;
    // The window gives up its topmost place so that it does not cover a message box. Success and
    // failure both reach the call that gives it back.
    platform.ui.setTopmost(kAssociationWindowName, false);
    const bool added =
        appendToRtfExportFile(state, platform, associationReportFragment(result, onlySelected, selectedLines));
    if (added)
        platform.ui.messageBox("The selected species list was added into the file: " +
                                   utf8ToCp1250(state.shell.rtfExportFile),
                               MsgButtons::Ok, MsgIcon::Information, "Program Info");
    platform.ui.setTopmost(kAssociationWindowName, true);
    return added;
}

GuiRequest showAssociationExport(AppState& state, Platform&) {
    if (state.table.releveCount < 1) return {};
    return GuiRequest{.dialog = "AssociationExportDialog"};
}

namespace {

// Whether the current RTF export file can take a fragment: an RTF document
// that can be read and opened for writing. Told when it cannot.
bool rtfExportFileUsable(const AppState& state, Platform& platform) {
    const std::string& path = state.shell.rtfExportFile;
    const std::string shown = toUpperCp1250(utf8ToCp1250(path));
    // A path of fewer than three characters after trimming is treated as unreadable without trying
    // the disk.
    const std::optional<std::string> document = trim(path).size() < 3 ? std::nullopt : readWholeFile(path);
    // Stays empty while the file passes. The tests run from reading to format to writing, and the
    // first failure decides the message. Joining an empty fragment serves only as the format test,
    // and opening in append mode does not truncate the file, so its content survives.
    std::string text;
    if (!document)
        text = "The RTF export file " + shown +
               " cannot be read. Please choose it again (File > Export > Select RTF File).";
    else if (!documentWithFragment(*document, ""))
        text = shown + " is not an RTF document, so nothing was added to it. Please choose another RTF file "
                       "(File > Export > Select RTF File).";
    else if (!std::ofstream(path, std::ios::binary | std::ios::app))
        text = "A problem with using " + shown + ". Please remove the file from other applications.";
    if (text.empty()) return true;
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
    return false;
}

}  // namespace

bool exportAssociations(AppState& state, Platform& platform, const AssociationExportParams& params) {
    // Tested before the computation, so the user does not wait for paragraphs that cannot be
    // stored.
    if (!rtfExportFileUsable(state, platform)) return false;
    AssociationExportOptions options;
    options.partners = params.partners;
    options.minFrequency = params.minFrequency;
    // The same settings as in computeInterspecificAssociations, so window and export use one
    // measure.
    options.fidelity = fidelitySettings(state);
    std::optional<std::string> fragment;
    {
        ProgressScope scope(platform.ui, "Export of Interspecific Associations");
        fragment = associationExportFragment(state.table, options, scope.callback());
    }
    // The whole text is formed before the file is written, so a cancelled run has added nothing to
    // it.
    if (!fragment) return false;
    return appendToRtfExportFile(state, platform, *fragment);
}

}  // namespace kavro
