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
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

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

QString pathFromCore(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string pathToCore(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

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

QtPlatform::QtPlatform() : platform_{*this, *this, *this, *this, *this} {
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
    QMessageBox box(qicon, windowTitle(title), messageText(text), qbuttons, parent_);
    box.setDefaultButton(first);
    switch (box.exec()) {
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
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(windowTitle(title));
    dialog.setLabelText(messageText(prompt));
    dialog.setTextValue(fromCp1250(defaultText));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return toCp1250(dialog.textValue());
}

std::optional<std::int32_t> QtPlatform::colourDialog(std::int32_t colour) {
    const QColor chosen = QColorDialog::getColor(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), parent_);
    if (!chosen.isValid()) return std::nullopt;
    return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
}

std::optional<std::string> QtPlatform::fileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, fromCp1250(request.title));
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
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.empty()) {
        const QFileInfo initial(pathFromCore(request.fileName));
        if (initial.path() != QStringLiteral(".")) dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return pathToCore(dialog.selectedFiles().constFirst());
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

// The window the user started the work from: the active window (a modal
// dialog among them) while it is up, else the window that owns the dialogs.
QWidget* windowStartingWork(QWidget* fallback) {
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (candidate && candidate->isVisible()) return candidate->window();
    return fallback ? fallback->window() : nullptr;
}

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
    if (starter && (starter->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag hides the window.
    if (visible) w->show();
}

bool QtPlatform::openUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(fromCp1250(url)));
}

bool QtPlatform::openLocalFile(const std::string& path, const std::string& anchor) {
    QUrl url = QUrl::fromLocalFile(pathFromCore(path));
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    return QDesktopServices::openUrl(url);
}

ProcessResult QtPlatform::start(const ProcessRequest& request) {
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
    QMessageBox box(QMessageBox::Critical, QStringLiteral("KAVRO"),
                    QStringLiteral("Module: %1\nRoutine: %2\nLine: %3\n\n%4")
                        .arg(fromCp1250(report.module), fromCp1250(report.routine))
                        .arg(report.line)
                        .arg(fromCp1250(report.message)),
                    QMessageBox::NoButton, parent_);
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
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == abort) return ErrorChoice::Abort;
    if (retry && clicked == retry) return ErrorChoice::Retry;
    if (clicked == always) return ErrorChoice::AlwaysIgnore;
    if (clicked == reportButton) return ErrorChoice::Report;
    return ErrorChoice::Ignore;
}

void QtPlatform::abortProgram() {
    aborted_ = true;
    if (onAbort) return onAbort();
    // Ends every event loop; no closing question follows.
    QCoreApplication::exit(3);
}

}  // namespace kavro::gui
