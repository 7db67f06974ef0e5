#include "gui/canvas/find_box.h"

#include <QEvent>
#include <QTimer>
#include <memory>

#include "core/app/app_state.h"
#include "core/app/view/find_commands.h"
#include "gui/qt_platform.h"
#include "gui/canvas/table_canvas.h"

namespace kavro::gui {

namespace {

// The whole text is selected whenever the box takes the focus, so the next
// name typed replaces the last one.
class SelectAllOnFocus : public QObject {
public:
    explicit SelectAllOnFocus(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the focus-in, as a mouse press would clear a selection made during it.
        if (watched == box_ && event->type() == QEvent::FocusIn) QTimer::singleShot(0, box_, [box = box_] { box->selectAll(); });
        return false;
    }

private:
    QLineEdit* box_;
};

}  // namespace

void wireFindBox(QLineEdit* text, QPushButton* button, QLabel* status, AppState& state,
                 const std::function<bool(const std::function<void()>&)>& run) {
    text->installEventFilter(new SelectAllOnFocus(text));
    button->setEnabled(true);
    button->setAutoDefault(false);

    // Where the last hits stood; the window keeps them from search to search.
    auto offsets = std::make_shared<FindOffsets>();
    // The status text this box put up, taken away by the next search or edit.
    auto said = std::make_shared<QString>();
    const auto say = [status, said](const QString& words) {
        if (status == nullptr) return;
        if (!words.isEmpty())
            status->setText(words);
        else if (!said->isEmpty() && status->text() == *said)
            status->clear();
        *said = words;
    };
    const auto search = [text, &state, run, offsets, say] {
        const std::string typed = toCp1250(text->text());
        FindHits hits;
        if (!run([&] { hits = findNextMatch(state, typed, *offsets); })) return;
        say(fromCp1250(findStatusText(hits, typed)));
        // The runner has drawn the table anew; the marks go over that picture
        // and last until the next redraw.
        drawFindHits(state, hits, *offsets);
        ++state.view.redrawCount;
        if (auto* canvas = text->window()->findChild<TableCanvas*>()) canvas->update();
    };
    QObject::connect(button, &QPushButton::clicked, text, search);
    QObject::connect(text, &QLineEdit::returnPressed, text, search);
    QObject::connect(text, &QLineEdit::textEdited, text, [say] { say(QString()); });
}

}  // namespace kavro::gui
