/*
 * Makes the fields, captions, frames and options that the classification windows have in common. A
 * window calls cutLevelFields first and passes the result to addCutLevelRows, which places the
 * boxes in its form.
 */
#include "gui/dialogs/classification/classification_layout.h"

#include "core/app/classification/twinspan_commands.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

QLabel* parameterCaption(const char* text, QWidget* parent) {
    return colouredLabel(QString::fromLatin1(text), Qt::white, arialFont(9), parent);
}

QLineEdit* parameterBox(const std::string& text, const QString& tip, QWidget* parent) {
    // Stored texts are CP1250 and must be converted before Qt shows them.
    auto* edit = new QLineEdit(fromCp1250(text), parent);
    edit->setToolTip(tip);
    return edit;
}

// The range text is taken from the number field itself, so the tip follows when its limits change.
QString rangeTip(const NumberField& field) { return fromCp1250("Type " + numberFieldRange(field) + "."); }

CutLevelFields cutLevelFields(const std::string& count, const std::string& levels, const std::string& minimumGroup,
                              QWidget* parent) {
    CutLevelFields f{};
    f.count = parameterBox(count, rangeTip(cutLevelCountField()), parent);
    // This box takes a list of values, not one number with a range, so its tip gives an example.
    f.levels = parameterBox(
        levels, QStringLiteral("\"Please write appropriate number of cut levels (Example: 0 2 5 10 20).\""), parent);
    f.minimumGroup = parameterBox(minimumGroup, rangeTip(minimumGroupSizeField()), parent);
    return f;
}

void addCutLevelRows(QFormLayout* form, const CutLevelFields& fields, QWidget* parent) {
    form->addRow(parameterCaption("Pseudospecies cut levels:", parent), fields.count);
    form->addRow(parameterCaption("Values of cut levels:", parent), fields.levels);
    form->addRow(parameterCaption("Minimum group size:", parent), fields.minimumGroup);
}

// Both clusterFrame and clusterOption read their look from here, so a change reaches titles and
// options together.
FrameStyle clusterFrameStyle() { return {{arialFont(9, true), QColor(255, 255, 128)}, {arialFont(9), Qt::white}}; }

QGroupBox* clusterFrame(const QString& title, QWidget* parent) { return frame(title, parent, clusterFrameStyle().title); }

QRadioButton* clusterOption(const QString& caption, QWidget* parent) {
    return choice<QRadioButton>(caption, parent, clusterFrameStyle().options);
}

}  // namespace kavro::gui
