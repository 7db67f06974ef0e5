#pragma once
// The progress box of the status bar: a shaded bar with the percentage done,
// painted at once because the operations that drive it do not yield.

#include <QImage>
#include <QWidget>

namespace kavro::gui {

class ProgressBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBox(QWidget* parent = nullptr);

    void clearBox();
    // Paints the bar for a whole percentage and the fraction done (not capped at 1).
    void drawPercent(int percent, double fraction);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();
    QImage image_;
};

}  // namespace kavro::gui
