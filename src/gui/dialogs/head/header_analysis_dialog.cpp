/*
 * Lets the user pick a header field, or the short headers, and shows the resulting analysis in the
 * same list that held the field names. The report is also kept in lines_, which the syntaxon and
 * RTF commands take as input, so those two make sense only after analyse() has succeeded. The
 * buttons follow this order: Continue works first, then gives way to the RTF button. All commands
 * go through the runner, and a run that fails leaves the list unchanged.
 */
#include "gui/dialogs/head/header_analysis_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QFont listFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    return f;
}

// The lowest byte is red: 0x00FF00 gives green, and 0x0000FF gives red, not blue.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

HeaderAnalysisDialog::HeaderAnalysisDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                                           std::optional<std::string> groupName)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HeaderAnalysisDialog"));
    // Kept for the RTF output as well as for the label; the label shows "Colour" when no group
    // name was passed.
    title_.groupName = std::move(groupName);
    constexpr int kWidth = 620;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Header Data Analysis"), arialFont(9.75, true), 10, 6);
    auto* body = new QGridLayout;
    body->setContentsMargins(12, 4, 12, 0);
    const QFont labelFont = arialFont(8.25, true);
    body->addWidget(colouredLabel(QStringLiteral("Analysis for relev\u00e9s:"), Qt::white, labelFont, this), 0, 0);
    colourLabel_ = new QLabel(title_.groupName ? fromCp1250(*title_.groupName) : QStringLiteral("Colour"), this);
    colourLabel_->setObjectName(QStringLiteral("colourLabel"));
    colourLabel_->setAutoFillBackground(true);
    colourLabel_->setAlignment(Qt::AlignCenter);
    colourLabel_->setMinimumWidth(120);
    {
        const auto entries = releveSelectorEntries();
        const int index = state.selectors.releveColourIndex;
        QPalette p = colourLabel_->palette();
        // An index outside the selector entries leaves the label with its normal background
        // instead of reading past the end.
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
            p.setColor(QPalette::Window, rgbColour(entries[static_cast<std::size_t>(index)].colour));
        p.setColor(QPalette::WindowText, Qt::black);
        colourLabel_->setPalette(p);
    }
    body->addWidget(colourLabel_, 0, 1, Qt::AlignLeft);
    body->addWidget(colouredLabel(QStringLiteral("Select header field:"), Qt::white, labelFont, this), 1, 0, 1, 2);
    fieldList_ = new QListWidget(this);
    fieldList_->setObjectName(QStringLiteral("fieldList"));
    fieldList_->setFont(listFont());
    fieldList_->setMinimumHeight(220);
    const HeaderFieldTable& fields = state.headerFieldTable;
    // Fields are numbered from 1 and element 0 is skipped, so field j stands in list row j - 1.
    // The second test guards against a count larger than the vector: with a count of 5 and 4
    // elements, the loop ends after field 3.
    for (std::int32_t j = 1; j <= fields.fieldCount && static_cast<std::size_t>(j) < fields.fields.size(); ++j) {
        const std::string& name = fields.fields[static_cast<std::size_t>(j)].name;
        fieldList_->addItem(fromCp1250(name));
        // The last field named Syntax... is chosen.
        if (name.starts_with("Syntax")) fieldList_->setCurrentRow(j - 1);
    }
    body->addWidget(fieldList_, 2, 0, 1, 2);
    auto* options = new QHBoxLayout;
    shortOption_ = new QRadioButton(QStringLiteral("Short headers"), this);
    longOption_ = new QRadioButton(QStringLiteral("Long headers"), this);
    setCaptionColour(shortOption_, Qt::white);
    setCaptionColour(longOption_, Qt::white);
    longOption_->setChecked(true);
    options->addWidget(shortOption_);
    options->addWidget(longOption_);
    options->addStretch();
    body->addLayout(options, 3, 0, 1, 2);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    rtfButton_ = new QPushButton(QStringLiteral("&Add to selected RTF"), this);
    syntaxonButton_ = new QPushButton(QStringLiteral("&Syntaxon"), this);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    continueButton_ = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    // There is no report yet; analyse() enables the RTF button after a successful run, and the
    // syntaxon button when a suitable field is selected.
    rtfButton_->setEnabled(false);
    syntaxonButton_->setEnabled(false);
    continueButton_->setDefault(true);
    buttons->addWidget(rtfButton_);
    buttons->addWidget(syntaxonButton_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);

    // Short headers need no field, so the list is greyed out while that option is on. Its
    // selection is kept and returns with the long headers.
    connect(shortOption_, &QRadioButton::toggled, this, [this](bool on) { fieldList_->setEnabled(!on); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { analyse(); });
    connect(syntaxonButton_, &QPushButton::clicked, this, [this] { addSyntaxonNames(); });
    connect(rtfButton_, &QPushButton::clicked, this, [this] { addToRtf(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
}

// The list has two roles, field names before the run and report lines after it, and the method
// first finds out which one it has.
void HeaderAnalysisDialog::analyse() {
    QListWidgetItem* current = fieldList_->currentItem();
    // A first row reading "Results:" marks a report, whose row numbers must not be taken for field
    // numbers.
    const bool results = fieldList_->count() > 0 && fieldList_->item(0)->text() == QStringLiteral("Results:");
    // Must be decided now, while the selected row is still a field name; showLines() replaces the
    // names later.
    if (!results && current && current->isSelected() && current->text().startsWith(QStringLiteral("Syntaxon")))
        syntaxonButton_->setEnabled(true);
    // Hiding does not change the checked state, so shortOption_ can still be read below.
    shortOption_->hide();
    longOption_->hide();
    // The list may be disabled from the short headers option, and the report shown in it has to be
    // usable.
    fieldList_->setEnabled(true);
    if (results || fieldList_->count() == 0) return;
    HeaderAnalysisParams params;
    params.shortHeaders = shortOption_->isChecked();
    // Turns the row back into the field number counted from 1: row 0 gives field 1. Zero means
    // that no field is selected.
    params.field = current && current->isSelected() ? fieldList_->row(current) + 1 : 0;
    // Long headers without a field leave nothing to analyse, so the dialog closes as if cancelled.
    if (params.field == 0 && !params.shortHeaders) {
        fieldList_->clear();
        reject();
        return;
    }
    HeaderAnalysisRun run;
    // The run is captured by reference and tested afterwards, so lines_ is replaced only by a
    // finished report.
    runner_([&] { run = runHeaderAnalysis(state_, platform_, params); });
    if (run.status != HeaderAnalysisStatus::Done) return;
    lines_ = std::move(run.lines);
    showLines();
    // The list no longer holds field names, so a second analysis from this window is ruled out.
    continueButton_->setEnabled(false);
    rtfButton_->setEnabled(true);
}

void HeaderAnalysisDialog::addSyntaxonNames() {
    std::optional<std::vector<std::string>> named;
    // The namespace is needed because the member function of the same name would otherwise hide
    // the free one.
    runner_([&] { named = kavro::addSyntaxonNames(state_, platform_, lines_); });
    // No value means the command gave no result or was not carried out; the present report then
    // stays.
    if (!named) return;
    lines_ = std::move(*named);
    showLines();
}

void HeaderAnalysisDialog::addToRtf() {
    bool added = false;
    runner_([&] { added = addHeaderAnalysisToRtf(state_, platform_, lines_, title_); });
    // Only the first report carries the group's title.
    if (added) title_.groupName.reset();
}

// Rebuilds the list from lines_, which stays the source for later commands; the rows are only a
// converted copy.
void HeaderAnalysisDialog::showLines() {
    fieldList_->clear();
    for (const std::string& line : lines_) fieldList_->addItem(fromCp1250(line));
}

void openHeaderAnalysisWindow(QWidget* parent, AppState& state, Platform& platform, const Runner& runner,
                              std::optional<std::string> groupName) {
    // The dialog lives on the stack, which works because exec() returns only after it is closed.
    // It must therefore not be given the delete-on-close attribute.
    HeaderAnalysisDialog dialog(state, platform, runner, parent, std::move(groupName));
    centreOnScreen(&dialog);
    dialog.exec();
}

}  // namespace kavro::gui
