// The exchange exports of File > Export on the example table, as a user
// goes through them: the Cornell condensed dialog, the files for outside
// programs and the side data, and the Cornell condensed and short header
// files read back through File > Import. With KAVRO_IMPORT_SHOTS set to a
// folder, pictures of the dialogs are saved there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/import/import_xml_commands.h"
#include "core/import/turboveg_cornell/checklist.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "core/app/table/work_files.h"
#include "gui/dialogs/data_import/header_data_import_dialog.h"
#include "gui/dialogs/data_import/short_header_import_dialog.h"
#include "gui/dialogs/export/cornell_export_dialog.h"
#include "gui/dialogs/export/header_export_dialog.h"
#include "gui/dialogs/import/import_manager_dialog.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Runs the exports through the menu with scripted answers to the file questions, then looks at the
// files written. Two tests also read their file back through the import windows and compare the
// result with the table they started from. Another feeds the header import an oversized line and
// checks that the work files stay as they were. The tests begin with openExample, and file names
// lie in the test's own folder. Answers are used up in the order they are queued, so each must be
// queued before the action that asks for it.
class ExchangeExportWindows : public MainWindowTest {
protected:
    void openExample() {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        QApplication::processEvents();
        ASSERT_GT(state.table.releveCount, 1);
        scripted.messages.clear();
    }
    std::string file(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

TEST_F(ExchangeExportWindows, CornellFileOutAndBackIn) {
    openExample();
    // Kept now because the import at the end replaces the table.
    const std::int32_t releves = state.table.releveCount;  // all white
    form.action(QStringLiteral("expodata(11)"))->trigger();
    QApplication::processEvents();
    auto* dialog = window<CornellExportDialog>("CornellExportDialog");
    ASSERT_NE(dialog, nullptr);
    saveShot(dialog, "cornell_export_dialog.png");
    // A decimal comma is refused. The box goes back to 1.0 and the dialog stays open; no file
    // answer is queued yet, as the export stops before it asks for a name.
    dialog->powerBox()->setText(QStringLiteral("0,5"));
    dialog->exportFile();
    EXPECT_EQ(scripted.lastMessage(), "Power p: \"0,5\" is not accepted.\rType a number from 0 to 1.");
    EXPECT_EQ(dialog->powerBox()->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(dialog->isVisible());

    dialog->powerTransformation()->setChecked(true);
    dialog->powerBox()->setText(QStringLiteral("0.5"));
    scripted.fileAnswers.push_back(file("meadows.cc!"));
    dialog->exportFile();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(std::filesystem::exists(file("meadows.cc!")));
    EXPECT_EQ(state.table.speciesDataTexts[1].size(), 8u);
    EXPECT_TRUE(state.menus.undoEnabled);
    // Shown again, it keeps its choices.
    form.action(QStringLiteral("expodata(11)"))->trigger();
    QApplication::processEvents();
    // The same pointer shows that the window was only hidden and not made anew, which is why the
    // power is still 0.5.
    EXPECT_EQ(window<CornellExportDialog>("CornellExportDialog"), dialog);
    EXPECT_EQ(dialog->powerBox()->text(), QStringLiteral("0.5"));
    dialog->close();

    // Back through File > Import > from TURBOVEG or Cornell Condensed File.
    scripted.fileAnswers.push_back(file("meadows.cc!"));
    form.action(QStringLiteral("cocofile(1)"))->trigger();
    QApplication::processEvents();
    auto* manager = window<ImportManagerDialog>("ImportManagerDialog");
    ASSERT_NE(manager, nullptr);
    // Queued before the step, which asks its question while it runs.
    scripted.messageAnswers.push_back(MsgResult::Yes);  // the abbreviations carry a layer
    manager->backOrNext(1);
    saveShot(manager, "cornell_export_read_back.png");
    // The check list and its layout have to be in the settings before the steps that follow.
    setSettingText(state, Setting::checkListFile, std::string(KAVRO_FIXTURES) + "/import/turboveg/checklist_fixed3.txt");
    storeCheckListLayout(state, CheckListLayout{false, true, 5, 7, 26, false});
    // Three more steps forward; the loop number is not used otherwise.
    for (int step = 3; step <= 5; ++step) manager->backOrNext(1);
    QApplication::processEvents();
    EXPECT_EQ(state.table.releveCount, releves);
}

TEST_F(ExchangeExportWindows, ShortHeadersOutAndBackIn) {
    openExample();
    // Short headers are stored by relevé id, not by position, so the id of the second relevé is
    // looked up first.
    const std::int32_t id = state.table.releveNumbers[2].id;
    const std::string before = state.table.shortHeaderValues[id];
    form.action(QStringLiteral("expodata(22)"))->trigger();  // cancelled: nothing
    scripted.fileAnswers.push_back(file("sh_expo"));
    form.action(QStringLiteral("expodata(22)"))->trigger();
    ASSERT_TRUE(std::filesystem::exists(file("sh_expo")));
    // Emptied so that the values found after the import can only have come from the file.
    for (std::int32_t r = 1; r <= state.table.releveCount; ++r) state.table.shortHeaderValues[r] = "";
    scripted.fileAnswers.push_back(file("sh_expo"));
    form.action(QStringLiteral("THF(5)"))->trigger();
    QApplication::processEvents();
    auto* import = window<ShortHeaderImportDialog>("ShortHeaderImportDialog");
    ASSERT_NE(import, nullptr);
    import->importHeaders();
    QApplication::processEvents();
    // Compared without the blanks around them, so padding in the file does not count as a
    // difference.
    EXPECT_EQ(trim(state.table.shortHeaderValues[id]), trim(before));
    // Two empty texts would also be equal, so the example must have a real value here for the
    // comparison to mean anything.
    EXPECT_FALSE(trim(before).empty());
}

TEST_F(ExchangeExportWindows, AHeaderDataFileOfOneTenMegabyteLineIsRefusedAndNothingWritten) {
    openExample();
    // The data file is read together with a structure file of the same base name, so the example's
    // structure is copied to go with it.
    std::filesystem::copy_file(file("meadows.str"), file("huge.str"));
    {
        // The inner block closes the stream, so the whole line is on disk before the import reads
        // it.
        std::ofstream out(file("huge.exp"), std::ios::binary);
        // Six characters for the number and 10 << 20 = 10485760 more make one line far beyond the
        // 65536 allowed. Binary mode keeps the line end as written.
        out << "     1" << std::string(std::size_t{10} << 20, 'x') << "\r\n";
    }
    const auto structure = readWholeFile(headerStructureWorkFile(state));
    const auto data = readWholeFile(headerDataWorkFile(state));
    // Both must have been read: two failed reads would compare equal below and prove nothing.
    ASSERT_TRUE(structure && data);

    form.action(QStringLiteral("impoheadturb(0)"))->trigger();
    QApplication::processEvents();
    auto* dialog = window<HeaderDataImportDialog>("HeaderDataImportDialog");
    ASSERT_NE(dialog, nullptr);
    scripted.fileAnswers.push_back(file("huge.exp"));
    dialog->continueImport();  // the files
    saveShot(dialog, "header_import_files.png");
    dialog->continueImport();  // the import, which closes the dialog
    QApplication::processEvents();
    EXPECT_EQ(scripted.lastMessage(), "The header data file " + file("huge.exp") +
                                          " cannot be read: line 1 is longer than the longest header record allowed "
                                          "(65536 characters).");
    EXPECT_EQ(readWholeFile(headerStructureWorkFile(state)), structure);
    EXPECT_EQ(readWholeFile(headerDataWorkFile(state)), data);
}

TEST_F(ExchangeExportWindows, EachExportWritesItsFiles) {
    openExample();
    // The names stand in the order in which each export asks for them, one file question for each.
    const std::pair<const char*, std::vector<std::string>> items[] = {
        {"expodata(13)", {"mulva.dat"}},
        {"expodata(14)", {"ml_export"}},
        {"expodata(15)", {"matrix.dat", "columns.lab", "rows.lab"}},
        {"expodata(16)", {"info.syn", "matrix.syn", "releves.syn", "species.syn"}},
        {"expodata(23)", {"meadows_SPDAT.txt"}},
    };
    for (const auto& [id, names] : items) {
        // All the answers of an export are queued before it starts, since it asks for its files
        // one after another in a single run.
        for (const std::string& n : names) scripted.fileAnswers.push_back(file(n));
        form.action(QString::fromLatin1(id))->trigger();
        QApplication::processEvents();
        for (const std::string& n : names) EXPECT_TRUE(std::filesystem::exists(file(n))) << id << " " << n;
    }

    form.action(QStringLiteral("expodata(21)"))->trigger();
    QApplication::processEvents();
    auto* header = window<HeaderExportDialog>("HeaderExportDialog");
    ASSERT_NE(header, nullptr);
    for (int row : {3, 4}) header->fields()->item(row)->setSelected(true);  // Latitude, Longitude
    saveShot(header, "header_export_dialog.png");
    scripted.fileAnswers.push_back(file("hlava.txt"));
    header->exportFile();
    QApplication::processEvents();
    // An unreadable file gives an empty text, so the searches below fail with a message instead of
    // the test breaking off.
    const std::string text = readWholeFile(file("hlava.txt")).value_or("");
    EXPECT_NE(text.find("Latitude;Longitude;"), std::string::npos);
    EXPECT_NE(text.find(" 49.0589; 14.7742;"), std::string::npos) << text.substr(0, 300);

    // DMAP is not set up here: both files, and the user is told.
    scripted.fileAnswers.push_back(file("points.dis"));
    // Only the .dis name is asked for; the .nam file is written beside it under the same base
    // name.
    form.action(QStringLiteral("accorele"))->trigger();
    EXPECT_TRUE(std::filesystem::exists(file("points.dis")));
    EXPECT_TRUE(std::filesystem::exists(file("points.nam")));
    EXPECT_NE(scripted.lastMessage().find("DMAP is not set up here"), std::string::npos);
}

}  // namespace
}  // namespace kavro::gui
