/*
 * Lets the user pick division levels of a classification and runs the cluster commands on them.
 * state_.clusters.viewer holds the lasting choices: mirrorState copies them into the widgets, and
 * takeChoices copies them back at the start of each command that works on levels. Such a command
 * must therefore call takeChoices inside the runner before its own work. showClusterViewer is the
 * way in and makes, refreshes, hides or closes the window according to the loaded and shown flags.
 */
#include "gui/dialogs/classification/cluster_viewer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/classification/cluster_viewer_commands.h"
#include "core/app/classification/delmora_commands.h"
#include "core/app/settings.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr WindowPositionSetting kPosition{Setting::clusterPartitionViewerLeft, Setting::clusterPartitionViewerTop};

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(arialFont(9, true));
    // In a QDialog push buttons are auto-default, and Enter would press one of them; this turns
    // that off.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setFont(arialFont(9, true));
    setCaptionColour(box, QColor(255, 128, 0));
    return box;
}

}  // namespace

ClusterPartitionViewer::ClusterPartitionViewer(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ClusterPartitionViewer"));
    // Closing destroys the window, while hiding keeps it for showClusterViewer to show again.
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 340;
    const QString initial = QString::fromLatin1(kClusterViewerTitle);
    auto* layout = bannerDialog(this, kWidth, initial, arialFont(12, true), 10, 6);
    // The banner's label is found by its initial text, so this must come before mirrorState
    // replaces that text.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == initial) title_ = l;
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 2, 8, 0);
    prompt_ = colouredLabel(QStringLiteral("Please, select No. of divisions:"), QColor(255, 192, 128), arialFont(9, true), this);
    body->addWidget(prompt_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("clusterLevels"));
    list_->setFont(arialFont(9.75, true));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumHeight(212);
    body->addWidget(list_);
    shortHead_ = checkBox(QStringLiteral("Cop&y cluster No. to the Short head"), this);
    closeAfter_ = checkBox(QStringLiteral("Cl&ose this form after selection"), this);
    body->addWidget(shortHead_);
    body->addWidget(closeAfter_);
    auto* row = new QHBoxLayout;
    auto* help = button(QStringLiteral("&Help"), this);
    tree_ = button(QStringLiteral("&Tree"), this);
    tree_->setCheckable(true);
    auto* cancel = button(QStringLiteral("Ca&ncel"), this);
    auto* create = button(QStringLiteral("&Create Clusters"), this);
    for (QPushButton* b : {help, tree_, cancel, create}) row->addWidget(b);
    body->addLayout(row);
    // The partition optimisation's two buttons: their commands are not built yet.
    auto* external = button(QStringLiteral("&DELMORA (External)"), this);
    auto* internal = button(QStringLiteral("DELMORA (&Internal)"), this);
    auto* crispness = button(QStringLiteral("&Crispness for All Clusters"), this);
    for (QPushButton* b : {external, internal, crispness}) body->addWidget(b);
    layout->addLayout(body);
    // The widgets that disappear in tree mode. The tree button is left out, being the way back to
    // the list.
    listModeWidgets_ = {prompt_, list_, shortHead_, closeAfter_, help, cancel, create, external, internal, crispness};
    if (QWidget* banner = title_ ? title_->parentWidget() : nullptr) listModeWidgets_.append(banner);

    connect(create, &QPushButton::clicked, this, [this] { applyLevel(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { applyLevel(); });
    connect(crispness, &QPushButton::clicked, this, [this] { crispnessSeries(); });
    connect(external, &QPushButton::clicked, this, [this] { delmoraSeries(true); });
    connect(internal, &QPushButton::clicked, this, [this] { delmoraSeries(false); });
    connect(help, &QPushButton::clicked, this, [this] { runner_([this] { showClusterViewerHelp(platform_); }); });
    // toggled also fires when the code changes the button, which is why switchTree blocks signals
    // when it resets it.
    connect(tree_, &QPushButton::toggled, this, [this](bool on) { switchTree(on); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
    mover(this, 2, kPosition, state_, platform_);
    // Comes last, since it writes to the list and both check boxes.
    mirrorState();
}

void ClusterPartitionViewer::mirrorState() {
    const ClusterViewerState& v = state_.clusters.viewer;
    if (title_) title_->setText(fromCp1250(v.bannerTitle));
    // Keeps the refill from sending selection and current-row signals for half-filled contents.
    list_->blockSignals(true);
    list_->clear();
    for (const std::string& level : v.levels) list_->addItem(fromCp1250(level));
    // Levels without a flag count as unselected: with 5 levels and the flags false, true, only the
    // second row is selected.
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setSelected(i < static_cast<int>(v.selectedLevels.size()) && v.selectedLevels[i]);
    // The Current flag moves the current row without touching the selection; the default would
    // select this row alone. A row outside the list, such as -1 for none, is skipped.
    if (v.currentLevel >= 0 && v.currentLevel < list_->count())
        list_->setCurrentRow(v.currentLevel, QItemSelectionModel::Current);
    list_->blockSignals(false);
    shortHead_->setChecked(v.copyToShortHead);
    closeAfter_->setChecked(v.closeAfterSelection);
    list_->setFocus();
}

void ClusterPartitionViewer::takeChoices() {
    ClusterViewerState& v = state_.clusters.viewer;
    v.currentLevel = list_->currentRow();
    // Sized by the levels in the state, not by the rows, so there is one flag per level even if
    // the list differs; levels without a row stay unselected.
    v.selectedLevels.assign(v.levels.size(), false);
    for (int i = 0; i < list_->count() && i < static_cast<int>(v.selectedLevels.size()); ++i)
        v.selectedLevels[i] = list_->item(i)->isSelected();
    v.copyToShortHead = shortHead_->isChecked();
    v.closeAfterSelection = closeAfter_->isChecked();
}

void ClusterPartitionViewer::applyLevel() {
    runner_([this] {
        takeChoices();
        applyClusterLevel(state_, platform_);
    });
    // The shown flag decides whether the window goes away, and is read only after the command has
    // run. It is hidden, not closed, so it can come back.
    if (!state_.clusters.viewer.shown) hide();
}

void ClusterPartitionViewer::crispnessSeries() {
    runner_([this] {
        takeChoices();
        crispnessForSelectedLevels(state_, platform_);
    });
    // The list takes up the current level as the state has it after the run, leaving the selected
    // rows as they are.
    if (state_.clusters.viewer.currentLevel >= 0) list_->setCurrentRow(state_.clusters.viewer.currentLevel, QItemSelectionModel::Current);
    if (!state_.clusters.viewer.shown) hide();
}

void ClusterPartitionViewer::delmoraSeries(bool external) {
    runner_([this, external] {
        takeChoices();
        if (external)
            delmoraExternalForSelectedLevels(state_, platform_);
        else
            delmoraInternalForSelectedLevels(state_, platform_);
    });
    // As after the crispness series, the current row follows the state and the selection stays.
    if (state_.clusters.viewer.currentLevel >= 0) list_->setCurrentRow(state_.clusters.viewer.currentLevel, QItemSelectionModel::Current);
}

void ClusterPartitionViewer::switchTree(bool on) {
    if (list_->count() == 0) return;  // the toggle only changes its look
    // Stays false when the runner does not carry out the command, which then counts as no tree
    // drawn.
    bool drawn = false;
    runner_([&] {
        takeChoices();
        drawn = switchClusterTree(state_, on);
    });
    if (on && !drawn) {
        // Without the block, unchecking would send toggled and run switchTree again with false.
        const QSignalBlocker block(tree_);
        tree_->setChecked(false);
    }
    // Follows the outcome, not the request, so the list stays visible when no tree was drawn.
    showTreeLayout(drawn);
}

void ClusterPartitionViewer::showTreeLayout(bool on) {
    // In tree mode the window shrinks to the toggle, which releases the tree.
    for (QWidget* w : listModeWidgets_) w->setVisible(!on);
    // Compares the first six characters of the banner title; anything but "PC-ORD" counts as
    // TWINSPAN.
    const bool twinspan = state_.clusters.viewer.bannerTitle.compare(0, 6, "PC-ORD") != 0;
    setWindowTitle(on ? (twinspan ? QStringLiteral("TWINSPAN") : QStringLiteral("PC-ORD")) : QString());
    layout()->invalidate();
    // The layout must take in the widgets just hidden or shown before its minimum size is read, or
    // the window would get the size of the other mode.
    layout()->activate();
    resize(layout()->minimumSize());
}

void ClusterPartitionViewer::closeEvent(QCloseEvent* event) {
    // showClusterViewer may call close() too, so a second close event can arrive while the
    // commands run; the flag makes them run once.
    if (!closing_) {
        closing_ = true;
        runner_([this] {
            closeClusterViewer(state_, platform_);
            // Stored before the settings file is written, so that the file holds the new position.
            storePosition(this, kPosition, state_);
            writeSettingsFile(state_, platform_);
        });
    }
    QDialog::closeEvent(event);
}

void showClusterViewer(QWidget* parent, AppState& state, Platform& platform, const Runner& runner) {
    auto* viewer = parent->findChild<ClusterPartitionViewer*>(QStringLiteral("ClusterPartitionViewer"), Qt::FindDirectChildrenOnly);
    if (!state.clusters.viewer.loaded) {
        // Without loaded clusters there is nothing to list, so an existing window is closed and
        // thereby destroyed, and none is made.
        if (viewer) viewer->close();
        return;
    }
    if (!viewer) viewer = new ClusterPartitionViewer(state, platform, runner, parent);
    viewer->mirrorState();
    // The window is refreshed even when it is to stay hidden.
    if (!state.clusters.viewer.shown) {
        viewer->hide();
        return;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace kavro::gui
