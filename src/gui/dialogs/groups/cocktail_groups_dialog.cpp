/*
 * Lets the user build species groups and use them on the table, from a window that stays open
 * beside it. The shared state is window_: the buttons and most selectors pass it to a core command
 * through run, and refresh then rebuilds the controls from it. refreshing_ keeps the values set by
 * refresh from coming back as commands. showEvent loads window_ when it is not loaded yet, and
 * closeEvent hands it to the core for closing.
 */
#include "gui/dialogs/groups/cocktail_groups_dialog.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/cocktail/cocktail_fidelity.h"
#include "core/app/shell/palette.h"
#include "gui/dialogs/head/header_analysis_dialog.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/similarity/association_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Red is the lowest byte and blue the third, the reverse of Qt's own QRgb: 0x0080FF gives red 255,
// green 128 and blue 0.
QColor fromRgb(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(9, true), parent);
}

// Hands the button back so that a tooltip can be chained onto the call.
QPushButton* placeIn(QBoxLayout* into, QPushButton* b) {
    into->addWidget(b);
    return b;
}

}  // namespace

CocktailGroupsDialog::CocktailGroupsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QString::fromLatin1(kCocktailWindow));
    setModal(false);
    auto* layout = toolBanner(this, 760, QStringLiteral("Species Groups of Cocktail Classification"));
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(12, 4, 12, 0);
    layout->addLayout(columns);
    auto* commands = new QVBoxLayout;
    columns->addLayout(commands);
    commands->addWidget(groupFrame());
    commands->addWidget(speciesFrame());
    commands->addStretch();
    columns->addLayout(listColumn());
    columns->addLayout(synopticColumn());
    // The frames and columns above create the selectors, so connecting them has to wait until
    // here. refresh comes last, as it sets values in all of them.
    connectSelectors();
    // With another user interface behind platform_ the cast gives null and the window is not
    // registered.
    if (auto* qt = dynamic_cast<QtPlatform*>(&platform_.ui)) qt->registerWindow(kCocktailWindow, this);
    refresh();
}

// The group chosen or named in the box, and what is done with the groups.
QGroupBox* CocktailGroupsDialog::groupFrame() {
    auto* groupFrame = frame(QStringLiteral("Group "), this, {std::nullopt, Qt::white});
    auto* groupLayout = new QVBoxLayout(groupFrame);
    groupBox_ = new QComboBox(groupFrame);
    groupBox_->setEditable(true);
    // Enter in the box adds no entry of its own; the entries come only from refresh, which asks
    // the core for the groups.
    groupBox_->setInsertPolicy(QComboBox::NoInsert);
    groupBox_->setToolTip(QStringLiteral("Name of group "));
    groupLayout->addWidget(groupBox_);
    auto* groupButtons = new QHBoxLayout;
    groupLayout->addLayout(groupButtons);
    placeIn(groupButtons, addButton(QStringLiteral("&Add"), QStringLiteral("addGroupButton"),
                                    [this] { addGroupFromList(state_, window_, platform_); }))
        ->setToolTip(QStringLiteral("Add a new name of selected group (write the name into COMBO1)"));
    placeIn(groupButtons, addButton(QStringLiteral("&Delete"), QStringLiteral("deleteGroupButton"),
                                    [this] { deleteChosenGroup(state_, window_, platform_); }))
        ->setToolTip(QStringLiteral("Delete group selected in COMBO1"));
    placeIn(groupButtons, addButton(QStringLiteral("&Export"), QStringLiteral("exportGroupsButton"),
                                    [this] { exportSpeciesGroups(state_, platform_); }));
    // This button stores the species list into the group. It is not the refresh method, which run
    // calls after the command anyway.
    placeIn(groupButtons, addButton(QStringLiteral("&Refresh"), QStringLiteral("refreshGroupButton"),
                                    [this] { storeListIntoGroup(state_, window_, platform_); }));
    auto* mergeRow = new QHBoxLayout;
    mergeRow->addWidget(whiteLabel(QStringLiteral("Merge species to the groups:"), groupFrame));
    placeIn(mergeRow, addButton(QStringLiteral("<<<"), QStringLiteral("mergeGroupsButton"),
                                [this] { mergeSpeciesToGroups(state_, window_, platform_); }));
    groupLayout->addLayout(mergeRow);
    return groupFrame;
}

