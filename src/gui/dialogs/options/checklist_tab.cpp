#include "gui/dialogs/options/checklist_tab.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/import/import_xml_commands.h"
#include "core/app/settings.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro::gui {

namespace {

QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

}  // namespace

CheckListTab::CheckListTab(AppState& state, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(platform) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Check list file")), 0, 0);
    label35_ = new QLabel(QStringLiteral("   No file is opened."));
    label35_->setWordWrap(true);
    grid->addWidget(label35_, 0, 1, 1, 2);
    auto* command19 = new QPushButton(QStringLiteral("&Open new check list file"));
    grid->addWidget(command19, 0, 3);

    auto* format = new QGroupBox(QStringLiteral("File format "));
    auto* fv = new QVBoxLayout(format);
    option4_ = new QRadioButton(QStringLiteral("Fixed Length"));
    option5_ = new QRadioButton(QStringLiteral("Comma Delimited"));
    fv->addWidget(option4_);
    fv->addWidget(option5_);
    grid->addWidget(format, 1, 0);
    auto* fields = new QGroupBox(QStringLiteral("Fields "));
    auto* fl = new QVBoxLayout(fields);
    option7_ = new QRadioButton(QStringLiteral("ID Number, Abbrev., Spec. Name"));
    option6_ = new QRadioButton(QStringLiteral("Abbreviation, Species Name"));
    fl->addWidget(option7_);
    fl->addWidget(option6_);
    grid->addWidget(fields, 1, 1);

    auto* widths = new QGridLayout;
    label37_ = new QLabel(QStringLiteral("ID Number:"));
    label38_ = new QLabel(QStringLiteral("Abbreviation:"));
    label39_ = new QLabel(QStringLiteral("Species Name:"));
    text14_ = new QLineEdit(QStringLiteral("5"));
    text13_ = new QLineEdit(QStringLiteral("7"));
    text12_ = new QLineEdit(QStringLiteral("38"));
    widths->addWidget(label37_, 0, 0);
    widths->addWidget(text14_, 0, 1);
    widths->addWidget(label38_, 1, 0);
    widths->addWidget(text13_, 1, 1);
    widths->addWidget(label39_, 2, 0);
    widths->addWidget(text12_, 2, 1);
    grid->addLayout(widths, 1, 2);
    check6_ = new QCheckBox(QStringLiteral("                Check list encoding"));
    grid->addWidget(check6_, 2, 0, 1, 2);
    auto* command20 = new QPushButton(QStringLiteral("&Test file structure"));
    grid->addWidget(command20, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Excerpt from the check list file")), 3, 0, 1, 4);
    list1_ = new QListWidget;
    list1_->setFont(QFont(QStringLiteral("Courier"), 9));
    grid->addWidget(list1_, 4, 0, 1, 4);
    auto* note = new QLabel(QStringLiteral(
        "Cornell condensed files use use abbreviated species names.  The check list file enables KAVRO to expand "
        "abbreviations to full species names automatically. The check list file can be exported from TURBOVEG - see "
        "KAVRO on-line help."));
    note->setWordWrap(true);
    grid->addWidget(note, 5, 0, 1, 4);

    connect(command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    for (QRadioButton* option : {option4_, option5_, option6_, option7_})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (!on || loading_) return;
            if (option5_->isChecked() || option6_->isChecked()) check6_->setChecked(false);
            storeLayout();
            showWidths();
            check_display();
        });
    for (QLineEdit* box : {text14_, text13_, text12_})
        connect(box, &QLineEdit::textEdited, this, [this] { storeLayout(); });
    connect(check6_, &QCheckBox::toggled, this, [this] {
        if (loading_) return;
        storeLayout();
        check_display();
    });
    load();
}

void CheckListTab::load() {
    loading_ = true;
    const CheckListLayout layout = checkListLayout(state_);
    (layout.commaDelimited ? option5_ : option4_)->setChecked(true);
    (layout.threeFields ? option7_ : option6_)->setChecked(true);
    text14_->setText(QString::number(layout.idWidth));
    text13_->setText(QString::number(layout.abbreviationWidth));
    text12_->setText(QString::number(layout.nameWidth));
    const std::string path = checkListPath(state_);
    label35_->setText(path.empty() ? QStringLiteral("   No file is opened.") : QString::fromStdString(path));
    check6_->setChecked(layout.encoded);
    loading_ = false;
    showWidths();
    check_display();
}

void CheckListTab::storeLayout() {
    CheckListLayout layout;
    layout.commaDelimited = option5_->isChecked();
    layout.threeFields = option7_->isChecked();
    layout.idWidth = static_cast<int>(Val(text14_->text().toStdString()));
    layout.abbreviationWidth = static_cast<int>(Val(text13_->text().toStdString()));
    layout.nameWidth = static_cast<int>(Val(text12_->text().toStdString()));
    layout.encoded = check6_->isChecked();
    storeCheckListLayout(state_, layout);
}

void CheckListTab::showWidths() {
    const bool fixed = option4_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{text13_, text12_, label38_, label39_}) w->setVisible(fixed);
    text14_->setVisible(fixed && option7_->isChecked());
    label37_->setVisible(fixed && option7_->isChecked());
}

void CheckListTab::check_display() {
    list1_->clear();
    const std::string path = checkListPath(state_);
    const auto bytes = path.empty() ? std::nullopt : readWholeFile(path);
    if (!bytes) return;
    for (const std::string& row : checkListExcerpt(*bytes, checkListLayout(state_))) list1_->addItem(qt(row));
}

void CheckListTab::Command19_Click() {
    FileDialogRequest request;
    request.title = "Open a new check list";
    request.fileName = "*.txt";
    request.filter = "Checklist text file|*.txt|All files (*.*)|*.*";
    const auto path = platform_.ui.fileDialog(request);
    if (!path) return;
    setSettingText(state_, Setting::checkListFile, *path);
    label35_->setText(QString::fromStdString(*path));
    Command20_Click();
}

void CheckListTab::Command20_Click() {
    CheckListTestRun run{checkListPath(state_), checkListLayout(state_)};
    const bool passed = testCheckListStructure(run, platform_.ui, [this, path = run.path](std::int64_t line) {
        showFileAtLine(this, path, line);
    });
    if (run.layoutChanged) {
        storeCheckListLayout(state_, run.layout);
        load();
    }
    if (run.excerptCleared) list1_->clear();
    if (passed) check_display();
}

void showFileAtLine(QWidget* parent, const std::string& path, std::int64_t line) {
    const auto bytes = readWholeFile(path);
    QDialog viewer(parent);
    viewer.setWindowTitle(QString::fromStdString(path));
    auto* layout = new QVBoxLayout(&viewer);
    auto* text = new QPlainTextEdit(&viewer);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFont(QStringLiteral("Courier"), 10));
    std::string joined;
    if (bytes)
        for (const std::string& l : splitTextLines(*bytes)) joined += l + "\n";
    text->setPlainText(qt(joined));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    layout->addWidget(buttons);
    const QTextBlock block = text->document()->findBlockByNumber(static_cast<int>(std::max<std::int64_t>(line, 1) - 1));
    QTextCursor cursor(block);
    cursor.select(QTextCursor::LineUnderCursor);
    text->setTextCursor(cursor);
    viewer.resize(760, 480);
    viewer.exec();
}

void editCheckListModal(QWidget* parent, AppState& state, Platform& platform) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Options - Check List Import"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new CheckListTab(state, platform, &dialog));
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    dialog.resize(820, 520);
    dialog.exec();
    vajicka(state, platform);
}

}  // namespace kavro::gui
