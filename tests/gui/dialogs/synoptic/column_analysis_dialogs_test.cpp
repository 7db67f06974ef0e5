// The synoptic column analyses in the running window on the example table
// cut into groups: each menu item opens its window from a synoptic view and
// is greyed over the relevé table; the sort reorders and Undo restores.
// With KAVRO_ANALYSIS_SCREENSHOTS set to a folder the pictures are saved
// there as constancy-columns.png and synoptic-sorted.png (the ones in docs/screenshots/
// are made so).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/synoptic/synoptic_model.h"
#include "gui/dialogs/synoptic/column_analysis_windows.h"
#include "gui/dialogs/synoptic/constancy_column_dialog.h"
#include "gui/dialogs/synoptic/species_lists_export_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"

namespace kavro::gui {
namespace {

// Saves nothing when the variable is unset or empty, so an ordinary run leaves no pictures behind.
void saveAnalysisShot(const QImage& image, const char* name) {
    const QByteArray folder = qgetenv("KAVRO_ANALYSIS_SCREENSHOTS");
    if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + "/" + name, "PNG");
}

// Lists the shown species in row order, so that comparing two results shows a change of order as
// well as of content. Rows count from 1.
std::vector<std::string> speciesNames(const AppState& state) {
    std::vector<std::string> names;
    for (std::int32_t r = 1; r <= state.table.shownSpeciesCount; ++r) names.push_back(state.table.speciesRecords[r].name);
    return names;
}

// Keeps one main window open on the example table. Modal windows are reached through opensModal,
// modeless ones through shown, and the remaining tests build the dialog themselves to set its
// fields.
class ColumnAnalysisWindows : public ::testing::Test {
protected:
    void SetUp() override {
        openExampleTableForPictures(form, scripted, dir.path().toStdString());
        ASSERT_GT(state.table.releveCount, 0);
        scripted.messages.clear();
    }

    QAction* action(const char* id) { return form.action(QString::fromLatin1(id)); }

    // Runs a modal window's menu item and closes the window it opened with its Cancel button.
    bool opensModal(const char* id, const char* windowName) {
        bool seen = false;
        // Queued before the trigger, because trigger() does not return while a modal window is
        // open. The timer then fires inside that window's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(windowName) && w->isVisible()) {
                    seen = true;
                    static_cast<QDialog*>(w)->reject();
                }
        });
        action(id)->trigger();
        // If no window opened, the timer is still pending. It has to fire here, while the local
        // seen that it writes to is alive.
        QApplication::processEvents();
        return seen;
    }

    // Finds a visible top-level window by object name, after letting pending events show it. The
    // result is null when there is none, and callers pass it through dynamic_cast, so one null
    // check covers both a missing window and one of the wrong class.
    QWidget* shown(const char* windowName) {
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(windowName) && w->isVisible()) return w;
        return nullptr;
    }

    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Built after the state and the platform it refers to and destroyed before them, which the
    // order of these members ensures.
    MainWindow form{state, scripted.platform()};
};

TEST_F(ColumnAnalysisWindows, EachItemOpensItsWindowFromASynopticView) {
    for (const char* id : {"sortsyno", "analsyno", "uumax", "uniqueness", "crisclas", "synosort"})
        EXPECT_FALSE(action(id)->isEnabled()) << id;
    action("synopt(4)")->trigger();
    ASSERT_EQ(state.view.synopticTableType, kFidelityTable);
    // The enabled state of the menu items is brought up to date by the refresh, so it comes before
    // the checks.
    form.refreshWindow();
    for (const char* id : {"sortsyno", "analsyno", "uumax", "uniqueness", "synosort"})
        EXPECT_TRUE(action(id)->isEnabled()) << id;
    EXPECT_TRUE(opensModal("analsyno", "ConstancyColumnDialog"));
    EXPECT_TRUE(opensModal("sortsyno", "SynopticSortDialog"));
    EXPECT_TRUE(opensModal("synosort", "SynopticSortDialog"));

    // This window is modeless: trigger() returns with it still open, so it can be looked up and
    // read afterwards and has to be closed by the test.
    action("uumax")->trigger();
    auto* averages = dynamic_cast<ColumnAveragesDialog*>(shown("ColumnAveragesDialog"));
    ASSERT_NE(averages, nullptr);
    EXPECT_EQ(averages->title()->text(), QStringLiteral("Average of Positive Fidelity Values "));
    EXPECT_GT(averages->list()->count(), 6);
    // Opening the window is enough to fill the clipboard; nothing in it has been pressed.
    EXPECT_FALSE(scripted.clipboard.empty());
    averages->close();

    action("uniqueness")->trigger();
    auto* uniqueness = dynamic_cast<UniquenessDialog*>(shown("UniquenessDialog"));
    ASSERT_NE(uniqueness, nullptr);
    EXPECT_EQ(uniqueness->list()->item(0)->text(), QStringLiteral("Group No. 1"));
    uniqueness->close();

    // The crispness menu item follows the view when its menu opens.
    action("crisclas")->setEnabled(true);
    action("crisclas")->trigger();
    auto* crispness = dynamic_cast<CrispnessDialog*>(shown("CrispnessDialog"));
    ASSERT_NE(crispness, nullptr);
    // Which of the two lists gets entries depends on the data, so only their sum is checked.
    EXPECT_GT(crispness->crispnessList()->count() + crispness->speciesList()->count(), 0);
    crispness->close();

    // Choosing the view that is already on switches back to the relevé table, and the items turn
    // grey again.
    action("synopt(4)")->trigger();
    form.refreshWindow();
    for (const char* id : {"sortsyno", "analsyno", "synosort"}) EXPECT_FALSE(action(id)->isEnabled()) << id;
}

