/*
 * Builds a borderless, modeless options window with eight pages and carries its choices into the
 * settings. Opening it while hidden copies the settings into view_ and the controls; the controls
 * edit view_, and ok() hands it to closeOptions through the runner. Table limits take a separate
 * path, applied at once by their own button. The check-list page stores its choices itself, so
 * ok() reads those back before it passes view_ on. An event filter checks number boxes as they
 * lose the focus, and a short timer raises optionsArmed_ half a second after loading.
 */
#include "gui/dialogs/options/form57.h"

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

// The label's font is copied, made bold and set again, which keeps its family and size.
QLabel* heading(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Without wrapping, a long paragraph would force the page to the width of its text.
QLabel* wrapped(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// A stored limit outside its range is shown as the setting's default. This changes what is shown
// and leaves the stored value alone.
QString shownLimit(const AppState& state, Setting id) {
    return settingInRange(state, id) ? fromCp1250(settingText(state, id))
                                     : fromCp1250(std::string(settingSpec(id).defaultValue));
}

}  // namespace

// Builds the window without loading view_; load() does that when the dialog is opened. The pages
// must be added before tabHeader() runs, because it makes one button for each tab it finds.
Form57::Form57(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form57"));
    setWindowIcon(QIcon(iconFrame(0)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    // Title strip; it moves the borderless window.
    auto* image3 = new QLabel(this);
    image3->setPixmap(bannerPicture(900, 24));
    image3->setFixedHeight(24);
    image3->setScaledContents(true);
    auto* label44 = new QLabel(QStringLiteral("Options"), image3);
    label44->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label44->setGeometry(8, 0, 200, 24);
    auto* drag = new CaptionDrag(this);
    // The title label covers part of the strip, so both are watched and the window can be dragged
    // by either.
    drag->watch(image3);
    drag->watch(label44);
    layout->addWidget(image3);

    sstab1_ = new QTabWidget(this);
    // The tabs stand in two rows of four; a tab bar cannot wrap, so the
    // header is our own and the widget's bar stays hidden.
    sstab1_->tabBar()->hide();
    sstab1_->setDocumentMode(true);
    const QString captions[] = {QStringLiteral("Fidelity Measures"),      QStringLiteral("Synoptic Tables"),
                                QStringLiteral("Display Parameters"),     QStringLiteral("Separators"),
                                QStringLiteral("General"),                QStringLiteral("Export"),
                                QStringLiteral("External Program Paths"), QStringLiteral("Check List Import ")};
    // The order of these calls fixes the tab numbers that openOnTab() takes, from 0 for the
    // fidelity measures to 7 for the check list. It has to match the captions.
    sstab1_->addTab(fidelityTab(), captions[0]);
    sstab1_->addTab(synopticTab(), captions[1]);
    sstab1_->addTab(displayTab(), captions[2]);
    sstab1_->addTab(separatorsTab(), captions[3]);
    sstab1_->addTab(generalTab(), captions[4]);
    sstab1_->addTab(exportTab(), captions[5]);
    sstab1_->addTab(pathsTab(), captions[6]);
    checkListTab_ = new CheckListTab(state_, platform_);
    sstab1_->addTab(checkListTab_, captions[7]);
    layout->addWidget(tabHeader());
    sstab1_->setCurrentIndex(2);
    tabButtons_->button(2)->setChecked(true);
    auto* pages = new QFrame(this);
    pages->setFrameShape(QFrame::StyledPanel);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(6, 6, 6, 6);
    pagesLayout->addWidget(sstab1_);
    layout->addWidget(pages, 1);

    command1_ = new QPushButton(QStringLiteral("&OK"), this);
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &Form57::ok);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(buttons);

    // Only set up here. load() starts it, and closing() stops it if the dialog goes away before it
    // fires.
    timer1_.setSingleShot(true);
    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, [this] { optionsArmed_ = true; });
    resize(940, 560);
}

// Builds the visible tab buttons in place of the hidden tab bar. The button ids equal the tab
// indexes, which lets the signals below be joined directly.
QWidget* Form57::tabHeader() {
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
    for (int i = 0; i < sstab1_->count(); ++i) {
        auto* button = new QPushButton(sstab1_->tabText(i), header);
        button->setCheckable(true);
        // The buttons can be reached with the Tab key, but a mouse click does not give them the
        // focus.
        button->setFocusPolicy(Qt::TabFocus);
        tabButtons_->addButton(button, i);
        // Four to a row: tab 5 lands in row 1, column 1.
        grid->addWidget(button, i / 4, i % 4);
    }
    // A click turns the page, and a page turned from code checks its button. The two do not chase
    // each other, since idClicked comes from clicks and not from setChecked().
    connect(tabButtons_, &QButtonGroup::idClicked, sstab1_, &QTabWidget::setCurrentIndex);
    connect(sstab1_, &QTabWidget::currentChanged, this, [this](int i) {
        if (QAbstractButton* b = tabButtons_->button(i)) b->setChecked(true);
    });
    return header;
}

QWidget* Form57::generalTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(QStringLiteral("Find species/relevés function")));
    v->addWidget(wrapped(QStringLiteral(
        "In header data display, a match in any part of the header data is counted as a match. In standard table "
        "display, you have the option of matching the first part of the species name or any part of the name.")));
    auto* frame1 = new QGroupBox;
    auto* fv = new QVBoxLayout(frame1);
    option1_[0] = new QRadioButton(QStringLiteral("Search string must match beginning of species name"));
    option1_[1] = new QRadioButton(QStringLiteral("Search string can match any part of species name"));
    for (int i = 0; i < 2; ++i) {
        fv->addWidget(option1_[i]);
        // The option's index is the value kept: 0 for the beginning of the name, 1 for any part.
        // The button being switched off is ignored, or it could overwrite the new choice.
        connect(option1_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) view_.findFunction = i;
        });
    }
    v->addWidget(frame1);
    v->addWidget(heading(QStringLiteral("Dimensions of the program")));
    v->addWidget(wrapped(QStringLiteral(
        "KAVRO is predefined to handle a maximum of 30 000 releves and 5 000 species. It is possible to increase the "
        "maximum number of releves to 1 000 000 and the maximum number of speices to 15 000.")));
    auto* form = new QFormLayout;
    text5_ = new QLineEdit(QStringLiteral("30000"));
    text6_ = new QLineEdit(QStringLiteral("5000"));
    // The filter checks the range when the user leaves a box, so half-typed numbers raise no
    // message.
    text5_->installEventFilter(this);
    text6_->installEventFilter(this);
    form->addRow(QStringLiteral("Relevés:"), text5_);
    form->addRow(QStringLiteral("Species:"), text6_);
    v->addLayout(form);
    command7_ = new QPushButton(QStringLiteral("&Confirmation"));
    connect(command7_, &QPushButton::clicked, this, &Form57::confirmLimits);
    auto* h = new QHBoxLayout;
    h->addWidget(command7_);
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
    return page;
}

