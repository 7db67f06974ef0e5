/*
 * Lets the user set two numbers with scroll bars and hands them to the association export. Each
 * bar keeps its label in step, and runExport() reads the numbers back from the labels, so the
 * label texts carry the values. The dialog accepts as soon as the runner returns and gets no
 * result from it.
 */
#include "gui/dialogs/similarity/association_export_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "core/app/similarity/association_commands.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kCaptionColour(255, 192, 128);

// The "5" is a placeholder that bar() replaces with the real start value. Base and Text colours
// from the parent's palette make the label look like an entry field.
QLabel* numberLabel(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("5"), parent);
    l->setFont(arialFont(13.5, true));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, parent->palette().color(QPalette::Base));
    pal.setColor(QPalette::WindowText, parent->palette().color(QPalette::Text));
    l->setPalette(pal);
    l->setMinimumWidth(50);
    return l;
}

// A maximum below the minimum is raised to it, so the range is never inverted: with 3 species
// shown, a minimum of 5 gives the range 5 to 5.
QScrollBar* bar(int minimum, int maximum, int value, QLabel* label, QWidget* parent) {
    auto* b = new QScrollBar(Qt::Horizontal, parent);
    b->setRange(minimum, std::max(minimum, maximum));
    b->setPageStep(5);
    b->setSingleStep(1);
    b->setValue(value);
    // The bar may have clamped the value and the signal is not connected yet, so the first text is
    // read back from the bar.
    label->setText(QString::number(b->value()));
    QObject::connect(b, &QScrollBar::valueChanged, label, [label](int v) { label->setText(QString::number(v)); });
    return b;
}

}  // namespace

AssociationExportDialog::AssociationExportDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("AssociationExportDialog"));
    setModal(true);
    QVBoxLayout* layout =
        bannerDialog(this, 274, QStringLiteral("Export of Interspecific Associations "), arialFont(9.75, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 8, 20, 0);
    const int shown = state_.table.shownSpeciesCount;
    partnersLabel_ = numberLabel(this);
    frequencyLabel_ = numberLabel(this);
    // Fewer than 5 rows: the number of partners starts at its maximum.
    partnersBar_ = bar(1, shown, std::min(5, std::max(1, shown)), partnersLabel_, this);
    frequencyBar_ = bar(5, shown, 5, frequencyLabel_, this);
    grid->addWidget(colouredLabel(QStringLiteral("No. of exported species:"), kCaptionColour, arialFont(8.25, true), this), 0, 0);
    grid->addWidget(partnersLabel_, 0, 1);
    grid->addWidget(partnersBar_, 1, 0, 1, 2);
    auto* frequencyCaption = colouredLabel(QStringLiteral("Minimum occurrence frequency in the table:"), kCaptionColour,
                                           arialFont(8.25, true), this);
    frequencyCaption->setWordWrap(true);
    grid->addWidget(frequencyCaption, 2, 0);
    grid->addWidget(frequencyLabel_, 2, 1);
    grid->addWidget(frequencyBar_, 3, 0, 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 0);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    continue_ = new QPushButton(QStringLiteral("&Continue >>>"), this);
    for (QPushButton* b : {cancel_, continue_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // While the export runs, Cancel stops it.
    markCancelOfLongWork(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(continue_, &QPushButton::clicked, this, &AssociationExportDialog::runExport);
}

void AssociationExportDialog::runExport() {
    AssociationExportParams params;
    params.partners = partnersLabel_->text().toInt();
    params.minFrequency = frequencyLabel_->text().toInt();
    // The lambda refers to the local params, so the runner has to finish the call before it
    // returns.
    runner_([&] { exportAssociations(state_, platform_, params); });
    accept();
}

}  // namespace kavro::gui
