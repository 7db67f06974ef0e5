/*
 * Writes a distribution file and its companion names file, then starts the program named by the
 * dmapPath setting if that is an executable file. The coordinate fields and both target paths are
 * settled before any writing, and each unmet condition ends the command there. Whether the program
 * is usable is decided once at the top and steers the proposed folder, the closing message and the
 * start.
 */
#include "core/app/export/dmap_commands.h"

#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/export/export_file.h"
#include "core/app/options/options_view.h"
#include "core/app/settings.h"
#include "core/app/shell/palette.h"
#include "core/formats/side_files.h"

namespace kavro {

namespace {

constexpr const char* kInfo = "Program Info";

}  // namespace

GuiRequest exportDmap(AppState& state, Platform& platform, DmapGrouping grouping) {
    UserInterface& ui = platform.ui;
    const std::string program = settingText(state, Setting::dmapPath);
    const bool dmapHere = !program.empty() && isExecutableFile(program);
    const auto fields = findCoordinateFields(state.headerFieldTable);
    if (!fields) {
        ui.messageBox("The header contains no LATITUDE, LONGITUDE field.", MsgButtons::Ok, MsgIcon::Question, kInfo);
        return {};
    }
    // With DMAP set up, its own folder is proposed and later becomes its working directory;
    // otherwise the working folder serves. An empty folder leaves the bare name kavro.dis.
    const std::string folder =
        dmapHere ? std::filesystem::path(program).parent_path().string() : state.workingFolder;
    const std::string proposed = folder.empty() ? "kavro.dis" : (std::filesystem::path(folder) / "kavro.dis").string();
    const auto path = askExportFile(platform, "SAVE DMAP FILE", proposed, "Distribution file|*.dis|All files (*.*)|*.*");
    if (!path) return {};
    const std::string namesPath = sideFilePath(*path, "nam");
    // The file dialog dealt only with the chosen path, so the names file beside it gets its own
    // question; any answer but Yes stops before either file is touched.
    if (std::filesystem::exists(namesPath) &&
        ui.messageBox("The DMAP names file " + namesPath + " exists. Replace it?", MsgButtons::YesNo,
                      MsgIcon::Question, kInfo) != MsgResult::Yes)
        return {};

    const Table& t = state.table;
    DmapOptions options;
    options.grouping = grouping;
    // One colour index serves two meanings: the species colour when grouping by species, the
    // relevé colour otherwise.
    options.colourIndex =
        grouping == DmapGrouping::BySpecies ? state.selectors.speciesColourIndex : state.selectors.releveColourIndex;
    options.releveColourName = releveColourCaps(state);
    if (grouping == DmapGrouping::AllTable) options.groups = currentReleveGroups(state);
    const HeaderRecordRows records = readHeaderRows(state, dmapRanges(*fields));
    // The names are gathered while the distribution file is written; both go out only when it finished.
    TextSink names;
    if (writeExportFile(platform, *path, "DMAP File", [&](TextSink& out, const ProgressReport& p) {
            return writeDmapFiles(t, *fields, records, options, out, names, p);
        }) != ExportWrite::Written)
        return {};
    // Written second, so a cancelled or failed distribution file leaves an earlier names file
    // untouched.
    if (!writeSmallExportFile(platform, namesPath, [&](TextSink& out) { out.put(names.text()); })) return {};

    if (!dmapHere) {
        ui.messageBox("DMAP is not set up here: name the DMAP program under Options, tab 6 (External Program Paths). "
                      "The files were written:\r" + *path + "\r" + namesPath,
                      MsgButtons::Ok, MsgIcon::Information, kInfo);
        return {};
    }
    ProcessRequest request;
    request.program = program;
    request.workingDirectory = folder;
    request.windowState = WindowState::Maximized;
    const ProcessResult started = platform.processes.start(request);
    // A failed start is told but both files stay, so the message repeats their paths.
    if (!started.started)
        ui.messageBox("DMAP (" + program + ") could not be started" +
                          (started.error.empty() ? std::string() : ": " + started.error) + ". The files were written:\r" +
                          *path + "\r" + namesPath,
                      MsgButtons::Ok, MsgIcon::Exclamation, kInfo);
    return {};
}

}  // namespace kavro
