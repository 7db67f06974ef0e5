#pragma once
// Pieces the classification windows share: the fields both TWINSPAN
// windows ask first (the number of pseudospecies cut levels, their values
// and the minimum group size, each with its tip), and the frames and
// options of the cluster windows.

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "core/platform/number_entry.h"
#include "gui/dialogs/layout_helpers.h"

namespace kavro::gui {

struct CutLevelFields {
    QLineEdit* count;
    QLineEdit* levels;
    QLineEdit* minimumGroup;
};

// A caption of the TWINSPAN parameters: white Arial 9.
QLabel* parameterCaption(const char* text, QWidget* parent);
// A parameter box holding a stored answer.
QLineEdit* parameterBox(const std::string& text, const QString& tip, QWidget* parent);
// A box's tip naming what it takes, as its refusal does: "Type a whole number from 1 to 9."
QString rangeTip(const NumberField& field);

CutLevelFields cutLevelFields(const std::string& count, const std::string& levels, const std::string& minimumGroup,
                              QWidget* parent);
// Their three rows of the form, captioned.
void addCutLevelRows(QFormLayout* form, const CutLevelFields& fields, QWidget* parent);

// The cluster windows' look: frame titles in bold light yellow, options in white Arial 9.
FrameStyle clusterFrameStyle();
QGroupBox* clusterFrame(const QString& title, QWidget* parent);
QRadioButton* clusterOption(const QString& caption, QWidget* parent);

}  // namespace kavro::gui
