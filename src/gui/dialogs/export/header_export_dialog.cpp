/*
 * Lets the user pick header fields and a coordinate format, then passes both to exportHeaderData.
 * The list is filled from the state's field table when the window is built, and a list row stands
 * for the field one number higher. exportFile collects the selection, runs the writer through the
 * runner and closes the window only when the writer reports success.
 */
#include "gui/dialogs/export/header_export_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

HeaderExportDialog::HeaderExportDialog(AppState& state, Platform& platform, ExportRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HeaderExportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    auto* layout = bannerDialog(this, 420, QStringLiteral("Header Export Into Text File"), arialFont(9.75, true), 10, 6);
    layout->addWidget(
        colouredLabel(QStringLiteral("Select header field to be exported:"), Qt::white, arialFont(8.25, true), this));
    fieldList_ = new QListWidget(this);
    // Set before the rows are filled, because the loop below may select more than one of them.
    fieldList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const HeaderFieldTable& layoutTable = state.headerFieldTable;
    // Fields are numbered from 1, so entry 0 of the table is passed over and field 1 lands in row
    // 0.
    for (std::int32_t f = 1; f <= layoutTable.fieldCount; ++f) {
        const std::string& name = layoutTable.fields[static_cast<std::size_t>(f)].name;
        auto* item = new QListWidgetItem(fromCp1250(name), fieldList_);
        // Selecting works only because the item was created inside the list. The prefix test is
        // case-sensitive.
        item->setSelected(name.starts_with("Syntax"));
    }
    fieldList_->setMinimumHeight(200);
    layout->addWidget(fieldList_);
    layout->addWidget(colouredLabel(QStringLiteral("LATITUDE, LONGITUDE format:"), Qt::white, arialFont(8.25, true), this));
    decimalDegrees_ = new QRadioButton(QStringLiteral("Format DD.DDDD"), this);
    asStored_ = new QRadioButton(QStringLiteral("Format DDMMSS"), this);
    decimalDegrees_->setChecked(true);
    layout->addWidget(decimalDegrees_);
    layout->addWidget(asStored_);
    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, [this] { exportFile(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

void HeaderExportDialog::exportFile() {
    HeaderExportParams params;
    // Fields are gathered in list order, whatever the order of the clicks: rows 4 and 2 give
    // fields 3 and 5.
    for (int row = 0; row < fieldList_->count(); ++row)
        if (fieldList_->item(row)->isSelected()) params.fields.push_back(row + 1);
    params.decimalDegrees = decimalDegrees_->isChecked();
    // Stays false if the runner does not carry out the work, and the window then remains open with
    // its selection.
    bool written = false;
    runner_([&] { written = exportHeaderData(state_, platform_, params); });
    if (written) accept();
}

}  // namespace kavro::gui
