/*
 * Creates the recurring pieces of the dialogs and styles them through dress(), which optionFrame()
 * reaches by way of frame() and choice(). Widgets get the given parent, which owns them. The rows
 * come back without a parent, so the caller has to add them to a layout. The banner functions
 * build on each other and return the dialog's layout for further content.
 */
#include "gui/dialogs/layout_helpers.h"

#include "gui/window_helpers.h"

namespace kavro::gui {

void dress(QWidget* widget, const CaptionStyle& style) {
    if (style.font) widget->setFont(*style.font);
    if (style.colour) setCaptionColour(widget, *style.colour);
}

QGroupBox* frame(const QString& title, QWidget* parent, const CaptionStyle& style) {
    auto* box = new QGroupBox(title, parent);
    dress(box, style);
    return box;
}

OptionFrame optionFrame(const QString& title, std::initializer_list<QString> captions, QWidget* parent,
                        const FrameStyle& style, int firstId) {
    OptionFrame f{frame(title, parent, style.title), nullptr, nullptr, {}};
    f.rows = new QVBoxLayout(f.box);
    f.group = new QButtonGroup(f.box);
    // Ids rise in the order of the captions, so options[i] has id firstId + i: with firstId 1 the
    // third option has id 3.
    int id = firstId;
    for (const QString& caption : captions) {
        auto* o = choice<QRadioButton>(caption, f.box, style.options);
        f.group->addButton(o, id++);
        f.rows->addWidget(o);
        f.options.push_back(o);
    }
    return f;
}

QHBoxLayout* fieldRow(QWidget* caption, QWidget* field, bool keepLeft) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(field);
    // The stretch takes up the spare width; without it the caption and field share the whole row.
    if (keepLeft) row->addStretch();
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons, ButtonPlace place) {
    auto* row = new QHBoxLayout;
    if (place == ButtonPlace::Right) row->addStretch();
    bool first = true;
    for (QPushButton* b : buttons) {
        row->addWidget(b);
        // Apart puts the stretch after the first button only: A, gap, B, C. A single button then
        // stands at the left. Fill adds no stretch, so the buttons share the width.
        if (first && place == ButtonPlace::Apart) row->addStretch();
        first = false;
    }
    return row;
}

QVBoxLayout* toolBanner(QDialog* dialog, int width, const QString& title) {
    return bannerDialog(dialog, width, title, arialFont(12, true), 10, 6);
}

QVBoxLayout* headedBanner(QDialog* dialog, int width, const QString& title, const QString& heading,
                          const QString& note) {
    auto* layout = toolBanner(dialog, width, title);
    layout->addWidget(colouredLabel(heading, Qt::yellow, arialFont(9.75, true), dialog));
    if (note.isEmpty()) return layout;
    auto* text = colouredLabel(note, Qt::white, arialFont(9), dialog);
    // Without word wrap a long note would stay on one line and force the dialog wider.
    text->setWordWrap(true);
    // Wrapped lines stop short of the dialog's right border instead of running into it.
    text->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(text);
    return layout;
}

}  // namespace kavro::gui
