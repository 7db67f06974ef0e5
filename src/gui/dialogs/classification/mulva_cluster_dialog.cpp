/*
 * Collects the settings of a MULVA cluster analysis and starts the run. The constructor builds the
 * option groups, whose button ids are the values that params reads back, and fills the fields that
 * depend on the colour. Changing the colour resets the number of clusters and tells the core, and
 * changing the scale switches the transformations on or off. continueRun passes a snapshot of the
 * settings to the core, then either brings the dialog back for another try or closes it and opens
 * the viewer the result names.
 */
#include "gui/dialogs/classification/mulva_cluster_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/editing/separators.h"
#include "core/util/numtext.h"
#include "gui/dialog_registry.h"
#include "gui/dialogs/classification/classification_layout.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128 and blue 255.
QColor fromBgr(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// A frame of options numbered from `first`, in one column.
QGroupBox* options(const QString& title, std::initializer_list<const char*> captions, int first, QButtonGroup*& group,
                   QWidget* parent) {
    auto* box = clusterFrame(title, parent);
    auto* layout = new QVBoxLayout(box);
    // The group is handed back through the reference and owned by the box. No option is checked
    // here, and checkedId() is -1 until one is, so the caller has to check a default.
    group = new QButtonGroup(box);
    int id = first;
    for (const char* caption : captions) {
        auto* o = clusterOption(QString::fromLatin1(caption), box);
        group->addButton(o, id++);
        layout->addWidget(o);
    }
    layout->addStretch();
    return box;
}

}  // namespace

