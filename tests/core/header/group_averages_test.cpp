// Group averages, minima and maxima of short headers and species data.

#include "core/header/group_averages.h"

#include <gtest/gtest.h>

#include "core/app/head/group_average_commands.h"
#include "core/sorting/sorting_fixture.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

// Relevés with these short headers, separators after the given columns.
Table releves(const V& headers, const std::vector<std::pair<int, int>>& separators = {}) {
    // The 0-based list lands in the table's 1-based columns, so headers[0] goes to slot 1 and slot
    // 0 stays free. A separator pair {3, 1} means a line of level 1 after column 3. The returned
    // table is a copy that outlives the local state.
    AppState s;
    buildTable(s, 1, static_cast<std::int32_t>(headers.size()), {{1, 1, 10}});
    for (std::size_t j = 1; j <= headers.size(); ++j) s.table.shortHeaderValues[j] = headers[j - 1];
    for (auto [column, level] : separators) s.table.releveSeparatorLevels[static_cast<std::size_t>(column)] = level;
    return s.table;
}

TEST(GroupAverages, LinesAndClipboardOfShortHeaders) {
    // The separator after column 3 makes two groups. Columns 1 to 3 give (1 + 1 + 2) / 3 = 1.3333,
    // which shows that " 1 " is read as a number despite its blanks. Column 4 alone gives -4.5.
    const Table t = releves({"1", " 1 ", "2", "-4.5"}, {{3, 1}, {4, 2}});
    GroupAverages a = shortHeaderAverages(t, {}, GroupStatistic::Average);
    EXPECT_FALSE(a.textOnly);
    // A separator after the last column adds no group.
    EXPECT_EQ(a.lines, (V{"Group    1     (3 rel.)      1.3333", "Group    2     (1 rel.)     -4.5000"}));
    EXPECT_EQ(a.clipboard,
              "SHORT HEAD AVERAGES\n\nGroup average\n\nGroup No.   No. of rel.       Value\n"
              "Group    1            3      1.3333\nGroup    2            1     -4.5000\n\n");
    // Slot 0 is unused, so relevé j finds its group at index j.
    EXPECT_EQ(a.groupNumbers, (std::vector<std::int32_t>{0, 1, 1, 1, 2}));
    // The label "Group    1     (3 rel.)" is 23 characters long, so the rest of the line is the
    // value, right-aligned in 12.
    EXPECT_EQ(shortHeaderAverages(t, {}, GroupStatistic::Minimum).lines[0].substr(23), "      1.0000");
    EXPECT_EQ(shortHeaderAverages(t, {}, GroupStatistic::Maximum).lines[0].substr(23), "      2.0000");
}

TEST(GroupAverages, TheHierarchyDecidesWhichSeparatorsCut) {
    const Table t = releves({"1", "2", "3"}, {{1, 2}, {2, 1}});
    // With default options both separators cut, giving {1}, {2} and {3}.
    EXPECT_EQ(shortHeaderAverages(t, {}, GroupStatistic::Average).lines.size(), 3u);
    // With the hierarchy on at level 1, the level 2 separator after column 1 is passed over. Only
    // the one after column 2 cuts, which leaves {1, 2} and {3}.
    EXPECT_EQ(shortHeaderAverages(t, {true, 1}, GroupStatistic::Average).lines.size(), 2u);
}

TEST(GroupAverages, MinimumAndMaximumAreTheMembersOwn) {
    struct Case {
        V headers;
        GroupStatistic s;
        const char* value;
    } cases[] = {
        {{"", ""}, GroupStatistic::Average, "0.0000"},  // never set: 0
        {{"", ""}, GroupStatistic::Minimum, "0.0000"},
        {{"2000000", "1500000"}, GroupStatistic::Minimum, "1500000.0000"},
        {{"-200000", "-300000"}, GroupStatistic::Maximum, "-200000.0000"},
        {{"1e2", "3"}, GroupStatistic::Maximum, "100.0000"},
    };
    // No separators are given, so each case is one group and one line. The large values guard
    // against a minimum or maximum that begins at a fixed bound instead of at a member of the
    // group.
    for (const auto& c : cases) {
        const GroupAverages a = shortHeaderAverages(releves(c.headers), {}, c.s);
        ASSERT_EQ(a.lines.size(), 1u);
        EXPECT_EQ(trim(a.lines[0].substr(23)), c.value) << c.headers[0];
    }
}

