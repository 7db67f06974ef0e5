/*
 * Colours relevés or species picked at random, by a header field or by short header. The menu
 * entry names the dialog to open, and the selection functions are then called with the values a
 * user would have entered there. For random selections the backup is taken with the menu entry, so
 * one undo covers several draws, while a short header selection takes its own each time. Refused
 * input must leave the colours alone and give one message.
 */
#include "core/app/selection/header_selection_commands.h"
#include "core/app/selection/random_selection_commands.h"

#include <gtest/gtest.h>

#include "core/app/command_table.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/platform/number_entry.h"
#include "../shell/shell_test_support.h"
#include "../species/six_releves_fixture.h"

namespace kavro {
namespace {

class SelectionDialogs : public testing::StartedProgramTest {
protected:
    SelectionDialogs() {
        testing::loadSixReleves(state);  // groups 1 | 2 3 | 4 5 | 6 by separators of levels 1, 6, 3
        // Clears the fixture's colours, so that coloured(0) == 6 means no relevé has been
        // coloured.
        for (std::size_t c = 1; c <= 6; ++c) state.table.releveColours[c] = {16777215, 0};
    }
    std::vector<int> colours() const {
        std::vector<int> out;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            out.push_back(state.table.releveColours[static_cast<std::size_t>(c)].index);
        return out;
    }
    // Counts columns by colour index, for random draws whose number is certain but whose places
    // are not.
    int coloured(int index) const {
        const auto c = colours();
        return static_cast<int>(std::count(c.begin(), c.end(), index));
    }
};

TEST_F(SelectionDialogs, RandomReleveSelectionOpensWithTheBackupAndColoursItsDraws) {
    state.selectors.releveColourIndex = 2;
    const GuiRequest request = runMenuEntry("randsele", state, platform);
    EXPECT_EQ(request.dialog, "RandomReleveSelectionDialog");
    ASSERT_TRUE(state.menus.undoEnabled);
    EXPECT_EQ(releveSelectionGroups(state).count(), 4);

    // Group 2 consists of columns 2 and 3, so drawing two of them has a certain result.
    selectRandomReleves(state, platform, {.manual = true, .group = 2, .count = 2, .number = {}});
    EXPECT_EQ(colours(), (std::vector<int>{0, 2, 2, 0, 0, 0}));
    // The groups have 1, 2, 2 and 1 relevés, none more than the limit, so all six are coloured.
    selectRandomReleves(state, platform, {.manual = false, .mode = AutomaticMode::AtEachGroup, .number = "2.5"});
    EXPECT_EQ(coloured(2), 6);
    restoreUndoBackup(state);
    EXPECT_EQ(coloured(0), 6);

    // Hierarchy on at level 2: only the separator of level 1 cuts.
    state.selectors.separatorHierarchy = true;
    // Index 1 is level 2. The separators of levels 6 and 3 are deeper and no longer cut, which
    // leaves column 1 and columns 2 to 6.
    state.selectors.separatorLevelIndex = 1;
    EXPECT_EQ(releveSelectionGroups(state).count(), 2);
}

TEST_F(SelectionDialogs, TheAutomaticNumberMustLieBelowTheTableSize) {
    // Refused by the caption the mode shows, with the range up to the table's 6 relevés; nothing drawn.
    const std::string range = ".\rType a number at least 1 and less than 6.";
    // 0.9 and 6 lie just outside the range, while 1e308 is a valid number far beyond what an
    // integer can hold. The texts with letters must not be read as the number they begin with, or
    // as 0.
    for (const char* text : {"0", "", "abc", "nan", "0.9", "3x", "-2", "6", "1e308"}) {
        for (const AutomaticMode mode : {AutomaticMode::WholeTable, AutomaticMode::AtEachGroup}) {
            platform.messages.clear();
            selectRandomReleves(state, platform, {.manual = false, .mode = mode, .number = text});
            EXPECT_EQ(coloured(0), 6) << text;
            ASSERT_EQ(platform.messages.size(), 1u) << text;
            const std::string caption = mode == AutomaticMode::AtEachGroup ? "Max. number of relev\xE9s at each group"
                                                                           : "Number of sel. relev\xE9s at all table";
            // An empty field gets its own wording instead of a pair of empty quotes.
            const std::string typed = *text ? "\"" + std::string(text) + "\" is not accepted" : "nothing was typed";
            EXPECT_EQ(platform.lastMessage(), caption + ": " + typed + range);
        }
    }
    state.selectors.releveColourIndex = 1;
    // Five is the largest whole number below the table size, and exactly that many are drawn.
    selectRandomReleves(state, platform, {.manual = false, .mode = AutomaticMode::FromAllGroups, .number = "5"});
    EXPECT_EQ(coloured(1), 5);
}

TEST_F(SelectionDialogs, RandomSpeciesSelectionColoursShownRowsOfTheGroupOnly) {
    Table& t = state.table;
    t.shownSpeciesCount = 4;  // row 5 formally deleted
    // Splits the four shown rows into 1 to 2 and 3 to 4; row 5 belongs to no group.
    t.speciesSeparatorLevels[2] = 1;
    state.selectors.speciesColourIndex = 3;
    EXPECT_EQ(runMenuEntry("randspec", state, platform).dialog, "RandomSpeciesSelectionDialog");
    EXPECT_TRUE(state.menus.undoEnabled);
    const SeparatorGroups groups = speciesSelectionGroups(state);
    ASSERT_EQ(groups.count(), 2);
    EXPECT_EQ(groups.size[2], 2);
    // Eight is more than the group holds, so the draw ends with its two rows.
    selectRandomSpecies(state, platform, {.group = 2, .count = 8});
    for (std::size_t r = 1; r <= 5; ++r) EXPECT_EQ(t.speciesColours[r].index, r == 3 || r == 4 ? 3 : 0) << r;
}

TEST_F(SelectionDialogs, HeaderColourReadsTheFieldOfEachColumnsReleve) {
    HeaderFieldTable& layout = state.headerFieldTable;
    layout.fieldCount = 2;
    layout.recordLength = 12;
    // Fields are numbered from 1, which is why entry 0 is a blank. Each entry gives the start
    // column, and the last field runs to recordLength: 5 to 12.
    layout.fields = {{}, {1, "Releve"}, {5, "Syntaxon"}};
    // Records of relevés 1..5 (6 has none): the field from column 5 is 8 characters.
    testing::writeBytes(headerDataWorkFile(state),
                        "0001Quercetu\r\n0002 Querc  \r\n0003quercetu\r\n0004[x]     \r\n0005        \r\n");
    std::swap(state.table.releveNumbers[1], state.table.releveNumbers[3]);  // column 1 holds relevé 3
    state.selectors.releveColourIndex = 4;
    EXPECT_EQ(runMenuEntry("relecolo", state, platform).dialog, "HeaderColourDialog");

    auto run = [&](const char* value, bool like) {
        // Clears the colours of the previous search, so that each result stands alone.
        for (std::size_t c = 1; c <= 6; ++c) state.table.releveColours[c] = {16777215, 0};
        return colourRelevesByHeader(state, platform, {.field = 2, .value = value, .like = like});
    };
    // The blanks around the value are dropped, and the rest is looked for anywhere in the field
    // with case respected. Relevé 1 in column 3 and relevé 2 in column 2 match; "quercetu" does
    // not.
    EXPECT_EQ(run(" Querc ", false).matched, 2);
    EXPECT_EQ(colours(), (std::vector<int>{0, 4, 4, 0, 0, 0}));
    // A pattern must fit the field from its start. Relevé 2 still matches, so the field's leading
    // blank is dropped first.
    EXPECT_EQ(run("Querc*", true).matched, 2);
    // The bracket needs one character that is not Q: "quercetu" and "[x]" have it, while blank
    // fields have no character to match.
    EXPECT_EQ(run("[!Q]*", true).matched, 2);
    EXPECT_EQ(colours(), (std::vector<int>{4, 0, 0, 4, 0, 0}));
    // An empty value: LIKE takes the blank fields (relevé 5 and the missing record of 6).
    EXPECT_EQ(run("", true).matched, 2);
    EXPECT_EQ(colours(), (std::vector<int>{0, 0, 0, 0, 4, 4}));
    // Without LIKE an empty value gives four matches, as many as there are relevés with a filled
    // field.
    EXPECT_EQ(run("", false).matched, 4);

    // An unclosed "[" is told once and colours nothing.
    platform.messages.clear();
    const HeaderColourResult bad = run("[x", true);
    EXPECT_EQ(bad.outcome, HeaderColourOutcome::BadPattern);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(coloured(0), 6);
    // Field 0 means that no field was chosen, which is reported as an outcome of its own.
    EXPECT_EQ(colourRelevesByHeader(state, platform, {.field = 0, .value = "x", .like = true}).outcome,
              HeaderColourOutcome::NoFieldSelected);
}

TEST_F(SelectionDialogs, ShortHeaderSelectionColoursWhereTheReleveStandsAndTakesTheBackup) {
    std::swap(state.table.releveNumbers[1], state.table.releveNumbers[6]);  // short header 60 in column 1
    EXPECT_EQ(runMenuEntry("shhesele", state, platform).dialog, "ShortHeaderSelectionDialog");
    EXPECT_TRUE(selectByShortHeader(state, platform,
                                    {.colour = 6, .numerically = true, .mode = Comparison::Greater, .value = " 45 "}));
    // The blanks around 45 are ignored. Greater values are 60, now in column 1, and 50 in column
    // 5.
    EXPECT_EQ(colours(), (std::vector<int>{6, 0, 0, 0, 6, 0}));
    EXPECT_TRUE(selectByShortHeader(state, platform,
                                    {.colour = 0, .numerically = false, .mode = Comparison::Less, .value = "6"}));
    // As texts, "50" sorts before "6" and loses its colour, but "60" sorts after "6" because it is
    // longer, so column 1 keeps its colour.
    EXPECT_EQ(colours(), (std::vector<int>{6, 0, 0, 0, 0, 0}));
    restoreUndoBackup(state);
    EXPECT_EQ(colours(), (std::vector<int>{6, 0, 0, 0, 6, 0}));
}

// Numerically, the value is the whole text as a number: "2abc" is not 2, nor
// "abc" or nothing 0 (which would colour every relevé with ">"). Texts
// compared alphabetically are taken as they are.
TEST_F(SelectionDialogs, ANumericalShortHeaderSelectionRefusesAValueThatIsNoNumber) {
    // The value is checked before any comparison, so all three modes must refuse the same texts.
    // 1e999 is too large for a double, and a decimal comma is not accepted.
    for (const Comparison mode : {Comparison::Less, Comparison::Equal, Comparison::Greater})
        for (const char* text : {"2abc", "abc", "", "  ", "nan", "1e999", "20,5"}) {
            platform.messages.clear();
            // Reset in each round to show that a refused selection does not mark the table as
            // modified.
            state.tableModified = false;
            EXPECT_FALSE(selectByShortHeader(state, platform,
                                             {.colour = 3, .numerically = true, .mode = mode, .value = text}))
                << text;
            EXPECT_EQ(coloured(0), 6) << text;
            EXPECT_FALSE(state.tableModified) << text;
            ASSERT_EQ(platform.messages.size(), 1u) << text;
            EXPECT_EQ(platform.messages[0].text, numberRefusal(text, shortHeaderValueField()));
        }
    platform.messages.clear();
    EXPECT_EQ(numberRefusal("2abc", shortHeaderValueField()), "Parameters: \"2abc\" is not accepted.\rType a number.");
    EXPECT_TRUE(selectByShortHeader(state, platform, {.colour = 3, .numerically = true, .mode = Comparison::Equal, .value = "20"}));
    EXPECT_EQ(colours(), (std::vector<int>{0, 3, 0, 0, 0, 0}));
    EXPECT_TRUE(selectByShortHeader(state, platform, {.colour = 2, .numerically = false, .mode = Comparison::Greater, .value = "abc"}));
    // The call succeeds although nothing matches, and the colour from the selection before it
    // stays.
    EXPECT_EQ(coloured(3), 1);
    EXPECT_EQ(coloured(0), 5);  // no digit sorts after a letter
    // Any text that is not empty sorts after the empty one, so all six relevés are coloured.
    EXPECT_TRUE(selectByShortHeader(state, platform, {.colour = 2, .numerically = false, .mode = Comparison::Greater, .value = ""}));
    EXPECT_EQ(coloured(2), 6);
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kavro
