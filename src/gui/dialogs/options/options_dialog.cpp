/*
 * Builds a borderless, modeless options window whose pages edit view_, a working copy of the
 * settings. openOnTab() refreshes that copy when the dialog was hidden, then picks a page and a
 * control for the focus. Number boxes are checked as they lose the focus, and checking_ is shared
 * between those checks so that one refusal does not set off another. ok() settles the group size
 * first, takes in what the check-list page has stored by itself, and sends view_ to closeOptions
 * through the runner. A refused group size stops it there, with the dialog still open.
 */
#include "gui/dialogs/options/options_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QTabBar>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/options/options_commands.h"
#include "core/app/settings.h"
#include "core/util/numtext.h"
#include "gui/dialogs/options/checklist_tab.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// A stylesheet is not needed for this: the label's own font is copied, given weight and set back.
QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Wrapping lets the explanatory text follow the page width instead of setting it.
QLabel* wrapped(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// Falls back to the setting's default when the stored text is out of range, so the boxes start
// with a value that can be confirmed. Nothing is written back.
QString shownLimit(const AppState& state, Setting id) {
    return settingInRange(state, id) ? fromCp1250(settingText(state, id))
                                     : fromCp1250(std::string(settingSpec(id).defaultValue));
}

}  // namespace

// The order matters here: pages first, then tabHeader(), which reads their count and captions, and
// then the starting tab, which needs the header's buttons. The controls get their settings later,
// in load().
OptionsDialog::OptionsDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowIcon(QIcon(iconFrame(0)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    // Title strip; it moves the borderless window.
    auto* titleStrip = new QLabel(this);
    titleStrip->setPixmap(bannerPicture(900, 24));
    titleStrip->setFixedHeight(24);
    titleStrip->setScaledContents(true);
    auto* title = new QLabel(QStringLiteral("Options"), titleStrip);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    title->setGeometry(8, 0, 200, 24);
    auto* drag = new CaptionDrag(this);
    // The title lies on top of the strip's left end, so it is watched as well and the whole strip
    // works as a handle.
    drag->watch(titleStrip);
    drag->watch(title);
    layout->addWidget(titleStrip);

    tabs_ = new QTabWidget(this);
    // The tabs stand in two rows of four; a tab bar cannot wrap, so the
    // header is our own and the widget's bar stays hidden.
    tabs_->tabBar()->hide();
    tabs_->setDocumentMode(true);
    const QString captions[] = {QStringLiteral("Fidelity Measures"),      QStringLiteral("Synoptic Tables"),
                                QStringLiteral("Display Parameters"),     QStringLiteral("Separators"),
                                QStringLiteral("General"),                QStringLiteral("Export"),
                                QStringLiteral("External Program Paths"), QStringLiteral("Check List Import ")};
    // Tab numbers follow from the order of these calls. Callers of openOnTab() rely on them, so a
    // new page in the middle would shift those after it.
    tabs_->addTab(fidelityTab(), captions[0]);
    tabs_->addTab(synopticTab(), captions[1]);
    tabs_->addTab(displayTab(), captions[2]);
    tabs_->addTab(separatorsTab(), captions[3]);
    tabs_->addTab(generalTab(), captions[4]);
    tabs_->addTab(exportTab(), captions[5]);
    tabs_->addTab(pathsTab(), captions[6]);
    // Kept as a plain QWidget pointer; load() casts it back to CheckListTab.
    checkListTab_ = new CheckListTab(state_, platform_);
    tabs_->addTab(checkListTab_, captions[7]);
    layout->addWidget(tabHeader());
    tabs_->setCurrentIndex(2);
    tabButtons_->button(2)->setChecked(true);
    auto* pages = new QFrame(this);
    pages->setFrameShape(QFrame::StyledPanel);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(6, 6, 6, 6);
    pagesLayout->addWidget(tabs_);
    layout->addWidget(pages, 1);

    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &OptionsDialog::ok);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(buttons);

    resize(940, 560);
}

