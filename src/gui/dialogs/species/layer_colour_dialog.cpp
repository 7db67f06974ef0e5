/*
 * Edits a private copy of the layer colours and ticks, and hands it to a command when the user
 * leaves by one of the two buttons. Presses on the colour samples arrive through the event filter
 * and change the copy at once, while the ticks stay in their boxes until readTicks() collects
 * them. Continue colours the species with the copy; Cancel only stores it.
 */
#include "gui/dialogs/species/layer_colour_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

// The index is the layer code, which is also the row in the grid and the digit on the sample.
constexpr std::array<const char*, 10> kLayerNames = {
    "No layer",   "Tree layer (high)", "Tree layer (middle)", "Tree layer (low)",    "Shrub layer (high)",
    "Shrub layer (low)", "Herb layer", "Juvenile",            "Seedling (< 1 year)", "Moss layer"};

// Red sits in the lowest byte, then green, then blue: 0x0080FF gives red 255, green 128, blue 0.
// Passing the number straight to QColor would swap red and blue.
QColor rgbColour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

LayerColourDialog::LayerColourDialog(AppState& state, Platform&, Runner runner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      state_(state),
      runner_(std::move(runner)),
      choices_(state.layerColourChoices) {
    setObjectName(QStringLiteral("LayerColourDialog"));
    setModal(true);
    constexpr int kWidth = 330;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Layer Colour"), arialFont(12, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 4);
    for (int layer = 0; layer < 10; ++layer) {
        const auto l = static_cast<std::size_t>(layer);
        boxes_[l] = new QCheckBox(this);
        boxes_[l]->setChecked(choices_.ticked[l]);
        samples_[l] = new QLabel(QString::number(layer), this);
        samples_[l]->setAlignment(Qt::AlignCenter);
        samples_[l]->setFixedSize(28, 20);
        samples_[l]->setFont(arialFont(9, true));
        // Without this the label would not paint the Window colour that paintSample() sets.
        samples_[l]->setAutoFillBackground(true);
        // A QLabel has no clicked signal, so its mouse presses are caught by the dialog's event
        // filter.
        samples_[l]->installEventFilter(this);
        paintSample(layer);
        grid->addWidget(boxes_[l], layer, 0);
        grid->addWidget(samples_[l], layer, 1);
        grid->addWidget(colouredLabel(QString::fromLatin1(kLayerNames[l]), QColor(255, 192, 128), arialFont(9, true), this),
                        layer, 2);
    }
    layout->addLayout(grid);
    auto* note = colouredLabel(QStringLiteral("This function changes colours of selected species!"), QColor(255, 128, 0),
                               arialFont(8.25, true), this);
    note->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(note);
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    continueButton_ = new QPushButton(QStringLiteral("C&ontinue >>>"), this);
    continueButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { continueColouring(); });
    centreOnScreen(this);
}

bool LayerColourDialog::eventFilter(QObject* watched, QEvent* event) {
    // Every press counts, the second press of a double click too.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (int layer = 0; layer < 10; ++layer)
            if (watched == samples_[static_cast<std::size_t>(layer)]) {
                advanceColour(layer);
                // The press ends here and does not reach the label. Other events, and presses on
                // anything but a sample, go on to QDialog.
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks up the layer's colour index in the palette and fills the label with the species colour
// found there. The index must be a valid place in colourPalette(), as it is not checked.
void LayerColourDialog::paintSample(int layer) {
    const int colour = choices_.colours[static_cast<std::size_t>(layer)];
    QLabel* label = samples_[static_cast<std::size_t>(layer)];
    QPalette pal = label->palette();
    const QColor fill = rgbColour(colourPalette()[static_cast<std::size_t>(colour)].speciesColour);
    pal.setColor(QPalette::Window, fill);
    // The digit in white or black, whichever reads better on the colour.
    const QColor white(Qt::white), black(Qt::black);
    // When both contrasts are equal, white wins.
    pal.setColor(QPalette::WindowText, contrastRatio(white, fill) >= contrastRatio(black, fill) ? white : black);
    label->setPalette(pal);
}

// colour is a reference into choices_, so the step is kept there and the repaint already sees the
// new index. The shared state is not touched until one of the buttons is pressed.
void LayerColourDialog::advanceColour(int layer) {
    int& colour = choices_.colours[static_cast<std::size_t>(layer)];
    colour = nextLayerColour(colour);
    paintSample(layer);
}

// Has to run before choices_ is handed on; otherwise the ticks would still be those from the
// opening or the last call.
void LayerColourDialog::readTicks() {
    for (std::size_t l = 0; l < 10; ++l) choices_.ticked[l] = boxes_[l]->isChecked();
}

// The dialog closes whatever the command did, since no result is asked for.
void LayerColourDialog::continueColouring() {
    readTicks();
    const LayerColourChoices chosen = choices_;
    runner_([&] { colourSpeciesByLayer(state_, chosen); });
    accept();
}

void LayerColourDialog::cancel() {
    // The choices stay for the next opening; the species keep their colours.
    readTicks();
    const LayerColourChoices chosen = choices_;
    runner_([&] { keepLayerColourChoices(state_, chosen); });
    reject();
}

}  // namespace kavro::gui
