#pragma once
// Numbers the user types into a dialog's field or an input box. A text that
// is not a number of the field's kind and range is refused with one message
// naming the field and its range, the same in every dialog, instead of being
// read as 0 or passed on out of range.

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/platform.h"

namespace kavro {

struct NumberField {
    // A field taking any number from `low` to `high`, both included.
    explicit NumberField(std::string fieldName, double lowest = -std::numeric_limits<double>::infinity(),
                         double highest = std::numeric_limits<double>::infinity())
        : name(std::move(fieldName)), low(lowest), high(highest) {}
    NumberField& wholeOnly() { whole = true; return *this; }
    // The range leaves out its lower, or upper, end.
    NumberField& aboveLow() { lowIncluded = false; return *this; }
    NumberField& belowHigh() { highIncluded = false; return *this; }
    NumberField& blankMeans(double value) { blank = value; return *this; }
    // A percentage, which may be typed with "%" after it.
    NumberField& percentage() { percent = true; return *this; }

    std::string name;  // as the dialog names it: "Species layer"
    double low;
    double high;
    bool whole = false;
    bool lowIncluded = true;
    bool highIncluded = true;
    // The value of a blank text; none: a blank text is refused.
    std::optional<double> blank;
    bool percent = false;
};

// A species layer: a whole number from 0 to 9.
NumberField layerField();

// The text read as a number of the field's kind and range ("." decimal,
// blanks around allowed), or nothing.
std::optional<double> numberInField(std::string_view text, const NumberField& field);

// What the field takes: "a whole number from 0 to 9", "a number more than 1
// and less than 96", "a number of at least 0".
std::string numberFieldRange(const NumberField& field);

// The message refusing a typed text.
std::string numberRefusal(std::string_view text, const NumberField& field);

// The text's number, or nothing after telling the user (one message box).
std::optional<double> acceptNumber(UserInterface& ui, std::string_view text, const NumberField& field);

// Asks in an input box. An answer the field does not take is refused with
// the message, and the box asks again with that answer in it. Cancel, or a
// blank answer where the field gives a blank no value, gives nothing
// without a word.
std::optional<double> askNumber(UserInterface& ui, const std::string& prompt, const std::string& title,
                                const std::string& defaultText, const NumberField& field);

// Pseudospecies cut levels typed into one box: cover percentages from 0 to
// 100, separated by blanks, each above the one before; with a count of more
// than 0, exactly that many.
struct CutLevelsRead {
    std::vector<double> levels;
    std::vector<std::string> texts;  // each level as typed
    std::string refusal;             // the one message refusing the text; empty when taken
    bool ok() const { return refusal.empty(); }
};
CutLevelsRead readCutLevels(std::string_view text, const std::string& fieldName, int count = 0);
// The box of how many cut levels readCutLevels is to take, as both
// TWINSPAN dialogs caption it: a whole number from 1 to 9.
NumberField cutLevelCountField();

// A computed number as an input box offers it to be changed: rounded to at
// most four decimals, without trailing zeros ("52.6325", "20", "0.5").
std::string offeredNumber(double value);

}  // namespace kavro
