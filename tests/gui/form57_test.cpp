/*
 * Drives the options window of a started Form1 and checks when its edits reach the settings. The
 * fixture starts the program in a temporary folder and borrows the Form57 that the form provides.
 * Tests put values into the state first and open a tab afterwards, since the window fills its view
 * on opening. Edits then stay in that view until command1 is clicked, which writes them to the
 * state and to the settings file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/app/startup.h"
#include "gui/form1.h"
#include "gui/form57.h"
#include "support/scripted_platform.h"

namespace kavro::gui {
namespace {

class Form57Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        work = dir.path().toStdString();
        form = std::make_unique<Form1>(state, scripted.platform());
        StartupInputs inputs;
        inputs.programFolder = work + "/program";
        inputs.programFile = work + "/no-such-program";
        inputs.currentFolder = work;
        form->startUp(inputs, false);
        QApplication::processEvents();
        options = form->optionsDialog();
    }

    // Returns the whole settings file as text, or an empty string if it cannot be opened.
    std::string settingsFile() const {
        std::ifstream in(work + "/program/kavro.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Sends the focus loss directly, so no real keyboard focus is needed, and the box has handled
    // it when this returns.
    void leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    QTemporaryDir dir;
    std::string work;
    ScriptedPlatform scripted;
    AppState state;
    std::unique_ptr<Form1> form;
    // Borrowed from form and not deleted here.
    Form57* options = nullptr;
};

TEST_F(Form57Test, OpeningOnAnyTabChangesNoSetting) {
    setSettingText(state, Setting::findFunctionType, "3");
    setSettingText(state, Setting::standardGroupSize, "0");
    // The lower limit is above the higher one on purpose. The view raises the higher limit to 40,
    // while the settings must keep 20 through all eight tabs.
    setSettingText(state, Setting::coverLimit, "40");
    setSettingText(state, Setting::coverLimitHigher, "20");
    const std::vector<std::string> before = state.settings;
    for (int tab = 0; tab < 8; ++tab) {
        options->openOnTab(tab, true);
        EXPECT_EQ(options->tabs()->currentIndex(), tab);
        EXPECT_EQ(state.settings, before) << "tab " << tab;
        options->hide();
    }
    // The view shows the repaired cover pair.
    options->openOnTab(1, false);
    EXPECT_EQ(options->limitBox(LimitKind::Cover, true)->text(), QStringLiteral("40"));
}

TEST_F(Form57Test, EditsReachTheSettingsOnlyAtOk) {
    setSettingText(state, Setting::fidelityLimit, "30");
    setSettingText(state, Setting::fidelity2Limit, "40");
    options->openOnTab(0, true);
    EXPECT_EQ(options->tabs()->tabText(0), QStringLiteral("Fidelity Measures"));
    const int measure = state.fidelityMeasureIndex;

    // The divider cannot be chosen: the list returns to the measure.
    emit options->combo1()->activated(2);
    // The list counts from 0 and the measures from 1, so entry 0 below means measure 1.
    EXPECT_EQ(options->combo1()->currentIndex(), measure - 1);
    emit options->combo1()->activated(0);
    EXPECT_EQ(options->view().fidelityMeasureIndex, 1);

    QLineEdit* higher = options->limitBox(LimitKind::Fidelity, true);
    // 20 lies below the lower limit of 30, so leaving the box raises it to 30.
    higher->setText(QStringLiteral("20"));
    leave(higher);
    EXPECT_EQ(higher->text(), QStringLiteral("30"));
    QLineEdit* lower = options->limitBox(LimitKind::Fidelity, false);
    lower->setText(QStringLiteral("150"));
    leave(lower);
    EXPECT_EQ(lower->text(), QStringLiteral("150"));  // refused, shown as typed
    EXPECT_EQ(state.fidelityMeasureIndex, measure);
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "40");

    options->command1()->click();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(state.fidelityMeasureIndex, 1);
    EXPECT_EQ(settingText(state, Setting::fidelityLimit), "30");
    // The 150 was refused and never entered the view, so OK writes 30 for both limits.
    EXPECT_EQ(settingText(state, Setting::fidelity2Limit), "30");
    EXPECT_NE(settingsFile().find("Fidelity2 limit::30"), std::string::npos);
}

TEST_F(Form57Test, FidelityTabScreenshot) {
    options->openOnTab(0, true);
    QApplication::processEvents();
    const QImage image = options->grab().toImage();
    EXPECT_GT(image.width(), 300);
    const QByteArray target = qgetenv("KAVRO_OPTIONS_SCREENSHOT");
    // This variable holds the path of the picture itself, not a folder.
    if (!target.isEmpty()) {
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(target), "PNG"));
    }
}

}  // namespace
}  // namespace kavro::gui
