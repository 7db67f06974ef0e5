/*
 * Runs the beta diversity calculation on a table of 6 species and 8 relevés and checks the groups,
 * the sampling, the labels, the list and the clipboard. BetaFixture fills the table; run passes
 * its state and platform to calculateBetaDiversity, and labelsOf measures named columns with
 * measureBetaSample to give the expected labels. Samples are drawn at random, so labelsOf serves
 * where the sample is the whole group or colour. A measured run appends to the clipboard; a
 * refused or cancelled one leaves it as it was.
 */
#include "core/app/similarity/beta_diversity_commands.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

// Eight relevés: group 1 is columns 1..5, group 2 columns 6..8 (the
// separator after the last column opens no group); columns 2, 4 and 6 are
// red; column 3 is split off only by a level-3 separator.
struct BetaFixture {
    AppState state;
    ScriptedPlatform platform;
    BetaFixture() {
        const int presence[6][8] = {{1, 1, 0, 0, 1, 1, 0, 1}, {0, 1, 1, 0, 0, 1, 1, 0}, {1, 0, 1, 1, 0, 0, 1, 1},
                                    {0, 0, 0, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 1}};
        // Each cell gets a value of its own, 5 + 10 * s + r with r below 10: species 3 in relevé 4
        // has 5 + 20 + 3 = 28. Ids and columns count from 1, the loops from 0.
        std::vector<Occurrence> cells;
        for (int s = 0; s < 6; ++s)
            for (int r = 0; r < 8; ++r)
                if (presence[s][r]) cells.push_back({s + 1, r + 1, 5 + 10 * s + r});
        Table& t = state.table;
        t.recreateArrays();
        fillTable(t, 6, 8, cells);
        for (std::int32_t c = 1; c <= 8; ++c) t.releveNumbers[c].sourceNumber = 200 + c;
        t.releveSeparatorLevels[3] = 3;
        t.releveSeparatorLevels[5] = 1;
        t.releveSeparatorLevels[8] = 1;
        for (std::int32_t c : {2, 4, 6}) t.releveColours[c].index = 1;
        state.selectors.separatorHierarchy = true;
        state.selectors.separatorLevelIndex = 1;
        platform.clockSeconds = 45123.7;
    }
    BetaDiversityOutcome run(const BetaDiversityParams& p) { return calculateBetaDiversity(state, platform, p); }
    // Measures the given columns directly, without drawing a sample, and formats the seven values
    // in the order of the result labels. The order matters: the tests take index 2 as the value
    // that goes to the clipboard, here Whittaker. Inertia and Whittaker are optional values and
    // are read without a check, so the columns must give both.
    std::array<std::string, kBetaResults> labelsOf(std::vector<std::int32_t> columns, BetaTransformation tr) {
        // Nine entries for eight columns, as index 0 stays unused; a 1 puts the column into the
        // sample once.
        std::vector<std::int32_t> m(9, 0);
        for (std::int32_t c : columns) m[static_cast<std::size_t>(c)] = 1;
        const BetaMeasures r = measureBetaSample(state.table, m, {.transformation = tr}).measures;
        return {formatNumber(*r.totalInertia, "0.0000"), formatNumber(r.euclideanDistance, "0.0000"),
                formatNumber(*r.whittaker, "0.0000"),    formatNumber(r.jaccard, "0.0000"),
                formatNumber(r.sorensen, "0.0000"),      formatNumber(r.harrison, "0.0000"),
                formatNumber(r.williams, "0.0000")};
    }
};

using Status = BetaDiversityOutcome::Status;

TEST(BetaDiversityDialog, GroupsFollowTheHierarchyAndOpenNoEmptyLastGroup) {
    BetaFixture f;
    std::vector<std::int32_t> numbers = betaGroupNumbers(f.state);
    EXPECT_EQ(betaGroupCount(numbers), 2);
    EXPECT_EQ(betaGroupSize(numbers, 1), 5);
    EXPECT_EQ(betaGroupSize(numbers, 2), 3);
    // Without the hierarchy the level-3 separator cuts too: columns 1..3, 4..5 and 6..8.
    f.state.selectors.separatorHierarchy = false;
    numbers = betaGroupNumbers(f.state);
    EXPECT_EQ(betaGroupCount(numbers), 3);
    EXPECT_EQ(betaGroupSize(numbers, 1), 3);
    EXPECT_EQ(betaColourCount(f.state, 1), 3);
    EXPECT_EQ(betaColourCount(f.state, 5), 0);
}

