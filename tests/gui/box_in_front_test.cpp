// Boxes and windows started from a dialog that keeps itself on top come up
// in front of it: a message from the Cornell export, the DELMORA driver
// beside the PC-ORD dialog, the progress box of Gradient Analysis over every
// species, the graph of one species, DELMORA's chooser of a header field.
// With KAVRO_FRONT_SHOT naming a file, a picture of the whole screen while
// the Cornell message is up is saved there; with KAVRO_FRONT_SHOT_DIR naming
// a folder, one picture per started window. On an X server with a window
// manager (KAVRO_X_DISPLAY: the test command runs these tests under
// scripts/with_x.sh) the pictures and the check of the pixels on screen show
// the stacking the server really made.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <dlfcn.h>

#include <algorithm>
#include <functional>

#include "core/app/indicators/indicator_commands.h"
#include "core/app/settings.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/pcord_cluster_dialog.h"
#include "gui/dialogs/classification/weighted_twinspan_dialog.h"
#include "gui/dialogs/indicators/response_curves_dialog.h"
#include "gui/dialogs/indicators/response_graph_window.h"
#include "gui/dialogs/sorting/header_field_sort_dialog.h"
#include "gui/qt_platform.h"
#include "main_window_fixture.h"
#include "make_active.h"
#include "support/real_processes.h"

namespace kavro::gui {
namespace {

class BoxInFront : public MainWindowTest {};

// Calls look with the message box once it has been up for 15 polls of 20 ms
// (time for the server to map and stack it before anything is read off the
// screen), then accepts the box.
void whenBoxSettles(QTimer& poll, const std::function<void(QMessageBox*)>& look) {
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, look, polls = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || ++polls < 15) return;
        poll.stop();
        look(box);
        box->accept();
    });
    poll.start();
}

TEST_F(BoxInFront, ErrorFromTheCornellExportStandsInFrontOfIt) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 0);
    QtPlatform qt;
    qt.setDialogParent(&form);
    // On an X server the window manager activates windows in its own time:
    // the main window first, so that it does not take the activation back later.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(openDialog("CornellExportDialog", &form, state, qt.platform(), form.runner()));
    auto* dialog = window<QDialog>("CornellExportDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    dialog->raise();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QLineEdit* power = dialog->findChild<QLineEdit*>();
    ASSERT_NE(power, nullptr);
    power->setText(QStringLiteral("abc"));

    QMessageBox* seen = nullptr;
    QWidget* parent = nullptr;
    bool onTop = false, transient = false;
    QTimer poll;
    whenBoxSettles(poll, [&](QMessageBox* box) {
        seen = box;
        parent = box->parentWidget();
        onTop = box->windowHandle() && (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        transient = box->windowHandle() && box->windowHandle()->transientParent() == dialog->windowHandle();
        if (const QString path = qEnvironmentVariable("KAVRO_FRONT_SHOT"); !path.isEmpty()) {
            EXPECT_TRUE(box->screen()->grabWindow(0).save(path, "PNG")) << path.toStdString();
        }
    });
    QPushButton* go = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Continue >>>")) go = b;
    ASSERT_NE(go, nullptr);
    go->click();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(parent, dialog);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(transient);
    dialog->close();
}


// The share of a window's pixels outside a rectangle that the screen shows
// as the window draws them (1: nothing else covers that part of it), read
// once.
double shareShownOutsideOnce(QWidget* w, const QRect& covered) {
    const QRect area = w->geometry();
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen =
        w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    if (own.size() != screen.size() || own.isNull()) return 0;
    qint64 same = 0, counted = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            if (covered.contains(area.topLeft() + QPoint(x, y))) continue;
            ++counted;
            same += own.pixel(x, y) == screen.pixel(x, y);
        }
    return counted ? static_cast<double>(same) / static_cast<double>(counted) : 0;
}

