#pragma once
// "Ellenberg Indicator Values" of one picked relevé: its species by layer
// with cover symbols and codes, the six averages and their counts, the
// choice of the head indicator and of the weighting, and the buttons that
// store the averages in the head and export them.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "core/platform/platform.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kavro {
struct AppState;
}

namespace kavro::gui {

using IndicatorRunner = std::function<bool(const std::function<void()>&)>;

class ReleveIndicatorDialog : public QDialog {
    Q_OBJECT
public:
    ReleveIndicatorDialog(AppState& state, Platform& platform, IndicatorRunner runner, std::int32_t releveId,
                          QWidget* parent = nullptr);

    // Forms the listing and figures again (each activation does).
    void recompute();
    // A click on the caption of indicator k (1..6).
    void chooseHeadIndicator(int k);
    int headIndicator() const { return headIndicator_; }

    QListWidget* listing() const { return list_; }
    QLabel* releveLabel() const { return releveLabel_; }
    QLabel* caption(int k) const { return captions_[static_cast<std::size_t>(k)]; }
    QLabel* average(int k) const { return averages_[static_cast<std::size_t>(k)]; }
    QLabel* count(int k) const { return counts_[static_cast<std::size_t>(k)]; }
    QLabel* speciesCount() const { return speciesCount_; }
    QPushButton* headButton() const { return headButton_; }
    QPushButton* colourExportButton() const { return colourExport_; }
    QPushButton* groupExportButton() const { return groupExport_; }
    QRadioButton* weightingOption(int index) const { return weighting_[static_cast<std::size_t>(index)]; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    Platform& platform_;
    IndicatorRunner runner_;
    std::int32_t releveId_;
    int headIndicator_ = 1;
    QListWidget* list_ = nullptr;
    QLabel* releveLabel_ = nullptr;
    std::array<QLabel*, 7> captions_{};
    std::array<QLabel*, 7> averages_{};
    std::array<QLabel*, 7> counts_{};
    QLabel* speciesCount_ = nullptr;
    QPushButton* colourExport_ = nullptr;
    QPushButton* groupExport_ = nullptr;
    QPushButton* headButton_ = nullptr;
    std::array<QRadioButton*, 2> weighting_{};
};

// Opens the window modally for the picked relevé.
void showReleveIndicatorDialog(QWidget* parent, AppState& state, Platform& platform, const IndicatorRunner& runner,
                               std::int32_t releveId);

}  // namespace kavro::gui
