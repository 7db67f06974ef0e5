// The editing-steps log: the blocks the commands write and the walk that
// reads the steps back, also from logs that are cut or odd.

#include <gtest/gtest.h>

#include "core/editing/editing_log.h"

namespace kavro {
namespace {

using Lines = std::vector<std::string>;

// A block is the kind line, three head lines, the member count, three lines per member and an end
// line: 1 + 3 + 1 + 2 * 3 + 1 = 12. The head of a delete block repeats its first row. Members are
// indented by three blanks here, by five in a merge and by four in an undelete.
TEST(EditingLog, DeleteBlockOfTwoRowsIsTwelveLines) {
    Lines log;
    appendRowsBlock(log, StepKind::Delete, {{"Abies alba", 12, 1}, {"Carex nigra", 345, 6}});
    EXPECT_EQ(log, (Lines{"DDD", "Abies alba", " 12 ", " 1 ", " 2 ", "   Abies alba", " 12 ", " 1 ", "   Carex nigra",
                          " 345 ", " 6 ", "***"}));
}

// A merge block is headed by the name of the new aggregate, which need not be among its members.
// An empty list of rows must leave the log untouched, without even a kind line.
TEST(EditingLog, MergeAndUndeleteBlocksAndNoBlockWithoutRows) {
    Lines log;
    appendMergeBlock(log, "Festuca agg.", 12, 6, {{"A", 12, 6}, {"(S) B", 40, 6}});
    EXPECT_EQ(log, (Lines{"---", "Festuca agg.", " 12 ", " 6 ", " 2 ", "     A", " 12 ", " 6 ", "     (S) B", " 40 ",
                          " 6 ", "XXX"}));
    log.clear();
    appendRowsBlock(log, StepKind::Undelete, {});
    EXPECT_TRUE(log.empty());
    appendRowsBlock(log, StepKind::Undelete, {{"Poa", 7, 0}});
    EXPECT_EQ(log, (Lines{"UUU", "Poa", " 7 ", " 0 ", " 1 ", "    Poa", " 7 ", " 0 ", "+++"}));
}

TEST(EditingLog, StepsAreReadByTheBlockLayout) {
    // Stored lines lose their trailing blanks; a member is named like a kind line.
    const Lines log{"DDD", "---", " 3", " 2", " 1", "   ---", " 3", " 2", "***",
                    "DDD", " 0", "***",  // no members: no step
                    "---", "Aggregate with a name longer than forty-three characters", " 1", " 12", " 2",
                    "     (S) Poa", " 1", " 6", "     Poa", " 2", " 6", "XXX",
                    "UUU", "Carex", " 9", " 4", " 1", "    Carex", " 9", " 4", "+++"};
    const std::vector<LoggedStep> steps = parseLoggedSteps(log);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, StepKind::Delete);
    ASSERT_EQ(steps[0].members.size(), 1u);
    EXPECT_EQ(steps[0].members[0].name, "---");
    EXPECT_EQ(steps[1].kind, StepKind::Merge);
    // The whole logged name; a layer outside 0..9 gives 0.
    EXPECT_EQ(steps[1].name, "Aggregate with a name longer than forty-three characters");
    EXPECT_EQ(steps[1].layer, 0);
    EXPECT_EQ(steps[1].members[0].name, "(S) Poa");
    EXPECT_EQ(steps[1].members[1].layer, 6);
    // The name is cut to 43 characters, which drops the final "ee". The layer appears as it was
    // logged, 12, although the parsed layer is 0.
    EXPECT_EQ(stepListText(steps[1]), "CONCAT. " + std::string("Aggregate with a name longer than forty-three").substr(0, 43) +
                                          " " + " 12");
    EXPECT_EQ(steps[2].kind, StepKind::Undelete);
    EXPECT_EQ(steps[2].members[0].name, "Carex");
}

TEST(EditingLog, ACutOrBrokenBlockNeverShiftsOrOverreads) {
    // This intact block follows some of the broken ones below, to show that reading picks up again
    // at the next real step.
    const Lines good{"DDD", "Poa", " 1", " 6", " 1", "   Poa", " 1", " 6", "***"};
    struct Case {
        const char* what;
        Lines log;
        std::size_t steps;
    };
    // A broken block gives no step at all, not even one with fewer members. The count has to be
    // checked against the lines that remain: 999999999 members would need about three billion
    // lines, more than a signed 32-bit number holds.
    const Case cases[] = {
        {"cut inside the head", {"DDD", "Poa", " 1"}, 0},
        {"cut inside the members", {"---", "Poa", " 1", " 6", " 3", "     Poa", " 1"}, 0},
        {"a count larger than the rest", {"---", "Poa", " 1", " 6", " 999999999", "XXX"}, 0},
        {"a count that is no number, then a good block", [&] {
             Lines l{"---", "Poa", " 1", " 6", "many", "XXX"};
             l.insert(l.end(), good.begin(), good.end());
             return l;
         }(), 1},
        {"an end line where the count puts none, then a good block", [&] {
             // The count promises two members but only one follows, so the end line stands where
             // the second name should be.
             Lines l{"DDD", "Poa", " 1", " 6", " 2", "   Poa", " 1", " 6", "***"};
             l.insert(l.end(), good.begin(), good.end());
             return l;
         }(), 1},
    };
    for (const Case& c : cases) {
        const auto steps = parseLoggedSteps(c.log);
        EXPECT_EQ(steps.size(), c.steps) << c.what;
        // Calling back() on an empty vector is undefined, and three of the cases expect no steps.
        if (!steps.empty()) {
            EXPECT_EQ(steps.back().name, "Poa") << c.what;
            EXPECT_EQ(steps.back().members.size(), 1u) << c.what;
        }
    }
}

// The mark may be missing only from the second name, not from the logged one. Outer blanks are
// ignored, upper and lower case are not.
TEST(EditingLog, LoggedNamesMatchWithOrWithoutTheMergeMark) {
    EXPECT_TRUE(loggedNameMatches("(S) Poa annua", "Poa annua  "));
    EXPECT_TRUE(loggedNameMatches("(S) Poa annua", "(S) Poa annua"));
    EXPECT_TRUE(loggedNameMatches("Poa annua", " Poa annua"));
    EXPECT_FALSE(loggedNameMatches("Poa annua", "(S) Poa annua"));
    EXPECT_FALSE(loggedNameMatches("Poa annua", "poa annua"));
}

TEST(EditingLog, LayerAnswers) {
    struct Case {
        // Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. The range is tested
        // before rounding: 9.4 gives 0, not 9. Text that is no number also gives 0.
        const char* text;
        std::int32_t layer;
    } cases[] = {{"12", 0}, {"3.5", 4}, {"2.5", 2}, {"8.6", 9}, {"9.4", 0}, {"herb", 0}, {"   ", 0}, {" 6 ", 6}, {"-1", 0}};
    for (const Case& c : cases) EXPECT_EQ(layerOf(c.text), c.layer) << c.text;
}

}  // namespace
}  // namespace kavro
