// The main window driven as a user would: menus, selectors, canvas, closing.
// The platform services are the scripted ones, so every message box and
// file dialog is answered from the test and recorded.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/startup.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "core/app/file/table_install.h"
#include "core/app/table/work_files.h"
#include "support/scripted_platform.h"
#include "core/view/painter.h"
#include "example_table.h"
#include "gui/main_window.h"
#include "gui/dialogs/help/program_info_dialog.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/progress_box.h"
#include "gui/canvas/scroll_bar.h"
#include "gui/canvas/table_canvas.h"
#include "gui/window_helpers.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

// Drives a MainWindow through menu actions, widgets and Qt events, then checks the AppState, the
// scripted platform's records and the files in a temporary folder. A test prepares files first and
// then calls start(), which makes the window that trigger(), openExample() and closeWindow() need.
// Answers to message boxes and to file and input dialogs come from queues, so they are pushed
// before the action that asks. Drawn output is mostly checked through the text items in
// state.view.display. Settings files are read back with fileLines, where setting k stands at index
// k - 1.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The binary stream keeps the carriage return of a CRLF line end, so it is taken off here:
        // "a\r\n" gives "a".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// SetUp only prepares the folder names and the clock. The window is left to start(), so that a
// test can put a settings file or a manual in place before start-up looks for them.
class MainWindowFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        work = dir.path().toStdString();
        programFolder = work + "/program";
        scripted.nowSeconds = 1'700'000'000;
    }

    // Makes the window and runs its start-up without the splash. Quit requests are only counted in
    // quits, so a test can check that the program would have ended and still look at the window
    // and state afterwards.
    void start() {
        form = std::make_unique<MainWindow>(state, scripted.platform());
        form->onQuit = [this] { ++quits; };
        StartupInputs inputs;
        inputs.programFolder = programFolder;
        inputs.programFile = work + "/no-such-program";
        inputs.currentFolder = work;
        result = form->startUp(inputs, false);
        // Before the resize below, which a window manager may answer by
        // taking the maximised state away.
        startedMaximized = form->windowState() & Qt::WindowMaximized;
        form->resize(900, 600);
        QApplication::processEvents();
    }

    void trigger(const QString& id) {
        // A fatal assertion in a helper returns from the helper only. With an unknown id the
        // failure is recorded and nothing is triggered, but the calling test goes on.
        QAction* a = form->action(id);
        ASSERT_NE(a, nullptr) << id.toStdString();
        a->trigger();
    }

    // Closing the window as its close box does; true when it closed.
    bool closeWindow() {
        // A QCloseEvent starts out accepted, so the result is false only when the window's handler
        // ignores it. sendEvent delivers it at once, and any save question has been answered by
        // the time it returns.
        QCloseEvent event;
        QApplication::sendEvent(form.get(), &event);
        return event.isAccepted();
    }

    std::string settingsPath() const { return programFolder + "/kavro.ini"; }

    // Needs start() first. It leaves one entry in scripted.fileDialogs, which is why tests that
    // open a further dialog look at back() and not at a fixed index.
    void openExample() {
        const std::string path = exampleTable(work);
        scripted.fileAnswers.push_back(path);
        trigger(QStringLiteral("file(0)"));
        ASSERT_GT(state.table.releveCount, 0);
    }

    QTemporaryDir dir;
    std::string work;
    std::string programFolder;
    ScriptedPlatform scripted;
    AppState state;
    // Declared after scripted and state, so it is destroyed before them. The window works on both
    // and must not outlive them.
    std::unique_ptr<MainWindow> form;
    StartupResult result;
    bool startedMaximized = false;
    int quits = 0;
};

TEST_F(MainWindowFlow, FirstStartWithoutSettingsWritesDefaultsAtEnd) {
    // Makes sure that the file read at the end comes from this run and was not there before.
    ASSERT_FALSE(fs::exists(settingsPath()));
    start();
    EXPECT_FALSE(result.settingsFileFound);
    // Built from the version macros, so a new version number needs no change here.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("KAVRO %1.%2.%3")
                                       .arg(KAVRO_VERSION_MAJOR)
                                       .arg(KAVRO_VERSION_MINOR)
                                       .arg(KAVRO_VERSION_PATCH));
    EXPECT_TRUE(startedMaximized);
    EXPECT_TRUE(scripted.messages.empty());

    // File > End asks even without a table; No ends the program.
    scripted.messageAnswers.push_back(MsgResult::No);
    trigger(QStringLiteral("file(30)"));
    // Start-up raised no message, so the save question is the first one recorded.
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "Save current file?");
    EXPECT_EQ(quits, 1);
    const auto lines = fileLines(settingsPath());
    // One line for each of the 200 settings, also for those without a value.
    ASSERT_EQ(lines.size(), 200u);
    // Index 51 holds setting 52. The line is the key, which ends in two colons, followed directly
    // by the value, and \xE9 is a single byte because the file is not UTF-8.
    EXPECT_EQ(lines[51], "Relev\xE9 dimension::30000");
    EXPECT_EQ(lines[52], "Species dimension::5000");
    EXPECT_EQ(lines[36], "Separator hierarchy value::5");
}

