// Every command that reorders the relevé columns leaves the head showing,
// above each column, the short header of the relevé in that column, and
// releveColumnById pointing at that column.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/synoptic/synoptic_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/table_moves.h"
#include "core/synoptic/synoptic_fixture.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

using test::SynopticFixture;

// Reads the relevé IDs from left to right. Entry 0 of releveNumbers belongs to no column, so the
// loop starts at 1.
std::vector<std::int32_t> columnIds(const Table& t) {
    std::vector<std::int32_t> ids;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) ids.push_back(t.releveNumbers[static_cast<std::size_t>(c)].id);
    return ids;
}

// The head of column c, top to bottom, and the short header of its relevé.
std::string headOfColumn(const AppState& s, std::int32_t c) {
    // The head is stored by rows, 1 to 6, and each row is a string with one character per column.
    // The rows count from 1 but the characters from 0, hence c - 1.
    std::string head;
    for (int k = 1; k <= 6; ++k) head += s.view.headerRows[static_cast<std::size_t>(k)][static_cast<std::size_t>(c - 1)];
    return head;
}

struct ReorderCase {
    const char* name;
    std::function<void(AppState&, ScriptedPlatform&)> command;
};

// GoogleTest finds this by its name and argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

// The merge works on the synoptic table, so that is switched on first. The queued Yes answers the
// question the merge asks.
void mergeWith(AppState& s, ScriptedPlatform& p, int criterion) {
    toggleSynopticTable(s, 1);
    p.messageAnswers = {MsgResult::Yes};
    mergeNearestColumns(s, p, criterion);
}

// A new command that reorders columns belongs in this list. It must really change the order of the
// fixture's table, or the test fails.
const ReorderCase kReorders[] = {
    {"SortReleves", [](AppState& s, ScriptedPlatform& p) { sortReleves(s, {}, p); }},
    {"GatherLeft", [](AppState& s, ScriptedPlatform&) { moveReleves(s, ReleveMove::Left); }},
    {"GatherRight", [](AppState& s, ScriptedPlatform&) { moveReleves(s, ReleveMove::Right); }},
    {"GatherLeftInGroups", [](AppState& s, ScriptedPlatform&) { moveReleves(s, ReleveMove::LeftInGroups); }},
    {"GatherRightInGroups", [](AppState& s, ScriptedPlatform&) { moveReleves(s, ReleveMove::RightInGroups); }},
    {"MoveToEnd", [](AppState& s, ScriptedPlatform&) { moveReleveToEnd(s, 2); }},
    {"SortShortHeadersAsText", [](AppState& s, ScriptedPlatform& p) { sortShortHeaders(s, false, 1, p); }},
    {"SortShortHeadersAsNumbers", [](AppState& s, ScriptedPlatform& p) { sortShortHeaders(s, true, 1, p); }},
    {"ColumnDrag", [](AppState& s, ScriptedPlatform&) { moveReleveColumn(s, 2, 12); }},
    {"GroupDrag",
     [](AppState& s, ScriptedPlatform&) {
         toggleSynopticTable(s, 1);  // the groups as the synoptic table shows them
         moveReleveGroup(s, 0, 2);
     }},
    {"MergeByAverageFrequency", [](AppState& s, ScriptedPlatform& p) { mergeWith(s, p, 0); }},
    {"MergeByEuclideanDistance", [](AppState& s, ScriptedPlatform& p) { mergeWith(s, p, 1); }},
};

class ReleveReorder : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(ReleveReorder, TheHeadShowsTheShortHeaderOfTheReleveInEachColumn) {
    SynopticFixture f;
    AppState& s = f.state;
    Table& t = s.table;
    // Short headers that fall as the ID rises, so both short-header sorts reorder.
    for (std::int32_t id = 1; id <= t.releveCount; ++id) t.shortHeaderValues[static_cast<std::size_t>(id)] = std::to_string(100 - id);
    // The marked entries lie apart and carry the colour index selected below, so gathering them
    // has something to move.
    for (const std::int32_t c : {2, 6, 11, 17}) t.releveColours[static_cast<std::size_t>(c)] = {255, 3};
    s.selectors.releveColourIndex = 3;
    // The head is built from the new short headers, so it is right before the command runs and a
    // wrong one afterwards is the command's doing.
    rebuildHeaderRows(s);
    const std::vector<std::int32_t> before = columnIds(t);

    ScriptedPlatform p;
    GetParam().command(s, p);

    // Without this check a command that did nothing would pass, because the untouched head still
    // fits the untouched columns.
    ASSERT_NE(columnIds(t), before) << "the command reordered nothing";
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        // ID 7 has the short header "93", right-aligned to "    93", so its column shows 9 in row
        // 5 and 3 in row 6.
        EXPECT_EQ(headOfColumn(s, c), rightAlign(t.shortHeaderValues[static_cast<std::size_t>(id)], 6))
            << "column " << c << ", relev\xE9 " << id;
        EXPECT_EQ(t.releveColumnById[static_cast<std::size_t>(id)], c) << "relev\xE9 " << id;
    }
}

// GoogleTest builds the test names from these, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(EveryReorder, ReleveReorder, ::testing::ValuesIn(kReorders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavro
