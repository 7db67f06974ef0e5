// The Qt side of the platform: filters, texts at the edge, the progress box,
// and the decimal separator of this process.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>
#include <fstream>

#include "core/util/files.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QWindow>
#include <functional>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <clocale>
#include <cstdio>

#include "core/app/app_state.h"
#include "core/app/shell/help.h"
#include "gui/make_active.h"
#include "gui/progress_box.h"
#include "gui/qt_platform.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

TEST(QtPlatformTest, FilterListsBecomeQtFilters) {
    EXPECT_EQ(qtFilters("Table format ZMB|*.zmb|All files (*.*)|*.*"),
              (QStringList{QStringLiteral("Table format ZMB (*.zmb)"), QStringLiteral("All files (*.*)")}));
    EXPECT_EQ(qtFilters("Text|*.txt;*.csv"), (QStringList{QStringLiteral("Text (*.txt *.csv)")}));
    EXPECT_TRUE(qtFilters("").isEmpty());
}

TEST(QtPlatformTest, TextsCrossTheEdgeAsWindows1250) {
    const std::string name = "Ranunculus aconitifolius B\xECl\xE1";  // Bělá
    EXPECT_EQ(fromCp1250(name), QStringLiteral("Ranunculus aconitifolius Bělá"));
    EXPECT_EQ(toCp1250(QStringLiteral("Ranunculus aconitifolius Bělá")), name);
}

TEST(QtPlatformTest, DecimalSeparatorOfThisProcessOnly) {
    QtPlatform platform;
    ASSERT_TRUE(platform.setDecimalSeparator('.'));
    EXPECT_EQ(platform.decimalSeparator(), '.');
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
}

TEST(QtPlatformTest, ClockAndRandomNumbers) {
    QtPlatform platform;
    const double s = platform.secondsSinceMidnight();
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 86400.0);
    platform.seedRandom(7);
    const double a = platform.random();
    platform.seedRandom(7);
    EXPECT_EQ(platform.random(), a);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 1.0);
    EXPECT_FALSE(platform.fileModified("/no/such/file").has_value());
}

TEST(QtPlatformTest, ProcessesStartWithAnArgumentVector) {
    QtPlatform platform;
    ProcessRequest request;
    request.program = "/bin/sh";
    // The argument reaches the program as one word, never through a shell of ours.
    request.arguments = {"-c", "exit 3"};
    request.wait = true;
    request.timeoutMs = 5000;
    const ProcessResult result = platform.start(request);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 3);

    request.arguments = {"-c", "sleep 5"};
    request.timeoutMs = 100;
    const ProcessResult slow = platform.start(request);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.finished);

    request.program = "/no/such/program";
    EXPECT_FALSE(platform.start(request).started);
}

// What the first box that came up while `ask` ran looked like.
struct SeenBox {
    bool came = false;
    QWidget* parent = nullptr;
    bool onTop = false;
    bool transientForParent = false;
    int width = 0;
};

SeenBox answerFirstBox(const QWidget* asker, const std::function<void()>& ask) {
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || box == asker || seen.came) return;
        seen.came = true;
        seen.parent = box->parentWidget();
        // What stacks it: the flag the window system is told.
        seen.onTop = box->windowHandle() && (box->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        seen.transientForParent = box->windowHandle() && seen.parent && seen.parent->windowHandle() &&
                                  box->windowHandle()->transientParent() == seen.parent->windowHandle();
        seen.width = box->width();
        box->reject();
    });
    poll.start();
    ask();
    return seen;
}

