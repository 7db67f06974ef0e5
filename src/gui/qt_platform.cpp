#include "gui/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QTime>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "core/platform/posix_process.h"
#include "core/util/numtext.h"
#include "gui/progress_box.h"
#include "gui/window_helpers.h"

namespace kavro::gui {

QString fromCp1250(const std::string& text) { return QString::fromStdString(cp1250ToUtf8(text)); }
std::string toCp1250(const QString& text) { return utf8ToCp1250(text.toStdString()); }

namespace {

// Message texts break lines with CR or CR LF.
QString messageText(const std::string& text) {
    QString s = fromCp1250(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

QString windowTitle(const std::string& title) {
    return title.empty() ? QStringLiteral("KAVRO") : fromCp1250(title);
}

// An input box as narrow as its prompt would cut its title ("Add N...pecies"):
// it is made wide enough for the title beside the frame's icon and buttons.
void widenForTitle(QWidget* box, const QString& title) {
    const int wanted =
        std::min(box->fontMetrics().horizontalAdvance(title) * 5 / 4 + 160, screenArea(box).width() * 9 / 10);
    // The input box sizes itself to its layout, so its answer field is what widens it.
    const QList<QLineEdit*> fields = box->findChildren<QLineEdit*>();
    for (QLineEdit* field : fields) field->setMinimumWidth(wanted - 40);
    if (fields.isEmpty()) box->setMinimumWidth(wanted);
}

QString pathFromCore(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string pathToCore(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The window the user is working in: the active window (a modal dialog
// among them) while it is up, else the window that owns the dialogs. The
// progress box of long work stands for the window that started the work.
QWidget* windowStartingWork(QWidget* fallback) {
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (!candidate || !candidate->isVisible()) continue;
        QWidget* window = candidate->window();
        if (qobject_cast<QProgressDialog*>(window)) {
            if (QWidget* owner = window->parentWidget()) return owner->window();
            continue;
        }
        return window;
    }
    return fallback ? fallback->window() : nullptr;
}

bool keepsOnTop(const QWidget* w) { return w && (w->windowFlags() & Qt::WindowStaysOnTopHint); }

// Raises and activates a window that is being shown, and again once the
// window system has mapped it. A window manager may still map a new window
// below one that keeps itself on top; without one, stacking is only what
// the program asks for.
void raiseAndActivate(QWidget* w) {
    w->raise();
    w->activateWindow();
    QTimer::singleShot(0, w, [w] {
        w->raise();
        w->activateWindow();
    });
}

// Marks the windows whose keeping on top the user chose (the topmost toggle): the rule leaves them be.
constexpr const char* kOnTopChosen = "kavroOnTopChosen";
// Marks the boxes that stand in front of the window that asked them; a box may have no owner.
constexpr const char* kStandsInFront = "kavroStandsInFront";

// A window with a frame of its own: not a menu, a list that drops down or a tip.
bool isFramedWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: return true;
        default: return false;
    }
}

// A window that a dialog (or a command from it) starts belongs to a window
// of ours and is a dialog or tool window, not the main window.
bool isStartedWindow(const QWidget* w) { return isFramedWindow(w) && w->parentWidget(); }

// Whether a visible window of ours other than `except` keeps itself on top
// for its own reason: its kind, its own code or the user's choice, all of
// which set the toolkit's flag. A window that keeps on top only for another
// has the flag in the window system alone and does not count, or the flag
// would outlive the window it was set for and go on to windows opened later.
bool anotherKeepsOnTopOfItsOwn(const QWidget* except) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && isFramedWindow(w) && keepsOnTop(w)) return true;
    return false;
}

bool keepsOnTopInTheWindowSystem(const QWidget* w) {
    return w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

// Sets or clears the keep-on-top flag that the window system is told, and
// only that, so that the toolkit's flag still says what the window keeps
// for its own reason; without the hiding and showing again that
// setWindowFlag would do: before the window is mapped, or while it is up.
void setOnTopForAnother(QWidget* w, bool on) {
    if (QWindow* handle = w->windowHandle(); handle && keepsOnTopInTheWindowSystem(w) != on)
        handle->setFlags(handle->flags().setFlag(Qt::WindowStaysOnTopHint, on));
}

// One rule for every window a dialog starts and every box: it keeps itself
// on top while a window of ours keeps on top of its own (set before it is
// mapped), it is raised and made active once shown, and the flag goes again
// when no such window is up any more or when it hides itself.
class WindowsInFront : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown(watched, event->spontaneous());
        } else if (event->type() == QEvent::Hide) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) sweepSoon();
        }
        return false;
    }

