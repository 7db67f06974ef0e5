/*
 * Brings the program from launch to a usable main window in two halves, with room for a splash
 * window between them. The first half sizes the table, settles the program folder, asks about the
 * decimal separator, makes this run's work folder, sets defaults and then reads the settings. The
 * second half relies on those settings and on that folder for the cover scale, the bold switch and
 * the export file. Both halves write into the same AppState and StartupResult, so the second must
 * follow the first on the same objects.
 */
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/shell/startup.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/options/decimal_separator.h"
#include "core/app/shell/menu_commands.h"
#include "core/app/shell/palette.h"
#include "core/app/settings.h"
#include "core/app/file/export_commands.h"
#include "core/stats/measure_names.h"
#include "core/app/view/view_commands.h"
#include "core/view/cover_scales.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

// Strips every slash at the end but keeps a lone one, so "/home/a//" becomes "/home/a" while the
// root "/" stays as it is. An empty text comes back empty.
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Work folders of earlier runs whose process has ended (after a crash or an
// Abort) are removed; those of copies still running are left alone.
void removeStaleRunFolders(const std::string& programFolder) {
    // With the error code passed in, a folder that can't be opened gives an empty walk instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(programFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(ec) || !name.starts_with("run-")) continue;
        // The search starts at 4, just behind "run-". In "run-4711-1700000000" it finds the dash
        // at position 8, and the process number is the text between, 4711.
        const std::size_t end = name.find('-', 4);
        if (end == std::string::npos) continue;
        long pid = 0;
        const auto [ptr, err] = std::from_chars(name.data() + 4, name.data() + end, pid);
        // The whole stretch must be a positive number. This matters beyond the name check, because
        // kill() takes 0 and negative values as process groups.
        if (err != std::errc() || ptr != name.data() + end || pid <= 0) continue;
        // Signal 0 only tests whether the process exists. Only ESRCH proves that it is gone;
        // another error, such as EPERM for another user's process, leaves the folder in place.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        fs::remove_all(entry.path(), ec);
    }
}

// A fresh work folder for this run, so two running copies never share work files.
std::string createRunFolder(const std::string& programFolder, std::int64_t now) {
    std::error_code ec;
    const std::string stem = "run-" + std::to_string(::getpid()) + "-" + std::to_string(now);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path folder =
            fs::path(programFolder) / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
        // create_directory returns false without an error when the folder already exists, so the
        // loop goes on to the suffixes "-1", "-2" and so on. A real error ends the loop, as
        // another name would hardly help.
        if (fs::create_directory(folder, ec)) return folder.string();
        if (ec) break;
    }
    // The program folder itself is the fallback. removeRunFolder compares the two paths for this
    // case and then deletes nothing.
    return programFolder;
}

// Reduces a time to its local calendar day, so that differences count dates and not spans of 24
// hours: 23:59 and 00:01 two minutes later are one day apart.
std::chrono::sys_days localDay(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, hence the two additions.
    return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                                 std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                                 std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

// The program file under its installed name: a copy under another name
// (a test or development build) gets no note.
constexpr const char* kInstalledProgramName = "kavro";

void ageNote(AppState& state, Platform& platform, StartupResult& result) {
    if (state.shell.programFile.empty()) return;
    const std::string installed =
        (fs::path(state.shell.programFile).parent_path() / kInstalledProgramName).string();
    // The file asked about is the one called "kavro" beside the running program, whatever the
    // running program is called. Without a time for it there is no note.
    const auto changed = platform.clock.fileModified(installed);
    if (!changed) return;
    if (!installationTooOld(*changed, platform.clock.now())) return;
    platform.ui.messageBox("Your installation is too old.\rPlease check the KAVRO web site for newer version.",
                           MsgButtons::Ok, MsgIcon::Information, "Program Info");
    result.tooOldNoteShown = true;
}

}  // namespace

std::string programCaption() {
    return "KAVRO " + std::to_string(KAVRO_VERSION_MAJOR) + "." + std::to_string(KAVRO_VERSION_MINOR) + "." +
           std::to_string(KAVRO_VERSION_PATCH);
}

bool installationTooOld(std::int64_t programFileTime, std::int64_t now) {
    // A difference of 360 days is still accepted; the note starts at 361. A file time in the
    // future gives a negative count and so no note.
    return (localDay(now) - localDay(programFileTime)).count() >= 361;
}

