#pragma once
// What the two colour sorting dialogs (species, relevés) share: the banner,
// the colours of what is sorted beside the colours it is sorted by, a row
// for the dialog's check box, then Cancel and Continue. Modeless; Continue
// sorts with the dialog hidden and closes it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <functional>

#include "gui/command_runner.h"
#include "gui/dialogs/sorting/colour_options.h"

namespace kavro::gui {

struct ColourSortingLook {
    QString objectName;
    int width = 0;
    QString title;
    QString sortedFrame;  // caption of the frame of what is sorted
    ColourOptions sortedColours{};
    QString byFrame;  // caption of the frame of what it is sorted by
    ColourOptions byColours{};
    QString checkCaption;
};

class ColourSortingDialog : public QDialog {
public:
    QButtonGroup* option3D2() const { return option3D2_; }  // colour of what is sorted
    QButtonGroup* option3D1() const { return option3D1_; }  // colour it is sorted by
    QCheckBox* check1() const { return check1_; }
    void Command1_Click();

protected:
    ColourSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                        const ColourSortingLook& look);

    // The row for check1 between the frames and the buttons; the dialog puts it in.
    QHBoxLayout* checkRow() const { return checkRow_; }
    // The sort with the choices as they stand, taken before the dialog hides.
    virtual std::function<void()> sortCommand() const = 0;

    AppState& state_;
    Platform& platform_;

private:
    Runner runner_;
    QButtonGroup* option3D2_ = nullptr;
    QButtonGroup* option3D1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QHBoxLayout* checkRow_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

}  // namespace kavro::gui
