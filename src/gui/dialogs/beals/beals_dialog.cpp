/*
 * Builds the smoothing window and fills it from computations that run through the runner. Loading,
 * ticking the box and exporting share one path: a command fills a local content object and reports
 * success, and only then does showContent replace what is on screen. The opener calls load before
 * exec, so the modal loop starts only with a result to show.
 */
#include "gui/dialogs/beals/beals_dialog.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/dialog_registry.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

void colour(QLabel* label, const QColor& c) {
    // Starts from the label's own palette, so only the text colour changes.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c);
    label->setPalette(pal);
}

}  // namespace

BealsSmoothingDialog::BealsSmoothingDialog(AppState& state, Platform& platform, BealsRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("BealsSmoothingDialog"));
    setWindowTitle(QStringLiteral("Beals Smoothing"));
    setModal(true);

    QFont bold = font();
    bold.setPointSizeF(13.5);
    bold.setBold(true);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* releveCaption = new QLabel(fromCp1250("Relev\xE9 No.:"), this);
    releveCaption->setFont(bold);
    // The caption text is a placeholder until showContent sets the picked relevé's own.
    releveLabel_ = new QLabel(fromCp1250("Relev\xE9 No.:"), this);
    releveLabel_->setObjectName(QStringLiteral("bealsReleve"));
    releveLabel_->setFont(bold);
    top->addWidget(releveCaption);
    top->addWidget(releveLabel_, 1);
    outer->addLayout(top);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("bealsListing"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    list_->setFont(fixed);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(524, 284);
    outer->addWidget(list_, 1);

    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Average value:"), this), 0, 0);
    averageLabel_ = new QLabel(QStringLiteral("0,000"), this);
    averageLabel_->setObjectName(QStringLiteral("bealsAverage"));
    colour(averageLabel_, QColor(255, 0, 0));
    bottom->addWidget(averageLabel_, 0, 1);
    withoutActual_ = new QCheckBox(QStringLiteral("without actual species"), this);
    bottom->addWidget(withoutActual_, 0, 2);
    exportButton_ = new QPushButton(QStringLiteral("Export RED relev\u00E9s"), this);
    markCancelOfLongWork(exportButton_);
    bottom->addWidget(exportButton_, 0, 4);
    auto* hint = new QLabel(QStringLiteral("Please, paste DATA from the CLIPBOARD for other analysis."), this);
    colour(hint, QColor(128, 128, 128));
    bottom->addWidget(hint, 1, 0, 1, 4);
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    bottom->addWidget(closeButton_, 1, 4);
    // Column 3 holds no widget of its own and takes the spare width, which keeps the two buttons
    // at the right edge.
    bottom->setColumnStretch(3, 1);
    outer->addLayout(bottom);

    // Uses clicked, which a setChecked call from code does not emit, so only the user's tick
    // computes again.
    connect(withoutActual_, &QCheckBox::clicked, this, [this](bool ticked) {
        BealsWindowContent content;
        bool done = false;
        runner_([&] { done = recomputeBealsWindow(state_, platform_, ticked, content); });
        if (done) showContent(content);
    });
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        BealsWindowContent content;
        bool done = false;
        runner_([&] { done = exportRedReleves(state_, platform_, withoutActual_->isChecked(), content); });
        // A finished export may bring no rows; the listing, caption and average then stay as they
        // were.
        if (done && !content.rows.empty()) showContent(content);
    });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

bool BealsSmoothingDialog::load() {
    BealsWindowContent content;
    bool done = false;
    // The command writes to these locals by reference, so the runner has to finish it before
    // returning. An error that breaks it off leaves done false, which is why the runner's own
    // result is not needed.
    runner_([&] { done = loadBealsWindow(state_, platform_, content); });
    if (done) showContent(content);
    return done;
}

void BealsSmoothingDialog::showContent(const BealsWindowContent& content) {
    releveLabel_->setText(fromCp1250(content.releveCaption));
    list_->clear();
    for (const std::string& row : content.rows) list_->addItem(fromCp1250(row));
    // Without an average the label keeps its earlier text, at first the 0,000 set in the
    // constructor.
    if (content.average) averageLabel_->setText(QString::fromStdString(*content.average));
}

DialogList bealsDialogs() {
    return {
        {"BealsSmoothingDialog", DialogOpening::Modal,
         [](const DialogContext& c) {
             BealsSmoothingDialog dialog(c.state, c.platform, c.runner, c.parent);
             if (!dialog.load()) return;
             centreOnScreen(&dialog);
             dialog.exec();
         }},
    };
}

}  // namespace kavro::gui
