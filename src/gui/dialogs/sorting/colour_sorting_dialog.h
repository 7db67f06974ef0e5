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
    QButtonGroup* sortedColourChoice() const { return sortedColourChoice_; }  // colour of what is sorted
    QButtonGroup* byColourChoice() const { return byColourChoice_; }          // colour it is sorted by
    QCheckBox* checkBox() const { return checkBox_; }
    void sortAndClose();

protected:
    ColourSortingDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent,
                        const ColourSortingLook& look);

    // The row for checkBox between the frames and the buttons; the dialog puts it in.
    QHBoxLayout* checkRow() const { return checkRow_; }
    // The sort with the choices as they stand, taken before the dialog hides.
    virtual std::function<void()> sortCommand() const = 0;

    AppState& state_;
    Platform& platform_;

private:
    Runner runner_;
    QButtonGroup* sortedColourChoice_ = nullptr;
    QButtonGroup* byColourChoice_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    QHBoxLayout* checkRow_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace kavro::gui
