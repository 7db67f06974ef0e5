/*
 * Selects relevés by text queries and checks the colours, messages and undo that follow. A query
 * is checked for brackets, names, operators and limits before anything is changed; a refused one
 * only gives messages, while an accepted one colours the matching columns and can be undone. The
 * fixture's table is small enough that each result can be read as one digit per column. Further
 * tests cover the menu entries that open the dialogs, the insertion of words into a query and the
 * list of group rows.
 */
#include "core/app/queries/query_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/queries/query_language.h"
#include "core/queries/query_selection.h"
#include "query_fixture.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using testing::buildGroupTable;

class ReleveSelection : public ::testing::Test {
protected:
    // Also called by the tests between cases: selections add up, so each case needs its table
    // built anew.
    void SetUp() override {
        // Relevés 1..6. Group A in 1, 2, 3; group B in 3, 4; Festuca with covers 10, 11, 50 in 2, 4, 5;
        // Carex in 6.
        buildGroupTable(state, {{"### A"}, {"### B"}, {"Festuca rubra"}, {"Carex"}}, 6,
                        {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 3, 1}, {2, 4, 1},
                         {3, 2, 10}, {3, 4, 11}, {3, 5, 50}, {4, 6, 3}});
    }

    // Colour indexes of the columns 1..6 as text ("110000").
    std::string colours() const {
        // One digit per column, which is readable as long as the colour index stays below 10.
        std::string out;
        for (std::int32_t c = 1; c <= state.table.releveCount; ++c)
            out += static_cast<char>('0' + state.table.releveColours[static_cast<std::size_t>(c)].index);
        return out;
    }

    // True means the query was accepted, even if it coloured nothing.
    bool select(const std::string& query, int colour = 1) {
        return makeReleveSelection(state, platform, {query, colour});
    }

    AppState state;
    ScriptedPlatform platform;
};

TEST_F(ReleveSelection, QueriesColourTheRelevesThatSatisfyThem) {
    struct Case {
        std::string query;
        std::string colours;
    };
    // UP10 means more than 10: Festuca with cover 10 in relevé 2 is left out, 11 and 50 are taken.
    // On a group row the threshold has no effect, so B keeps relevés 3 and 4 under UP90. A square
    // bracket closes a round one: A or B gives 1 to 4, and with Festuca in 2, 4 and 5 that leaves
    // 2 and 4. The empty query is accepted and selects nothing.
    const std::vector<Case> cases = {
        {"<### A>", "111000"},
        {"<### A>AND<### B>", "001000"},
        {"<### A>NOT<### B>", "110000"},
        {"<Festuca rubra>UP10", "000110"},
        {"<Festuca rubraUP10>", "000110"},
        {"<### B>UP90", "001100"},
        {"(<### A>OR<### B>]AND<Festuca rubra>", "010100"},
        {"((<### A>AND<### B>)OR(<Carex>NOT<### A>))", "001001"},
        {"<  Carex  >", "000001"},
        {"", "000000"},
    };
    for (const Case& c : cases) {
        SetUp();
        platform.messages.clear();
        EXPECT_TRUE(select(c.query)) << c.query;
        EXPECT_EQ(colours(), c.colours) << c.query;
        EXPECT_TRUE(platform.messages.empty()) << c.query;
        EXPECT_TRUE(state.menus.undoEnabled);
    }
    SetUp();
    select("<### A>");
    // A colour is stored as index and rgb value together, the latter taken from the palette's
    // relevé colour.
    EXPECT_EQ(state.table.releveColours[1].rgb, colourPalette()[1].releveColour);
}

TEST_F(ReleveSelection, SelectionsAddUpAndUndoRestoresTheColoursBefore) {
    select("<### A>", 1);
    select("<Carex>", 2);
    // The second query colours relevé 6 and leaves the three of the first; one Undo then takes
    // back only the 2.
    EXPECT_EQ(colours(), "111002");
    runMenuEntry("display(0)", state, platform);
    EXPECT_EQ(colours(), "111000");
}

