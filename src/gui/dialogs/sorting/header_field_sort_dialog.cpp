#include "gui/dialogs/sorting/header_field_sort_dialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/dialogs/sorting/colour_options.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr WindowPositionSetting kPosition{Setting::form20bLeft, Setting::form20bTop};

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

}  // namespace

Form20b::Form20b(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form20b"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 360;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Sort Relev\u00e9s by Selected Header Field"),
                                arialFont(9.75, true), 10, 6);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Sort Relev"))) label6_ = l;
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(whiteLabel(QStringLiteral("Select header field:"), this));
    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setMinimumHeight(160);
    body->addWidget(list1_);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(whiteLabel(QStringLiteral("Length"), this));
    text1_ = new QLineEdit(QStringLiteral("???"), this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFixedWidth(48);
    text1_->installEventFilter(this);
    lengthRow->addWidget(text1_);
    lengthRow->addWidget(whiteLabel(QStringLiteral("characters"), this));
    lengthRow->addStretch();
    body->addLayout(lengthRow);
    check3_ = colouredCheck(QStringLiteral("Sort"), Qt::white, this);
    check1_ = colouredCheck(QStringLiteral("Separators"), Qt::white, this);
    check2_ = colouredCheck(QStringLiteral("Add first characters to the short head"), Qt::white, this);
    check3_->setChecked(true);
    check1_->setChecked(true);
    body->addWidget(check3_);
    body->addWidget(check1_);
    body->addWidget(check2_);
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    cancelAndContinue(this, command1_, command2_, QStringLiteral("C&ontinue >>>"));
    command1_->setObjectName(QStringLiteral("Command1"));
    command2_->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(command1_);
    buttons->addStretch();
    buttons->addWidget(command2_);
    layout->addLayout(buttons);

    connect(check1_, &QCheckBox::toggled, this, [this](bool on) { text1_->setEnabled(on); });
    connect(check3_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) check1_->setChecked(false);
        check1_->setVisible(on);
    });
    connect(list1_, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(command1_, &QPushButton::clicked, this, &QWidget::close);
    connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Load: the fields, the first "Syntax..." field chosen, the remembered place.
    const HeaderFieldChoice choice = headerFieldChoice(state_);
    for (const std::string& name : choice.names) list1_->addItem(fromCp1250(trimRight(name)));
    if (choice.preselected > 0) list1_->setCurrentRow(choice.preselected - 1);
    adjustSize();
    mover(this, 2, kPosition, state_, platform_);
}

void Form20b::List1_Click() {
    const int row = list1_->currentRow();
    if (row < 0) return;
    limit_ = headerFieldLength(state_, row + 1);
    text1_->setText(QString::number(limit_));
}

bool Form20b::Text1_LostFocus() {
    // Before any field is chosen no length is known, and nothing is refused.
    if (limit_ <= 0) return true;
    const double value = Val(toCp1250(text1_->text()));
    if (value >= 1 && value <= limit_) return true;
    text1_->setText(QString::number(limit_));
    platform_.ui.messageBox("String length is out of range", MsgButtons::Ok, MsgIcon::Critical, "WARNING");
    text1_->setFocus();
    return false;
}

bool Form20b::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_ && event->type() == QEvent::FocusOut) Text1_LostFocus();
    return QDialog::eventFilter(watched, event);
}

HeaderSortParams Form20b::params() const {
    HeaderSortParams p;
    p.field = list1_->currentRow() + 1;
    p.length = static_cast<std::int32_t>(Val(toCp1250(text1_->text())));
    p.sort = check3_->isChecked();
    p.separators = check1_->isChecked();
    p.toShortHeaders = check2_->isChecked();
    return p;
}

void Form20b::Command2_Click() {
    if (list1_->count() == 0) return;
    const HeaderSortParams p = params();
    runner_([&] { result_ = sortByHeaderData(state_, p, platform_); });
    close();
}

void Form20b::closeEvent(QCloseEvent* event) {
    storePosition(this, kPosition, state_);
    QDialog::closeEvent(event);
}

}  // namespace kavro::gui
