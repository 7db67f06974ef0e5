/*
 * Shows the lines of a relevé list in a frame laid over the canvas panel. It takes no part in the
 * panel's layout: each sync() copies changed lines, then positions and raises the frame or hides
 * it.
 */
#include "gui/dialogs/selection/releve_list_panel.h"

#include <QVBoxLayout>

#include "core/app/app_state.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

ReleveListView::ReleveListView(QWidget* canvasPanel) : QFrame(canvasPanel) {
    setObjectName(QStringLiteral("releveListPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("releveList"));
    QFont font = arialFont(8.25);
    list_->setFont(font);
    list_->setToolTip(QStringLiteral("Relev\u00e9 was copied to the CLIPBOARD"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(list_);
    hide();
}

void ReleveListView::place() {
    const QWidget* panel = parentWidget();
    // 2985 twips wide; 5 pixels in from the panel's top and right edges.
    const int width = static_cast<int>(2985 / twipsPerPixel());
    // The height has a floor of 40, so on a very low panel the frame runs past the bottom edge.
    setGeometry(panel->width() - width - 5, 5, width, std::max(40, panel->height() - 10));
}

void ReleveListView::sync(const ReleveListPanel& panel) {
    // An unchanged list is not refilled, which would lose its scroll position.
    if (panel.lines != shown_) {
        shown_ = panel.lines;
        list_->clear();
        for (const std::string& line : shown_) list_->addItem(fromCp1250(line));
    }
    if (panel.visible) {
        place();
        show();
        raise();
    } else {
        hide();
    }
}

}  // namespace kavro::gui