TEST_F(MainWindowFlow, SecondStartReadsTheSettingsBack) {
    // The folder is made here because the settings file has to be in it before start-up runs.
    fs::create_directories(programFolder);
    {
        std::ofstream out(settingsPath(), std::ios::binary);
        // Writes a complete file in the order of the settings, each line the key and then the
        // value. Settings other than the three chosen ones get an empty value, so start-up also
        // has to cope with empty entries.
        for (int k = 1; k <= 200; ++k) {
            std::string value;
            if (k == 6) value = "2";   // species colour "blue"
            if (k == 7) value = "1";   // relevé colour "red"
            if (k == 36) value = "1";  // separator hierarchy on
            out << settingsKey(k) << value << "\r\n";
        }
    }
    start();
    EXPECT_TRUE(result.settingsFileFound);
    // The stored number is the selector's index: 2 shows as blue and, for the relevés, 1 shows as
    // red.
    EXPECT_EQ(form->speciesColourSelector()->currentText(), QStringLiteral("blue"));
    EXPECT_EQ(form->releveColourSelector()->currentText(), QStringLiteral("red"));
    EXPECT_TRUE(form->separatorHierarchyBox()->isChecked());
    // Start-up always selects level 6.
    EXPECT_EQ(form->separatorLevelList()->currentIndex(), 5);
}

// Without a table the window closes at once; the session's settings are kept.
TEST_F(MainWindowFlow, ClosingWithoutATableEndsAtOnceAndWritesTheSettings) {
    start();
    form->speciesColourSelector()->setCurrentIndex(3);
    // Any file written up to now is removed, so its presence after the close proves that closing
    // wrote it. Removing a file that does not exist is no error.
    fs::remove(settingsPath());
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(scripted.messages.empty());
    ASSERT_TRUE(fs::exists(settingsPath()));
    // Setting 6 keeps the species colour as the selector's index, so the choice of index 3 above
    // ends up as the digit 3 after the key.
    EXPECT_EQ(fileLines(settingsPath())[5], std::string(settingsKey(6)) + "3");
}

TEST_F(MainWindowFlow, OpenShowsTheTableAndRemembersTheFile) {
    start();
    // Done by hand and not through openExample(), because the path is needed below to check the
    // entry for the recent file.
    const std::string path = exampleTable(work);
    scripted.fileAnswers.push_back(path);
    trigger(QStringLiteral("file(0)"));
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].title, "Open Table");
    EXPECT_FALSE(scripted.fileDialogs[0].save);
    EXPECT_GT(state.table.releveCount, 0);
    // Opening a table is not a step that can be undone, so Undo stays disabled.
    EXPECT_FALSE(form->action(QStringLiteral("display(0)"))->isEnabled());
    QAction* recent = form->action(QStringLiteral("file(41)"));
    EXPECT_TRUE(recent->isVisible());
    EXPECT_TRUE(recent->text().startsWith(QStringLiteral("&1  ")));
    EXPECT_TRUE(recent->text().endsWith(QString::fromStdString(fs::path(path).filename().string())));
    // The canvas shows the first species name.
    bool named = false;
    // The display list holds items of several kinds, and only the text runs matter here. rfind
    // with position 0 tests for a prefix, so a run matches when it begins with the first ten
    // characters of the name, whatever follows them.
    for (const auto& item : state.view.display.items)
        if (const auto* t = std::get_if<TextRun>(&item))
            named = named || t->text.rfind(state.table.speciesRecords[1].name.substr(0, 10), 0) == 0;
    EXPECT_TRUE(named);
    EXPECT_FALSE(form->canvas()->grab().isNull());
}

