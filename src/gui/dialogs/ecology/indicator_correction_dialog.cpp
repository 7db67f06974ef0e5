/*
 * Collects the user's choices into CorrectionParams, runs the core commands with them through
 * runner_ and writes the answer into the list and labels. The constructor builds the widgets
 * through helper methods, which must all have run before it ticks the defaults and connects the
 * signals. recalculate and exportAll both pass their result to show, which keeps the last one that
 * was not stopped in result_. copyLines works from that copy, so list rows and result lines must
 * stay in the same order.
 */
#include "gui/dialogs/ecology/indicator_correction_dialog.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// Used when the button is built and again after each export, so that the button names the current
// path.
QString exportCaption(const std::string& path) {
    return QStringLiteral("&Export all dataset to '") + fromCp1250(path) + QStringLiteral("'");
}

}  // namespace

IndicatorCorrectionDialog::IndicatorCorrectionDialog(AppState& state, Platform& platform, Runner runner,
                                                     QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("IndicatorCorrectionDialog"));
    setWindowTitle(QStringLiteral("Correction of Indicator Values"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(speciesOrColumnRow());
    layout->addWidget(analysisFrame());
    layout->addLayout(sizesAndMeasure());
    list_ = new QListWidget(this);
    list_->setFont(fixed);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In a fixed-pitch font the width of 84 letters M gives room for about 84 characters of any
    // kind.
    list_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(84, QLatin1Char('M'))), 260);
    layout->addWidget(list_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(valueGrid(fixed), 1);
    bottom->addLayout(meanOptions());
    bottom->addLayout(buttonColumn());
    layout->addLayout(bottom);

    // Opening: species analysis, fidelity cut level 20, weighted means.
    speciesOption_->setChecked(true);
    // Ticking in code sends no clicked signal, so the number box keeps the 20 it was built with. A
    // later click on either measure option puts 10 there.
    cutOption_->setChecked(true);
    weightedOption_->setChecked(true);
    // Without synoptic columns the range is 1 to 1, so the scroll value is a valid number from 1
    // up in any case.
    scroll_->setRange(1, std::max(1, correctionSynopticColumns(state_)));
    scroll_->setValue(1);
    // Species rows count from 1. With a row outside 1 to speciesRowCount the records are not read
    // and the label stays empty.
    const std::int32_t row = state_.view.currentSpeciesRow;
    if (row >= 1 && row <= state_.table.speciesRowCount)
        species_->setText(fromCp1250(state_.table.speciesRecords[static_cast<std::size_t>(row)].name));
    // Needed once by hand, as the tick above did not send the signal that calls it.
    showAnalysis();

    // Only the label follows here; params() reads the column from the scroll bar itself. The label
    // was built with "1", which matches the value set before this connection.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { column_->setText(QString::number(v)); });
    connect(speciesOption_, &QRadioButton::clicked, this, [this] { showAnalysis(); });
    connect(synopticOption_, &QRadioButton::clicked, this, [this] { showAnalysis(); });
    connect(countOption_, &QRadioButton::clicked, this, [this] {
        numberCaption_->setText(QStringLiteral("No of analysed species:"));
        number_->setText(QStringLiteral("10"));
    });
    connect(cutOption_, &QRadioButton::clicked, this, [this] {
        numberCaption_->setText(QStringLiteral("Phidelity cut level:"));
        number_->setText(QStringLiteral("10"));
    });
}

// The current species' name, or the synoptic column with its scroll bar.
QHBoxLayout* IndicatorCorrectionDialog::speciesOrColumnRow() {
    auto* top = new QHBoxLayout;
    species_ = new QLabel(this);
    QFont bold = species_->font();
    bold.setBold(true);
    species_->setFont(bold);
    top->addWidget(species_, 1);
    columnCaption_ = new QLabel(QStringLiteral("Column:"), this);
    column_ = new QLabel(QStringLiteral("1"), this);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setMinimumWidth(240);
    top->addWidget(columnCaption_);
    top->addWidget(column_);
    top->addWidget(scroll_);
    return top;
}

// The pair has a group box of its own as parent, which makes it exclusive apart from the other
// radio buttons.
QGroupBox* IndicatorCorrectionDialog::analysisFrame() {
    auto* analysis = new QGroupBox(this);
    auto* analysisRow = new QHBoxLayout(analysis);
    speciesOption_ = new QRadioButton(QStringLiteral("Species analysis"), analysis);
    synopticOption_ = new QRadioButton(QStringLiteral("Synoptic column analysis"), analysis);
    analysisRow->addWidget(speciesOption_);
    analysisRow->addWidget(synopticOption_);
    return analysis;
}

