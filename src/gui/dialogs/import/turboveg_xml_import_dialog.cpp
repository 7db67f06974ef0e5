#include "gui/dialogs/import/turboveg_xml_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/util/numtext.h"

namespace kavro::gui {

namespace {
QString qt(const std::string& cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }
}  // namespace

Form21::Form21(AppState& state, Platform& platform, ImportRunner runner, QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform), runner_(std::move(runner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("TURBOVEG XML Import"));
    auto* v = new QVBoxLayout(this);
    label3_ = new QLabel(QStringLiteral("TURBOVEG XML Import (Step 1/2)"));
    label3_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addWidget(label3_);
    v->addWidget(new QLabel(QStringLiteral("XML format file")));
    auto* label13 = new QLabel(QStringLiteral(
        "This type of import supports easy communication between TURBOVEG and KAVRO. One file contains all "
        "information about table data, full species names and headers. All possible synonyms are translated into "
        "valid nomenclature automatically."));
    label13->setWordWrap(true);
    v->addWidget(label13);
    label10_ = new QLabel(QStringLiteral("Please, select the file..."));
    v->addWidget(label10_);

    step2_ = new QWidget;
    auto* g = new QGridLayout(step2_);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Header data")), 0, 0, 1, 3);
    auto* label1 = new QLabel(
        QStringLiteral("The XML file contains all header data. Please select fields to import as header data into KAVRO."));
    label1->setWordWrap(true);
    g->addWidget(label1, 1, 0, 1, 3);
    list1_ = new QListWidget;
    list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list2_ = new QListWidget;
    list2_->setSelectionMode(QAbstractItemView::MultiSelection);
    g->addWidget(list1_, 2, 0, 5, 1);
    g->addWidget(list2_, 2, 2, 5, 1);
    auto* add = new QPushButton(QStringLiteral("&Add >>>"));
    auto* addAll = new QPushButton(QStringLiteral("A&dd all fields"));
    auto* remove = new QPushButton(QStringLiteral("<<< R&emove"));
    auto* removeAll = new QPushButton(QStringLiteral("Re&move all fields"));
    g->addWidget(add, 2, 1);
    g->addWidget(addAll, 3, 1);
    g->addWidget(remove, 4, 1);
    g->addWidget(removeAll, 5, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("Total string lenght: ")));
    label5_ = new QLabel(QStringLiteral("0"));
    label5_->setMinimumWidth(60);
    totalRow->addWidget(label5_);
    totalRow->addStretch();
    g->addLayout(totalRow, 7, 2);
    v->addWidget(step2_);

    auto* buttons = new QHBoxLayout;
    command2_ = new QPushButton(QStringLiteral("<<< &Back"));
    command7_ = new QPushButton(QStringLiteral("Ca&ncel"));
    command1_ = new QPushButton(QStringLiteral("&Finish"));
    buttons->addWidget(command2_);
    buttons->addStretch();
    buttons->addWidget(command7_);
    buttons->addWidget(command1_);
    v->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(addAll, &QPushButton::clicked, this, [this] {
        session_.choice.addAll();
        fillChosen();
    });
    connect(remove, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        session_.choice.removeAll();
        fillChosen();
    });
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { xmlfunc(); });
    connect(command7_, &QPushButton::clicked, this, &QDialog::reject);
    showStep2(false);
    resize(640, 480);
}

void Form21::showStep2(bool on) {
    step2_->setVisible(on);
    command1_->setVisible(on);
    command7_->setVisible(!on);
    command2_->setVisible(true);
    label3_->setText(on ? QStringLiteral("TURBOVEG XML Import (Step 2/2)") : QStringLiteral("TURBOVEG XML Import (Step 1/2)"));
    setWindowTitle(on ? QStringLiteral("TURBOVEG XML Import File (Step 2/2)") : QStringLiteral("TURBOVEG XML Import"));
}

void Form21::xmlfunc() {
    XmlImportSession session;
    runner_([&] { session = kavro::importTurbovegXml(state_, platform_); });
    if (!session.imported) {
        // The previous table, if any, stays; the user may choose again or cancel.
        showStep2(session_.imported);
        return;
    }
    session_ = std::move(session);
    label10_->setText(QString::fromStdString(session_.path));
    list1_->clear();
    for (const XmlHeaderField& field : session_.choice.available) list1_->addItem(qt(field.name));
    fillChosen();
    showStep2(true);
}

void Form21::fillChosen() {
    list2_->clear();
    for (const int i : session_.choice.chosen) list2_->addItem(qt(session_.choice.available[static_cast<std::size_t>(i)].name));
    label5_->setText(QString::number(session_.choice.total()));
}

void Form21::Command3_Click() {
    std::vector<int> selected;
    for (int i = 0; i < list1_->count(); ++i)
        if (list1_->item(i)->isSelected()) selected.push_back(i);
    session_.choice.add(selected);
    fillChosen();
}

void Form21::Command5_Click() {
    std::vector<int> selected;
    for (int i = 0; i < list2_->count(); ++i)
        if (list2_->item(i)->isSelected()) selected.push_back(i);
    session_.choice.remove(selected);
    fillChosen();
}

void Form21::Command1_Click() {
    bool written = false;
    setCursor(Qt::WaitCursor);
    runner_([&] { written = finishXmlHeaders(state_, platform_, session_); });
    unsetCursor();
    if (written) accept();
}

}  // namespace kavro::gui