// The same outside another window's frame, read again for up to a second
// while it stays below `enough`: the window manager tells the frame of a new
// window in its own time, and a window that has just lost the activation
// repaints itself in its own time too.
double shareShownOutside(QWidget* w, QWidget* cover, double enough = 0.97) {
    double best = 0;
    for (int tries = 0; tries < 25; ++tries) {
        QRect frame = cover->frameGeometry();
        // The window manager may not have told Qt the new window's frame:
        // take the main window's, which it has framed the same way.
        if (frame == cover->geometry())
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible()) {
                    const QRect f = main->frameGeometry(), g = main->geometry();
                    frame = frame.marginsAdded(QMargins(g.left() - f.left(), g.top() - f.top(),
                                                        f.right() - g.right(), f.bottom() - g.bottom()));
                    break;
                }
        best = std::max(best, shareShownOutsideOnce(w, frame));
        if (best > enough) break;
        QTest::qWait(40);
    }
    return best;
}

// A refusal of the PC-ORD dialog's Continue comes up in front of the dialog,
// which stays in sight with the choices to mend. With KAVRO_FRONT_SHOT_DIR
// naming a folder, a picture of the screen while the box is up is saved there.
TEST_F(BoxInFront, ThePcOrdDialogStaysInSightBehindItsRefusal) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 10);
    QtPlatform qt;
    qt.setDialogParent(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(openDialog("PcOrdClusterDialog", &form, state, qt.platform(), form.runner()));
    auto* dialog = window<PcOrdClusterDialog>("PcOrdClusterDialog");
    ASSERT_NE(dialog, nullptr);
    makeActive(dialog);
    // Ward's method with Jaccard is refused.
    dialog->distanceChoice()->button(2)->setChecked(true);
    dialog->linkageChoice()->button(kWardsMethod)->setChecked(true);

    QMessageBox* seen = nullptr;
    bool dialogShown = false, boxOnTop = false;
    double dialogShare = -1;
    QTimer poll;
    whenBoxSettles(poll, [&](QMessageBox* box) {
        seen = box;
        dialogShown = dialog->isVisible();
        boxOnTop = box->windowHandle() && (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            dialogShare = shareShownOutside(dialog, box);
        if (const QString folder = qEnvironmentVariable("KAVRO_FRONT_SHOT_DIR"); !folder.isEmpty()) {
            EXPECT_TRUE(box->screen()->grabWindow(0).save(folder + QStringLiteral("/pcord-refusal.png"), "PNG"));
        }
    });
    EXPECT_FALSE(dialog->continueRun());
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(dialogShown) << "the dialog was hidden while its refusal was up";
    EXPECT_TRUE(boxOnTop);
    if (dialogShare >= 0) {
        EXPECT_GT(dialogShare, 0.97);
    }
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

// A refusal of the weighted TWINSPAN dialog's Run comes up in front of the
// dialog, which stays in sight with the box to mend. With
// KAVRO_FRONT_SHOT_DIR naming a folder, a picture of the screen while the
// box is up is saved there.
TEST_F(BoxInFront, TheWeightedTwinspanDialogStaysInSightBehindItsRefusal) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 10);
    QtPlatform qt;
    qt.setDialogParent(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(openDialog("WeightedTwinspanDialog", &form, state, qt.platform(), form.runner()));
    auto* dialog = window<WeightedTwinspanDialog>("WeightedTwinspanDialog");
    ASSERT_NE(dialog, nullptr);
    makeActive(dialog);
    dialog->clusterCountBox()->setText(QStringLiteral("abc"));

    QMessageBox* seen = nullptr;
    QString text;
    bool dialogShown = false;
    double dialogShare = -1;
    QTimer poll;
    whenBoxSettles(poll, [&](QMessageBox* box) {
        seen = box;
        text = box->text();
        dialogShown = dialog->isVisible();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            dialogShare = shareShownOutside(dialog, box);
        if (const QString folder = qEnvironmentVariable("KAVRO_FRONT_SHOT_DIR"); !folder.isEmpty()) {
            EXPECT_TRUE(
                box->screen()->grabWindow(0).save(folder + QStringLiteral("/weighted-twinspan-refusal.png"), "PNG"));
        }
    });
    dialog->run();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Number of clusters: \"abc\""))) << text.toStdString();
    EXPECT_TRUE(dialogShown) << "the dialog was hidden while its refusal was up";
    if (dialogShare >= 0) {
        EXPECT_GT(dialogShare, 0.97);
    }
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