// The group sizes and the maximum fidelity beside the measure type.
QHBoxLayout* IndicatorCorrectionDialog::sizesAndMeasure() {
    auto* middle = new QHBoxLayout;
    auto* sizes = new QGridLayout;
    // Hands the value label back through the reference; it shows "-" until show() writes a result.
    const auto sizeRow = [&](int row, const QString& caption, QLabel*& value) {
        sizes->addWidget(new QLabel(caption, this), row, 0);
        value = new QLabel(QStringLiteral("-"), this);
        sizes->addWidget(value, row, 1);
    };
    sizeRow(0, QString::fromUtf8("Number of relevés:"), np_);
    sizeRow(1, QStringLiteral("Total dataset:"), n_);
    sizeRow(2, QStringLiteral("Maximum fidelity:"), fidelity_);
    middle->addLayout(sizes);
    auto* measure = new QGroupBox(QStringLiteral("Measure type "), this);
    auto* measureRow = new QHBoxLayout(measure);
    countOption_ = new QRadioButton(QStringLiteral("Count"), measure);
    cutOption_ = new QRadioButton(QStringLiteral("Fidelity cut level"), measure);
    numberCaption_ = new QLabel(QStringLiteral("Fidelity cut level:"), measure);
    number_ = new QLineEdit(QStringLiteral("20"), measure);
    number_->setMaximumWidth(60);
    // The list type is spelled out because the four pointers have different classes, from which a
    // plain braced list could not deduce one type.
    for (QWidget* w : std::initializer_list<QWidget*>{countOption_, cutOption_, numberCaption_, number_})
        measureRow->addWidget(w);
    middle->addWidget(measure, 1);
    return middle;
}

// The selected species' count, then per indicator the stored value, the
// recalculated one and the count of empty values.
QGridLayout* IndicatorCorrectionDialog::valueGrid(const QFont& fixed) {
    auto* values = new QGridLayout;
    const auto caption = [&](int row, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(fixed);
        values->addWidget(l, row, 0);
    };
    // k is both the array index and the grid column, so the third indicator sits in slot 3 and
    // column 3. Column 0 holds the caption and slot 0 stays null.
    const auto valueRow = [&](int row, std::array<QLabel*, 7>& labels) {
        for (int k = 1; k <= 6; ++k) {
            auto* l = new QLabel(QStringLiteral("-"), this);
            l->setFont(fixed);
            l->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("00.0")) + 6);
            labels[static_cast<std::size_t>(k)] = l;
            values->addWidget(l, row, k);
        }
    };
    auto* selectedCaption = new QLabel(QStringLiteral("Total No. of selected species:"), this);
    selectedCaption->setFont(fixed);
    selected_ = new QLabel(QStringLiteral("-"), this);
    selected_->setFont(fixed);
    values->addWidget(selectedCaption, 0, 0);
    // Spans the six indicator columns, so a long count does not widen the first of them.
    values->addWidget(selected_, 0, 1, 1, 6);
    caption(1, QStringLiteral("Indicator value:"));
    valueRow(1, stored_);
    caption(2, QStringLiteral("Recalculated:"));
    valueRow(2, recalculated_);
    caption(3, QStringLiteral("No. of empty val:"));
    valueRow(3, empty_);
    return values;
}

// Both buttons have the dialog itself as parent, and Qt makes radio buttons with the same parent
// exclusive. One more radio button placed directly on the dialog would join this pair.
QVBoxLayout* IndicatorCorrectionDialog::meanOptions() {
    auto* means = new QVBoxLayout;
    normalOption_ = new QRadioButton(QStringLiteral("Normal"), this);
    weightedOption_ = new QRadioButton(QStringLiteral("Weighted"), this);
    means->addWidget(normalOption_);
    means->addWidget(weightedOption_);
    means->addStretch();
    return means;
}

