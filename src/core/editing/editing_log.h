#pragma once
// The editing-steps log: the lines of the merges, deletions and undeletions
// made on a table, block by block, and the walk that reads its steps back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

enum class StepKind { Merge, Delete, Undelete };

// One species of a block: its name as stored, its species number (merge,
// delete) or species ID (undelete), and its layer code.
struct LoggedSpecies {
    std::string name;
    std::int32_t identification = 0;
    std::int32_t layer = 0;
};

// A number as the log writes it: a blank (or "-"), the digits, a blank.
std::string logNumberLine(std::int64_t value);

// Appends a delete or undelete block of the rows given in the writer's
// order; no rows, no block.
void appendRowsBlock(std::vector<std::string>& log, StepKind kind, const std::vector<LoggedSpecies>& rows);
// Appends a merge block: the merged species' name (without its "(S) "),
// the first member's species number, the merged layer, then the members.
void appendMergeBlock(std::vector<std::string>& log, const std::string& mergedName, std::int32_t firstNumber,
                      std::int32_t layer, const std::vector<LoggedSpecies>& members);

// A step read back from a log.
struct LoggedStep {
    StepKind kind = StepKind::Merge;
    std::string name;            // the head's name line, trailing blanks removed
    std::string headLayerLine;   // as logged, for the step list
    std::int32_t layer = 0;      // 0..9; a logged layer outside gives 0
    struct Member {
        std::string name;        // trimmed
        std::string layerLine;   // as logged
        std::int32_t layer = 0;  // 0..9
    };
    std::vector<Member> members;
};

// Walks the log block by block by its layout: a member named like a kind or
// end line is read as a name, a block of no members gives no step, and a
// block cut off by the end of the log, or whose end line is not where its
// count puts it, gives no step and never shifts the steps after it.
std::vector<LoggedStep> parseLoggedSteps(const std::vector<std::string>& lines);

// The step list's text: kind label, the name cut to 43 characters and
// padded to 44, the head's layer line.
std::string stepListText(const LoggedStep& step);

// A layer answer or line: the leading number rounded (halves to even);
// outside 0..9 gives 0.
std::int32_t layerOf(std::string_view text);

// A logged member name matches a row name (trimmed) when it equals the name
// or, for a name holding "(S)", the text after it (at most 50 characters, trimmed).
bool loggedNameMatches(std::string_view loggedName, std::string_view rowName);

}  // namespace kavro