private:
    static bool followsTheRule(const QWidget* w) {
        return w->isWindow() && (w->property(kStandsInFront).toBool() || isStartedWindow(w));
    }

    static void shown(QObject* watched, bool spontaneous) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !followsTheRule(w)) return;
        // A box comes to the front each time the window system shows it again.
        if (spontaneous) {
            if (w->property(kStandsInFront).toBool()) raiseAndActivate(w);
            return;
        }
        if (!keepsOnTop(w))
            setOnTopForAnother(w, !w->property(kOnTopChosen).toBool() && anotherKeepsOnTopOfItsOwn(w));
        raiseAndActivate(w);
    }

    // Once the hiding is done (a window that closes may be deleted with it).
    void sweepSoon() {
        if (sweepDue_) return;
        sweepDue_ = true;
        QTimer::singleShot(0, this, [this] {
            sweepDue_ = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (followsTheRule(w) && !keepsOnTop(w) && keepsOnTopInTheWindowSystem(w) &&
                    !(w->isVisible() && anotherKeepsOnTopOfItsOwn(w)))
                    setOnTopForAnother(w, false);
        });
    }

    bool sweepDue_ = false;
};

}  // namespace

void keepWindowsInFront() {
    static QPointer<WindowsInFront> filter;
    if (filter || !qApp) return;
    filter = new WindowsInFront(qApp);
    qApp->installEventFilter(filter);
}

QWidget* askingWindow(QWidget* fallback) { return windowStartingWork(fallback); }

void standInFront(QWidget* box) {
    keepWindowsInFront();
    box->setProperty(kStandsInFront, true);
}