TEST_F(ColumnAnalysisWindows, ConstancyColumnListsAndMarking) {
    action("synopt(1)")->trigger();
    ConstancyColumnDialog dialog(state, scripted.platform(), form.runner(), &form);
    dialog.show();
    // Field 0 is the fidelity threshold and field 1 the frequency threshold; fields 2 and 3 are
    // percentages as well. The texts count only from the next refresh().
    dialog.field(0)->setText(QStringLiteral("10"));
    dialog.field(1)->setText(QStringLiteral("50"));
    dialog.field(2)->setText(QStringLiteral("5"));
    dialog.field(3)->setText(QStringLiteral("20"));
    dialog.referencesBox()->setChecked(true);
    dialog.refresh();
    ASSERT_TRUE(dialog.analysis());
    EXPECT_GT(dialog.list(0)->count() + dialog.list(1)->count() + dialog.list(2)->count(), 0);
    EXPECT_EQ(dialog.countLabel(0)->text(), QString::number(dialog.list(0)->count()));
    EXPECT_FALSE(dialog.averageSpeciesLabel()->text().isEmpty());
    // The column bar moves: the summary values blank, the lists stay.
    const int lines = dialog.list(0)->count();
    // With a single column the bar could not move to 2. Where it does move, the summary goes blank
    // because it belongs to the old column, and refresh() fills it for the new one.
    if (dialog.columnBar()->maximum() > 1) {
        dialog.columnBar()->setValue(2);
        EXPECT_EQ(dialog.columnLabel()->text(), QStringLiteral("2"));
        EXPECT_TRUE(dialog.averageSpeciesLabel()->text().isEmpty());
        EXPECT_EQ(dialog.list(0)->count(), lines);
        dialog.refresh();
    }
    QApplication::processEvents();
    saveAnalysisShot(dialog.grab().toImage(), "constancy-columns.png");
    // Marking colours the selected species and can be undone.
    QListWidget* list = dialog.list(0)->count() > 0 ? dialog.list(0) : dialog.list(1);
    // Column 2 may have nothing in list 0, in which case list 1 is used. The colour box and
    // markSelected below must be given the number of the same list.
    ASSERT_GT(list->count(), 0);
    list->item(0)->setSelected(true);
    // The species id is stored with the item. Going through speciesRowById finds the species' row
    // without relying on its place in the list.
    const std::int32_t id = list->item(0)->data(Qt::UserRole).toInt();
    dialog.colourBox(list == dialog.list(0) ? 0 : 1)->setCurrentIndex(4);
    dialog.markSelected(list == dialog.list(0) ? 0 : 1);
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_EQ(state.table.speciesColours[state.table.speciesRowById[id]].index, 4);
    // Undo works on the table while the dialog is still open, and the species loses colour 4
    // again.
    action("display(0)")->trigger();
    EXPECT_NE(state.table.speciesColours[state.table.speciesRowById[id]].index, 4);
    dialog.reject();
    // Closing with reject() still keeps the threshold typed, so this window's Cancel does not
    // throw the fields away.
    EXPECT_EQ(state.settings[20], "10");
}

