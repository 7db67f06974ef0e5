/*
 * Builds a modal, frameless dialog that analyses one column of the synoptic table: thresholds go
 * in as text, refresh() turns them into three species lists with summary values, and the user can
 * then mark listed species or open the export dialog. The row builders create the widgets that the
 * rest of the constructor fills, so they run first. Work on the shared state_ mostly goes through
 * runner_, in callables that capture locals by reference. Thresholds are checked before a
 * computation uses them, and done() stores them when the dialog ends.
 */
#include "gui/dialogs/synoptic/constancy_column_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/platform/number_entry.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/synoptic/species_lists_export_dialog.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

constexpr int kWidth = 900;

// The ranges are those their fields take (constancyThresholdField): a
// threshold of 0 leaves out only what is 0.
const char* const kFieldCaptions[] = {"Fidelity threshold:", "Frequency threshold (0\xE2\x80\x93" "100 %):",
                                      "Cover threshold (0\xE2\x80\x93" "100 %):", "Minimum freq. (0\xE2\x80\x93" "100 %):"};

// Calls back on Enter in a watched field and swallows that key press. It is a child of the object
// given as parent, so the dialog that installs it also deletes it, and the callback may keep a
// pointer to that dialog.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast below is valid only after this check, since a KeyPress event is a QKeyEvent.
        // Key_Return is the main key and Key_Enter the one on the keypad, so both are tested.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;  // Enter in the field does not press a button
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(9, true), parent);
}

// Starts blank; the minimum width keeps an empty label visible as a box and the row steady while
// short values come and go.
QLabel* valueLabel(QWidget* parent) {
    auto* l = colouredLabel(QString(), QColor(255, 255, 192), arialFont(9, true), parent);
    l->setMinimumWidth(70);
    return l;
}

}  // namespace