QStringList qtFilters(const std::string& filter) {
    QStringList result;
    const QStringList parts = fromCp1250(filter).split(QChar('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QChar(';'), QChar(' '));
        // Qt reads the patterns from the last parentheses of the name.
        if (!name.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")))
            name += QStringLiteral(" (") + patterns + QStringLiteral(")");
        result << name;
    }
    return result;
}

// Right after a box closes the window system has not yet handed the
// activation back, and no window is active: a box asked then (a refusal after
// a question answered) belongs to the window the one before belonged to, not
// to the main window, or a click on that window would bury it.
QWidget* QtPlatform::boxOwner() {
    QWidget* owner = askingWindow(lastOwner_ && lastOwner_->isVisible() ? lastOwner_.data() : parent_.data());
    lastOwner_ = owner;
    return owner;
}

QtPlatform::QtPlatform() : platform_{*this, *this, *this, *this, *this} {
    // Windows started from a dialog stand in front as its boxes do.
    keepWindowsInFront();
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    startLocale_ = current ? current : "C";
}

MsgResult QtPlatform::messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::None: break;
        case MsgIcon::Information: qicon = QMessageBox::Information; break;
        case MsgIcon::Exclamation: qicon = QMessageBox::Warning; break;
        case MsgIcon::Critical: qicon = QMessageBox::Critical; break;
        case MsgIcon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qbuttons;
    QMessageBox::StandardButton first = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::Ok: qbuttons = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: qbuttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: qbuttons = QMessageBox::Yes | QMessageBox::No; first = QMessageBox::Yes; break;
        case MsgButtons::YesNoCancel:
            qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            first = QMessageBox::Yes;
            break;
        case MsgButtons::RetryCancel: qbuttons = QMessageBox::Retry | QMessageBox::Cancel; first = QMessageBox::Retry; break;
        case MsgButtons::AbortRetryIgnore:
            qbuttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            first = QMessageBox::Abort;
            break;
    }
    // On the heap: the window that asked may go while the box is up, and takes it along.
    QWidget* asker = boxOwner();
    QPointer<QMessageBox> box = new QMessageBox(qicon, windowTitle(title), messageText(text), qbuttons, asker);
    box->setDefaultButton(first);
    standInFront(box);
    const int answer = box->exec();
    delete box.data();
    switch (answer) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Retry: return MsgResult::Retry;
        case QMessageBox::Abort: return MsgResult::Abort;
        case QMessageBox::Ignore: return MsgResult::Ignore;
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

std::optional<std::string> QtPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    QWidget* asker = boxOwner();
    QPointer<QInputDialog> dialog = new QInputDialog(asker);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(windowTitle(title));
    dialog->setLabelText(messageText(prompt));
    dialog->setTextValue(fromCp1250(defaultText));
    widenForTitle(dialog, dialog->windowTitle());
    standInFront(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    std::optional<std::string> answer;
    if (accepted && dialog) answer = toCp1250(dialog->textValue());
    delete dialog.data();
    return answer;
}

std::optional<std::int32_t> QtPlatform::colourDialog(std::int32_t colour) {
    QWidget* asker = boxOwner();
    QPointer<QColorDialog> dialog =
        new QColorDialog(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), asker);
    standInFront(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QColor chosen = accepted && dialog ? dialog->selectedColor() : QColor();
    delete dialog.data();
    if (!chosen.isValid()) return std::nullopt;
    return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
}

namespace {

// Qt adds the default suffix only to a name without any dot: "res." would
// stay as typed. A name that ends in dots has no extension either; it gets
// the suffix here, before the dialog asks about replacing the file.
class SuffixedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == AcceptSave && !defaultSuffix().isEmpty() && !files.isEmpty()) {
            const QFileInfo typed(files.constFirst());
            QString name = typed.fileName();
            while (name.endsWith(u'.')) name.chop(1);
            if (!typed.isDir() && !name.isEmpty() && name != typed.fileName()) {
                // selectFile leaves the name box as it is while it has the focus.
                QWidget* focused = focusWidget();
                if (focused) focused->clearFocus();
                selectFile(typed.dir().filePath(name + u'.' + defaultSuffix()));
                if (focused) focused->setFocus();
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

std::optional<std::string> QtPlatform::fileDialog(const FileDialogRequest& request) {
    QWidget* asker = boxOwner();
    QPointer<QFileDialog> box = new SuffixedFileDialog(asker, fromCp1250(request.title));
    QFileDialog& dialog = *box;
    standInFront(box);
    const QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(fromCp1250(request.defaultSuffix));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.empty()) {
        const QFileInfo initial(pathFromCore(request.fileName));
        if (initial.path() != QStringLiteral(".")) dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::optional<std::string> chosen;
    if (accepted && box && !box->selectedFiles().isEmpty()) chosen = pathToCore(box->selectedFiles().constFirst());
    delete box.data();
    return chosen;
}

void QtPlatform::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(fromCp1250(text));
}

std::string QtPlatform::clipboardText() { return toCp1250(QGuiApplication::clipboard()->text()); }

void QtPlatform::setHourglass(bool on) {
    if (on == hourglass_) return;
    hourglass_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtPlatform::showProgress(bool visible) {
    if (!progressBox_) return;
    progressBox_->clearBox();
    progressBox_->setVisible(visible);
    if (visible) progressBox_->repaint();
}

void QtPlatform::drawProgress(int percent, double fraction) {
    if (progressBox_) progressBox_->drawPercent(percent, fraction);
    if (longWork_) longWork_->setValue(std::clamp(percent, 0, 100));
}

namespace {

// While long work runs the user reaches only its progress box, the windows
// opened after the work began (its messages), and the buttons of the window
// that started it which are marked to cancel the work. Every other window
// keeps repainting but takes no clicks, keys, shortcuts or closing.
class LongWorkGate : public QObject {
public:
    LongWorkGate(QProgressDialog* box, QWidget* starter) : QObject(box) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible()) blocked_.insert(w);
        if (starter)
            for (QAbstractButton* b : starter->findChildren<QAbstractButton*>())
                if (cancelsLongWork(b)) QObject::connect(b, &QAbstractButton::clicked, box, &QProgressDialog::cancel);
        qApp->installEventFilter(this);
    }
    ~LongWorkGate() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        QWidget* widget = qobject_cast<QWidget*>(receiver);
        if (!widget && event->type() == QEvent::Shortcut) {
            // Menu and toolbar shortcuts arrive at their actions.
            widget = qobject_cast<QWidget*>(receiver->parent());
            if (!widget) return true;
        }
        if (!widget) return false;
        for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && cancelsLongWork(b)) return false;
        if (!blocked_.contains(widget->window())) return false;
        event->ignore();
        return true;
    }

private:
    static bool isUserInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::Close:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return true;
            default: return false;
        }
    }

    QSet<QWidget*> blocked_;
};

}  // namespace

