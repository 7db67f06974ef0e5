/*
 * Builds the Gradient Analysis dialog and runs its calculation: the constructor lays out the
 * option frames, params() gathers their state into one ResponseCurveParams, and calculate() passes
 * that to runResponseCurves through runner_ and shows a resulting graph. chooseMode() decides
 * which function frames are enabled. The current species row and the colour indices live in the
 * shared AppState, so a timer calls refreshCaptions() to follow changes made elsewhere, while a
 * relevé colour chosen here is written back through runner_. The frames must be built before
 * chooseMode(), paintSample() or params() runs, because these use the widget pointers unchecked.
 */
#include "gui/dialogs/indicators/response_curves_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/shell/toolbar_commands.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"
#include "gui/dialogs/indicators/response_graph_window.h"
#include "gui/dialogs/layout_helpers.h"
#include "gui/dialogs/options/options_dialog.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

const QColor kLightOrange(255, 192, 128);

// The colour number holds red in its lowest byte, then green, then blue, the reverse of the usual
// RRGGBB order: 0x80C0FF gives red 255, green 192, blue 128.
QColor rgbOf(std::int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Frame titles in light orange over white options, both bold Arial 8.25.
FrameStyle look() { return {{arialFont(8.25, true), kLightOrange}, {arialFont(8.25, true), Qt::white}}; }

QGroupBox* styledFrame(const QString& title, QWidget* parent) { return frame(title, parent, look().title); }

template <class Button>
Button* styledChoice(const QString& caption, QWidget* parent) {
    return choice<Button>(caption, parent, look().options);
}

// Options in a frame, numbered by the given ids; the first is chosen.
QButtonGroup* options(QGroupBox* box, std::initializer_list<std::pair<const char*, int>> items) {
    // The button group is a child of the box, so it is deleted with it. The list of items must not
    // be empty, since the first button is taken below.
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const auto& [caption, id] : items) {
        auto* o = styledChoice<QRadioButton>(QString::fromLatin1(caption), box);
        group->addButton(o, id);
        layout->addWidget(o);
    }
    group->buttons().front()->setChecked(true);
    return group;
}

// The position in this array is the function's number everywhere in the dialog: the slot in
// functionBoxes_, the button id in groupFunctions_ and savedFunctions_, and so the value params()
// passes on. Reordering it changes what is calculated.
const char* const kFunctionCaptions[] = {"Gauss", "GLM", "GAM", "HOF"};

}  // namespace

