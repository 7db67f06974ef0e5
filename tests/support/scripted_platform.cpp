/*
 * Answers platform calls from queues and fields that a test sets beforehand, so commands run to
 * their end without a user. The dialog and opener calls first log their arguments and then take
 * the front answer or fall back to a fixed one. Owned processes are simulated: start takes a fake,
 * writes its first output and files it under a new pid, and exitStatus and terminate then work on
 * that entry. Time therefore passes by the number of asks, not by a clock.
 */
#include "support/scripted_platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kavro {

// One object fills all five parts of Platform, so calls made through different interfaces meet in
// the same fields.
ScriptedPlatform::ScriptedPlatform() : platform_{*this, *this, *this, *this, *this} {}

namespace {
MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgResult::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgResult::Yes;
        case MsgButtons::RetryCancel: return MsgResult::Retry;
        case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    }
    return MsgResult::Ok;
}
}  // namespace

MsgResult ScriptedPlatform::messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                       const std::string& title) {
    messages.push_back({text, buttons, icon, title});
    // Runs after the message is logged but before an answer is taken, so the callback can still
    // queue the answer to this very box. The reference points into messages and holds until
    // another message is added.
    if (whileMessageShown) whileMessageShown(messages.back());
    if (messageAnswers.empty()) return defaultAnswer(buttons);
    const MsgResult answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                      const std::string& defaultText) {
    inputs.push_back({prompt, title, defaultText});
    // A queued nullopt cancels too, which lets a test cancel one box and answer the next.
    if (inputAnswers.empty()) return std::nullopt;
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPlatform::fileDialog(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::int32_t> ScriptedPlatform::colourDialog(std::int32_t colour) {
    coloursAsked.push_back(colour);
    if (colourAnswers.empty()) return std::nullopt;
    const auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

bool ScriptedPlatform::openUrl(const std::string& url) {
    urlsOpened.push_back(url);
    // The address is logged even when this returns false, so a test can see the attempt.
    return openerAvailable;
}

bool ScriptedPlatform::openLocalFile(const std::string& path, const std::string& anchor) {
    filesOpened.push_back(anchor.empty() ? path : path + "#" + anchor);
    return openerAvailable;
}

ProcessResult ScriptedPlatform::start(const ProcessRequest& request) {
    processesStarted.push_back(request);
    // Only owned starts take a fake and get an entry in running_.
    if (!request.owned) return nextProcessResult;
    FakeProcess fake;
    if (!fakeProcesses.empty()) {
        fake = std::move(fakeProcesses.front());
        fakeProcesses.pop_front();
    }
    ProcessResult result;
    // The fake has already left the queue here; a failed start uses up no pid and writes no files.
    if (!fake.starts) {
        result.error = "No such file or directory";
        return result;
    }
    const auto put = [](const std::string& path, const std::string& text) {
        if (path.empty()) return;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    };
    put(request.stdoutFile, fake.output);
    put(request.stderrFile, fake.errorOutput);
    // Runs inside start, so its files exist before the first exitStatus, however many polls the
    // fake is to run.
    if (fake.work) fake.work(request);
    result.started = true;
    result.pid = ++nextPid_;
    // The pieces a, b, c are stored as c, b, a, so pop_back hands them out in their written order.
    std::reverse(fake.laterOutput.begin(), fake.laterOutput.end());  // taken from the back
    running_[result.pid] = std::move(fake);
    outputFiles_[result.pid] = request.stdoutFile;
    return result;
}

std::optional<int> ScriptedPlatform::exitStatus(std::int64_t pid) {
    const auto found = running_.find(pid);
    // An unknown pid reads like a process ended by a signal.
    if (found == running_.end()) return -1;
    FakeProcess& fake = found->second;
    const auto write = [&](bool all) {
        if (fake.laterOutput.empty()) return;
        std::ofstream out(outputFiles_[pid], std::ios::binary | std::ios::app);
        while (!fake.laterOutput.empty()) {
            out << fake.laterOutput.back();
            fake.laterOutput.pop_back();
            if (!all) break;
        }
    };
    // With runningPolls 2 and the later pieces a, b, c, the first two asks write a and b and
    // return nothing; the third writes c and returns the exit code. A negative count is not
    // lowered, so it lasts until terminate.
    if (fake.runningPolls != 0) {
        if (fake.runningPolls > 0) --fake.runningPolls;
        write(false);
        return std::nullopt;
    }
    write(true);
    return fake.exitCode;
}

void ScriptedPlatform::terminate(std::int64_t pid) {
    terminated.push_back(pid);
    if (const auto found = running_.find(pid); found != running_.end()) {
        // The next exitStatus then writes all the output still waiting and returns -1.
        found->second.runningPolls = 0;
        found->second.exitCode = -1;
    }
}

bool ScriptedPlatform::setDecimalSeparator(char s) {
    if (!separatorSettable) return false;
    separator = s;
    return true;
}

std::optional<std::int64_t> ScriptedPlatform::fileModified(const std::string& path) {
    if (auto it = fileTimes.find(path); it != fileTimes.end()) return it->second;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // The file clock may count from another epoch, so the time is converted to the system clock
    // before the seconds are taken.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

double ScriptedPlatform::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
}

ErrorChoice ScriptedPlatform::showError(const ErrorReport& report) {
    errorsShown.push_back(report);
    if (errorAnswers.empty()) return ErrorChoice::Ignore;
    const ErrorChoice answer = errorAnswers.front();
    errorAnswers.pop_front();
    return answer;
}

void ScriptedPlatform::beginLongWork(const std::string& caption) {
    longWorkCaptions.push_back(caption);
    longWorkOpen = true;
    // The count starts afresh, so the cancel limit applies to each long work separately.
    longWorkPolls = 0;
}

bool ScriptedPlatform::longWorkCancelled() {
    ++longWorkPolls;
    // With a limit of 2 the first two asks get false and the third true; with 0 the first ask
    // already cancels.
    return cancelLongWorkAfterPolls >= 0 && longWorkPolls > cancelLongWorkAfterPolls;
}

}  // namespace kavro