// The species of the list: adding, marking and deleting them, the minimum,
// the relevés they select, their fidelity and constancy.
QGroupBox* CocktailGroupsDialog::speciesFrame() {
    auto* speciesFrame = frame(QStringLiteral("Species "), this, {std::nullopt, Qt::white});
    auto* speciesLayout = new QVBoxLayout(speciesFrame);
    auto* addRow = new QHBoxLayout;
    placeIn(addRow, addButton(QStringLiteral("A&dd species"), QStringLiteral("addSpeciesButton"),
                              [this] { addColourSpeciesToList(state_, window_); }))
        ->setToolTip(QStringLiteral("Add species with selecded colour (COMBO2) "));
    speciesColours_ = new QComboBox(speciesFrame);
    // The index of an item is used as the colour number in window_, both when the user chooses and
    // when refresh sets the box, so the order of the entries must be kept.
    for (const SelectorEntry& e : speciesSelectorEntries())
        speciesColours_->addItem(fromCp1250(e.name), fromRgb(e.colour));
    addRow->addWidget(speciesColours_);
    speciesLayout->addLayout(addRow);
    placeIn(speciesLayout, addButton(QStringLiteral("<<< Mark &in the table"), QStringLiteral("markSpeciesButton"),
                                     [this] { markListSpeciesInTable(state_, window_); }));
    placeIn(speciesLayout, addButton(QStringLiteral("Delete &species from the list"),
                                     QStringLiteral("deleteSpeciesButton"), [this] {
                                         // The selection is read while the command runs.
                                         // Afterwards refresh empties and refills the list, and
                                         // the selection is gone.
                                         deleteListSpecies(window_, platform_, selectedRows());
                                     }));
    addMinimumControls(speciesLayout, speciesFrame);
    auto* selectRow = new QHBoxLayout;
    placeIn(selectRow, addButton(QString::fromUtf8("&Select relev\xC3\xA9s as"), QStringLiteral("selectRelevesButton"),
                                 [this] { selectGroupReleves(state_, window_, platform_); }));
    releveColours_ = new QComboBox(speciesFrame);
    for (const SelectorEntry& e : releveSelectorEntries()) releveColours_->addItem(fromCp1250(e.name), fromRgb(e.colour));
    selectRow->addWidget(releveColours_);
    speciesLayout->addLayout(selectRow);
    placeIn(speciesLayout, addButton(QStringLiteral("Fidelity &calculation"), QStringLiteral("fidelityButton"), [this] {
                const std::optional<AssociationResult> result = groupFidelity(state_, window_, platform_);
                // Without a result no association window opens, and this window keeps its place on
                // top.
                if (!result) return;
                // The association window stands on top now; it brings this window back when it closes.
                platform_.ui.setTopmost(kCocktailWindow, false);
                showAssociationWindow(parentWidget(), state_, platform_, runner_, *result, this);
            }));
    placeIn(speciesLayout, addButton(QStringLiteral("Add &group into the table"), QStringLiteral("groupRowButton"),
                                     [this] { addGroupRow(state_, window_, platform_); }));
    addConstancyControls(speciesLayout, speciesFrame);
    // Built without addButton, so the analysis is not opened inside runner_ but is given runner_
    // for its own commands, and no refresh follows.
    auto* header = new QPushButton(QStringLiteral("&Header data analysis"), this);
    header->setObjectName(QStringLiteral("headerAnalysisButton"));
    header->setAutoDefault(false);
    header->setFont(arialFont(9, true));
    connect(header, &QPushButton::clicked, this, [this] {
        // The header data analysis of the group's relevés, titled with the group name; modal.
        platform_.ui.setTopmost(kCocktailWindow, false);
        openHeaderAnalysisWindow(parentWidget(), state_, platform_, runner_, window_.groupBoxText);
        // Reached after the modal window has closed, so the two are not on top at the same time.
        platform_.ui.setTopmost(kCocktailWindow, true);
    });
    speciesLayout->addWidget(header);
    return speciesFrame;
}

