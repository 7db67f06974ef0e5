/*
 * Removes the relevés of one colour from the loaded table and from the header data work file. The
 * command asks first, plans the new IDs, writes the header lines that stay into a pending update,
 * and takes the undo backup. Only then does it change the table and commit the header, so an early
 * return leaves both as they were. Species left without occurrences are then hidden by lending
 * them a colour of their own and calling the species deletion. Scroll ranges and the head come
 * last, because they depend on the new counts.
 */
#include "core/app/selection/releve_deletion_commands.h"

#include <algorithm>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/species/species_edit_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/app/view/view_commands.h"
#include "core/platform/progress.h"
#include "core/selection/releve_deletion.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Hidden through the species deletion, then black again like every row.
constexpr std::int32_t kEmptiedRowColour = 15;

// NoFile lets the deletion go on just as Written does; Failed and Cancelled end it before the
// table is touched.
enum class HeaderRewrite { Written, NoFile, Failed, Cancelled };

// The header data work file with only the lines of kept relevés (line r is
// the record of old ID r), each ending in CR LF; lines past the relevé
// count go. Waits in `update` until committed.
HeaderRewrite rewriteHeaderData(const std::string& path, const std::vector<std::int32_t>& newIdOfOld,
                                WorkFileUpdate& update, ProgressScope& scope, std::string& error) {
    auto file = SequentialFile::open(path);
    // A file that can be read but not opened here is a failure, while an absent one simply means
    // there are no header records to thin out.
    if (!file) return isReadableRegularFile(path) ? HeaderRewrite::Failed : HeaderRewrite::NoFile;
    SafeFileWriter& out = update.stream();
    // Slot 0 of newIdOfOld is unused: a vector of size 6 stands for five relevés.
    const auto oldCount = static_cast<std::int32_t>(newIdOfOld.size()) - 1;
    std::vector<char> buffer(1 << 20);
    std::string line;
    std::int32_t r = 1;
    bool pendingCr = false;
    std::size_t done = 0;
    const auto endLine = [&] {
        if (r <= oldCount && newIdOfOld[ix(r)] != 0 && !(out.write(line) && out.write("\r\n"))) return false;
        line.clear();
        ++r;
        return true;
    };
    // The file is read in blocks; `line` and `pendingCr` live outside the loop, so a line or a CR
    // LF pair cut by a block border is still joined.
    while (const std::size_t n = file->read(buffer.data(), buffer.size())) {
        done += n;
        if (!scope.report(static_cast<std::int64_t>(done), static_cast<std::int64_t>(file->size())))
            return HeaderRewrite::Cancelled;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            // The LF of a CR LF pair must not end a second line, or every later line would be
            // matched to the wrong relevé. A lone CR or a lone LF ends a line too.
            if (pendingCr) {
                pendingCr = false;
                if (c == '\n') continue;
            }
            if (c == '\r' || c == '\n') {
                pendingCr = c == '\r';
                // This break leaves only the current block; the test of out.ok() below ends the
                // reading.
                if (!endLine()) break;
            } else if (r <= oldCount) {
                line += c;
            }
        }
        if (!out.ok()) break;
    }
    // A last line without a line end is still the record of its relevé.
    if (!line.empty()) endLine();
    if (!out.ok() || !update.finishStream()) {
        error = update.error().empty() ? out.error() : update.error();
        return HeaderRewrite::Failed;
    }
    return HeaderRewrite::Written;
}

void renumberHead(AppState& state) {
    switch (state.view.headNumbering) {
        case HeadNumbering::Running:
            numberHeadByReleveId(state);
            break;
        case HeadNumbering::SourceNumber:
            numberHeadBySourceNumber(state);
            break;
        case HeadNumbering::Group:
            numberHeadByGroup(state);
            break;
        case HeadNumbering::Sequence:
            numberHeadBySequence(state);
            break;
        case HeadNumbering::Stored:
            rebuildHeaderRows(state);
            break;
    }
}

