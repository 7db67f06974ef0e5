/*
 * Lets the user preview a comma delimited file, say which columns hold the relevé number, species,
 * layer and cover, and then import it. The file path is fixed at construction. fillPreview reads
 * the file's first lines and puts the number of fields in a label, and importTable later reads
 * that number back from the label, so the label is working state as well as display. The import
 * runs inside the runner, and the window closes only after a successful import.
 */
#include "gui/dialogs/import/csv_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "core/app/app_state.h"
#include "core/import/staged_table.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QLabel* caption(const QString& text, QWidget* parent) {
    return colouredLabel(text, QColor(255, 200, 120), arialFont(8.25, true), parent);
}

}  // namespace

CsvImportDialog::CsvImportDialog(AppState& state, Platform& platform, ImportRunner runner, std::string path,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      path_(std::move(path)) {
    setObjectName(QStringLiteral("CsvImportDialog"));
    // The window is created with new and shown without waiting, so closing it must also free it;
    // no caller keeps the pointer for that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(560);
    auto* layout = bannerDialog(this, 560, QStringLiteral("Comma Delimited File Import (Table Data)"),
                                arialFont(9.75, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 0);
    grid->addWidget(caption(QStringLiteral("File Name:"), this), 0, 0);
    grid->addWidget(colouredLabel(fromCp1250(path_), Qt::white, arialFont(8.25), this), 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Columns:"), this), 1, 0);
    // The count starts at 4, one for each column box, and stays so until a preview reports at
    // least one field.
    columnCountLabel_ = colouredLabel(QStringLiteral("4"), Qt::white, arialFont(8.25, true), this);
    grid->addWidget(columnCountLabel_, 1, 1);
    grid->addWidget(caption(QStringLiteral("List of First Columns"), this), 2, 0, 1, 4);
    previewList_ = new QListWidget(this);
    // A fixed-pitch font keeps characters of successive lines under each other; the style hint
    // picks a typewriter face where Courier New is not installed.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    fixed.setBold(true);
    previewList_->setFont(fixed);
    previewList_->setMinimumHeight(160);
    grid->addWidget(previewList_, 3, 0, 1, 4);

    const QString captions[4] = {QStringLiteral("Column with Relevé Number:"), QStringLiteral("Column with Species Code:"),
                                 QStringLiteral("Column with Layer Code:"), QStringLiteral("Column with Cover Value:")};
    // The boxes start as 1, 2, 3 and 4, the usual order of relevé, species, layer and cover. Box i
    // sits in grid row 4 + i, so the layer box (i = 2) is in row 6, the row its switch is placed
    // in below.
    for (int i = 0; i < 4; ++i) {
        columnBoxes_[static_cast<std::size_t>(i)] = new QLineEdit(QString::number(i + 1), this);
        columnBoxes_[static_cast<std::size_t>(i)]->setFixedWidth(50);
        grid->addWidget(caption(captions[i], this), 4 + i, 1);
        grid->addWidget(columnBoxes_[static_cast<std::size_t>(i)], 4 + i, 2);
    }
    layerSwitch_ = new QCheckBox(this);
    layerSwitch_->setChecked(true);
    grid->addWidget(layerSwitch_, 6, 0, Qt::AlignRight);
    // Switching the layer off hides its box but keeps the text, which importTable still reads;
    // useLayer is what tells the import whether a layer column applies.
    connect(layerSwitch_, &QCheckBox::toggled, this, [this](bool on) { columnBoxes_[2]->setVisible(on); });
    omitFirstLineBox_ = new QCheckBox(QStringLiteral("Omit the first line"), this);
    setCaptionColour(omitFirstLineBox_, Qt::white);
    // Ticked before the signal is connected, so no preview is read at this point; the first one
    // comes from the call at the end of the constructor.
    omitFirstLineBox_->setChecked(true);
    grid->addWidget(omitFirstLineBox_, 8, 1);
    connect(omitFirstLineBox_, &QCheckBox::toggled, this, [this] { fillPreview(); });
    auto* note = colouredLabel(
        QStringLiteral("This window supports an easy import of tables from other database formats. The file prepared "
                       "for import must contain relevé number, species code, (layer code) and cover value (in whole "
                       "percentage numbers 1-100). All other columns will be omitted."),
        Qt::white, arialFont(8.25), this);
    note->setWordWrap(true);
    grid->addWidget(note, 9, 0, 1, 4);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("C&ancel"), this);
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), this);
    go->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(go, &QPushButton::clicked, this, [this] { importTable(); });
    // Must come after the list, the count label and the check box exist, because fillPreview uses
    // all three.
    fillPreview();
}

// Runs at construction and again each time the first-line box changes, since leaving out the first
// line changes what is listed.
void CsvImportDialog::fillPreview() {
    const CsvPreview preview = csvTablePreview(path_, omitFirstLineBox_->isChecked());
    previewList_->clear();
    for (const auto& line : preview.lines) previewList_->addItem(fromCp1250(line));
    // With no fields found, the earlier count stays in the label and importTable goes on using it.
    if (preview.fieldCount > 0) columnCountLabel_->setText(QString::number(preview.fieldCount));
}

void CsvImportDialog::importTable() {
    CsvImportParams params;
    params.path = path_;
    params.options.useLayer = layerSwitch_->isChecked();
    params.options.omitFirstLine = omitFirstLineBox_->isChecked();
    params.fieldCount = columnCountLabel_->text().toInt();
    std::array<std::string, 4> columns;
    for (std::size_t i = 0; i < 4; ++i) columns[i] = toCp1250(columnBoxes_[i]->text());
    // Starting from Refused keeps the window open when the columns are not accepted or the runner
    // does not carry out the command, so the user can correct the entries and try again.
    ImportOutcome outcome = ImportOutcome::Refused;
    // The command writes to local variables by reference, so the runner has to finish it before
    // returning. The column texts go to acceptCsvColumns alone, and importCsvTable is reached only
    // if that returns true.
    runner_([&] {
        if (acceptCsvColumns(platform_.ui, columns, params.fieldCount, params.options))
            outcome = importCsvTable(state_, platform_, params);
    });
    if (outcome == ImportOutcome::Imported) close();
}

}  // namespace kavro::gui
