/*
 * Drives the options dialog of a started main window through its widgets and compares three
 * places: what the widgets show, the dialog's working view, and the application state with its
 * settings file. A test opens the dialog on a tab, edits by clicks, typed text or emitted signals,
 * and closes it by OK, which is when limits, colours, layout and program paths are stored.
 * Contrast, column widths and the separator choice act on the state at once. Answers to file and
 * colour dialogs are queued on the scripted platform before the click that needs them, and the
 * messages it recorded are read afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <filesystem>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/shell/startup.h"
#include "core/model/table_fill.h"
#include "gui/main_window.h"
#include "gui/main_window_fixture.h"
#include "gui/dialogs/options/options_dialog.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

// Adds the dialog of the started window and two helpers to the fixture. The tests share no state,
// as each one starts a window of its own.
class OptionsDialogTest : public StartedWindowTest {
protected:
    // If the window does not start, the assertion leaves SetUp with the pointer still null, and
    // the framework then skips the test body, so no test uses it. Pending events are handled
    // before the dialog is fetched.
    void SetUp() override {
        ASSERT_TRUE(startWindow());
        QApplication::processEvents();
        options = form->optionsDialog();
    }

    // Read in binary mode so that line ends stay as written, which the check for "\r\n" below
    // depends on. A missing file gives an empty string and makes a search fail.
    std::string settingsFile() const {
        std::ifstream in(work + "/program/kavro.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Delivers the focus loss directly and at once. The box need not have had the keyboard focus,
    // which a test run cannot count on getting.
    void leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    // Points to the dialog the main window hands out; the fixture does not delete it.
    OptionsDialog* options = nullptr;
};

// A colour button asks the platform's colour dialog, opened on the colour
// the limit has; a chosen colour shows in the sample and is stored at OK, a
// cancelled dialog keeps the colour.
TEST_F(OptionsDialogTest, ColourButtonsAskThePlatformsColourDialog) {
    options->openOnTab(2, false);
    const std::int32_t before = options->view().colours[2][1];
    // One answer is queued for two clicks, so the second click finds none and acts as a cancelled
    // dialog.
    scripted.colourAnswers = {std::int32_t{0x123456}};
    options->colourButton(LimitKind::Cover, true)->click();
    ASSERT_EQ(scripted.coloursAsked, (std::vector<std::int32_t>{before}));
    EXPECT_EQ(options->view().colours[2][1], 0x123456);
    // Colours are stored with red in the lowest byte: 0x123456 has red 0x56, green 0x34 and blue
    // 0x12.
    EXPECT_EQ(options->colourSample(LimitKind::Cover, true)->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    options->colourButton(LimitKind::Cover, true)->click();  // cancelled
    // The second dialog opens on the colour just chosen, although nothing has been stored yet.
    EXPECT_EQ(scripted.coloursAsked.back(), 0x123456);
    EXPECT_EQ(options->view().colours[2][1], 0x123456);
    options->ok();
    // Read back from the state rather than from the dialog, which shows that OK really stored the
    // colour.
    EXPECT_EQ(readOptionsView(state).colours[2][1], 0x123456);
}

TEST_F(OptionsDialogTest, OpeningOnAnyTabChangesNoSetting) {
    setSettingText(state, Setting::findFunctionType, "3");
    setSettingText(state, Setting::standardGroupSize, "0");
    setSettingText(state, Setting::coverLimit, "40");
    // The stored values are out of order on purpose, the higher limit 20 lying below the lower
    // limit 40. Opening has to repair such a pair for display without writing the repair back.
    setSettingText(state, Setting::coverLimitHigher, "20");
    const std::vector<std::string> before = state.settings;
    for (int tab = 0; tab < 8; ++tab) {
        options->openOnTab(tab, true);
        EXPECT_EQ(options->tabs()->currentIndex(), tab);
        EXPECT_EQ(state.settings, before) << "tab " << tab;
        // Hidden again so that the next round is a new opening and not just a change of tab.
        options->hide();
    }
    // The view shows the repaired cover pair.
    options->openOnTab(1, false);
    // The higher limit is lifted to the lower one, 20 becoming 40, and never the other way round.
    EXPECT_EQ(options->limitBox(LimitKind::Cover, true)->text(), QStringLiteral("40"));
}

TEST_F(OptionsDialogTest, EditsReachTheSettingsOnlyAtOk) {
    setSettingText(state, Setting::fidelityLimit, "30");
    setSettingText(state, Setting::fidelity2Limit, "40");
    options->openOnTab(0, true);
    EXPECT_EQ(options->tabs()->tabText(0), QStringLiteral("Fidelity Measures"));
    const int measure = state.fidelityMeasureIndex;

    // The divider cannot be chosen: the list returns to the measure.
    emit options->fidelityMeasureList()->activated(2);
    // Measures count from 1 and list rows from 0, hence the difference of one; choosing row 0
    // below likewise gives measure 1.
    EXPECT_EQ(options->fidelityMeasureList()->currentIndex(), measure - 1);
    emit options->fidelityMeasureList()->activated(0);
    EXPECT_EQ(options->view().fidelityMeasureIndex, 1);

    QLineEdit* higher = options->limitBox(LimitKind::Fidelity, true);
    // 20 lies below the lower limit of 30, so leaving the box raises it to 30 without a message.
    higher->setText(QStringLiteral("20"));
    leave(higher);
    EXPECT_EQ(higher->text(), QStringLiteral("30"));
    QLineEdit* lower = options->limitBox(LimitKind::Fidelity, false);
    // Has the form of a number but is too large for a double, so it must be refused and not taken
    // as infinity.
    lower->setText(QStringLiteral("1e999"));
    leave(lower);
    EXPECT_EQ(lower->text(), QStringLiteral("1e999"));  // refused, shown as typed and marked
    EXPECT_TRUE(lower->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(lower->toolTip().isEmpty());
    EXPECT_EQ(scripted.lastMessage(), "Fidelity threshold: \"1e999\" is not accepted.\rType a number.");
    // Letters are refused as well, not read as 0 (which would highlight every value).
    lower->setText(QStringLiteral("abc"));
    leave(lower);
    EXPECT_TRUE(lower->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(scripted.lastMessage(), "Fidelity threshold: \"abc\" is not accepted.\rType a number.");
    // A percentage has its range.
    QLineEdit* frequency = options->limitBox(LimitKind::Frequency, false);
    // Fidelity limits accept any number, but a frequency is a percentage and its message names the
    // range 0 to 100.
    frequency->setText(QStringLiteral("150"));
    leave(frequency);
    EXPECT_EQ(scripted.lastMessage(), "Frequency threshold: \"150\" is not accepted.\rType a number from 0 to 100.");
    // Up to here the edits live in the dialog alone; the state still has the old measure and the
    // old higher limit.
    EXPECT_EQ(state.fidelityMeasureIndex, measure);
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "40");

    // Refused limit texts do not keep the dialog open. OK stores the last accepted values, so the
    // lower limit stays 30 and the higher one becomes the 30 it was raised to.
    options->okButton()->click();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(state.fidelityMeasureIndex, 1);
    EXPECT_EQ(settingText(state, Setting::fidelityLimit), "30");
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "30");
    EXPECT_NE(settingsFile().find("Fidelity2 limit::30"), std::string::npos);
    // The next opening shows the stored limits, no longer marked.
    options->openOnTab(1, false);
    EXPECT_EQ(options->limitBox(LimitKind::Fidelity, false)->text(), QStringLiteral("30"));
    EXPECT_TRUE(options->limitBox(LimitKind::Fidelity, false)->styleSheet().isEmpty());
}

TEST_F(OptionsDialogTest, TabsStandInTwoRowsOfFourActingAsOne) {
    options->openOnTab(6, false);
    for (int tab = 0; tab < 8; ++tab) {
        QAbstractButton* button = options->tabButton(tab);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), options->tabs()->tabText(tab));
        EXPECT_EQ(button->isChecked(), tab == 6);
        // Each button is compared with the first of its own row, tab 0 or tab 4, so no pixel
        // position is fixed here.
        EXPECT_EQ(button->y(), options->tabButton(tab < 4 ? 0 : 4)->y()) << tab;
    }
    EXPECT_LT(options->tabButton(3)->y(), options->tabButton(4)->y());
    // The blank at the end belongs to the caption.
    EXPECT_EQ(options->tabButton(7)->text(), QStringLiteral("Check List Import "));
    options->tabButton(1)->click();
    EXPECT_EQ(options->tabs()->currentIndex(), 1);
    EXPECT_FALSE(options->tabButton(6)->isChecked());
    // A caller switching the tab of the open dialog moves the header with it.
    options->openOnTab(4, false);
    EXPECT_TRUE(options->tabButton(4)->isChecked());
    EXPECT_FALSE(options->tabButton(1)->isChecked());
}

TEST_F(OptionsDialogTest, HelpOpensTheManualsContents) {
    // The page has to exist in the work folder before Help is clicked. It is then opened as a
    // local file with the anchor added, not as a web address.
    std::filesystem::create_directories(work + "/manual");
    std::ofstream(work + "/manual/index.html") << "<html></html>";
    options->openOnTab(0, false);
    options->helpButton()->click();
    EXPECT_EQ(scripted.filesOpened, (std::vector<std::string>{work + "/manual/index.html#contents"}));
    EXPECT_TRUE(scripted.urlsOpened.empty());
}

// Ten relevés in groups of 2, 3 and 5.
void groupedTable(AppState& state) {
    const Occurrence cells[] = {{1, 1, 5}, {1, 10, 5}};
    fillTable(state.table, 1, 10, cells);
    // A level stands after its relevé: cuts after 2 and 5 give the groups 1-2, 3-5 and 6-10.
    state.table.releveSeparatorLevels[2] = 1;
    state.table.releveSeparatorLevels[5] = 1;
}

TEST_F(OptionsDialogTest, StandardisationModesShowTheirIllustrationAndProposeTheSize) {
    groupedTable(state);
    state.standardisationMode = 0;
    options->openOnTab(0, false);
    EXPECT_EQ(options->illustration(), 0);
    // Asks for the box's own hidden flag, which does not depend on whether the windows around it
    // are on screen.
    EXPECT_TRUE(options->groupSizeBox()->isHidden());

    options->standardisationOption(1)->click();
    EXPECT_EQ(options->illustration(), 1);
    EXPECT_FALSE(options->groupSizeBox()->isHidden());  // on the line of option B
    EXPECT_FALSE(options->standardisationOption(0)->isChecked());
    const QByteArray prefix = qgetenv("KAVRO_OPTIONS_SCREENSHOT");
    QApplication::processEvents();
    if (!prefix.isEmpty()) options->grab().save(QString::fromLocal8Bit(prefix) + QStringLiteral("-modeB.png"));

    options->standardisationOption(2)->click();
    EXPECT_EQ(options->illustration(), 2);
    // Three groups give a proposed size of 100 / 3, shown with three decimals. The other scope,
    // chosen next, replaces the proposal and the illustration together.
    EXPECT_EQ(options->groupSizeBox()->text(), QStringLiteral("33.333"));
    options->scopeOption(1)->click();
    EXPECT_EQ(options->illustration(), 3);
    EXPECT_EQ(options->groupSizeBox()->text(), QStringLiteral("25"));
    EXPECT_NE(settingText(state, Setting::adjustedPhiLastGroup), "1");  // nothing stored before OK

    options->okButton()->click();
    EXPECT_EQ(settingText(state, Setting::standardGroupSize), "25");
    EXPECT_EQ(settingText(state, Setting::standardisation), "2");
    EXPECT_EQ(settingText(state, Setting::adjustedPhiLastGroup), "1");
    // OK also numbers the groups of the table, so the last relevé is in group 3.
    EXPECT_EQ(state.table.releveGroupNumbers[10], 3);
}

// The group-size box refuses what is no size in its range, naming the box
// by the caption of the mode shown, when it is left and when OK (or Return)
// closes the dialog while it still has the focus; nothing refused is stored.
TEST_F(OptionsDialogTest, TheGroupSizeBoxRefusesWhatIsNoSizeNamingItself) {
    setSettingText(state, Setting::standardGroupSize, "40");
    state.standardisationMode = 1;
    options->openOnTab(0, false);
    QLineEdit* box = options->groupSizeBox();
    ASSERT_FALSE(box->isHidden());
    // The text starts with a valid number, but the rest is not dropped to make it 30.
    box->setText(QStringLiteral("30abc"));
    leave(box);
    ASSERT_EQ(scripted.messages.size(), 1u);
    // The expected field is spelled out once, with both ends of 0 to 100 excluded; the loop below
    // uses the program's own field for mode 1.
    EXPECT_EQ(scripted.messages[0].text, numberRefusal("30abc", NumberField("Only the size of target group Np / N is fixed to", 0, 100)
                                                                    .aboveLow()
                                                                    .belowHigh()));
    EXPECT_EQ(box->text(), QStringLiteral("40"));
    // Letters, a text that parses to no number, a value below the range, a finite one far above
    // it, and a blank.
    for (const char* typed : {"abc", "nan", "-1", "1e308", ""}) {
        scripted.messages.clear();
        box->setText(QString::fromLatin1(typed));
        options->ok();  // the box not left first
        ASSERT_EQ(scripted.messages.size(), 1u) << typed;
        EXPECT_EQ(scripted.messages[0].text, numberRefusal(typed, standardGroupSizeField(1)));
        // Unlike a refused limit, a refused group size keeps the dialog open and puts the stored
        // 40 back into the box, so each round starts from the same state.
        EXPECT_TRUE(options->isVisible()) << typed;
        EXPECT_EQ(box->text(), QStringLiteral("40"));
        EXPECT_EQ(settingText(state, Setting::standardGroupSize), "40");
    }
    // In mode C the box is named by C's caption.
    options->standardisationOption(2)->click();
    options->targetSizeBox()->click();
    // The last round of the loop left its message behind, which would make the count below 2.
    scripted.messages.clear();
    // The upper end itself is refused, as the size must stay below 100.
    box->setText(QStringLiteral("100"));
    leave(box);
    ASSERT_EQ(scripted.messages.size(), 1u);
    // Compares just the caption and the colon after it, 29 characters, whatever the refusal goes
    // on to say.
    EXPECT_EQ(scripted.messages[0].text.substr(0, 29), "The size of target group is: ");
    // A valid size is taken by OK even though the box was never left.
    box->setText(QStringLiteral("30"));
    scripted.messages.clear();
    options->ok();
    EXPECT_TRUE(scripted.messages.empty());
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(settingText(state, Setting::standardGroupSize), "30");
}

TEST_F(OptionsDialogTest, APreviewChoosesItsLayout) {
    options->openOnTab(1, false);
    QApplication::processEvents();
    QLabel* preview = options->preview(4);
    // The press is sent straight to the picture label, with the left button given both as the one
    // that changed and as one being held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), preview->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &press);
    EXPECT_TRUE(options->layoutOption(4)->isChecked());
    EXPECT_FALSE(options->preview(0)->pixmap().isNull());
    options->okButton()->click();
    // The stored value is the index of the layout whose picture was pressed.
    EXPECT_EQ(settingText(state, Setting::combinedFidelityDisplay), "4");
}

TEST_F(OptionsDialogTest, ContrastBarAndColumnWidthsActOnTheCanvasAtOnce) {
    options->openOnTab(2, false);
    EXPECT_EQ(options->contrastBar()->value(), 255);
    options->contrastBar()->setValue(0);
    EXPECT_EQ(state.shell.backgroundContrast, 0);
    EXPECT_EQ(options->textSample()->palette().color(QPalette::Window), QColor(0, 0, 0));
    // Stands for a click in the track beside the handle. It goes from 0 to 1, so the page step
    // must be 1 and not the toolkit's usual 10.
    options->contrastBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(state.shell.backgroundContrast, 1);  // a click in the track moves by 1

    options->nameWidthButton(true)->click();
    EXPECT_EQ(state.shell.speciesNameWidth, 21);
    EXPECT_EQ(options->nameWidthLabel()->text(), QStringLiteral("21"));
    // The width is already at its least value, so narrowing leaves it at 3, and the next click
    // widens it to 4.
    options->dataWidthButton(false)->click();  // 3 is the least
    EXPECT_EQ(state.shell.speciesDataWidth, 3);
    options->dataWidthButton(true)->click();
    EXPECT_EQ(options->dataWidthLabel()->text(), QStringLiteral("4"));
    // The column markers follow: name column 21 + 3 characters, data column 21 + 4 + 4.
    EXPECT_GT(state.view.nameMarkerX, 0);
    // Multiplying crosswise compares the ratio 24 : 29 without knowing the width of a character.
    // Two markers at 0 would pass as well, which the check before this one rules out.
    EXPECT_EQ(state.view.dataMarkerX * 24, state.view.nameMarkerX * 29);
}

TEST_F(OptionsDialogTest, SeparatorBoxRenumbersTheGroupsInTheHead) {
    groupedTable(state);
    // Set after the table is filled, as filling puts level 1 there. The table now has one cut of
    // level 1 and one of level 3.
    state.table.releveSeparatorLevels[5] = 3;
    state.view.headNumbering = HeadNumbering::Group;
    options->openOnTab(3, false);
    options->separatorLevelList()->setCurrentIndex(0);
    // Setting the index from code does not send the signal of a user's choice, so it is sent by
    // hand.
    emit options->separatorLevelList()->activated(0);
    options->separatorHierarchyBox()->click();
    EXPECT_TRUE(state.selectors.separatorHierarchy);
    // With level 1 chosen only the cut after relevé 2 counts, leaving the groups 1-2 and 3-10. The
    // numbers change without OK.
    EXPECT_EQ(state.table.releveGroupNumbers[10], 2);  // level 3 no longer cuts
}

TEST_F(OptionsDialogTest, CheckListLineIsWrittenWithTheOtherSettingsAtOk) {
    options->openOnTab(7, false);
    // Stored after the dialog was opened: OK must write this value and not put back the one it
    // found on opening.
    setSettingText(state, Setting::checkListFile, "/data/list.txt");  // as the tab's file choice stores it
    options->okButton()->click();
    EXPECT_NE(settingsFile().find("Check list file::/data/list.txt\r\n"), std::string::npos);
}

TEST_F(OptionsDialogTest, ProgramPathIsKeptOnlyForAnExecutableFile) {
    const std::string program = work + "/mulva";
    { std::ofstream(program) << "#!/bin/sh\n"; }
    // A newly written file has no execute permission. This one gets it, while the notes file below
    // stays without and is refused.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string text = work + "/notes.txt";
    { std::ofstream(text) << "x"; }
    options->openOnTab(6, false);
    EXPECT_EQ(options->pathButton(3)->text(), QStringLiteral("Change file"));

    scripted.fileAnswers.push_back(program);
    options->pathButton(3)->click();
    EXPECT_EQ(options->pathBox(3)->text(), QString::fromStdString(program));
    EXPECT_EQ(scripted.fileDialogs.back().title, "Find path of MULVA program");

    scripted.fileAnswers.push_back(text);
    options->pathButton(1)->click();
    // A refused file does not reach the box, and the message names the program of the row clicked.
    EXPECT_TRUE(options->pathBox(1)->text().isEmpty());
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().text, "The DMAP program was not found!!!");
    EXPECT_EQ(scripted.messages.back().title, "KAVRO");

    scripted.fileAnswers.push_back(std::nullopt);  // Cancel keeps the path
    options->pathButton(3)->click();
    EXPECT_EQ(options->pathBox(3)->text(), QString::fromStdString(program));
    options->okButton()->click();
    EXPECT_EQ(settingText(state, Setting::mulvaPath), program);
}

// KAVRO runs Rscript, so the R row asks for that program by name.
TEST_F(OptionsDialogTest, TheRRowNamesTheProgramThatIsRun) {
    options->openOnTab(6, false);
    QStringList captions;
    // Collects the text of every label in the dialog, so the check does not depend on where the
    // row's caption stands.
    for (const QLabel* label : options->findChildren<QLabel*>()) captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("R (Rscript)"))) << captions.join(QLatin1Char('|')).toStdString();
    const std::string text = work + "/notes.txt";
    { std::ofstream(text) << "x"; }
    // A file that cannot be run is chosen on purpose, because the refusal message must name the
    // program too.
    scripted.fileAnswers.push_back(text);
    options->pathButton(4)->click();
    ASSERT_FALSE(scripted.fileDialogs.empty());
    EXPECT_EQ(scripted.fileDialogs.back().title, "Find path of Rscript program");
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_EQ(scripted.messages.back().text, "The Rscript program was not found!!!");
}

// Every tab draws; KAVRO_OPTIONS_SCREENSHOT=<prefix> saves <prefix>-<tab>.png.
TEST_F(OptionsDialogTest, EveryTabScreenshot) {
    const QByteArray prefix = qgetenv("KAVRO_OPTIONS_SCREENSHOT");
    for (int tab = 0; tab < 8; ++tab) {
        options->openOnTab(tab, true);
        QApplication::processEvents();
        const QImage image = options->grab().toImage();
        // The check on the width runs with or without a folder for pictures, so each tab is drawn
        // in an ordinary run as well.
        EXPECT_GT(image.width(), 300);
        if (!prefix.isEmpty()) {
            EXPECT_TRUE(image.save(QString::fromLocal8Bit(prefix) + QStringLiteral("-%1.png").arg(tab), "PNG"));
        }
        options->hide();
    }
}

}  // namespace
}  // namespace kavro::gui