MulvaClusterDialog::MulvaClusterDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)) {
    setObjectName(QStringLiteral("MulvaClusterDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = headedBanner(this, 700, QStringLiteral("Cluster Analysis via MULVA"),
                                QStringLiteral("Cluster Analysis Setup"),
                                QStringLiteral("The program classifies the selected relev\u00e9s with its own cluster "
                                               "engine through the files of MULVA 5 (mulva.dat, mulva.ope, prinda), or "
                                               "with the MULVA program named in the Options."));

    auto* top = new QHBoxLayout;
    auto* relevesFrame = clusterFrame(QStringLiteral("Relev\u00e9s Used in Analysis "), this);
    auto* relevesLayout = new QHBoxLayout(relevesFrame);
    colourBox_ = new QComboBox(relevesFrame);
    // The item position serves as the colour index and the item data holds the colour value for
    // the sample.
    for (const auto& entry : releveSelectorEntries()) colourBox_->addItem(fromCp1250(entry.name), entry.colour);
    // The index from the core is held within 0 to 7, the same range stepColour cycles through.
    colourBox_->setCurrentIndex(std::clamp(state.selectors.releveColourIndex, 0, 7));
    sample_ = new QLabel(relevesFrame);
    sample_->setFixedSize(40, 20);
    sample_->setAutoFillBackground(true);
    // A QLabel has no click signal, so presses on the sample are caught in eventFilter.
    sample_->installEventFilter(this);
    relevesLayout->addWidget(colourBox_, 1);
    relevesLayout->addWidget(sample_);
    top->addWidget(relevesFrame, 1);
    auto* scaleFrame = clusterFrame(QStringLiteral("Data Exported "), this);
    auto* scaleLayout = new QHBoxLayout(scaleFrame);
    scale_ = new QButtonGroup(scaleFrame);
    // Scale ids start at 1 because params casts the checked id straight to MulvaScale; the
    // transformation and linkage groups start at 0.
    int id = 1;
    for (const char* caption : {"&Presence/Absence (.1)", "Ordinal Scale (.123456789)", "Percentage Scale"}) {
        auto* o = clusterOption(QString::fromLatin1(caption), scaleFrame);
        scale_->addButton(o, id++);
        scaleLayout->addWidget(o);
    }
    scale_->button(1)->setChecked(true);
    top->addWidget(scaleFrame, 2);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->addWidget(options(QStringLiteral("Scalar transformation "),
                              {"No Transformation", "Square Root of Absolute Value", "Absolute Value of LOG X+Y, Except 0",
                               "X  EXP  Y"},
                              0, scalar_, this));
    middle->addWidget(options(QStringLiteral("Vector transformation "),
                              {"No Transformation", "Relev\xE9 Vectors to Unit Length", "Attributes Vectors to Unit Length",
                               "Transformation for Correspondence Analysis", "Adjust Relev\xE9s to 100 % Cover"},
                              0, vector_, this));
    scalar_->button(0)->setChecked(true);
    vector_->button(0)->setChecked(true);
    layout->addLayout(middle);

    auto* lower = new QHBoxLayout;
    auto* resemblanceFrame = clusterFrame(QStringLiteral("Resemblance Function "), this);
    auto* resemblanceLayout = new QGridLayout(resemblanceFrame);
    resemblance_ = new QButtonGroup(resemblanceFrame);
    id = 1;
    for (const char* caption : {"&Cross Product", "C&ross Product Centered", "&Covariance", "&Correlation Coefficient",
                                "Ochiai Coeficient", "Van der Maarels Coef.", "Gower Index", "Euclidean Distance",
                                "Chord Distance", "Manhattan Distance", "FSPA-Distance"}) {
        auto* o = clusterOption(QString::fromLatin1(caption), resemblanceFrame);
        // The id is the position in the caption list, starting at 1, and params translates it with
        // mulvaResemblanceCode. Reordering the captions would therefore change what is run.
        resemblance_->addButton(o, id);
        // Indexes 1 to 6 on the left, 7 to 11 on the right from the second row.
        if (id <= 6) resemblanceLayout->addWidget(o, id - 1, 0);
        else resemblanceLayout->addWidget(o, id - 6, 1);
        ++id;
    }
    resemblance_->button(4)->setChecked(true);
    lower->addWidget(resemblanceFrame, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(options(QStringLiteral("Group Linkage Method "),
                             {"&Single Linkage", "&Complete Linkage", "&Min. Variance Clustering (Ward's Method)"}, 0,
                             linkage_, this));
    // Linkage ids start at 0, so 1 is Complete Linkage.
    linkage_->button(1)->setChecked(true);
    auto* clustersFrame = clusterFrame(QStringLiteral("Clusters "), this);
    auto* clustersLayout = new QGridLayout(clustersFrame);
    clustersLayout->addWidget(colouredLabel(QStringLiteral("Select number of clusters:"), Qt::white, arialFont(9), this), 0, 0);
    clustersBox_ = new QLineEdit(clustersFrame);
    clustersBox_->setMaximumWidth(60);
    clustersLayout->addWidget(clustersBox_, 0, 1);
    intervalBox_ = new QCheckBox(clustersFrame);
    setCaptionColour(intervalBox_, Qt::white);
    clustersLayout->addWidget(intervalBox_, 1, 0, 1, 2);
    clustersLayout->addWidget(colouredLabel(QStringLiteral("Minimum = 2"), Qt::white, arialFont(8), this), 2, 0);
    maximumLabel_ = colouredLabel(QString(), Qt::white, arialFont(8), this);
    clustersLayout->addWidget(maximumLabel_, 2, 1);
    right->addWidget(clustersFrame);
    lower->addLayout(right, 1);
    layout->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("C&ancel"), this);
    continueButton_ = new QPushButton(QStringLiteral("&Continue >>>"), this);
    continueButton_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);

    // Both are called by hand before the signals are connected, to bring the sample, the maximum,
    // the cluster box and the disabled transformations in line with the defaults.
    colourChosen(true);
    scaleChosen();
    // activated is sent for a choice by the user, not for setCurrentIndex, so code that changes
    // the index must call colourChosen itself.
    connect(colourBox_, &QComboBox::activated, this, [this](int) { colourChosen(true); });
    connect(scale_, &QButtonGroup::idClicked, this, [this](int) { scaleChosen(); });
    connect(clustersBox_, &QLineEdit::textChanged, this, [this] { clustersTyped(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { continueRun(); });
    // Closing sets off deletion as well, because of WA_DeleteOnClose.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    centreOnScreen(this);
}

// Paints the sample and, with recount, also resets the cluster limits; without it the typed number
// of clusters is kept. A combo box with no current item changes nothing.
void MulvaClusterDialog::colourChosen(bool recount) {
    const int index = colourBox_->currentIndex();
    if (index < 0) return;
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Window, fromBgr(colourBox_->itemData(index).toInt()));
    sample_->setPalette(palette);
    if (!recount) return;
    // The largest number of clusters is one below the relevé count: 25 relevés give a maximum of
    // 24, which is also put into the box.
    const int most = relevesOfColour(state_.table, index) - 1;
    maximumLabel_->setText(QStringLiteral("Maximum = ") + QString::number(most));
    clustersBox_->setText(QString::number(most));
    // setText sends textChanged only if the text differs, and in the constructor the signal is not
    // connected yet, so the caption is updated directly.
    clustersTyped();
    // The core is told just when the colour differs from its own, which keeps opening the dialog
    // from running a needless command.
    if (index != state_.selectors.releveColourIndex) runner_([this, index] { chooseReleveColour(state_, index); });
}

// Presence/absence data take no transformation, so both groups are disabled and set back to their
// first option. Going back to another scale enables them again but does not restore the earlier
// choice.
void MulvaClusterDialog::scaleChosen() {
    const bool presence = scale_->checkedId() == 1;
    for (QButtonGroup* group : {scalar_, vector_})
        for (QAbstractButton* b : group->buttons()) b->setEnabled(!presence);
    if (presence) {
        scalar_->button(0)->setChecked(true);
        vector_->button(0)->setChecked(true);
    }
}

void MulvaClusterDialog::clustersTyped() {
    // The caption follows only a box that holds a number as a whole.
    const std::optional<double> n = parseNumber(toCp1250(clustersBox_->text()));
    if (!n) {
        // Typing 12 makes the caption "Interval 2-12", and it stays so while the box holds
        // something that is not a number. Only a caption that is still empty gets the bare start.
        if (intervalBox_->text().isEmpty()) intervalBox_->setText(QStringLiteral("Interval 2-"));
        return;
    }
    intervalBox_->setText(QStringLiteral("Interval 2-") + QString::fromStdString(generalNumber(*n)));
}

// Takes a snapshot of the widgets without checking it. The number of clusters is passed on as
// text, so a value that is not a number reaches runMulva unchanged.
MulvaParams MulvaClusterDialog::params() const {
    MulvaParams p;
    p.colourIndex = colourBox_->currentIndex();
    p.scale = static_cast<MulvaScale>(scale_->checkedId());
    p.scalar = scalar_->checkedId();
    p.vector = vector_->checkedId();
    p.resemblance = mulvaResemblanceCode(resemblance_->checkedId());
    p.linkage = linkage_->checkedId();
    p.clusters = toCp1250(clustersBox_->text());
    p.interval = intervalBox_->isChecked();
    return p;
}

bool MulvaClusterDialog::continueRun() {
    // Read before the run, so the command works on fixed values while the window may still be
    // handling events.
    const MulvaParams p = params();
    MulvaRunResult result;
    // Disabled for the length of the run so that a second press cannot start another one.
    continueButton_->setEnabled(false);
    // Without the flag, windows that appear during the run can come in front of this one. Changing
    // a window flag hides the widget in Qt, hence the show that follows.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    runner_([&] { result = runMulva(state_, platform_, p); });
    continueButton_->setEnabled(true);
    if (result.request.optionsTab >= 0)
        if (auto* window = qobject_cast<MainWindow*>(parentWidget()))
            runner_([window] { window->optionsDialog()->openOnTab(6, false); });
    // The dialog stays for another try: it goes back on top, is shown again after the flag change,
    // and keeps its settings.
    if (!result.closeDialog) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        return false;
    }
    // The viewer belongs to the parent, as this dialog is on its way out. Deletion on close is
    // deferred to the event loop, so the members can still be used in the call after close().
    QWidget* owner = parentWidget();
    const std::string viewer = result.request.dialog;
    close();
    if (!viewer.empty()) openDialog(viewer, owner, state_, platform_, runner_);
    return true;
}

// Steps through the eight colours and wraps at both ends: forward from 7 gives 0, backward from 0
// gives 7.
void MulvaClusterDialog::stepColour(bool backward) {
    const int c = colourBox_->currentIndex();
    colourBox_->setCurrentIndex(backward ? (c > 0 ? c - 1 : 7) : (c < 7 ? c + 1 : 0));
    // Needed because setCurrentIndex does not send activated.
    colourChosen(true);
}

bool MulvaClusterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sample_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Holding Shift, Ctrl or Alt steps backward; a plain press steps forward.
        stepColour(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // The press is used up here and does not reach the label; other events go on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::gui
