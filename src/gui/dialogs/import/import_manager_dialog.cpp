#include "gui/dialogs/import/import_manager_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/util/numtext.h"
#include "gui/dialogs/options/checklist_tab.h"

namespace kavro::gui {

namespace {

QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

QLabel* note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
    return label;
}

QLabel* groupTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: rgb(255,128,0); font-weight: bold;"));
    return label;
}

}  // namespace

Form66::Form66(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form66"));
    setWindowTitle(QStringLiteral("Import Manager"));
    setStyleSheet(QStringLiteral("QDialog { background: rgb(28,54,66); } QLabel, QCheckBox, QRadioButton, QGroupBox "
                                 "{ color: rgb(255,192,128); }"));
    m_.openCheckListOptions = [this] { editCheckListModal(this, state_, platform_); };

    auto* v = new QVBoxLayout(this);
    label25_ = new QLabel;
    label25_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 13pt;"));
    v->addWidget(label25_);
    v->addWidget(groupTitle(QStringLiteral("Table file")));
    v->addWidget(note(QStringLiteral(
        "The selected file is an output from TURBOVEG or any other file in Cornell Condensed format.")));
    label10_ = new QLabel;
    label10_->setStyleSheet(QStringLiteral("color: white;"));
    v->addWidget(label10_);

    parameters_ = new QWidget;
    auto* pg = new QGridLayout(parameters_);
    pg->addWidget(groupTitle(QStringLiteral("File parameters")), 0, 0, 1, 4);
    const QString captions[] = {QStringLiteral("Species:"), qt("Relev\xE9s:"), QStringLiteral("File size:"),
                                QStringLiteral("Zero elements:")};
    QLabel** values[] = {&species_, &releves_, &size_, &zero_};
    for (int i = 0; i < 4; ++i) {
        pg->addWidget(new QLabel(captions[i]), i + 1, 0);
        *values[i] = new QLabel(QStringLiteral("0"));
        (*values[i])->setStyleSheet(QStringLiteral("color: white;"));
        pg->addWidget(*values[i], i + 1, 1);
    }
    auto* scale = new QGroupBox(QStringLiteral(" Scale "));
    auto* sv = new QVBoxLayout(scale);
    option1_ = new QRadioButton(QStringLiteral("Percentage"));
    option2_ = new QRadioButton(QStringLiteral("Ordinal (123456789)"));
    sv->addWidget(option1_);
    sv->addWidget(option2_);
    pg->addWidget(scale, 1, 2, 2, 1);
    frame2_ = new QGroupBox(QStringLiteral("Abbreviations"));
    auto* av = new QVBoxLayout(frame2_);
    option3_ = new QRadioButton(QStringLiteral("8 characters"));
    option4_ = new QRadioButton(QStringLiteral("7+1 (layer)"));
    av->addWidget(option3_);
    av->addWidget(option4_);
    pg->addWidget(frame2_, 3, 2, 2, 1);
    v->addWidget(parameters_);

    covers_ = new QWidget;
    auto* cv = new QVBoxLayout(covers_);
    cv->addWidget(groupTitle(QStringLiteral("Covers:")));
    cv->addWidget(note(QStringLiteral(
        "All cover values contained in the selected file are displayed in the list below. KAVRO can accept only "
        "integer values from 1 to 95.  All other values must be converted. Double click on a line in the list to "
        "change its value.")));
    list1_ = new QListWidget;
    list1_->setFont(QFont(QStringLiteral("Courier"), 10));
    cv->addWidget(list1_);
    v->addWidget(covers_);

    checkList_ = new QWidget;
    auto* kv = new QVBoxLayout(checkList_);
    kv->addWidget(groupTitle(QStringLiteral("Check list")));
    kv->addWidget(note(QStringLiteral(
        "A Cornell condensed file contains only abbreviations of species names. The structure of abbreviations is "
        "fixed: first seven characters are reserved for the species name, while the last character represents the "
        "layer. If the last character is not a number, the program will use the '0' layer for that species.  If "
        "there is no check list, the program will use abbreviations as species names. An appropriate check list can "
        "be exported from TURBOVEG - see KAVRO program on-line help.")));
    label14_ = new QLabel;
    kv->addWidget(label14_);
    auto* kr = new QHBoxLayout;
    check1_ = new QCheckBox(QStringLiteral("Use check list"));
    auto* command1 = new QPushButton(QStringLiteral("A&ppend new check list"));
    kr->addWidget(check1_);
    kr->addWidget(command1);
    kr->addStretch();
    kv->addLayout(kr);
    v->addWidget(checkList_);

    headers_ = new QWidget;
    auto* hg = new QGridLayout(headers_);
    hg->addWidget(groupTitle(QStringLiteral("Header data")), 0, 0, 1, 3);
    hg->addWidget(note(qt("Additional information about relev\xE9s (samples) can be saved into two text files with "
                          "defined structure. (See on-line help). TURBOVEG will export these files automatically with "
                          "the same name as the table file. However, the user can append header data from another "
                          "file. Headers will be connected with relev\xE9s using the 'Releve number' field.")),
                  1, 0, 1, 3);
    label17_ = new QLabel;
    label17_->setStyleSheet(QStringLiteral("color: white;"));
    hg->addWidget(label17_, 2, 0, 1, 3);
    hg->addWidget(new QLabel(QStringLiteral("Header data columns")), 3, 0);
    combo1_ = new QComboBox;
    hg->addWidget(combo1_, 3, 1, 1, 2);
    check2_ = new QCheckBox(QStringLiteral("Use headers"));
    auto* command2 = new QPushButton(QStringLiteral("A&ppend new header files"));
    auto* command5 = new QPushButton(QStringLiteral("&Test"));
    hg->addWidget(check2_, 4, 0);
    hg->addWidget(command2, 4, 1);
    hg->addWidget(command5, 4, 2);
    results_ = new QWidget;
    auto* rg = new QGridLayout(results_);
    rg->addWidget(new QLabel(QStringLiteral("Correct headers:")), 0, 0);
    label21_ = new QLabel(QStringLiteral("0"));
    rg->addWidget(label21_, 0, 1);
    rg->addWidget(new QLabel(qt("Relev\xE9s without header:")), 1, 0);
    label22_ = new QLabel(QStringLiteral("0"));
    rg->addWidget(label22_, 1, 1);
    hg->addWidget(results_, 5, 0, 1, 3);
    v->addWidget(headers_);
    v->addStretch();

    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("< &Back"));
    next_ = new QPushButton(QStringLiteral("&Next >"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    next_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    v->addLayout(buttons);

    connect(back_, &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(next_, &QPushButton::clicked, this, [this] { Command3_Click(1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(option1_, &QRadioButton::clicked, this, [this] { run([&] { selectImportScale(m_, state_, platform_, CcScale::Percentage); }); });
    connect(option2_, &QRadioButton::clicked, this, [this] { run([&] { selectImportScale(m_, state_, platform_, CcScale::Ordinal); }); });
    connect(option3_, &QRadioButton::clicked, this, [this] { m_.abbreviations = CcAbbreviations::Eight; });
    connect(option4_, &QRadioButton::clicked, this, [this] { m_.abbreviations = CcAbbreviations::SevenPlusLayer; });
    connect(check1_, &QCheckBox::toggled, this, [this, command1](bool on) {
        m_.useCheckList = on;
        label14_->setEnabled(on);
        command1->setEnabled(on);
    });
    connect(command1, &QPushButton::clicked, this, [this] { run([&] { appendCheckList(m_, state_); }); });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) { run([&] { setUseHeaders(m_, state_, platform_, on); }); });
    connect(command2, &QPushButton::clicked, this, [this] { run([&] { appendHeaderFiles(m_, state_, platform_); }); });
    connect(command5, &QPushButton::clicked, this, [this] { run([&] { testImportHeaders(m_, state_, platform_); }); });
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        if (!m_.layerWarningBlink) return;
        blinkOn_ = !blinkOn_;
        frame2_->setStyleSheet(blinkOn_ ? QStringLiteral("QGroupBox { color: rgb(255,196,196); }")
                                        : QStringLiteral("QGroupBox { color: white; }"));
    });
    timer1_.start();
    refresh();
    resize(640, 640);
}

void Form66::run(const std::function<void()>& step) {
    runner_(step);
    refresh();
}

void Form66::Form_Load() { run([&] { openImportManager(m_, state_, platform_); }); }

void Form66::Command3_Click(int index) {
    run([&] {
        if (index == 0) importManagerBack(m_, state_, platform_);
        else importManagerNext(m_, state_, platform_);
    });
    if (m_.finished) accept();
}

void Form66::List1_DblClick() {
    QListWidgetItem* item = list1_->currentItem();
    if (!item) return;
    const int valueIndex = item->data(Qt::UserRole).toInt();
    run([&] { changeCoverTarget(m_, platform_, valueIndex); });
}

void Form66::refresh() {
    refreshing_ = true;
    label25_->setText(QString::fromStdString(m_.title()));
    label10_->setText(qt(m_.fileLine));
    back_->setEnabled(m_.backEnabled);
    parameters_->setVisible(m_.parametersShown);
    covers_->setVisible(m_.coversShown);
    checkList_->setVisible(m_.checkListShown);
    headers_->setVisible(m_.headersShown);
    results_->setVisible(m_.headerResultsShown);
    option1_->setChecked(m_.scale == CcScale::Percentage);
    option2_->setChecked(m_.scale == CcScale::Ordinal);
    option3_->setChecked(m_.abbreviations == CcAbbreviations::Eight);
    option4_->setChecked(m_.abbreviations == CcAbbreviations::SevenPlusLayer);
    if (m_.test) {
        species_->setText(QString::number(m_.test->highestSpecies));
        releves_->setText(QString::number(m_.test->lastReleve));
        if (auto zero = m_.test->zeroElements()) zero_->setText(QString::fromStdString(*zero));
    }
    size_->setText(QString::fromStdString(m_.fileSize));
    const int row = list1_->currentRow();
    list1_->clear();
    if (m_.test)
        for (const int p : m_.test->covers.sortedOrder()) {
            auto* item = new QListWidgetItem(QString::fromStdString(m_.test->covers.line(p)));
            item->setData(Qt::UserRole, p);
            list1_->addItem(item);
        }
    list1_->setCurrentRow(row);
    label14_->setText(qt(m_.checkListLine));
    const char* colours[] = {"rgb(255,192,128)", "rgb(255,255,128)", "rgb(255,255,220)", "rgb(255,128,196)"};
    label14_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colours[static_cast<int>(m_.checkListLook)])));
    check1_->setChecked(m_.useCheckList);
    check2_->setChecked(m_.useHeaders);
    label17_->setText(qt(m_.headerFileLine));
    combo1_->clear();
    if (m_.headerTest)
        for (const std::string& line : m_.headerTest->structureLines) combo1_->addItem(qt(line));
    if (m_.connection) {
        label21_->setText(QString::number(m_.connection->correct));
        label22_->setText(QString::number(m_.connection->withoutHeader));
    }
    refreshing_ = false;
}

}  // namespace kavro::gui
