/*
 * Runs the TURBOVEG XML import, the check-list settings with the expansion of abbreviations, and
 * the header import for a loaded table. Each import reads its file into a local result under a
 * progress box and changes the table only once that read has succeeded. The XML import has two
 * stages: importTurbovegXml installs the table and returns a session, then finishXmlHeaders reads
 * the session's file again and writes the chosen fields for the relevés now in memory, so that
 * table must still be loaded. The check-list functions share the settings lines, while the header
 * dialog carries its state between presses in HeaderImportDialog.
 */
#include "core/app/import/import_xml_commands.h"

#include <algorithm>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "core/app/file/table_install.h"
#include "core/app/settings.h"
#include "core/app/table/header_rows.h"
#include "core/app/import/import_progress.h"
#include "core/import/turboveg_cornell/turboveg_xml.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_structure.h"
#include "core/formats/side_files.h"
#include "core/app/table/undo_commands.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Each file goes by its own committed update. The field table in memory is emptied with them,
// because it would otherwise go on describing header data that no longer belongs to the table.
void removeHeaderWorkFiles(AppState& state) {
    for (const std::string& path : {headerStructureWorkFile(state), headerDataWorkFile(state)}) {
        WorkFileUpdate update(path);
        update.markRemove();
        update.commit();
    }
    state.headerFieldTable = HeaderFieldTable{};
}

// count is the full number of cases and numbers may hold just some of them: 12 and 40 with a count
// of 5 give "12, 40, ...", with a count of 2 they give "12, 40".
std::string numberList(const std::vector<std::int32_t>& numbers, std::int64_t count) {
    std::string text;
    for (const std::int32_t n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    if (count > static_cast<std::int64_t>(numbers.size())) text += ", ...";
    return text;
}

}  // namespace

// The caller's table is moved from and must not be used afterwards. tableModified is set last, so
// the result does not depend on what the calls before it leave in that flag.
void installImportedTable(AppState& state, UserInterface& ui, Table&& table, const std::string& sourcePath) {
    removeHeaderWorkFiles(state);
    installNewTable(state, ui, std::move(table));
    leaveWithoutTableFile(state, sourcePath);
    state.tableModified = true;
}

void showImportProblem(UserInterface& ui, const ImportProblem& problem) {
    if (problem.cancelled) return;
    ui.messageBox(describeProblem(problem), MsgButtons::Ok, MsgIcon::Critical, "Program Info");
}

// --- TURBOVEG XML -------------------------------------------------------------

