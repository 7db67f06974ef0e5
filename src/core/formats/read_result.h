#pragma once
// What every file-format reader hands back: the staged data when the whole
// file was good, the counts that exceed the limits, or what is wrong and
// where. Readers never touch the program state; the caller installs.

#include <cstdint>
#include <optional>
#include <string>

namespace kavro {

// The relevé and species limits a table read must stay within.
struct TableLimits {
    std::int32_t maxReleves = 0;
    std::int32_t maxSpecies = 0;
};

// Counts of a file above what it may hold.
struct LimitBreach {
    bool releves = false;
    bool species = false;
    std::int64_t releveCount = 0;
    std::int64_t speciesCount = 0;
    explicit operator bool() const { return releves || species; }
};

struct ReadError {
    enum class Kind {
        Unreadable,  // the file cannot be opened or is no regular file
        NotATable,   // it is not a file of this format at all
        BadEnd,      // it ends early or has no proper end
        Malformed,   // a value is impossible
        Cancelled,   // the user cancelled the read
        TooLong,     // a record runs past the length allowed
    };
    Kind kind = Kind::Malformed;
    std::string problem;       // words that follow the file name, Windows-1250
    std::int64_t line = 0;     // 1-based line of a text file, 0 when not known
    std::int64_t offset = -1;  // byte offset in a binary file, -1 when not known

    // " (line 12)", " (byte 345)" or "".
    std::string where() const {
        if (line > 0) return " (line " + std::to_string(line) + ")";
        if (offset >= 0) return " (byte " + std::to_string(offset) + ")";
        return {};
    }
};

template <typename T>
struct ReadResult {
    std::optional<T> staged;  // set only when the whole file was good
    LimitBreach breach;       // set when the counts exceed the limits
    std::optional<ReadError> error;

    bool ok() const { return staged.has_value(); }
    static ReadResult failed(ReadError e) {
        ReadResult r;
        r.error = std::move(e);
        return r;
    }
    static ReadResult exceeding(const LimitBreach& b) {
        ReadResult r;
        r.breach = b;
        return r;
    }
};

// Progress of a long read or write: begin once with the number of steps,
// then one step() each; step() returns false when the user has cancelled.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void begin(std::int64_t total) = 0;
    virtual bool step() = 0;
};

// Thrown inside a reader when step() says cancelled; never leaves a reader.
struct ReadCancelled {};

inline void stepOrCancel(WorkProgress* progress) {
    if (progress && !progress->step()) throw ReadCancelled{};
}

}  // namespace kavro