// What a window started from a dialog looked like once it was up.
struct SeenWindow {
    bool came = false;
    bool onTop = false;  // what the window system was told
    // Under an X server: the share of the window's pixels that the screen
    // shows as the window draws them (1: nothing of ours covers it).
    double shownShare = -1;
};

double shareShown(QWidget* w) {
    const QRect area = w->geometry();
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen =
        w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    if (own.size() != screen.size() || own.isNull()) return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == screen.pixel(x, y);
    return static_cast<double>(same) / (static_cast<double>(own.width()) * own.height());
}

// A window started from a dialog: how the window that starts it is opened
// (the dialog, or the main window whose command opens a dialog beside the
// window), what starts the window, how it is found once up, how it is closed, and the boxes that
// come before or after it (answered by `answer`, true when it took one).
struct StartCase {
    const char* what;
    std::function<QWidget*()> openStarter;
    std::function<void(QWidget* starter)> start;
    std::function<QWidget*()> started;
    std::function<void(QWidget* window)> close;
    std::function<bool()> answer = [] { return false; };
    const char* shot = nullptr;  // picture name under KAVRO_FRONT_SHOT_DIR
};

QWidget* visibleWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

QProgressDialog* visibleProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Runs the case: polls while the start runs, answers boxes, and records the
// started window once the server has had time to map and stack it.
SeenWindow runStartCase(const StartCase& c) {
    SeenWindow seen;
    QWidget* starter = c.openStarter();
    if (!starter) return seen;
    starter->raise();
    starter->activateWindow();
    QApplication::setActiveWindow(starter);
    QApplication::processEvents();
    QTimer poll;
    poll.setInterval(20);
    int polls = 0;
    bool closed = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (c.answer()) return;
        if (closed) return;
        QWidget* w = c.started();
        if (!w || !w->isVisible()) return;
        if (++polls < 15) return;
        seen.came = true;
        seen.onTop = w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) seen.shownShare = shareShown(w);
        if (const QString folder = qEnvironmentVariable("KAVRO_FRONT_SHOT_DIR"); !folder.isEmpty() && c.shot) {
            EXPECT_TRUE(w->screen()->grabWindow(0).save(folder + QLatin1Char('/') + QLatin1String(c.shot), "PNG"));
        }
        closed = true;
        c.close(w);
    });
    poll.start();
    c.start(starter);
    // Windows opened without an event loop of their own are looked at here.
    QElapsedTimer clock;
    clock.start();
    while (!closed && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    poll.stop();
    return seen;
}

QPushButton* buttonCaptioned(QWidget* window, const QString& caption) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// A press and release of the left button at a point of the screen, made by
// the X server as a user's click is (XTEST), so that the window manager sees
// it and restacks as it would for a user. False where there is no X server
// or no XTEST.
bool clickOnTheServer(const QPoint& at) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    static void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtest) return false;
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Sync = int (*)(void*, int);
    using Motion = int (*)(void*, int, int, int, unsigned long);
    using Button = int (*)(void*, unsigned, int, unsigned long);
    const auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const auto motion = reinterpret_cast<Motion>(dlsym(xtest, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<Button>(dlsym(xtest, "XTestFakeButtonEvent"));
    if (!open || !close || !sync || !motion || !button) return false;
    void* display = open(nullptr);
    if (!display) return false;
    motion(display, -1, at.x(), at.y(), 0);
    button(display, 1, 1, 0);
    button(display, 1, 0, 0);
    sync(display, 0);
    close(display);
    return true;
}

// Events handled for a while: the window manager restacks in its own time.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    } while (clock.elapsed() < ms);
}

