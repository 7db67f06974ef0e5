/*
 * Shows the species lists of one column as a drawn preview and exports them for that column or for
 * all. Thresholds and column are fixed at construction; the bold thresholds and options are read
 * from the widgets by params() each time. preview() computes the lists, lays them out for the
 * current scroll position and draws them into a label, then fits the scroll bar to the result.
 * exportColumns() redraws the preview and hands the same kind of parameters to the export.
 */
#include "gui/dialogs/synoptic/species_lists_export_dialog.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/canvas/table_canvas.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr int kWidth = 760;
constexpr int kPreviewHeight = 320;

// Both the measuring and the drawing in preview() use this font; with two different ones the
// computed layout would not fit the text drawn. The fixed pitch lets the width of one M stand for
// any character.
QFont previewFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(9.75);
    return f;
}

}  // namespace

SpeciesListsExportDialog::SpeciesListsExportDialog(AppState& state, Platform& platform, Runner runner,
                                                   const ConstancyThresholdTexts& thresholds, std::int32_t column,
                                                   std::int32_t columns, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)), thresholds_(thresholds), column_(column) {
    setObjectName(QStringLiteral("SpeciesListsExportDialog"));
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Export of Diagnostic, Constant and Dominant Species"),
                                arialFont(12, true), 10, 6);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    layout->addLayout(body);
    std::pair<std::string, std::string> bold;
    // Supplies the first two bold thresholds, so it has to run before the fields are built from
    // them.
    runner_([&] { bold = openSpeciesListsExport(state_); });

    auto* grid = new QGridLayout;
    const QColor orange(255, 192, 128);
    const char* rows[] = {"Diagnostic species", "Constant species", "Dominant species"};
    // The dominant row shows the minimum frequency, not the cover threshold. Its bold threshold
    // starts at 100 each time, while the other two come from the state.
    const std::string shown[] = {thresholds.fidelity, thresholds.frequency, thresholds.minimumShare};
    const QString boldTexts[] = {fromCp1250(bold.first), fromCp1250(bold.second), QStringLiteral("100")};
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(colouredLabel(QString::fromLatin1(rows[k]), orange, arialFont(9, true), this), k, 0);
        grid->addWidget(colouredLabel(QStringLiteral("Threshold value: ") + fromCp1250(shown[k]), Qt::white,
                                      arialFont(9, false), this),
                        k, 1);
        grid->addWidget(colouredLabel(QStringLiteral("Threshold value (Bold text style) >"), Qt::white, arialFont(9, false), this),
                        k, 2);
        bold_[static_cast<std::size_t>(k)] = new QLineEdit(boldTexts[k], this);
        bold_[static_cast<std::size_t>(k)]->setMaximumWidth(60);
        grid->addWidget(bold_[static_cast<std::size_t>(k)], k, 3);
    }
    body->addLayout(grid);
    const char* captions[] = {"Display layers", "Display values", "Sort within layers", "Sort alphabetically", "Compact form"};
    const bool defaults[] = {false, false, true, true, true};
    auto* optionRow = new QHBoxLayout;
    for (int k = 0; k < 5; ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(captions[k]), this);
        box->setChecked(defaults[k]);
        box->setStyleSheet(QStringLiteral("color: white"));
        optionRow->addWidget(box);
        options_[static_cast<std::size_t>(k)] = box;
    }
    body->addLayout(optionRow);
    auto* previewRow = new QHBoxLayout;
    preview_ = new QLabel(this);
    preview_->setFixedSize(kWidth - 50, kPreviewHeight);
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    preview_->setStyleSheet(QStringLiteral("background: black"));
    scroll_ = new QScrollBar(Qt::Vertical, this);
    previewRow->addWidget(preview_);
    previewRow->addWidget(scroll_);
    body->addLayout(previewRow);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    auto* previewButton = new QPushButton(QStringLiteral("&Preview"), this);
    // The upper number is at least 1, so a table without columns still reads 1-1.
    exportAll_ = new QPushButton(QStringLiteral("Export Clusters %1-%2").arg(1).arg(std::max(1, columns)), this);
    export_ = new QPushButton(QStringLiteral("&Export"), this);
    for (QPushButton* b : {close, previewButton, exportAll_, export_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);
    // Without an RTF export file neither export can write anything.
    const bool file = !state_.shell.rtfExportFile.empty();
    export_->setEnabled(file);
    exportAll_->setEnabled(file);

    // Sorting within layers depends on alphabetical sorting: clearing the latter also clears and
    // disables the former. Ticking it again only enables the box, and its old tick does not
    // return.
    connect(options_[3], &QCheckBox::toggled, this, [this](bool on) {
        if (!on) options_[2]->setChecked(false);
        options_[2]->setEnabled(on);
    });
    // Connected after the fields got their first texts, so opening the dialog stores nothing. Only
    // the diagnostic and constant fields are stored; each edit passes on both texts as typed.
    for (int k = 0; k < 2; ++k)
        connect(bold_[static_cast<std::size_t>(k)], &QLineEdit::textChanged, this, [this] {
            const std::string d = toCp1250(bold_[0]->text()), c = toCp1250(bold_[1]->text());
            runner_([&] { storeBoldThresholds(state_, d, c); });
        });
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { preview(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(true); });
    connect(export_, &QPushButton::clicked, this, [this] { exportColumns(false); });
    connect(exportAll_, &QPushButton::clicked, this, [this] { exportColumns(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    // Comes last because it reads the options, the bold fields, the scroll bar and the label. The
    // label has a fixed size, so its width is already right before the dialog is shown.
    preview();
}

// The numbered options follow the order of the captions in the constructor, so moving a caption
// means changing the indices here and in the toggle handler.
SpeciesExportParams SpeciesListsExportDialog::params(bool allColumns) const {
    SpeciesExportParams p;
    p.thresholds = thresholds_;
    p.column = column_;
    p.allColumns = allColumns;
    p.options.showLayers = options_[0]->isChecked();
    p.options.showValues = options_[1]->isChecked();
    p.options.sortWithinLayers = options_[2]->isChecked();
    p.options.alphabetical = options_[3]->isChecked();
    p.options.compact = options_[4]->isChecked();
    p.boldDiagnostic = toCp1250(bold_[0]->text());
    p.boldConstant = toCp1250(bold_[1]->text());
    p.boldDominant = toCp1250(bold_[2]->text());
    return p;
}

// Always draws the dialog's own column, even ahead of an export of all. If there is no analysis or
// a bold threshold is not accepted, it returns early and the earlier picture and scroll range
// remain.
void SpeciesListsExportDialog::preview(bool tell) {
    const SpeciesExportParams p = params(false);
    std::optional<ConstancyColumn> a;
    runner_([&] { a = speciesListsOf(state_, p); });
    if (!a) return;
    std::optional<SpeciesListOptions> typed = previewBoldThresholds(p);
    // Asked for by the Preview button: the thresholds are taken again with access to the user
    // interface, and this result replaces the quiet one.
    if (tell) runner_([&] { typed = acceptBoldThresholds(platform_.ui, p); });
    if (!typed) return;
    const SpeciesListOptions& o = *typed;
    const QFontMetrics metrics(previewFont());
    DisplayList d = speciesListsPreview(*a, column_, o, preview_->width(), metrics.horizontalAdvance(QLatin1Char('M')),
                                        metrics.height(), scroll_->value());
    // The full height is saved for the scroll range before the drawing is cut to the height of the
    // label.
    const int height = d.height;
    d.height = preview_->height();
    preview_->setPixmap(QPixmap::fromImage(TableCanvas::render(d, previewFont())));
    // The range follows the drawing, whatever its height, so its end can be scrolled into view.
    const QSignalBlocker block(scroll_);
    // A drawing 1000 high with a line height of 15 gives the range 0 to 695 (1000 - 320 + 15), a
    // single step of 20 and a page step of 100. One of 200 gives 0, so nothing scrolls. Signals
    // are blocked because a shrinking range can change the value, which would call preview() again
    // from within itself.
    scroll_->setRange(0, std::max(0, height - preview_->height() + metrics.height()));
    scroll_->setSingleStep(std::max(1, height / 50));
    scroll_->setPageStep(std::max(1, height / 10));
}

// The parameters are gathered anew because preview() builds its own for a single column. The
// export call is made even when the preview returned early.
void SpeciesListsExportDialog::exportColumns(bool allColumns) {
    preview();
    const SpeciesExportParams p = params(allColumns);
    runner_([&] { exportSpeciesLists(state_, platform_, p); });
}

}  // namespace kavro::gui