// Makes a button for each page already in tabs_, using the tab index as the button's id. It must
// therefore run after the last addTab().
QWidget* OptionsDialog::tabHeader() {
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(6, 4, 6, 0);
    grid->setSpacing(0);
    tabButtons_ = new QButtonGroup(header);
    tabButtons_->setExclusive(true);
    header->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #a0a0a0; border-bottom: none; border-top-left-radius: 4px;"
        " border-top-right-radius: 4px; padding: 4px 10px; background: #dcdcdc; }"
        "QPushButton:checked { background: palette(window); font-weight: bold; }"));
    for (int i = 0; i < tabs_->count(); ++i) {
        auto* button = new QPushButton(tabs_->tabText(i), header);
        button->setCheckable(true);
        // Tab reaches the buttons from the keyboard, while a mouse click on one does not itself
        // take the focus.
        button->setFocusPolicy(Qt::TabFocus);
        tabButtons_->addButton(button, i);
        // Integer division gives the row and the remainder the column: tabs 0 to 3 fill row 0, and
        // tab 6 stands in row 1, column 2.
        grid->addWidget(button, i / 4, i % 4);
    }
    connect(tabButtons_, &QButtonGroup::idClicked, tabs_, &QTabWidget::setCurrentIndex);
    // Keeps the header right when the page is changed from code, as openOnTab() does. setChecked()
    // does not emit idClicked, so this does not loop.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (QAbstractButton* b = tabButtons_->button(i)) b->setChecked(true);
    });
    return header;
}

QWidget* OptionsDialog::generalTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("Find species/relevés function")));
    v->addWidget(wrapped(QStringLiteral(
        "In header data display, a match in any part of the header data is counted as a match. In standard table "
        "display, you have the option of matching the first part of the species name or any part of the name.")));
    auto* findModeFrame = new QGroupBox;
    auto* fv = new QVBoxLayout(findModeFrame);
    findModeOptions_[0] = new QRadioButton(QStringLiteral("Search string must match beginning of species name"));
    findModeOptions_[1] = new QRadioButton(QStringLiteral("Search string can match any part of species name"));
    for (int i = 0; i < 2; ++i) {
        fv->addWidget(findModeOptions_[i]);
        // Each change toggles both options; the one switched on writes its index, 0 or 1, into
        // view_. It reaches the settings when ok() runs.
        connect(findModeOptions_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) view_.findFunction = i;
        });
    }
    v->addWidget(findModeFrame);
    v->addWidget(heading(QStringLiteral("Dimensions of the program")));
    v->addWidget(wrapped(QStringLiteral(
        "KAVRO is predefined to handle a maximum of 30 000 relev\u00e9s and 5 000 species. It is possible to increase the "
        "maximum number of relev\u00e9s to 1 000 000 and the maximum number of species to 15 000.")));
    auto* form = new QFormLayout;
    // Placeholders until load() puts in the stored limits or their defaults.
    releveDimensionBox_ = new QLineEdit(QStringLiteral("30000"));
    speciesDimensionBox_ = new QLineEdit(QStringLiteral("5000"));
    releveDimensionBox_->installEventFilter(this);
    speciesDimensionBox_->installEventFilter(this);
    form->addRow(QStringLiteral("Relevés:"), releveDimensionBox_);
    form->addRow(QStringLiteral("Species:"), speciesDimensionBox_);
    v->addLayout(form);
    confirmLimitsButton_ = new QPushButton(QStringLiteral("&Confirmation"));
    // The limits do not wait for OK: this button applies them through their own command.
    connect(confirmLimitsButton_, &QPushButton::clicked, this, &OptionsDialog::confirmLimits);
    auto* h = new QHBoxLayout;
    h->addWidget(confirmLimitsButton_);
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
    return page;
}

// Replaces view_ and the controls with the current settings. showView() works from view_, so the
// read comes first. optionsLoading_ stays up until the check-list page has loaded too.
void OptionsDialog::load() {
    optionsLoading_ = true;
    centreOnScreen(this);
    view_ = readOptionsView(state_);
    showView();
    // The limits come from the settings and the values below from state_.shell, not from view_.
    releveDimensionBox_->setText(shownLimit(state_, Setting::releveDimension));
    speciesDimensionBox_->setText(shownLimit(state_, Setting::speciesDimension));
    rtfFileLabel_->setText(fromCp1250(state_.shell.rtfExportFile));
    contrastBar_->setValue(state_.shell.backgroundContrast);
    nameWidthLabel_->setText(QString::number(state_.shell.speciesNameWidth));
    dataWidthLabel_->setText(QString::number(state_.shell.speciesDataWidth));
    showSample();
    static_cast<CheckListTab*>(checkListTab_)->load();
    optionsLoading_ = false;
}

void OptionsDialog::openOnTab(int tab, bool focusOk) {
    // Loading is skipped while the dialog is visible, which keeps edits not yet confirmed when
    // another command asks for a different tab.
    if (!isVisible()) load();
    // Out-of-range numbers are pulled to the first or last tab: -1 becomes 0, and 20 becomes 7
    // with eight tabs.
    tabs_->setCurrentIndex(std::clamp(tab, 0, tabs_->count() - 1));
    show();
    raise();
    activateWindow();
    // A request for the OK button comes before the search for a control on the page.
    if (focusOk) {
        okButton_->setFocus();
        return;
    }
    // The keys work at once, also when the menu was opened from the
    // keyboard: the first control of the tab shown takes the focus.
    if (focusWidget() != nullptr && focusWidget()->isVisibleTo(this)) return;
    // Reached when no control has the focus, or when the one that has it is on a page now hidden.
    QWidget* page = tabs_->currentWidget();
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // dialog. Of the controls met, the first on this page that takes Tab, is enabled and is shown
    // gets the focus.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    // A page with no such control leaves the focus on OK, so the keyboard still has somewhere to
    // act.
    okButton_->setFocus(Qt::ActiveWindowFocusReason);
}

