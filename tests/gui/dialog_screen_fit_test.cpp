// Every dialog the program opens fits the screen it opens on and stands
// inside it: on the offscreen platform's own screen here, and on small
// screens and at twice the scale in child runs of this test program (the
// screen and the scale are read when the application starts). A remembered
// position off the screen is moved in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/app/settings.h"
#include "support/screen_child_run.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/fidelity/releve_fidelity_window.h"
#include "gui/dialogs/options/user_scale_dialog.h"
#include "gui/window_helpers.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

struct SeenDialog {
    std::string opener;
    QString className;
    QRect frame;
    QRect area;
    int sidewaysScroll;  // how far the dialog's scroll area scrolls sideways
};

class DialogScreenFit : public MainWindowTest {
protected:
    void openExampleTable() {
        scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
        form.action(QStringLiteral("file(0)"))->trigger();
        ASSERT_GT(state.table.releveCount, 1);
    }

    void see(const std::string& opener, QDialog* dialog) {
        if (!handled_.insert(dialog).second) return;
        int sideways = 0;
        for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>())
            sideways = std::max(sideways, scroll->horizontalScrollBar()->maximum());
        seen_.push_back({opener, QString::fromLatin1(dialog->metaObject()->className()), dialog->frameGeometry(),
                         dialog->screen()->availableGeometry(), sideways});
        const QSize screen = dialog->screen()->size();
        const std::string shot = "fit-" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "-" +
                                 std::to_string(seen_.size()) + ".png";
        saveShot(dialog, shot.c_str());
    }

    // Opens through `open`, looks at every dialog that came up (a modal one
    // while it is up) and closes it.
    void walk(const std::string& opener, const std::function<void()>& open) {
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        const std::size_t seenBefore = seen_.size();
        handled_.clear();
        QTimer modal;
        modal.setInterval(10);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || before.count(dialog)) return;
            see(opener, dialog);
            dialog->reject();
        });
        modal.start();
        open();
        QApplication::processEvents();
        modal.stop();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible() || before.count(dialog)) continue;
            see(opener, dialog);
            dialog->close();
        }
        EXPECT_GT(seen_.size(), seenBefore) << opener << " opened no dialog";
    }

    std::vector<SeenDialog> seen_;
    std::set<QDialog*> handled_;
};

