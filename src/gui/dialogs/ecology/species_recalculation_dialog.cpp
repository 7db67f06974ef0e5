/*
 * Sets the stored indicator values of the current species beside the recalculated means and
 * deviations, and offers an export for all species. The figures are computed once in the
 * constructor and copied into labels, so they do not change while the dialog is open. The export
 * runs through runner_ on the application state and does not use the figures on display.
 */
#include "gui/dialogs/ecology/species_recalculation_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/ecology/species_recalculation_commands.h"
#include "core/ecology/species_recalculation.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

SpeciesRecalculationDialog::SpeciesRecalculationDialog(AppState& state, Platform& platform, Runner runner,
                                                       QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("SpeciesRecalculationDialog"));
    setWindowTitle(QStringLiteral("Ellenberg Indicator Values"));
    const ecology::SpeciesRecalculation r = ecology::recalculateSpecies(state_.table, state_.view.currentSpeciesRow);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Species:"), this));
    species_ = new QLabel(fromCp1250(r.name), this);
    QFont bold = species_->font();
    bold.setBold(true);
    species_->setFont(bold);
    top->addWidget(species_, 1);
    layout->addLayout(top);

    const QString factors[6] = {QStringLiteral("Light:"),    QStringLiteral("Temperature:"),
                                QStringLiteral("Continentality:"), QStringLiteral("Moisture:"),
                                QStringLiteral("Reaction:"), QStringLiteral("Nutrients:")};
    // Columns 0 and 1 hold the original values, column 2 is an empty gap at least 30 pixels wide,
    // and columns 3 to 5 hold the recalculated ones.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->addWidget(new QLabel(QStringLiteral("Original value"), this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Recalculated value"), this), 0, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mean"), this), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("St. dev."), this), 1, 5);
    grid->setColumnMinimumWidth(2, 30);
    // Indicators count from 1, the captions from 0, and two heading rows come first: k = 1 takes
    // factors[0], "Light:", into row 2, and k = 6 takes "Nutrients:" into row 7.
    for (int k = 1; k <= 6; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int row = k + 1;
        grid->addWidget(new QLabel(factors[k - 1], this), row, 0);
        const IndicatorText& code = r.stored[i];
        // The code is read at its full fixed length, not up to a terminator, and null characters
        // are then removed so that unused places do not end up in the label.
        stored_[i] = new QLabel(QString::fromLatin1(code.data(), static_cast<int>(code.size())).remove(QChar(0)), this);
        grid->addWidget(stored_[i], row, 1);
        grid->addWidget(new QLabel(factors[k - 1], this), row, 3);
        means_[i] = new QLabel(QString::fromLatin1(ecology::recalculatedMeanLabel(r, k).c_str()), this);
        deviations_[i] = new QLabel(QString::fromLatin1(ecology::recalculatedDeviationLabel(r, k).c_str()), this);
        for (QLabel* l : {stored_[i], means_[i], deviations_[i]}) l->setFont(bold);
        grid->addWidget(means_[i], row, 4);
        grid->addWidget(deviations_[i], row, 5);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    export_ = new QPushButton(QStringLiteral("&Export new Ellenberg values for all species"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(export_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Only the state and platform are passed, so the command works out the values for each species
    // itself. The dialog stays open afterwards.
    connect(export_, &QPushButton::clicked, this, [this] { runner_([this] { exportRecalculatedValues(state_, platform_); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace kavro::gui
