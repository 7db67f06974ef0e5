// Numbers typed into fields and input boxes: what a field takes, and the
// one message that refuses the rest.

#include "core/platform/number_entry.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Each row gives one typed text to numberInField, which returns the number or nothing. Blanks
// around the text are ignored, but what remains must be a number to its last character, so "5x" is
// refused and not read as 5.
TEST(NumberEntry, FieldsTakeOnlyNumbersOfTheirKindAndRange) {
    const NumberField layer = layerField();
    // Both ends are open, so 1 and 96 are refused while 1.5 is taken; percentage() also lets the
    // text end in "%", which the layer field refuses.
    const NumberField divide = NumberField("Dominance threshold (%)", 1, 96).aboveLow().belowHigh().percentage();
    const NumberField column = NumberField("Synoptic column", 1, 3).wholeOnly();
    // Without blankMeans an empty field is refused, as the "blank layer" case shows.
    const NumberField blankIsZero = NumberField("Layer", 0, 9).blankMeans(0);
    const NumberField count = cutLevelCountField();
    struct Case {
        const char* what;
        // A reference, so the fields above have to outlive the cases.
        const NumberField& field;
        const char* typed;
        std::optional<double> taken;
    };
    // "1e999" is too large for a double and is refused like any other value out of range.
    // Whole-number fields refuse 2.5 instead of rounding it.
    const Case cases[] = {
        {"layer", layer, "4", 4},
        {"layer with blanks around", layer, "  9 ", 9},
        {"layer of letters", layer, "abc", std::nullopt},
        {"layer with letters after", layer, "5x", std::nullopt},
        {"layer above the range", layer, "12", std::nullopt},
        {"layer below the range", layer, "-1", std::nullopt},
        {"layer with a fraction", layer, "2.5", std::nullopt},
        {"blank layer", layer, "", std::nullopt},
        {"blank where blank means 0", blankIsZero, "  ", 0},
        {"comma is no decimal point", layer, "1,5", std::nullopt},
        {"open range, just inside", divide, "1.5", 1.5},
        {"open range, its lower end", divide, "1", std::nullopt},
        {"open range, its upper end", divide, "96", std::nullopt},
        {"percentage with its sign", divide, "25%", 25},
        {"sign only where it is a percentage", layer, "5%", std::nullopt},
        {"whole number", column, "3", 3},
        {"fraction where whole", column, "2.5", std::nullopt},
        {"column past the last", column, "7", std::nullopt},
        {"not a number at all", column, "xyz", std::nullopt},
        {"infinity", column, "1e999", std::nullopt},
        {"one cut level", count, "1", 1},
        {"nine cut levels", count, "9", 9},
        {"no cut level", count, "0", std::nullopt},
        {"ten cut levels", count, "10", std::nullopt},
        {"cut levels with a fraction", count, "2.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(numberInField(c.typed, c.field), c.taken) << c.what;
}

// The refusal has two parts split by a carriage return: what was typed, then what the field takes.
// The second part is worded from the field's own limits, so a change of range changes the message
// with it.
TEST(NumberEntry, RefusalNamesTheFieldAndItsRange) {
    struct Case {
        NumberField field;
        const char* typed;
        const char* message;
    };
    // The wording follows the ends: closed ends give "from 0 to 9", open ones "more than 1 and
    // less than 96", and a field without an upper end "at least 1" or "more than 0". The typed
    // text is quoted without its outer blanks, so " 1 " shows as "1".
    const Case cases[] = {
        {layerField(), "abc", "Layer: \"abc\" is not accepted.\rType a whole number from 0 to 9."},
        {NumberField("Synoptic column", 1, 3).wholeOnly(), "7",
         "Synoptic column: \"7\" is not accepted.\rType a whole number from 1 to 3."},
        {NumberField("Threshold (%)", 1, 96).aboveLow().belowHigh(), " 1 ",
         "Threshold (%): \"1\" is not accepted.\rType a number more than 1 and less than 96."},
        {NumberField("Limit", 0, 0.999), "", "Limit: nothing was typed.\rType a number from 0 to 0.999."},
        {NumberField("Sorting limit", 0).aboveLow(), "x",
         "Sorting limit: \"x\" is not accepted.\rType a number of more than 0."},
        {NumberField("Count", 1).wholeOnly(), "0", "Count: \"0\" is not accepted.\rType a whole number of at least 1."},
        {cutLevelCountField(), "7x",
         "Pseudospecies cut levels: \"7x\" is not accepted.\rType a whole number from 1 to 9."},
    };
    for (const Case& c : cases) EXPECT_EQ(numberRefusal(c.typed, c.field), c.message);
}

// The input box asks again after a refusal, offering what was typed;
// Cancel and a blank answer end it without a word.
TEST(NumberEntry, InputBoxAsksAgainAfterARefusal) {
    ScriptedPlatform ui;
    // One answer for each time the box opens: 12 is out of range, abc is no number, and 3 is
    // taken. That makes three boxes but only two messages.
    ui.inputAnswers = {"12", "abc", "3"};
    EXPECT_EQ(askNumber(ui, "Write species layer (0-9): ", "Add New Species", "", layerField()), 3);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Layer: \"12\" is not accepted.\rType a whole number from 0 to 9.");
    ASSERT_EQ(ui.inputs.size(), 3u);
    // The second box offers the first answer, so the user can correct it instead of typing it
    // again.
    EXPECT_EQ(ui.inputs[1].defaultText, "12");
    EXPECT_EQ(ui.inputs[2].defaultText, "abc");

    // An optional without a value stands for Cancel; the other ending is an answer of blanks only.
    for (const std::optional<std::string>& ending : {std::optional<std::string>(), std::optional<std::string>("  ")}) {
        // The two refusals from the first part are still in the list and would hide whether this
        // ending was silent.
        ui.messages.clear();
        ui.inputAnswers = {ending};
        EXPECT_EQ(askNumber(ui, "p", "t", "", layerField()), std::nullopt);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// A typed list of cut levels gives its levels, or the one message that says
// which level is wrong and why.
TEST(NumberEntry, CutLevelsAreIncreasingCoverPercentages) {
    struct Case {
        const char* typed;
        // The number of levels asked for; 0 accepts any number of them.
        int count;
        std::vector<double> levels;
        const char* refusal;  // "" when taken
    };
    // The second line of a refusal depends only on how many levels were asked for, so it is put
    // together here and left out of the cases.
    const std::string tail = " from 0 to 100, separated by blanks, each above the one before.";
    const std::string any = "\rType the cut levels" + tail;
    const std::string three = "\rType 3 cut levels" + tail;
    const std::string one = "\rType 1 cut level" + tail;
    // The first wrong level decides the message: in "25 5 0" both 5 and 0 break the order, and 5
    // is named. Numbers beyond the range of a double are still judged as numbers, so "1e400" is
    // above 100, while a typed "inf" is not a number. Equal neighbours such as "5 5" are refused,
    // because each level must be strictly above the one before.
    const Case cases[] = {
        {"0 5 25", 3, {0, 5, 25}, ""},
        {" 0  5\t25 ", 3, {0, 5, 25}, ""},  // any blanks between and around
        {"0 2.5 100", 0, {0, 2.5, 100}, ""},
        {"7", 1, {7}, ""},
        {"1e-400 5 25", 3, {0, 5, 25}, ""},  // too small for a double: 0
        {"", 3, {}, "Levels: nothing was typed."},
        {"   ", 0, {}, "Levels: nothing was typed."},
        {"nan", 0, {}, "Levels: \"nan\" is not a number."},
        {"0 5 inf", 3, {}, "Levels: \"inf\" is not a number."},
        {"0 2,5 10", 3, {}, "Levels: \"2,5\" is not a number."},
        {"0 5x 25", 3, {}, "Levels: \"5x\" is not a number."},
        {"-1 5 25", 3, {}, "Levels: \"-1\" is below 0; the cut levels are 0 or above."},
        {"0 5 100.5", 3, {}, "Levels: \"100.5\" is above 100, the largest cover."},
        {"0 5 1e400", 3, {}, "Levels: \"1e400\" is above 100, the largest cover."},
        {"25 5 0", 3, {}, "Levels: \"5\" is not above the level before it, \"25\"; the cut levels increase."},
        {"0 0 5", 3, {}, "Levels: \"0\" is not above the level before it, \"0\"; the cut levels increase."},
        {"5 5", 0, {}, "Levels: \"5\" is not above the level before it, \"5\"; the cut levels increase."},
        {"0 5", 3, {}, "Levels: 2 cut levels were typed, not 3."},
        {"0 5 25 50", 3, {}, "Levels: 4 cut levels were typed, not 3."},
        {"0 5", 1, {}, "Levels: 2 cut levels were typed, not 1."},
        {"0", 3, {}, "Levels: 1 cut level was typed, not 3."},
    };
    for (const Case& c : cases) {
        // Names the typed text in every failure below, since the cases share the same checks.
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        const CutLevelsRead read = readCutLevels(c.typed, "Levels", c.count);
        // Checked for refused lists too: they give no levels at all, not even the ones before the
        // mistake.
        EXPECT_EQ(read.levels, c.levels);
        if (*c.refusal == 0) {
            EXPECT_TRUE(read.ok()) << read.refusal;
            EXPECT_EQ(read.texts.size(), c.levels.size());
        } else {
            // Counts 3 and 1 have their own wording, with "level" in the singular for 1; 0 gets
            // the general one.
            const std::string rest = c.count == 3 ? three : c.count == 1 ? one : any;
            EXPECT_EQ(read.refusal, c.refusal + rest);
            EXPECT_TRUE(read.texts.empty());
        }
    }
    // Each level is kept as typed, to be handed on.
    EXPECT_EQ(readCutLevels(" 1e-400\t 5.0", "Levels").texts, (std::vector<std::string>{"1e-400", "5.0"}));
}

// The value offered in a box is shortened for reading: 52.63247... rounds up to 52.6325, and 20
// gets no decimal point or trailing zeros.
TEST(NumberEntry, OfferedNumbersAreRounded) {
    EXPECT_EQ(offeredNumber(52.6324729516446), "52.6325");
    EXPECT_EQ(offeredNumber(20), "20");
    EXPECT_EQ(offeredNumber(0.5), "0.5");
    EXPECT_EQ(offeredNumber(-0.25), "-0.25");
}

}  // namespace
}  // namespace kavro