// The fidelity threshold takes what fidelity values reach, below 0 and above
// 100, and keeps it (below the higher limit, which the settings file keeps it
// under); a percentage's caption gives the range its field takes.
TEST_F(ColumnAnalysisWindows, ConstancyThresholdsTakeWhatTheirCaptionsSay) {
    setSettingText(state, Setting::fidelity2Limit, "200");
    action("synopt(1)")->trigger();
    for (const char* fidelity : {"-5", "150"}) {
        // Each round needs a new dialog, as the threshold is written to the settings when the
        // dialog is closed.
        ConstancyColumnDialog dialog(state, scripted.platform(), form.runner(), &form);
        dialog.show();
        dialog.field(0)->setText(QString::fromLatin1(fidelity));
        dialog.refresh();
        EXPECT_TRUE(scripted.messages.empty()) << fidelity;
        ASSERT_TRUE(dialog.analysis()) << fidelity;
        // Only the negative threshold must fill the list. A threshold of 150 may lie above every
        // value in the column, and an empty list is then correct.
        if (fidelity[0] == '-') {
            EXPECT_GT(dialog.list(0)->count(), 0);
        }
        dialog.reject();
        EXPECT_EQ(state.settings[20], fidelity);
    }
    ConstancyColumnDialog dialog(state, scripted.platform(), form.runner(), &form);
    // Just above the upper end. The fidelity of 150 left by the last round is accepted, so the
    // frequency field gives the only message.
    dialog.field(1)->setText(QStringLiteral("101"));
    dialog.refresh();
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].text, "Frequency threshold: \"101\" is not accepted.\rType a number from 0 to 100.");
    // Starts at 1 because field 0, the fidelity threshold, is not a percentage and has no such
    // range in its caption.
    for (std::size_t k = 1; k < 4; ++k) {
        // The expected caption is built from the same field description that gives the range text,
        // for example "Frequency threshold (0–100 %):". A range changed in one place alone would
        // fail here.
        const NumberField field = constancyThresholdField(k);
        const QString caption = QString::fromStdString(field.name) + QStringLiteral(" (0\u2013100 %):");
        bool shown = false;
        // Searches all labels below the dialog, so the check does not depend on where the caption
        // stands in the layout.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) shown = shown || label->text() == caption;
        EXPECT_TRUE(shown) << caption.toStdString();
        EXPECT_EQ(numberFieldRange(field), "a number from 0 to 100");
    }
}

TEST_F(ColumnAnalysisWindows, SortSpeciesReordersAndUndoBringsTheOrderBack) {
    action("synopt(1)")->trigger();
    // Taken after the switch to the synoptic view, so the comparison shows what the sort alone
    // does.
    const std::vector<std::string> before = speciesNames(state);
    SynopticSortDialog dialog(state, scripted.platform(), form.runner(), &form);
    dialog.show();
    QApplication::processEvents();
    // Every option shows its whole caption ("Entire dataset except for last column").
    for (const auto* option : dialog.findChildren<QRadioButton*>())
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
    saveAnalysisShot(dialog.grab().toImage(), "synoptic-sort-window.png");
    // A scroll bar cuts a value off at its maximum, so without a second column the next line would
    // quietly stay on column 1.
    EXPECT_GE(dialog.columnBar()->maximum(), 2);
    dialog.columnBar()->setValue(2);
    dialog.sort();
    EXPECT_NE(speciesNames(state), before);
    QApplication::processEvents();
    saveAnalysisShot(form.grab().toImage(), "synoptic-sorted.png");
    action("display(0)")->trigger();
    EXPECT_EQ(speciesNames(state), before);
    // The legend shows its nine lines once, however often it is asked for.
    CombinedScaleDialog legend(&dialog);
    EXPECT_EQ(legend.list()->count(), 9);
}

TEST_F(ColumnAnalysisWindows, SpeciesListsPreviewAndExport) {
    action("synopt(1)")->trigger();
    // The four texts stand in the order of the fields in the constancy window.
    const ConstancyThresholdTexts thresholds{"10", "50", "5", "20", false, true};
    {
        // Without an export file neither export button can be used. This dialog ends with the
        // block, and a second one is built once a path is set.
        state.shell.rtfExportFile.clear();
        SpeciesListsExportDialog dialog(state, scripted.platform(), form.runner(), thresholds, 2, 3, &form);
        EXPECT_FALSE(dialog.exportButton()->isEnabled());
        EXPECT_FALSE(dialog.exportAllButton()->isEnabled());
    }
    const std::string path = dir.path().toStdString() + "/species.rtf";
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before the dialog uses it.
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi x     \\par}";
    state.shell.rtfExportFile = path;
    // The 2 picks the column: the single export writes cluster 2 and leaves out cluster 1.
    SpeciesListsExportDialog dialog(state, scripted.platform(), form.runner(), thresholds, 2, 3, &form);
    dialog.show();
    dialog.option(4)->setChecked(false);  // one species per line
    dialog.option(1)->setChecked(true);   // values
    dialog.preview();
    QApplication::processEvents();
    ASSERT_FALSE(dialog.previewBox()->pixmap().isNull());
    // A long preview can be scrolled to its end.
    EXPECT_GT(dialog.scrollBar()->maximum(), 0);
    saveAnalysisShot(dialog.grab().toImage(), "species-lists-export.png");
    // Sort alphabetically off clears and disables Sort within layers.
    dialog.option(3)->setChecked(false);
    EXPECT_FALSE(dialog.option(2)->isChecked());
    EXPECT_FALSE(dialog.option(2)->isEnabled());
    dialog.exportButton()->click();
    // The file is read only after the click, in binary mode so that the bytes are compared as
    // written.
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("Cluster  2 "), std::string::npos);
    EXPECT_EQ(written.find("Cluster  1 "), std::string::npos);
    dialog.exportAllButton()->click();
    // A new stream is opened, because the first has already reached its end. Cluster 1, missing
    // above, must now be there.
    std::ifstream again(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("Cluster  1 "), std::string::npos);
}

}  // namespace
}  // namespace kavro::gui
