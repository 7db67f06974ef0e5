#pragma once
// The start-up backdrop (a black, disabled full-screen window) and the
// splash over it, which closes after 4 s, on a click on its picture or on a
// character key.

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace kavro::gui {

class Form7 : public QWidget {
    Q_OBJECT
public:
    explicit Form7(QWidget* parent = nullptr);
};

class Logo : public QDialog {
    Q_OBJECT
public:
    // backdrop: brought to the front when the splash closes.
    explicit Logo(QWidget* backdrop = nullptr, QWidget* parent = nullptr);

    int frame() const { return frame_; }
    QLabel* picture() const { return panel3d1_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeSplash(bool raiseBackdrop);

    QWidget* backdrop_;
    QLabel* panel3d1_;
    QLabel* image2_;
    QTimer timer1_;  // close after 4 s
    QTimer timer3_;  // starts the fade-in after 1 s
    QTimer timer4_;  // one emblem frame every 50 ms
    int frame_ = 0;
};

// Shows the backdrop, then the splash modal over it; returns when the splash
// has closed, with the backdrop still up (the first activation of the main
// window removes it).
Form7* showStartupSplash();

}  // namespace kavro::gui
