/*
 * Shows which relevé is current in the main window and runs two commands on it: one lists
 * distances, the other saves them into the short headers. A timer keeps the two number labels up
 * to date while the window is open, so the user can click another relevé in the table without
 * reopening it. calculate and save each take a fresh set of options from params and do not depend
 * on one another, so saving needs no earlier calculation.
 */
#include "gui/dialogs/head/releve_distance_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/shell/menu_commands.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The heading and the list share this fixed-pitch font so that columns padded with spaces can line
// up. The style hint asks Qt for another monospaced font where Courier New is not installed.
QFont listFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

}  // namespace

ReleveDistanceDialog::ReleveDistanceDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ReleveDistanceDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 420;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Euclidean Distance from Selected Relev\u00e9"),
                                arialFont(9.75, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    auto* numbers = new QHBoxLayout;
    releveLabel_ = whiteLabel(QStringLiteral("0000"), this);
    sourceLabel_ = whiteLabel(QStringLiteral("0000"), this);
    numbers->addWidget(whiteLabel(QStringLiteral("Selected relev\u00e9: "), this));
    numbers->addWidget(releveLabel_);
    numbers->addSpacing(20);
    numbers->addWidget(whiteLabel(QStringLiteral("Turboveg No.:"), this));
    numbers->addWidget(sourceLabel_);
    numbers->addStretch();
    body->addLayout(numbers);
    body->addWidget(whiteLabel(QStringLiteral("Click on some relev\u00e9 at the table. "), this));
    auto* frame = new QGroupBox(QStringLiteral("Data transformation "), this);
    auto* frameLayout = new QHBoxLayout(frame);
    const QString captions[] = {QStringLiteral("None"), QStringLiteral("Presence/Absence"),
                                QStringLiteral("Square root")};
    // The position of a button is its meaning: params casts the index straight to
    // CoverTransformation. The captions must therefore keep the order of that enum's values.
    for (int k = 0; k < 3; ++k) {
        options_[static_cast<std::size_t>(k)] = new QRadioButton(captions[k], frame);
        frameLayout->addWidget(options_[static_cast<std::size_t>(k)]);
    }
    options_[0]->setChecked(true);
    body->addWidget(frame);
    auto* saveButton = new QPushButton(QStringLiteral("&Save ED into short headers"), this);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    auto* topButtons = new QHBoxLayout;
    topButtons->addWidget(saveButton);
    topButtons->addStretch();
    topButtons->addWidget(closeButton);
    body->addLayout(topButtons);
    auto* heading = new QLabel(QStringLiteral(" EucDist     RelID   TurbID     GroupNo   ShHead "), this);
    heading->setFont(listFont());
    heading->setStyleSheet(QStringLiteral("color: white"));
    body->addWidget(heading);
    distanceList_ = new QListWidget(this);
    distanceList_->setObjectName(QStringLiteral("distanceList"));
    distanceList_->setFont(listFont());
    distanceList_->setMinimumHeight(180);
    body->addWidget(distanceList_);
    auto* calculateButton = new QPushButton(QStringLiteral("Calculate ED and find the most similar relev\u00e9s"), this);
    body->addWidget(calculateButton);
    body->addWidget(whiteLabel(QStringLiteral("Values will be saved into the clipboard."), this));
    layout->addLayout(body);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(calculateButton, &QPushButton::clicked, this, [this] { calculate(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&timer_, &QTimer::timeout, this, [this] { followCurrentReleve(); });
    // The labels are polled ten times a second. The timer is a member of the dialog, so it stops
    // when the dialog is destroyed.
    timer_.start(100);
    // Replaces the "0000" placeholders at once instead of after the first 100 ms, and lets
    // adjustSize measure the real texts.
    followCurrentReleve();
    adjustSize();
}

void ReleveDistanceDialog::followCurrentReleve() {
    releveLabel_->setText(QString::fromStdString(currentReleveNumber(state_)));
    sourceLabel_->setText(QString::fromStdString(currentReleveSecondNumber(state_)));
}

// With Square root chosen, k is 2 and the transformation becomes
// static_cast<CoverTransformation>(2). If no button were checked, the default from DistanceParams
// would stand.
DistanceParams ReleveDistanceDialog::params() const {
    DistanceParams p;
    for (int k = 0; k < 3; ++k)
        if (options_[static_cast<std::size_t>(k)]->isChecked()) p.transformation = static_cast<CoverTransformation>(k);
    return p;
}

void ReleveDistanceDialog::calculate() {
    const DistanceParams p = params();
    std::vector<std::string> lines;
    // lines is filled by reference, so the runner has to complete the lambda before it returns. If
    // the command delivers nothing, lines stays empty and the old list is still cleared, so no
    // outdated distances remain on show.
    runner_([&] { lines = calculateReleveDistances(state_, platform_, p); });
    distanceList_->clear();
    for (const std::string& line : lines) distanceList_->addItem(fromCp1250(line));
}

void ReleveDistanceDialog::save() {
    const DistanceParams p = params();
    // Uses the transformation selected now, which may differ from the one behind the distances
    // currently listed.
    runner_([&] { saveReleveDistances(state_, platform_, p); });
}

}  // namespace kavro::gui