TEST_F(DialogScreenFit, EveryDialogFitsAndOpensInside) {
    openExampleTable();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // A child run names the screen it was given, to show the setting took.
    if (const QByteArray expected = qgetenv("KAVRO_EXPECTED_SCREEN"); !expected.isEmpty()) {
        ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), QString::fromLatin1(expected));
    }

    Platform& platform = scripted.platform();
    const auto menu = [this](const char* id) {
        return [this, id] { form.action(QString::fromLatin1(id))->trigger(); };
    };
    const auto imports = [&](const char* name) {
        return [&, name] { openDialog(name, &form, state, platform, form.runner()); };
    };
    const auto sorting = [&](const char* name) {
        return [&, name] { openDialog(name, &form, state, platform, form.runner()); };
    };
    const auto exports = [&](const char* name) {
        return [&, name] { openDialog(name, &form, state, platform, form.runner()); };
    };
    const auto synoptic = [&](const char* name) {
        return [&, name] { openDialog(name, &form, state, platform, form.runner()); };
    };
    const std::vector<std::pair<std::string, std::function<void()>>> openers = {
        {"Options", menu("file(18)")},
        {"Scale and Display Parameters", menu("tabl(0)")},
        {"Program Info", menu("helpik(9)")},
        {"Fidelity Measure Test", menu("helpik(11)")},
        {"Releve Interval", menu("form73")},
        {"ImportManagerDialog", imports("ImportManagerDialog")},
        {"SpreadsheetImportDialog", imports("SpreadsheetImportDialog")},
        {"SpeciesDataImportDialog", imports("SpeciesDataImportDialog")},
        {"FullSpeciesNamesDialog", imports("FullSpeciesNamesDialog")},
        {"HeaderDataImportDialog", imports("HeaderDataImportDialog")},
        {"SpeciesSortingDialog", sorting("SpeciesSortingDialog")},
        {"ReleveSortingDialog", sorting("ReleveSortingDialog")},
        {"HeaderFieldSortDialog", sorting("HeaderFieldSortDialog")},
        {"SpeciesDataSortDialog", sorting("SpeciesDataSortDialog")},
        {"DependenceSortingDialog", sorting("DependenceSortingDialog")},
        {"CornellExportDialog", exports("CornellExportDialog")},
        {"HeaderExportDialog", exports("HeaderExportDialog")},
        {"ConstancyColumnDialog", synoptic("ConstancyColumnDialog")},
        {"SynopticSortDialog", synoptic("SynopticSortDialog")},
        {"ColumnAveragesDialog", synoptic("ColumnAveragesDialog")},
        {"UniquenessDialog", synoptic("UniquenessDialog")},
        {"CrispnessDialog", synoptic("CrispnessDialog")},
        {"ReleveFidelityWindow", [&] { showReleveFidelityWindow(&form, state, platform, 1); }},
        {"UserScaleDialog",
         [&] {
             UserScaleDialog dialog(state, platform, form.runner(), &form);
             dialog.exec();
         }},
    };
    for (const auto& [name, open] : openers) walk(name, open);

    for (const SeenDialog& d : seen_) {
        SCOPED_TRACE(d.opener + " / " + d.className.toStdString());
        EXPECT_LE(d.frame.width(), d.area.width());
        EXPECT_LE(d.frame.height(), d.area.height());
        EXPECT_TRUE(d.area.contains(d.frame)) << "frame " << d.frame.x() << "," << d.frame.y() << " "
                                              << d.frame.width() << "x" << d.frame.height();
        // On a screen of 960 points across (1920 pixels at twice the scale)
        // the options wrap their text rather than scroll sideways.
        if (d.className == "kavro::gui::OptionsDialog" && d.area.width() >= 960) {
            EXPECT_EQ(d.sidewaysScroll, 0);
        }
    }
}

