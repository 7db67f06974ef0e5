/*
 * Declares a dialog whose widgets are built once by private helpers and then reached through
 * pointers, which the accessors pass out without giving up ownership. params() turns the widgets'
 * state into command parameters for recalculate() and exportAll(), and show() brings a result back
 * into the widgets. The result is kept as well, because copyLines() needs the lines behind the
 * list.
 */
#pragma once
// "Correction of Indicator Values": ranks the species by fidelity to the
// relevés of the current species or to one synoptic column, lists the most
// faithful, and shows the species' stored values beside those recalculated
// from the chosen ones; copies list lines and exports every species.

#include <QDialog>
#include <array>

#include "core/app/ecology/indicator_correction_commands.h"
#include "gui/command_runner.h"

// Forward declarations are enough, as these classes appear here only as pointers and references.
class QFont;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QVBoxLayout;

namespace kavro::gui {

class IndicatorCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog deletes itself when closed, so it has to be created with new and not on the
    // stack.
    IndicatorCorrectionDialog(AppState& state, Platform& platform, Runner runner, QWidget* parent = nullptr);

    CorrectionParams params() const;
    void recalculate();
    void copyLines();
    void exportAll();

    QLabel* speciesLabel() const { return species_; }
    QLabel* columnLabel() const { return column_; }
    QScrollBar* columnScroll() const { return scroll_; }
    QRadioButton* speciesAnalysis() const { return speciesOption_; }
    QRadioButton* synopticAnalysis() const { return synopticOption_; }
    QRadioButton* countOption() const { return countOption_; }
    QRadioButton* cutOption() const { return cutOption_; }
    QRadioButton* normalOption() const { return normalOption_; }
    QLineEdit* numberBox() const { return number_; }
    QLabel* numberCaption() const { return numberCaption_; }
    QListWidget* list() const { return list_; }
    QLabel* targetSize() const { return np_; }
    QLabel* totalSize() const { return n_; }
    QLabel* maximumFidelity() const { return fidelity_; }
    QLabel* selectedCount() const { return selected_; }
    // For these three k runs from 1 to 6; 0 gives a null pointer and 7 lies outside the array.
    QLabel* stored(int k) const { return stored_[static_cast<std::size_t>(k)]; }
    QLabel* recalculated(int k) const { return recalculated_[static_cast<std::size_t>(k)]; }
    QLabel* emptyCount(int k) const { return empty_[static_cast<std::size_t>(k)]; }
    QPushButton* exportButton() const { return export_; }

private:
    // The helpers set the widget members and return a layout or frame that the constructor still
    // has to place.
    QHBoxLayout* speciesOrColumnRow();
    QGroupBox* analysisFrame();
    QHBoxLayout* sizesAndMeasure();
    QGridLayout* valueGrid(const QFont& fixed);
    QVBoxLayout* meanOptions();
    QVBoxLayout* buttonColumn();
    // This overload hides QWidget::show() for calls through this class; through a QDialog or
    // QWidget pointer the inherited one is still reached.
    void show(const ecology::CorrectionResult& result);
    void showAnalysis();

    // Held by reference, so both objects must outlive the dialog.
    AppState& state_;
    Platform& platform_;
    Runner runner_;
    ecology::CorrectionResult result_;
    QLabel* species_ = nullptr;
    QLabel* columnCaption_ = nullptr;
    QLabel* column_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QRadioButton* speciesOption_ = nullptr;
    QRadioButton* synopticOption_ = nullptr;
    QRadioButton* countOption_ = nullptr;
    QRadioButton* cutOption_ = nullptr;
    QRadioButton* normalOption_ = nullptr;
    QRadioButton* weightedOption_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* numberCaption_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* np_ = nullptr;
    QLabel* n_ = nullptr;
    QLabel* fidelity_ = nullptr;
    QLabel* selected_ = nullptr;
    // Seven slots, so that indicators 1 to 6 can be used as indices directly.
    std::array<QLabel*, 7> stored_{};
    std::array<QLabel*, 7> recalculated_{};
    std::array<QLabel*, 7> empty_{};
    QPushButton* export_ = nullptr;
};

}  // namespace kavro::gui
