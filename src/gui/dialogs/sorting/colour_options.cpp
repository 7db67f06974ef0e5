/*
 * Makes the parts that the sorting dialogs share. colourOptions fills a table of captions and
 * colours, and colourFrame turns such a table into radio buttons whose ids the dialogs later read
 * with checkedId(). The widgets belong to their Qt parents; callers only receive pointers, some of
 * them through reference parameters.
 */
#include "gui/dialogs/sorting/colour_options.h"

#include <QFrame>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/window_helpers.h"

namespace kavro::gui {

// The captions point to string literals, so they stay valid after the return. The empty first name
// is only a placeholder that the kind replaces below.
ColourOptions colourOptions(ColourOf kind, const std::array<QColor, 8>& captionColours) {
    static constexpr std::array<const char*, 8> kNames = {"",         "   Red",    "   Blue",   "   Sea-green",
                                                          "   Green", "   Yellow", "   Violet", "   Grey"};
    ColourOptions options{};
    for (std::size_t k = 0; k < kNames.size(); ++k) options[k] = {kNames[k], captionColours[k]};
    options[0].caption = kind == ColourOf::Releves ? "   White" : "   Black";
    options[8] = {"   All", QColor(255, 255, 255)};
    return options;
}

QGroupBox* colourFrame(const QString& title, const ColourOptions& options, QButtonGroup*& group, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    frame->setFont(arialFont(9, true));
    setCaptionColour(frame, QColor(255, 128, 0));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(1);
    // Overwrites the caller's pointer. The group belongs to the frame and goes when the frame
    // goes.
    group = new QButtonGroup(frame);
    for (int k = 0; k < 9; ++k) {
        // Nine entries, but no id 8: k = 7 gives id 7, and k = 8 gives id 9, with the thin line
        // put in before it.
        const int index = k < 8 ? k : 9;
        if (index == 9) {
            auto* line = new QFrame(frame);
            line->setFrameShape(QFrame::HLine);
            layout->addWidget(line);
        }
        auto* option = new QRadioButton(QString::fromUtf8(options[static_cast<std::size_t>(k)].caption), frame);
        option->setObjectName(QStringLiteral("colourOption%1").arg(index));
        option->setFont(arialFont(8.25, true));
        // The colour's name in (a readable shade of) the colour.
        setCaptionColour(option, options[static_cast<std::size_t>(k)].colour);
        group->addButton(option, index);
        layout->addWidget(option);
    }
    group->button(9)->setChecked(true);
    return frame;
}

QCheckBox* colouredCheck(const QString& caption, const QColor& colour, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setFont(arialFont(8.25, true));
    setCaptionColour(box, colour);
    return box;
}

// Only creates the buttons; the caller places them in a layout and connects their clicks.
void cancelAndContinue(QDialog* dialog, QPushButton*& cancel, QPushButton*& proceed, const QString& continueCaption) {
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    proceed = new QPushButton(continueCaption, dialog);
    proceed->setObjectName(QStringLiteral("continueButton"));
    proceed->setDefault(true);
    proceed->setAutoDefault(true);
    // Otherwise Cancel would become the default button on getting the focus, and Enter would press
    // it instead of Continue.
    cancel->setAutoDefault(false);
    // Esc presses Cancel: QDialog rejects on Esc, and Cancel's click closes.
    QObject::connect(dialog, &QDialog::rejected, dialog, &QWidget::close);
}

}  // namespace kavro::gui
