/*
 * Colours relevés from lists of source numbers or from a colour file, saves their colours, and
 * lists relevés in the panel and on the clipboard. The three colouring commands that read numbers
 * take the same path: they turn the numbers into table columns, back up the colours of just those
 * columns, and then overwrite them. The backup has to come before the first colour is set, or undo
 * would bring back the new colours. Columns count from 1, and 0 stands for a number that names no
 * column. A file that cannot be read or parsed ends its command before the backup.
 */
#include "core/app/selection/releve_marking_commands.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/export/export_files.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/model/table.h"
#include "core/platform/progress.h"
#include "core/selection/number_lists.h"
#include "core/selection/releve_colour_file.h"
#include "core/selection/releve_lists.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The entries are built once, at the first call. The index is not checked here, so callers pass a
// clamped one or one from 0 to 7.
ColourEntry releveColourOfIndex(std::int32_t index) {
    static const std::vector<SelectorEntry> entries = releveSelectorEntries();
    return {entries[ix(index)].colour, index};
}

ColourEntry chosenReleveColour(const AppState& state) {
    return releveColourOfIndex(std::clamp(state.selectors.releveColourIndex, 0, kPaletteColours - 1));
}

// The file name of the last table opened through the dialog, up to its first ".", and ".clr".
std::string defaultColourFileName(const AppState& state) {
    // Either kind of slash ends the folder part: "C:\data\meadow.v2.tbl" gives "meadow.clr". A
    // name without a "." is kept whole before ".clr" is added.
    const std::string& path = state.shell.chosenTablePath;
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 100) name.resize(100);
    // No table has been opened through the dialog, or its name is blank, so a fixed name is
    // offered.
    if (trim(name).empty()) return "colour.clr";
    return name.substr(0, name.find('.')) + ".clr";
}

const char* const kColourFilter = "Colour info file|*.clr|All files (*.*)|*.*";

}  // namespace

GuiRequest markRelevesFromFile(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "IMPORT TURBOVEG NUMBERS FOR RELEV\xC9S SELECTION";
    request.filter = "Text file with TURBOVEG numbers TXT|*.txt|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    const auto text = readWholeFile(*path);
    if (!text) {
        platform.ui.messageBox("The file " + *path + " cannot be read.", MsgButtons::Ok, MsgIcon::Exclamation,
                               "Program Info");
        return {};
    }
    Table& t = state.table;
    MarkList list = readMarkList(*text);
    // Only `named` is given away here; the numbers and colours of the list are still needed below.
    const SourceNumberColumns columns(t, std::move(list.named));
    // The columns found, in the order of the lines, and the colour index each
    // takes (-1: the chosen colour); only their colours change, so they are the backup.
    std::vector<std::int32_t>& marked = list.numbers;
    std::vector<std::int8_t>& markColours = list.colours;
    // Works in place: afterwards the first `count` entries of `marked` are columns instead of
    // source numbers, and the same entries of `markColours` belong to them. Entries past `count`
    // mean nothing, hence the resize.
    const std::size_t count = columns.keepColumnsOf(marked, markColours);
    marked.resize(count);
    takeReleveColourBackup(state, marked);
    // Shifted by one so that -1 can be an index: a line without a colour reads slot 0, the chosen
    // colour, and colour index 3 reads slot 4.
    ColourEntry colours[9];
    for (std::int32_t k = 0; k < 8; ++k) colours[k + 1] = releveColourOfIndex(k);
    colours[0] = chosenReleveColour(state);
    for (std::size_t k = 0; k < count; ++k) t.releveColours[ix(marked[k])] = colours[markColours[k] + 1];
    if (count != 0) state.tableModified = true;
    platform.ui.messageBox("Total No. of coloured relev\xE9s:  " + std::to_string(count), MsgButtons::Ok,
                           MsgIcon::None, "Program Info");
    return {};
}

GuiRequest markRelevesFromClipboard(AppState& state, Platform& platform) {
    const std::vector<double> numbers = readNumberListClipboard(platform.ui.clipboardText());
    Table& t = state.table;
    // Numbers that name no column are passed over without a message. A number given twice puts its
    // column in `marked` twice, and the loop below then sets the same colour again.
    const SourceNumberColumns columns(t, numbers);
    std::vector<std::int32_t> marked;
    for (const double n : numbers)
        if (const std::int32_t c = columns.columnOf(n); c != 0) marked.push_back(c);
    takeReleveColourBackup(state, marked);
    const ColourEntry chosen = chosenReleveColour(state);
    for (const std::int32_t c : marked) t.releveColours[ix(c)] = chosen;
    if (!marked.empty()) state.tableModified = true;
    return {};
}

GuiRequest saveReleveColours(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "RELEV\xC9 COLOUR EXPORT";
    request.filter = kColourFilter;
    request.fileName = defaultColourFileName(state);
    request.save = true;
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    SafeFileWriter out(*path);
    // The steps stop at the first failure, so commit runs only after the whole text was written
    // and finished.
    if (!out.write(releveColourFileText(state.table)) || !out.finish() || !out.commit())
        platform.ui.messageBox("The colour file " + *path + " cannot be written: " + out.error(), MsgButtons::Ok,
                               MsgIcon::Exclamation, "Program Info");
    return {};
}