TEST_F(MainWindowFlow, CancelledOpenChangesNothing) {
    start();
    openExample();
    const auto releves = state.table.releveCount;
    // The table is unchanged: no save question; then the dialog is cancelled.
    const auto messages = scripted.messages.size();
    // No file answer is queued this time, and the scripted platform then reports the dialog as
    // cancelled.
    trigger(QStringLiteral("file(0)"));
    EXPECT_EQ(state.table.releveCount, releves);
    EXPECT_EQ(scripted.messages.size(), messages);
    EXPECT_EQ(scripted.fileDialogs.back().title, "Open Table");
}

TEST_F(MainWindowFlow, SaveAsWritesTheTableUnderTheChosenName) {
    start();
    openExample();
    // Given without an extension, because the command is expected to add .ZMB itself, both to the
    // file on disk and to the name kept in setting 1.
    const std::string target = work + "/copy";
    scripted.fileAnswers.push_back(target);
    trigger(QStringLiteral("file(3)"));
    ASSERT_EQ(scripted.fileDialogs.back().title, "SAVE TABLE");
    EXPECT_TRUE(scripted.fileDialogs.back().save);
    EXPECT_TRUE(fs::exists(target + ".ZMB"));
    EXPECT_EQ(state.settings[1], target + ".ZMB");
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("copy")));
}

// One way to answer the save question on closing. With giveSavePath false no file answer is
// queued, so a save dialog that comes up counts as cancelled. The fields closes and saved are the
// expected results.
struct CloseCase {
    const char* name;
    std::vector<MsgResult> answers;
    bool giveSavePath;
    bool closes;
    bool saved;
};

// GoogleTest finds this function through the argument's namespace and prints the case name in its
// output in place of the raw bytes of the struct.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseWithTable : public MainWindowFlow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithTable, SaveQuestionDecides) {
    const CloseCase& c = GetParam();
    start();
    openExample();
    const std::string target = work + "/closing.zmb";
    for (MsgResult a : c.answers) scripted.messageAnswers.push_back(a);
    if (c.giveSavePath) scripted.fileAnswers.push_back(target);
    // Taken after the table is open, so the check below proves that closing asks exactly one
    // question, also when the save dialog is cancelled afterwards.
    const auto messagesBefore = scripted.messages.size();
    // Without this, a settings file written earlier in the session would hide whether closing
    // wrote one.
    fs::remove(settingsPath());

    EXPECT_EQ(closeWindow(), c.closes);
    ASSERT_EQ(scripted.messages.size(), messagesBefore + 1);
    EXPECT_EQ(scripted.messages.back().text, "Save current file?");
    EXPECT_EQ(scripted.messages.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(fs::exists(target), c.saved);
    EXPECT_EQ(quits, c.closes ? 1 : 0);
    // The settings are written when the program ends with a table.
    EXPECT_EQ(fs::exists(settingsPath()), c.closes);
    if (!c.closes) {
        EXPECT_GT(state.table.releveCount, 0);
        EXPECT_TRUE(form->isVisible());
    }
}