// Puts a fixed text back when the box holds something the field does not take. The field describes
// the allowed number for both the test and the refusal.
void OptionsDialog::checkLimitBox(QLineEdit* box, const NumberField& field, const char* reset) {
    // The refusal can move the focus and bring this method back in for the same box; the flag
    // makes that second call do nothing.
    if (checking_) return;
    if (numberInField(toCp1250(box->text()), field)) return;
    checking_ = true;
    // The box still holds the refused text at this point, so the call has to come before the
    // reset.
    acceptNumber(platform_.ui, toCp1250(box->text()), field);
    box->setText(QString::fromLatin1(reset));
    box->setFocus();
    checking_ = false;
}

// Serves the previews, the caption and the number boxes from one place. The base class gets the
// event afterwards, so the controls still handle it themselves.
bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click on a layout preview chooses its layout.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 7; ++i)
            if (watched == layoutPreviews_[i]) chooseLayout(i);
        // A click on the Fisher's test caption works the box, as a box's own caption does.
        if (watched == fisherCaption_ && fisherTestBox_->isEnabled()) fisherTestBox_->click();
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == releveDimensionBox_)
            checkLimitBox(releveDimensionBox_, releveLimitField(), "30000");
        if (watched == speciesDimensionBox_) checkLimitBox(speciesDimensionBox_, speciesLimitField(), "5000");
        // The six limit boxes are found by position: k is the LimitKind, and h is 1 for the higher
        // limit.
        for (int k = 0; k < 3; ++k)
            for (int h = 0; h < 2; ++h)
                if (watched == limitBoxes_[k][h]) limitLeft(static_cast<LimitKind>(k), h == 1);
        // The result is not needed here, as a refused size has already been replaced in the box.
        // ok() is the caller that acts on it.
        if (watched == groupSizeBox_) groupSizeTaken();
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialog::confirmLimits() {
    // The texts are passed as they stand in the boxes, changed to code page 1250.
    const TableLimitsParams params{toCp1250(releveDimensionBox_->text()), toCp1250(speciesDimensionBox_->text())};
    // The lambda refers to the local params, so it must have run by the time this method returns.
    runner_([this, &params] { confirmTableLimits(state_, platform_, params); });
}

// Returns true when the box agrees with view_ or its new size was accepted. The comparison comes
// first, so an untouched size passes without being edited again.
bool OptionsDialog::groupSizeTaken() {
    const std::string typed = toCp1250(groupSizeBox_->text());
    if (typed == view_.standardGroupSize || editStandardGroupSize(view_, typed)) return true;
    // Told once; the message's own focus change leaves the box too. The box
    // shows the size kept.
    if (!checking_) {
        checking_ = true;
        // The field depends on the standardisation mode, so the mode in view_ has to be current
        // when the size is checked.
        acceptNumber(platform_.ui, typed, standardGroupSizeField(view_.standardisationMode));
        checking_ = false;
    }
    // Done during a nested call as well. After a refusal the box matches the size kept, so the
    // next check passes unless the user types again.
    groupSizeBox_->setText(fromCp1250(view_.standardGroupSize));
    return false;
}

// Stores the choices and hides the dialog, unless the group size is refused; then nothing is sent
// to the runner and the user returns to the box.
void OptionsDialog::ok() {
    // Return or Esc may close the dialog while the box still has the focus.
    if (!groupSizeTaken()) {
        // The focus is moved only while the dialog is on screen.
        if (isVisible()) groupSizeBox_->setFocus();
        return;
    }
    // The check-list tab stores its own lines as the user picks them.
    view_.checkListFile = settingText(state_, Setting::checkListFile);
    // view_ was filled when the dialog was loaded and does not follow the check-list page. Without
    // this refresh the older path and encoding would go to closeOptions. The encoding counts as on
    // for a number other than zero.
    view_.checkListEncoding = settingNumber(settingText(state_, Setting::checkListEncoding)) != 0;
    runner_([this] { closeOptions(state_, platform_, view_); });
    hide();
}

// Esc and a window close lead here. They store the choices like OK, and a refused group size keeps
// the dialog open for them too.
void OptionsDialog::reject() { ok(); }

}  // namespace kavro::gui
