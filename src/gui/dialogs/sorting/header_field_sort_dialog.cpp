/*
 * Lets the user pick a header field and a length, then sorts by them, sets separators or fills the
 * short headers. Choosing a row runs showFieldLength, which stores the field's length in limit_
 * and shows it; checkLength puts that value back when the typed one is refused. Rows count from 0
 * but fields from 1, so each call into the core adds 1. The window's place is read from the
 * settings on opening and stored again in done().
 */
#include "gui/dialogs/sorting/header_field_sort_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Used both by mover in the constructor and by storePosition in done(), so that the place stored
// is the one read next time.
constexpr WindowPositionSetting kPosition{Setting::headerFieldSortDialogLeft, Setting::headerFieldSortDialogTop};

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

}  // namespace

HeaderFieldSortDialog::HeaderFieldSortDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HeaderFieldSortDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 360;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Sort Relev\u00e9s by Selected Header Field"),
                                arialFont(9.75, true), 10, 6);
    // Picks the title out of the labels that exist so far, which is why it runs before the dialog
    // adds its own. The prefix must match the title given above; if that text changes, titleLabel_
    // is no longer set here.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Sort Relev"))) titleLabel_ = l;
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(whiteLabel(QStringLiteral("Select header field:"), this));
    fieldList_ = new QListWidget(this);
    fieldList_->setObjectName(QStringLiteral("fieldList"));
    fieldList_->setMinimumHeight(160);
    body->addWidget(fieldList_);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(whiteLabel(QStringLiteral("Length"), this));
    lengthBox_ = new QLineEdit(QStringLiteral("???"), this);
    lengthBox_->setObjectName(QStringLiteral("lengthBox"));
    lengthBox_->setFixedWidth(48);
    lengthBox_->installEventFilter(this);
    lengthRow->addWidget(lengthBox_);
    lengthRow->addWidget(whiteLabel(QStringLiteral("characters"), this));
    lengthRow->addStretch();
    body->addLayout(lengthRow);
    sortBox_ = colouredCheck(QStringLiteral("Sort"), Qt::white, this);
    separatorsBox_ = colouredCheck(QStringLiteral("Separators"), Qt::white, this);
    shortHeadBox_ = colouredCheck(QStringLiteral("Add first characters to the short head"), Qt::white, this);
    sortBox_->setChecked(true);
    separatorsBox_->setChecked(true);
    body->addWidget(sortBox_);
    body->addWidget(separatorsBox_);
    body->addWidget(shortHeadBox_);
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    cancelAndContinue(this, cancelButton_, continueButton_, QStringLiteral("C&ontinue >>>"));
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);

    // The length matters only with separators. A disabled box also tells sortAndClose to skip the
    // length check.
    connect(separatorsBox_, &QCheckBox::toggled, this, [this](bool on) { lengthBox_->setEnabled(on); });
    // Switching Sort off unticks Separators, whose own signal then disables the length box, and
    // hides it. Switching Sort on again shows Separators still unticked, so the length box stays
    // disabled until the user ticks it.
    connect(sortBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) separatorsBox_->setChecked(false);
        separatorsBox_->setVisible(on);
    });
    connect(fieldList_, &QListWidget::currentRowChanged, this, [this] { showFieldLength(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(continueButton_, &QPushButton::clicked, this, [this] { sortAndClose(); });

    // Load: the fields, the first "Syntax..." field chosen, the remembered place.
    const HeaderFieldChoice choice = headerFieldChoice(state_);
    for (const std::string& name : choice.names) fieldList_->addItem(fromCp1250(trimRight(name)));
    // preselected counts from 1, so 3 selects row 2; 0 means no field. The row signal is already
    // connected, so this also fills in limit_ and the length box.
    if (choice.preselected > 0) fieldList_->setCurrentRow(choice.preselected - 1);
    adjustSize();
    mover(this, 2, kPosition, state_, platform_);
}

void HeaderFieldSortDialog::showFieldLength() {
    const int row = fieldList_->currentRow();
    // The row is -1 while nothing is selected; the length box then keeps its text.
    if (row < 0) return;
    limit_ = headerFieldLength(state_, row + 1);
    lengthBox_->setText(QString::number(limit_));
}

bool HeaderFieldSortDialog::checkLength() {
    // Before any field is chosen no length is known, and nothing is refused.
    if (limit_ <= 0) return true;
    // The allowed range depends on the chosen field, so it is built anew for each check.
    const NumberField field = headerSortLengthField(state_, fieldList_->currentRow() + 1);
    const std::string typed = toCp1250(lengthBox_->text());
    if (numberInField(typed, field)) return true;
    // The typed text was copied above, so the box can be reset first while acceptNumber still gets
    // what the user entered. If the focus leaves the box again during that call, the filter checks
    // the restored length and not the refused text.
    lengthBox_->setText(QString::number(limit_));
    acceptNumber(platform_.ui, typed, field);
    lengthBox_->setFocus();
    return false;
}

bool HeaderFieldSortDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lengthBox_ && event->type() == QEvent::FocusOut) checkLength();
    return QDialog::eventFilter(watched, event);
}

// The length is passed on as text, not as a number. With no row selected, field becomes 0, since
// currentRow() is then -1.
HeaderSortParams HeaderFieldSortDialog::params() const {
    HeaderSortParams p;
    p.field = fieldList_->currentRow() + 1;
    p.length = toCp1250(lengthBox_->text());
    p.sort = sortBox_->isChecked();
    p.separators = separatorsBox_->isChecked();
    p.toShortHeaders = shortHeadBox_->isChecked();
    return p;
}

void HeaderFieldSortDialog::sortAndClose() {
    // With no fields to sort by, Continue does nothing and the dialog stays open.
    if (fieldList_->count() == 0) return;
    // Enter presses Continue without leaving the box.
    if (lengthBox_->isEnabled() && !checkLength()) return;
    const HeaderSortParams p = params();
    // p is captured by reference, so the command has to run before the runner returns. The dialog
    // closes whatever result_ holds.
    runner_([&] { result_ = sortByHeaderData(state_, p, platform_); });
    close();
}

// Closing the visible window ends up here too, because QDialog answers a close with reject(),
// which calls done(). The position is stored first, while the window is still on the screen.
void HeaderFieldSortDialog::done(int result) {
    storePosition(this, kPosition, state_);
    QDialog::done(result);
}

}  // namespace kavro::gui