// What came up when Continue was pressed: the text of each box, in order, and
// of the last one (not a question) its owner and the share of its pixels the
// screen showed after a click on the dialog beside it (-1: not looked at).
struct RefusalSeen {
    QStringList texts;
    QWidget* owner = nullptr;
    double shownAfterClick = -1;
};

// Presses the button; questions are answered Yes, the box after them gets a
// click on the dialog beside it once settled, and is then accepted.
RefusalSeen pressAndClickBesideTheBox(QWidget* dialog, QPushButton* button, const QString& shot) {
    RefusalSeen seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&, polls = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || ++polls < 15) return;
        polls = 0;
        seen.texts << box->text();
        if (box->standardButtons() & QMessageBox::Yes) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        poll.stop();
        seen.owner = box->parentWidget();
        // A point of the dialog beside the box, in the server's pixels.
        const QRect covered = box->frameGeometry();
        QPoint at = dialog->frameGeometry().topLeft() + QPoint(12, 12);
        for (int y = at.y(); y < dialog->frameGeometry().bottom() && covered.contains(at); y += 10) at.setY(y);
        if (!covered.contains(at) && clickOnTheServer(at * dialog->devicePixelRatio())) {
            settle(600);
            seen.shownAfterClick = shareShown(box);
        }
        if (const QString folder = qEnvironmentVariable("KAVRO_FRONT_SHOT_DIR"); !folder.isEmpty()) {
            EXPECT_TRUE(box->screen()->grabWindow(0).save(folder + QLatin1Char('/') + shot, "PNG"));
        }
        box->accept();
    });
    poll.start();
    button->click();
    poll.stop();
    return seen;
}

// A refusal of Stratified Resampling's Continue stays in front of the dialog
// when the user clicks on the dialog while the box is up (the window manager
// raises what is clicked): a refusal of the typed box, which comes before the
// question about the syntaxon order, and a refusal that comes once the
// question is answered, when the window system has not yet handed the
// activation back. With KAVRO_FRONT_SHOT_DIR naming a folder, a picture of
// the screen after each click is saved there.
TEST_F(BoxInFront, StratifiedResamplingsRefusalStaysInFrontAfterAClickOnItsDialog) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 0);
    QtPlatform qt;
    qt.setDialogParent(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Case {
        const char* keep;
        QStringList starts;  // how the boxes' texts start, in order
        const char* shot;
    };
    const Case cases[] = {
        {"abc", {QStringLiteral("No. of relev\u00e9s/pars.: \"abc\" is not accepted.")}, "resampling-refusal.png"},
        // The example's header data have no YEAR field.
        {"1",
         {QStringLiteral(" Is your file sorted by Syntaxon codes"),
          QStringLiteral("Header data are without necessary information!")},
         "resampling-refusal-after-question.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        ASSERT_TRUE(openDialog("StratifiedResamplingDialog", &form, state, qt.platform(), form.runner()));
        auto* dialog = window<QDialog>("StratifiedResamplingDialog");
        ASSERT_NE(dialog, nullptr);
        makeActive(dialog);
        auto* keep = dialog->findChild<QLineEdit*>(QStringLiteral("keepBox"));
        ASSERT_NE(keep, nullptr);
        keep->setText(QString::fromLatin1(c.keep));
        QPushButton* go = buttonCaptioned(dialog, QStringLiteral("&Continue >>>"));
        ASSERT_NE(go, nullptr);

        const RefusalSeen seen = pressAndClickBesideTheBox(dialog, go, QString::fromLatin1(c.shot));
        ASSERT_EQ(seen.texts.size(), c.starts.size()) << seen.texts.join(QStringLiteral(" / ")).toStdString();
        for (qsizetype k = 0; k < c.starts.size(); ++k)
            EXPECT_TRUE(seen.texts[k].startsWith(c.starts[k])) << seen.texts[k].toStdString();
        EXPECT_EQ(seen.owner, dialog);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            EXPECT_GT(seen.shownAfterClick, 0.97) << "the box was buried by a click on its dialog";
        }
        EXPECT_TRUE(dialog->isVisible());
        dialog->close();
        QApplication::processEvents();
    }
}

