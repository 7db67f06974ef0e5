#include "gui/dialogs/sorting/dependence_sorting_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/sorting/dependence.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

QRadioButton* option(const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setFont(arialFont(8.25, true));
    b->setStyleSheet(QStringLiteral("color: white"));
    return b;
}

}  // namespace

Form27::Form27(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral("Dependence Sorting"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, bannerPicture(420, 300));
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    auto* colours = new QVBoxLayout;
    colours->addWidget(whiteLabel(QStringLiteral("Sort species"), this));
    option3D2_ = new QButtonGroup(this);
    const char* names[] = {"   Black", "   Red", "   Blue", "   Sea-green", "   Green", "   Yellow", "   Violet", "   Grey"};
    for (int k = 0; k < 8; ++k) {
        auto* b = option(QString::fromUtf8(names[k]), this);
        option3D2_->addButton(b, k);
        colours->addWidget(b);
    }
    auto* all = option(QStringLiteral("   All"), this);
    option3D2_->addButton(all, 9);
    colours->addWidget(all);
    all->setChecked(true);
    grid->addLayout(colours, 0, 0, 2, 1);

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(whiteLabel(QStringLiteral("Average is calculated from:"), this));
    averages_ = new QButtonGroup(this);
    const std::pair<const char*, int> averageOptions[] = {{"the most dep. species (MDS)", 1},
                                                          {"first three MDS", 3},
                                                          {"first five MDS", 5},
                                                          {"first ten MDS", 10},
                                                          {"All common occurences", sorting::kAllCommonOccurrences}};
    for (const auto& [caption, k] : averageOptions) {
        auto* b = option(QString::fromUtf8(caption), this);
        averages_->addButton(b, k);
        kinds->addWidget(b);
    }
    averages_->button(10)->setChecked(true);
    grid->addLayout(kinds, 0, 1);

    auto* rest = new QVBoxLayout;
    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(whiteLabel(QStringLiteral("Minimum frequency of sorted species:"), this));
    text1_ = new QLineEdit(QStringLiteral("1"), this);
    text1_->setAlignment(Qt::AlignRight);
    text1_->setFixedWidth(56);
    text1_->installEventFilter(this);
    frequencyRow->addWidget(text1_);
    rest->addLayout(frequencyRow);
    auto* estimateRow = new QHBoxLayout;
    estimateRow->addWidget(whiteLabel(QStringLiteral("Expected processing time:"), this));
    label2_ = whiteLabel(QString(), this);
    estimateRow->addWidget(label2_);
    estimateRow->addStretch();
    rest->addLayout(estimateRow);
    auto* buttons = new QHBoxLayout;
    command1_ = new QPushButton(QStringLiteral("C&ontinue"), this);
    command2_ = new QPushButton(QStringLiteral("&Cancel"), this);
    command1_->setDefault(true);
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    rest->addLayout(buttons);
    grid->addLayout(rest, 1, 1);

    connect(option3D2_, &QButtonGroup::idClicked, this, [this] { showEstimate(); });
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
    showEstimate();
    adjustSize();
    centreOnScreen(this);
}

void Form27::showEstimate() { label2_->setText(fromCp1250(dependenceEstimate(state_, option3D2_->checkedId()))); }

bool Form27::Text1_LostFocus() {
    const double m = Val(toCp1250(text1_->text()));
    if (m >= 1 && m <= state_.table.releveCount) return true;
    text1_->setFocus();
    return false;
}

bool Form27::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_ && event->type() == QEvent::FocusOut && state_.table.releveCount > 0)
        Text1_LostFocus();
    return QDialog::eventFilter(watched, event);
}

DependenceParams Form27::params() const {
    DependenceParams p;
    p.speciesColour = option3D2_->checkedId();
    p.averaged = averages_->checkedId();
    p.minFrequency = static_cast<std::int32_t>(Val(toCp1250(text1_->text())));
    return p;
}

void Form27::Command1_Click() {
    if (state_.table.releveCount < 1) return;
    if (!Text1_LostFocus()) return;
    const DependenceParams p = params();
    runner_([&] { dependenceSorting(state_, p, platform_); });
    accept();
}

}  // namespace kavro::gui
