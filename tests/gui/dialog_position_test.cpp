// Dialogs that remember where they stood: moved and then closed by Escape,
// by reject() or through the window's close, each opens again where it was
// left; those that write the settings file when they close have the place
// in the file as well.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/app/settings.h"
#include "gui/dialog_registry.h"
#include "gui/window_helpers.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

namespace fs = std::filesystem;

class DialogPosition : public MainWindowTest {
protected:
    void SetUp() override {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 1);
        fs::create_directories(state.programFolder);
    }

    QDialog* open(const char* name) {
        if (!openDialog(name, &form, state, scripted.platform(), form.runner())) return nullptr;
        QApplication::processEvents();
        return window<QDialog>(name);
    }

    // Line `line` of the settings file without its key; "" when there is none.
    std::string fileLine(Setting line) {
        std::ifstream in(settingsFilePath(state), std::ios::binary);
        std::string text;
        for (int k = 1; k <= static_cast<int>(line) && std::getline(in, text); ++k) {
        }
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::string_view key = settingsKey(static_cast<int>(line));
        return text.rfind(key, 0) == 0 ? text.substr(key.size()) : text;
    }
};

TEST_F(DialogPosition, MovedAndClosedOpensAgainWhereItWas) {
    struct Case {
        const char* name;
        WindowPositionSetting slot;
        bool writesFile;
    };
    const Case dialogs[] = {
        {"PcOrdClusterDialog", {Setting::pcOrdClusterDialogLeft, Setting::pcOrdClusterDialogTop}, false},
        {"ResponseCurvesDialog", {Setting::gradientAnalysisDialogLeft, Setting::gradientAnalysisDialogTop}, true},
        {"ColumnAveragesDialog", {Setting::constancyAveragesDialogLeft, Setting::constancyAveragesDialogTop}, true},
        {"HeaderFieldSortDialog", {Setting::headerFieldSortDialogLeft, Setting::headerFieldSortDialogTop}, false},
    };
    const std::pair<const char*, std::function<void(QDialog*)>> closings[] = {
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"reject()", [](QDialog* d) { d->reject(); }},
        {"close()", [](QDialog* d) { d->close(); }},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const double tpp = twipsPerPixel();
    // A new place for each closing, so that one left from before does not pass.
    const int shares[] = {1, 2, 4};
    int step = 0;
    for (const Case& c : dialogs) {
        for (const auto& [how, closeIt] : closings) {
            SCOPED_TRACE(std::string(c.name) + " closed by " + how);
            QDialog* d = open(c.name);
            ASSERT_NE(d, nullptr);
            const QSize room = area.size() - d->frameGeometry().size();
            // Inside the screen (a place that sticks out is moved in) and off
            // the centre where the dialog opens without one.
            const int share = shares[step++ % 3];
            const QPoint moved = area.topLeft() + QPoint(room.width() * share / 5, room.height() * share / 5);
            d->move(moved);
            QApplication::processEvents();
            ASSERT_EQ(d->pos(), moved);
            fs::remove(settingsFilePath(state));
            closeIt(d);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(window<QDialog>(c.name), nullptr) << "still open";
            if (c.writesFile) {
                EXPECT_EQ(fileLine(c.slot.left), std::to_string(std::lround(moved.x() * tpp)));
                EXPECT_EQ(fileLine(c.slot.top), std::to_string(std::lround(moved.y() * tpp)));
            }
            QDialog* again = open(c.name);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->pos(), moved);
            again->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
}  // namespace kavro::gui