// Answers the box that is up with its default button; true when there was one.
bool answerDefault() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return false;
    if (QAbstractButton* b = box->defaultButton()) {
        b->click();
    } else {
        box->accept();
    }
    return true;
}

// An R that reports progress for a few seconds and ends without a result.
std::string slowR(const QString& folder) {
    const QString path = folder + QStringLiteral("/slow-r");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do\n"
               "  echo \"PROGRESS $i 40\"; sleep 0.2\ndone\nexit 1\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path.toStdString();
}

TEST_F(BoxInFront, WindowsStartedBesideADialogOnTopStandInFront) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 10);
    state.shell.programFile = KAVRO_SOURCE_DIR "/tools/r/kavro";
    QtPlatform qt;
    qt.setDialogParent(&form);
    const auto open = [&](const char* name) {
        return openDialog(name, &form, state, qt.platform(), form.runner()) ? visibleWindow(name) : nullptr;
    };
    const QString output = dir.filePath(QStringLiteral("all-species.txt"));
    const std::string slow = slowR(dir.path());
    ASSERT_TRUE(storeIndicatorAveragesInHead(state, qt.platform(), 4));  // moisture as the gradient
    const auto openGradient = [&](const std::string& r) -> QWidget* {
        setSettingText(state, Setting::rPath, r);
        return open("ResponseCurvesDialog");
    };

    const StartCase cases[] = {
        {"the DELMORA driver beside the PC-ORD dialog that it opens",
         [&]() -> QWidget* { return &form; },
         [&](QWidget*) { open("DelmoraRunDialog"); },
         [] { return visibleWindow("DelmoraRunDialog"); },
         [](QWidget* w) { w->close(); }, [] { return false; }, "delmora-driver-in-front.png"},
        {"the progress box of Analyse All Species in Gradient Analysis",
         [&]() -> QWidget* { return openGradient(slow); },
         [](QWidget* d) {
             auto* gradient = static_cast<ResponseCurvesDialog*>(d);
             gradient->chooseMode(2);
             gradient->calculate();
         },
         []() -> QWidget* { return visibleProgress(); },
         [](QWidget* w) { static_cast<QProgressDialog*>(w)->cancel(); },
         [&] {
             if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                 files->selectFile(output);
                 QMetaObject::invokeMethod(files, "accept");
                 return true;
             }
             return answerDefault();
         },
         "response-progress-in-front.png"},
        {"the graph window of one species in Gradient Analysis (R)",
         [&]() -> QWidget* { return openGradient(installedRscript()); },
         [](QWidget* d) {
             auto* gradient = static_cast<ResponseCurvesDialog*>(d);
             gradient->chooseMode(0);
             for (int f = 1; f < 4; ++f) gradient->functionBox(f)->setChecked(false);
             gradient->calculate();
         },
         []() -> QWidget* {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (dynamic_cast<ResponseGraphWindow*>(w) && w->isVisible()) return w;
             return nullptr;
         },
         [](QWidget* w) { static_cast<QDialog*>(w)->accept(); }, answerDefault, "response-graph-in-front.png"},
        {"the header field chooser of DELMORA's Load env. data",
         [&]() -> QWidget* { return open("DelmoraRunDialog"); },
         [](QWidget* d) { buttonCaptioned(d, QStringLiteral("&Load env. data"))->click(); },
         []() -> QWidget* {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (dynamic_cast<HeaderFieldSortDialog*>(w) && w->isVisible()) return w;
             return nullptr;
         },
         [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
         answerDefault, "delmora-env-field-in-front.png"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SeenWindow seen = runStartCase(c);
        ASSERT_TRUE(seen.came);
        EXPECT_TRUE(seen.onTop);
        if (seen.shownShare >= 0) {
            EXPECT_GT(seen.shownShare, 0.97);
        }
        for (const char* name : {"DelmoraRunDialog", "PcOrdClusterDialog", "ResponseCurvesDialog"})
            if (QWidget* w = visibleWindow(name)) w->close();
        QApplication::processEvents();
    }
}