ResponseCurvesDialog::ResponseCurvesDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), state_(state),
      platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("ResponseCurvesDialog"));
    // Qt deletes the dialog once it is closed, so it must be created with new, and a pointer to it
    // is no longer valid after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = toolBanner(this, 620, QStringLiteral("Gradient Analysis"));
    auto* body = new QGridLayout;
    body->setContentsMargins(10, 4, 10, 0);

    // Each mode above its own choice of functions.
    for (int m = 0; m < 3; ++m) {
        // The three modes have the dialog itself as parent, which makes them exclusive among
        // themselves; the options inside the frames have other parents and do not interfere. The
        // first two captions stay empty until refreshCaptions() fills them.
        modes_[static_cast<std::size_t>(m)] = styledChoice<QRadioButton>(QString(), this);
        body->addWidget(modes_[static_cast<std::size_t>(m)], 0, m);
    }
    modes_[2]->setText(QStringLiteral("Analyse All Species"));
    modes_[0]->setChecked(true);
    body->addWidget(speciesFunctionFrame(), 1, 0);
    body->addWidget(groupFunctionFrame(), 1, 1);
    body->addWidget(savedValueFrame(), 1, 2);
    body->addWidget(releveColourFrame(), 2, 0);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->addWidget(colouredLabel(QStringLiteral("Name of the Gradient in 'Short Headers' Field:"), Qt::white,
                                        arialFont(8.25, true), this));
    gradientBox_ = new QLineEdit(QStringLiteral("GRADIENT"), this);
    nameColumn->addWidget(gradientBox_);
    body->addLayout(nameColumn, 2, 1);
    auto* transformFrame = styledFrame(QStringLiteral("Transformation of Short Header Values  "), this);
    transforms_ = options(transformFrame, {{"None", 0}, {"LOG transf.", 1}, {"Square root", 2}});
    body->addWidget(transformFrame, 2, 2);
    body->addWidget(coverFrame(), 3, 0);
    addModelFrames(body);
    layout->addLayout(body);

    calculateButton_ = new QPushButton(QStringLiteral("C&alculate"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = buttonRow({calculateButton_, cancel});
    buttons->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(buttons);

    // clicked comes only from the user and not from setChecked(), so chooseMode() can check the
    // button itself without being called again.
    for (int m = 0; m < 3; ++m)
        connect(modes_[static_cast<std::size_t>(m)], &QRadioButton::clicked, this, [this, m] { chooseMode(m); });
    // activated is emitted for the user's choice only, not for setCurrentIndex(). That lets
    // refreshCaptions() move the box without writing the colour back, and it is why stepColour()
    // has to paint and store by itself.
    connect(colourBox_, &QComboBox::activated, this, [this](int index) {
        paintSample();
        runner_([this, index] { chooseReleveColour(state_, index); });
    });
    connect(calculateButton_, &QPushButton::clicked, this, [this] { calculate(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(&captionTimer_, &QTimer::timeout, this, [this] { refreshCaptions(); });
    paintSample();
    // Checking the first mode above emitted no click, so this call is what disables the controls
    // of the other two modes at the start.
    chooseMode(0);
    refreshCaptions();
    // The dialog is modeless, so the current species and the colours can change while it is open;
    // they are polled ten times a second.
    captionTimer_.start(100);
    mover(this, 2, {Setting::gradientAnalysisDialogLeft, Setting::gradientAnalysisDialogTop}, state_, platform_);
}

// The functions of one species' analysis, any of them.
QGroupBox* ResponseCurvesDialog::speciesFunctionFrame() {
    auto* species = styledFrame(QStringLiteral("Selected Function   "), this);
    auto* speciesLayout = new QVBoxLayout(species);
    speciesLayout->addWidget(
        colouredLabel(QStringLiteral("Graph and parameters will be calculated for:"), Qt::white, arialFont(8), species));
    // Check5 "HOF", Check6 "GAM", Check7 "GLM", Check8 "Gauss"; kept by function 0 Gauss .. 3 HOF.
    for (int f = 3; f >= 0; --f) {
        auto* box = styledChoice<QCheckBox>(QString::fromLatin1(kFunctionCaptions[f]), species);
        // Check boxes, unlike the options of the other modes, may be combined or all cleared;
        // params() then passes on four false flags.
        box->setChecked(true);
        functionBoxes_[static_cast<std::size_t>(f)] = box;
        speciesLayout->addWidget(box);
    }
    return species;
}

// The one function of a group's analysis.
QGroupBox* ResponseCurvesDialog::groupFunctionFrame() {
    auto* group = styledFrame(QStringLiteral("Selected Function  "), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(
        colouredLabel(QStringLiteral("Graph and parameters will be calculated for:"), Qt::white, arialFont(8), group));
    groupFunctions_ = new QButtonGroup(group);
    for (int f = 0; f < 4; ++f) {
        auto* o = styledChoice<QRadioButton>(QString::fromLatin1(kFunctionCaptions[f]), group);
        groupFunctions_->addButton(o, f);
        groupLayout->addWidget(o);
    }
    groupFunctions_->button(0)->setChecked(true);
    return group;
}

// All species: the function and the value saved into the species data.
QGroupBox* ResponseCurvesDialog::savedValueFrame() {
    auto* saved = styledFrame(QStringLiteral("Selected Function   "), this);
    auto* savedLayout = new QGridLayout(saved);
    savedLayout->addWidget(colouredLabel(QStringLiteral("Selected value will be saved into Species data field:"),
                                         Qt::white, arialFont(8), saved),
                           0, 0, 1, 2);
    // Functions and values share one parent box. Without two separate groups Qt would treat all
    // nine options as one exclusive set, and choosing a value would clear the function.
    savedFunctions_ = new QButtonGroup(saved);
    savedValues_ = new QButtonGroup(saved);
    const char* valueCaptions[] = {"Optimum", "Min.", "Max.", "Opt/prob", "Range"};
    for (int f = 0; f < 4; ++f) {
        auto* o = styledChoice<QRadioButton>(QString::fromLatin1(kFunctionCaptions[f]), saved);
        savedFunctions_->addButton(o, f);
        // Row 0 holds the label across both columns, so function f stands in row f + 1.
        savedLayout->addWidget(o, f + 1, 0);
    }
    for (int v = 0; v < 5; ++v) {
        auto* o = styledChoice<QRadioButton>(QString::fromLatin1(valueCaptions[v]), saved);
        savedValues_->addButton(o, v);
        savedLayout->addWidget(o, v + 1, 1);
    }
    savedFunctions_->button(0)->setChecked(true);
    savedValues_->button(0)->setChecked(true);
    return saved;
}

QGroupBox* ResponseCurvesDialog::releveColourFrame() {
    auto* colourFrame = styledFrame(QStringLiteral("Relev\u00e9s Used in Analysis "), this);
    auto* colourRow = new QHBoxLayout(colourFrame);
    colourBox_ = new QComboBox(colourFrame);
    // Each entry carries its colour number as item data, which paintSample() reads back for the
    // sample.
    for (const SelectorEntry& e : releveSelectorEntries())
        colourBox_->addItem(QString::fromStdString(e.name), QVariant(e.colour));
    // The stored index is held to the range 0 to 7, the same eight colours stepColour() cycles
    // through; an index of 9 would select entry 7.
    colourBox_->setCurrentIndex(std::clamp(state_.selectors.releveColourIndex, 0, 7));
    sample_ = new QLabel(colourFrame);
    sample_->setFixedSize(40, 20);
    sample_->setAutoFillBackground(true);
    // A QLabel has no clicked signal, so mouse presses on the sample are caught in eventFilter().
    sample_->installEventFilter(this);
    colourRow->addWidget(colourBox_, 1);
    colourRow->addWidget(sample_);
    return colourFrame;
}

// Only presence/absence is offered: the other two stay shown, disabled.
QGroupBox* ResponseCurvesDialog::coverFrame() {
    auto* coverFrame = styledFrame(QStringLiteral("Transformation of cover values "), this);
    auto* coverLayout = new QVBoxLayout(coverFrame);
    for (const char* caption : {"Percentage Val. (No Transf.)", "Square Root Transformation", "Presence/Absence"}) {
        auto* o = styledChoice<QRadioButton>(QString::fromLatin1(caption), coverFrame);
        // The string_view makes this a comparison of the text; comparing the two char pointers
        // would only compare addresses.
        const bool presence = std::string_view(caption) == "Presence/Absence";
        o->setChecked(presence);
        o->setEnabled(presence);
        coverLayout->addWidget(o);
    }
    return coverFrame;
}

// The HOF models under the gradient's name, GLM and GAM beside them.
void ResponseCurvesDialog::addModelFrames(QGridLayout* body) {
    // Ids in the model frames are 1 for the automatic selection and otherwise 10 plus the model's
    // number: HOF Model III is 13, a polynomial of order 2 is 12, 4 degrees of freedom is 14.
    // params() passes the checked id on unchanged.
    auto* hof = styledFrame(QStringLiteral("HOF Models "), this);
    hofModels_ = options(hof, {{"Automatic Selection", 1}, {"HOF Model I", 11}, {"HOF Model II", 12},
                               {"HOF Model III", 13}, {"HOF Model IV", 14}, {"HOF Model V", 15}});
    body->addWidget(hof, 3, 1);
    auto* models = new QVBoxLayout;
    auto* glm = styledFrame(QStringLiteral("GLM Models "), this);
    glmModels_ = options(glm, {{"Automatic Selection", 1}, {"Order of Polynomial 1", 11}, {"Order of Polynomial 2", 12},
                               {"Order of Polynomial 3", 13}});
    auto* gam = styledFrame(QStringLiteral("GAM Models "), this);
    gamModels_ = options(gam, {{"Automatic Selection", 1}, {"Degrees of Freedom 3", 13}, {"Degrees of Freedom 4", 14},
                               {"Degrees of Freedom 5", 15}});
    models->addWidget(glm);
    models->addWidget(gam);
    body->addLayout(models, 3, 2);
}

void ResponseCurvesDialog::refreshCaptions() {
    const Table& t = state_.table;
    const std::int32_t row = state_.view.currentSpeciesRow;
    std::string name;
    // Species rows count from 1. With row 0 or a row past the shown species the name stays empty,
    // and the record is not accessed.
    if (row >= 1 && row <= t.shownSpeciesCount) name = toUpperCp1250(trim(t.speciesRecords[static_cast<std::size_t>(row)].name));
    modes_[0]->setText(QStringLiteral("Analyse Species ") + fromCp1250(name));
    modes_[1]->setText(QStringLiteral("Analyse Group of ") +
                       fromCp1250(toUpperCp1250(speciesColourName(state_.selectors.speciesColourIndex))) +
                       QStringLiteral(" Species"));
    // Follows a relevé colour changed outside the dialog. The sample has to be repainted here
    // because setCurrentIndex() does not trigger the handler of the user's choice.
    if (colourBox_->currentIndex() != state_.selectors.releveColourIndex) {
        colourBox_->setCurrentIndex(std::clamp(state_.selectors.releveColourIndex, 0, 7));
        paintSample();
    }
}

// Only enables and disables: the choices of the other modes are kept and are there again when the
// user switches back.
void ResponseCurvesDialog::chooseMode(int mode) {
    modes_[static_cast<std::size_t>(mode)]->setChecked(true);
    for (QCheckBox* box : functionBoxes_) box->setEnabled(mode == 0);
    for (QAbstractButton* b : groupFunctions_->buttons()) b->setEnabled(mode == 1);
    for (QAbstractButton* b : savedFunctions_->buttons()) b->setEnabled(mode == 2);
    for (QAbstractButton* b : savedValues_->buttons()) b->setEnabled(mode == 2);
}

// Reads every group whatever the mode, including disabled ones, so the receiver has to pick by
// p.mode. Each checkedId() is a real id, because every group is exclusive and got a checked button
// when it was built.
ResponseCurveParams ResponseCurvesDialog::params() const {
    ResponseCurveParams p;
    for (int m = 0; m < 3; ++m)
        if (modes_[static_cast<std::size_t>(m)]->isChecked()) p.mode = m;
    p.gauss = functionBoxes_[0]->isChecked();
    p.glm = functionBoxes_[1]->isChecked();
    p.gam = functionBoxes_[2]->isChecked();
    p.hof = functionBoxes_[3]->isChecked();
    p.groupFunction = groupFunctions_->checkedId();
    p.savedFunction = savedFunctions_->checkedId();
    p.savedValue = savedValues_->checkedId();
    p.transform = transforms_->checkedId();
    p.hofChoice = hofModels_->checkedId();
    p.glmChoice = glmModels_->checkedId();
    p.gamChoice = gamModels_->checkedId();
    p.releveColour = colourBox_->currentIndex();
    p.speciesColour = state_.selectors.speciesColourIndex;
    p.currentSpeciesRow = state_.view.currentSpeciesRow;
    p.gradientName = toCp1250(gradientBox_->text());
    return p;
}

ResponseOutcome ResponseCurvesDialog::calculate() {
    // The options are copied before the run, so changes to the dialog or the current species
    // during it do not affect this calculation.
    const ResponseCurveParams p = params();
    ResponseRunResult result;
    calculateButton_->setEnabled(false);
    // The lambda holds references to the local p and result, and result is read straight
    // afterwards; runner_ must therefore finish the work before it returns.
    runner_([&] { result = runResponseCurves(state_, platform_, p); });
    calculateButton_->setEnabled(true);
    // Leads the user to the options dialog when the run asks for the program. With a parent that
    // is not a MainWindow this step is skipped.
    if (result.askForProgram)
        if (auto* window = qobject_cast<MainWindow*>(parentWidget()))
            runner_([window] { window->optionsDialog()->openOnTab(6, false); });
    if (result.outcome == ResponseOutcome::Shown) {
        ResponseGraphWindow graph(std::move(result.graph), this);
        // The zero timer fires inside the event loop that exec() starts, so the callback sees the
        // window already open. With the graph as context, the call is dropped if the window is
        // gone first.
        if (onGraphShown)
            QTimer::singleShot(0, &graph, [this, &graph] { onGraphShown(graph); });
        graph.exec();
        raise();
        activateWindow();
    }
    return result.outcome;
}

void ResponseCurvesDialog::paintSample() {
    QPalette p = sample_->palette();
    // Without a current entry the data converts to 0 and the sample turns black.
    p.setColor(QPalette::Window, rgbOf(colourBox_->currentData().toInt()));
    sample_->setPalette(p);
}

void ResponseCurvesDialog::stepColour() {
    // After the last colour it starts again: index 7 gives 8 % 8 = 0.
    const int next = (colourBox_->currentIndex() + 1) % 8;
    colourBox_->setCurrentIndex(next);
    paintSample();
    runner_([this, next] { chooseReleveColour(state_, next); });
}

bool ResponseCurvesDialog::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button counts. Returning true ends the handling of the press here; all other
    // events go on to QDialog.
    if (watched == sample_ && event->type() == QEvent::MouseButtonPress) {
        stepColour();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ResponseCurvesDialog::done(int result) {
    // The position is stored first, then the settings are written so that the file contains it,
    // and only then does QDialog::done() close the window.
    storePosition(this, {Setting::gradientAnalysisDialogLeft, Setting::gradientAnalysisDialogTop}, state_);
    runner_([this] { writeSettingsFile(state_, platform_); });
    QDialog::done(result);
}

}  // namespace kavro::gui