// The minimum number of the group's species in a relevé, set by hand or computed.
void CocktailGroupsDialog::addMinimumControls(QVBoxLayout* speciesLayout, QGroupBox* speciesFrame) {
    auto* minimumRow = new QHBoxLayout;
    minimumRow->addWidget(whiteLabel(QStringLiteral("Min. No. Spec./Rel. "), speciesFrame));
    minimum_ = colouredLabel(QStringLiteral("1"), QColor(255, 255, 192), arialFont(11, true), speciesFrame);
    minimum_->setMinimumWidth(30);
    minimumRow->addWidget(minimum_);
    manual_ = new QCheckBox(QStringLiteral("Manual setting"), speciesFrame);
    setCaptionColour(manual_, Qt::white);
    minimumRow->addWidget(manual_);
    minimumRow->addStretch();
    speciesLayout->addLayout(minimumRow);
    // The range is left to refresh, since it depends on sliderMaximum. This slider and the button
    // below it show only while manual setting is on.
    minimumSlider_ = new QScrollBar(Qt::Horizontal, speciesFrame);
    minimumSlider_->setPageStep(5);
    speciesLayout->addWidget(minimumSlider_);
    minimumButton_ = addButton(QStringLiteral("&Min. No. Spec./Rel."), QStringLiteral("minimumButton"),
                               [this] { computeAutomaticMinimum(state_, window_, platform_); });
    speciesLayout->addWidget(minimumButton_);
}

// The constancy column of the group's relevés above a cover limit.
void CocktailGroupsDialog::addConstancyControls(QVBoxLayout* speciesLayout, QGroupBox* speciesFrame) {
    auto* constancyRow = new QHBoxLayout;
    placeIn(constancyRow, addButton(QStringLiteral("Constancy column"), QStringLiteral("constancyButton"),
                                    [this] { showConstancyColumn(state_, window_, platform_); }));
    constancyRow->addWidget(whiteLabel(QStringLiteral("Cover >"), speciesFrame));
    cover_ = colouredLabel(QStringLiteral("0 %"), QColor(255, 255, 192), arialFont(9, true), speciesFrame);
    cover_->setMinimumWidth(40);
    constancyRow->addWidget(cover_);
    speciesLayout->addLayout(constancyRow);
    coverSlider_ = new QScrollBar(Qt::Horizontal, speciesFrame);
    // A percentage with a fixed range. It is set before connectSelectors runs, so it sends no
    // command.
    coverSlider_->setRange(0, 100);
    coverSlider_->setPageStep(5);
    speciesLayout->addWidget(coverSlider_);
}

// The group's species list over its observed/expected frequencies, and Close.
QVBoxLayout* CocktailGroupsDialog::listColumn() {
    auto* lists = new QVBoxLayout;
    lists->addWidget(whiteLabel(QStringLiteral("Species list in selected group:"), this));
    speciesList_ = new QListWidget(this);
    // Extended selection lets Ctrl and Shift mark several species, which selectedRows then
    // collects for deletion.
    speciesList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    speciesList_->setMinimumSize(300, 260);
    lists->addWidget(speciesList_);
    lists->addWidget(whiteLabel(QStringLiteral("Observed/Expected frequency:"), this));
    frequencyList_ = new QListWidget(this);
    // A fixed-width font keeps the columns within the text lines under each other.
    frequencyList_->setFont(QFont(QStringLiteral("Courier New"), 9));
    frequencyList_->setMinimumHeight(160);
    // Room for 44 characters, with 30 pixels more for the frame and a scroll bar: at 7 pixels a
    // character that makes 338. In a fixed-width font the dash measures like any other character.
    frequencyList_->setMinimumWidth(QFontMetrics(frequencyList_->font()).horizontalAdvance(QString(44, QLatin1Char('-'))) + 30);
    lists->addWidget(frequencyList_);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    close->setFont(arialFont(9, true));
    // The local pointer close hides the method of the same name, hence the this in front.
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    lists->addWidget(close, 0, Qt::AlignRight);
    return lists;
}