// What stacks the window: the flag the window system is told. The toolkit's
// flag says only what a window keeps for its own reason.
bool keepsOnTop(const QWidget* w) {
    return w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

bool keepsOnTopAnywhere(const QWidget* w) {
    return (w->windowFlags() & Qt::WindowStaysOnTopHint) ||
           (w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
}

// The rule for windows that open while a dialog keeps itself on top: such a
// window keeps itself on top only while another of ours does, the user's
// choice of the topmost toggle stands, and the main window is left alone.
TEST(StartedWindowsInFront, KeepOnTopOnlyWhileAnotherOfOursDoes) {
    QtPlatform qt;
    QMainWindow main;
    main.show();
    QDialog topmost(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    QDialog started(&main);
    QDialog chosen(&main);
    qt.registerWindow("Chosen", &chosen);
    const auto showAndLook = [](QWidget& w) {
        w.show();
        QApplication::processEvents();
    };

    showAndLook(started);
    EXPECT_FALSE(keepsOnTopAnywhere(&started)) << "nothing of ours keeps on top";
    started.hide();

    showAndLook(topmost);
    showAndLook(started);
    EXPECT_TRUE(keepsOnTop(&started)) << "opened while a dialog keeps on top";
    started.hide();

    topmost.hide();
    showAndLook(started);
    EXPECT_FALSE(keepsOnTopAnywhere(&started)) << "opened again once none does";
    started.hide();

    showAndLook(topmost);
    qt.setTopmost("Chosen", false);
    showAndLook(chosen);
    EXPECT_FALSE(keepsOnTopAnywhere(&chosen)) << "the user switched it off";

    main.hide();
    showAndLook(main);
    EXPECT_FALSE(keepsOnTopAnywhere(&main));
}

// The flag a window got for another goes with that window and is passed on
// to no one; only a window that keeps on top for its own reason (its kind,
// the user's choice, its own code) passes it on, to windows and boxes alike.
TEST(StartedWindowsInFront, TheFlagGoesWithTheWindowItWasSetFor) {
    QtPlatform qt;
    QMainWindow main;
    main.show();
    QDialog topmost(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    QDialog first(&main);
    QDialog later(&main);
    QDialog chosen(&main);
    QDialog ownCode(&main);
    qt.registerWindow("Chosen", &chosen);
    const auto showAndLook = [](QWidget& w) {
        w.show();
        QApplication::processEvents();
    };
    const auto hideAndLook = [](QWidget& w) {
        w.hide();
        QApplication::processEvents();
    };

    showAndLook(topmost);
    showAndLook(first);
    ASSERT_TRUE(keepsOnTop(&first));
    hideAndLook(topmost);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(keepsOnTopAnywhere(&first)) << "the window it was set for hid";
    showAndLook(later);
    EXPECT_FALSE(keepsOnTopAnywhere(&later)) << "passed on by a window that kept on top for another";
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("KAVRO"), QStringLiteral("Done."), QMessageBox::Ok,
                        &first);
        standInFront(&box);
        showAndLook(box);
        EXPECT_FALSE(keepsOnTopAnywhere(&box)) << "a box asked by a window that kept on top for another";
    }
    hideAndLook(first);
    hideAndLook(later);

    showAndLook(topmost);
    showAndLook(first);
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("KAVRO"), QStringLiteral("Done."), QMessageBox::Ok,
                        &first);
        standInFront(&box);
        showAndLook(box);
        EXPECT_TRUE(keepsOnTop(&box)) << "a box while a dialog keeps on top of its own";
        topmost.close();
        QApplication::processEvents();
        EXPECT_FALSE(keepsOnTopAnywhere(&box)) << "the window it was set for closed";
        EXPECT_FALSE(keepsOnTopAnywhere(&first)) << "the window it was set for closed";
    }
    hideAndLook(first);
    EXPECT_FALSE(keepsOnTopAnywhere(&first));

    showAndLook(chosen);
    qt.setTopmost("Chosen", true);
    QApplication::processEvents();
    showAndLook(first);
    EXPECT_TRUE(keepsOnTop(&first)) << "the user's choice passes it on";
    qt.setTopmost("Chosen", false);
    QApplication::processEvents();
    EXPECT_FALSE(keepsOnTopAnywhere(&first)) << "the user switched it off";
    hideAndLook(first);
    hideAndLook(chosen);

    // Switched off while it holds the flag only for another: it goes at once.
    QDialog switched(&main);
    qt.registerWindow("Switched", &switched);
    showAndLook(topmost);
    showAndLook(switched);
    ASSERT_TRUE(keepsOnTop(&switched));
    qt.setTopmost("Switched", false);
    QApplication::processEvents();
    EXPECT_TRUE(switched.isVisible());
    EXPECT_FALSE(keepsOnTopAnywhere(&switched)) << "switched off while another kept on top";
    hideAndLook(switched);
    hideAndLook(topmost);

    // A window that got the flag for another and then sets its own keeps it.
    showAndLook(topmost);
    showAndLook(ownCode);
    ASSERT_TRUE(keepsOnTop(&ownCode));
    ownCode.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    showAndLook(ownCode);
    hideAndLook(topmost);
    EXPECT_TRUE(keepsOnTop(&ownCode)) << "its own code chose to keep on top";
    showAndLook(later);
    EXPECT_TRUE(keepsOnTop(&later)) << "passed on by a window that keeps on top of its own";
}

