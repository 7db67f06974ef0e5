#include "gui/dialogs/data_import/species_data_import_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/import/staged_table.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

int boxNumber(const QLineEdit* box) { return wholeNumber(Val(toCp1250(box->text()))); }

QFont fixedFont(bool bold = false) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(bold);
    return f;
}

QComboBox* colourBox(QWidget* parent, bool withAll) {
    auto* box = new QComboBox(parent);
    for (const auto& entry : speciesSelectorEntries()) box->addItem(fromCp1250(entry.name), entry.colour);
    if (withAll) {
        box->addItem(QStringLiteral("-----"), 0);
        box->addItem(QStringLiteral("all"), 0);
    }
    return box;
}

QLabel* white(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = colouredLabel(text, Qt::white, arialFont(8.25, bold), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

Form39::Form39(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("Form39"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(640);
    auto* layout = bannerDialog(this, 640, QStringLiteral("Species Data from External File"), arialFont(9.75, true), 10, 4);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    list2_ = new QListWidget(this);
    list2_->setFont(fixedFont());
    list2_->setFixedHeight(24);
    list2_->setEnabled(false);
    list1_ = new QListWidget(this);
    list1_->setFont(fixedFont());
    list1_->setMinimumHeight(170);
    body->addWidget(list2_);
    body->addWidget(list1_);
    connect(list1_, &QListWidget::currentRowChanged, this, [this] { refreshPreviews(true, true); });

    const QString defaults[5] = {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("25"), QStringLiteral("30"), {}};
    for (int i = 0; i < 5; ++i) texts_[static_cast<std::size_t>(i)] = new QLineEdit(defaults[i], this);
    for (int i = 0; i < 4; ++i) {
        texts_[static_cast<std::size_t>(i)]->setFixedWidth(40);
        connect(texts_[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i] {
            const int first = boxNumber(texts_[static_cast<std::size_t>(i / 2 * 2)]);
            const int last = boxNumber(texts_[static_cast<std::size_t>(i / 2 * 2 + 1)]);
            if (0 < first && first < last) refreshPreviews(i < 2, i >= 2);
        });
    }
    auto* ranges = new QHBoxLayout;
    auto rangeFrame = [this](const QString& title, const QString& note, QLineEdit* first, QLineEdit* last, QLabel*& preview) {
        auto* frame = new QGroupBox(title, this);
        frame->setStyleSheet(QStringLiteral("QGroupBox { color: white }"));
        auto* grid = new QGridLayout(frame);
        grid->addWidget(white(note, frame), 0, 0, 1, 2);
        grid->addWidget(white(QStringLiteral("First character:"), frame), 1, 0);
        grid->addWidget(first, 1, 1);
        grid->addWidget(white(QStringLiteral("Last character:"), frame), 2, 0);
        grid->addWidget(last, 2, 1);
        grid->addWidget(white(QStringLiteral("Value:"), frame), 3, 0);
        preview = colouredLabel(QString(), Qt::yellow, fixedFont(true), frame);
        grid->addWidget(preview, 3, 1);
        return frame;
    };
    ranges->addWidget(rangeFrame(QStringLiteral("Parameters for species selection  "),
                                 QStringLiteral("Define range of species name.\nSpecies name"), texts_[0], texts_[1], label8_));
    ranges->addWidget(rangeFrame(QStringLiteral("Species information  "),
                                 QStringLiteral("Define range of Species data information to be added into the table."),
                                 texts_[2], texts_[3], label12_));
    body->addLayout(ranges);

    combo1_ = colourBox(this, false);
    combo2_ = colourBox(this, true);
    combo3_ = colourBox(this, true);
    option3_ = new QRadioButton(QStringLiteral("Mark"), this);
    option4_ = new QRadioButton(QStringLiteral("Import data for"), this);
    for (auto* o : {option3_, option4_}) o->setStyleSheet(QStringLiteral("color: white"));
    option4_->setChecked(true);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(option3_);
    colourRow->addWidget(combo2_);
    colourRow->addWidget(white(QStringLiteral("species with the value"), this));
    colourRow->addWidget(texts_[4]);
    colourRow->addWidget(white(QStringLiteral("with the colour"), this));
    colourRow->addWidget(combo1_);
    body->addLayout(colourRow);
    body->addWidget(white(QStringLiteral("This option selects species by defined colour, if the value field will be the "
                                         "same as in the external file. The 'Species data' field will not be filled."),
                          this));
    auto* dataRow = new QHBoxLayout;
    dataRow->addWidget(option4_);
    dataRow->addWidget(combo3_);
    dataRow->addWidget(white(QStringLiteral("species"), this));
    dataRow->addStretch();
    body->addLayout(dataRow);
    body->addWidget(white(QStringLiteral("The program will import selected species information for all species of the table "
                                         "found in opened external file. This information will appear in the 'Species "
                                         "data' field."),
                          this));
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* go = new QPushButton(QStringLiteral("&Continue >>>"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(go, &QPushButton::clicked, this, [this] { Command1_Click(); });

    combo1_->setCurrentIndex(state_.selectors.speciesColourIndex);
    combo2_->setCurrentIndex(0);
    combo3_->setCurrentIndex(0);
    std::optional<std::string> chosen;
    runner_([&] { chosen = chooseSpeciesInfoFile(state_, platform_); });
    if (!chosen) return;
    const SpeciesDataParams stored = storedSpeciesDataParams(state_);
    texts_[0]->setText(QString::number(stored.nameRange.first));
    texts_[1]->setText(QString::number(stored.nameRange.last));
    texts_[2]->setText(QString::number(stored.valueRange.first));
    texts_[3]->setText(QString::number(stored.valueRange.last));
    combo1_->setCurrentIndex(stored.paintColour);
    combo2_->setCurrentIndex(stored.speciesChoice);
    combo3_->setCurrentIndex(stored.dataChoice);
    setPath(*chosen);
}

void Form39::setPath(const std::string& path) {
    path_ = path;
    const auto bytes = readWholeFile(path_);
    fileLines_ = bytes ? infoFileLines(*bytes) : std::vector<std::string>{};
    list1_->clear();
    for (const auto& line : fileLines_) list1_->addItem(fromCp1250(line));
    list2_->clear();
    list2_->addItem(fromCp1250(rulerLine(fileLines_.empty() ? 0 : fileLines_.back().size())));
    if (!fileLines_.empty()) list1_->setCurrentRow(0);
    refreshPreviews(true, true);
}

void Form39::refreshPreviews(bool name, bool value) {
    const int row = list1_->currentRow();
    if (row < 0 || row >= static_cast<int>(fileLines_.size())) return;
    const SpeciesDataParams p = params();
    const std::string& line = fileLines_[static_cast<std::size_t>(row)];
    if (name) label8_->setText(fromCp1250(rangeCut(line, p.nameRange)));
    if (value) label12_->setText(fromCp1250(rangeCut(line, p.valueRange)));
}

SpeciesDataParams Form39::params() const {
    SpeciesDataParams p;
    p.path = path_;
    p.nameRange = {boxNumber(texts_[0]), boxNumber(texts_[1])};
    p.valueRange = {boxNumber(texts_[2]), boxNumber(texts_[3])};
    p.colourMode = option3_->isChecked();
    p.value = toCp1250(texts_[4]->text());
    p.paintColour = combo1_->currentIndex();
    p.speciesChoice = combo2_->currentIndex();
    p.dataChoice = combo3_->currentIndex();
    return p;
}

void Form39::Command1_Click() {
    platform_.ui.setTopmost("Form39", false);
    const SpeciesDataParams p = params();
    ImportOutcome outcome = ImportOutcome::Refused;
    runner_([&] { outcome = importSpeciesData(state_, platform_, p); });
    if (outcome != ImportOutcome::Imported || p.colourMode) return;
    if (!form58_) form58_ = new Form58(state_, platform_, runner_, this);
    form58_->species()->clear();
    for (std::int32_t r = 1; r <= state_.table.shownSpeciesCount; ++r) {
        auto* item = new QListWidgetItem(fromCp1250(speciesDataItem(state_, r)));
        item->setData(Qt::UserRole, r);
        form58_->species()->addItem(item);
    }
    form58_->show();
    form58_->raise();
}

Form58::Form58(AppState& state, Platform& platform, ImportRunner runner, Form39* importDialog)
    : QDialog(importDialog, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      form39_(importDialog) {
    setObjectName(QStringLiteral("Form58"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(640);
    auto* layout = bannerDialog(this, 640, QStringLiteral("New Species Data"), arialFont(9.75, true), 10, 4);
    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(12, 4, 12, 0);
    list2_ = new QListWidget(this);
    list2_->setFont(fixedFont(true));
    list1_ = new QListWidget(this);
    list1_->setFont(fixedFont(true));
    for (auto* l : {list2_, list1_}) l->setMinimumHeight(260);
    lists->addWidget(list2_);
    lists->addWidget(list1_);
    layout->addLayout(lists);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    auto* option1 = new QRadioButton(QStringLiteral("Sort alphabetically"), this);
    option2_ = new QRadioButton(QStringLiteral("Sort by priority"), this);
    for (auto* o : {option1, option2_}) {
        o->setStyleSheet(QStringLiteral("color: white"));
        bottom->addWidget(o);
    }
    option1->setChecked(true);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(list2_, &QListWidget::currentRowChanged, this, [this] { List2_Click(); });
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    list2_->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The table shows the new texts at once.
        runner_([] {});
        if (form39_) form39_->close();
        close();
    });
}

void Form58::List2_Click() {
    list1_->clear();
    QListWidgetItem* item = list2_->currentItem();
    if (!item || !form39_) return;
    const auto row = static_cast<std::int32_t>(item->data(Qt::UserRole).toInt());
    const SpeciesDataParams p = form39_->params();
    const auto bytes = readWholeFile(p.path);
    if (!bytes) return;
    const std::string name = trim(state_.table.speciesRecords[row].name);
    for (const auto& c : speciesCandidates(infoFileLines(*bytes), p.nameRange, name, option2_->isChecked())) {
        auto* candidate = new QListWidgetItem(fromCp1250(c.text));
        candidate->setData(Qt::UserRole, static_cast<qlonglong>(c.line));
        list1_->addItem(candidate);
    }
}

void Form58::List1_DblClick() {
    QListWidgetItem* species = list2_->currentItem();
    QListWidgetItem* candidate = list1_->currentItem();
    if (!species || !candidate || !form39_) return;
    const auto row = static_cast<std::int32_t>(species->data(Qt::UserRole).toInt());
    const auto line = candidate->data(Qt::UserRole).toLongLong();
    const SpeciesDataParams p = form39_->params();
    runner_([&] { takeSpeciesDataLine(state_, p, row, line); });
    species->setText(fromCp1250(speciesDataItem(state_, row)));
}

void Form58::clearSelectedSpecies() {
    QListWidgetItem* species = list2_->currentItem();
    if (!species) return;
    const auto row = static_cast<std::int32_t>(species->data(Qt::UserRole).toInt());
    runner_([&] { clearSpeciesData(state_, row); });
    species->setText(fromCp1250(speciesDataItem(state_, row)));
}

bool Form58::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list2_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        clearSelectedSpecies();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