void QtPlatform::beginLongWork(const std::string& caption) {
    // Work started inside other long work shares its window.
    if (longWorkDepth_++ > 0) return;
    // The box belongs to the window that started the work, so that it stands
    // in front of it, also when that window keeps itself on top.
    QWidget* starter = windowStartingWork(parent_);
    auto* dialog = new QProgressDialog(fromCp1250(caption), QStringLiteral("&Cancel"), 0, 100, starter);
    dialog->setWindowTitle(QStringLiteral("KAVRO"));
    // The starter may be the main window (a box just closed took the
    // activation along): the box stands in front of every window of ours.
    standInFront(dialog);
    // Nothing but the box (and the starting window's Cancel) takes input
    // while the work runs; windows still repaint.
    dialog->setWindowModality(Qt::NonModal);
    new LongWorkGate(dialog, starter);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Work done within half a second shows no window.
    dialog->setMinimumDuration(500);
    dialog->setValue(0);
    longWork_ = dialog;
    longWorkClock_.start();
}

bool QtPlatform::longWorkCancelled() {
    if (longWork_ && !longWork_->wasCanceled() && !longWork_->isVisible() && longWorkClock_.elapsed() >= 500) {
        longWork_->show();
        longWork_->raise();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return longWork_ && longWork_->wasCanceled();
}

void QtPlatform::endLongWork() {
    if (longWorkDepth_ == 0 || --longWorkDepth_ > 0) return;
    delete longWork_.data();
}

void QtPlatform::setTopmost(const std::string& window, bool on) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second) return;
    QWidget* w = found->second;
    const bool visible = w->isVisible();
    w->setProperty(kOnTopChosen, true);
    // A flag held only for another window is not the toolkit's: setting the
    // toolkit's flag to off would leave it.
    if (!on) setOnTopForAnother(w, false);
    if (keepsOnTop(w) == on) return;
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag hides the window.
    if (visible) w->show();
}

namespace {

// How long the desktop's opener may take to say it failed. Once the page is
// handed to a browser it returns at once; one that runs the browser itself
// is still running then, and the browser counts as started.
constexpr int kOpenerVerdictMs = 3000;

// Opens an address with the desktop's opener (xdg-open) and tells whether it
// did: the toolkit's own call reports success as soon as the opener starts,
// also when no browser can be found, and the user would see nothing at all.
bool openWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    // On the heap: an opener that runs the browser must outlive this call.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(kOpenerVerdictMs)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerVerdictMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

}  // namespace

bool QtPlatform::openUrl(const std::string& url) {
    const bool busy = hourglass_;
    setHourglass(true);
    const bool opened = openWithDesktop(QUrl(fromCp1250(url)));
    setHourglass(busy);
    return opened;
}

bool QtPlatform::openLocalFile(const std::string& path, const std::string& anchor) {
    QUrl url = QUrl::fromLocalFile(pathFromCore(path));
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    const bool busy = hourglass_;
    setHourglass(true);
    const bool opened = openWithDesktop(url);
    setHourglass(busy);
    return opened;
}

std::optional<int> QtPlatform::exitStatus(std::int64_t pid) {
    if (const auto ended = endedChildren_.find(pid); ended != endedChildren_.end()) return ended->second;
    if (pid <= 0) return -1;
    const std::optional<int> code = collectExitStatus(pid);
    if (code) endedChildren_[pid] = *code;
    return code;
}

