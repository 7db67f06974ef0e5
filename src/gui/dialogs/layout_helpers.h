#pragma once
// The small pieces the dialogs are laid out with: a frame of options, a
// caption beside its field, a row of buttons and the banner of the tool
// windows. Each dialog dresses them in its own fonts and colours.

#include <QButtonGroup>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>
#include <vector>

namespace kavro::gui {

// A font and a caption colour (made readable on the dark slate); what is
// left unset keeps the desktop's.
struct CaptionStyle {
    std::optional<QFont> font;
    std::optional<QColor> colour;
};
// The look of a frame's title and of the options in it.
struct FrameStyle {
    CaptionStyle title;
    CaptionStyle options;
};

void dress(QWidget* widget, const CaptionStyle& style);

// A frame (group box) with its title dressed.
QGroupBox* frame(const QString& title, QWidget* parent, const CaptionStyle& style = {});

// A dressed option or check box.
template <class Button>
Button* choice(const QString& caption, QWidget* parent, const CaptionStyle& style = {}) {
    auto* b = new Button(caption, parent);
    dress(b, style);
    return b;
}

// Options one under another in a frame, numbered from `firstId` in one
// button group of the frame; none is chosen yet.
struct OptionFrame {
    QGroupBox* box;
    QVBoxLayout* rows;
    QButtonGroup* group;
    std::vector<QRadioButton*> options;
};
OptionFrame optionFrame(const QString& title, std::initializer_list<QString> captions, QWidget* parent,
                        const FrameStyle& style = {}, int firstId = 0);

// A caption and its field side by side, kept to the left where asked.
QHBoxLayout* fieldRow(QWidget* caption, QWidget* field, bool keepLeft = true);

// Where a row of buttons puts them: at its right end; the first at the left
// end and the others at the right; or across the whole row.
enum class ButtonPlace { Right, Apart, Fill };
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons, ButtonPlace place = ButtonPlace::Right);

// The banner of the tool windows (title in bold Arial 12); returns the
// dialog's layout under it.
QVBoxLayout* toolBanner(QDialog* dialog, int width, const QString& title);
// The tool banner with a yellow heading under it and, where given, a
// note in white.
QVBoxLayout* headedBanner(QDialog* dialog, int width, const QString& title, const QString& heading,
                          const QString& note = {});

}  // namespace kavro::gui