QVBoxLayout* IndicatorCorrectionDialog::buttonColumn() {
    auto* buttons = new QVBoxLayout;
    auto* recalc = new QPushButton(QStringLiteral("&Recalculation"), this);
    auto* copy = new QPushButton(QStringLiteral("C&opy to clipboard "), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    export_ = new QPushButton(exportCaption(correctionExportPath(state_)), this);
    for (QPushButton* b : {recalc, copy, close, export_}) {
        // Otherwise Enter in the number box could press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(recalc, &QPushButton::clicked, this, &IndicatorCorrectionDialog::recalculate);
    connect(copy, &QPushButton::clicked, this, &IndicatorCorrectionDialog::copyLines);
    connect(export_, &QPushButton::clicked, this, &IndicatorCorrectionDialog::exportAll);
    // Closing also deletes the dialog, because WA_DeleteOnClose is set.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    return buttons;
}

// Hides the widgets of the other mode but leaves their contents, so the chosen column survives a
// switch to species analysis and back.
void IndicatorCorrectionDialog::showAnalysis() {
    const bool synoptic = synopticOption_->isChecked();
    species_->setVisible(!synoptic);
    columnCaption_->setVisible(synoptic);
    column_->setVisible(synoptic);
    scroll_->setVisible(synoptic);
}

// Reads the widgets as they stand and passes the number on as typed, without parsing it. Right
// after opening this gives species analysis, column 1, not by count, "20" and weighted. The column
// is filled in for species analysis too.
CorrectionParams IndicatorCorrectionDialog::params() const {
    CorrectionParams p;
    p.speciesAnalysis = speciesOption_->isChecked();
    p.synopticColumn = scroll_->value();
    p.byCount = countOption_->isChecked();
    p.numberText = toCp1250(number_->text());
    p.weighted = weightedOption_->isChecked();
    return p;
}

// Clears the list in any case. When the result carries a stop reason it returns early, and the
// labels and result_ keep the last full result.
void IndicatorCorrectionDialog::show(const ecology::CorrectionResult& r) {
    list_->clear();
    // The synoptic columns follow the separators as they are now.
    const int columns = std::max(1, correctionSynopticColumns(state_));
    // Lowering the maximum also pulls the value down: at column 8 with 5 columns left the bar
    // moves to 5, and its signal updates the column label.
    scroll_->setMaximum(columns);
    if (r.stop != ecology::CorrectionStop::None) return;
    result_ = r;
    for (const auto& line : r.lines) {
        // Giving list_ as parent appends the item, so row i stands for r.lines[i]. copyLines
        // relies on this; sorting the list would break it.
        auto* item = new QListWidgetItem(fromCp1250(line.text), list_);
        item->setData(Qt::UserRole, line.speciesId);
    }
    species_->setText(fromCp1250(r.speciesName));
    np_->setText(QString::number(r.Np));
    n_->setText(QString::number(r.N));
    fidelity_->setText(QString::fromLatin1(r.maximumFidelity.c_str()));
    selected_->setText(QString::number(r.selectedSpecies));
    for (std::size_t k = 1; k <= 6; ++k) {
        stored_[k]->setText(fromCp1250(r.stored[k]));
        recalculated_[k]->setText(QString::fromLatin1(r.recalculated[k].c_str()));
        empty_[k]->setText(QString::fromLatin1(r.emptyCounts[k].c_str()));
    }
}

// The parameters are read before the command starts, so changes in the widgets meanwhile do not
// affect it. The runner has to finish the lambda before it returns, as r is captured by reference
// and shown right after.
void IndicatorCorrectionDialog::recalculate() {
    ecology::CorrectionResult r;
    const CorrectionParams p = params();
    runner_([&] { r = recalculateCorrection(state_, platform_, p); });
    show(r);
}

void IndicatorCorrectionDialog::copyLines() {
    // Row numbers from 0 in list order, whatever order they were clicked in: picking row 2 and
    // then row 0 gives 0, 2.
    std::vector<int> chosen;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) chosen.push_back(i);
    // A copy, so that taking the species name from the label leaves result_ as the last run stored
    // it.
    ecology::CorrectionResult shown = result_;
    shown.speciesName = toCp1250(species_->text());
    runner_([&] { copyCorrectionLines(platform_, shown, chosen); });
}

void IndicatorCorrectionDialog::exportAll() {
    // Stays empty when the command gives no result; the list and labels are then left alone.
    std::optional<ecology::CorrectionResult> r;
    const CorrectionParams p = params();
    runner_([&] { r = exportCorrection(state_, platform_, p); });
    // Done with or without a result, since the path may have changed during the command.
    export_->setText(exportCaption(correctionExportPath(state_)));
    if (r) show(*r);
}

}  // namespace kavro::gui