QVBoxLayout* CocktailGroupsDialog::synopticColumn() {
    // Both controls of this column are shown by refresh only while constancyShown is set.
    auto* synoptic = new QVBoxLayout;
    constancyLabel_ = whiteLabel(QStringLiteral("Synoptic column:"), this);
    // A QLabel has no signal for a double click, so eventFilter watches for it.
    constancyLabel_->installEventFilter(this);
    synoptic->addWidget(constancyLabel_);
    constancyList_ = new QListWidget(this);
    constancyList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    constancyList_->setFont(QFont(QStringLiteral("Courier New"), 9));
    constancyList_->setMinimumWidth(280);
    synoptic->addWidget(constancyList_);
    return synoptic;
}

// Selectors whose signals also fire when code sets them test refreshing_ first. Without the test,
// each value set by refresh would start a command, which would call refresh again. activated and
// textEdited come from the user alone and need no test.
void CocktailGroupsDialog::connectSelectors() {
    connect(groupBox_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The item data holds the number of the group, which need not equal its row. It is read
        // before run, because refresh clears the box.
        const int number = groupBox_->itemData(index).toInt();
        run([this, number] { chooseCocktailGroup(state_, window_, platform_, number); });
    });
    // Typing goes past run, so the box is not rebuilt under the user's cursor. The typed name is
    // kept in window_, from where the next refresh restores it.
    connect(groupBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        typeCocktailGroupName(window_, toCp1250(text));
        groupBox_->setCurrentIndex(-1);
        // Dropping the current item also empties the edit field, so the typed text is put back.
        // setEditText does not emit textEdited, so this handler is not called again.
        groupBox_->setEditText(text);
    });
    connect(speciesColours_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The choice is only noted in window_, without a runner or a refresh; the relevé colour
        // below goes through run and also gets state_.
        if (!refreshing_) chooseCocktailSpeciesColour(window_, index);
    });
    connect(releveColours_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!refreshing_) run([this, index] { chooseCocktailReleveColour(state_, window_, index); });
    });
    connect(manual_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) run([this, on] { setManualMinimum(state_, window_, on); });
    });
    connect(minimumSlider_, &QScrollBar::valueChanged, this, [this](int v) {
        // Each step of the slider is a command, so the refresh after it writes the new minimum
        // into the label.
        if (!refreshing_) run([this, v] { moveMinimumSlider(window_, v); });
    });
    connect(coverSlider_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_) run([this, v] { moveCoverLimit(window_, v); });
    });
}

QPushButton* CocktailGroupsDialog::addButton(const QString& caption, const QString& name,
                                                    const std::function<void()>& command) {
    // The command is copied into the handler, so the caller may pass a temporary lambda.
    return toolWindowButton(caption, name, this, [this, command] { run(command); });
}

// The refresh does not depend on how the command went: the controls show window_ as it stands
// afterwards.
void CocktailGroupsDialog::run(const std::function<void()>& command) {
    runner_(command);
    refresh();
}