TEST_F(ReleveSelection, UndoRestoresTheColoursAndLeavesEarlierChangesStanding) {
    // A relabelling with its own backup before the selection: Undo takes back
    // the selection only, never the older backup's order or labels.
    runMenuEntry("display(0)", state, platform);
    // This backup is older than the changes below. If Undo went back to it, they would be lost
    // along with the selection.
    takeUndoBackup(state);
    Table& t = state.table;
    t.shortHeaderValues[2] = "NEW";
    t.releveSeparatorLevels[3] = 2;
    // The order is held twice, as column to relevé and as relevé to column. Both sides are changed
    // together so that they still agree.
    std::swap(t.releveNumbers[1], t.releveNumbers[2]);
    t.releveColumnById[1] = 2;
    t.releveColumnById[2] = 1;
    // A colour from before the selection, which Undo must bring back and not clear.
    t.releveColours[6] = {0x123456, 5};
    // Copied after the changes and before the query, so this is exactly the state Undo has to
    // reach.
    const Table before = t;
    ASSERT_TRUE(select("<### A>", 1));
    // Makes sure the selection changed something; otherwise the comparison after Undo would prove
    // nothing.
    EXPECT_NE(t.releveColours, before.releveColours);
    runMenuEntry("display(0)", state, platform);
    EXPECT_EQ(t.releveColours, before.releveColours);
    EXPECT_EQ(t.shortHeaderValues, before.shortHeaderValues);
    EXPECT_EQ(t.releveSeparatorLevels, before.releveSeparatorLevels);
    EXPECT_EQ(t.releveNumbers, before.releveNumbers);
    EXPECT_EQ(t.releveColumnById, before.releveColumnById);
    // Undo goes one step back only: the older backup is not offered next.
    EXPECT_FALSE(state.menus.undoEnabled);
}

TEST_F(ReleveSelection, RefusedQueriesChangeNothingAndTakeNoBackup) {
    struct Case {
        std::string query;
        std::vector<std::string> messages;
    };
    const std::string tooMany = "Too many parenthesis!!! The highest layer of hierarchy needn't have a parenthesis...";
    // A pair of brackets around the whole query is refused as one too many. In ")...(" the counts
    // are equal, but the closing one comes first and is told as a surplus. Round and angle
    // brackets are both checked before stopping, so the case with three "(" against two ")" and a
    // stray ">" gives two messages. "###A" lacks the blank and names no row, and "and" in small
    // letters is no operator.
    const std::vector<Case> cases = {
        {"(<### A>OR<### B>)", {tooMany}},
        {"(((<### A>OR<### B>)OR<Carex>)OR<Festuca rubra>)", {tooMany}},
        {"((<### A>OR<### B>)OR(<Carex>AND<Festuca rubra>)", {"No of parenthesis \xB4(\xB4 is higher then \xB4)\xB4!!!"}},
        {")<### A>AND<### B>(", {"No of parenthesis \xB4(\xB4 is lower then \xB4)\xB4!!!"}},
        {"<### A>OR<<### B>", {"No of parenthesis \xB4<\xB4 is higher then \xB4>\xB4!!!"}},
        {"<### A>OR<### B>>", {"No of parenthesis \xB4<\xB4 is lower then \xB4>\xB4!!!"}},
        {"((<### A>OR<### B>)AND(<Carex>OR<Festuca rubra>)>",
         {"No of parenthesis \xB4(\xB4 is higher then \xB4)\xB4!!!", "No of parenthesis \xB4<\xB4 is lower then \xB4>\xB4!!!"}},
        {"<###A>OR<Carex>", {"The name ###A was not found in the table!!!"}},
        {"<Carex sp.UP5>AND<Carex>", {"The name Carex sp.UP5 was not found in the table!!!"}},
        {"<### A>OR<### B>OR<Carex>",
         {"Operators must be segregated by ()!!! Error is in the 0. hierarchical layer.", "*"}},
        {"(<### A>)AND(<### B><Carex>OR<Festuca rubra><Carex>)",
         {"Operators must be segregated by ()!!! Error is in the 1. hierarchical layer.", "*"}},
        {"<### A>and<### B>", {"Operators must be segregated by ()!!! Error is in the 0. hierarchical layer.", "*"}},
    };
    for (const Case& c : cases) {
        SetUp();
        // Cleared by hand, so that an enabled Undo after the query can only come from the query
        // itself.
        state.menus.undoEnabled = false;
        platform.messages.clear();
        EXPECT_FALSE(select(c.query)) << c.query;
        EXPECT_EQ(colours(), "000000") << c.query;
        EXPECT_FALSE(state.menus.undoEnabled) << c.query;
        // Has to stop the test on a difference, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(platform.messages.size(), c.messages.size()) << c.query;
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            // The star stands for the structure list, a long second message whose text has a test
            // of its own.
            if (c.messages[i] == "*") continue;
            EXPECT_EQ(platform.messages[i].text, c.messages[i]) << c.query;
        }
    }
    EXPECT_EQ(platform.messages[0].title, "SYNTAX ERROR");
}

