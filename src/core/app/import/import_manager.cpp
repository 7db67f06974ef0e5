/*
 * Imports a table file in four steps, with the progress kept in ImportManager. Step 0 picks the
 * file, step 1 tests it, step 2 deals with the check list and step 3 with the header files; Next
 * from there starts the import. Next and Back change the step, then showStep does that step's
 * work, which may send the step back to 0. Later steps use what earlier ones stored, such as the
 * file test with its cover values. The table in memory is replaced only after the needed files are
 * read and the save question has been passed.
 */
#include "core/app/import/import_manager.h"

#include <algorithm>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/import/import_progress.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/import/turboveg_cornell/checklist.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/side_files.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> askTableFile(UserInterface& ui, const std::string& title) {
    FileDialogRequest request;
    request.title = title;
    request.fileName = "*.cc!;*.dat;*.txt";
    request.filter = "Files TXT, DAT, CC!|*.txt;*.dat;*.cc!|All files (*.*)|*.*";
    return ui.fileDialog(request);
}

constexpr const char* kImportCaption = "Import Table from TURBOVEG or Cornell Condensed File";

// The file test and the import both take their limits from here, so they judge the file by the
// same sizes.
CcLimits limitsOf(const AppState& state) { return CcLimits{state.table.maxReleves, state.table.maxSpecies}; }

