// Stratified resampling and the grid spacing test on header work files.

#include "core/app/head/resampling_commands.h"

#include <gtest/gtest.h>

#include "core/app/shell/palette.h"
#include "core/app/table/header_commands.h"
#include "core/formats/tablefile_test_support.h"
#include "core/header/head_fixture.h"

namespace kavro::testing {
namespace {

using V = std::vector<std::string>;

// Number (4), LATITUDE (6), LONGITUDE (7), YEAR (4), BIAS_MIN (4), mosses (1),
// four layer covers (3 each), area (7), slope (2).
const char* kStructure =
    "   1  Releve number\r\n   5  LATITUDE\r\n  11  LONGITUDE\r\n  18  YEAR\r\n  22  BIAS_MIN\r\n"
    "  26  Mosses identified (y/n)\r\n  27  Cover tree layer (%)\r\n  30  Cover shrub layer (%)\r\n"
    "  33  Cover herb layer (%)\r\n  36  Cover moss layer (%)\r\n  39  Relev\xE9 area (m2)\r\n  46  Slope (degrees)\r\n";

// One header record, field by field. Each default is already padded to its column width and
// together they pass every criterion, so a test changes only the field it is about. A replacement
// must keep the same width or all later fields shift.
struct Rec {
    std::string lat = "485020", lon = "0163010", year = "1998", bias = "   1", mosses = "Y", tree = "  0",
                shrub = "  0", herb = "  0", moss = "  0", area = "     25", slope = " 0";
};

// Joins the fields in the order of the start columns in kStructure. The number is right-aligned in
// 4 columns, so the id may have at most four digits; a fifth would make the unsigned subtraction
// wrap round.
std::string line(int id, const Rec& r) {
    std::string n = std::to_string(id);
    return std::string(4 - n.size(), ' ') + n + r.lat + r.lon + r.year + r.bias + r.mosses + r.tree + r.shrub +
           r.herb + r.moss + r.area + r.slope;
}

HeaderFieldTable layout() {
    HeaderFieldTable f = *readHeaderStructure(kStructure).staged;
    // The structure text gives start columns only, so the end of the last field has to come from
    // the record length. Slope starts at 46 and, with a length of 47, is 2 characters wide.
    f.recordLength = 47;
    return f;
}

TEST(ResamplingKey, PenaltiesDecideFirstThenTheLaterYear) {
    const HeaderFieldTable f = layout();
    const ResamplingFields at = findResamplingFields(f);
    // All criteria are on by default, so each failed one adds its penalty to the key.
    const ResamplingCriteria all;
    struct Case {
        const char* what;
        Rec r;
        double key;
    };
    Rec treeless, arealess, bias115, bias114, mossY, blankCover;
    treeless.tree = " -1";
    arealess.area = "       ";
    arealess.year = "2005";
    bias115.bias = "11.5";
    bias114.bias = "11.4";
    // The check is case-sensitive: the default "Y" passes and "y" is penalised.
    mossY.mosses = "y";
    blankCover.herb = "   ";
    // A lower key is the better one. A record that passes everything gets 20000 minus its year,
    // 20000 - 1998 = 18002, so later years come first. Penalties are added on top: 160000 for the
    // tree layer, 320000 for the bias, 640000 for the area and 1280000 for the mosses. The
    // arealess record of 2005 gives 640000 + 17995 = 657995. A cover of -1 fails, a blank one
    // passes, and the bias limit lies between 11.4 and 11.5.
    const Case cases[] = {
        {"passes", Rec{}, 18002},          {"tree -1", treeless, 178002},   {"no area 2005", arealess, 657995},
        {"bias 11.5", bias115, 338002},    {"bias 11.4", bias114, 18002},   {"mosses y", mossY, 1298002},
        {"blank cover", blankCover, 18002},
    };
    for (const auto& c : cases) EXPECT_EQ(resamplingKey(line(1, c.r), f, at, all), c.key) << c.what;
    // With only the first criterion on, the key shows neither the 160000 of the tree layer nor the
    // year 1998, just a constant 17000. Relevés then tie and chance decides between them.
    EXPECT_EQ(resamplingKey(line(1, treeless), f, at, ResamplingCriteria{true, false, false, false, false, false,
                                                                         false, false, false, false}),
              17000);
    // Failing only the slope ranks after passing everything and before failing the moss layer, any year.
    Rec slope, mossLayer;
    // The years are chosen against the expected order: the better record gets the worst year and
    // the worse one the best wherever a penalty has to outweigh it. No difference in years may
    // make up for a failed criterion.
    slope.slope = "-1";
    slope.year = "9999";
    mossLayer.moss = " -1";
    mossLayer.year = "0000";
    Rec old;
    old.year = "0000";
    EXPECT_LT(resamplingKey(line(1, old), f, at, all), resamplingKey(line(1, slope), f, at, all));
    EXPECT_LT(resamplingKey(line(1, slope), f, at, all), resamplingKey(line(1, mossLayer), f, at, all));
}

TEST(ResamplingDialog, RequiredColumnsAndColourSteps) {
    ResamplingCriteria c;
    // A default set of criteria has everything on, so the text names every column. Latitude and
    // Longitude stay even with all criteria off, because the grid cells are always made from them.
    EXPECT_EQ(requiredColumnsText(c),
              "Necessary columns in the header data: Latitude, Longitude, Syntaxon code, Year, Bias_min, Mosses "
              "identified (y/n), Cover_trees, Cover_shrubs, Cover_herbs, Cover_mosses, Area, Slope");
    c.treeCover = false;
    EXPECT_EQ(requiredColumnsText(c).find("Cover_trees"), std::string::npos);
    EXPECT_EQ(requiredColumnsText(ResamplingCriteria{false, false, false, false, false, false, false, false, false,
                                                     false}),
              "Necessary columns in the header data: Latitude, Longitude");
    // Colour indexes run from 0 to 7 and wrap at both ends, so 7 steps forward to 0 and 0 steps
    // back to 7.
    const int steps[][3] = {{7, 0, 6}, {0, 1, 7}, {1, 2, 7}, {2, 3, 1}};  // index, forward, backward
    for (const auto& s : steps) {
        EXPECT_EQ(steppedResamplingColour(s[0], false), s[1]);
        EXPECT_EQ(steppedResamplingColour(s[0], true), s[2]);
    }
}

class Resampling : public TableFileTest {
protected:
    // n relevés with these records; separators after the given columns.
    void load(const std::vector<Rec>& records, const std::vector<int>& separators = {}) {
        // Several tests load more than once. A fresh state drops the colours, separators and
        // selectors of the previous load, and only the run folder is carried over, since the work
        // files are written there.
        AppState fresh;
        fresh.runFolder = state.runFolder;
        state = std::move(fresh);
        const auto n = static_cast<std::int32_t>(records.size());
        buildTable(state, 1, n, {{1, 1, 10}});
        writeBytes(workFile("hlavicka.stc"), kStructure);
        std::string data;
        for (std::size_t k = 0; k < records.size(); ++k) data += line(static_cast<int>(k + 1), records[k]) + "\r\n";
        writeBytes(workFile("hlavicka.exc"), data);
        loadHeaderLayout(state, ui);
        for (int s : separators) state.table.releveSeparatorLevels[static_cast<std::size_t>(s)] = 1;
        // Every relevé starts with colour 255 and index 1, which is neither the resampling index 2
        // nor the uncoloured 0. A test can therefore tell an untouched relevé from one that a run
        // has kept or marked.
        for (std::int32_t j = 1; j <= n; ++j) state.table.releveColours[static_cast<std::size_t>(j)] = {255, 1};
        params = ResamplingParams{};
        params.colourIndex = 2;
        // The small-group rule would keep up to 8 relevés of a group whatever the count asked for,
        // so tests of the plain count need it off.
        params.smallGroupRule = false;
        ui.messageAnswers.clear();
    }
    // Which relevés carry the resampling colour, as a string of 0 and 1.
    std::string coloured() const {
        std::string out;
        for (std::int32_t j = 1; j <= state.table.releveCount; ++j)
            out += state.table.releveColours[static_cast<std::size_t>(j)].index == params.colourIndex ? '1' : '0';
        return out;
    }
    ResamplingParams params;
};

TEST_F(Resampling, TheLaterYearIsKeptAndStrataFollowGroupsAndCells) {
    Rec a, b, far;
    b.year = "2003";
    far.lat = "495020";
    load({a, b, far});
    EXPECT_TRUE(runStratifiedResampling(state, ui, params));
    // The colour marks the surplus, not the choice: a (1998) gives way to b (2003) in the same
    // cell, and far is alone in its own cell and stays.
    EXPECT_EQ(coloured(), "100");
    // Uncoloured relevés carry no colour with the white value.
    EXPECT_EQ(state.table.releveColours[2], (ColourEntry{releveSelectorEntries()[0].colour, 0}));
    EXPECT_EQ(takeMessages().size(), 1u);  // the sorted-by-syntaxon question

    // The separator after relevé 1 puts a and b into different groups. Each is then the only one
    // in its stratum, so nothing is surplus until withinGroups is switched off.
    load({a, b, far}, {1});
    EXPECT_TRUE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(coloured(), "000");
    params.criteria.withinGroups = false;
    EXPECT_TRUE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(coloured(), "100");
}

TEST_F(Resampling, HowManyAreKept) {
    std::vector<Rec> five(5);
    for (std::size_t k = 0; k < five.size(); ++k) five[k].year = std::to_string(2000 + k);
    // All five share one cell and lie in years 2000 to 2004, so the earliest are coloured first. A
    // fractional count is rounded with halves going to the even number: 2.5 keeps 2 and 3.5 keeps
    // 4. 0 keeps none, and a count above the stratum's size, up to the largest allowed, keeps all.
    struct Case {
        const char* keep;
        const char* coloured;
    } cases[] = {{"1", "11110"}, {"2", "11100"}, {"2.5", "11100"}, {"3.5", "10000"}, {"0", "11111"}, {"9", "00000"}, {"2147483647", "00000"}};
    for (const auto& c : cases) {
        load(five);
        params.keep = c.keep;
        EXPECT_TRUE(runStratifiedResampling(state, ui, params)) << c.keep;
        EXPECT_EQ(coloured(), c.coloured) << c.keep;
    }
}

TEST_F(Resampling, EqualKeysAreChosenAtRandom) {
    load({Rec{}, Rec{}});
    // Without the year the two identical records have equal keys, so only chance can separate
    // them.
    params.criteria.year = false;
    int firstKept = 0;
    for (int run = 0; run < 200; ++run) {
        // Four runs in a row see the same second, so a choice that depended on the clock alone
        // would repeat within each four.
        ui.clockSeconds = run / 4;  // runs within one second differ as well
        // The table is not loaded again between runs, so each run must also undo the colours of
        // the one before; otherwise both relevés would end up coloured.
        ASSERT_TRUE(runStratifiedResampling(state, ui, params));
        ASSERT_TRUE(coloured() == "01" || coloured() == "10");
        firstKept += coloured() == "01";
    }
    // 200 even choices average 100 with a standard deviation of about 7. Limits 40 away are more
    // than five deviations off, so a fair choice practically never fails here.
    EXPECT_GT(firstKept, 60);
    EXPECT_LT(firstKept, 140);
}

// The dialog's inputs are refused before the question about the syntaxon
// order is asked (it would be answered for nothing), and before any colour changes.
TEST_F(Resampling, EveryInputIsCheckedBeforeAnyColourChanges) {
    // Each change spoils a single input of otherwise valid parameters, so the message must name
    // exactly that input.
    struct Case {
        const char* what;
        std::function<void(ResamplingParams&)> change;
        const char* message;
    } cases[] = {
        {"spacing", [](ResamplingParams& p) { p.latitudeMinutes = "0"; },
         "Latitude ('): \"0\" is not accepted.\rType a number from 0.01 to 1000000000."},
        {"spacing that is no number", [](ResamplingParams& p) { p.longitudeMinutes = "2abc"; },
         "Longitude ('): \"2abc\" is not accepted.\rType a number from 0.01 to 1000000000."},
        {"count", [](ResamplingParams& p) { p.keep = "many"; },
         "No. of relev\xE9s/pars.: \"many\" is not accepted.\rType a number from 0 to 2147483647."},
        {"negative", [](ResamplingParams& p) { p.keep = "-1"; },
         "No. of relev\xE9s/pars.: \"-1\" is not accepted.\rType a number from 0 to 2147483647."},
        // Counts past the largest one kept are refused, not cut down to it.
        {"past the top", [](ResamplingParams& p) { p.keep = "2147483648"; },
         "No. of relev\xE9s/pars.: \"2147483648\" is not accepted.\rType a number from 0 to 2147483647."},
        {"far past the top", [](ResamplingParams& p) { p.keep = "1e12"; },
         "No. of relev\xE9s/pars.: \"1e12\" is not accepted.\rType a number from 0 to 2147483647."},
        {"colour", [](ResamplingParams& p) { p.colourIndex = -1; }, "Please choose a colour from the list."},
    };
    for (const auto& c : cases) {
        load({Rec{}, Rec{}});
        // The question about the syntaxon order belongs to sampling within groups. If this were
        // off, finding no question below would prove nothing.
        ASSERT_TRUE(params.criteria.withinGroups);
        c.change(params);
        takeMessages();
        EXPECT_FALSE(runStratifiedResampling(state, ui, params)) << c.what;
        const std::vector<ShownMessage> shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U) << c.what;  // the refusal alone, no question before it
        EXPECT_EQ(shown[0].text, c.message) << c.what;
        EXPECT_EQ(state.table.releveColours[1], (ColourEntry{255, 1})) << c.what;
    }
    load({Rec{}, Rec{}});
    // The structure now ends after LONGITUDE, while the criteria still need the later fields. YEAR
    // is the first one missed, and the message names only that one.
    writeBytes(workFile("hlavicka.stc"), "   1  Releve number\r\n   5  LATITUDE\r\n  11  LONGITUDE\r\n");
    loadHeaderLayout(state, ui);
    EXPECT_FALSE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(ui.messages.back().text, "Header data are without necessary information!\r\n The field: YEAR is missing!");
    EXPECT_EQ(state.table.releveColours[1], (ColourEntry{255, 1}));
    // Without any header structure the grouping itself is missing.
    state.headerFieldTable = {};
    EXPECT_FALSE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(ui.messages.back().text, "Header data are without necessary information!\r\n The field:  is missing!");
    // No to the opening question.
    load({Rec{}, Rec{}});
    // No to the question ends the run before any colour changes, just as a refused input does.
    ui.messageAnswers = {MsgResult::No};
    EXPECT_FALSE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(state.table.releveColours[1], (ColourEntry{255, 1}));
}

TEST_F(Resampling, CancelChangesNothing) {
    load({Rec{}, Rec{}});
    // Cancelling takes effect at the first poll. A finished run would give both relevés new
    // entries, one coloured and one uncoloured, so two unchanged entries show that nothing was
    // half done.
    ui.cancelLongWorkAfterPolls = 0;
    EXPECT_FALSE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(state.table.releveColours[1], (ColourEntry{255, 1}));
    EXPECT_EQ(state.table.releveColours[2], (ColourEntry{255, 1}));
}

TEST_F(Resampling, SmallGroupsKeepEightUncoloured) {
    // Groups of 12, 6 and 20 relevés in one cell, five kept in each.
    load(std::vector<Rec>(38), {12, 18});
    params.smallGroupRule = true;
    params.keep = "5";
    auto count = [&](int from, int to) {
        int n = 0;
        // Index 0 means uncoloured, that is, kept.
        for (int j = from; j <= to; ++j) n += state.table.releveColours[static_cast<std::size_t>(j)].index == 0;
        return n;
    };
    ASSERT_TRUE(runStratifiedResampling(state, ui, params));
    // The 5 asked for is raised to 8 in the groups of 12 and 20, and the group of 6 is smaller
    // than 8 and stays whole. With 9 asked for below, the larger count wins and the group of 20
    // keeps 9.
    EXPECT_EQ(count(1, 12), 8);
    EXPECT_EQ(count(13, 18), 6);
    EXPECT_EQ(count(19, 38), 8);
    params.keep = "9";
    ASSERT_TRUE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(count(19, 38), 9);
    // The rule cuts at every separator, even where the hierarchy joins the groups.
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;
    state.table.releveSeparatorLevels[12] = 2;
    state.table.releveSeparatorLevels[18] = 2;
    params.keep = "5";
    ASSERT_TRUE(runStratifiedResampling(state, ui, params));
    EXPECT_EQ(count(1, 38), 8 + 6 + 8);  // one stratum keeps 5; each small group is filled to 8 or whole
}

TEST_F(Resampling, WhiteSurplusShowsNoColour) {
    Rec b;
    b.year = "2003";
    load({Rec{}, b});
    // Colour index 0 is white, the same entry a kept relevé gets. Kept and surplus then look
    // alike, and both must lose the old value 255 along with the index.
    params.colourIndex = 0;
    params.smallGroupRule = true;
    ASSERT_TRUE(runStratifiedResampling(state, ui, params));
    for (std::size_t j : {1u, 2u}) EXPECT_EQ(state.table.releveColours[j], (ColourEntry{releveSelectorEntries()[0].colour, 0}));
}

TEST_F(Resampling, GridSpacingTestNumbersCellsAfreshAfterEverySeparator) {
    Rec a, sameCell, other;
    sameCell.lat = "485059";  // 48°50'59'' lies in the cell of 48°50'20''
    other.lat = "484459";     // 48°44'59'': the cell below the line
    load({a, other, sameCell, other, a}, {3});
    state.selectors.separatorHierarchy = true;
    state.selectors.separatorLevelIndex = 0;
    state.table.releveSeparatorLevels[3] = 3;  // the hierarchy would not cut here; the test does
    // A spacing of 0.75' is 45''. Counted in such steps, 48°50'20'' is 175820 / 45 = 3907.1 and
    // 48°50'59'' is 3907.98, the same cell, while 48°44'59'' is 3899.98 and falls into another.
    ASSERT_TRUE(runGridSpacingTest(state, ui, "0.75", "1.25"));
    // Cells are numbered in the order they first appear within a group. After the separator the
    // fourth relevé's cell comes first and becomes 1, and the fifth's becomes 2, though they were
    // 2 and 1 before it.
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "2", "1", "1", "2"}));
    EXPECT_TRUE(ui.messages.empty());
    // Without LATITUDE it says so and changes nothing.
    writeBytes(workFile("hlavicka.stc"), "   1  Releve number\r\n  11  LONGITUDE\r\n");
    loadHeaderLayout(state, ui);
    // The short headers are overwritten with "x" so that any value written by the two refused runs
    // below would show.
    for (std::size_t j = 1; j <= 5; ++j) state.table.shortHeaderValues[j] = "x";
    EXPECT_FALSE(runGridSpacingTest(state, ui, "0.75", "1.25"));
    EXPECT_EQ(takeMessages().size(), 1u);
    EXPECT_EQ(shortHeaders(state.table), (V{"x", "x", "x", "x", "x"}));
    takeMessages();
    EXPECT_FALSE(runGridSpacingTest(state, ui, "abc", "1.25"));
    const std::vector<ShownMessage> shown = takeMessages();
    // LATITUDE is still missing here, yet the one message is about the spacing: the typed values
    // are checked before the header fields.
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Latitude ('): \"abc\" is not accepted.\rType a number from 0.01 to 1000000000.");
    EXPECT_EQ(shortHeaders(state.table), (V{"x", "x", "x", "x", "x"}));
}

TEST_F(Resampling, ContinueCanEndWithTheGridTest) {
    load({Rec{}, Rec{}});
    params.gridToShortHeaders = true;
    ASSERT_TRUE(runStratifiedResampling(state, ui, params));
    // Both relevés lie in one cell, so both get number 1. The grid test runs as the last step of
    // the same command and uses the spacing given for the resampling.
    EXPECT_EQ(shortHeaders(state.table), (V{"1", "1"}));
}

TEST_F(Resampling, TheMenuTakesTheBackupOnlyWithReleves) {
    load({Rec{}});
    EXPECT_EQ(openStratifiedResampling(state).dialog, "StratifiedResamplingDialog");
    // Undo becomes available once the backup is taken on opening, before the dialog changes
    // anything. With no relevés there is neither a dialog nor a backup, so undo stays off.
    EXPECT_TRUE(state.menus.undoEnabled);
    AppState empty;
    EXPECT_EQ(openStratifiedResampling(empty).dialog, "");
    EXPECT_FALSE(empty.menus.undoEnabled);
}

}  // namespace
}  // namespace kavro::testing
