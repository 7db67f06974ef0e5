#pragma once
// What the importers of this folder hand back when they refuse a file, and
// how they report progress. Readers never show messages; the commands do.

#include <cstdint>
#include <functional>
#include <string>

namespace kavro {

// Why a file was refused: what is wrong, in which file, on which line (0 when
// the problem has no line). Texts are Windows-1250 bytes.
struct ImportProblem {
    std::string what;
    std::string file;
    std::int64_t line = 0;
    bool cancelled = false;  // the user stopped the reading; nothing to tell
    bool limits = false;     // the file needs larger table limits
};

// "what (file: f, line n)" for a message box.
std::string describeProblem(const ImportProblem& problem);

// Called as the reading goes on (done of total steps); returns false to
// cancel. May be empty.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Calls progress when it is set; true to go on.
inline bool stepProgress(const ImportProgress& progress, std::int64_t done, std::int64_t total) {
    return !progress || progress(done, total);
}

}  // namespace kavro
