// The relevé indicator window and the initiation window, driven through
// their controls with the scripted platform. With KAVRO_INDICATOR_SCREENSHOT
// set to a path, a picture of the relevé window on the example table is
// saved there (docs/screenshots/indicator-values.png is made so).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "core/app/app_state.h"
#include "core/indicators/indicator_codes.h"
#include "core/model/table_fill.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "gui/dialogs/indicators/indicator_initiation_dialog.h"
#include "gui/dialogs/indicators/releve_indicator_dialog.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Relevé 1 holds all three species and relevé 2 only the first. Species 1 and 2 carry 8 and 4 for
// indicator 1 and species 3 carries nothing, so a mean over relevé 1 rests on two values although
// three species are present.
struct ReleveIndicatorWindow : ::testing::Test {
    ReleveIndicatorWindow() {
        const Occurrence cells[] = {{1, 1, 30}, {2, 1, 10}, {3, 1, 5}, {1, 2, 5}};
        fillTable(state.table, 3, 2, cells, {"Abies alba", "Carex alba", "Poa annua"});
        state.table.speciesIndicatorValues[1][1] = indicatorFromText("8");
        state.table.speciesIndicatorValues[2][1] = indicatorFromText("4");
        // These texts are the weights of the second weighting. Species 1 counts twice and species
        // 2 not at all, which moves the mean of relevé 1 from (8 + 4) / 2 = 6.0 to (8 * 2 + 4 * 0)
        // / 2 = 8.0.
        state.table.speciesDataTexts[1] = "2";
        state.table.speciesDataTexts[2] = "0";
        state.table.releveNumbers[1].sourceNumber = 4711;
        state.selectors.releveColourIndex = 1;
    }
    AppState state;
    ScriptedPlatform scripted;
};

