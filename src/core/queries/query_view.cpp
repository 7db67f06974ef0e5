/*
 * Lays a query out as indented lines and separately counts the faults of its bracket test. Both
 * passes scan the raw text by the same rules: a term is skipped whole, then brackets and operator
 * words are recognised, and other characters carry no structure. The layout is produced whatever
 * the fault count is.
 */
#include "core/queries/query_view.h"

#include <algorithm>
#include <array>

namespace kavro {

namespace {

bool isOpening(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClosing(char c) { return c == ')' || c == ']' || c == '}'; }

// The word of an operator starting at i, or "".
std::string_view operatorAt(std::string_view text, std::size_t i) {
    // Only upper-case words match, and no blank is needed around them: "<A>AND<B>" splits too.
    for (std::string_view word : {"AND", "OR", "NOT"})
        if (text.compare(i, word.size(), word) == 0) return word;
    return {};
}

// End (one past) of the term that starts at the "<" at i.
std::size_t termEnd(std::string_view text, std::size_t i) {
    const std::size_t close = text.find('>', i + 1);
    // An unclosed term runs to the end of the text, so the callers' loops still finish.
    return close == std::string_view::npos ? text.size() : close + 1;
}

int bracketTestFaults(std::string_view text) {
    std::array<int, kQueryViewLevels + 1> counts{};
    int faults = 0;
    int level = 0;
    auto record = [&] {
        if (level < 0 || level > kQueryViewLevels) {
            faults += 2;  // neither counted nor stored
            return;
        }
        // The 201st item on one level is the first to count as a fault, and each further one adds
        // another.
        if (++counts[static_cast<std::size_t>(level)] > kQueryViewLevels) ++faults;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isClosing(c)) {
            --level;
            ++i;
        } else if (isOpening(c)) {
            // The bracket is an item of the level it stands on, so it is recorded before the level
            // rises. A closing bracket only lowers the level.
            record();
            ++level;
            ++i;
        } else if (c == '<') {
            record();
            i = termEnd(text, i);
        } else if (const std::string_view word = operatorAt(text, i); !word.empty()) {
            record();
            i += word.size();
        } else {
            ++i;
        }
    }
    return faults;
}

}  // namespace

QueryTreeView queryTreeView(std::string_view text) {
    QueryTreeView view;
    view.faults = bracketTestFaults(text);

    std::vector<std::string> lines(1);
    std::string pending;
    int depth = 0;
    // Depth drops below zero when closing brackets lead; clamping keeps the length from turning
    // into a huge unsigned value.
    auto indent = [&] { return std::string(static_cast<std::size_t>(5 * std::max(depth, 0)), ' '); };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isOpening(c) || isClosing(c)) {
            // The bracket itself becomes five blanks. In "<A> AND (<B> OR <C>)" the line after AND
            // starts at depth 0, and these blanks are what indent <B>.
            pending += "     ";
            depth += isOpening(c) ? 1 : -1;
            ++i;
        } else if (c == '<') {
            const std::size_t end = termEnd(text, i);
            pending.append(text.substr(i, end - i));
            i = end;
        } else if (const std::string_view word = operatorAt(text, i); !word.empty()) {
            // The operator ends the operand's line, takes a line of its own and opens the next
            // operand's line, both at the current depth.
            lines.back() += pending;
            pending.clear();
            lines.push_back(indent() + std::string(word));
            lines.push_back(indent());
            i += word.size();
        } else {
            pending.push_back(c);
            ++i;
        }
    }
    lines.back() += pending;

    // A first line on which nothing was placed is left out; lines beyond
    // the table's 201 are not shown.
    const std::size_t first = lines.front().empty() ? 1 : 0;
    // The limit counts a left-out first line too, so 200 lines remain in that case.
    const std::size_t last = std::min(lines.size(), static_cast<std::size_t>(kQueryViewLines));
    for (std::size_t k = first; k < last; ++k) view.lines.push_back("    " + lines[k]);
    return view;
}

}  // namespace kavro