// Every kind of box asked while a window that keeps itself on top is active
// belongs to that window and keeps itself on top as well, so it cannot open
// behind it; asked from the main window alone it belongs there and stays an
// ordinary window.
TEST(QtPlatformTest, BoxesOpenInFrontOfTheWindowThatAsked) {
    QWidget mainWindow;
    mainWindow.resize(640, 480);
    QtPlatform qt;
    qt.setDialogParent(&mainWindow);
    const std::vector<std::pair<const char*, std::function<void()>>> asks = {
        {"message", [&] { qt.messageBox("The power must be a number.", MsgButtons::Ok, MsgIcon::Critical, "KAVRO"); }},
        {"question", [&] { qt.messageBox("Continue?", MsgButtons::YesNo, MsgIcon::Question, "KAVRO"); }},
        {"input box", [&] { qt.inputBox("Write species layer (0-9): ", "Add New Species", ""); }},
        {"file dialog",
         [&] {
             FileDialogRequest request;
             request.title = "Save";
             request.save = true;
             qt.fileDialog(request);
         }},
        {"colour dialog", [&] { qt.colourDialog(0xFF); }},
        {"error dialog", [&] { qt.showError(ErrorReport{"module", "routine", 1, "message", false}); }},
    };
    for (const bool fromTopmost : {true, false}) {
        makeActive(&mainWindow);
        QDialog topmost(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint);
        topmost.resize(320, 200);
        if (fromTopmost) makeActive(&topmost);
        QWidget* asker = fromTopmost ? static_cast<QWidget*>(&topmost) : &mainWindow;
        for (const auto& [what, ask] : asks) {
            SCOPED_TRACE(std::string(what) + (fromTopmost ? " from the topmost dialog" : " from the main window"));
            makeActive(asker);
            const SeenBox seen = answerFirstBox(asker, ask);
            ASSERT_TRUE(seen.came);
            EXPECT_EQ(seen.parent, asker);
            EXPECT_TRUE(seen.transientForParent);
            EXPECT_EQ(seen.onTop, fromTopmost);
        }
        topmost.hide();
    }
    // An input box is wide enough for its whole title.
    makeActive(&mainWindow);
    const SeenBox input = answerFirstBox(&mainWindow, [&] { qt.inputBox("Layer:", "Add New Species", ""); });
    EXPECT_GT(input.width, QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Add New Species")) + 100);
}

// A save dialog with a default suffix gives it to a name typed without an
// extension ("res", and "res." too, which Qt alone leaves as typed) before
// it asks about replacing: the question and the answer name one file, the
// one the caller writes.
TEST(QtPlatformTest, TheDefaultSuffixIsAddedBeforeTheDialogAsksAboutReplacing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"res", "res.opt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtPlatform qt;
    struct Case {
        const char* typed;
        const char* chosen;
        bool asked;  // about replacing res.opt
    } cases[] = {
        {"new", "new.opt", false}, {"res", "res.opt", true},          {"res.", "res.opt", true},
        {"new..", "new.opt", false}, {"notes.txt", "notes.txt", false}, {"res.opt", "res.opt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList questions;
        QTimer poll;
        poll.setInterval(10);
        bool typed = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            } else if (auto* files = qobject_cast<QFileDialog*>(modal); files && !typed) {
                // Typed into the name box, as a user does.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return;
                typed = true;
                name->setText(QString::fromLatin1(c.typed));
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        });
        poll.start();
        FileDialogRequest request;
        request.title = "Save Results to the .OPT File";
        request.filter = "OPT file|*.opt|All files (*.*)|*.*";
        request.fileName = QFile::encodeName(dir.filePath(QStringLiteral("first.opt"))).toStdString();
        request.save = true;
        request.defaultSuffix = "opt";
        const std::optional<std::string> chosen = qt.fileDialog(request);
        poll.stop();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, QFile::encodeName(dir.filePath(QString::fromLatin1(c.chosen))).toStdString());
        if (c.asked) {
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions[0].startsWith(QStringLiteral("res.opt already exists"))) << questions[0].toStdString();
        } else {
            EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
        }
    }
}