XmlImportSession importTurbovegXml(AppState& state, Platform& platform) {
    UserInterface& ui = platform.ui;
    // Every early return below hands back this session with imported still false, which tells the
    // caller that the table was not replaced.
    XmlImportSession session;
    FileDialogRequest request;
    request.title = "TURBOVEG XML File Import";
    request.fileName = "*.xml";
    request.filter = "Files XML|*.xml|All files (*.*)|*.*";
    const auto path = ui.fileDialog(request);
    if (!path) return session;
    const auto bytes = readWholeFile(*path);
    if (!bytes) {
        ui.messageBox("XML file is not correct.", MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        return session;
    }
    // The lambda ends the life of the progress box with the read, so the box is gone before a
    // message or the save question opens. The limits are the capacities of the table now in
    // memory.
    TurbovegXmlRead read = [&] {
        ImportProgressBox box(ui, "Import Table from TURBOVEG XML File");
        return readTurbovegXml(*bytes, utf8ToCp1250(*path),
                               TurbovegXmlLimits{state.table.maxReleves, state.table.maxSpecies}, box.progress());
    }();
    // A file that could not be parsed at all gets the general message; other problems are
    // described one by one below. A cancel passes through the second branch, where
    // showImportProblem stays silent.
    if (read.problem && read.notParsed) {
        ui.messageBox(describeProblem(*read.problem), MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        return session;
    }
    if (read.problem) {
        showImportProblem(ui, *read.problem);
        return session;
    }
    // Asked only after the file has proved readable, so nobody has to decide about saving for the
    // sake of a file that is then refused.
    if (!askSaveCurrentFile(state, platform)) return session;
    TurbovegXmlImport& imported = read.import;
    // Only the table member is moved out here; the offered fields, the preselection and the
    // unknown entries are still intact for the lines below.
    installImportedTable(state, ui, std::move(imported.table), *path);
    session.imported = true;
    session.path = *path;
    session.choice.available = std::move(imported.offered);
    session.choice.chosen = std::move(imported.preselected);
    // The table is already installed at this point, so this is a notice about skipped entries and
    // does not make the import fail.
    if (imported.unknownEntries > 0)
        ui.messageBox(std::to_string(imported.unknownEntries) +
                          " species entries were left out: their species numbers are not in the file's species list (" +
                          numberList(imported.unknownNumbers, imported.unknownEntries) + ").",
                      MsgButtons::Ok, MsgIcon::Exclamation, "Program Info");
    return session;
}

// The checks that need no file come first, then the room for the data, then the second read of the
// XML file. Both work files stay as they were until the two commits near the end, so each false
// return leaves the old header data in place.
bool finishXmlHeaders(AppState& state, Platform& platform, const XmlImportSession& session) {
    UserInterface& ui = platform.ui;
    const std::int64_t total = session.choice.total();
    if (total > kMaxXmlHeaderTotal) {
        ui.messageBox("Total length of all fields exceeded 999 (Current length: " + std::to_string(total) + ")!\r\n" +
                          "Please, remove some fields from the list!",
                      MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    // chosen holds indices into available. A name that headerFieldName reduces to nothing cannot
    // label a field, so the message identifies the field by its key instead.
    for (const int i : session.choice.chosen) {
        const XmlHeaderField& field = session.choice.available[static_cast<std::size_t>(i)];
        if (!headerFieldName(field.name).empty()) continue;
        ui.messageBox("The field \"" + field.key + "\" has no name, so its header data cannot be written.\r\n" +
                          "Please, remove it from the list!",
                      MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    // The records hold the relevé field (6) and the chosen ones.
    const std::int64_t recordLength = 6 + total;
    // With chosen fields of 94 characters in total a record takes 6 + 94 = 100, and that sum, not
    // the total alone, is held against the limit.
    if (recordLength > maxHeaderRecordBytes(state)) {
        ui.messageBox("The header data cannot be written: its records would be " + std::to_string(recordLength) +
                          " characters long, more than the longest header record allowed (" +
                          std::to_string(maxHeaderRecordBytes(state)) + " characters).\r\nPlease, remove some fields from the list!",
                      MsgButtons::Ok, MsgIcon::Critical, "KAVRO");
        return false;
    }
    // Two bytes are added per record for the size on disk: records of 100 for 50 relevés ask for
    // 102 * 50 = 5100 bytes.
    if (!roomForHeaderData(ui, headerDataWorkFile(state), (recordLength + 2) * state.table.releveCount, "written"))
        return false;
    // The file may have been changed or removed since the import, so its content is not taken for
    // granted. The keys are collected in the order of chosen.
    const auto bytes = readWholeFile(session.path);
    std::vector<std::string> keys;
    for (const int i : session.choice.chosen) keys.push_back(session.choice.available[static_cast<std::size_t>(i)].key);
    const XmlHeaderValues values = [&] {
        // A file that can no longer be read is turned into a problem value, so it is handled by
        // the same checks as a failed parse.
        if (!bytes) return XmlHeaderValues{ImportProblem{"", "", 0}, {}};
        ImportProgressBox box(ui, "Import Header Data from TURBOVEG XML File");
        return readXmlHeaderValues(*bytes, utf8ToCp1250(session.path), keys, box.progress());
    }();
    if (values.problem && values.problem->cancelled) return false;
    if (values.problem) {
        ui.messageBox("XML file is not correct.", MsgButtons::Ok, MsgIcon::Information, "KAVRO");
        return false;
    }
    state.progress.begin(ui, state.table.releveCount);
    const XmlHeaderFiles files = buildXmlHeaderFiles(session.choice, values.plots, state.table.releveCount);
    WorkFileUpdate structure(headerStructureWorkFile(state));
    WorkFileUpdate data(headerDataWorkFile(state));
    // Both contents are only staged here. The second setContent is skipped when the first fails,
    // which is why the message below takes the structure file's error first and the data file's
    // only when that one is empty.
    const bool ready = structure.setContent(files.structure) && data.setContent(files.data);
    state.progress.end(ui);
    if (!ready) {
        const std::string problem = structure.error().empty() ? data.error() : structure.error();
        ui.messageBox("The header data cannot be written: " + utf8ToCp1250(problem) + ".", MsgButtons::Ok,
                      MsgIcon::Critical, "Program Info");
        return false;
    }
    structure.commit();
    data.commit();
    // Has to follow both commits, since the layout must be loaded for the new pair of files and
    // not for the old one.
    loadHeaderLayout(state, ui);
    return true;
}

// --- Check list ---------------------------------------------------------------

CheckListLayout checkListLayout(const AppState& state) {
    CheckListLayout layout;
    layout.commaDelimited = settingNumber(settingText(state, Setting::checkListFormat)) == 1;
    // This line is stored the other way round from the flag: 0 means three fields.
    // storeCheckListLayout writes it the same way, so the two must change together.
    layout.threeFields = settingNumber(settingText(state, Setting::checkListFields)) == 0;
    auto width = [&](Setting id, int fallback) {
        const double v = settingNumber(settingText(state, id));
        // A width outside 1..1000 gives the fallback, so a stored 0 or 2000 for the ID number
        // becomes 5, while 7.4 is rounded to 7.
        return v >= 1 && v <= 1000 ? static_cast<int>(roundToInt(v)) : fallback;
    };
    layout.idWidth = width(Setting::numberLength, 5);
    layout.abbreviationWidth = width(Setting::shortcutLength, 7);
    layout.nameWidth = width(Setting::nameLength, 38);
    layout.encoded = settingNumber(settingText(state, Setting::checkListEncoding)) == 1;
    return layout;
}

void storeCheckListLayout(AppState& state, const CheckListLayout& layout) {
    setSettingText(state, Setting::checkListFormat, layout.commaDelimited ? "1" : "0");
    setSettingText(state, Setting::checkListFields, layout.threeFields ? "0" : "1");
    setSettingText(state, Setting::numberLength, std::to_string(layout.idWidth));
    setSettingText(state, Setting::shortcutLength, std::to_string(layout.abbreviationWidth));
    setSettingText(state, Setting::nameLength, std::to_string(layout.nameWidth));
    setSettingText(state, Setting::checkListEncoding, layout.encoded ? "1" : "0");
}

// The box numbers follow the order of the settings lines in storeCheckListWidth; a new box needs
// an entry in both.
NumberField checkListWidthField(int box) {
    switch (box) {
    case 0: return NumberField("ID Number", 1, kCheckListIdWidthLimit).wholeOnly();
    case 1: return NumberField("Abbreviation", 1, kCheckListAbbreviationWidthLimit).wholeOnly();
    default: return NumberField("Species Name", 1, kCheckListNameWidthLimit).wholeOnly();
    }
}

bool storeCheckListWidth(AppState& state, int box, std::string_view text) {
    const std::optional<double> width = numberInField(text, checkListWidthField(box));
    if (!width) return false;
    const Setting lines[] = {Setting::numberLength, Setting::shortcutLength, Setting::nameLength};
    // The field accepts whole numbers only, so the cast to int drops nothing.
    setSettingText(state, lines[std::clamp(box, 0, 2)], std::to_string(static_cast<int>(*width)));
    return true;
}

std::string checkListPath(const AppState& state) {
    const std::string& path = settingText(state, Setting::checkListFile);
    return path.size() <= 1 ? std::string() : path;
}

bool acceptCheckList(AppState& state) {
    const std::string path = checkListPath(state);
    if (path.empty()) return false;
    // A list that cannot be read is treated like one that fails the structure test: its settings
    // line is emptied, and checkListPath then reports that none is set.
    const auto bytes = readWholeFile(path);
    if (bytes && closedCheckListTest(*bytes, checkListLayout(state))) return true;
    setSettingText(state, Setting::checkListFile, "");
    return false;
}

bool expandAbbreviations(AppState& state, Platform& platform) {
    UserInterface& ui = platform.ui;
    const std::string path = checkListPath(state);
    // Having no check list set counts as success, so the caller can carry on with the
    // abbreviations as they are.
    if (path.empty()) return true;
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        ui.messageBox("The check list " + utf8ToCp1250(path) + " cannot be read.", MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    }
    const CheckListRead list = [&] {
        ImportProgressBox box(ui, "Import Full Species Names");
        return readCheckList(*bytes, utf8ToCp1250(path), checkListLayout(state), box.progress());
    }();
    if (list.problem) {
        showImportProblem(ui, *list.problem);
        return false;
    }
    // In memory and bounded by the table limits: past the point of cancelling.
    expandSpeciesAbbreviations(state.table, list.entries);
    // No backup is taken before the expansion, so undo is switched off rather than left offering a
    // state that does not match the expanded table.
    disableUndo(state);
    state.tableModified = true;
    return true;
}

// --- Header data import ---------------------------------------------------------

bool chooseHeaderFiles(AppState& state, Platform& platform, HeaderImportDialog& dialog, const std::string& title) {
    (void)state;
    // True means that a file was chosen, not that it is usable: an unreadable pair or one without
    // the relevé number field also returns true, and the callers look at dialog.test for the rest.
    UserInterface& ui = platform.ui;
    FileDialogRequest request;
    request.title = title;
    request.fileName = "*.exp;*.str";
    request.filter = "Files EXP, STR|*.exp;*.str|All files (*.*)|*.*";
    const auto path = ui.fileDialog(request);
    if (!path) return false;
    dialog.test = testHeaderFiles(*path);
    // The last test result describes the previous pair of files, so it is dropped as soon as
    // another pair is chosen.
    dialog.connection.reset();
    if (!dialog.test->readable) return true;
    if (!dialog.test->numberFieldFound) {
        ui.messageBox("Header file does not contain 'Relev\xE9 number' field!!! Header data cannot be connected with the table.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        dialog.fileLine = "No correct header data were selected...";
        return true;
    }
    dialog.fileLine = utf8ToCp1250(dialog.test->fileNames());
    return true;
}

void testHeaderDialog(AppState& state, Platform& platform, HeaderImportDialog& dialog) {
    UserInterface& ui = platform.ui;
    if (!dialog.test || !dialog.test->readable) return;
    const Table& t = state.table;
    std::vector<std::int32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(t.releveCount));
    // Columns count from 1, and the numbers are passed on in column order. A cancelled or failed
    // test returns before dialog.connection is assigned, so an earlier result stays.
    for (std::int32_t c = 1; c <= t.releveCount; ++c) numbers.push_back(t.releveNumbers[static_cast<std::size_t>(c)].sourceNumber);
    const HeaderConnection connection = [&] {
        ImportProgressBox box(ui, kTestHeaderCaption);
        return testHeaderConnection(dialog.test->pair, numbers, box.progress());
    }();
    if (connection.cancelled) return;
    if (connection.problem) return showImportProblem(ui, *connection.problem);
    if (!connection.numberFieldFound) {
        ui.messageBox("Header has no information about Turboveg number!!!\rPlease export the table once more.",
                      MsgButtons::Ok, MsgIcon::None, "Program Info");
        return;
    }
    dialog.connection = connection;
}

bool continueHeaderImport(AppState& state, Platform& platform, HeaderImportDialog& dialog) {
    // The first press raises step from 0 to 1 and asks for the files; a cancelled dialog sets it
    // back to 0, so the next press asks again. After a choice step stays 1, and the next press
    // makes it 2 and goes on to the import.
    ++dialog.step;
    if (dialog.step == 1 || !dialog.test) {
        // Offered again until a file is chosen.
        dialog.step = chooseHeaderFiles(state, platform, dialog, "Header data files (*.EXP, *.STR)") ? 1 : 0;
        return false;
    }
    if (!dialog.test->readable) {
        platform.ui.messageBox("Please select correct header data!", MsgButtons::Ok, MsgIcon::Information, "Program Info");
        // Held at 1 so that the next press arrives at this check again instead of reopening the
        // file dialog.
        dialog.step = 1;
        return false;
    }
    // Stays empty when the read yields nothing, and then the table is left alone; the dialog
    // closes in both cases. The inner block closes the progress box before the result is
    // installed.
    std::optional<HeaderImport> read;
    {
        ImportProgressBox box(platform.ui, kHeaderImportCaption);
        read = readHeaderImport(state.table, platform.ui, dialog.test->pair.structurePath, dialog.test->pair.dataPath,
                                maxHeaderRecordBytes(state), box.progress());
    }
    if (read) installHeaderImport(state, platform.ui, *read);
    return true;
}

}  // namespace kavro