// A dialog whose layout cannot shrink to its screen scrolls its contents,
// and all of them stay reachable: the scroll range covers the whole layout.
TEST_F(DialogScreenFit, TooLargeDialogScrollsItsWholeContents) {
    QDialog dialog(&form);
    auto* layout = new QGridLayout(&dialog);
    auto* top = new QPushButton(QStringLiteral("Top"), &dialog);
    auto* side = new QPushButton(QStringLiteral("Side"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    top->setMinimumSize(1500, 1200);
    layout->addWidget(top, 0, 0);
    layout->addWidget(side, 0, 1);
    layout->addWidget(ok, 1, 1, Qt::AlignRight);
    dialog.show();
    QApplication::processEvents();
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* contents = scroll->widget();
    ASSERT_NE(contents, nullptr);
    // Every button went along into the scrolled contents, in its place.
    for (QPushButton* b : {top, side, ok}) EXPECT_TRUE(contents->isAncestorOf(b)) << b->text().toStdString();
    EXPECT_GE(contents->width(), 1500);
    EXPECT_GE(contents->height(), 1200);
    EXPECT_GT(ok->y(), top->y() + 1000);
    EXPECT_GT(ok->x(), top->x() + 1000);
    scroll->ensureWidgetVisible(ok);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    // Shown again it keeps its one scroll area.
    dialog.hide();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.findChildren<QScrollArea*>().size(), 1);
}

// Remembered positions: one inside the screen is kept, one that is off the
// screen or sticks out of it is moved in (and stored as moved).
TEST_F(DialogScreenFit, RememberedPositionOffTheScreenIsMovedIn) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const double tpp = twipsPerPixel();
    constexpr WindowPositionSetting slot{Setting::headerFieldSortDialogLeft, Setting::headerFieldSortDialogTop};
    struct Case {
        const char* what;
        QPoint stored;
        bool kept;
    };
    const Case cases[] = {
        {"inside", QPoint(40, 30), true},
        {"past the right edge", QPoint(area.width() - 50, 30), false},
        {"below the bottom", QPoint(40, area.height() - 20), false},
        {"left of and above the screen", QPoint(-300, -100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(&form);
        dialog.resize(300, 200);
        setSettingText(state, slot.left, std::to_string(static_cast<long long>(c.stored.x() * tpp)));
        setSettingText(state, slot.top, std::to_string(static_cast<long long>(c.stored.y() * tpp)));
        mover(&dialog, 2, slot, state, scripted.platform());
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(dialog.frameGeometry()));
        if (c.kept) {
            EXPECT_EQ(dialog.pos(), c.stored);
        }
    }
}

// A window placed beside another: on the side with room, the pair centred
// where neither side has it, left where it stands clear already, and not
// moved on a screen too narrow for both.
TEST(PlaceBeside, TheSideWithRoomOrThePairCentred) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int x0 = area.left(), y0 = area.top(), w = area.width(), h = area.height();
    // Wider than the room on either side of an anchor of 300 in the middle.
    const int wide = (w - 300) / 2 + 10;
    struct Case {
        const char* what;
        QRect anchor;
        QRect window;
        QPoint anchorThen;
        QPoint windowThen;
    };
    const Case cases[] = {
        {"room on the right",
         {x0 + 20, y0 + 40, 300, 200},
         {x0 + 60, y0 + 90, wide, 150},
         {x0 + 20, y0 + 40},
         {x0 + 320, y0 + 40}},
        {"room on the left only",
         {x0 + w - 320, y0 + 40, 300, 200},
         {x0 + w - 300, y0 + 40, wide, 150},
         {x0 + w - 320, y0 + 40},
         {x0 + w - 320 - wide, y0 + 40}},
        {"room on neither side",
         {x0 + (w - 300) / 2, y0 + 40, 300, 200},
         {x0 + (w - 300) / 2, y0 + 40, wide, 150},
         {x0 + (w - 300 - wide) / 2, y0 + 40},
         {x0 + (w - 300 - wide) / 2 + 300, y0 + 40}},
        {"tops level within the screen",
         {x0 + 20, y0 + h - 100, 300, 100},
         {x0 + 40, y0 + h - 220, wide, 200},
         {x0 + 20, y0 + h - 100},
         {x0 + 320, y0 + h - 200}},
        {"clear already",
         {x0 + 20, y0 + 20, 300, 200},
         {x0 + 20, y0 + 240, wide, 150},
         {x0 + 20, y0 + 20},
         {x0 + 20, y0 + 240}},
        {"no room for both",
         {x0 + 20, y0 + 20, w - 100, 200},
         {x0 + 40, y0 + 40, 200, 150},
         {x0 + 20, y0 + 20},
         {x0 + 40, y0 + 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget anchor(nullptr, Qt::Window | Qt::FramelessWindowHint);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        anchor.setGeometry(c.anchor);
        window.setGeometry(c.window);
        placeBeside(&window, &anchor);
        EXPECT_EQ(anchor.pos(), c.anchorThen);
        EXPECT_EQ(window.pos(), c.windowThen);
    }
}

// The same walk on a screen of 800 x 600 pixels, and at twice the scale on
// screens of 1920 x 1080 and 1024 x 700 pixels, each in a child run: the
// screen and the scale are read when the application starts.
TEST(DialogScreenFitOnSmallScreens, EveryDialogFitsAt800x600AndAtTwiceTheScale) {
    if (!qEnvironmentVariableIsEmpty("KAVRO_EXPECTED_SCREEN")) GTEST_SKIP() << "inside a child run";
    struct Screen {
        int width, height, scale;
    };
    for (const Screen s : {Screen{800, 600, 1}, Screen{1920, 1080, 2}, Screen{1024, 700, 2}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " at scale " + std::to_string(s.scale));
        const test::ChildRun run =
            test::runOnScreen(s.width, s.height, s.scale, QStringLiteral("DialogScreenFit.*"),
                              {{QStringLiteral("KAVRO_EXPECTED_SCREEN"),
                                QStringLiteral("%1x%2").arg(s.width / s.scale).arg(s.height / s.scale)}});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << run.output.toStdString();
    }
}

}  // namespace
}  // namespace kavro::gui
