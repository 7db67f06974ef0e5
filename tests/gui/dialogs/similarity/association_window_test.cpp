// The association window on the example table: filled by Analysis >
// Interspecific Associations > All, marking and the report, and by Analysis >
// Co-occurring Species > All. With KAVRO_ASSOCIATION_SHOT (or
// KAVRO_COOCCURRENCE_SHOT) set to a path, a picture of the window is saved there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "core/app/app_state.h"
#include "core/export/rtf_export_file.h"
#include "core/util/numtext.h"
#include "gui/canvas/scroll_bar.h"
#include "gui/dialogs/similarity/association_window.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/unrtf.h"

namespace kavro::gui {
namespace {

// Runs the association window against a main window built anew in each test: the example table is
// opened, the current species row and the export file are set, and then a menu item fills the
// window. That order matters, because the window takes its species and the state of its report
// button from those settings. The lookup here lets pending events run first and returns null when
// no such window is left, which is how the tests see that it closed. Results are read from its
// labels and lists, from the table's colours and from the RTF file on disk.
AssociationWindow* openWindow(QWidget* parent) {
    QApplication::processEvents();
    return parent->findChild<AssociationWindow*>(QStringLiteral("AssociationWindow"), Qt::FindDirectChildrenOnly);
}

// The shown row with the most relevés short of all of them.
std::int32_t frequentRow(const Table& t) {
    // Row 1 is the first candidate and is what comes back when no later row beats it.
    std::int32_t best = 1;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const auto f = t.speciesFrequencies[static_cast<std::size_t>(r)];
        // A species present in every relevé has no absences, which leaves phi with a zero divisor,
        // so such rows are passed over. With 10 relevés and frequencies 4, 10, 7, 7 the answer is
        // row 3: row 2 is full, and row 4 only ties. Names beginning with ### never replace the
        // candidate.
        if (f < t.releveCount && f > t.speciesFrequencies[static_cast<std::size_t>(best)] &&
            !t.speciesRecords[static_cast<std::size_t>(r)].name.starts_with("###"))
            best = r;
    }
    return best;
}

std::string fileText(const std::string& path) {
    // Binary mode keeps the bytes as written, so searches see the RTF without line-end
    // translation. A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Right after a table opens, and after the scroll bar made another row current,
// both submenus name the species the status bar names.
TEST(AssociationWindow, SubmenusNameTheCurrentSpeciesFromTheStart) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    // Locals are destroyed in reverse order, so the window goes while the state and platform it
    // was built on still exist.
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.shownSpeciesCount, 5);
    QMenu* analysis = form.topMenu(MenuAnalysis);
    ASSERT_NE(analysis, nullptr);
    for (const std::int32_t row : {1, 5}) {
        // Row 1 is tested untouched, as the opening left it. Row 5 is reached through the scroll
        // bar, which must update the current row before `setValue` returns.
        if (row != 1) form.vScroll()->setValue(row);
        ASSERT_EQ(state.view.currentSpeciesRow, row);
        const std::string name = trim(state.table.speciesRecords[static_cast<std::size_t>(row)].name);
        ASSERT_TRUE(form.speciesStatus()->text().contains(QString::fromLatin1(name.c_str())));
        // The signal is sent by hand in place of a user opening the menu, the moment at which the
        // titles have to be right.
        emit analysis->aboutToShow();
        // The name is cut to 25 bytes, which in Latin-1 are 25 characters, and trimmed again: if
        // the 25th is a space, 24 remain and the title gets no double gap.
        const QString named = QStringLiteral("&of Species ") + QString::fromLatin1(name.substr(0, 25).c_str()).trimmed() +
                              QStringLiteral(" for Relev\u00e9s");
        for (const char* menu : {"zavidruh", "coodruh"}) {
            auto* submenu = form.findChild<QMenu*>(QString::fromLatin1(menu));
            ASSERT_NE(submenu, nullptr) << menu;
            EXPECT_EQ(submenu->title(), named) << menu << " row " << row;
        }
    }
}

