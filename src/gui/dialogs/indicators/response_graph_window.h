#pragma once
// "Species Response Curves - Graphic Result" (modal): R's graph of this run
// on the left, the values on the right. One species: every model's fields
// under their headings. A group: one line per species with the value chosen
// under "Displayed values:", sorted by it.

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/app/indicators/response_curve_commands.h"

namespace kavro::gui {

class ResponseGraphWindow : public QDialog {
public:
    ResponseGraphWindow(ResponseGraph graph, QWidget* parent);

    // Chooses the displayed value (0 Optimum, 1 Minimum, 2 Maximum, 3
    // Optimum-prob, 4 Interval) and lists the group anew.
    void chooseValue(int index);
    // The lines of the value list, name and value separated by a tab.
    QStringList lines() const;

    QLabel* picture() const { return picture_; }
    QLabel* bannerCaption() const { return bannerCaption_; }
    QWidget* valueFrame() const { return valueFrame_; }
    QButtonGroup* valueChoice() const { return valueChoice_; }
    QLabel* countLabel() const { return countLabel_; }
    QPushButton* closeButton() const { return closeButton_; }

private:
    void listGroup();
    void listOneSpecies();
    void addLine(const QString& name, const QString& value, const QColor& nameColour, bool gap = false);

    ResponseGraph graph_;
    int displayedValueIndex_ = 0;
    QLabel* picture_ = nullptr;
    QLabel* bannerCaption_ = nullptr;
    QWidget* valueFrame_ = nullptr;
    QButtonGroup* valueChoice_ = nullptr;
    QGridLayout* list_ = nullptr;
    QWidget* listHolder_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QStringList lines_;
};

}  // namespace kavro::gui