TEST(BetaDiversityDialog, WholeGroupByRandomSelectionGivesItsMeasuresEveryIteration) {
    BetaFixture f;
    f.platform.clipboard = "before\n";
    // Five relevés drawn without repetition from a group of five are the whole group, so the
    // sample is known and both iterations must agree.
    const BetaDiversityOutcome r = f.run({.group = 1, .releves = 5, .iterations = "2",
                                          .transformation = BetaTransformation::SquareRoot});
    ASSERT_EQ(r.status, Status::Measured);
    EXPECT_EQ(r.labels, f.labelsOf({1, 2, 3, 4, 5}, BetaTransformation::SquareRoot));
    ASSERT_EQ(r.list.size(), 2U);
    EXPECT_EQ(r.list[0], r.list[1]);
    // Two iterations add one line, the Whittaker label, after what the clipboard held.
    EXPECT_EQ(f.platform.clipboard, "before\n" + r.labels[2] + "\n");

    const BetaDiversityOutcome again = f.run({.group = 1, .releves = 5});
    EXPECT_EQ(f.platform.clipboard, "before\n" + r.labels[2] + "\n" + again.labels[2] + "\n");
}

// The headings name the seven measures in the order of the result labels,
// and every iteration row holds one value under each.
TEST(BetaDiversityDialog, TheListHeadingsNameEachMeasureOverItsColumn) {
    BetaFixture f;
    const BetaDiversityOutcome r = f.run({.group = 1, .releves = 5, .iterations = "2"});
    ASSERT_EQ(r.status, Status::Measured);
    EXPECT_EQ(r.headings, (std::vector<std::string>{"Inertia", "Euclidean", "Whittaker", "Jaccard", "Sorensen",
                                                    "Harrison", "Williams"}));
    ASSERT_EQ(r.list.size(), 2U);
    for (const std::vector<std::string>& row : r.list) {
        // The same sample each time: each value is its label to three decimals.
        ASSERT_EQ(row.size(), static_cast<std::size_t>(kBetaResults));
        for (std::size_t k = 0; k < row.size(); ++k) {
            // The label has four decimals and the list value three, so the text is one character
            // shorter: 0.1234 against 0.123.
            EXPECT_EQ(row[k].size(), r.labels[k].size() - 1) << k;
            EXPECT_NEAR(readLeadingNumber(row[k]), readLeadingNumber(r.labels[k]), 0.0005) << k;
        }
    }

    // Over the pair rows the headings name their columns.
    const BetaDiversityOutcome pairs =
        f.run({.group = 2, .releves = 3, .saved = BetaSavedData::JaccardPairs});
    EXPECT_EQ(pairs.headings, (std::vector<std::string>{"Relev\xE9", "Relev\xE9", "Jaccard dissimilarity"}));
    for (const std::vector<std::string>& row : pairs.list) EXPECT_EQ(row.size(), 3U);
    // Nothing drawn: no headings to change.
    EXPECT_TRUE(f.run({.group = 3, .releves = 2}).headings.empty());
}

TEST(BetaDiversityDialog, ColourModeDrawsTheRelevesOfTheColour) {
    BetaFixture f;
    // The three red relevés are a sample of three, so the result is again known beforehand.
    const BetaDiversityOutcome r = f.run({.mode = BetaSelectionMode::Colour, .colour = 1, .releves = 3});
    ASSERT_EQ(r.status, Status::Measured);
    EXPECT_EQ(r.labels, f.labelsOf({2, 4, 6}, BetaTransformation::None));
}