// Whether the window manager keeps the window above the others (on an X
// server; elsewhere what the window system was told).
bool keptAboveByTheWindowManager(QWidget* w) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return keepsOnTop(w);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_STATE")});
    if (!xprop.waitForFinished(5000)) return false;
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
}

// Whether the window manager keeps the window above, within two seconds,
// and still does a moment later (a flag taken back reaches it late).
bool staysKeptAbove(QWidget* w) {
    const auto settle = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        do {
            QApplication::processEvents();
            QThread::msleep(20);
        } while (clock.elapsed() < ms);
    };
    QElapsedTimer clock;
    clock.start();
    while (!keptAboveByTheWindowManager(w)) {
        if (clock.elapsed() > 2000) return false;
        settle(50);
    }
    settle(300);
    return keptAboveByTheWindowManager(w);
}

// A dialog that keeps on top by its kind keeps the flag when no other window
// of ours does: when it opens alone and after a window started beside it has
// come and gone.
TEST(StartedWindowsInFront, ADialogOnTopByItsKindKeepsTheFlagAlone) {
    QtPlatform qt;
    QMainWindow main;
    main.show();
    QDialog topmost(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
    QDialog other(&main);
    topmost.show();
    QApplication::processEvents();
    EXPECT_TRUE(keepsOnTop(&topmost)) << "opened alone";
    EXPECT_TRUE(staysKeptAbove(&topmost)) << "opened alone";
    other.show();
    QApplication::processEvents();
    other.hide();
    QApplication::processEvents();
    EXPECT_TRUE(keepsOnTop(&topmost)) << "after a window beside it hid";
    EXPECT_TRUE(staysKeptAbove(&topmost)) << "after a window beside it hid";
}

}  // namespace
}  // namespace kavro::gui