// Shown rows without occurrences hidden (not logged) and black, as every
// hidden row; the species still shown keep their colours.
void hideEmptiedSpecies(AppState& state, Platform& platform) {
    Table& t = state.table;
    // Colours are remembered by species ID, not by row, because a species may stand in another row
    // after the deletion.
    std::vector<ColourEntry> colourById(ix(t.speciesRowCount) + 1);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id >= 1 && id <= t.speciesRowCount) colourById[ix(id)] = t.speciesColours[ix(r)];
    }
    bool any = false;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const bool emptied = r <= t.shownSpeciesCount && t.speciesFrequencies[ix(r)] == 0;
        // The other rows go to index 0, so that the deletion by colour takes just the emptied
        // ones.
        t.speciesColours[ix(r)] = {0, emptied ? kEmptiedRowColour : 0};
        any = any || emptied;
    }
    if (any) deleteSpeciesOfColour(state, platform, kEmptiedRowColour, false);
    // shownSpeciesCount is read afresh here: rows the deletion moved past it turn black.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        const bool shown = r <= t.shownSpeciesCount && id >= 1 && id <= t.speciesRowCount;
        t.speciesColours[ix(r)] = shown ? colourById[ix(id)] : ColourEntry{0, 0};
    }
}

}  // namespace

GuiRequest deleteColourReleves(AppState& state, Platform& platform) {
    Table& t = state.table;
    if (t.releveCount == 0) return {};
    const std::int32_t colour = state.selectors.releveColourIndex;
    std::int32_t going = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) going += t.releveColours[ix(c)].index == colour ? 1 : 0;
    const std::string colourWord = toUpperAscii(releveColourName(colour));
    if (going == 0) {
        platform.ui.messageBox("No relev\xE9 is " + colourWord + ": nothing was deleted.", MsgButtons::Ok,
                               MsgIcon::Information, "KAVRO");
        return {};
    }
    if (platform.ui.messageBox("Do you wish to delete the " + colourWord + " relev\xE9s, " + std::to_string(going) +
                                   " of " + std::to_string(t.releveCount) + " relev\xE9s?",
                               MsgButtons::YesNo, MsgIcon::Question, "QUESTION") != MsgResult::Yes)
        return {};
    // The emptied species are hidden through the species deletion, which
    // needs a table file: refuse before anything changes.
    if (state.currentTableFile.empty()) {
        platform.ui.messageBox("Save your file first!!!", MsgButtons::Ok, MsgIcon::None, "WARNING!!!");
        return {};
    }
    // The new IDs and the header records are made aside; what follows them
    // cannot fail and changes the table in place.
    const ReleveDeletionPlan plan = planReleveDeletion(t, colour);
    const std::string headerPath = headerDataWorkFile(state);
    WorkFileUpdate header(headerPath);
    {
        ProgressScope scope(platform.ui, "Deleting relev\xE9s");
        if (!scope.report(0, 1)) return {};
        std::string error;
        switch (rewriteHeaderData(headerPath, plan.newIdOfOld, header, scope, error)) {
            case HeaderRewrite::Written:
            case HeaderRewrite::NoFile:
                break;
            case HeaderRewrite::Cancelled:
                return {};
            case HeaderRewrite::Failed:
                platform.ui.messageBox("No relev\xE9 was deleted: the header data could not be rewritten (" + error + ").",
                                       MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
                return {};
        }
    }
    // The header data work file is still as it was: its copy goes with the table's.
    if (!takeWholeTableBackup(state, platform.ui, "Deleting the " + colourWord + " relev\xE9s",
                              BackupFiles::HeaderData))
        return {};
    applyReleveDeletion(t, plan);
    header.commit();
    state.tableModified = true;
    setReleveScrollRange(state);
    // Must follow applyReleveDeletion, as it goes by the species frequencies that are left.
    hideEmptiedSpecies(state, platform);
    ScrollBarModel& rows = state.view.speciesScroll;
    // With 40 species shown, the scroll value may be 39 at most; it is pulled back before the
    // range is fitted.
    if (rows.value() > t.shownSpeciesCount - 1 && t.shownSpeciesCount > 1) rows.setValue(t.shownSpeciesCount - 1);
    fitSpeciesScrollRange(state);
    renumberHead(state);
    return {};
}

}  // namespace kavro
