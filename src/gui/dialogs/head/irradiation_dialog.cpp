/*
 * Tries out the radiation and heat load formulas on one latitude, slope and aspect, and starts the
 * command that writes values into the short headers. The model radio buttons serve both jobs:
 * chosenModel turns them into a zero-based index, which recalculate sends with the three test
 * texts and write sends with the choice between radiation and heat load. Choosing a model
 * refreshes the units and then the numbers, so the two stay in step. The latest successful test
 * result is kept in last_, which the number labels are filled from.
 */
#include "gui/dialogs/head/irradiation_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

// Display text only. The numbers come from testIrradiation, so editing a coefficient here changes
// no result.
QString helpText() {
    return QStringLiteral(
        "The annual direct incident radiation proposed by McCune and Keon (2002) estimates direct incident "
        "radiation and heat load using slope, aspect and latitude. The calculated equation has three models:\n\n"
        " Model 1: ln(Rad, MJ \u00b7 cm\u20132 \u00b7 yr\u20131) = \u20131.467 + 1.582 * COS(lat) * COS(slo) \u2013 "
        "1.500 * COS(asp) * SIN(slo) * SIN(lat) - 0.262 * SIN(lat) * SIN(slo) + 0.607 * SIN (asp) * SIN(slo)\n"
        " Model 2: ln(Rad, MJ \u00b7 cm\u20132 \u00b7 yr\u20131) = \u20131.236 + 1.350 * COS(lat) * COS(slo) \u2013 "
        "1.376 * COS(asp) * SIN(slo) * SIN(lat) - 0.331 * SIN(lat) * SIN(slo) + 0.375 * SIN (asp) * SIN(slo)\n"
        " Model 3: Rad (MJ \u00b7 cm\u20132 \u00b7 yr\u20131) = 0.339 + 0.808 * COS(lat) * COS(slo) - 0.196 * "
        "SIN(lat) * SIN(slo) - 0.482 * COS (asp) * SIN(slo)\n");
}

}  // namespace

