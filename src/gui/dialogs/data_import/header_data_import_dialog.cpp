#include "gui/dialogs/data_import/header_data_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "gui/dialogs/options/checklist_tab.h"

namespace kavro::gui {

namespace {
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }
}  // namespace

Form68::Form68(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form68"));
    setWindowTitle(QStringLiteral("Header Data Import"));
    auto* v = new QVBoxLayout(this);
    label1_ = new QLabel(QStringLiteral(" Header Data Import (Step 1/2)"));
    label1_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(label1_);
    v->addWidget(new QLabel(QStringLiteral("Header data")));
    auto* label16 = new QLabel(qt(
        "Additional information about relev\xE9s (samples) can be saved into two text files with defined structure (see "
        "on-line help). TURBOVEG will export these files automatically with the same name as table file. However, the "
        "user can append header data from the other file. Headers will be connected with relev\xE9s by 'Relev\xE9 number' "
        "field."));
    label16->setWordWrap(true);
    v->addWidget(label16);

    step2_ = new QWidget;
    auto* g = new QGridLayout(step2_);
    label17_ = new QLabel(QStringLiteral("No header data files are available..."));
    g->addWidget(label17_, 0, 0, 1, 2);
    auto* change = new QPushButton(QStringLiteral("C&hange header files"));
    g->addWidget(change, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Header data columns")), 1, 0);
    combo1_ = new QComboBox;
    g->addWidget(combo1_, 1, 1);
    auto* test = new QPushButton(QStringLiteral("&Test"));
    g->addWidget(test, 1, 2);
    results_ = new QWidget;
    auto* r = new QGridLayout(results_);
    r->addWidget(new QLabel(QStringLiteral("Correct headers:")), 0, 0);
    label21_ = new QLabel(QStringLiteral("0"));
    r->addWidget(label21_, 0, 1);
    r->addWidget(new QLabel(qt("Relev\xE9s without header:")), 1, 0);
    label22_ = new QLabel(QStringLiteral("0"));
    r->addWidget(label22_, 1, 1);
    g->addWidget(results_, 2, 0, 1, 3);
    v->addWidget(step2_);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* next = new QPushButton(QStringLiteral("Continue >"));
    next->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    v->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(change, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(test, &QPushButton::clicked, this, [this] { Command5_Click(); });
    refresh();
    resize(560, 320);
}

void Form68::refresh() {
    step2_->setVisible(dialog_.step >= 1 && dialog_.test.has_value());
    label1_->setText(step2_->isVisible() ? QStringLiteral(" Header Data Import (Step 2/2)")
                                         : QStringLiteral(" Header Data Import (Step 1/2)"));
    label17_->setText(qt(dialog_.fileLine));
    combo1_->clear();
    if (dialog_.test && dialog_.test->numberFieldFound)
        for (const std::string& line : dialog_.test->structureLines) combo1_->addItem(qt(line));
    results_->setVisible(dialog_.connection.has_value());
    if (dialog_.connection) {
        label21_->setText(QString::number(dialog_.connection->correct));
        label22_->setText(QString::number(dialog_.connection->withoutHeader));
    }
}

void Form68::Command1_Click() {
    bool close = false;
    runner_([&] { close = continueHeaderImport(state_, platform_, dialog_); });
    if (close) {
        accept();
        return;
    }
    refresh();
}

void Form68::Command2_Click() {
    runner_([&] { chooseHeaderFiles(state_, platform_, dialog_, "Header Data Files (*.EXP, *.STR)"); });
    refresh();
}

void Form68::Command5_Click() {
    runner_([&] { testHeaderDialog(state_, platform_, dialog_); });
    refresh();
}

Form67::Form67(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form67"));
    setWindowTitle(QStringLiteral("Conversion of Short Cuts"));
    auto* v = new QVBoxLayout(this);
    label4_ = new QLabel(QStringLiteral("Conversion of Short Cuts Into Full Species Names (Step 1/2)"));
    label4_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(label4_);
    v->addWidget(new QLabel(QStringLiteral("Check list")));
    auto* label13 = new QLabel(QStringLiteral(
        "When the species names are imported into the KAVRO program only as short cuts from the Cornell Condensed or "
        "text file, this function will convert them into full names.  "));
    label13->setWordWrap(true);
    v->addWidget(label13);
    label14_ = new QLabel(QString::fromStdString(checkListPath(state_)));
    label14_->setVisible(false);
    v->addWidget(label14_);
    command3_ = new QPushButton(QStringLiteral("A&ppend new check list"));
    command3_->setVisible(false);
    v->addWidget(command3_, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* next = new QPushButton(QStringLiteral("Continue >>>"));
    next->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    resize(520, 240);
}

void Form67::chooseCheckList(bool later) {
    editCheckListModal(this, state_, platform_);
    if (acceptCheckList(state_)) {
        label14_->setText(QString::fromStdString(checkListPath(state_)));
        label14_->setStyleSheet(later ? QStringLiteral("background: rgb(255,255,220);")
                                      : QStringLiteral("background: rgb(255,255,128);"));
    } else {
        label14_->setText(QStringLiteral("No correct check list was opened..."));
        label14_->setStyleSheet(QStringLiteral("background: rgb(255,128,196);"));
    }
}

void Form67::Command2_Click() {
    ++conversionStep_;
    if (conversionStep_ == 1) {
        label4_->setText(QStringLiteral(" Conversion of Abbreviations into Full Species Names (Step 2/2)"));
        chooseCheckList(false);
        label14_->setVisible(true);
        command3_->setVisible(true);
        return;
    }
    runner_([&] { expandAbbreviations(state_, platform_); });
    accept();
}

void Form67::Command3_Click() { chooseCheckList(true); }

}  // namespace kavro::gui