// Help pages and the manual open through the desktop's opener; when it
// finds no browser (it ends with a failure, as xdg-open does with status 3)
// the user is told, instead of nothing happening: for F1 in the main window
// the message names the file of the installed manual.
TEST(QtPlatformTest, HelpThatNoBrowserOpensIsReported) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const auto writeOpener = [&](const char* exitCode) {
        QFile file(opener);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("#!/bin/sh\nexit ") + exitCode + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // An installed program: <root>/bin/kavro and <root>/share/kavro/manual.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("share/kavro/manual")));
    const QString manualPage = root.filePath(QStringLiteral("share/kavro/manual/index.html"));
    std::ofstream(manualPage.toStdString()) << "<html></html>";
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    QtPlatform qt;
    AppState state;
    MainWindow form(state, qt.platform());
    qt.setDialogParent(&form);
    startUpIn(form, root.path().toStdString());
    state.shell.programFile = root.filePath(QStringLiteral("bin/kavro")).toStdString();
    form.show();
    QApplication::processEvents();

    writeOpener("3");  // no method available for opening
    EXPECT_FALSE(qt.openUrl("https://example.org/"));
    EXPECT_FALSE(qt.openLocalFile(manualPage.toStdString(), "contents"));
    const struct {
        const char* what;
        std::function<void()> ask;
        QString says;  // the message starts so
        QString names;
    } cases[] = {
        {"a web page", [&] { openHelpPage(state, qt.platform(), 22); },
         QStringLiteral("No web browser could be started to show"), QStringLiteral("https://")},
        {"F1 in the main window",
         [&] {
             form.activateWindow();
             QApplication::setActiveWindow(&form);
             QTest::keyClick(&form, Qt::Key_F1);
         },
         QStringLiteral("No program to show the manual could be started."), manualPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        poll.start();
        c.ask();
        QElapsedTimer clock;
        clock.start();
        while (shown.isEmpty() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        poll.stop();
        EXPECT_TRUE(shown.startsWith(c.says)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.names)) << shown.toStdString();
    }

    writeOpener("0");
    EXPECT_TRUE(qt.openUrl("https://example.org/"));
    EXPECT_TRUE(qt.openLocalFile(manualPage.toStdString(), "contents"));
    qputenv("PATH", path);
}

// Owned children: run in their folder with their files, their status
// collected, ended by their id.
TEST(QtPlatformTest, OwnedProcessesReportTheirEndAndCanBeEnded) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/in.txt") << "answer\n";
    QtPlatform platform;
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "read a; echo \"PROGRESS 1 2 $a $(pwd)\"; echo oops >&2; exit 4"};
    request.workingDirectory = folder;
    request.stdinFile = folder + "/in.txt";
    request.stdoutFile = folder + "/out.txt";
    request.stderrFile = folder + "/err.txt";
    request.owned = true;
    const ProcessResult started = platform.start(request);
    ASSERT_TRUE(started.started) << started.error;
    std::optional<int> status;
    for (int k = 0; k < 500 && !status; ++k) {
        status = platform.exitStatus(started.pid);
        if (!status) QThread::msleep(10);
    }
    EXPECT_EQ(status, 4);
    EXPECT_EQ(platform.exitStatus(started.pid), 4);
    EXPECT_EQ(readWholeFile(folder + "/out.txt"), "PROGRESS 1 2 answer " + folder + "\n");
    EXPECT_EQ(readWholeFile(folder + "/err.txt"), "oops\n");

    request.arguments = {"-c", "sleep 30"};
    const ProcessResult sleeping = platform.start(request);
    ASSERT_TRUE(sleeping.started);
    EXPECT_FALSE(platform.exitStatus(sleeping.pid));
    platform.terminate(sleeping.pid);
    EXPECT_EQ(platform.exitStatus(sleeping.pid), -1);

    request.program = folder + "/no-such-engine";
    const ProcessResult missing = platform.start(request);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.empty());
}

TEST(ProgressBoxTest, ShadedBarAndCentredPercentage) {
    ProgressBox box;
    box.resize(200, 18);
    box.clearBox();
    box.drawPercent(42, 0.42);
    const QImage& image = box.image();
    // Bands run from RGB(31, 31, 100) at the left edge; the rest is white.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(31, 31, 100));
    EXPECT_EQ(image.pixelColor(199, 0), QColor(Qt::white));
    const QColor front = image.pixelColor(82, 0);
    EXPECT_GT(front.blue(), 100);
    EXPECT_GT(front.red(), 31);
    // Some pixel of the middle carries the text colour's blue of 250.
    bool text = false;
    for (int x = 80; x < 120 && !text; ++x)
        for (int y = 0; y < 18 && !text; ++y) text = image.pixelColor(x, y).blue() == 250 && image.pixelColor(x, y).red() < 120;
    EXPECT_TRUE(text);

    // A shorter bar after a longer one erases the rest.
    box.drawPercent(10, 0.10);
    EXPECT_EQ(box.image().pixelColor(150, 0), QColor(Qt::white));
}

}  // namespace
}  // namespace kavro::gui