// `leaves` terms joined by OR, each bracket pair holding one operation:
// a tree of at most 50 operations on each level (150 items, the most a
// level holds), the names taken in turn.
std::string orTree(int leaves) {
    const std::vector<std::string> names = {"### A", "### B", "Festuca rubra", "Carex"};
    // Kept per level because a child's place decides whether it becomes a further operation or a
    // plain term.
    std::vector<int> perLevel;  // operations on each bracket level
    // A tree with n terms has n - 1 operations. Level 0 holds one, each next level at most twice
    // the one above and never over 50. For 150 terms the 149 operations are spread as 1, 2, 4, 8,
    // 16, 32, 50 and 36.
    for (int left = leaves - 1, room = 1; left > 0; room = 2 * perLevel.back()) {
        perLevel.push_back(std::min({room, 50, left}));
        left -= perLevel.back();
    }
    int term = 0;
    // A std::function, because the lambda has to call itself by name. It shares the term counter
    // by reference, so the names go on in turn across all branches.
    const std::function<std::string(std::size_t, int)> operation = [&](std::size_t level, int index) {
        std::string text;
        for (int side = 0; side < 2; ++side) {
            // Operation i has the places 2i and 2i + 1 on the next level. Places below that
            // level's count are bracketed operations and the rest become terms.
            const int slot = 2 * index + side;
            if (level + 1 < perLevel.size() && slot < perLevel[level + 1])
                text += "(" + operation(level + 1, slot) + ")";
            else
                text += "<" + names[static_cast<std::size_t>(term++) % names.size()] + ">";
            if (side == 0) text += "OR";
        }
        return text;
    };
    return operation(0, 0);
}

// "<T0>OR(<T1>OR(...)))": operations on bracket levels 0 to `levels`.
std::string orChain(int levels) {
    const std::vector<std::string> names = {"### A", "### B", "Festuca rubra", "Carex"};
    // The innermost pair needs no bracket, and each turn puts the whole text one level deeper.
    // With one level the result is "<### A>OR(<Carex>OR<### A>)".
    std::string text = "<Carex>OR<### A>";
    for (int level = 0; level < levels; ++level) text = "<" + names[static_cast<std::size_t>(level) % 4] + ">OR(" + text + ")";
    return text;
}

TEST_F(ReleveSelection, QueriesAtTheLimitsAreTakenAndOneBeyondIsRefused) {
    struct Case {
        const char* what;
        std::string query;
        std::string refusal;  // "" when taken
    };
    // Confirms that the builder yields exactly the number of terms asked for; otherwise the cases
    // would not stand on either side of the limit.
    ASSERT_EQ(tokenizeQuery(orTree(kMaxQueryTerms)).terms.size(), static_cast<std::size_t>(kMaxQueryTerms));
    const Case cases[] = {
        {"the most terms", orTree(kMaxQueryTerms), ""},
        {"one term more", orTree(kMaxQueryTerms + 1), "Too many terms in the query (more than 150)!!!"},
        {"the deepest bracket level", orChain(kMaxQueryDepth), ""},
        {"one level deeper", orChain(kMaxQueryDepth + 1), "Too many layers of parenthesis (more than 20)!!!"},
        // A term that is only a threshold has an empty name, which names no row.
        {"a term of only UPdd", "<UP20>", "The name  was not found in the table!!!"},
        {"a term of only UPdd beside another", "<Carex>OR<UP20>", "The name  was not found in the table!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        platform.messages.clear();
        const bool taken = select(c.query);
        // An empty refusal text marks a query that must be accepted.
        EXPECT_EQ(taken, c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(colours(), "111111");  // every relevé holds one of the four
            continue;
        }
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.refusal);
        EXPECT_EQ(colours(), "000000");
    }
}

TEST_F(ReleveSelection, TheStructureListShowsLevelsOneToTwenty) {
    select("(<### A>)AND(<### B><Carex>OR<Festuca rubra><Carex>)");
    ASSERT_EQ(platform.messages.size(), 2u);
    // The first message names the error and the second is the list. Terms appear in it by their
    // order in the query: A is B1, group B is B2, and the last Carex is B5.
    const std::string& list = platform.messages[1].text;
    EXPECT_EQ(list.substr(0, list.find('\n')), " B1" + std::string(" B2 B3 OR B4 B5") + std::string(14, ' '));
    // A line for each of the twenty levels, though this query uses brackets on the first only. The
    // AND outside the brackets belongs to layer 0 and is not in the list.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 20);
}

