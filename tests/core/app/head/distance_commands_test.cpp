// Euclidean distance from the current relevé: the list, the clipboard and
// the short headers.

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/head/distance_commands.h"
#include "core/header/head_fixture.h"
#include "core/sorting/sorting_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::buildTable;
using testing::shortHeaders;
using V = std::vector<std::string>;

// Reference (relevé 1): A 50 %, B 10 %; relevé 2: A 20 %, C 5 %; relevé 3 like relevé 1.
class Distances : public ::testing::Test {
protected:
    // Relevé 1 becomes the reference by being the current column. The file numbers 101 to 103
    // differ from the running numbers, so the two columns of the list cannot be mistaken for each
    // other.
    void SetUp() override {
        buildTable(state, 3, 3, {{1, 1, 50}, {2, 1, 10}, {1, 2, 20}, {3, 2, 5}, {1, 3, 50}, {2, 3, 10}});
        state.view.currentReleveColumn = 1;
        for (std::int32_t c = 1; c <= 3; ++c) state.table.releveNumbers[c].sourceNumber = 100 + c;
    }
    AppState state;
    ScriptedPlatform platform;
};

TEST_F(Distances, TransformationsAsDistOfTheValuesOver100) {
    // dist(rbind(c(50, 10, 0), c(20, 0, 5))) / 100 = 0.320
    const std::pair<CoverTransformation, const char*> cases[] = {{CoverTransformation::None, "0.320"},
                                                                 {CoverTransformation::PresenceAbsence, "1.414"},
                                                                 {CoverTransformation::SquareRoot, "0.047"}};
    // The untransformed differences 30, 10 and 5 give sqrt(1025) = 32.02, shown as 0.320. Presence
    // gives sqrt(2) = 1.414 without the division by 100. Square roots give about sqrt(21.76) =
    // 4.66, shown as 0.047.
    for (const auto& [how, text] : cases) {
        saveReleveDistances(state, platform, {how});
        EXPECT_EQ(shortHeaders(state.table), (V{"0.000", text, "0.000"})) << text;
    }
}

TEST_F(Distances, ListSortsByDistanceClipboardKeepsTheColumns) {
    // The separator after relevé 1 puts relevés 2 and 3 into group 2; the call has to work out the
    // group numbers itself.
    state.table.releveSeparatorLevels[1] = 1;
    state.table.shortHeaderValues[2] = "  ab ";
    const V lines = calculateReleveDistances(state, platform, {});
    // Relevés 1 and 3 tie at 0.000 and stay in column order. The short header is trimmed and set
    // to the right in nine characters.
    EXPECT_EQ(lines, (V{"    0.000        1      101           1         ",
                        "    0.000        3      103           2         ",
                        "    0.320        2      102           2       ab"}));
    EXPECT_EQ(platform.clipboard,
              "    0.000\t        1\t      101\t        1\t         \n"
              "    0.320\t        2\t      102\t        2\t       ab\n"
              "    0.000\t        3\t      103\t        2\t         \n");
    EXPECT_EQ(state.table.releveGroupNumbers[3], 2);
}

TEST_F(Distances, LayersAreVariablesOfTheirOwn) {
    AppState s;
    // Rows 1 and 2 are one species in two layers: relevé 2 has it only in the second layer.
    buildTable(s, 2, 2, {{1, 1, 30}, {2, 2, 40}});
    s.view.currentReleveColumn = 1;
    // Kept apart, the rows give sqrt(30² + 40²) = 50, shown as 0.500. Added up as one species they
    // would differ by only 10, giving 0.100.
    saveReleveDistances(s, platform, {CoverTransformation::None});
    EXPECT_EQ(shortHeaders(s.table), (V{"0.000", "0.500"}));
}

TEST_F(Distances, DeletedRowsAndGroupSharesDoNotCount) {
    AppState s;
    testing::headFixture(s);
    s.view.currentReleveColumn = 1;
    // With presence counted as 1, the squared distance is the number of differing rows: two for
    // relevés 2 and 4, three for relevé 3.
    saveReleveDistances(s, platform, {CoverTransformation::PresenceAbsence});
    // Relevé 1 counts its two Carex rows; relevé 2 shares one of them and adds Poa.
    EXPECT_EQ(shortHeaders(s.table), (V{"0.000", "1.414", "1.732", "1.414"}));
}

TEST_F(Distances, WithoutACurrentReleveNothingChanges) {
    // Column 0 means that no relevé is current. Both commands must then give the message and leave
    // the clipboard and short headers alone.
    state.view.currentReleveColumn = 0;
    state.table.shortHeaderValues[1] = "old";
    EXPECT_TRUE(calculateReleveDistances(state, platform, {}).empty());
    saveReleveDistances(state, platform, {});
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.lastMessage(), "Click on some relev\xE9 at the table.");
    EXPECT_EQ(state.table.shortHeaderValues[1], "old");
    EXPECT_EQ(platform.clipboard, "");
}

}  // namespace
}  // namespace kavro
