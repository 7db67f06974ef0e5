#pragma once
// Interfaces between the core and the outside world. The GUI provides Qt
// implementations, tests a scripted one. All texts are Windows-1250 bytes.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace kavro {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct FileDialogRequest {
    std::string title;
    std::string fileName;   // initial file name (may include a folder)
    std::string filter;     // "Table files (*.zmb)|*.zmb|All files (*.*)|*.*"
    int filterIndex = 1;
    bool save = false;      // false: open
    bool overwritePrompt = true;
    // Added to a saved name typed without an extension ("res" or "res."),
    // before the dialog asks about replacing: it asks about the file chosen.
    std::string defaultSuffix;  // "opt"; "" adds none
};

// Message boxes, input boxes, the common file dialog, the clipboard, the
// hourglass, the progress box and window z-order.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual MsgResult messageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None, const std::string& title = "") = 0;
    // Returns nothing when the user cancels.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // Returns the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;
    virtual void setHourglass(bool on) = 0;
    // Progress box: shown or hidden by callers; drawPercent paints the bar.
    virtual void showProgress(bool visible) = 0;
    virtual void drawProgress(int percent, double fraction) = 0;
    // Long work: a progress window with Cancel over the program while the
    // work runs. longWorkCancelled lets the windows take their pending
    // events (repaints, the Cancel button) and tells whether the user has
    // asked to stop. Used through ProgressScope (core/platform/progress.h).
    virtual void beginLongWork(const std::string& caption) { (void)caption; }
    virtual bool longWorkCancelled() { return false; }
    virtual void endLongWork() {}
    virtual void setTopmost(const std::string& window, bool on) = 0;
    // The colour dialog, opened on `colour`; the chosen colour, or nothing
    // when cancelled. Colours are 0xBBGGRR, as the table keeps them.
    virtual std::optional<std::int32_t> colourDialog(std::int32_t colour) {
        (void)colour;
        return std::nullopt;
    }
    // Opens a web page in the desktop's browser.
    virtual bool openUrl(const std::string& url) = 0;
    // Opens a local file (a path in the file system's bytes) with the
    // desktop's file opener, at `anchor` inside it when not empty. False
    // when there is no opener or it refused the file.
    virtual bool openLocalFile(const std::string& path, const std::string& anchor) = 0;
};

enum class WindowState { Normal, Minimized, Maximized, Hidden };

struct ProcessRequest {
    std::string program;               // an executable path, never run through a shell
    std::vector<std::string> arguments;
    std::string workingDirectory;
    WindowState windowState = WindowState::Normal;
    bool wait = false;
    int timeoutMs = 0;                 // with wait: 0 waits forever
    std::string stdinFile;             // optional file fed to standard input
    // Optional files that receive standard output and standard error.
    std::string stdoutFile;
    std::string stderrFile;
    // Without wait: kept as our own child, so that exitStatus and terminate
    // work on its id (a detached process is neither awaited nor ended).
    bool owned = false;
};

struct ProcessResult {
    bool started = false;
    bool finished = false;
    bool timedOut = false;
    int exitCode = -1;
    std::int64_t pid = 0;
    std::string error;
};

class Processes {
public:
    virtual ~Processes() = default;
    virtual ProcessResult start(const ProcessRequest& request) = 0;
    virtual bool isRunning(std::int64_t pid) = 0;
    // Of an owned process: nothing while it runs; its exit code once it
    // ended; -1 when a signal ended it (a crash, or terminate).
    virtual std::optional<int> exitStatus(std::int64_t pid) = 0;
    // Ends an owned process by its id and collects it.
    virtual void terminate(std::int64_t pid) = 0;
    // Synthetic keystrokes and foreground-window calls have no Linux form.
    virtual bool sendKeysAvailable() const { return false; }
};

// This process's numeric formatting; never a system-wide setting.
class Locale {
public:
    virtual ~Locale() = default;
    // '\0' when the separator is not a single character.
    virtual char decimalSeparator() = 0;
    virtual bool setDecimalSeparator(char separator) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() = 0;
    // Seconds since the epoch of the current time.
    virtual std::int64_t now() = 0;
    // Seconds since the epoch of a file's last change, or nothing.
    virtual std::optional<std::int64_t> fileModified(const std::string& path) = 0;
    // Uniform random number in [0, 1).
    virtual double random() = 0;
    virtual void seedRandom(std::uint64_t seed) = 0;
};

// What the error dialog tells and what the user chose.
struct ErrorReport {
    std::string module;
    std::string routine;
    int line = 0;
    std::string message;
    // Retry is offered only when the command can start again from the state
    // it started from.
    bool retryOffered = true;
};
enum class ErrorChoice { Abort, Retry, Ignore, AlwaysIgnore, Report };

class ErrorDialog {
public:
    virtual ~ErrorDialog() = default;
    virtual ErrorChoice showError(const ErrorReport& report) = 0;
    // Ends the program (Abort).
    virtual void abortProgram() = 0;
};

struct Platform {
    UserInterface& ui;
    Processes& processes;
    Locale& locale;
    Clock& clock;
    ErrorDialog& errors;
};

}  // namespace kavro
