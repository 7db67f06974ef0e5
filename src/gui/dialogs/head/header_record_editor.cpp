/*
 * Steps through the fields of one relevé's header record in a small frameless window, showing the
 * current field and handing the edited text back to the core on every move. The session opened in
 * the constructor ties the methods together: showField reads the field from it, step passes it to
 * the core along with the text, and followTable drops it and closes the window once it is out of
 * date. Back, forward and save all go through step, with -1, +1 and 0. Without a session the
 * labels stay blank and a step does nothing.
 */
#include "gui/dialogs/head/header_record_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

namespace {

QLabel* whiteLabel(const QString& text, QWidget* parent) {
    return colouredLabel(text, Qt::white, arialFont(8.25, true), parent);
}

}  // namespace

HeaderRecordEditor::HeaderRecordEditor(AppState& state, Platform& platform, Runner runner, std::int32_t releveId,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), state_(state), platform_(platform), runner_(std::move(runner)) {
    setObjectName(QStringLiteral("HeaderRecordEditor"));
    setAttribute(Qt::WA_DeleteOnClose);
    constexpr int kWidth = 380;
    setFixedWidth(kWidth);
    auto* layout = bannerDialog(this, kWidth, QStringLiteral("Header Data"), arialFont(9.75, true), 10, 6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 12, 0);
    nameLabel_ = whiteLabel(QString(), this);
    widthLabel_ = whiteLabel(QString(), this);
    auto* back = new QPushButton(QStringLiteral("<-"), this);
    auto* forward = new QPushButton(QStringLiteral("->"), this);
    grid->addWidget(whiteLabel(QStringLiteral("Field name:"), this), 0, 0);
    grid->addWidget(nameLabel_, 0, 1);
    grid->addWidget(back, 0, 2);
    grid->addWidget(whiteLabel(QStringLiteral("No. of characters:"), this), 1, 0);
    grid->addWidget(widthLabel_, 1, 1);
    grid->addWidget(forward, 1, 2);
    textBox_ = new QLineEdit(this);
    textBox_->setObjectName(QStringLiteral("textBox"));
    grid->addWidget(textBox_, 2, 0, 1, 3);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 4, 12, 0);
    auto* releve = whiteLabel(QString::number(releveId), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Save"), this);
    buttons->addWidget(releve);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, [this] { stepBack(); });
    connect(forward, &QPushButton::clicked, this, [this] { stepForward(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // If the command does not reach the assignment, session_ stays empty. opened() then reports
    // false, and showField and step return early instead of dereferencing it.
    runner_([&] { session_ = openHeaderEditor(state_, releveId); });
    showField();
    adjustSize();
    // A parent that is not a MainWindow gives no refresh hook; a stale session is then noticed
    // only when a step fails.
    if (auto* main = qobject_cast<MainWindow*>(parent)) main->followRefresh(this, [this] { followTable(); });
}

void HeaderRecordEditor::followTable() {
    if (session_ && !headerEditorCurrent(state_, *session_)) {
        // The session goes first because WA_DeleteOnClose deletes the object later, not inside
        // close(). A call arriving in between finds no session and does nothing.
        session_.reset();
        close();
    }
}

void HeaderRecordEditor::showField() {
    if (!session_) return;
    const HeaderEditorField f = headerEditorField(state_, *session_);
    nameLabel_->setText(fromCp1250(f.name));
    widthLabel_->setText(QString::number(f.width));
    textBox_->setText(fromCp1250(f.text));
    // One text box serves all fields, so the flag is set on every load; otherwise a read-only
    // field would leave the next one locked.
    textBox_->setReadOnly(f.readOnly);
}

bool HeaderRecordEditor::step(int by) {
    if (!session_) return false;
    const std::string text = toCp1250(textBox_->text());
    bool written = false;
    runner_([&] { written = stepHeaderEditor(state_, platform_, *session_, text, by); });
    // After a successful write the session may stand on another field, so the display is reloaded.
    // After a failure the window closes if the session is stale; if not, the typed text stays in
    // the box.
    if (written)
        showField();
    else
        followTable();
    return written;
}

void HeaderRecordEditor::stepBack() { step(-1); }
void HeaderRecordEditor::stepForward() { step(+1); }

void HeaderRecordEditor::save() {
    // A step of 0 writes the text without moving to another field. The callback is optional and
    // has to be tested, since calling an empty std::function throws.
    if (step(0) && saved) saved();
}

}  // namespace kavro::gui
