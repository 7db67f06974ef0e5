#pragma once
// One run of an outside program (a classification or ordination engine):
// a private folder of its own, the program started with an argument vector
// in that folder with its standard input from a file and its output and
// errors to files, the wait shown in a progress box fed by the program's
// "PROGRESS k n" lines, Cancel ending the program by its id, a time-out
// when the program shows no sign of work, and its exit status checked.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// A fresh folder readable only by its owner, inside this run's work folder;
// removed with all it holds when the object goes.
class OutsideRunFolder {
public:
    // Nothing, with the system's words in error, when it cannot be made.
    static std::optional<OutsideRunFolder> make(const AppState& state, std::string& error);
    OutsideRunFolder(OutsideRunFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    OutsideRunFolder& operator=(OutsideRunFolder&&) = delete;
    OutsideRunFolder(const OutsideRunFolder&) = delete;
    ~OutsideRunFolder();

    const std::string& path() const { return path_; }
    // A file of the folder.
    std::string file(const std::string& name) const;

private:
    explicit OutsideRunFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

struct OutsideRunRequest {
    std::string caption;     // of the progress box
    std::string program;     // an executable, never run through a shell
    std::vector<std::string> arguments;
    std::string folder;      // working folder: an OutsideRunFolder's path
    std::string stdinFile;   // fed to standard input; "" feeds nothing
    // The program is ended when it writes nothing for this long.
    std::chrono::milliseconds stallTimeout{120'000};
    std::chrono::milliseconds pollInterval{20};
};

enum class OutsideRunStatus {
    Finished,    // ended with exit status 0
    NotStarted,  // the program could not be started (missing, not executable)
    Failed,      // ended with another status, or by a signal (a crash)
    TimedOut,    // showed no sign of work within the stall time-out; ended by us
    Cancelled,   // the user pressed Cancel; ended by us
};

struct OutsideRunResult {
    OutsideRunStatus status = OutsideRunStatus::NotStarted;
    int exitCode = 0;     // with Failed: -1 when a signal ended it
    std::string error;    // NotStarted: the system's words; Failed: the end of its error output
    std::string output;   // what it wrote to standard output
};

// Names of the files that receive the program's output and errors, in its folder.
inline constexpr const char* kOutsideOutputFile = "program-output.txt";
inline constexpr const char* kOutsideErrorFile = "program-errors.txt";

// Starts the program and waits for it in a progress box; returns once it
// ended, was cancelled or timed out (a program ended by us is collected
// before this returns).
OutsideRunResult runOutsideProgram(Platform& platform, const OutsideRunRequest& request);

// What to tell the user about a run that did not finish ("" for Finished
// and Cancelled). name is the program's name as the user knows it.
std::string outsideRunFailureText(const std::string& name, const OutsideRunRequest& request,
                                  const OutsideRunResult& result);

// The named setting outsideProgramTimeout (seconds).
std::chrono::milliseconds outsideProgramTimeout(const AppState& state);

// The last complete "PROGRESS k n" line of text (blanks may follow n):
// {k, n}, or nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> lastProgressLine(std::string_view text);

}  // namespace kavro
