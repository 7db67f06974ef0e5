// Potential irradiation and heat load: the models, the test panel and the
// values written from the header data.

#include <gtest/gtest.h>

#include "core/app/head/irradiation_commands.h"
#include "core/app/table/header_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/header/head_fixture.h"
#include "core/platform/number_entry.h"
#include "core/util/numtext.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

// The reference values below are given to four decimals, so results are compared as text at that
// precision.
std::string four(double v) { return formatNumber(v, "0.0000"); }

TEST(Irradiation, ModelsAtTheTestPanelDefaultsAndOnAFlatPlot) {
    struct Case {
        int model;
        const char *radiation, *heat, *flat;
    };
    // Models 0 and 1 give logarithms, hence the values below zero; model 2 gives the quantity
    // itself. On a flat plot the aspect has no effect, so one column serves both radiation and
    // heat load.
    const Case cases[] = {{0, "-0.1369", "-0.0965", "-0.4258"},
                          {1, "-0.1046", "-0.1219", "-0.3475"},
                          {2, "0.9562", "0.8966", "0.8708"}};
    ScriptedPlatform platform;
    for (const Case& c : cases) {
        const auto v = testIrradiation(platform, {"492450", "25", "180", c.model});
        ASSERT_TRUE(v);
        EXPECT_EQ(four(v->radiation), c.radiation) << c.model;
        EXPECT_EQ(four(v->heatLoad), c.heat) << c.model;
        // The panel is bypassed here: the latitude is unpacked first, 485020 becoming 48.8389
        // degrees, and slope 0 goes with an arbitrary aspect of 123.
        const Irradiation flat = irradiation(*packedLatitude("485020"), 0, 123, c.model);
        EXPECT_EQ(four(flat.radiation), c.flat) << c.model;
        EXPECT_EQ(four(flat.heatLoad), c.flat) << c.model;
    }
}

TEST(Irradiation, AspectFolds) {
    for (int model : {0, 1, 2}) {
        const auto at = [&](double aspect) { return irradiation(49, 30, aspect, model); };
        // Radiation is symmetrical about the north-south line, so east equals west. Heat load is
        // symmetrical about the line through 225 degrees, and 180 and 270 lie 45 degrees to either
        // side of it.
        EXPECT_DOUBLE_EQ(at(90).radiation, at(270).radiation) << model;
        EXPECT_DOUBLE_EQ(at(180).heatLoad, at(270).heatLoad) << model;
        EXPECT_DOUBLE_EQ(at(0).radiation, at(360).radiation) << model;
    }
    // The heat-load fold keeps aspects 0 and 360 alike in the logarithmic models.
    EXPECT_DOUBLE_EQ(irradiation(49, 30, 0, 0).heatLoad, irradiation(49, 30, 360, 0).heatLoad);
    EXPECT_DOUBLE_EQ(irradiation(49, 30, 0, 1).heatLoad, irradiation(49, 30, 360, 1).heatLoad);
}

// Only digits in the packed form are a latitude: "abcdef" is not 0 degrees,
// "999999" not 100.7 and "4924500" not 492.75.
TEST(Irradiation, TestPanelRefusesWhatIsNoPackedLatitude) {
    // Six digits are read as DDMMSS and seven as DDDMMSS. 486020 has 60 minutes, 485060 has 60
    // seconds, 900001 is one second past 90 degrees and 0910000 is 91 degrees. "1e+005" would pass
    // as a number but is not all digits.
    for (const char* typed : {"abcdef", "999999", "4924500", "48.5", "", "485020N", "-485020", "48 50 20", "486020",
                              "485060", "903000", "900001", "0910000", "1e+005"}) {
        ScriptedPlatform platform;
        // Slope and aspect are valid here, so the one message can only be about the latitude.
        EXPECT_FALSE(testIrradiation(platform, {typed, "25", "180", 0})) << typed;
        ASSERT_EQ(platform.messages.size(), 1u) << typed;
        EXPECT_EQ(platform.messages[0].text, latitudeRefusal(typed));
    }
    // The refusal quotes the typed text without its outer blanks.
    EXPECT_EQ(latitudeRefusal(" 999999 "),
              "Latitude: \"999999\" is not accepted.\rType the latitude packed as DDMMSS or DDDMMSS, digits only "
              "(485020 = 48\xB0" "50'20''): degrees up to 90, minutes and seconds below 60.");
    EXPECT_EQ(latitudeRefusal("").substr(0, 28), "Latitude: nothing was typed.");
    struct Taken {
        const char* typed;
        double degrees;
    };
    // The limit of 90 degrees itself is accepted in both lengths, and outer blanks are ignored.
    // 0485020 splits into 048, 50 and 20, the same place as 485020.
    for (const Taken& c : {Taken{"485020", 48 + 50 / 60.0 + 20 / 3600.0}, Taken{" 0485020 ", 48 + 50 / 60.0 + 20 / 3600.0},
                           Taken{"000000", 0}, Taken{"900000", 90}, Taken{"0900000", 90}, Taken{"595959", 59 + 59 / 60.0 + 59 / 3600.0}}) {
        ASSERT_TRUE(packedLatitude(c.typed)) << c.typed;
        EXPECT_DOUBLE_EQ(*packedLatitude(c.typed), c.degrees) << c.typed;
        ScriptedPlatform platform;
        EXPECT_TRUE(testIrradiation(platform, {c.typed, "25", "180", 0})) << c.typed;
        EXPECT_TRUE(platform.messages.empty()) << c.typed;
    }
}

