/*
 * Runs a command and turns a std::exception it throws into a report for the error dialog, then
 * acts on the user's choice. fail raises errors that carry the place of the call, describe copies
 * that place into the report, and run builds from it the key of failures to be ignored from then
 * on. The set of keys belongs to the guard, so it outlasts a single run.
 */
#include "core/platform/error_guard.h"

#include <filesystem>
#include <fstream>

namespace kavro {

namespace {
std::string fileStem(const char* path) {
    return std::filesystem::path(path ? path : "").stem().string();
}
}  // namespace

KavroError::KavroError(const std::string& message, std::source_location where)
    : std::runtime_error(message), where_(where) {}

void fail(const std::string& message, std::source_location where) {
    // Passing where on keeps the place of fail's caller; the constructor's own default would name
    // this line instead.
    throw KavroError(message, where);
}

ErrorReport ErrorGuard::describe(const std::exception& error) {
    ErrorReport report;
    report.message = error.what();
    if (const auto* kavroError = dynamic_cast<const KavroError*>(&error)) {
        report.module = fileStem(kavroError->where().file_name());
        report.routine = kavroError->where().function_name();
        report.line = static_cast<int>(kavroError->where().line());
    } else {
        report.module = "unknown";
        report.routine = "unknown";
    }
    return report;
}

void ErrorGuard::writeReport(const ErrorReport& report) {
    namespace fs = std::filesystem;
    const fs::path folder = reportFolder_.empty() ? fs::temp_directory_path() : fs::path(reportFolder_);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / "kavro_error_report.txt";
    // Binary mode keeps the CR LF endings as written, and app puts this report after earlier ones.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "Module: " << report.module << "\r\n"
        << "Routine: " << report.routine << "\r\n"
        << "Line: " << report.line << "\r\n"
        << "Error: " << report.message << "\r\n\r\n";
    lastReportFile_ = file.string();
}

bool ErrorGuard::run(Platform& platform, const std::function<void()>& command, const RetryPlan& retry) {
    for (;;) {
        try {
            command();
            return true;
        } catch (const std::exception& error) {
            ErrorReport report = describe(error);
            report.retryOffered = retry.offered;
            // The message is no part of the key, so a different text raised at the same place is
            // ignored too.
            const std::string key = report.module + ":" + report.routine + ":" + std::to_string(report.line);
            if (alwaysIgnored_.contains(key)) return false;
            switch (platform.errors.showError(report)) {
                case ErrorChoice::Retry:
                    if (!retry.offered) return false;
                    // Runs before the loop calls the command again, so that the new attempt does
                    // not start from what the failed one left behind.
                    if (retry.restore) retry.restore();
                    continue;
                case ErrorChoice::Ignore:
                    return false;
                case ErrorChoice::AlwaysIgnore:
                    alwaysIgnored_.insert(key);
                    return false;
                case ErrorChoice::Report:
                    writeReport(report);
                    return false;
                case ErrorChoice::Abort:
                    platform.errors.abortProgram();
                    return false;
            }
            return false;
        }
    }
}

}  // namespace kavro
