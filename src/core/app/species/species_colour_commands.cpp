/*
 * Removes, saves and loads the species colours of the open table. Saving and loading both ask for
 * a path, proposing a name derived from the table file, and leave the file's format to the species
 * colour file functions. Whatever changes colours takes the undo backup first; loading does so
 * only after the whole file has been read and parsed, so a cancelled or refused load leaves both
 * the colours and the earlier Undo alone.
 */
#include "core/app/species/species_colour_commands.h"

#include "core/app/app_state.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/editing/species_colour_file.h"
#include "core/platform/platform.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr const char* kFilter = "Colour info file|*.cls|All files (*.*)|*.*";

}  // namespace

std::string proposedColourFileName(const AppState& state) {
    const std::string& path = state.currentTableFile;
    const std::size_t slash = path.find_last_of("/\\");
    // Both kinds of slash count as separators, and the name is cut to 100 characters before its
    // extension is looked for.
    const std::string name = (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 100);
    // The stem ends at the first dot, so "plots/meadow.zmb" proposes "meadow.cls" and "a.b.zmb"
    // proposes "a.cls". A table without a file name, or with only a few blanks, compares no
    // greater than three spaces and gets "colour.cls".
    const std::string stem = name > "   " ? name.substr(0, name.find('.')) : std::string("colour");
    return stem + ".cls";
}

GuiRequest removeAllSpeciesColours(AppState& state, Platform& platform) {
    // Has to come before the removal, so that the backup still holds the colours.
    takeUndoBackup(state);
    return takeAllSpeciesColoursOff(state, platform);
}

GuiRequest saveSpeciesColours(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "SPECIES COLOUR EXPORT";
    request.filter = kFilter;
    request.fileName = proposedColourFileName(state);
    request.save = true;
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    SafeFileWriter file(*path);
    // The steps run from left to right and stop at the first failure, so commit is reached only
    // after the complete text has been written and finished. Whichever step fails, the message
    // takes its reason from file.error().
    if (!file.ok() || !file.write(speciesColourFileText(state.table)) || !file.finish() || !file.commit()) {
        platform.ui.messageBox("The species colours could not be saved to " + utf8ToCp1250(*path) + ": " +
                                   utf8ToCp1250(file.error()) + ".",
                               MsgButtons::Ok, MsgIcon::Critical, "Program Info");
    }
    return {};
}

GuiRequest loadSpeciesColours(AppState& state, Platform& platform) {
    FileDialogRequest request;
    request.title = "SPECIES COLOUR IMPORT";
    request.filter = kFilter;
    request.fileName = proposedColourFileName(state);
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    const auto bytes = readWholeFile(*path);
    if (!bytes) {
        platform.ui.messageBox("The file " + utf8ToCp1250(*path) + " cannot be read.", MsgButtons::Ok,
                               MsgIcon::Critical, "Program Info");
        return {};
    }
    const SpeciesColourFile file = parseSpeciesColourFile(*bytes);
    // One bad line refuses the whole file: no record is applied, and the message names the line.
    if (!file.problem.empty()) {
        platform.ui.messageBox("The species colour file " + utf8ToCp1250(*path) + " is not good: " + file.problem +
                                   " (line " + std::to_string(file.problemLine) + "). No colour was changed.",
                               MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return {};
    }
    takeUndoBackup(state);
    // The table counts as modified only if applying the records reports a change. A mark set
    // earlier is never cleared here.
    if (applySpeciesColourRecords(state.table, file.records)) state.tableModified = true;
    return {};
}

}  // namespace kavro
