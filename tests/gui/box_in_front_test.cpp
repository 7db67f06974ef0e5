// A message asked from a dialog that keeps itself on top comes up in front
// of that dialog: the Cornell export with a power that is not a number. With
// KAVRO_FRONT_SHOT naming a file, a picture of the whole screen while the
// message is up is saved there (under an X server it shows the stacking the
// server really made).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "gui/dialog_registry.h"
#include "gui/qt_platform.h"
#include "main_window_fixture.h"

namespace kavro::gui {
namespace {

class BoxInFront : public MainWindowTest {};

TEST_F(BoxInFront, ErrorFromTheCornellExportStandsInFrontOfIt) {
    scripted.fileAnswers.push_back(exampleTable(dir.path().toStdString()));
    form.action(QStringLiteral("file(0)"))->trigger();
    ASSERT_GT(state.table.releveCount, 0);
    QtPlatform qt;
    qt.setDialogParent(&form);
    ASSERT_TRUE(openDialog("CornellExportDialog", &form, state, qt.platform(), form.runner()));
    auto* dialog = window<QDialog>("CornellExportDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    dialog->raise();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    QLineEdit* power = dialog->findChild<QLineEdit*>();
    ASSERT_NE(power, nullptr);
    power->setText(QStringLiteral("abc"));

    QMessageBox* seen = nullptr;
    QWidget* parent = nullptr;
    bool onTop = false, transient = false;
    QTimer poll;
    poll.setInterval(20);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Give the server time to map and stack the box before the picture.
        if (++polls < 15) return;
        poll.stop();
        seen = box;
        parent = box->parentWidget();
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        transient = box->windowHandle() && box->windowHandle()->transientParent() == dialog->windowHandle();
        if (const QString path = qEnvironmentVariable("KAVRO_FRONT_SHOT"); !path.isEmpty()) {
            EXPECT_TRUE(box->screen()->grabWindow(0).save(path, "PNG")) << path.toStdString();
        }
        box->accept();
    });
    poll.start();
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

}  // namespace
}  // namespace kavro::gui
