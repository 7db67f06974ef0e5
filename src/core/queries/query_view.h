#pragma once
// The query laid out as an indented tree, and its bracket test: every
// operand and operator word on a line of its own, indented by five blanks
// per bracket level.

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

inline constexpr int kQueryViewLevels = 200;
inline constexpr int kQueryViewLines = 201;

struct QueryTreeView {
    // Each line as shown, with its four leading blanks.
    std::vector<std::string> lines;
    // How many times the bracket test failed ("The line is not correct!").
    int faults = 0;
};

// A term's name (from "<" to the next ">") is copied whole, so words and
// brackets inside it neither break the line nor count as items.
QueryTreeView queryTreeView(std::string_view text);

}  // namespace kavro