// The last case is the subtle one: Yes leads to a save dialog without an answer, so nothing is
// saved and the window must stay open, just as after Cancel. The lambda turns the case names into
// test name suffixes, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, CloseWithTable,
                         ::testing::Values(CloseCase{"Yes", {MsgResult::Yes}, true, true, true},
                                           CloseCase{"No", {MsgResult::No}, false, true, false},
                                           CloseCase{"Cancel", {MsgResult::Cancel}, false, false, false},
                                           CloseCase{"YesThenCancelledDialog", {MsgResult::Yes}, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFlow, MenusCarryTheirCaptionsAndShortcuts) {
    start();
    const QStringList titles{QStringLiteral("&File"),        QStringLiteral("E&dit"),
                             QStringLiteral("Sp&ecies"),     QStringLiteral("&Relevés"),
                             QStringLiteral("&Table"),       QStringLiteral("&Head"),
                             QStringLiteral("S&orting"),     QStringLiteral("Se&parators"),
                             QStringLiteral("&Synoptic Table"), QStringLiteral("&Indicator Values"),
                             QStringLiteral("&Analysis"),    QStringLiteral("&Table Simulation"),
                             QStringLiteral("He&lp")};
    const auto bar = form->menuBar()->actions();
    // A fatal check, because the loop below indexes the menu bar by the position of each title.
    ASSERT_EQ(bar.size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(bar[i]->text(), titles[i]);

    // An empty shortcut means that the action must have none, since it is compared with an empty
    // QKeySequence.
    const struct {
        const char* id;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"file(0)", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"file(3)", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"file(30)", "En&d", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"file(18)", "Op&tions", {}},
        {"display(0)", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"tabl(1)", "&Transformation", {}},
        {"maketabl", "&Make Empty Table", {}},
        {"addcove", "&Add/Remove Species Cover", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"helpik(9)", "Program Inf&o", {}},
    };
    for (const auto& item : items) {
        QAction* a = form->action(QString::fromLatin1(item.id));
        ASSERT_NE(a, nullptr) << item.id;
        // The captions are narrow UTF-8 literals here, while the menu holds QStrings, so they are
        // converted before comparing.
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.id;
    }
    // Initial state: Undo disabled, the highlight of marked species checked.
    EXPECT_FALSE(form->action(QStringLiteral("display(0)"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("odlidruh"))->isChecked());
}

TEST_F(MainWindowFlow, MakeEmptyTableAndCoverModeFromTheMenus) {
    start();
    // The command asks twice, first for the number of species and then for the number of relevés,
    // so the order of the answers decides the shape of the table.
    scripted.inputAnswers = {std::string("3"), std::string("4")};
    trigger(QStringLiteral("maketabl"));
    EXPECT_EQ(state.table.shownSpeciesCount, 3);
    EXPECT_EQ(state.table.releveCount, 4);

    scripted.inputAnswers = {std::string("25")};
    trigger(QStringLiteral("addcove"));
    EXPECT_TRUE(form->action(QStringLiteral("addcove"))->isChecked());
    EXPECT_EQ(form->canvas()->cursor().shape(), Qt::WhatsThisCursor);

    // A left press on the cell of species 2 in relevé 3 adds 25 %.
    const TableGeometry g = tableGeometry(state);
    // The point lies half a cell width inside the column of relevé 3, and (2 + 7.4) * rh puts it
    // 9.4 row heights below the top of the canvas. Taking both from the geometry keeps the click
    // on the cell whatever the font size.
    const QPointF at(g.cellX(3) + g.cw / 2, (2 + 7.4) * g.rh);
    QMouseEvent press(QEvent::MouseButtonPress, at, form->canvas()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->canvas(), &press);
    // An occurrence is stored twice, in the relevé's list under the species number and in the
    // species' list under the relevé number. Both entries must carry the same cover code, so a
    // change to one list has to be made in the other as well.
    EXPECT_EQ(state.table.releveOccurrences[3], cell(2, coverCode(25)));
    EXPECT_EQ(state.table.speciesOccurrences[2], cell(3, coverCode(25)));

    // Choosing the item again switches the mode off without a question.
    const auto asked = scripted.inputs.size();
    trigger(QStringLiteral("addcove"));
    EXPECT_FALSE(form->action(QStringLiteral("addcove"))->isChecked());
    EXPECT_EQ(scripted.inputs.size(), asked);
    // A percentage of 0 stands for the mode being off.
    EXPECT_EQ(state.addCoverPercent, 0);
}

TEST_F(MainWindowFlow, SelectorsDriveTheCaptionsAndTheState) {
    start();
    form->releveColourSelector()->setCurrentIndex(1);
    EXPECT_EQ(state.selectors.releveColourIndex, 1);
    const auto& items = state.shell.menuItems;
    ASSERT_TRUE(items.contains("vlev(0)"));
    // The caption follows the colour selector: index 1 is red, so the menu item names RED relevés.
    EXPECT_EQ(items.at("vlev(0)").caption, "&Left RED Relev\xE9s");
    form->separatorLevelList()->setCurrentIndex(2);
    EXPECT_EQ(state.selectors.separatorLevelIndex, 2);
    // Setting 37 keeps the index of the list and not the level itself. Index 2 is level 3, as
    // index 5 is level 6.
    EXPECT_EQ(state.settings[37], "2");
    form->separatorHierarchyBox()->setChecked(true);
    EXPECT_TRUE(state.selectors.separatorHierarchy);
}

TEST_F(MainWindowFlow, ScrollBarMovesTheFirstShownRow) {
    start();
    // Thirty species, so that there are enough rows to scroll, and four relevés.
    scripted.inputAnswers = {std::string("30"), std::string("4")};
    trigger(QStringLiteral("maketabl"));
    ASSERT_EQ(state.view.speciesScroll.Max, 30);
    form->vScroll()->setValue(5);
    EXPECT_EQ(state.view.speciesScroll.value(), 5);
    EXPECT_EQ(tableGeometry(state).firstShownRow, 5);
    bool rowFiveFirst = false;
    // rowY counts rows on the screen, not in the table. With the bar at 5, the text at rowY(1) has
    // to be species 5, and the prefix test lets anything follow the name.
    for (const auto& item : state.view.display.items)
        if (const auto* t = std::get_if<TextRun>(&item))
            if (t->y == tableGeometry(state).rowY(1)) rowFiveFirst = t->text.rfind("Species 005", 0) == 0;
    EXPECT_TRUE(rowFiveFirst);
    // The first row shown becomes the current species.
    EXPECT_EQ(state.view.currentSpeciesRow, 5);
    EXPECT_EQ(form->speciesStatus()->text(), QStringLiteral("5. Species 005   [0]"));
}

// In the extended head the second vertical bar scrolls the relevé list by
// pairs and makes the first relevé listed current; the second horizontal bar
// moves the field texts. Both redraw.
TEST_F(MainWindowFlow, ExtendedHeadBarsMoveTheList) {
    start();
    // Forty relevés give the list of relevés enough lines to scroll through.
    scripted.inputAnswers = {std::string("3"), std::string("40")};
    trigger(QStringLiteral("maketabl"));
    {
        // Records of 40 characters: the field texts can move 20 characters.
        std::ofstream(headerStructureWorkFile(state), std::ios::binary) << "   1  Nr\r\n  10  Remark\r\n";
        // Both work files have to be complete before the extended head is switched on. This stream
        // is flushed and closed at the end of the block, ahead of the trigger below.
        std::ofstream data(headerDataWorkFile(state), std::ios::binary);
        // One record for each of the 40 relevés, in their order.
        for (int id = 1; id <= 40; ++id) data << std::string(40, 'x') << "\r\n";
    }
    trigger(QStringLiteral("zobrhlav"));
    ASSERT_TRUE(state.menus.extendedHeadChecked);
    // The entries that need the table view are out of reach, the Make Separators submenu too.
    for (const char* id : {"shhesele", "pribsnim", "withshor"})
        EXPECT_FALSE(form->action(QString::fromLatin1(id))->isEnabled()) << id;
    EXPECT_FALSE(form->menu(QStringLiteral("separ(2)"))->menuAction()->isEnabled());
    ASSERT_EQ(state.view.secondHorizontalScroll.Max, 20);
    // Returns the text at the left edge of the first row, or an empty string when none is drawn
    // there. Taking substr from position 0 of an empty string is allowed, so a missing line fails
    // the comparison and does not throw.
    const auto firstLine = [&] {
        const TableGeometry g = tableGeometry(state);
        for (const auto& item : state.view.display.items)
            if (const auto* t = std::get_if<TextRun>(&item); t && t->x == g.left && t->y == g.rowY(1) + 2) return t->text;
        return std::string();
    };
    EXPECT_EQ(firstLine().substr(0, 7), "     1 ");
    // The bar moves in pairs, so position n starts the list at relevé 2 * n - 1. Position 3 gives
    // 5, which is expected both in the first line and as the current column.
    form->secondVScroll()->setValue(3);
    EXPECT_EQ(state.view.releveScroll.value(), 3);
    EXPECT_EQ(firstLine().substr(0, 7), "     5 ");
    EXPECT_EQ(state.view.currentReleveColumn, 5);
    // The count before the move shows that one step of the bar causes exactly one redraw, neither
    // none nor a second one.
    const auto redraws = state.view.redrawCount;
    form->secondHScroll()->setValue(2);
    EXPECT_EQ(state.view.redrawCount, redraws + 1);
    // The same item switches the extended head off again, and the entries it had disabled must
    // come back.
    trigger(QStringLiteral("zobrhlav"));
    EXPECT_TRUE(form->action(QStringLiteral("shhesele"))->isEnabled());
    EXPECT_TRUE(form->menu(QStringLiteral("separ(2)"))->menuAction()->isEnabled());
}

// Edit > Find Relevé and Relevés > Find Relevé toggle the find box, which
// takes the place of the current-species label and the focus.
TEST_F(MainWindowFlow, FindBoxComesUpWithTheFocus) {
    start();
    QLineEdit* box = form->findBox();
    ASSERT_NE(box, nullptr);
    // isVisibleTo asks whether the box would show together with the window, so the result does not
    // depend on the window being on the screen.
    EXPECT_FALSE(box->isVisibleTo(form.get()));
    // This item opens the box while the check mark belongs to findrele, so the two menu entries
    // have to share one state. Triggering findrele afterwards closes the box that the other one
    // opened.
    trigger(QStringLiteral("display(16)"));
    EXPECT_TRUE(form->action(QStringLiteral("findrele"))->isChecked());
    EXPECT_TRUE(box->isVisibleTo(form.get()));
    // The window's own focusWidget is used because it holds even when the window is not the active
    // one, unlike the application-wide focus.
    EXPECT_EQ(form->focusWidget(), box);
    trigger(QStringLiteral("findrele"));
    EXPECT_FALSE(form->action(QStringLiteral("findrele"))->isChecked());
    EXPECT_FALSE(box->isVisibleTo(form.get()));
}

TEST_F(MainWindowFlow, CommandFailureGoesToTheErrorDialog) {
    start();
    // Retry makes runCommand call the function again, and Ignore gives up with false. Two answers
    // therefore mean two runs and two error dialogs.
    scripted.errorAnswers.push_back(ErrorChoice::Retry);
    scripted.errorAnswers.push_back(ErrorChoice::Ignore);
    int runs = 0;
    const bool ok = form->runCommand([&] {
        ++runs;
        fail("broken on purpose");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(scripted.errorsShown.size(), 2u);
    EXPECT_EQ(scripted.errorsShown[0].message, "broken on purpose");
    // The error carries the place where fail() was called, so the module is the name of this test
    // file without its extension.
    EXPECT_EQ(scripted.errorsShown[0].module, "main_window_flow_test");
    EXPECT_GT(scripted.errorsShown[0].line, 0);
}

TEST_F(MainWindowFlow, OptionsGeneralTabConfirmsNewLimits) {
    start();
    openExample();
    trigger(QStringLiteral("file(18)"));
    OptionsDialog* options = form->optionsDialog();
    ASSERT_TRUE(options->isVisible());
    EXPECT_EQ(options->tabs()->currentIndex(), 4);
    EXPECT_EQ(options->tabs()->tabText(4), QStringLiteral("General"));
    EXPECT_EQ(options->releveDimensionBox()->text(), QStringLiteral("30000"));

    // The same two texts serve both clicks. The first is answered with No and must leave the table
    // and the limits alone, and the second is answered with Yes and applies them.
    options->releveDimensionBox()->setText(QStringLiteral("40001"));
    options->speciesDimensionBox()->setText(QStringLiteral("6000"));
    scripted.messageAnswers.push_back(MsgResult::No);
    options->confirmLimitsButton()->click();
    EXPECT_GT(state.table.releveCount, 0);
    EXPECT_EQ(state.table.maxReleves, 30000);

    scripted.messageAnswers.push_back(MsgResult::Yes);
    options->confirmLimitsButton()->click();
    EXPECT_EQ(scripted.lastMessage(),
              "WARNING!!! The confirmation will close currently loaded table. Are you sure you want to continue?");
    // New limits come with an emptied table: relevé and species counts fall to 0 and Undo is
    // disabled, as there is nothing left to go back to.
    EXPECT_EQ(state.table.maxReleves, 40001);
    EXPECT_EQ(state.table.maxSpecies, 6000);
    EXPECT_EQ(state.table.releveCount, 0);
    EXPECT_EQ(state.table.speciesRowCount, 0);
    EXPECT_FALSE(state.menus.undoEnabled);
    // The new limit is already in the file while the program still runs, so it does not depend on
    // a later close.
    EXPECT_EQ(fileLines(settingsPath())[51], "Relev\xE9 dimension::40001");
    options->okButton()->click();
    EXPECT_FALSE(options->isVisible());
}

// Options takes the keyboard focus when it comes up, whatever opened it:
// a control of the tab shown, or OK where the command asks for it.
TEST_F(MainWindowFlow, OptionsComesUpWithTheFocus) {
    start();
    form->show();
    OptionsDialog* options = form->optionsDialog();
    for (const char* id : {"file(18)", "display(20)", "tabl(0)"}) {
        SCOPED_TRACE(id);
        // The main window is made active again in each round, so that the command itself has to
        // bring the activation to Options.
        form->activateWindow();
        QApplication::processEvents();
        trigger(QString::fromLatin1(id));
        QApplication::processEvents();
        ASSERT_TRUE(options->isVisible());
        // On an X server the window manager hands the activation on in its own time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == options; }));
        // Asks the dialog for its own focus widget, which must exist and be visible. A control on
        // a tab that is not shown would fail the check.
        QWidget* focus = options->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus->isVisible());
        // id is a plain character pointer, so it is turned into a string to compare the text and
        // not the addresses.
        if (std::string(id) == "tabl(0)")
            EXPECT_EQ(focus, options->okButton());
        else
            EXPECT_TRUE(options->tabs()->currentWidget()->isAncestorOf(focus));
        options->okButton()->click();
        QApplication::processEvents();
    }
}

TEST_F(MainWindowFlow, OptionsRefusesLimitsOutOfRange) {
    start();
    trigger(QStringLiteral("file(18)"));
    OptionsDialog* options = form->optionsDialog();
    // One below the smallest accepted value, 5000.
    options->speciesDimensionBox()->setText(QStringLiteral("4999"));
    // setText moves no focus, so leaving the box is imitated by sending it the event on which the
    // input is checked.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(options->speciesDimensionBox(), &out);
    EXPECT_EQ(scripted.lastMessage(), "Species: \"4999\" is not accepted.\rType a whole number from 5000 to 15000.");
    // The refused text is replaced by the limit that is in force.
    EXPECT_EQ(options->speciesDimensionBox()->text(), QStringLiteral("5000"));
}

TEST_F(MainWindowFlow, ProgramInfoShowsLimitsAndRunningTime) {
    start();
    // The dialog is built directly on the started state, without its menu item, so its values can
    // be read without a modal window.
    ProgramInfoDialog info(state, scripted.platform());
    EXPECT_EQ(info.value(QStringLiteral("Relevé limit:")), QStringLiteral("30000"));
    EXPECT_EQ(info.value(QStringLiteral("Species limit:")), QStringLiteral("5000"));
    EXPECT_EQ(info.value(QStringLiteral("Total running time:")), QStringLiteral(" 0:00 h"));
    EXPECT_EQ(info.value(QStringLiteral("Program version:")),
              QStringLiteral(" %1. %2. %3").arg(KAVRO_VERSION_MAJOR).arg(KAVRO_VERSION_MINOR).arg(KAVRO_VERSION_PATCH));
}

TEST_F(MainWindowFlow, F1OpensTheManualAndQuickUpdateEndsNothing) {
    // The manual goes into the folder that start() passes as the current folder, and it is written
    // before start-up.
    fs::create_directories(work + "/manual");
    std::ofstream(work + "/manual/index.html") << "<html></html>";
    start();
    form->show();
    // A key press reaches a window's shortcuts only while that window is active, so it is
    // activated before F1 is sent to the canvas.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    QTest::keyClick(form->canvas(), Qt::Key_F1);
    EXPECT_EQ(scripted.filesOpened, (std::vector<std::string>{work + "/manual/index.html#contents"}));
    EXPECT_TRUE(scripted.urlsOpened.empty());
    // The update item opens nothing and the program goes on.
    trigger(QStringLiteral("helpik(19)"));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(scripted.urlsOpened.empty());
    // Still the one entry from F1, so the update item has opened no file.
    EXPECT_EQ(scripted.filesOpened.size(), 1u);
    EXPECT_NE(scripted.lastMessage().find("bash scripts/run.sh"), std::string::npos);
}

TEST_F(MainWindowFlow, RunningClockShowsTheTotalTime) {
    start();
    // 3725 seconds are 3600 + 120 + 5, which is 1 hour, 2 minutes and 5 seconds.
    scripted.clockSeconds = 3725;
    // Called directly, so the test does not have to wait for a timer.
    form->tickClock();
    EXPECT_TRUE(form->totalTimeLabel()->text().startsWith(QStringLiteral("Total time: 0 days 1 h 2 min 5 sec")));
}

}  // namespace
}  // namespace kavro::gui

namespace kavro::gui {
namespace {

TEST_F(MainWindowFlow, TooSmallWindowKeepsTheLayoutAndClearsTheCanvas) {
    start();
    // Start-up leaves the window maximised, and the sizes below should be those of a normal
    // window.
    form->showNormal();
    form->resize(900, 600);
    QApplication::processEvents();
    const QRect canvasBefore = form->canvas()->geometry();
    ASSERT_GT(canvasBefore.width(), 500);
    openExample();
    ASSERT_FALSE(state.view.display.items.empty());
    // Too narrow for the layout: the canvas keeps its old geometry and the display list is
    // emptied, so nothing is drawn for a size that does not fit.
    form->resize(300, 600);
    QApplication::processEvents();
    EXPECT_EQ(form->canvas()->geometry(), canvasBefore);
    EXPECT_TRUE(state.view.display.items.empty());
    // Differs from the first size of 900 x 600 on purpose. A changed geometry then proves that the
    // layout was worked out anew and the old one was not just kept.
    form->resize(800, 500);
    QApplication::processEvents();
    EXPECT_NE(form->canvas()->geometry(), canvasBefore);
    EXPECT_FALSE(state.view.display.items.empty());
    EXPECT_EQ(state.view.canvas.width, form->canvas()->width());
}

// The panels, the canvas and the scroll bars follow the window's client area
// at every size, also right after start-up.
TEST_F(MainWindowFlow, LayoutFollowsTheWindowAtEverySize) {
    start();
    // Checks the layout against the size of the central widget, not of the whole window, so menu
    // bar and frame do not matter. The text in when tells the calls apart in a failure.
    auto expectLaidOut = [this](const char* when) {
        const QWidget* body = form->centralWidget();
        const int w = body->width(), sh = body->height();
        const QWidget* frame = form->canvas()->parentWidget();
        // For a body of 1000 x 700 the frame starts at (10, 74) and measures 958 x 568, as 700 -
        // 35 - 33 - 64 is 568.
        EXPECT_EQ(frame->geometry(), QRect(10, 10 + 64, w - 42, sh - 35 - 33 - 64)) << when;
        EXPECT_EQ(form->canvas()->size(), frame->size()) << when;
        // QRect::right() is the last column inside the rectangle, so one more is the first column
        // beside it. The bars have to touch the frame without gap or overlap, and the same holds
        // for bottom() below.
        EXPECT_EQ(form->vScroll()->geometry().left(), frame->geometry().right() + 1) << when;
        EXPECT_EQ(form->hScroll()->geometry().top(), frame->geometry().bottom() + 1) << when;
        EXPECT_EQ(form->progressBox()->parentWidget()->geometry(), QRect(0, sh - 33, w, 33)) << when;
        EXPECT_EQ(state.view.canvas.width, w - 42) << when;
    };
    expectLaidOut("after start-up");
    form->showNormal();
    // The sizes go down and up again, so the layout is seen both shrinking and growing.
    for (const QSize size : {QSize(1000, 700), QSize(640, 480), QSize(1200, 800)}) {
        form->resize(size);
        QApplication::processEvents();
        expectLaidOut("after a resize");
    }
}

TEST_F(MainWindowFlow, RememberedDialogPositions) {
    start();
    fs::create_directories(programFolder);
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(200, 100);
    // Positions are stored in twips and not in pixels. At 15 twips per pixel, for instance, a left
    // edge of 30 pixels is stored as 450.
    const double tpp = twipsPerPixel();
    // A stored position that fits is used as it is.
    state.settings[96] = std::to_string(static_cast<int>(30 * tpp));
    state.settings[97] = std::to_string(static_cast<int>(40 * tpp));
    // Settings 96 and 97 are the left and top edge named here, and mover turns them back into
    // pixels.
    mover(&dialog, 2, {Setting::addSpeciesDialogLeft, Setting::addSpeciesDialogTop}, state, scripted.platform());
    EXPECT_EQ(dialog.pos(), QPoint(30, 40));
    EXPECT_FALSE(fs::exists(settingsPath()));
    // A left edge of 0 centres the dialog and writes the centred position at once.
    state.settings[96] = "0";
    mover(&dialog, 2, {Setting::addSpeciesDialogLeft, Setting::addSpeciesDialogTop}, state, scripted.platform());
    // The old top edge of 40 must not survive together with a left edge of 0, as centring sets the
    // position anew.
    EXPECT_NE(dialog.pos(), QPoint(0, 40));
    EXPECT_GT(std::stod(state.settings[96]), 0);
    EXPECT_TRUE(fs::exists(settingsPath()));
    dialog.move(50, 60);
    // Works the other way round from mover: the dialog's current position goes into the settings,
    // rounded to whole twips. At 15 twips per pixel a left edge of 50 becomes 750.
    storePosition(&dialog, {Setting::gradientAnalysisDialogLeft, Setting::gradientAnalysisDialogTop}, state);
    EXPECT_EQ(state.settings[98], std::to_string(static_cast<int>(std::lround(50 * tpp))));
}

}  // namespace
}  // namespace kavro::gui
