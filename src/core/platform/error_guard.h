#pragma once
// The one guard around every command: an unexpected failure shows the error
// dialog with module, routine and line, and the user picks what happens next.

#include <functional>
#include <set>
#include <source_location>
#include <stdexcept>
#include <string>

#include "core/platform/platform.h"

namespace kavro {

// An unexpected failure inside a command, with the place it was raised.
class KavroError : public std::runtime_error {
public:
    explicit KavroError(const std::string& message,
                        std::source_location where = std::source_location::current());
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] void fail(const std::string& message,
                       std::source_location where = std::source_location::current());

// How Retry runs a failed command again: offered or not, and what puts the
// state back first.
struct RetryPlan {
    bool offered = true;
    std::function<void()> restore;
};

class ErrorGuard {
public:
    // Folder for the report files of "Report Error".
    explicit ErrorGuard(std::string reportFolder = {}) : reportFolder_(std::move(reportFolder)) {}

    // Runs the command; on an exception asks the user. Returns true when the
    // command ran to its end.
    bool run(Platform& platform, const std::function<void()>& command, const RetryPlan& retry = {});

    void setReportFolder(std::string folder) { reportFolder_ = std::move(folder); }
    const std::string& lastReportFile() const { return lastReportFile_; }

private:
    static ErrorReport describe(const std::exception& error);
    void writeReport(const ErrorReport& report);

    std::string reportFolder_;
    std::string lastReportFile_;
    std::set<std::string> alwaysIgnored_;
};

}  // namespace kavro
