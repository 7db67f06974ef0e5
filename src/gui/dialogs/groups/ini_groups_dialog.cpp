/*
 * Builds the window that collects a list of species and starts the group analysis on it. Its
 * buttons pass core commands to run(), which executes them through runner_ on window_ and then
 * calls refresh() to show the result. The colour box and the scroll bar write to window_ too, and
 * refreshing_ keeps them quiet while refresh() sets them. Closing by the button or by Escape ends
 * in closeEvent(), which disposes of the window together with its state.
 */
#include "gui/dialogs/groups/ini_groups_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/cocktail/ini_commands.h"
#include "core/app/shell/palette.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

IniGroupsDialog::IniGroupsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(kIniWindow));
    setModal(false);
    auto* layout = bannerDialog(this, 500, QStringLiteral("Initiation of Groups"), arialFont(12, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 0);
    layout->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(addButton(QStringLiteral("A&dd species"), QStringLiteral("addSpeciesButton"),
                                [this] { addIniColourSpecies(state_, window_); }));
    // The entries keep the order of speciesSelectorEntries(), because window_.colour is used as an
    // index into this box.
    colours_ = new QComboBox(this);
    for (const SelectorEntry& e : speciesSelectorEntries()) colours_->addItem(fromCp1250(e.name));
    addRow->addWidget(colours_);
    buttons->addLayout(addRow);
    buttons->addWidget(addButton(QStringLiteral("Add &current species"), QStringLiteral("addCurrentButton"),
                                 [this] { addIniCurrentSpecies(state_, window_); }));
    buttons->addWidget(addButton(QStringLiteral("<<< Mark &in the table"), QStringLiteral("markButton"),
                                 [this] { markIniSpeciesInTable(state_, window_); }));
    // The rows are gathered at the click, in ascending order: with the second and fourth selected,
    // the command gets {1, 3}. They match positions in window_.list, because refresh() fills the
    // widget in that order.
    buttons->addWidget(addButton(QStringLiteral("Delete &species from the list"), QStringLiteral("deleteButton"), [this] {
        std::vector<int> selected;
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->isSelected()) selected.push_back(i);
        deleteIniSpecies(window_, platform_, selected);
    }));
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(colouredLabel(QStringLiteral("Number of species to be added:"), QColor(255, 160, 64),
                                       arialFont(9, true), this));
    numberLabel_ = colouredLabel(QStringLiteral("1"), Qt::white, arialFont(13.5, true), this);
    numberLabel_->setAlignment(Qt::AlignCenter);
    numberLabel_->setFrameShape(QFrame::Box);
    numberLabel_->setMinimumWidth(60);
    numberRow->addWidget(numberLabel_);
    buttons->addLayout(numberRow);
    number_ = new QScrollBar(Qt::Horizontal, this);
    // Set before valueChanged is connected, so the move from the default 0 to 1 runs no command.
    // With a page step of 5, paging up goes from 1 to 6 and then stops at 10.
    number_->setRange(1, 10);
    number_->setPageStep(5);
    buttons->addWidget(number_);
    buttons->addWidget(addButton(QStringLiteral("RUN the analysis"), QStringLiteral("runButton"),
                                 [this] { runIniAnalysis(state_, window_, platform_); }));
    buttons->addStretch();
    grid->addLayout(buttons, 0, 0);

    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setFont(arialFont(8.25, true));
    list_->setMinimumSize(240, 220);
    grid->addWidget(list_, 0, 1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    close->setFont(arialFont(9, true));
    // The this-> is needed, as a bare close would name the local button pointer, which the lambda
    // does not capture.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    grid->addWidget(close, 1, 1, Qt::AlignRight);

    // The choice is just stored, without run(), as nothing else in the window has to change with
    // it.
    connect(colours_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!refreshing_) chooseIniColour(window_, index);
    });
    // Goes through run() so that refresh() brings the number label into line with the bar.
    connect(number_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_) run([this, v] { setIniNumberToAdd(window_, v); });
    });
    refresh();
}

QPushButton* IniGroupsDialog::addButton(const QString& caption, const QString& name,
                                               const std::function<void()>& command) {
    return toolWindowButton(caption, name, this, [this, command] { run(command); });
}

void IniGroupsDialog::run(const std::function<void()>& command) {
    runner_(command);
    refresh();
}

// Setting the index and the value emits the signals connected in the constructor; without
// refreshing_, showing the state would run commands and call refresh() again from within itself.
// Clearing the list also drops the selection, so it does not last beyond a command.
void IniGroupsDialog::refresh() {
    const IniGroupsState& w = window_;
    refreshing_ = true;
    list_->clear();
    for (const SpeciesGroupMember& m : w.list) {
        // Giving list_ as parent appends the item and makes the list its owner, so clear() deletes
        // it.
        auto* item = new QListWidgetItem(fromCp1250(m.name), list_);
        item->setData(Qt::UserRole, m.value);
    }
    colours_->setCurrentIndex(w.colour);
    number_->setValue(w.numberToAdd);
    numberLabel_->setText(QString::number(w.numberToAdd));
    refreshing_ = false;
}

// QDialog's own reject() would only hide the window; going through close() makes Escape reach
// closeEvent() as well.
void IniGroupsDialog::reject() { close(); }

void IniGroupsDialog::closeEvent(QCloseEvent* event) {
    // The list, the colour and the number go with the window.
    event->accept();
    // Deletion waits for the event loop, so the Close button's click handler can return before the
    // button is destroyed.
    deleteLater();
}

}  // namespace kavro::gui