void QtPlatform::terminate(std::int64_t pid) {
    if (pid <= 0 || endedChildren_.contains(pid)) return;
    askOwnedProcessToEnd(pid);
    // A second to end in order, then it is killed.
    for (int k = 0; k < 50; ++k) {
        if (exitStatus(pid)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    killOwnedProcess(pid);
    endedChildren_[pid] = -1;
}

ProcessResult QtPlatform::start(const ProcessRequest& request) {
    if (request.owned && !request.wait) return startOwnedProcess(request);
    ProcessResult result;
    const QString program = pathFromCore(request.program);
    QStringList arguments;
    for (const auto& a : request.arguments) arguments << pathFromCore(a);
    const QString folder = pathFromCore(request.workingDirectory);
    if (!request.wait) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!folder.isEmpty()) process.setWorkingDirectory(folder);
        if (!request.stdinFile.empty()) process.setStandardInputFile(pathFromCore(request.stdinFile));
        qint64 pid = 0;
        result.started = process.startDetached(&pid);
        result.pid = pid;
        if (!result.started) result.error = process.errorString().toStdString();
        return result;
    }
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    if (!request.stdinFile.empty()) process.setStandardInputFile(pathFromCore(request.stdinFile));
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.error = process.errorString().toStdString();
        return result;
    }
    result.started = true;
    result.pid = process.processId();
    if (!process.waitForFinished(request.timeoutMs > 0 ? request.timeoutMs : -1) &&
        process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        result.timedOut = true;
        result.error = "time-out";
        return result;
    }
    result.finished = true;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool QtPlatform::isRunning(std::int64_t pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

char QtPlatform::decimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    if (!conventions || !conventions->decimal_point || std::strlen(conventions->decimal_point) != 1) return '\0';
    return conventions->decimal_point[0];
}

bool QtPlatform::setDecimalSeparator(char separator) {
    if (separator == '.') {
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
    } else {
        // Only the separator found at start can be set back.
        std::setlocale(LC_NUMERIC, startLocale_.c_str());
        QLocale::setDefault(QLocale::system());
    }
    return decimalSeparator() == separator;
}

// UTC, so that the running clock does not take a change of summer time for midnight.
double QtPlatform::secondsSinceMidnight() {
    return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000.0;
}

std::int64_t QtPlatform::now() { return QDateTime::currentSecsSinceEpoch(); }

std::optional<std::int64_t> QtPlatform::fileModified(const std::string& path) {
    const QFileInfo info(pathFromCore(path));
    if (!info.exists()) return std::nullopt;
    return info.lastModified().toSecsSinceEpoch();
}

double QtPlatform::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator_); }

ErrorChoice QtPlatform::showError(const ErrorReport& report) {
    if (onErrorDialog) onErrorDialog(true);
    QWidget* asker = boxOwner();
    QPointer<QMessageBox> owner = new QMessageBox(QMessageBox::Critical, QStringLiteral("KAVRO"),
                                                  QStringLiteral("Module: %1\nRoutine: %2\nLine: %3\n\n%4")
                                                      .arg(fromCp1250(report.module), fromCp1250(report.routine))
                                                      .arg(report.line)
                                                      .arg(fromCp1250(report.message)),
                                                  QMessageBox::NoButton, asker);
    QMessageBox& box = *owner;
    standInFront(owner);
    QPushButton* abort = box.addButton(QStringLiteral("&Abort"), QMessageBox::DestructiveRole);
    QPushButton* retry =
        report.retryOffered ? box.addButton(QStringLiteral("&Retry"), QMessageBox::AcceptRole) : nullptr;
    QPushButton* ignore = box.addButton(QStringLiteral("&Ignore"), QMessageBox::RejectRole);
    QPushButton* always = box.addButton(QStringLiteral("Always i&gnore this error"), QMessageBox::ActionRole);
    QPushButton* reportButton = box.addButton(QStringLiteral("Report &Error"), QMessageBox::ActionRole);
    box.setDefaultButton(ignore);
    box.setEscapeButton(ignore);
    box.exec();
    if (onErrorDialog) onErrorDialog(false);
    // Gone with its window before an answer: as Esc would.
    if (!owner) return ErrorChoice::Ignore;
    const QAbstractButton* clicked = box.clickedButton();
    ErrorChoice choice = ErrorChoice::Ignore;
    if (clicked == abort)
        choice = ErrorChoice::Abort;
    else if (retry && clicked == retry)
        choice = ErrorChoice::Retry;
    else if (clicked == always)
        choice = ErrorChoice::AlwaysIgnore;
    else if (clicked == reportButton)
        choice = ErrorChoice::Report;
    delete owner.data();
    return choice;
}

void QtPlatform::abortProgram() {
    aborted_ = true;
    if (onAbort) return onAbort();
    // Ends every event loop; no closing question follows.
    QCoreApplication::exit(3);
}

}  // namespace kavro::gui