IrradiationDialog::IrradiationDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("IrradiationDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 520;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Potential Annual Direct Incident Radiation and Heat Load"),
                                arialFont(9.75, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    auto* help = whiteLabel(helpText(), this);
    help->setFont(arialFont(8.25));
    help->setWordWrap(true);
    body->addWidget(help);

    // The default parameters fill the three boxes, so the recalculation at the end of the
    // constructor already has input to work on.
    const IrradiationTestParams defaults;
    auto* test = new QGroupBox(QStringLiteral("Test of the method "), this);
    auto* grid = new QGridLayout(test);
    latitudeBox_ = new QLineEdit(QString::fromStdString(defaults.latitude), test);
    slopeBox_ = new QLineEdit(QString::fromStdString(defaults.slope), test);
    aspectBox_ = new QLineEdit(QString::fromStdString(defaults.aspect), test);
    grid->addWidget(new QLabel(QStringLiteral("Latitude (example: 485020 = 48\u00b050'20''):"), test), 0, 0);
    grid->addWidget(latitudeBox_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Slope (\u00b0):"), test), 1, 0);
    grid->addWidget(slopeBox_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Aspect (\u00b0):"), test), 2, 0);
    grid->addWidget(aspectBox_, 2, 1);
    auto* recalc = new QPushButton(QStringLiteral("Reca&lculation"), test);
    grid->addWidget(recalc, 3, 1);
    radiationLabel_ = new QLabel(test);
    heatLabel_ = new QLabel(test);
    radiationUnit_ = new QLabel(test);
    heatUnit_ = new QLabel(test);
    grid->addWidget(new QLabel(QStringLiteral("PADI Radiation:"), test), 4, 0);
    grid->addWidget(radiationLabel_, 4, 1);
    grid->addWidget(radiationUnit_, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Heat Load:"), test), 5, 0);
    grid->addWidget(heatLabel_, 5, 1);
    grid->addWidget(heatUnit_, 5, 2);
    body->addWidget(test);

    auto* choices = new QHBoxLayout;
    auto* modelFrame = new QGroupBox(QStringLiteral("Models "), this);
    auto* modelLayout = new QVBoxLayout(modelFrame);
    for (int k = 0; k < 3; ++k) {
        models_[static_cast<std::size_t>(k)] = new QRadioButton(QStringLiteral("Model %1").arg(k + 1), modelFrame);
        modelLayout->addWidget(models_[static_cast<std::size_t>(k)]);
        // The clicked signal fires once per user choice, whereas toggled would fire twice, for the
        // button going off and the one going on. It also stays silent for setChecked, which is why
        // the constructor fills the labels itself at the end.
        connect(models_[static_cast<std::size_t>(k)], &QRadioButton::clicked, this, [this] {
            showUnits();
            recalculate();
        });
    }
    // Radio buttons exclude each other within one parent. The separate group boxes therefore let a
    // model and a saved value be chosen independently.
    models_[0]->setChecked(true);
    auto* savedFrame = new QGroupBox(QStringLiteral("Saved values "), this);
    auto* savedLayout = new QVBoxLayout(savedFrame);
    auto* radiationOption = new QRadioButton(QStringLiteral("Radiation"), savedFrame);
    heatLoadOption_ = new QRadioButton(QStringLiteral("Heat load"), savedFrame);
    radiationOption->setChecked(true);
    savedLayout->addWidget(radiationOption);
    savedLayout->addWidget(heatLoadOption_);
    choices->addWidget(modelFrame);
    choices->addWidget(savedFrame);
    body->addLayout(choices);

    auto* buttons = new QHBoxLayout;
    writeButton_ = new QPushButton(QStringLiteral("Wr&ite to short headers "), this);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    // As the default button, Close is what Enter triggers while the cursor is in one of the text
    // boxes.
    closeButton->setDefault(true);
    buttons->addWidget(writeButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    body->addLayout(buttons);
    layout->addLayout(body);

    connect(recalc, &QPushButton::clicked, this, [this] { recalculate(); });
    connect(writeButton_, &QPushButton::clicked, this, [this] { write(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Both calls read the model buttons and write to the labels, so they have to come after these
    // are created and Model 1 is checked.
    showUnits();
    recalculate();
    // Decided once, from the state at the moment the window opens.
    writeButton_->setEnabled(canWriteIrradiation(state_));
    adjustSize();
}

// The index is one less than the number in the caption: Model 3 gives 2. With no button checked it
// falls back to 0, Model 1.
int IrradiationDialog::chosenModel() const {
    for (int k = 0; k < 3; ++k)
        if (models_[static_cast<std::size_t>(k)]->isChecked()) return k;
    return 0;
}

void IrradiationDialog::showUnits() {
    // Indexes 0 and 1 are Models 1 and 2, whose formulas yield a natural logarithm. Index 2, Model
    // 3, yields the plain value, so its units drop the ln().
    const bool logarithm = chosenModel() < 2;
    radiationUnit_->setText(logarithm ? QStringLiteral("ln(RAD)") : QStringLiteral("RAD"));
    heatUnit_->setText(logarithm ? QStringLiteral("ln(HEAT)") : QStringLiteral("HEAT"));
}

void IrradiationDialog::recalculate() {
    const IrradiationTestParams p{toCp1250(latitudeBox_->text()), toCp1250(slopeBox_->text()),
                                  toCp1250(aspectBox_->text()), chosenModel()};
    std::optional<Irradiation> result;
    // The lambda writes to a local by reference, so the runner must finish it before returning.
    runner_([&] { result = testIrradiation(platform_, p); });
    // When no result comes back, last_ keeps its earlier value and the labels show that again;
    // before the first success this is a default-constructed Irradiation.
    if (result) last_ = *result;
    radiationLabel_->setText(QString::fromStdString(formatNumber(last_.radiation, "0.0000")));
    heatLabel_->setText(QString::fromStdString(formatNumber(last_.heatLoad, "0.0000")));
}

void IrradiationDialog::write() {
    // The latitude, slope and aspect boxes are left out on purpose: they belong to the test panel
    // and have no influence on what is written.
    const IrradiationWriteParams p{chosenModel(), heatLoadOption_->isChecked()};
    runner_([&] { writeIrradiation(state_, platform_, p); });
}

}  // namespace kavro::gui