TEST(GroupAverages, ATextShortHeaderStopsTheReport) {
    // A single blank counts as text, whereas an empty header counts as 0. "1.2.3" and "12 x" begin
    // like numbers but are refused as a whole.
    for (const char* text : {" ", "abc", "1.2.3", "12 x"}) {
        const GroupAverages a = shortHeaderAverages(releves({"1", "2", text, "4"}, {{1, 1}}), {}, GroupStatistic::Average);
        EXPECT_TRUE(a.textOnly) << text;
        EXPECT_EQ(a.lines, (V{"  ", "  ", "  Headers contain only text info!"}));
        // Numbering goes as far as the text: relevé 3, which holds it, still gets group 2, and
        // relevé 4 stays at 0. Group 1 was complete by then, yet no average of it is reported.
        EXPECT_EQ(a.groupNumbers, (std::vector<std::int32_t>{0, 1, 2, 2, 0}));
    }
}

TEST(GroupAverages, SpeciesDataAsTheColumnShowsIt) {
    AppState s;
    buildTable(s, 4, 1, {{1, 1, 10}});
    s.table.shownSpeciesCount = 4;
    s.table.speciesDataTexts = {"", "word", "6", "12345", ""};
    // The assignment above shortened the vector to five entries, so it is brought back to the
    // length of the other species vectors.
    s.table.speciesDataTexts.resize(s.table.speciesSeparatorLevels.size());
    s.table.speciesSeparatorLevels[2] = 1;
    // Width 3 cuts each text before it is read. "word" becomes "wor" and counts as 0, so group 1
    // is (0 + 6) / 2 = 3. "12345" becomes 123 and the empty text 0, so group 2 is 61.5.
    const GroupAverages a = speciesDataAverages(s.table, {}, GroupStatistic::Average, 3);
    EXPECT_EQ(a.lines, (V{"Group    1    (2 spec.)      3.0000", "Group    2    (2 spec.)     61.5000"}));
    EXPECT_EQ(a.clipboard, "SPECIES DATA AVERAGES\n\nGroup average\n"
                           "Group    1    (2 spec.)      3.0000\nGroup    2    (2 spec.)     61.5000\n");
    EXPECT_EQ(trim(speciesDataAverages(s.table, {}, GroupStatistic::Minimum, 3).lines[0].substr(23)), "0.0000");
    EXPECT_EQ(trim(speciesDataAverages(s.table, {}, GroupStatistic::Maximum, 3).lines[1].substr(23)), "123.0000");

    // The command keeps the relevé group numbers and fills the clipboard.
    s.table.releveGroupNumbers[1] = 7;
    ScriptedPlatform ui;
    // Equality with the lines above also shows that the command applies the same cut, since an
    // uncut 12345 would give 6172.5.
    EXPECT_EQ(runGroupAverages(s, ui, GroupAverageSource::SpeciesData, GroupStatistic::Average), a.lines);
    EXPECT_EQ(s.table.releveGroupNumbers[1], 7);
    EXPECT_EQ(ui.clipboard, a.clipboard);
}

TEST(GroupAverages, RefusedShortHeadersLeaveTheClipboard) {
    AppState s;
    // Header 1 stays empty and counts as 0, so "word" in column 2 is the sole reason for the
    // refusal.
    buildTable(s, 1, 2, {{1, 1, 10}});
    s.table.shortHeaderValues[2] = "word";
    ScriptedPlatform ui;
    ui.clipboard = "before";
    const V lines = runGroupAverages(s, ui, GroupAverageSource::ShortHeaders, GroupStatistic::Average);
    EXPECT_EQ(lines.back(), "  Headers contain only text info!");
    EXPECT_EQ(ui.clipboard, "before");
    s.table.shortHeaderValues[2] = "3";
    s.table.releveSeparatorLevels[1] = 1;
    runGroupAverages(s, ui, GroupAverageSource::ShortHeaders, GroupStatistic::Average);
    // Unlike species data, short headers write the group numbers back to the table. The separator
    // after column 1 puts relevé 2 into group 2.
    EXPECT_EQ(s.table.releveGroupNumbers[2], 2);
    EXPECT_TRUE(ui.clipboard.starts_with("SHORT HEAD AVERAGES"));
}

}  // namespace
}  // namespace kavro::testing
