// The GUI tests need a QApplication before any widget exists. Without a
// platform chosen they run on the X server named by KAVRO_X_DISPLAY (the
// test command starts one with a window manager for the tests of how windows
// stack, and a server named there that cannot be reached fails the run), else
// on the offscreen platform.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (const QByteArray server = qgetenv("KAVRO_X_DISPLAY"); !server.isEmpty()) {
            qputenv("DISPLAY", server);
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