TEST_F(ReleveIndicatorWindow, ShowsTheFiguresAndFollowsTheWeightingAtTheNextActivation) {
    ReleveIndicatorDialog w(state, scripted.platform(), runDirectly, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ellenberg Indicator Values"));
    EXPECT_EQ(w.releveLabel()->text(), QStringLiteral(" 1   Turb.: (4711)"));
    EXPECT_EQ(w.colourExportButton()->text(), QString::fromUtf8("&Export values for RED relevés"));
    EXPECT_EQ(w.average(1)->text(), QStringLiteral("6.0"));
    EXPECT_EQ(w.count(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w.average(2)->text(), QStringLiteral("<none>"));
    // An indicator without any value leaves its count empty in the window, while the export file
    // writes 0 for it.
    EXPECT_EQ(w.count(2)->text(), QString());
    // Species 3 is counted here although it has no indicator value, hence 3 beside the 2 above.
    EXPECT_EQ(w.speciesCount()->text(), QStringLiteral("3"));
    EXPECT_EQ(w.listing()->count(), 5 + 3);
    EXPECT_TRUE(w.weightingOption(0)->isChecked());

    w.weightingOption(1)->click();
    EXPECT_EQ(state.indicatorWeighting, 1);
    EXPECT_EQ(w.average(1)->text(), QStringLiteral("6.0"));  // not until the next activation
    // Called directly in place of a real window activation.
    w.recompute();
    EXPECT_EQ(w.average(1)->text(), QStringLiteral("8.0"));
    // A weight of 0 does not remove species 2 from the count; it only takes its value out of the
    // mean.
    EXPECT_EQ(w.count(1)->text(), QStringLiteral("2"));
}

TEST_F(ReleveIndicatorWindow, ACaptionClickChoosesTheHeadIndicator) {
    ReleveIndicatorDialog w(state, scripted.platform(), runDirectly, 1);
    // A new window starts with indicator 1 chosen, shown by the red caption; a caption that loses
    // the choice turns yellow.
    EXPECT_EQ(w.caption(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QTest::mouseClick(w.caption(2), Qt::LeftButton);
    EXPECT_EQ(w.headIndicator(), 2);
    EXPECT_EQ(w.headButton()->text(), QStringLiteral("Add &value TEMPERATURE to the head"));
    EXPECT_EQ(w.caption(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w.caption(1)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QTest::mouseClick(w.caption(4), Qt::LeftButton);
    EXPECT_EQ(w.headButton()->text(), QStringLiteral("Add the &value MOISTURE to the head"));
}

TEST_F(ReleveIndicatorWindow, TheHeadButtonStoresAndCloses) {
    ReleveIndicatorDialog w(state, scripted.platform(), runDirectly, 1);
    w.show();
    w.headButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state.table.shortHeaderValues[1], "6.0");
    // The button stores the means of the other relevé too, not just of the one shown. Relevé 2
    // holds species 1 alone, so its mean is 8.0, kept as a whole number of thousandths: 8000.
    EXPECT_EQ(state.table.releveIndicatorMeans[2][1], 8000);
}

TEST_F(ReleveIndicatorWindow, ExportButtonsWriteTheirFiles) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/ecol.txt";
    ReleveIndicatorDialog w(state, scripted.platform(), runDirectly, 1);
    // The answer has to be queued before the click, because the button asks for the file name
    // while the click is handled.
    scripted.fileAnswers.push_back(path);
    w.groupExportButton()->click();
    // A file that was not written reads as empty text, so the test stops at the line count below
    // instead of using a missing value.
    const auto lines = splitTextLines(readWholeFile(path).value_or(""));
    ASSERT_EQ(lines.size(), 3u);
    // Relevé, source number and species count come first, then a mean and a count for each of six
    // indicators. Only the first has values here: 6.00 from 2 species.
    EXPECT_EQ(lines[1], "1;4711;3;6.00;2;;0;;0;;0;;0;;0;");
}

TEST(ReleveIndicatorScreenshot, OnTheExampleTable) {
    QTemporaryDir dir;
    ScriptedPlatform scripted;
    AppState state;
    MainWindow form(state, scripted.platform());
    openExampleTableForPictures(form, scripted, dir.path().toStdString());
    // Relevé 2 is opened below, so the table must reach at least that far.
    ASSERT_GT(state.table.releveCount, 2);
    giveMadeUpIndicatorCodes(state.table);
    // Gives the rows the weights 1, 2, 3, 0 in turn, so the picture has varied species data.
    for (std::int32_t row = 1; row <= state.table.shownSpeciesCount; ++row)
        state.table.speciesDataTexts[static_cast<std::size_t>(row)] = std::to_string(row % 4);
    // The window has the form as its parent but lives on the stack. Declared after the form, it is
    // destroyed first, and the form never tries to delete it as a child.
    ReleveIndicatorDialog w(state, scripted.platform(), form.runner(), state.table.releveNumbers[2].id, &form);
    w.show();
    QApplication::processEvents();
    EXPECT_GT(w.listing()->count(), 5);
    const QByteArray target = qgetenv("KAVRO_INDICATOR_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(target), "PNG"));
    }
}

// Twenty species of which three are named, and an indicator file with three lines. The file knows
// the third as "Carex alba" while the table has "(S) Carex alba", so a match by name has to look
// past the prefix.
struct InitiationWindow : ::testing::Test {
    InitiationWindow() {
        fillTable(state.table, 20, 2, {}, {"Abies alba", "Acer campestre", "(S) Carex alba"});
        state.table.speciesRecords[1].number = 12;
        state.table.speciesRecords[2].number = 34;
        // A blank code is not the same as the empty one species 1 keeps: the name of a species is
        // red for an empty light code and black for a blank one.
        state.table.speciesIndicatorValues[2][1] = kBlankIndicator;
        path = dir.path().toStdString() + "/ellenberg.txt";
        // The number takes 5 columns and the name 40, so the codes start in column 46. The stream
        // is a temporary that closes at the end of the statement, so the file is complete before a
        // test reads it.
        std::ofstream(path, std::ios::binary)
            << rightAlign("12", 5) << leftAlign("Abies alba", 40) << "3 5 4 6 x 7 \n"
            << rightAlign("34", 5) << leftAlign("Acer campestre", 40) << "5 7 4 5 7 6 \n"
            << rightAlign("56", 5) << leftAlign("Carex alba", 40) << "8 9 1 2 3 4 \n";
    }
    QTemporaryDir dir;
    std::string path;
    AppState state;
    ScriptedPlatform scripted;
};

TEST_F(InitiationWindow, EditsACopyThatOkInstallsAndCancelDrops) {
    IndicatorInitiationDialog w(state, scripted.platform(), runDirectly);
    EXPECT_EQ(w.nameLabel()->text(), QStringLiteral("Abies alba"));
    // The list shows the species after the current one, at most 15 of them: 19 follow the first of
    // 20, and none follow the last.
    EXPECT_EQ(w.nextNames()->count(), 15);
    EXPECT_EQ(w.nameLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));  // empty light code
    EXPECT_EQ(w.codeBox(1)->maxLength(), 2);
    QTest::keyClicks(w.codeBox(1), QStringLiteral("7"));
    // Typing changes the window's copy, and the table still holds the empty code.
    EXPECT_EQ(state.table.speciesIndicatorValues[1][1], IndicatorText{});
    w.speciesBar()->setValue(2);
    EXPECT_EQ(w.nameLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));  // blank light code
    w.speciesBar()->setValue(w.speciesBar()->maximum());
    EXPECT_EQ(w.nextNames()->count(), 0);
    w.speciesBar()->setValue(1);
    EXPECT_EQ(w.codeBox(1)->text(), QStringLiteral("7"));
    w.button(QStringLiteral("&Cancel"))->click();
    EXPECT_EQ(state.table.speciesIndicatorValues[1][1], IndicatorText{});

    // The same window is used again after Cancel. Restarting takes a fresh copy from the table, so
    // the 7 typed before must be gone.
    w.restart();
    EXPECT_EQ(w.codeBox(1)->text(), QString());
    QTest::keyClicks(w.codeBox(1), QStringLiteral("7"));
    w.button(QStringLiteral("&Ok"))->click();
    EXPECT_EQ(state.table.speciesIndicatorValues[1][1], indicatorFromText("7"));
}

TEST_F(InitiationWindow, FillsByNameAndCopiesARecordFromTheBrowsePanel) {
    IndicatorInitiationDialog w(state, scripted.platform(), runDirectly);
    scripted.fileAnswers.push_back(path);
    w.button(QStringLiteral("EIV through name"))->click();
    EXPECT_EQ(w.codeBox(1)->text(), QStringLiteral("3"));
    // All three named species found their line, the prefixed one included; the other 17 have no
    // name to match.
    EXPECT_EQ(scripted.lastMessage().substr(0, 9), "3 of 20 s");

    EXPECT_FALSE(w.browsing());
    w.button(QStringLiteral("Add &manually"))->click();  // the path holds "ellenb": no question
    EXPECT_TRUE(w.browsing());
    EXPECT_FALSE(w.button(QStringLiteral("&Ok"))->isEnabled());
    ASSERT_EQ(w.browseList()->count(), 3);
    EXPECT_EQ(w.browseList()->item(2)->text(), QStringLiteral("8 9 1 2 3 4    Carex alba"));
    // The search ignores case and moves the bar to the third line of the file. The list starts at
    // the bar's position, so one entry is left and row 0 below is Carex alba.
    w.findBox()->setText(QStringLiteral("carex"));
    QTest::keyClick(w.findBox(), Qt::Key_Return);
    EXPECT_EQ(w.browseBar()->value(), 3);
    ASSERT_EQ(w.browseList()->count(), 1);

    w.button(QStringLiteral("&Replace"))->click();
    EXPECT_EQ(scripted.lastMessage(), "Select species, please...");
    w.browseList()->setCurrentRow(0);
    w.button(QStringLiteral("&Replace"))->click();
    EXPECT_FALSE(w.browsing());
    // The chosen record goes to the current species whatever its name: Abies alba now has the
    // codes of Carex alba, and the 3 filled in by name is overwritten.
    EXPECT_EQ(w.codeBox(1)->text(), QStringLiteral("8"));
    EXPECT_EQ(w.codeBox(6)->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.button(QStringLiteral("&Ok"))->isEnabled());
}

}  // namespace
}  // namespace kavro::gui
