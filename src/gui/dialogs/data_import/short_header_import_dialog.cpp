/*
 * A frameless dialog that moves short header text from a range of source positions to a range of
 * destination positions. A chosen path goes through setPath() into path_, which doubles as the
 * "file is usable" flag: preview and import do nothing while it is empty, and both clear it when
 * the file is turned down. Each edit of a position box is first checked, and put back if need be,
 * and then the preview is rebuilt from the file. The import reads the same boxes again together
 * with the relevé colour.
 */
#include "gui/dialogs/data_import/short_header_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/import/staged_table.h"
#include "core/platform/number_entry.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// A box's position; the boxes hold only positions they take.
int boxNumber(const QLineEdit* box) {
    // Text that is no whole number from 1 to 6 gives 0, which lies outside the range and so cannot
    // be mistaken for a real position.
    return static_cast<int>(numberInField(toCp1250(box->text()), NumberField("", 1, 6).wholeOnly()).value_or(0));
}

}  // namespace

ShortHeaderImportDialog::ShortHeaderImportDialog(AppState& state, Platform& platform, ImportRunner runner,
                                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ShortHeaderImportDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(420);
    auto* layout = bannerDialog(this, 420, QStringLiteral("Import Short Headers"), arialFont(9.75, true), 10, 6);
    auto* body = new QGridLayout;
    body->setContentsMargins(12, 4, 12, 0);
    fileLabel_ = colouredLabel(QString(), Qt::white, arialFont(8.25), this);
    fileLabel_->setWordWrap(true);
    body->addWidget(fileLabel_, 0, 0, 1, 4);
    previewList_ = new QListWidget(this);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    previewList_->setFont(fixed);
    // Disabled because the list is for looking at only; its lines cannot be selected.
    previewList_->setEnabled(false);
    previewList_->setMinimumHeight(190);
    body->addWidget(previewList_, 1, 0, 1, 4);
    body->addWidget(colouredLabel(QStringLiteral("For relevés:"), Qt::white, arialFont(8.25, true), this), 2, 0);
    releveColourBox_ = new QComboBox(this);
    for (const auto& entry : releveSelectorEntries()) releveColourBox_->addItem(fromCp1250(entry.name), entry.colour);
    releveColourBox_->addItem(QStringLiteral("All"), 0);
    // Index 8 is "All" as long as releveSelectorEntries() supplies eight entries, which take 0 to
    // 7. importHeaders() tests for the same 8, so the two must change together with the number of
    // entries.
    releveColourBox_->setCurrentIndex(8);
    body->addWidget(releveColourBox_, 2, 1);
    body->addWidget(colouredLabel(QStringLiteral("Source positions"), Qt::white, arialFont(8.25, true), this), 3, 0, 1, 2);
    body->addWidget(colouredLabel(QStringLiteral("Destination positions"), Qt::white, arialFont(8.25, true), this), 3, 2, 1, 2);
    // In the order positions() reads them: source first and last, then destination first and last.
    const QString defaults[4] = {QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("6")};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(defaults[i], this);
        box->setFixedWidth(40);
        positionBoxes_[static_cast<std::size_t>(i)] = box;
        auto* row = new QHBoxLayout;
        row->addWidget(colouredLabel(i % 2 == 0 ? QStringLiteral("First pos.") : QStringLiteral("Last pos."), Qt::white,
                                     arialFont(8.25), this));
        row->addWidget(box);
        // The row comes from i % 2 and the column from i / 2 * 2. Box 0 lands in row 4, column 0
        // and box 1 beneath it in row 5; boxes 2 and 3 take the same rows in column 2, under the
        // destination heading.
        body->addLayout(row, 4 + i % 2, i / 2 * 2, 1, 2);
        // Connected after the default text is set, so building the boxes triggers no check. The
        // check runs before the preview, which therefore sees the corrected position.
        connect(box, &QLineEdit::textChanged, this, [this, i] {
            checkPosition(i + 1);
            showPreview();
        });
    }
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    auto* open = new QPushButton(QStringLiteral("&Open"), this);
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), this);
    auto* closeButton = new QPushButton(QStringLiteral("C&lose"), this);
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { openFile(); });
    connect(go, &QPushButton::clicked, this, [this] { importHeaders(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

ShortHeaderPositions ShortHeaderImportDialog::positions() const {
    return {boxNumber(positionBoxes_[0]), boxNumber(positionBoxes_[1]), boxNumber(positionBoxes_[2]),
            boxNumber(positionBoxes_[3])};
}

// Takes n from 1 to 4, one more than the array index. The allowed range comes from
// shortHeaderPositionField(), which is given all four current positions, the one just typed
// included.
void ShortHeaderImportDialog::checkPosition(int n) {
    // setText() below emits textChanged at once and would lead straight back here; checking_ stops
    // that. The bounds on n keep the array index within 0 to 3.
    if (checking_ || n < 1 || n > 4) return;
    QLineEdit* box = positionBoxes_[static_cast<std::size_t>(n - 1)];
    const std::string typed = toCp1250(box->text());
    const NumberField field = shortHeaderPositionField(n, positions());
    if (numberInField(typed, field)) return;
    checking_ = true;
    // The box goes back to its end of the range, then the user hears why.
    box->setText(n % 2 == 1 ? QStringLiteral("1") : QStringLiteral("6"));
    // Passes the text saved before the reset, because the box itself already holds 1 or 6 and
    // would give nothing to complain about. checking_ is still set, so a change made while the
    // message is up is not checked.
    acceptNumber(platform_.ui, typed, field);
    checking_ = false;
}

void ShortHeaderImportDialog::setPath(const std::string& path) {
    path_ = path;
    fileLabel_->setText(fromCp1250(path_));
    showPreview();
}

void ShortHeaderImportDialog::openFile() {
    std::optional<std::string> chosen;
    runner_([&] { chosen = chooseShortHeaderFile(state_, platform_); });
    // With no file chosen, the previous path and its preview stay as they are.
    if (chosen) setPath(*chosen);
}

void ShortHeaderImportDialog::showPreview() {
    if (path_.empty()) return;
    const ShortHeaderPositions p = positions();
    // Positions that do not form a valid set leave the last good preview standing, since the list
    // is cleared only after this test.
    if (!p.valid()) return;
    previewList_->clear();
    const auto bytes = readWholeFile(path_);
    if (!bytes) return;
    const ShortHeaderPreview preview = shortHeaderPreview(*bytes, p);
    for (const auto& line : preview.lines) previewList_->addItem(fromCp1250(line));
    if (preview.badLine > 0) {
        // The path is dropped before the message appears, so a preview requested meanwhile stops
        // at the empty path. The lines already listed stay visible, but the import is blocked
        // until another file is opened.
        path_.clear();
        fileLabel_->clear();
        platform_.ui.messageBox("The file has incorrect structure!", MsgButtons::Ok, MsgIcon::Information, "Program Info");
    }
}

void ShortHeaderImportDialog::importHeaders() {
    if (path_.empty()) return;
    ShortHeaderParams params;
    params.path = path_;
    params.positions = positions();
    // "All" becomes -1; any other choice is passed on as its index in the box, not as the colour
    // stored with the item.
    params.colour = releveColourBox_->currentIndex() == 8 ? -1 : releveColourBox_->currentIndex();
    // Starts as Cancelled so that the path survives if the import never runs. Only Refused clears
    // it; after any other outcome the same file can be imported again.
    ImportOutcome outcome = ImportOutcome::Cancelled;
    runner_([&] { outcome = importShortHeaders(state_, platform_, params); });
    if (outcome == ImportOutcome::Refused) {
        path_.clear();
        fileLabel_->clear();
    }
}

}  // namespace kavro::gui
