#pragma once
// Runs this test program again on an offscreen screen of a given size and
// scale: both are read only when the application starts, so a window test
// on another screen needs a child run of its own.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace kavro::test {

struct ChildRun {
    bool finished = false;  // the screen file was written and the child ended in time
    int exitCode = -1;
    QString output;
};

// The tests of `filter` on a screen of width x height pixels at `scale`,
// with `extra` added to the environment.
inline ChildRun runOnScreen(int width, int height, int scale, const QString& filter,
                            const std::vector<std::pair<QString, QString>>& extra) {
    ChildRun run;
    QTemporaryDir dir;
    if (!dir.isValid()) return run;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return run;
    file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    for (const auto& [name, value] : extra) env.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    run.finished = child.waitForFinished(180000);
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

}  // namespace kavro::test
