/*
 * Runs an outside program in a private folder and follows it until it ends, is cancelled or
 * stalls. The caller makes an OutsideRunFolder, puts its path in the request and keeps the object
 * alive during the run, because the output and error files lie in that folder and go with it. The
 * run polls the exit status and the growing output file, and passes the last progress line on to
 * the progress box. The result then carries the status, output and error text from which
 * outsideRunFailureText words the message.
 */
#include "core/app/outside_run.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/platform/progress.h"

namespace kavro {

namespace fs = std::filesystem;

std::optional<OutsideRunFolder> OutsideRunFolder::make(const AppState& state, std::string& error) {
    // The run folder is preferred, then the program folder, then the system's temporary folder.
    std::string base = !state.runFolder.empty() ? state.runFolder : state.programFolder;
    std::error_code ec;
    if (base.empty()) base = fs::temp_directory_path(ec).string();
    // mkdtemp makes it with mode 0700 under a name no other run can take.
    std::string pattern = (fs::path(base) / "outside-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern must be a writable string and afterwards
    // holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return OutsideRunFolder(pattern);
}

OutsideRunFolder::~OutsideRunFolder() {
    // A moved-from object has an empty path and must remove nothing, since the folder now belongs
    // to the object it was moved to.
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string OutsideRunFolder::file(const std::string& name) const { return (fs::path(path_) / name).string(); }

// Malformed lines are passed over, so an earlier good one still counts. "PROGRESS 3 10 \r\n" gives
// {3, 10}; the empty piece between \r and \n fails the prefix test and is skipped.
std::optional<std::pair<std::int64_t, std::int64_t>> lastProgressLine(std::string_view text) {
    std::optional<std::pair<std::int64_t, std::int64_t>> last;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) break;  // an unfinished line waits
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        constexpr std::string_view kWord = "PROGRESS ";
        if (!line.starts_with(kWord)) continue;
        line.remove_prefix(kWord.size());
        std::int64_t done = 0;
        std::int64_t total = 0;
        const char* p = line.data();
        const char* const e = line.data() + line.size();
        auto r = std::from_chars(p, e, done);
        // from_chars skips no blanks, so exactly one must part the numbers; the test for e also
        // keeps r.ptr + 1 inside the line.
        if (r.ec != std::errc{} || r.ptr == e || *r.ptr != ' ') continue;
        r = std::from_chars(r.ptr + 1, e, total);
        // Blanks may end the line: R's cat() puts one before the newline.
        while (r.ptr != e && (*r.ptr == ' ' || *r.ptr == '\t')) ++r.ptr;
        if (r.ec != std::errc{} || r.ptr != e || done < 0 || total < 0) continue;
        last = {{done, total}};
    }
    return last;
}

namespace {

// Reads what a file gained since the last look.
class GrowingFile {
public:
    explicit GrowingFile(const std::string& path) : path_(path) {}
    ~GrowingFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;
    // True when anything new was read.
    bool readNew(std::string& into) {
        // Opened on the first look that finds the file. The descriptor stays open between calls
        // and keeps its offset, so each call goes on where the last one stopped.
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
        bool grew = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            // 0 is the present end of the file, not a final one: a later call reads what has been
            // added since. A read error likewise ends this look only.
            if (n <= 0) break;
            into.append(buffer, static_cast<std::size_t>(n));
            grew = true;
        }
        return grew;
    }

private:
    std::string path_;
    int fd_ = -1;
};

std::string wholeFile(const std::string& path) {
    // A file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last few non-empty lines of a program's error output.
std::string lastLines(const std::string& text, int count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        // Text after the last line break counts as a line too; start then passes the size and ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    const std::size_t from = lines.size() > static_cast<std::size_t>(count) ? lines.size() - count : 0;
    for (std::size_t k = from; k < lines.size(); ++k) out += (out.empty() ? "" : "\r") + lines[k];
    return out;
}

}  // namespace

// The checks in each round have an order: exit status, new output, cancel, stall. A program
// already seen to have ended is therefore reported by its exit status, even if Cancel was pressed
// meanwhile.
OutsideRunResult runOutsideProgram(Platform& platform, const OutsideRunRequest& request) {
    OutsideRunResult result;
    ProcessRequest process;
    process.program = request.program;
    process.arguments = request.arguments;
    process.workingDirectory = request.folder;
    process.windowState = WindowState::Hidden;
    process.stdinFile = request.stdinFile;
    process.stdoutFile = (fs::path(request.folder) / kOutsideOutputFile).string();
    process.stderrFile = (fs::path(request.folder) / kOutsideErrorFile).string();
    process.owned = true;

    ProgressScope scope(platform.ui, request.caption);
    const ProcessResult started = platform.processes.start(process);
    if (!started.started) {
        result.status = OutsideRunStatus::NotStarted;
        result.error = started.error;
        return result;
    }

    GrowingFile output(process.stdoutFile);
    std::int64_t done = 0;
    std::int64_t total = 0;
    auto lastSign = std::chrono::steady_clock::now();
    for (;;) {
        // The status first: output written before the end is then all read below.
        const std::optional<int> status = platform.processes.exitStatus(started.pid);
        const std::size_t before = result.output.size();
        // Any bytes on standard output are a sign of work, not just progress lines; error output
        // doesn't put off the time-out.
        if (output.readNew(result.output)) {
            lastSign = std::chrono::steady_clock::now();
            // Only the lines the new bytes completed need a look.
            const std::size_t from = before == 0 ? std::string::npos : result.output.find_last_of("\r\n", before - 1);
            const std::string_view fresh =
                std::string_view(result.output).substr(from == std::string::npos ? 0 : from + 1);
            if (const auto progress = lastProgressLine(fresh)) std::tie(done, total) = *progress;
        }
        if (status) {
            result.exitCode = *status;
            result.status = *status == 0 ? OutsideRunStatus::Finished : OutsideRunStatus::Failed;
            break;
        }
        if (!scope.report(done, total)) {
            platform.processes.terminate(started.pid);
            result.status = OutsideRunStatus::Cancelled;
            return result;
        }
        if (std::chrono::steady_clock::now() - lastSign > request.stallTimeout) {
            platform.processes.terminate(started.pid);
            result.status = OutsideRunStatus::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(request.pollInterval);
    }
    // Read only after the program has ended, so the error text is complete.
    if (result.status == OutsideRunStatus::Failed) result.error = lastLines(wholeFile(process.stderrFile), 5);
    return result;
}

std::string outsideRunFailureText(const std::string& name, const OutsideRunRequest& request,
                                  const OutsideRunResult& result) {
    switch (result.status) {
        case OutsideRunStatus::Finished:
        case OutsideRunStatus::Cancelled:
            return {};
        case OutsideRunStatus::NotStarted:
            return name + " could not be started (" + request.program + ")" +
                   (result.error.empty() ? std::string(".") : ": " + result.error + ".");
        case OutsideRunStatus::TimedOut:
            // The cast drops fractions: 120000 ms reads as 120 seconds, 1500 ms as 1.
            return name + " showed no progress for " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(request.stallTimeout).count()) +
                   " seconds and was stopped.";
        case OutsideRunStatus::Failed:
            break;
    }
    std::string text = result.exitCode < 0 ? name + " ended abnormally (it crashed or was killed)."
                                           : name + " ended with exit status " + std::to_string(result.exitCode) + ".";
    if (!result.error.empty()) text += "\r" + result.error;
    return text;
}

std::chrono::milliseconds outsideProgramTimeout(const AppState& state) {
    // Widened to 64 bits before multiplying, as a large number of seconds times 1000 would
    // overflow 32 bits.
    return std::chrono::milliseconds(std::int64_t{settingWhole(state, Setting::outsideProgramTimeout)} * 1000);
}

}  // namespace kavro