TEST(Irradiation, TestPanelRefusesASlopeOrAspectThatIsNoAngle) {
    struct Case {
        const char *slope, *aspect;
        NumberField field;
    };
    // Each row spoils one input and keeps the other valid, so the expected refusal names that
    // field with its own range: 95 is past 90 and 400 is past 360.
    const Case cases[] = {{"abc", "180", NumberField("Slope (\xB0)", 0, 90)},
                          {"95", "180", NumberField("Slope (\xB0)", 0, 90)},
                          {"25", "", NumberField("Aspect (\xB0)", 0, 360)},
                          {"25", "400", NumberField("Aspect (\xB0)", 0, 360)}};
    for (const Case& c : cases) {
        ScriptedPlatform platform;
        EXPECT_FALSE(testIrradiation(platform, {"492450", c.slope, c.aspect, 0})) << c.slope << " " << c.aspect;
        EXPECT_EQ(platform.lastMessage(), numberRefusal(c.field.name.rfind("Slope", 0) == 0 ? c.slope : c.aspect, c.field));
    }
    ScriptedPlatform platform;
    // Both ends of a range are allowed, here slope 90 and aspect 0, and blanks around a number do
    // no harm.
    EXPECT_TRUE(testIrradiation(platform, {"492450", " 90 ", "0", 0}));
    EXPECT_TRUE(platform.messages.empty());
}

class IrradiationWrite : public TableFileTest {
protected:
    // headFixture starts the table anew, so a test may call this again with another structure.
    void load(const std::string& structure, const std::vector<std::string>& records) {
        headFixture(state);
        writeBytes(workFile("hlavicka.stc"), structure);
        std::string data;
        for (const auto& r : records) data += r + "\r\n";
        writeBytes(workFile("hlavicka.exc"), data);
        loadHeaderLayout(state, ui);
    }
};

TEST_F(IrradiationWrite, ValuesOrMissingMarks) {
    // Relevé number (6), Latitude (7), Slope (3), Aspect (4).
    load("   1  Releve number\r\n   7  Latitude\r\n  14  Slope\r\n  17  Aspect\r\n",
         {"     10492450 25 180", "     2   48.5 25 180", "     3        25 180", "     40492450 25  -1",
          "     5492450N  0    "});
    ASSERT_TRUE(canWriteIrradiation(state));
    // false asks for radiation and true for heat load; model 0 gives the -0.1369 of the panel
    // test, here with three decimals.
    writeIrradiation(state, ui, {0, false});
    // A refused latitude gets the missing mark, not another relevé's value.
    EXPECT_EQ(shortHeaders(state.table), (V{"-0.137", "------", "------", "------"}));
    // One message covers the whole run and counts refused latitudes only, here relevé 2. The blank
    // latitude of relevé 3 and the aspect -1 of relevé 4 are marked without being counted.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage(), "Latitude has incorrect format! Relev\xE9s marked ------: 1");
}

// A latitude in the header data that is no packed latitude gets the missing
// mark too; a leading zero of DDDMMSS and a letter after the digits drop out.
TEST_F(IrradiationWrite, AHeaderLatitudeOutOfRangeIsMarkedMissing) {
    load("   1  Releve number\r\n   7  Latitude\r\n  15  Slope\r\n  18  Aspect\r\n",
         {"     1 999999 25 180", "     2 486000 25 180", "     30485020 25 180", "     4485020N 25 180"});
    writeIrradiation(state, ui, {0, false});
    // The expected value is worked out from plain degrees rather than through packedLatitude, so
    // unpacking is tested too. Relevés 3 and 4 must agree on it.
    const std::string value = formatNumber(irradiation(48 + 50 / 60.0 + 20 / 3600.0, 25, 180, 0).radiation, "0.000");
    EXPECT_EQ(shortHeaders(state.table), (V{"------", "------", value, value}));
    EXPECT_EQ(ui.lastMessage(), "Latitude has incorrect format! Relev\xE9s marked ------: 2");
}

TEST_F(IrradiationWrite, ASecondLatitudeFieldSpoilsTheCount) {
    load("   1  Releve number\r\n   7  LATITUDE\r\n  14  LATITUDE_OLD\r\n  21  SLOPE\r\n  24  ASPECT\r\n",
         {"     1 492450 492450 25 180"});
    writeIrradiation(state, ui, {0, true});
    // Both fields hold the valid 492450, yet the mark is written: a second field whose name begins
    // with LATITUDE is enough to lose the value.
    EXPECT_EQ(state.table.shortHeaderValues[1], "------");
    load("   1  Releve number\r\n   7  Latitude\r\n", {"     1 492450"});
    // With a latitude but neither slope nor aspect in the structure, the command is not offered.
    EXPECT_FALSE(canWriteIrradiation(state));
}

}  // namespace
}  // namespace kavro::testing
