#include "core/platform/number_entry.h"

#include <cmath>

#include "core/util/numtext.h"

namespace kavro {

namespace {

// A number as a person writes it: "0.5" rather than the general form's ".5".
std::string shown(double value) {
    std::string text = generalNumber(value);
    if (text.starts_with('.')) text.insert(0, "0");
    if (text.starts_with("-.")) text.insert(1, "0");
    return text;
}

}  // namespace

NumberField layerField() { return NumberField("Layer", 0, 9); }

std::optional<double> numberInField(std::string_view text, const NumberField& field) {
    std::string typed = trim(text);
    if (field.blank && typed.empty()) return field.blank;
    if (field.percent && typed.ends_with('%')) typed.pop_back();
    const std::optional<double> value = parseNumber(typed);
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
        if (!answer || (!field.blank && trim(*answer).empty())) return std::nullopt;
        if (const std::optional<double> value = acceptNumber(ui, *answer, field)) return value;
        offered = *answer;
    }
}

std::string offeredNumber(double value) { return shown(roundHalfEven(value, 4)); }

}  // namespace kavro