// Fills the dialog from the settings, discarding what view_ held. view_ must be read before
// showView() puts it in the controls. The limits, export file, contrast and column widths are
// taken from state_ directly.
void Form57::load() {
    optionsLoading_ = true;
    optionsArmed_ = false;
    centreOnScreen(this);
    view_ = readOptionsView(state_);
    showView();
    text5_->setText(shownLimit(state_, Setting::releveDimension));
    text6_->setText(shownLimit(state_, Setting::speciesDimension));
    label6_->setText(fromCp1250(state_.shell.rtfExportFile));
    hscroll1_->setValue(state_.shell.backgroundContrast);
    label26_->setText(QString::number(state_.shell.speciesNameWidth));
    label8_->setText(QString::number(state_.shell.speciesDataWidth));
    showSample();
    // The check-list page keeps no part of view_ and reads its settings afresh here.
    static_cast<CheckListTab*>(checkListTab_)->load();
    timer1_.start();
    optionsLoading_ = false;
}

void Form57::openOnTab(int tab, bool focusOk) {
    // An open dialog is not loaded again, so choices not yet stored survive a second call.
    if (!isVisible()) load();
    // A number outside the range goes to the nearest tab: with eight tabs, 9 opens tab 7 and -1
    // opens tab 0.
    sstab1_->setCurrentIndex(std::clamp(tab, 0, sstab1_->count() - 1));
    show();
    raise();
    activateWindow();
    if (focusOk) command1_->setFocus();
}

// Both ends of the range are allowed. For the relevé box 1000000 passes, while 1000001 brings the
// message and puts 30000 back.
void Form57::checkLimitBox(QLineEdit* box, double low, double high, const char* reset) {
    // The message takes the focus and may cause another FocusOut, which must not open a second
    // message.
    if (checking_) return;
    const double v = settingNumber(toCp1250(box->text()));
    if (v >= low && v <= high) return;
    checking_ = true;
    // The dialog is created to stay above other windows. It gives that up while the message is
    // open, so as not to cover it.
    platform_.ui.setTopmost("Form57", false);
    platform_.ui.messageBox("The value exceeds limits!", MsgButtons::Ok, MsgIcon::Critical, "WARNING");
    platform_.ui.setTopmost("Form57", true);
    box->setText(QString::fromLatin1(reset));
    box->setFocus();
    checking_ = false;
}

// Handles clicks and focus changes of the watched controls, then passes the event on so that the
// control still does its own work.
bool Form57::eventFilter(QObject* watched, QEvent* event) {
    // A click on a layout preview chooses its layout.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 7; ++i)
            if (watched == picture6_[i]) chooseLayout(i);
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == text5_) checkLimitBox(text5_, 30000, 1000000, "30000");
        if (watched == text6_) checkLimitBox(text6_, 5000, 15000, "5000");
        // The first index is the LimitKind and the second is 0 for the lower and 1 for the higher
        // box.
        for (int k = 0; k < 3; ++k)
            for (int h = 0; h < 2; ++h)
                if (watched == limitBoxes_[k][h]) limitLeft(static_cast<LimitKind>(k), h == 1);
        // A size outside (0, 100) is never kept: the box shows the size again.
        if (watched == text7_ && !editStandardGroupSize(view_, toCp1250(text7_->text())))
            text7_->setText(fromCp1250(view_.standardGroupSize));
    }
    return QDialog::eventFilter(watched, event);
}

void Form57::confirmLimits() {
    const TableLimitsParams params{toCp1250(text5_->text()), toCp1250(text6_->text())};
    // params is a local caught by reference, so the runner has to finish the command before this
    // method returns.
    runner_([this, &params] { confirmTableLimits(state_, platform_, params); });
}

void Form57::ok() {
    // The check-list tab stores its own lines as the user picks them.
    view_.checkListFile = settingText(state_, Setting::checkListFile);
    // view_ dates from load(), so the path and encoding are refreshed first; otherwise
    // closeOptions would be given the old ones. A number other than zero means encoding is on.
    view_.checkListEncoding = settingNumber(settingText(state_, Setting::checkListEncoding)) != 0;
    runner_([this] { closeOptions(state_, platform_, view_); });
    closing();
    hide();
}

// Esc and closing the window arrive here, so leaving the dialog by them stores the choices as
// well.
void Form57::reject() { ok(); }

// Stopping the timer matters: if it fired after the dialog was hidden, optionsArmed_ would be
// raised again.
void Form57::closing() {
    optionsArmed_ = false;
    timer1_.stop();
}

}  // namespace kavro::gui