// The table file test; false when the wizard goes back to step 1.
bool runFileTest(ImportManager& m, AppState& state, Platform& platform) {
    UserInterface& ui = platform.ui;
    // No file, or one that cannot be read, leads back to the first step without a message.
    const auto bytes = m.file ? readWholeFile(*m.file) : std::nullopt;
    if (!bytes) {
        m.step = 0;
        return false;
    }
    // Run inside a lambda so that the progress box is gone before any message about the result
    // appears.
    CcTestRead read = [&] {
        ImportProgressBox box(ui, "Test TURBOVEG or Cornell Condensed File");
        return testCornellFile(*bytes, utf8ToCp1250(*m.file), limitsOf(state), box.progress());
    }();
    if (read.problem) {
        // A wrong format line also drops the file, so Next stays at the first step until another
        // is picked. After other problems the file is kept and can be tested again.
        if (read.formatLineWrong) {
            ui.messageBox("The file format is not correct!!!", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
            m.fileLine = "No correct cc! file was opened...";
            m.file.reset();
        } else {
            showImportProblem(ui, *read.problem);
        }
        m.step = 0;
        return false;
    }
    m.test = std::move(read.test);
    // Each passed test starts from percentages and seven characters plus layer, replacing earlier
    // choices; the setting holds "0" for percentages and "1" for ordinal.
    m.scale = CcScale::Percentage;
    setSettingText(state, Setting::importCcPercentages, "0");
    m.abbreviations = CcAbbreviations::SevenPlusLayer;
    if (m.test->layerCharacterWrong) {
        const auto answer = ui.messageBox(
            "The program has found wrong character as a layer identifier.\rAre you sure that the abbreviation "
            "contains\rlayer information?",
            MsgButtons::YesNo, MsgIcon::Information, "KAVRO");
        // Only a plain No switches to Eight and makes the warning blink; otherwise SevenPlusLayer
        // stays.
        if (answer == MsgResult::No) {
            m.abbreviations = CcAbbreviations::Eight;
            m.layerWarningBlink = true;
        }
    }
    return true;
}

// Shows the check list the settings name; "Use check list" stays ticked
// only while there is one to use.
void showCheckListLine(ImportManager& m, AppState& state, CheckListLineLook accepted) {
    // Asked before the check empties the setting of a refused list.
    const bool named = !settingText(state, Setting::checkListFile).empty();
    // Success leaves useCheckList as it is; only the failing path below clears it.
    if (acceptCheckList(state)) {
        m.checkListLine = utf8ToCp1250(checkListPath(state));
        m.checkListLook = accepted;
        return;
    }
    // "Available" is said only if no list was named and none was shown before. Rejected stays in
    // checkListLook, so a second visit, when the setting has been emptied, still reports an
    // incorrect list.
    if (!named && m.checkListLook == CheckListLineLook::None) {
        m.checkListLine = "No check list is available...";
    } else {
        m.checkListLine = "No correct check list was opened...";
        m.checkListLook = CheckListLineLook::Rejected;
    }
    m.useCheckList = false;
}

void runHeaderFileTest(ImportManager& m, Platform& platform, const std::string& path) {
    m.headerTest = testHeaderFiles(path);
    // An earlier connection result belongs to the previous header files and must not be shown for
    // these.
    m.connection.reset();
    if (!m.headerTest->readable) {
        m.headerFileLine = "No header file is available...";
        m.useHeaders = false;
        return;
    }
    // Without this field no record can be matched to a relevé. The file names are still shown
    // below, but the headers are not used.
    if (!m.headerTest->numberFieldFound) {
        platform.ui.messageBox(
            "Header file does not contain 'Relev\xE9 number' field!!! Header data cannot be connected with the table.",
            MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        m.useHeaders = false;
    }
    m.headerFileLine = utf8ToCp1250(m.headerTest->fileNames());
}

void showStep(ImportManager& m, AppState& state, Platform& platform) {
    UserInterface& ui = platform.ui;
    switch (m.step) {
        case 0: {
            m.coversShown = m.parametersShown = false;
            const auto path = askTableFile(ui, "Import TURBOVEG Output or any other CC! file");
            // Cancelling keeps the earlier file and its test.
            if (!path) return;
            m.file = *path;
            m.fileLine = utf8ToCp1250(*path);
            // The stored test describes the previous file; importTable refuses to run without a
            // new one.
            m.test.reset();
            m.backEnabled = false;
            return;
        }
        case 1: {
            // checkListShown is set when the user comes Back from the check list step. The test is
            // then skipped, because it would reset the chosen scale, abbreviations and cover
            // values. On failure runFileTest has already set the step.
            if (!m.checkListShown && !runFileTest(m, state, platform)) return;
            m.coversShown = m.scale == CcScale::Percentage;
            std::error_code ec;
            // The error code keeps file_size from throwing. A kB is 1000 bytes here, so 12500
            // bytes count as 12.5, and an unreadable size counts as 0.
            const auto size = m.file ? fs::file_size(*m.file, ec) : 0;
            m.fileSize = generalNumber(static_cast<double>(ec ? 0 : size) / 1000.0) + " kB";
            m.parametersShown = true;
            m.backEnabled = true;
            m.checkListShown = false;
            return;
        }
        // headersShown is still set when coming Back from the header step, and the check list is
        // then not looked at again.
        case 2:
            m.coversShown = false;
            // The check list is chosen only when the user asks for it
            // ("Use check list" or "A&ppend new check list").
            if (!m.headersShown) showCheckListLine(m, state, CheckListLineLook::Accepted);
            m.checkListShown = true;
            m.headersShown = m.headerResultsShown = false;
            return;
        case 3:
            // The lookup starts from the table file's path at each entry, so it replaces header
            // files picked by hand on an earlier visit. Next and Back make sure that m.file is set
            // before this step is shown.
            runHeaderFileTest(m, platform, *m.file);
            m.headersShown = true;
            m.headerResultsShown = false;
            return;
        default:
            return;
    }
}

// Step 5: the table is replaced only when the file, the check list and the
// save question all let it.
void importTable(ImportManager& m, AppState& state, Platform& platform) {
    UserInterface& ui = platform.ui;
    const auto bytes = m.file ? readWholeFile(*m.file) : std::nullopt;
    if (!bytes || !m.test) {
        ui.messageBox("The table file cannot be read.", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        // Every early exit sets step 3, so that pressing Next again raises it to 4 and retries the
        // import.
        m.step = 3;
        return;
    }
    // The covers come from the stored test because changeCoverTarget edits the user's values
    // there.
    CcImportOptions options{m.scale, m.abbreviations, m.test->covers};
    // The table file, the check list and the header files are all read
    // before anything changes, so Cancel in any of them leaves all as it was.
    CcImportRead read;
    // Empty means that no list was wanted or that the table file already failed. A list that
    // cannot be read becomes a CheckListRead with a problem, so one check below handles both kinds
    // of failure.
    std::optional<CheckListRead> list;
    {
        ImportProgressBox box(ui, kImportCaption);
        read = importCornellFile(*bytes, utf8ToCp1250(*m.file), options, limitsOf(state), box.progress());
        if (!read.problem && m.useCheckList && !checkListPath(state).empty()) {
            const std::string path = checkListPath(state);
            const auto listBytes = readWholeFile(path);
            list = listBytes
                       ? readCheckList(*listBytes, utf8ToCp1250(path), checkListLayout(state), box.progress())
                       : CheckListRead{ImportProblem{"The check list cannot be read.", utf8ToCp1250(path), 0}, {}};
        }
    }
    if (read.problem || (list && list->problem)) {
        showImportProblem(ui, read.problem ? *read.problem : *list->problem);
        m.step = 3;
        return;
    }
    // Works on the table just read, not yet on the one in memory.
    if (list) expandSpeciesAbbreviations(read.table, list->entries);
    std::optional<HeaderImport> headers;
    if (m.useHeaders && m.headerNumberFieldFound()) {
        // A refused pair is told and the table comes without header data.
        ImportProgressBox box(ui, kImportCaption);
        headers = readHeaderImport(read.table, ui, m.headerTest->pair.structurePath, m.headerTest->pair.dataPath,
                                   maxHeaderRecordBytes(state), box.progress());
        // Unlike a refused header pair, Cancel here gives up the whole import.
        if (box.cancelled()) {
            m.step = 3;
            return;
        }
    }
    // Asked last, right before the table is replaced, so the user is not asked to save for an
    // import that fails in reading.
    if (!askSaveCurrentFile(state, platform)) {
        m.step = 3;
        return;
    }
    // read.table is given away here, which is why the headers had to be matched against it above.
    installImportedTable(state, ui, std::move(read.table), *m.file);
    if (headers) installHeaderImport(state, ui, *headers);
    m.finished = true;
}

}  // namespace

std::string ImportManager::title() const {
    // The import runs when Next is pressed at the last step shown.
    return " Import Manager for TURBOVEG or Cornell Condensed File (Step " + std::to_string(std::min(step, 3) + 1) +
           "/4)";
}

void openImportManager(ImportManager& m, AppState& state, Platform& platform) {
    m.step = 0;
    const auto path = askTableFile(platform.ui, "Import TURBOVEG Output Or Any Other CC! File");
    // Cancelling leaves the manager open at step 0; Next then stays there as long as no file is
    // set.
    if (!path) return;
    m.file = *path;
    m.fileLine = utf8ToCp1250(*path);
    m.scale = settingNumber(settingText(state, Setting::importCcPercentages)) == 0 ? CcScale::Percentage : CcScale::Ordinal;
}

void importManagerBack(ImportManager& m, AppState& state, Platform& platform) {
    if (m.step > 0) --m.step;
    // Without a file the later steps have nothing to work on, so Back goes straight to the file
    // dialog.
    if (!m.file) m.step = 0;
    showStep(m, state, platform);
}

void importManagerNext(ImportManager& m, AppState& state, Platform& platform) {
    // Capped at 4, the value that stands for the import itself and has no page in showStep.
    if (m.step < 4) ++m.step;
    std::error_code ec;
    // The file may have vanished since it was chosen, so this is checked at every Next; the error
    // code keeps the check from throwing.
    if (!m.file || !fs::is_regular_file(*m.file, ec)) {
        m.step = 0;
        return;
    }
    if (m.step == 4) {
        importTable(m, state, platform);
        return;
    }
    showStep(m, state, platform);
}

void selectImportScale(ImportManager& m, AppState& state, Platform& platform, CcScale scale) {
    if (scale == CcScale::Ordinal) {
        m.scale = CcScale::Ordinal;
        setSettingText(state, Setting::importCcPercentages, "1");
        m.coversShown = false;
        return;
    }
    setSettingText(state, Setting::importCcPercentages, "0");
    m.scale = CcScale::Percentage;
    // Returning to percentages tests the file again, which also replaces cover values edited so
    // far. A failed test sets the step to 0, hence the step check on the next line.
    if (m.file) runFileTest(m, state, platform);
    m.coversShown = m.step == 1 && m.scale == CcScale::Percentage;
}

void changeCoverTarget(ImportManager& m, Platform& platform, int valueIndex) {
    // valueIndex comes from outside and the target list changes with each file test, so both ends
    // are checked.
    if (!m.test || valueIndex < 0 || static_cast<std::size_t>(valueIndex) >= m.test->covers.targets.size()) return;
    UserInterface& ui = platform.ui;
    const auto answer = ui.inputBox("Enter the long percentage corresponding to the selected value.", "COVER VALUE",
                                    std::to_string(m.test->covers.targets[static_cast<std::size_t>(valueIndex)]));
    if (!answer) return;
    // An accepted answer is written straight into the stored test, from where importTable takes
    // it.
    if (applyTargetAnswer(m.test->covers, valueIndex, *answer) == CcTargetAnswer::Incorrect)
        ui.messageBox(numberRefusal(*answer, coverTargetField()), MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
}

void appendCheckList(ImportManager& m, AppState& state) {
    // Once the header step is shown the check list can no longer be changed; Back to step 2 clears
    // the flag.
    if (m.headersShown) return;
    // The options must run first, since the line below reads the list that the settings name
    // afterwards.
    if (m.openCheckListOptions) m.openCheckListOptions();
    showCheckListLine(m, state, CheckListLineLook::AcceptedLater);
}

void setUseCheckList(ImportManager& m, AppState& state, bool on) {
    m.useCheckList = on;
    // Ticking the box with no usable list offers the choice at once, and the tick then stays only
    // if that produced one.
    if (on && !m.checkListAvailable()) {
        appendCheckList(m, state);
        m.useCheckList = m.checkListAvailable();
    }
}

void setUseHeaders(ImportManager& m, AppState& state, Platform& platform, bool on) {
    m.useHeaders = on;
    // Cancelling the file dialog leaves the tick set, but importTable asks for the number field
    // again before it reads any headers.
    if (on && !m.headerNumberFieldFound()) appendHeaderFiles(m, state, platform);
}

void appendHeaderFiles(ImportManager& m, AppState& state, Platform& platform) {
    (void)state;
    FileDialogRequest request;
    request.title = "Header data files (*.EXP, *.STR)";
    request.fileName = "*.exp;*.str";
    request.filter = "Files EXP, STR|*.exp;*.str|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    // Cancelling keeps the header files tested before.
    if (!path) return;
    runHeaderFileTest(m, platform, *path);
    // runHeaderFileTest only ever clears useHeaders, so a successful choice has to set it here.
    if (m.headerNumberFieldFound()) m.useHeaders = true;
}

void testImportHeaders(ImportManager& m, AppState& state, Platform& platform) {
    (void)state;
    m.headerResultsShown = true;
    if (!m.headerNumberFieldFound() || !m.test) return;
    UserInterface& ui = platform.ui;
    const auto& numbers = m.test->sourceNumbers;
    // Limits the span to relevés that exist: 50 stored numbers with lastReleve 40 give 40, and a
    // negative lastReleve gives 0.
    const auto n = std::min<std::size_t>(numbers.size(), static_cast<std::size_t>(std::max(m.test->lastReleve, 0)));
    const HeaderConnection connection = [&] {
        ImportProgressBox box(ui, kTestHeaderCaption);
        return testHeaderConnection(m.headerTest->pair, std::span(numbers.data(), n), box.progress());
    }();
    // The results below are stored only after a complete test; a cancelled or failed one leaves
    // m.connection as it was.
    if (connection.cancelled) return;
    if (connection.problem) return showImportProblem(ui, *connection.problem);
    if (!connection.numberFieldFound) {
        ui.messageBox("Header has no information about Turboveg number!!!\rPlease export the table once more.",
                      MsgButtons::Ok, MsgIcon::None, "Program Info");
        return;
    }
    m.connection = connection;
}

}  // namespace kavro