TEST(BetaDiversityDialog, JaccardPairsWithOneIteration) {
    BetaFixture f;
    f.platform.clipboard = "x";
    // Bootstrap: copies are positions of their own, five positions give ten pairs.
    const BetaDiversityOutcome r = f.run({.group = 2, .releves = 5, .sampling = BetaSampling::Bootstrap,
                                          .saved = BetaSavedData::JaccardPairs});
    ASSERT_EQ(r.status, Status::Measured);
    ASSERT_EQ(r.list.size(), 10U);
    std::string pairs;
    for (const std::vector<std::string>& row : r.list) {
        ASSERT_EQ(row.size(), 3U);
        // Which relevés are drawn is left to chance, so just the common start of 201 to 208 is
        // checked.
        EXPECT_TRUE(row[0].starts_with("20")) << row[0];
        pairs += row[0] + "\t" + row[1] + "\t" + row[2] + "\n";
    }
    // The pair rows come first, with a tab between the fields, then the Whittaker line. Nothing is
    // put between the old text and the new: the x runs straight into the first row.
    EXPECT_EQ(f.platform.clipboard, "x" + pairs + r.labels[2] + "\n");

    // With more iterations the list holds the iteration lines instead.
    const BetaDiversityOutcome more =
        f.run({.group = 2, .releves = 2, .iterations = "3", .saved = BetaSavedData::JaccardPairs});
    // Two relevés have one pair, so three rows can come from the iterations alone.
    EXPECT_EQ(more.list.size(), 3U);
}

// A group or colour without relevés is refused naming it, before the sample
// size the dialog still shows from an earlier choice; nothing changes.
TEST(BetaDiversityDialog, AnEmptyGroupOrColourIsRefusedNamingIt) {
    struct Case {
        BetaDiversityParams params;
        const char* message;
    };
    // The sizes 11 and 0 would be refused on their own account as well, the first as too many for
    // random selection and the second as too few; the status shows that the empty selection is
    // looked at before them.
    const Case cases[] = {
        {{.group = 3, .releves = 2},
         "The chosen group, 3, holds no relev\xE9: there is nothing to draw a sample from.\rChoose a group with "
         "relev\xE9s."},
        {{.mode = BetaSelectionMode::Colour, .colour = 5, .releves = 11},
         "The chosen colour, yellow, holds no relev\xE9: there is nothing to draw a sample from.\rChoose a colour "
         "with relev\xE9s."},
        {{.mode = BetaSelectionMode::Colour, .colour = 5, .releves = 0, .sampling = BetaSampling::Bootstrap},
         "The chosen colour, yellow, holds no relev\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        BetaFixture f;
        f.platform.clipboard = "kept";
        const BetaDiversityOutcome r = f.run(c.params);
        EXPECT_EQ(r.status, Status::EmptySelection);
        ASSERT_EQ(f.platform.messages.size(), 1U);
        // rfind from position 0 matches at the very start or not at all, so the third case can
        // give just the beginning of its message.
        EXPECT_EQ(f.platform.messages[0].text.rfind(c.message, 0), 0U) << f.platform.messages[0].text;
        EXPECT_EQ(f.platform.messages[0].title, "Program Info");
        for (const std::string& label : r.labels) EXPECT_EQ(label, "");
        EXPECT_TRUE(r.list.empty());
        EXPECT_EQ(f.platform.clipboard, "kept");
    }
}

// A sample of one relevé has no pair to measure: refused with the least
// number, and the results, the list and the clipboard stay as they were.
TEST(BetaDiversityDialog, FewerThanTwoRelevesPerSampleAreRefused) {
    // Bootstrap may repeat a relevé, yet it is held to the same least size of 2.
    const std::vector<BetaDiversityParams> cases = {
        {.group = 1, .releves = 1},
        {.group = 1, .releves = 0},
        {.mode = BetaSelectionMode::Colour, .colour = 1, .releves = 1, .sampling = BetaSampling::Bootstrap},
    };
    for (const BetaDiversityParams& p : cases) {
        BetaFixture f;
        f.platform.clipboard = "kept";
        const BetaDiversityOutcome r = f.run(p);
        EXPECT_EQ(r.status, Status::TooFewReleves) << p.releves;
        ASSERT_EQ(f.platform.messages.size(), 1U);
        EXPECT_EQ(f.platform.messages[0].text,
                  "Set No. of relev\xE9s to at least 2: the measures compare the relev\xE9s of a sample in pairs.");
        EXPECT_TRUE(r.list.empty());
        EXPECT_EQ(f.platform.clipboard, "kept");
    }
    // Two relevés are measured.
    BetaFixture f;
    EXPECT_EQ(f.run({.group = 1, .releves = 2}).status, Status::Measured);
    EXPECT_TRUE(f.platform.messages.empty());
}

// Random selection draws each relevé once: a sample larger than the group
// or colour is refused with the most it takes, where it showed seven 0.0000.
TEST(BetaDiversityDialog, RandomSelectionOfMoreRelevesThanTheSelectionHoldsIsRefused) {
    struct Case {
        BetaDiversityParams params;
        const char* message;
    };
    // The advice depends on what the selection holds. With 3 relevés a smaller sample is possible
    // and the limit is named; with 1 the limit would fall under the least size of 2, so the
    // message names Bootstrap or a larger selection instead.
    const Case cases[] = {
        {{.group = 2, .releves = 4},
         "No. of relev\xE9s: 4 is more than the 3 relev\xE9s of the chosen group, and Random selection draws each "
         "relev\xE9 once.\rSet No. of relev\xE9s to at most 3, or choose Bootstrap."},
        {{.mode = BetaSelectionMode::Colour, .colour = 1, .releves = 20},
         "20 is more than the 3 relev\xE9s of the chosen colour"},
        // Column 8 alone is green: no sample of two can be drawn from it.
        {{.mode = BetaSelectionMode::Colour, .colour = 2, .releves = 2},
         "2 is more than the 1 relev\xE9 of the chosen colour, and Random selection draws each relev\xE9 once.\rChoose "
         "Bootstrap, or a selection of at least 2 relev\xE9s."},
    };
    for (const Case& c : cases) {
        BetaFixture f;
        // Colours column 8 for the third case. The first case selects by group and the second by
        // red, so neither is touched by it.
        f.state.table.releveColours[8].index = 2;
        f.platform.clipboard = "kept";
        const BetaDiversityOutcome r = f.run(c.params);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.status, Status::TooManyReleves);
        ASSERT_EQ(f.platform.messages.size(), 1U);
        EXPECT_NE(f.platform.messages[0].text.find(c.message), std::string::npos) << f.platform.messages[0].text;
        EXPECT_TRUE(r.list.empty());
        EXPECT_EQ(f.platform.clipboard, "kept");
        // Bootstrap draws with replacement: the same sample is measured.
        BetaDiversityParams bootstrap = c.params;
        // In the third case Bootstrap draws the single green relevé twice, which is still a sample
        // of two.
        bootstrap.sampling = BetaSampling::Bootstrap;
        EXPECT_EQ(f.run(bootstrap).status, Status::Measured);
    }
}

