#pragma once
// Makes a window the active one, also on an X server, where the window
// manager hands the activation on in its own time and a window shown just
// before may take it back: asked again until it stays.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

namespace kavro::gui {

inline void makeActive(QWidget* window) {
    window->show();
    QElapsedTimer clock;
    clock.start();
    int kept = 0;
    do {
        if (QApplication::activeWindow() != window) {
            kept = 0;
            window->raise();
            window->activateWindow();
            QApplication::setActiveWindow(window);
        } else {
            ++kept;
        }
        QApplication::processEvents();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) break;
        QThread::msleep(20);
    } while (kept < 5 && clock.elapsed() < 3000);
}

}  // namespace kavro::gui