void applyCoverScalePreset(AppState& state) {
    const double scale = settingNumber(settingText(state, Setting::displayScale));
    // The number is compared exactly. A 5, a fraction or any other value matches no branch and
    // leaves the scale as it was.
    if (scale == 0.0) fillOldBraunBlanquetScale(state);
    else if (scale == 1.0) fillOldAndNewBraunBlanquetScale(state);
    else if (scale == 2.0) fillAdvancedBraunBlanquetScale(state);
    else if (scale == 3.0) fillOrdinalScale(state);
    else if (scale == 4.0) fillPresenceAbsenceScale(state);
    else if (scale == 6.0) userDefinedScaleAtStart(state, settingText(state, Setting::userDefinedScale));
}

StartupResult startupBeforeSplash(AppState& state, Platform& platform, const StartupInputs& inputs) {
    StartupResult result;
    state.table.maxReleves = kDefaultMaxReleves;
    state.table.maxSpecies = kDefaultMaxSpecies;
    state.table.recreateArrays();
    initialMenuState(state);

    // The folder comes first: the separator check reads its answer from the settings file.
    state.programFolder = withoutTrailingSlash(inputs.programFolder);
    // A failure here doesn't stop the start. The folder has to be tried before the run folder,
    // since create_directory makes only the last level of a path.
    std::error_code ec;
    fs::create_directories(state.programFolder, ec);

    checkDecimalSeparator(state, platform);
    state.shell.timerWrapMark = platform.clock.secondsSinceMidnight();
    fillFidelityMeasureNames(state);
    result.caption = programCaption();
    state.caption = result.caption;
    result.maximise = true;
    state.shell.sessionStartTime = platform.clock.secondsSinceMidnight();

    removeStaleRunFolders(state.programFolder);
    state.runFolder = createRunFolder(state.programFolder, platform.clock.now());
    state.shell.programFile = inputs.programFile;
    state.shell.helpFile = (fs::path(inputs.programFile).parent_path() / "kavro.hlp").string();
    for (const char* stale : {"hlavicka.stc", "hlavicka.exc"}) fs::remove(fs::path(state.programFolder) / stale, ec);

    state.shell.speciesDataWidth = 3;
    state.selectors.separatorLevelIndex = 0;
    state.currentTableFile = "kavro_table.zmb";
    state.workingFolder = withoutTrailingSlash(inputs.currentFolder);

    resetColourSelectors(state);
    // Looked up before the write below, which could otherwise make a first start look like a later
    // one.
    result.settingsFileFound = fs::exists(settingsFilePath(state), ec);
    // Copied before the settings are read, so the test below uses the answer as it stood then,
    // whatever the read does to the field.
    const std::string answer = state.shell.decimalSeparatorAnswer;
    readSettingsFile(state, platform);
    // Keep the separator answer for later starts at once, whatever ends this run.
    if (!answer.empty()) writeSettingsFile(state, platform);
    result.showSplash = true;
    return result;
}

void startupAfterSplash(AppState& state, Platform& platform, StartupResult& result) {
    state.shell.speciesNameWidth = 20;
    state.view.currentSpeciesRow = 1;
    state.shell.backgroundContrast = 255;
    selectSeparatorLevel(state, 5);
    releveColourChanged(state);
    updateExportAndMoveCaptions(state);

    // The default export file is the program's own: it lives in the per-user
    // folder, never in whatever folder the program was started from.
    const std::string folder = state.programFolder.empty() ? std::string(".") : state.programFolder;
    state.shell.rtfExportFile = (fs::path(folder) / "export.rtf").string();
    ensureRtfExportFile(state, platform);
    state.shell.menuItems["expodata(0)"].caption = currentExportFileCaption(state);

    updateFidelityButtonCaption(state);
    state.view.pointer = CanvasPointer::Arrow;
    applyCoverScalePreset(state);
    state.shell.canvasFont.bold = settingNumber(settingText(state, Setting::speciesInfoData1)) != 0.0;
    ageNote(state, platform, result);
}

StartupResult startKavro(AppState& state, Platform& platform, const StartupInputs& inputs) {
    // The second half adds to this same result, so the age note's flag joins the caption and the
    // settings flag from the first.
    StartupResult result = startupBeforeSplash(state, platform, inputs);
    startupAfterSplash(state, platform, result);
    return result;
}

}  // namespace kavro