TEST(BetaDiversityDialog, IterationsOutsideTheIntervalAreRefused) {
    // 0 and 1001 lie just outside the limits 1 and 1000. The fractions are refused rather than cut
    // or rounded, though 2.5 and 1000.5 cut to whole numbers would pass, and so is a number
    // followed by words.
    for (const char* text : {"0", "1001", "word", "", "7 times", "2.5", "0.5", "1000.5"}) {
        BetaFixture f;
        EXPECT_EQ(f.run({.group = 1, .releves = 5, .iterations = text}).status, Status::Refused) << text;
        ASSERT_EQ(f.platform.messages.size(), 1U);
        EXPECT_EQ(f.platform.messages[0].text, numberRefusal(text, betaIterationsField()));
        EXPECT_EQ(f.platform.messages[0].title, "Program Info");
        EXPECT_EQ(f.platform.messages[0].icon, MsgIcon::Critical);
    }
    EXPECT_EQ(numberRefusal("word", betaIterationsField()),
              "No of iterations: \"word\" is not accepted.\rType a whole number from 1 to 1000.");
    EXPECT_EQ(betaIterationCount("1000"), 1000);
    EXPECT_EQ(betaIterationCount(" 7 "), 7);
}

TEST(BetaDiversityDialog, CancelKeepsEverything) {
    BetaFixture f;
    f.platform.clipboard = "kept";
    // Cancel is answered at the first poll, which a run of 1000 iterations reaches before it
    // writes to the clipboard.
    f.platform.cancelLongWorkAfterPolls = 0;
    const BetaDiversityOutcome r = f.run({.group = 1, .releves = 5, .iterations = "1000"});
    EXPECT_EQ(r.status, Status::Cancelled);
    EXPECT_EQ(f.platform.clipboard, "kept");
}

}  // namespace
}  // namespace kavro
