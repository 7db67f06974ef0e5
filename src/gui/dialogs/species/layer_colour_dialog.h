#pragma once
// "Layer Colour": a colour and a tick for each layer code 0..9; Continue
// gives every shown species row the colour of its layer when the layer is
// ticked, black otherwise. The choices stay for the next opening. Modal.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "core/app/species/species_dialog_commands.h"
#include "gui/command_runner.h"

namespace kavro::gui {

class LayerColourDialog : public QDialog {
public:
    LayerColourDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent);

    LayerColourChoices choices() const { return choices_; }
    // A press on the sample of a layer: its next colour.
    void advanceColour(int layer);
    void continueColouring();
    void cancel();

    QCheckBox* layerBox(int layer) const { return boxes_[static_cast<std::size_t>(layer)]; }
    QLabel* sample(int layer) const { return samples_[static_cast<std::size_t>(layer)]; }
    QPushButton* continueButton() const { return continueButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintSample(int layer);
    void readTicks();

    AppState& state_;
    Runner runner_;
    LayerColourChoices choices_;
    std::array<QCheckBox*, 10> boxes_{};
    std::array<QLabel*, 10> samples_{};
    QPushButton* continueButton_ = nullptr;
};

}  // namespace kavro::gui
