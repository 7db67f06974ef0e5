/*
 * Shows the characters found in a text file with their percentages, lets the user correct them,
 * and builds the table on Continue. The dialog works on its own copy, values_, which
 * editCoverValue() changes and importTable() passes on with the untouched text_. List items carry
 * their index into values_, as the sorted list has an order of its own.
 */
#include "gui/dialogs/import/text_import_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

// values_ is copied from the member text_, since the parameter has been moved from by then. This
// relies on text_ being declared before values_ in the class.
TextImportDialog::TextImportDialog(AppState& state, Platform& platform, ImportRunner runner, TextImport text,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      text_(std::move(text)),
      values_(text_.pending.coverValues) {
    setObjectName(QStringLiteral("TextImportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(300);
    auto* layout = bannerDialog(this, 300, QStringLiteral("Text File Import"), arialFont(9.75, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addWidget(colouredLabel(QStringLiteral("List of found cover values with expected values:"), Qt::white,
                                  arialFont(8.25, true), this));
    coverList_ = new QListWidget(this);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    coverList_->setFont(fixed);
    // Sorting by item text means that a row on screen is not an index into values_.
    coverList_->setSortingEnabled(true);
    coverList_->setMinimumHeight(220);
    body->addWidget(coverList_);
    body->addWidget(colouredLabel(QStringLiteral("Double click on selected line for value change."), Qt::white,
                                  arialFont(8.25), this));
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* go = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    go->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(go);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(go, &QPushButton::clicked, this, [this] { importTable(); });
    connect(coverList_, &QListWidget::itemDoubleClicked, this, [this] { editCoverValue(); });
    for (std::size_t k = 0; k < values_.size(); ++k) addItem(k);
}

void TextImportDialog::addItem(std::size_t row) {
    auto* item = new QListWidgetItem(fromCp1250(coverValueItem(values_[row])));
    // Stores the index before the item enters the sorted list, so it stays right wherever the item
    // lands.
    item->setData(Qt::UserRole, static_cast<int>(row));
    coverList_->addItem(item);
}

// A missing selection, a cancelled box or a refused number leaves both value and item as they
// were.
void TextImportDialog::editCoverValue() {
    QListWidgetItem* item = coverList_->currentItem();
    if (!item) return;
    const auto row = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
    const auto answer = platform_.ui.inputBox("Cover value for character '" + std::string(1, values_[row].character) + "'",
                                              "COVER DEFINITION", offeredNumber(values_[row].percent));
    if (!answer) return;
    const auto value = acceptNumber(platform_.ui, *answer, NumberField("Cover value", 0, 100));
    if (!value) return;
    values_[row].percent = *value;
    // The new text can move the item to another row, but its stored index still leads to the same
    // character.
    item->setText(fromCp1250(coverValueItem(values_[row])));
}

// The runner must complete the call before it returns, as outcome is read next. Any result but
// Imported keeps the dialog open with the edited values.
void TextImportDialog::importTable() {
    ImportOutcome outcome = ImportOutcome::Refused;
    runner_([&] { outcome = importTextTable(state_, platform_, text_, values_); });
    if (outcome == ImportOutcome::Imported) close();
}

}  // namespace kavro::gui
