#pragma once
// The Qt side of the core's platform interfaces: message boxes, input boxes,
// the file dialog, clipboard, hourglass, progress box, window z-order, the
// browser, processes, this process's decimal separator, clock and the error
// dialog. Texts arrive as Windows-1250 bytes and are converted here; paths
// stay in the system's own file-name encoding.

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "core/platform/platform.h"

namespace kavro::gui {

class ProgressBox;

// "Name (*.ext)|*.ext|..." as a Qt filter list ("Name (*.ext);;...").
QStringList qtFilters(const std::string& filter);
// "&Open" stays as it is; a "&&" shows one ampersand. Texts are Windows-1250.
QString fromCp1250(const std::string& text);
std::string toCp1250(const QString& text);

// The window the user is working in, which a box it asks for belongs to:
// the active window (a modal dialog among them), else `fallback`'s window.
QWidget* askingWindow(QWidget* fallback);
// Makes a box (a message, question, file or colour dialog) open in front of
// the window that asked it, on any window manager, by the rule of
// keepWindowsInFront (a box may have no owner).
void standInFront(QWidget* box);
// One filter on the application for every window a dialog starts (the
// dialog's own windows and the windows of the commands it runs) and every
// box: a window that opens while another of ours keeps itself on top for its
// own reason (its kind, its own code or the user's choice of the topmost
// toggle) keeps itself on top too, and is raised once shown. That flag is
// told to the window system only, passes on to no other window, and goes
// when no such window is up any more or when the window hides. Installing
// it again changes nothing.
void keepWindowsInFront();

class QtPlatform final : public UserInterface, public Processes, public Locale, public Clock, public ErrorDialog {
public:
    QtPlatform();
    Platform& platform() { return platform_; }

    // The window that owns the dialogs, and the progress box of the status bar.
    void setDialogParent(QWidget* parent) { parent_ = parent; }
    void setProgressBox(ProgressBox* box) { progressBox_ = box; }
    // Windows that the topmost toggle may address by name.
    void registerWindow(const std::string& name, QWidget* window) { windows_[name] = window; }
    // Called with true while the error dialog is open (timers pause), false after.
    std::function<void(bool)> onErrorDialog;
    // Called instead of ending the process on Abort (tests replace it).
    std::function<void()> onAbort;
    // True once the user chose Abort in the error dialog.
    bool aborted() const { return aborted_; }

    // UserInterface
    MsgResult messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                         const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void setHourglass(bool on) override;
    void showProgress(bool visible) override;
    void drawProgress(int percent, double fraction) override;
    void beginLongWork(const std::string& caption) override;
    bool longWorkCancelled() override;
    void endLongWork() override;
    void setTopmost(const std::string& window, bool on) override;
    std::optional<std::int32_t> colourDialog(std::int32_t colour) override;
    bool openUrl(const std::string& url) override;
    bool openLocalFile(const std::string& path, const std::string& anchor) override;

    // Processes
    ProcessResult start(const ProcessRequest& request) override;
    bool isRunning(std::int64_t pid) override;
    std::optional<int> exitStatus(std::int64_t pid) override;
    void terminate(std::int64_t pid) override;

    // Locale
    char decimalSeparator() override;
    bool setDecimalSeparator(char separator) override;

    // Clock
    double secondsSinceMidnight() override;
    std::int64_t now() override;
    std::optional<std::int64_t> fileModified(const std::string& path) override;
    double random() override;
    void seedRandom(std::uint64_t seed) override { generator_.seed(seed); }

    // ErrorDialog
    ErrorChoice showError(const ErrorReport& report) override;
    void abortProgram() override;

private:
    // The window a box now asked belongs to.
    QWidget* boxOwner();

    QPointer<QWidget> parent_;
    QPointer<QWidget> lastOwner_;  // the window the last box belonged to
    ProgressBox* progressBox_ = nullptr;
    // The progress window of long work, shown once the work has run half a second.
    QPointer<QProgressDialog> longWork_;
    QElapsedTimer longWorkClock_;
    int longWorkDepth_ = 0;
    std::map<std::string, QPointer<QWidget>> windows_;
    // Owned children that ended, with their exit status once collected.
    std::map<std::int64_t, int> endedChildren_;
    bool hourglass_ = false;
    bool aborted_ = false;
    std::string startLocale_;  // LC_NUMERIC found at start
    std::mt19937_64 generator_{std::random_device{}()};
    Platform platform_;
};

}  // namespace kavro::gui
