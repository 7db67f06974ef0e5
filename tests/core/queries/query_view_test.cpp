/*
 * Checks the layout of a query as an indented list of lines and the count of faults found on the
 * way. Operands and operators get a line each, brackets get none and show only as blanks. A line
 * at depth d starts with 4 + 5 * d blanks, and a closing bracket appends five blanks to the line
 * before it. The view works on the text without the strict grammar, so incomplete queries still
 * give lines.
 */
#include "core/queries/query_view.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(QueryTreeView, FiveLineTree) {
    const QueryTreeView v = queryTreeView("(<### A>OR<### B>)AND<Festuca rubra>");
    EXPECT_EQ(v.faults, 0);
    const std::vector<std::string> want = {blanks(9) + "<### A>", blanks(9) + "OR", blanks(9) + "<### B>" + blanks(5),
                                           blanks(4) + "AND", blanks(4) + "<Festuca rubra>"};
    EXPECT_EQ(v.lines, want);
}

TEST(QueryTreeView, FifteenLineTreeOfTheDialogsExample) {
    const QueryTreeView v = queryTreeView(
        "(((<### Koeleria macrantha>OR<### Stachys recta>)OR<### Stipa capillata>)AND((<### Sesleria albicans>AND<"
        "Sesleria albicansUP10>)OR<Sesleria albicansUP20>))NOT(<### Festuca pallens>OR<### Asplenium cuneifolium>)");
    EXPECT_EQ(v.faults, 0);
    // The first term stands behind three brackets, hence 4 + 3 * 5 = 19 blanks. The UP20 term is
    // followed by two closing brackets, hence ten blanks at its end.
    const std::vector<std::string> want = {
        blanks(19) + "<### Koeleria macrantha>",
        blanks(19) + "OR",
        blanks(19) + "<### Stachys recta>" + blanks(5),
        blanks(14) + "OR",
        blanks(14) + "<### Stipa capillata>" + blanks(5),
        blanks(9) + "AND",
        blanks(19) + "<### Sesleria albicans>",
        blanks(19) + "AND",
        blanks(19) + "<Sesleria albicansUP10>" + blanks(5),
        blanks(14) + "OR",
        blanks(14) + "<Sesleria albicansUP20>" + blanks(10),
        blanks(4) + "NOT",
        blanks(9) + "<### Festuca pallens>",
        blanks(9) + "OR",
        blanks(9) + "<### Asplenium cuneifolium>" + blanks(5),
    };
    EXPECT_EQ(v.lines, want);
}

TEST(QueryTreeView, EdgesOfTheLayoutAndTheTest) {
    EXPECT_TRUE(queryTreeView("").lines.empty());
    // An operator without a left operand is laid out like any other line at depth 0.
    EXPECT_EQ(queryTreeView("NOT<### A>").lines,
              (std::vector<std::string>{blanks(4) + "NOT", blanks(4) + "<### A>"}));
    // Names are read whole: a word inside a name breaks no line.
    EXPECT_EQ(queryTreeView("<### ORCHIDS>AND<### B>").lines,
              (std::vector<std::string>{blanks(4) + "<### ORCHIDS>", blanks(4) + "AND", blanks(4) + "<### B>"}));
    // A missing or surplus bracket at the end is no fault here, because no item is met at a level
    // outside the range.
    EXPECT_EQ(queryTreeView("((<A>OR<B>)").faults, 0);
    EXPECT_EQ(queryTreeView("(<A>OR<B>))").faults, 0);
    // A closing bracket first: the operand and the bracket met at level -1 fail twice each.
    EXPECT_EQ(queryTreeView(")<A>(").faults, 4);
    // The room on one level is limited as well: 202 operands side by side exceed it and give two
    // faults.
    std::string crowded;
    for (int i = 0; i < 202; ++i) crowded += "<A>";
    EXPECT_EQ(queryTreeView(crowded).faults, 2);
}

// Levels 0..200 hold items: an operand behind 200 brackets is counted and
// stored, one behind 201 fails both steps.
TEST(QueryTreeView, TheDeepestLevelHoldsItsItems) {
    // For a depth of 2 this gives "((<A>))". The brackets balance and there is one operand, so
    // only its depth can cause faults.
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '(') + "<A>" +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    EXPECT_EQ(queryTreeView(nested(kQueryViewLevels)).faults, 0);
    EXPECT_EQ(queryTreeView(nested(kQueryViewLevels + 1)).faults, 2);
}

}  // namespace
}  // namespace kavro
