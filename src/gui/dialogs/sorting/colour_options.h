#pragma once
// The colour option frames of the sorting dialogs: options 0..7 from top to
// bottom, a thin line, then 9 ("All"), each caption in a colour of its own.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <array>

namespace kavro::gui {

struct ColourOption {
    const char* caption;
    QColor colour;
};

// Ten entries: indexes 0..7, then 9.
using ColourOptions = std::array<ColourOption, 9>;

// Option 0 is named as the selector of that kind names it: relevés "White",
// species "Black".
enum class ColourOf { Species, Releves };

// Options 0..7 named after the colours, each caption in the colour given for
// it, then "All" in white.
ColourOptions colourOptions(ColourOf kind, const std::array<QColor, 8>& captionColours);

// A frame captioned in orange holding the options; index 9 is checked.
QGroupBox* colourFrame(const QString& title, const ColourOptions& options, QButtonGroup*& group, QWidget* parent);

// A check box in a caption colour of its own, on the dialog's dark blue.
QCheckBox* colouredCheck(const QString& caption, const QColor& colour, QWidget* parent);

// "&Cancel" (Esc) and "C&ontinue >>>" (Enter) at the bottom of a sorting dialog.
void cancelAndContinue(QDialog* dialog, QPushButton*& cancel, QPushButton*& proceed, const QString& continueCaption);

}  // namespace kavro::gui