// Rows count from 0 and come out in rising order. refresh fills the list from window_.list in the
// same order, so a row is also the index of the species there.
std::vector<int> CocktailGroupsDialog::selectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < speciesList_->count(); ++i)
        if (speciesList_->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void CocktailGroupsDialog::refresh() {
    const CocktailWindowState& w = window_;
    // Raised for the whole rebuild and lowered at its end. An early return in between would leave
    // the guarded selectors dead.
    refreshing_ = true;
    // The group box is silenced as a whole, since clearing and refilling it moves its current
    // item.
    groupBox_->blockSignals(true);
    groupBox_->clear();
    for (const GroupChoice& g : cocktailGroupChoices(state_)) groupBox_->addItem(fromCp1250(g.name), g.number);
    // A number of 0 or less means that no group is chosen. findData also gives -1 when the chosen
    // group is not among the choices, so both cases leave the box without a current item.
    groupBox_->setCurrentIndex(w.chosenGroup > 0 ? groupBox_->findData(w.chosenGroup) : -1);
    // Must follow setCurrentIndex, which replaces the edit text; a typed name that belongs to no
    // group would be lost otherwise.
    groupBox_->setEditText(fromCp1250(w.groupBoxText));
    groupBox_->blockSignals(false);
    speciesList_->clear();
    for (const SpeciesGroupMember& m : w.list) {
        auto* item = new QListWidgetItem(fromCp1250(m.name), speciesList_);
        item->setData(Qt::UserRole, m.value);
    }
    frequencyList_->clear();
    for (const std::string& line : w.frequencyLines) frequencyList_->addItem(fromCp1250(line));
    constancyList_->clear();
    for (const std::string& line : w.constancyLines) constancyList_->addItem(fromCp1250(line));
    constancyLabel_->setVisible(w.constancyShown);
    constancyList_->setVisible(w.constancyShown);
    minimum_->setText(QString::number(w.minimumSpecies));
    manual_->setChecked(w.manualSetting);
    // The range is set before the value, because a scroll bar clamps its value to the range it
    // has: position 5 set under an old range of 1 to 3 would end as 3. A maximum of 0 is raised to
    // 1, which gives the range 1 to 1.
    minimumSlider_->setRange(1, std::max(1, w.sliderMaximum));
    minimumSlider_->setValue(w.sliderPosition);
    minimumSlider_->setVisible(w.manualSetting);
    minimumButton_->setVisible(w.manualSetting);
    speciesColours_->setCurrentIndex(w.speciesColour);
    releveColours_->setCurrentIndex(w.releveColour);
    coverSlider_->setValue(w.coverLimit);
    cover_->setText(QString::number(w.coverLimit) + QStringLiteral(" %"));
    refreshing_ = false;
    // Fits the window to the controls now shown, so it grows and shrinks with the synoptic column
    // and the manual minimum.
    adjustSize();
}

void CocktailGroupsDialog::colourSynopticColumn() { run([this] { colourConstancyColumnSpecies(state_, window_); }); }

void CocktailGroupsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Leaving the window narrows it to its normal width again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        window_.constancyShown) {
        // Called without run, so the controls have to be refreshed by hand. The test of
        // constancyShown above spares this work when there is no column to take away.
        narrowCocktailWindow(window_);
        refresh();
    }
}

// Sends Esc the same way as the Close button, so that closeEvent runs in both cases.
void CocktailGroupsDialog::reject() { close(); }

// The event is not passed on to QDialog::closeEvent, which would call reject and so close again.
// runner_ is used directly here, as a window that is going away needs no refresh.
void CocktailGroupsDialog::closeEvent(QCloseEvent* event) {
    // The window's own values stay for the next opening; its lists go.
    runner_([this] { closeCocktailWindow(window_, platform_); });
    event->accept();
}

void CocktailGroupsDialog::showEvent(QShowEvent* event) {
    // Only a window that is not loaded is filled and centred; one shown again while loaded keeps
    // its contents and its place. The load comes before the base call, so the window appears with
    // its values, and centring follows refresh because that changes the size.
    if (!window_.loaded) {
        runner_([this] { loadCocktailWindow(state_, window_); });
        refresh();
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

bool CocktailGroupsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == constancyLabel_ && event->type() == QEvent::MouseButtonDblClick) {
        colourSynopticColumn();
        // Returning true ends the double click here; other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