TEST_F(ReleveSelection, NoReleveMeansNothingHappens) {
    state.table.releveCount = 0;
    // The query is malformed on purpose: silence shows that the empty table is noticed before the
    // syntax is checked.
    EXPECT_FALSE(select("(<x"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ReleveSelection, TermsMeanTheFirstShownRowOfTheirName) {
    // A second "Festuca rubra" row below the first, present in relevé 6.
    buildGroupTable(state, {{"Festuca rubra", 6}, {"Festuca rubra", 1}}, 3, {{1, 1, 5}, {2, 3, 5}});
    // The table now has three relevés, with the upper row in 1 and the lower in 3. Only column 1
    // is coloured, so the two rows of the same name are not joined.
    select("<Festuca rubra>");
    EXPECT_EQ(colours().substr(0, 3), "100");
    // Formally deleted rows are not searched.
    state.table.shownSpeciesCount = 0;
    // The rows are still stored, but the search ends at the shown count, so the name is now
    // unknown.
    platform.messages.clear();
    EXPECT_FALSE(select("<Festuca rubra>"));
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST(GroupAggregation, OpensTheDialogWithTheHighlightOff) {
    AppState state;
    ScriptedPlatform platform;
    buildGroupTable(state, {{"(S) Carex"}, {"### G"}}, 1, {{1, 1, 5}});
    state.menus.highlightMarksChecked = true;
    // Together with the mark and the "(S) " before the name, this number sets up a highlighted
    // species row, which opening the dialog has to turn back into a plain one.
    state.table.speciesRecords[1].number = 58001;
    state.table.speciesMarks[1] = 'S';
    const GuiRequest r = runMenuEntry("shluskup", state, platform);
    EXPECT_EQ(r.dialog, "ReleveSelectionDialog");
    EXPECT_FALSE(state.menus.highlightMarksChecked);
    EXPECT_EQ(state.table.speciesRecords[1].name, "Carex");
    // Group rows are listed without their "### "; the species row is left out.
    EXPECT_EQ(groupRowEntries(state.table), std::vector<std::string>{"G"});
}

TEST(ExpertSystemMenu, ChecksGroupNumberAndDisablesUndo) {
    AppState state;
    ScriptedPlatform platform;
    state.menus.undoEnabled = true;
    EXPECT_EQ(runMenuEntry("relegrou", state, platform).dialog, "ExpertSystemDialog");
    // Undo was enabled above, so opening this dialog is what turns it off.
    EXPECT_FALSE(state.menus.undoEnabled);
    EXPECT_EQ(state.view.headNumbering, HeadNumbering::Group);
}

TEST(QueryEditing, InsertionPlaceAndAppendedGroupTerms) {
    // "(" at 0, list entry A appended, "OR" at the place behind "(", entry B, ")" appended.
    QueryEdit e = insertQueryWord("", 0, "(");
    // The text is "(" and the place is 1. The entry loses its blanks, is wrapped as "<### A>" and
    // goes to the end whatever the place, so "OR" inserted next lands between "(" and the term.
    std::string text = appendGroupTerm(e.text, " A ");
    e = insertQueryWord(text, e.position, "OR");
    text = appendGroupTerm(e.text, "B") + ")";
    EXPECT_EQ(text, "(OR<### A><### B>)");
    // A place beyond the end inserts at the end and still moves on by the word.
    e = insertQueryWord("ab", 10, "AND");
    EXPECT_EQ(e.text, "abAND");
    // The returned place is 10 + 3, counted from the place asked for and not from the end of the
    // text, which is 5 characters long.
    EXPECT_EQ(e.position, 13u);
}

TEST(QueryGroupRows, SortedWithoutTheirPrefixAndOnlyShownRows) {
    AppState state;
    buildGroupTable(state, {{"### Zeta"}, {"Carex"}, {"### Alpha"}, {"### Alpha"}, {"### Deleted"}}, 1, {});
    // The fifth row lies beyond the shown count and is therefore not listed. Equal names are both
    // kept.
    state.table.shownSpeciesCount = 4;
    EXPECT_EQ(groupRowEntries(state.table), (std::vector<std::string>{"Alpha", "Alpha", "Zeta"}));
}

TEST(QueryGroupRows, SortedWithoutRegardToLetterCase) {
    // The literals with accented letters are split after the escape, because the "e" that follows
    // is a hex digit and would be read as part of it.
    AppState state;
    // Byte order puts every capital before every small letter ("Zeta" before "alpha").
    buildGroupTable(state,
                    {{"### dry"}, {"### Zeta"}, {"### alpha"}, {"### Beta"}, {"### \xE8" "erven\xFD"}, {"### \xC8" "ern\xFD"}},
                    1, {});
    // \xC8 and \xE8 are the capital and small form of one letter, so the order of those two is
    // decided later in the word, where "n" comes before "v". Both stand after the names that begin
    // with plain letters.
    EXPECT_EQ(groupRowEntries(state.table),
              (std::vector<std::string>{"alpha", "Beta", "dry", "Zeta", "\xC8" "ern\xFD", "\xE8" "erven\xFD"}));
}

}  // namespace
}  // namespace kavro
