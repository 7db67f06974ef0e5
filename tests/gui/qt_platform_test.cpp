// The Qt side of the platform: filters, texts at the edge, the progress box,
// and the decimal separator of this process.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <clocale>
#include <cstdio>

#include "gui/progress_box.h"
#include "gui/qt_platform.h"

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
