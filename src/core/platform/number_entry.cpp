/*
 * Reads numbers typed by the user and words the messages that refuse them. numberInField decides
 * whether a text fits a field, numberFieldRange puts the same limits into words, and acceptNumber
 * joins the two with a message box; askNumber repeats that until a number is taken or the user
 * gives up. readCutLevels is separate: it reads a whole list and returns its refusal as text,
 * leaving the display to the caller.
 */
#include "core/platform/number_entry.h"

#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// A number as a person writes it: "0.5" rather than the general form's ".5".
std::string shown(double value) {
    std::string text = generalNumber(value);
    if (text.starts_with('.')) text.insert(0, "0");
    // The zero goes after the sign: -.5 becomes -0.5.
    if (text.starts_with("-.")) text.insert(1, "0");
    return text;
}

// A number too large for a double: only number characters, read as infinite.
bool beyondDoubles(std::string_view item) {
    // The character test keeps out words such as inf; 1e999 has none but number characters and
    // passes.
    return std::isinf(readLeadingNumber(item)) && item.find_first_not_of("+-.0123456789eE") == std::string_view::npos;
}

std::string cutLevelsWord(int count) { return std::to_string(count) + (count == 1 ? " cut level" : " cut levels"); }

bool isLevelBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

NumberField layerField() { return NumberField("Layer", 0, 9).wholeOnly(); }

std::optional<double> numberInField(std::string_view text, const NumberField& field) {
    std::string typed = trim(text);
    // The value for a blank is returned as it is, without the range checks below.
    if (field.blank && typed.empty()) return field.blank;
    if (field.percent && typed.ends_with('%')) typed.pop_back();
    const std::optional<double> value = parseNumber(typed);
    // Infinity is refused even where the field has no limit on that side.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    if (field.whole && *value != std::floor(*value)) return std::nullopt;
    const double v = *value;
    if (field.lowIncluded ? v < field.low : v <= field.low) return std::nullopt;
    if (field.highIncluded ? v > field.high : v >= field.high) return std::nullopt;
    return v;
}

std::string numberFieldRange(const NumberField& field) {
    std::string kind = field.whole ? "a whole number" : "a number";
    const bool low = std::isfinite(field.low), high = std::isfinite(field.high);
    if (low && high && field.lowIncluded && field.highIncluded)
        return kind + " from " + shown(field.low) + " to " + shown(field.high);
    // Either text may be built from an infinite end, but the tests below use it only when that end
    // is finite. A range from 0, left out, to 100, included, reads "a number more than 0 and at
    // most 100".
    const std::string from = (field.lowIncluded ? "at least " : "more than ") + shown(field.low);
    const std::string to = (field.highIncluded ? "at most " : "less than ") + shown(field.high);
    if (low && high) return kind + " " + from + " and " + to;
    if (low) return kind + " of " + from;
    if (high) return kind + " of " + to;
    return kind;
}

std::string numberRefusal(std::string_view text, const NumberField& field) {
    const std::string typed = trim(text);
    return field.name + ": " + (typed.empty() ? std::string("nothing was typed") : "\"" + typed + "\" is not accepted") +
           ".\rType " + numberFieldRange(field) + ".";
}

std::optional<double> acceptNumber(UserInterface& ui, std::string_view text, const NumberField& field) {
    const std::optional<double> value = numberInField(text, field);
    if (!value) ui.messageBox(numberRefusal(text, field), MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
    return value;
}

std::optional<double> askNumber(UserInterface& ui, const std::string& prompt, const std::string& title,
                                const std::string& defaultText, const NumberField& field) {
    std::string offered = defaultText;
    while (true) {
        const std::optional<std::string> answer = ui.inputBox(prompt, title, offered);
        // This test comes before acceptNumber, which would answer a blank with a message box.
        if (!answer || (!field.blank && trim(*answer).empty())) return std::nullopt;
        if (const std::optional<double> value = acceptNumber(ui, *answer, field)) return value;
        offered = *answer;
    }
}

CutLevelsRead readCutLevels(std::string_view text, const std::string& fieldName, int count) {
    CutLevelsRead read;
    const std::string what = ".\rType " + (count > 0 ? cutLevelsWord(count) : std::string("the cut levels")) +
                             " from 0 to 100, separated by blanks, each above the one before.";
    // Empties both lists, so that no levels stand beside a refusal. The fault text is a finished
    // string before the lists are cleared, so a caller may build it from read.texts.
    const auto refuse = [&](const std::string& fault) {
        read.levels.clear();
        read.texts.clear();
        read.refusal = fieldName + ": " + fault + what;
        return read;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (isLevelBlank(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isLevelBlank(text[end])) ++end;
        const std::string item(text.substr(at, end - at));
        at = end;
        const std::string quoted = "\"" + item + "\"";
        std::optional<double> value = parseNumber(item);
        // With an infinite value, 1e999 is refused below as above 100 instead of as not a number.
        if (!value && beyondDoubles(item)) value = readLeadingNumber(item);
        // NaN has to be stopped here: the comparisons below are false for it, so it would be taken
        // as a level.
        if (!value || std::isnan(*value)) return refuse(quoted + " is not a number");
        if (*value < 0) return refuse(quoted + " is below 0; the cut levels are 0 or above");
        if (*value > 100) return refuse(quoted + " is above 100, the largest cover");
        // Equal levels are refused too: in "2 5 5" the third item fails because 5 <= 5.
        if (!read.levels.empty() && *value <= read.levels.back())
            return refuse(quoted + " is not above the level before it, \"" + read.texts.back() +
                          "\"; the cut levels increase");
        read.levels.push_back(*value);
        read.texts.push_back(item);
    }
    if (read.levels.empty()) return refuse("nothing was typed");
    // A count of 0 or less takes any number of levels from one up.
    if (count > 0 && static_cast<int>(read.levels.size()) != count)
        return refuse(cutLevelsWord(static_cast<int>(read.levels.size())) +
                      (read.levels.size() == 1 ? " was" : " were") + " typed, not " + std::to_string(count));
    return read;
}

NumberField cutLevelCountField() { return NumberField("Pseudospecies cut levels", 1, 9).wholeOnly(); }

// 33.33333 is offered as 33.3333.
std::string offeredNumber(double value) { return shown(roundHalfEven(value, 4)); }

}  // namespace kavro
