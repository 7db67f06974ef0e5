#pragma once
// A platform whose answers come from queues filled by a test, and which
// records everything shown, so commands run without a window.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

struct ShownMessage {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
    std::string title;
};

struct AskedInput {
    std::string prompt;
    std::string title;
    std::string defaultText;
};

class ScriptedPlatform final : public UserInterface, public Processes, public Locale, public Clock,
                               public ErrorDialog {
public:
    ScriptedPlatform();
    Platform& platform() { return platform_; }
    operator Platform&() { return platform_; }

    // Answers, taken front first. With no answer queued a message box gets
    // its default (Ok, Yes, Retry... the first button), an input box and a
    // file dialog are cancelled.
    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::int32_t>> colourAnswers;  // cancelled when empty
    std::deque<ErrorChoice> errorAnswers;

    // What was shown.
    std::vector<ShownMessage> messages;
    // Called while each message box is up, to look at the windows behind it.
    std::function<void(const ShownMessage&)> whileMessageShown;
    std::vector<AskedInput> inputs;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::int32_t> coloursAsked;  // the colour each colour dialog opened on
    std::vector<ErrorReport> errorsShown;
    std::vector<ProcessRequest> processesStarted;
    std::vector<std::string> urlsOpened;
    // Local files opened, as "path#anchor" ("path" without an anchor).
    std::vector<std::string> filesOpened;
    // Whether the desktop has a file opener (and a browser): false makes
    // openLocalFile and openUrl fail.
    bool openerAvailable = true;
    std::vector<int> progressDrawn;  // each percentage painted
    bool progressVisible = false;
    // Long work: the captions shown, whether one is open, how often the work
    // asked for Cancel, and after how many of those asks Cancel is pressed
    // (never when negative).
    std::vector<std::string> longWorkCaptions;
    bool longWorkOpen = false;
    int longWorkPolls = 0;
    int cancelLongWorkAfterPolls = -1;
    bool hourglass = false;
    bool aborted = false;
    std::string clipboard;
    std::map<std::string, bool> topmost;

    // Processes: the result every start returns (started by default).
    ProcessResult nextProcessResult{true, true, false, 0, 1, {}};
    bool processRunning = false;
    // An owned start takes the front fake (a default one when none is
    // queued): its output goes to the request's files at the start, then
    // `work` runs in the working folder (a fake engine writes its files
    // there), and exitStatus reports it running for `runningPolls` asks.
    struct FakeProcess {
        bool starts = true;
        std::string output;
        // Written to standard output while it runs: one piece at each ask
        // that finds it running, what is left when it ends.
        std::vector<std::string> laterOutput;
        std::string errorOutput;
        std::function<void(const ProcessRequest&)> work;
        int runningPolls = 0;  // negative: runs until terminated
        int exitCode = 0;      // -1: ended by a signal
    };
    std::deque<FakeProcess> fakeProcesses;
    std::vector<std::int64_t> terminated;

    char separator = '.';
    bool separatorSettable = true;
    double clockSeconds = 0.0;
    std::int64_t nowSeconds = 1'800'000'000;
    std::map<std::string, std::int64_t> fileTimes;  // overrides; otherwise the real file date

    // UserInterface
    MsgResult messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                         const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string clipboardText() override { return clipboard; }
    void setHourglass(bool on) override { hourglass = on; }
    void showProgress(bool visible) override { progressVisible = visible; }
    void drawProgress(int percent, double) override { progressDrawn.push_back(percent); }
    void beginLongWork(const std::string& caption) override;
    bool longWorkCancelled() override;
    void endLongWork() override { longWorkOpen = false; }
    void setTopmost(const std::string& window, bool on) override { topmost[window] = on; }
    std::optional<std::int32_t> colourDialog(std::int32_t colour) override;
    bool openUrl(const std::string& url) override;
    bool openLocalFile(const std::string& path, const std::string& anchor) override;

    // Processes
    ProcessResult start(const ProcessRequest& request) override;
    bool isRunning(std::int64_t) override { return processRunning; }
    std::optional<int> exitStatus(std::int64_t pid) override;
    void terminate(std::int64_t pid) override;

    // Locale
    char decimalSeparator() override { return separator; }
    bool setDecimalSeparator(char s) override;

    // Clock
    double secondsSinceMidnight() override { return clockSeconds; }
    std::int64_t now() override { return nowSeconds; }
    std::optional<std::int64_t> fileModified(const std::string& path) override;
    double random() override;
    void seedRandom(std::uint64_t seed) override { generator_.seed(seed); }

    // ErrorDialog
    ErrorChoice showError(const ErrorReport& report) override;
    void abortProgram() override { aborted = true; }

    // The text of the last message shown, or "" when none was.
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().text; }

private:
    std::mt19937_64 generator_{12345};
    std::map<std::int64_t, FakeProcess> running_;
    std::map<std::int64_t, std::string> outputFiles_;
    std::int64_t nextPid_ = 1000;
    Platform platform_;
};

}  // namespace kavro
