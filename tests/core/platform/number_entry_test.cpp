// Numbers typed into fields and input boxes: what a field takes, and the
// one message that refuses the rest.

#include "core/platform/number_entry.h"

#include <gtest/gtest.h>

#include "support/scripted_platform.h"

namespace kavro {
namespace {

TEST(NumberEntry, FieldsTakeOnlyNumbersOfTheirKindAndRange) {
    const NumberField layer = layerField();
    const NumberField divide = NumberField("Dominance threshold (%)", 1, 96).aboveLow().belowHigh().percentage();
    const NumberField column = NumberField("Synoptic column", 1, 3).wholeOnly();
    const NumberField blankIsZero = NumberField("Layer", 0, 9).blankMeans(0);
    struct Case {
        const char* what;
        const NumberField& field;
        const char* typed;
        std::optional<double> taken;
    };
    const Case cases[] = {
        {"layer", layer, "4", 4},
        {"layer with blanks around", layer, "  9 ", 9},
        {"layer of letters", layer, "abc", std::nullopt},
        {"layer with letters after", layer, "5x", std::nullopt},
        {"layer above the range", layer, "12", std::nullopt},
        {"layer below the range", layer, "-1", std::nullopt},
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
    };
    for (const Case& c : cases) EXPECT_EQ(numberInField(c.typed, c.field), c.taken) << c.what;
}

TEST(NumberEntry, RefusalNamesTheFieldAndItsRange) {
    struct Case {
        NumberField field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {layerField(), "abc", "Layer: \"abc\" is not accepted.\rType a number from 0 to 9."},
        {NumberField("Synoptic column", 1, 3).wholeOnly(), "7",
         "Synoptic column: \"7\" is not accepted.\rType a whole number from 1 to 3."},
        {NumberField("Threshold (%)", 1, 96).aboveLow().belowHigh(), " 1 ",
         "Threshold (%): \"1\" is not accepted.\rType a number more than 1 and less than 96."},
        {NumberField("Limit", 0, 0.999), "", "Limit: nothing was typed.\rType a number from 0 to 0.999."},
        {NumberField("Sorting limit", 0).aboveLow(), "x",
         "Sorting limit: \"x\" is not accepted.\rType a number of more than 0."},
        {NumberField("Count", 1).wholeOnly(), "0", "Count: \"0\" is not accepted.\rType a whole number of at least 1."},
    };
    for (const Case& c : cases) EXPECT_EQ(numberRefusal(c.typed, c.field), c.message);
}

// The input box asks again after a refusal, offering what was typed;
// Cancel and a blank answer end it without a word.
TEST(NumberEntry, InputBoxAsksAgainAfterARefusal) {
    ScriptedPlatform ui;
    ui.inputAnswers = {"12", "abc", "3"};
    EXPECT_EQ(askNumber(ui, "Write species layer (0-9): ", "Add New Species", "", layerField()), 3);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Layer: \"12\" is not accepted.\rType a number from 0 to 9.");
    ASSERT_EQ(ui.inputs.size(), 3u);
    EXPECT_EQ(ui.inputs[1].defaultText, "12");
    EXPECT_EQ(ui.inputs[2].defaultText, "abc");

    for (const std::optional<std::string>& ending : {std::optional<std::string>(), std::optional<std::string>("  ")}) {
        ui.messages.clear();
        ui.inputAnswers = {ending};
        EXPECT_EQ(askNumber(ui, "p", "t", "", layerField()), std::nullopt);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(NumberEntry, OfferedNumbersAreRounded) {
    EXPECT_EQ(offeredNumber(52.6324729516446), "52.6325");
    EXPECT_EQ(offeredNumber(20), "20");
    EXPECT_EQ(offeredNumber(0.5), "0.5");
    EXPECT_EQ(offeredNumber(-0.25), "-0.25");
}

}  // namespace
}  // namespace kavro