TEST(AssociationWindow, FilledFromTheMenuMarksAndReports) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    ASSERT_GT(state.table.releveCount, 0);
    const std::int32_t start = frequentRow(state.table);
    state.view.currentSpeciesRow = start;
    state.shell.rtfExportFile = dir.path().toStdString() + "/export.rtf";
    // The report is added to a file that exists already, so it is created before the window needs
    // it.
    ASSERT_TRUE(createRtfExportFile(state.shell.rtfExportFile, 0));

    form.action(QStringLiteral("zavibar(9)"))->trigger();
    AssociationWindow* window = openWindow(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Both submenus now name the species they were run for.
    const QString named = QStringLiteral("&of Species ") +
                          QString::fromLatin1(trim(state.table.speciesRecords[static_cast<std::size_t>(start)].name).c_str()) +
                          QStringLiteral(" for Relev\u00e9s");
    for (const char* menu : {"zavidruh", "coodruh"}) {
        auto* submenu = form.findChild<QMenu*>(QString::fromLatin1(menu));
        ASSERT_NE(submenu, nullptr) << menu;
        EXPECT_EQ(submenu->title(), named) << menu;
    }
    EXPECT_EQ(window->labelText("windowTitle"), QStringLiteral("Interspecific Associations"));
    EXPECT_EQ(window->labelText("total"), QString::number(state.table.releveCount));
    EXPECT_EQ(window->labelText("maximum"), QStringLiteral("100.00")) << "phi of a species with itself";
    EXPECT_EQ(window->labelText("positiveCount"), QString::number(window->positiveList()->count()));
    EXPECT_EQ(window->labelText("negativeCount"), QString::number(window->negativeList()->count()));
    // Two lines are needed, since items 0 and 1 are selected for the report further down.
    ASSERT_GT(window->positiveList()->count(), 1);
    EXPECT_GT(window->negativeList()->count(), 0);
    EXPECT_TRUE(window->addToRtfButton()->isEnabled());
    const QByteArray shot = qgetenv("KAVRO_ASSOCIATION_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot), "PNG"));
    }

    // The report of the two selected lines only.
    window->positiveList()->item(0)->setSelected(true);
    window->positiveList()->item(1)->setSelected(true);
    // The box must be ticked before the button is clicked, or the selection would not limit the
    // report.
    window->onlySelected()->setChecked(true);
    window->addToRtfButton()->click();
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().text,
              "The selected species list was added into the file: " + state.shell.rtfExportFile);
    const std::string rtf = fileText(state.shell.rtfExportFile);
    EXPECT_NE(rtf.find("for species }"), std::string::npos);
    EXPECT_NE(rtf.find("     2. "), std::string::npos);
    // Lines are numbered in the report, so a 2 without a 3 shows that the unselected species were
    // left out.
    EXPECT_EQ(rtf.find("     3. "), std::string::npos);
    // The conversion is tried where the unrtf tool is present; elsewhere the text searches above
    // have to do.
    if (testing::hasUnrtf()) {
        EXPECT_TRUE(testing::unrtfText(state.shell.rtfExportFile)) << rtf;
    }

    // Marking the first positive line colours it and the start species.
    const std::int32_t partnerId = window->positiveList()->item(0)->data(Qt::UserRole).toInt();
    // The partner's id was read above, before the click, because marking closes the window and
    // takes the list with it.
    window->positiveColour()->setCurrentIndex(2);
    window->markPositiveButton()->click();
    QApplication::processEvents();
    const Table& t = state.table;
    EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(start)].index, 2);
    // The list line carries a species id, not a row, so the id is turned into its present row
    // before the colour is looked up.
    EXPECT_EQ(t.speciesColours[static_cast<std::size_t>(t.speciesRowById[static_cast<std::size_t>(partnerId)])].index, 2);
    // Marking changes the table, so it has to leave something to undo.
    EXPECT_TRUE(state.menus.undoEnabled);
    EXPECT_EQ(openWindow(&form), nullptr) << "marking closes the window";
}

TEST(AssociationWindow, ARefillKeepsOneWindowAndCloseLeaves) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    state.view.currentSpeciesRow = frequentRow(state.table);
    // With no export file named before the window is filled, the report button must come up
    // disabled.
    state.shell.rtfExportFile.clear();
    form.action(QStringLiteral("zavibar(9)"))->trigger();
    // The second run must refill or replace the first window. The count below searches the whole
    // child tree, so a leftover nested deeper would be found too.
    form.action(QStringLiteral("zavibar(9)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.findChildren<AssociationWindow*>(QStringLiteral("AssociationWindow")).size(), 1);
    AssociationWindow* window = openWindow(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->addToRtfButton()->isEnabled()) << "no RTF export file chosen";
    window->closeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(openWindow(&form), nullptr);
}

TEST(AssociationWindow, CoOccurringSpeciesFillItAndReport) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    state.view.currentSpeciesRow = frequentRow(state.table);
    state.shell.rtfExportFile = dir.path().toStdString() + "/export.rtf";
    ASSERT_TRUE(createRtfExportFile(state.shell.rtfExportFile, 0));

    form.action(QStringLiteral("coobar(9)"))->trigger();
    AssociationWindow* window = openWindow(&form);
    ASSERT_NE(window, nullptr);
    // Both analyses share one window class and object name, so the title and captions are what
    // tell this filling from the other.
    EXPECT_EQ(window->labelText("windowTitle"), QStringLiteral("Co-occurring Species"));
    EXPECT_EQ(window->labelText("maximumCaption"), QStringLiteral("Max. co-occurrence (%):"));
    EXPECT_EQ(window->labelText("total"), QString::number(state.table.releveCount));
    ASSERT_GT(window->positiveList()->count(), 0);
    // The list runs from the highest percentage, which the maximum shows.
    const QString first = window->positiveList()->item(0)->text();
    const QString maximum = window->labelText("maximum");
    // A maximum of zero would mean that nothing was worked out, and the comparison with the first
    // line would prove little.
    EXPECT_NE(maximum, QStringLiteral("0.00"));
    // The first line carries its percentage in brackets: a maximum of 75.00 must be found there as
    // "(75.00)".
    EXPECT_TRUE(first.contains(QStringLiteral("(") + maximum + QStringLiteral(")"))) << first.toStdString();
    const QByteArray shot = qgetenv("KAVRO_COOCCURRENCE_SHOT");
    if (!shot.isEmpty()) {
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot), "PNG"));
    }

    window->addToRtfButton()->click();
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_NE(scripted.messages.back().text.find(state.shell.rtfExportFile), std::string::npos);
    const std::string rtf = fileText(state.shell.rtfExportFile);
    // The figure read from the window must turn up in the file, which ties the report to the list
    // it was made from.
    EXPECT_NE(rtf.find(maximum.toStdString()), std::string::npos) << rtf;
    if (testing::hasUnrtf()) {
        EXPECT_TRUE(testing::unrtfText(state.shell.rtfExportFile)) << rtf;
    }
}

}  // namespace
}  // namespace kavro::gui
