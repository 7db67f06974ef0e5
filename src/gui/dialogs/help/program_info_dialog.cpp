/*
 * Builds a small frameless window that shows the version, installation date, limits and total
 * running time. The constructor does all the work: it lays out five caption and value pairs,
 * records each pair in fields_, then calls programInformation once and writes its results into the
 * labels by position. The captions, fields_ and the values array must therefore keep the same
 * order. value() reads a label's text back by its caption.
 */
#include "gui/dialogs/help/program_info_dialog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/help.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

ProgramInfoDialog::ProgramInfoDialog(AppState& state, Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ProgramInfoDialog"));
    setFixedSize(305, 268);
    auto* layout = bannerDialog(this, 305, QStringLiteral("Program Info"), arialFont(12, true), 8, 4);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(colouredLabel(QStringLiteral("KAVRO"), QColor(255, 128, 0), arialFont(14.25, true), this));
    auto* note = colouredLabel(QStringLiteral("If any function does not exist in this program version, do not be frustrated. It will early "
                                      "appear in some new version, because this program tries to read your dreams :-)"),
                       Qt::white, arialFont(8.25), this);
    // Without wrapping, the note would be a single line far wider than the 305 pixels the window
    // is fixed to.
    note->setWordWrap(true);
    body->addWidget(note);

    auto* grid = new QGridLayout;
    // The value column takes all spare width, so the right-aligned values end at the right edge of
    // the grid.
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    const QString captions[] = {QStringLiteral("Program version:"), QStringLiteral("Installed:"),
                                QStringLiteral("Relevé limit:"), QStringLiteral("Species limit:"),
                                QStringLiteral("Total running time:")};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(colouredLabel(captions[i], QColor(255, 192, 128), arialFont(8.25), this), i, 0);
        auto* value = colouredLabel(QStringLiteral("0.0.0"), Qt::white, arialFont(8.25), this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
        // The position in fields_ equals the row number, which the code filling in the values
        // below relies on: fields_[1] is "Installed:".
        fields_.emplace_back(captions[i], value);
    }
    body->addWidget(colouredLabel(QStringLiteral("Made by the KAVRO developers"), QColor(255, 128, 0),
                          arialFont(8.25), this));
    layout->addLayout(body);
    layout->addStretch();

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setFont(arialFont(9, true));
    close->setDefault(true);
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Each field keeps "0.0.0" when its value cannot be computed.
    const ProgramInfo info = programInformation(state, platform);
    const std::string values[] = {info.version, info.installed, info.releveLimit, info.speciesLimit,
                                  info.totalRunningTime};
    // Values are matched to labels by index alone. Index 1 is first given info.installed as text;
    // when installedTime holds a value, the system's short date and time form replaces it.
    for (int i = 0; i < 5; ++i) fields_[i].second->setText(fromCp1250(values[i]));
    // The date in the system's own form.
    if (info.installedTime)
        fields_[1].second->setText(
            QLocale::system().toString(QDateTime::fromSecsSinceEpoch(*info.installedTime), QLocale::ShortFormat));
    centreOnScreen(this);
}

// The caption must match exactly, colon included: "Installed:" finds a label, "Installed" does
// not. An unknown caption gives a null QString.
QString ProgramInfoDialog::value(const QString& caption) const {
    for (const auto& [c, l] : fields_)
        if (c == caption) return l->text();
    return {};
}

}  // namespace kavro::gui
