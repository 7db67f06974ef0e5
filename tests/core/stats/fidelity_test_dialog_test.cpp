#include <gtest/gtest.h>

#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/app_state.h"
#include "support/scripted_platform.h"
#include "core/stats/fidelity.h"
#include "core/stats/fidelity_test_dialog.h"

namespace kavro {
namespace {

struct FidelityTestDialogTest : ::testing::Test {
    AppState state;
    ScriptedPlatform platform;

    void SetUp() override {
        // The expected 30.589 is the plain phi of the default counts, times 100: (1000 x 25 - 50 x
        // 100) / sqrt(50 x 100 x 950 x 900) = 0.30589.
        state.fidelityMeasureIndex = kPhi;
        state.standardisationMode = kStandardisationC;  // the dialog ignores it
        state.settings[55] = "Yes";                      // and runs no filter
        state.fidelityButtonCaption = "Phi coeff. C ";
        // Opening replaces this text; later calculations in the same dialog append to the
        // clipboard.
        platform.clipboard = "old text";
    }
};

TEST_F(FidelityTestDialogTest, FirstOpeningShowsTheDefaultsAndOneLine) {
    const FidelityTestDialog d = openFidelityTest(state, platform);
    EXPECT_EQ(d.measureCaption, "Phi coeff. C ");
    EXPECT_EQ(d.counts, (std::array<std::string, 4>{"1000", "100", "50", "25"}));
    // phi for 1000, 100, 50, 25 without standardisation.
    EXPECT_EQ(d.valueText, "30.589");
    EXPECT_EQ(platform.clipboard, "N = 1000; Np = 100; n = 50; np = 25; FIDELITY = 30.589\r");
    EXPECT_EQ(state.settings[13], "1000");
    EXPECT_EQ(state.settings[16], "25");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FidelityTestDialogTest, RemembersCountsAboveZero) {
    // Each count is judged on its own: 200 and 10 are kept, while 0 and -3 are not above zero and
    // give way to the defaults 100 and 50.
    state.settings[13] = "200";
    state.settings[14] = "0";
    state.settings[15] = "-3";
    state.settings[16] = "10";
    const FidelityTestDialog d = openFidelityTest(state, platform);
    EXPECT_EQ(d.counts, (std::array<std::string, 4>{"200", "100", "50", "10"}));
}

TEST_F(FidelityTestDialogTest, RecalculationsAppendLines) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    // A perfect match: (20 x 5 - 5 x 5) / sqrt(5 x 5 x 15 x 15) = 75 / 75, shown as 100.000.
    d.counts = {"20", "5", "5", "5"};
    ASSERT_TRUE(calculateFidelityTest(state, platform, d));
    EXPECT_EQ(d.valueText, "100.000");
    // np equals the count expected by chance, 5 x 5 / 10 = 2.5, so phi is zero. Counts need not be
    // whole.
    d.counts = {"10", "5", "5", "2.5"};
    ASSERT_TRUE(calculateFidelityTest(state, platform, d));
    EXPECT_EQ(d.valueText, "0.000");
    EXPECT_EQ(platform.clipboard,
              "N = 1000; Np = 100; n = 50; np = 25; FIDELITY = 30.589\r"
              "N = 20; Np = 5; n = 5; np = 5; FIDELITY = 100.000\r"
              "N = 10; Np = 5; n = 5; np = 2.5; FIDELITY = 0.000\r");
    EXPECT_EQ(state.settings[16], "2.5");
}

TEST_F(FidelityTestDialogTest, FractionsAreWrittenWithoutALeadingZero) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    // Phi is (10 x 0.5 - 5 x 5) / 25 = -0.8, so a negative value is shown with its sign.
    d.counts = {"10", "5", "5", "0.5"};
    ASSERT_TRUE(calculateFidelityTest(state, platform, d));
    EXPECT_NE(platform.clipboard.find("; np = .5; FIDELITY = -80.000\r"), std::string::npos) << platform.clipboard;
}

TEST_F(FidelityTestDialogTest, CountsThatAreNoNumbersAreRefusedByName) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    const std::string clipboard = platform.clipboard;
    // Each row has one bad field, which the message must name. A text that only starts with a
    // number, such as 5x, is refused as a whole, and an empty field gets its own wording.
    const std::array<std::pair<std::array<std::string, 4>, const char*>, 3> refused{{
        {{"100", "50", "20", "abc"}, "np: \"abc\" is not accepted.\rType a number of at least 0."},
        {{"100", "5x", "20", "2"}, "Np: \"5x\" is not accepted.\rType a number of at least 0."},
        {{"", "50", "20", "2"}, "N: nothing was typed.\rType a number of at least 0."},
    }};
    for (const auto& [counts, message] : refused) {
        d.counts = counts;
        EXPECT_FALSE(calculateFidelityTest(state, platform, d));
        EXPECT_EQ(platform.lastMessage(), message);
        EXPECT_EQ(d.valueText, "30.589");
        EXPECT_EQ(platform.clipboard, clipboard);
    }
}

TEST_F(FidelityTestDialogTest, ImpossibleCountsAreRejectedAndChangeNothing) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    const std::string clipboard = platform.clipboard;
    const std::array<std::array<std::string, 4>, 5> rejected{{
        {"100", "100", "50", "25"},  // Np = N
        {"100", "50", "20", "25"},   // n < np
        {"100", "20", "50", "25"},   // Np < np
        {"100", "50", "120", "50"},  // n > N
        {"100", "50", "80", "20"},   // N - Np < n - np
    }};
    for (const auto& counts : rejected) {
        d.counts = counts;
        EXPECT_FALSE(calculateFidelityTest(state, platform, d));
        // This must end the test on failure, because back() on an empty list is undefined.
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.back().text, "Values are not correct!!!");
        EXPECT_EQ(platform.messages.back().title, "Program Info");
        EXPECT_EQ(platform.messages.back().icon, MsgIcon::Critical);
        EXPECT_EQ(d.valueText, "30.589");
        EXPECT_EQ(platform.clipboard, clipboard);
        // Every rejected row has N = 100, so 1000 shows that rejected counts are not remembered.
        EXPECT_EQ(state.settings[13], "1000");
    }
}

TEST_F(FidelityTestDialogTest, BoundaryCountsPass) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    // The rows reach the limits n = np, Np = np and n = N. In the last one N - Np = 80 also equals
    // n - np = 80.
    for (const std::array<std::string, 4>& counts :
         {std::array<std::string, 4>{"100", "50", "20", "20"}, {"100", "20", "50", "20"}, {"100", "20", "100", "20"}}) {
        d.counts = counts;
        EXPECT_TRUE(calculateFidelityTest(state, platform, d)) << counts[0] << counts[1] << counts[2] << counts[3];
    }
    // One occurrence less inside the group makes n - np = 81, more than the 80 relevés outside it.
    d.counts = {"100", "20", "100", "19"};
    EXPECT_FALSE(calculateFidelityTest(state, platform, d));
}

TEST_F(FidelityTestDialogTest, CountsWithoutAMeasureShowNoValue) {
    FidelityTestDialog d = openFidelityTest(state, platform);
    // With n = 0 phi would divide by zero. The counts are still accepted, so the call succeeds and
    // the line is logged with a text in place of the value.
    d.counts = {"100", "20", "0", "0"};
    ASSERT_TRUE(calculateFidelityTest(state, platform, d));
    EXPECT_EQ(d.valueText, kNoFidelityValueText);
    EXPECT_NE(platform.clipboard.find("FIDELITY = no value\r"), std::string::npos);
}

}  // namespace
}  // namespace kavro