GuiRequest loadReleveColours(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "RELEV\xC9 COLOUR IMPORT";
    request.filter = kColourFilter;
    request.fileName = defaultColourFileName(state);
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    const auto text = readWholeFile(*path);
    if (!text) {
        platform.ui.messageBox("The colour file " + *path + " cannot be read.", MsgButtons::Ok, MsgIcon::Exclamation,
                               "Program Info");
        return {};
    }
    Table& t = state.table;
    // The file is checked in full before the user is asked how to match it, so a bad file changes
    // nothing.
    const ColourFileRead read = readReleveColourFile(*text, t.releveCount);
    if (!read.error.empty()) {
        platform.ui.messageBox("The colour file " + *path + " was not loaded: " + read.error + ".", MsgButtons::Ok,
                               MsgIcon::Exclamation, "Program Info");
        return {};
    }
    const bool byRunningNumber =
        platform.ui.messageBox("Press YES if you want to use Running number for import of colours (reccomended for "
                               "the same file).\rOtherwise the program will use Turboveg number for colour import "
                               "(acceptable for different datasets with same relev\xE9s)!",
                               MsgButtons::YesNo, MsgIcon::Information, "Program Info") == MsgResult::Yes;
    // Stays empty when running numbers are used; bySource is then built from nothing and not
    // consulted.
    std::vector<double> sources;
    if (!byRunningNumber) {
        sources.reserve(read.records.size());
        for (const ColourRecord& r : read.records) sources.push_back(r.sourceNumber);
    }
    const SourceNumberColumns bySource(t, sources);
    // Turns the table's column-to-ID order round, because a relevé's ID need not equal its column.
    // IDs 3, 1, 2 in columns 1 to 3 give columnOfId[3] = 1, columnOfId[1] = 2 and columnOfId[2] =
    // 3. An ID outside 1 to releveCount is left out.
    std::vector<std::int32_t> columnOfId(ix(t.releveCount) + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && id <= t.releveCount) columnOfId[ix(id)] = c;
    }
    // The column of each record (0: none); only their colours change, so they are the backup.
    std::vector<std::int32_t> recordColumns(read.records.size(), 0);
    std::vector<std::int32_t> coloured;
    for (std::size_t k = 0; k < read.records.size(); ++k) {
        const ColourRecord& r = read.records[k];
        std::int32_t c = 0;
        if (byRunningNumber) {
            // A running number that names no relevé is passed over.
            if (r.releveId >= 1 && r.releveId <= t.releveCount) c = columnOfId[ix(static_cast<std::int32_t>(r.releveId))];
        } else {
            c = bySource.columnOf(r.sourceNumber);
        }
        if (c < 1 || c > t.releveCount) continue;
        // recordColumns runs parallel to the records, so each colour can be found again below;
        // `coloured` holds just the hits, for the backup.
        recordColumns[k] = c;
        coloured.push_back(c);
    }
    takeReleveColourBackup(state, coloured);
    // Records are applied in file order, so if two of them name the same column the later one sets
    // its colour.
    for (std::size_t k = 0; k < read.records.size(); ++k)
        if (recordColumns[k] != 0) t.releveColours[ix(recordColumns[k])] = {read.records[k].rgb, read.records[k].index};
    if (!coloured.empty()) state.tableModified = true;
    return {};
}

GuiRequest removeChosenReleveColour(AppState& state, Platform& platform) { return takeReleveColourOff(state, platform); }

GuiRequest removeAllReleveColours(AppState& state, Platform& platform) {
    // Taken before the colours go, so that undo can bring them back.
    takeUndoBackup(state);
    return takeAllReleveColoursOff(state, platform);
}

// One list feeds three outputs: clipboard, panel and RTF export file. Running it again adds the
// list to the export file once more. The table is only read, so there is no backup and no modified
// mark.
GuiRequest listRelevesOfSpecies(AppState& state, Platform& platform) {
    const ReleveList list = speciesReleveList(state.table, state.view.currentSpeciesRow);
    platform.ui.setClipboardText(list.clipboard);
    state.releveList.lines = list.panelLines;
    state.releveList.visible = true;
    appendToRtfExportFile(state, platform, list.rtf);
    return {};
}

GuiRequest listRelevesOfColour(AppState& state, Platform& platform) {
    // The same clamped colour picks the relevés and names them in the list, so the two cannot
    // differ.
    const int colour = std::clamp(state.selectors.releveColourIndex, 0, kPaletteColours - 1);
    const ReleveList list = colourReleveList(state.table, colour, releveColourName(colour));
    platform.ui.setClipboardText(list.clipboard);
    state.releveList.lines = list.panelLines;
    state.releveList.visible = true;
    return {};
}

}  // namespace kavro