// Widgets first, then their contents, then the signals: columnBar_ is connected only after its
// range is set, so setting the range cannot call chooseColumn() too early. The runner argument is
// moved from, so the body must use runner_.
ConstancyColumnDialog::ConstancyColumnDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ConstancyColumnDialog"));
    setModal(true);
    setMinimumWidth(kWidth);
    auto* layout = toolBanner(this, kWidth, QStringLiteral("Analysis of Constancy Columns in Synoptic Table"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    layout->addLayout(body);

    // Must precede speciesLists(), which places fields_[3] among its options: all four fields are
    // created here.
    body->addLayout(thresholdRow());
    body->addLayout(speciesLists());
    body->addWidget(colouredLabel(
        QStringLiteral("Select a list of species to be marked in an appropriate list window first..."),
        QColor(255, 255, 128), arialFont(8, false), this));
    body->addLayout(summaryRow());
    body->addLayout(columnAndButtons());

    // Thresholds and options from the settings; the columns numbered afresh.
    const ConstancyThresholdTexts texts = constancyThresholds(state_);
    fields_[0]->setText(fromCp1250(texts.fidelity));
    fields_[1]->setText(fromCp1250(texts.frequency));
    fields_[2]->setText(fromCp1250(texts.cover));
    fields_[3]->setText(fromCp1250(texts.minimumShare));
    include_->setChecked(texts.includeDiagnostic);
    references_->setChecked(texts.showReferences);
    // setup_ holds the column count for the scroll bar and the relevé counts for chooseColumn(),
    // so it is fetched before both. It is read straight afterwards, so runner_ has to finish the
    // callable before returning.
    runner_([&] { setup_ = constancyColumnSetup(state_); });
    // Columns count from 1. Seven columns give the range 1 to 7; none gives 1 to 1 rather than an
    // end below the start.
    columnBar_->setRange(1, std::max(1, setup_.columns));
    columnBar_->setPageStep(1);
    // Called directly because the bar is not connected yet; it fills in the column number and the
    // relevé count.
    chooseColumn(1);

    auto* enter = new EnterFilter(this, [this] { applyThresholds(); });
    fields_[0]->installEventFilter(enter);
    fields_[1]->installEventFilter(enter);
    connect(columnBar_, &QScrollBar::valueChanged, this, [this](int v) { chooseColumn(v); });
    adjustSize();
    move(x(), y());
}

// The three thresholds in a row; the fourth field, the minimum frequency,
// stands with the options under the lists.
QHBoxLayout* ConstancyColumnDialog::thresholdRow() {
    auto* thresholds = new QHBoxLayout;
    for (int k = 0; k < 4; ++k) {
        fields_[static_cast<std::size_t>(k)] = new QLineEdit(QStringLiteral("0"), this);
        fields_[static_cast<std::size_t>(k)]->setMaximumWidth(70);
        if (k == 3) continue;
        thresholds->addWidget(whiteLabel(QString::fromUtf8(kFieldCaptions[k]), this));
        thresholds->addWidget(fields_[static_cast<std::size_t>(k)]);
        thresholds->addSpacing(16);
    }
    thresholds->addStretch();
    return thresholds;
}

// Diagnostic, constant and dominant species side by side, each with its
// count and its marking colour.
QGridLayout* ConstancyColumnDialog::speciesLists() {
    const std::string measure = state_.fidelityButtonCaption;
    const QString tips[] = {
        QStringLiteral("Fidelity (") + fromCp1250(measure) + QStringLiteral(")... species name... layer..."),
        QStringLiteral("Frequency (%)... species name... layer..."),
        QStringLiteral("Frequency (%) for cover values higher than the threshold... species name... layer...")};
    const char* headings[] = {"Diagnostic species", "Constant species", "Dominant species"};
    auto* grid = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto* heading = new QHBoxLayout;
        heading->addWidget(colouredLabel(QString::fromLatin1(headings[k]), QColor(255, 192, 128), arialFont(9, true), this));
        counts_[i] = valueLabel(this);
        counts_[i]->setText(QStringLiteral("0"));
        heading->addWidget(counts_[i]);
        heading->addStretch();
        grid->addLayout(heading, 0, k);
        lists_[i] = new QListWidget(this);
        lists_[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lists_[i]->setFont(QFont(QStringLiteral("Courier New"), 9));
        lists_[i]->setToolTip(tips[k]);
        lists_[i]->setMinimumHeight(k == 0 ? 320 : 220);
        // The first list spans grid rows 1 and 2, while the other two end at row 1 and leave row 2
        // to the options. The marking buttons of all three then line up in row 3.
        grid->addWidget(lists_[i], 1, k, k == 0 ? 2 : 1, 1);
        colours_[i] = new QComboBox(this);
        for (const PaletteRow& row : colourPalette()) {
            // The palette colour keeps red in its lowest byte and blue in its third, so 0xFF8000
            // becomes red 0, green 128, blue 255. Reading it as the usual RGB order would swap red
            // and blue.
            const std::int32_t c = row.speciesColour;
            colours_[i]->addItem(QString::fromLatin1(row.name.data(), static_cast<int>(row.name.size())),
                                 QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
        // The stored index is forced into the palette, so -1 selects the first colour and a value
        // past the end the last one.
        colours_[i]->setCurrentIndex(std::clamp(state_.selectors.speciesColourIndex, 0, kPaletteColours - 1));
        auto* mark = new QPushButton(QStringLiteral("&Mark in the table"), this);
        // k is captured by value: each button has to keep its own list number after the loop has
        // moved on.
        connect(mark, &QPushButton::clicked, this, [this, k] { markSelected(k); });
        auto* marking = new QHBoxLayout;
        marking->addWidget(mark);
        marking->addWidget(colours_[i]);
        grid->addLayout(marking, 3, k);
    }
    include_ = new QCheckBox(QStringLiteral("Include diagnostic species"), this);
    references_ = new QCheckBox(QStringLiteral("Show references"), this);
    auto* options = new QVBoxLayout;
    options->addWidget(include_);
    options->addWidget(references_);
    options->addLayout(fieldRow(whiteLabel(QString::fromUtf8(kFieldCaptions[3]), this), fields_[3]));
    grid->addLayout(options, 2, 1, 1, 2);
    setCaptionColour(include_, Qt::white);
    setCaptionColour(references_, Qt::white);
    return grid;
}

QHBoxLayout* ConstancyColumnDialog::summaryRow() {
    auto* summary = new QHBoxLayout;
    releves_ = valueLabel(this);
    averageSpecies_ = valueLabel(this);
    positiveFidelity_ = valueLabel(this);
    sharpness_ = valueLabel(this);
    const QString sharpnessTip =
        QStringLiteral("One plus the sum of the fidelity of the diagnostic species, divided by the average species number.");
    const std::pair<const char*, QLabel*> values[] = {{"No. of relev\xC3\xA9s:", releves_},
                                                      {"Aver. species No.:", averageSpecies_},
                                                      {"Aver. positive fidelity:", positiveFidelity_},
                                                      {"Sharpness:", sharpness_}};
    for (const auto& [caption, label] : values) {
        auto* name = whiteLabel(QString::fromUtf8(caption), this);
        summary->addWidget(name);
        summary->addWidget(label);
        // The sharpness row is found by its label pointer, not by position, so the pairs above can
        // be reordered without moving the tip to another value.
        if (label == sharpness_) {
            name->setToolTip(sharpnessTip);
            label->setToolTip(sharpnessTip);
        }
    }
    summary->addStretch();
    return summary;
}

// The synoptic column and its scroll bar, then Export, Cancel and Refresh.
QHBoxLayout* ConstancyColumnDialog::columnAndButtons() {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(whiteLabel(QStringLiteral("Column:"), this));
    columnLabel_ = valueLabel(this);
    columnLabel_->setText(QStringLiteral("1"));
    bottom->addWidget(columnLabel_);
    columnBar_ = new QScrollBar(Qt::Horizontal, this);
    columnBar_->setMinimumWidth(240);
    bottom->addWidget(columnBar_);
    bottom->addStretch();
    export_ = new QPushButton(QStringLiteral("&Export"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* refreshButton = new QPushButton(QStringLiteral("&Refresh"), this);
    for (QPushButton* b : {export_, cancel, refreshButton}) {
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // these three.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(export_, &QPushButton::clicked, this, [this] { exportLists(); });
    return bottom;
}

// Takes the widgets as they stand, so a text may be no number. refresh(), applyThresholds() and
// exportLists() call thresholdsTaken() first, while done() replaces bad texts itself.
ConstancyThresholdTexts ConstancyColumnDialog::thresholds() const {
    ConstancyThresholdTexts t;
    t.fidelity = toCp1250(fields_[0]->text());
    t.frequency = toCp1250(fields_[1]->text());
    t.cover = toCp1250(fields_[2]->text());
    t.minimumShare = toCp1250(fields_[3]->text());
    t.includeDiagnostic = include_->isChecked();
    t.showReferences = references_->isChecked();
    return t;
}

bool ConstancyColumnDialog::thresholdsTaken() {
    // The index ties a field to its rule: 0 fidelity, 1 frequency, 2 cover, 3 minimum frequency.
    // kFieldCaptions and the arrays in done() follow the same order, so a change to one must be
    // made in all.
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        if (acceptNumber(platform_.ui, toCp1250(fields_[k]->text()), constancyThresholdField(k))) continue;
        fields_[k]->setFocus();
        fields_[k]->selectAll();
        return false;
    }
    return true;
}

// Computes nothing: the three averages are blanked because they belong to the column analysed
// before. The lists, their counts and analysis_ stay until refresh() runs.
void ConstancyColumnDialog::chooseColumn(int column) {
    columnLabel_->setText(QString::number(column));
    const auto c = static_cast<std::size_t>(column);
    // releves is indexed by the column number itself, with no shift to a zero base; a column past
    // its end shows 0.
    releves_->setText(QString::number(c < setup_.releves.size() ? setup_.releves[c] : 0));
    averageSpecies_->clear();
    positiveFidelity_->clear();
    sharpness_->clear();
}

// Leaves the lists and analysis_ untouched if a field is refused or constancyParams() yields
// nothing. Otherwise it replaces both, and an analysis without a result leaves the lists empty.
void ConstancyColumnDialog::refresh() {
    if (!thresholdsTaken()) return;
    const std::optional<ConstancyColumnParams> params = constancyParams(thresholds(), columnBar_->value());
    if (!params) return;
    // Stays empty unless the callable assigns it, so the test after the clearing also covers a
    // computation that did not get that far.
    std::optional<ConstancyColumn> result;
    runner_([&] { result = refreshConstancyColumn(state_, *params); });
    analysis_ = result;
    for (QListWidget* l : lists_) l->clear();
    if (!result) return;
    // Same order as lists_ and counts_: diagnostic, constant, dominant.
    const std::vector<SpeciesLine>* lines[] = {&result->diagnostic, &result->constant, &result->dominant};
    for (std::size_t k = 0; k < 3; ++k) {
        for (const SpeciesLine& line : *lines[k]) {
            auto* item = new QListWidgetItem(fromCp1250(line.text), lists_[k]);
            // The species id travels with the item, so markSelected() never has to read it back
            // out of the displayed text.
            item->setData(Qt::UserRole, line.speciesId);
        }
        counts_[k]->setText(QString::number(lines[k]->size()));
    }
    averageSpecies_->setText(fromCp1250(summaryText(result->averageSpecies)));
    // When averagePositiveFidelity tests false the label reads Empty; the other two values go to
    // summaryText() without such a check.
    positiveFidelity_->setText(result->averagePositiveFidelity ? fromCp1250(summaryText(result->averagePositiveFidelity))
                                                               : QStringLiteral("Empty"));
    sharpness_->setText(fromCp1250(summaryText(result->sharpness)));
}

// Gathers the ids in list order and deselects each row on the way, so no row stays selected after
// marking. With nothing selected the call is still made, with an empty vector.
void ConstancyColumnDialog::markSelected(int list) {
    const auto k = static_cast<std::size_t>(list);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < lists_[k]->count(); ++i) {
        QListWidgetItem* item = lists_[k]->item(i);
        if (!item->isSelected()) continue;
        item->setSelected(false);
        ids.push_back(item->data(Qt::UserRole).toInt());
    }
    // The box was filled in the order of colourPalette(), so its index is also the palette index.
    const int colour = colours_[k]->currentIndex();
    runner_([&] { markAnalysedSpecies(state_, ids, colour); });
}

// Checks all four fields, though Enter is caught in only two, so a bad cover value also stops it.
// The lists shown here are not recomputed; that takes refresh().
void ConstancyColumnDialog::applyThresholds() {
    if (!thresholdsTaken()) return;
    const ConstancyThresholdTexts t = thresholds();
    runner_([&] { applyConstancyThresholds(state_, t); });
}

// Refreshes first so that the lists behind the export dialog match the thresholds and column
// handed to it. That dialog receives the values of this moment, and exec() blocks until it is
// closed, which lets it live on the stack.
void ConstancyColumnDialog::exportLists() {
    if (!thresholdsTaken()) return;
    refresh();
    SpeciesListsExportDialog dialog(state_, platform_, runner_, thresholds(), columnBar_->value(), setup_.columns, this);
    centreOnScreen(&dialog);
    dialog.exec();
}

// Cancel and Escape both end here through reject(), so leaving the dialog keeps the thresholds
// rather than discarding them.
void ConstancyColumnDialog::done(int result) {
    ConstancyThresholdTexts t = thresholds();
    // A field that is not a number keeps the threshold stored before.
    const ConstancyThresholdTexts stored = constancyThresholds(state_);
    // Each text is judged alone: with "abc" as fidelity and "40" as frequency, the stored fidelity
    // is kept and 40 is taken. No message appears and closing is not held up.
    std::string* typed[] = {&t.fidelity, &t.frequency, &t.cover, &t.minimumShare};
    const std::string* kept[] = {&stored.fidelity, &stored.frequency, &stored.cover, &stored.minimumShare};
    for (std::size_t k = 0; k < 4; ++k)
        if (!numberInField(*typed[k], constancyThresholdField(k))) *typed[k] = *kept[k];
    runner_([&] { storeConstancyThresholds(state_, platform_, t); });
    QDialog::done(result);
}

}  // namespace kavro::gui
