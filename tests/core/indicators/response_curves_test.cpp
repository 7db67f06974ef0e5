/*
 * Follows a response curve run through its texts: the table is written as semicolon-separated
 * data, the call's settings become argument words for the script, and the result table that comes
 * back is checked against the names sent. Values read back are then formatted for the store, the
 * output file and the short header, and result rows are sorted by a field. The optimum data take
 * another path, turning the reaction codes of the species in each relevé into rows of ones and
 * zeros. The output file test compares bytes with a fixture, so a change to widths or number
 * formats must change that file too.
 */
#include "core/indicators/response_curves.h"

#include <gtest/gtest.h>

#include "core/formats/response_table.h"
#include "core/model/packed.h"
#include "core/util/files.h"
#include "core/indicators/indicator_table.h"
#include "core/util/index.h"

namespace kavro {
namespace {

// Four relevés shown in the order 3, 1, 4, 2; relevé 2 is red.
Table gradientTable() {
    Table t = test::indicatorTable({{"  Carex; \"nigra\"   ", 6, "", {}}, {"Poa annua", 6, "", {}}, {"Briza media", 6, "", {}}}, 4,
                                   {{1, 3, 10}, {1, 1, 95}, {2, 4, 1}, {1, 4, 40}});
    // Entry 0 is a filler so that columns count from 1. The id by column and the column by id must
    // stay inverse to each other, hence both are set in one loop.
    const std::int32_t order[] = {0, 3, 1, 4, 2};
    for (std::int32_t c = 1; c <= 4; ++c) {
        t.releveNumbers[ix(c)].id = order[c];
        t.releveColumnById[ix(order[c])] = c;
    }
    // Colours are held by column: relevé 2 stands in column 4, so entry 4 is marked. The short
    // header values below go by relevé id instead.
    t.releveColours[ix(t.releveColumnById[2])].index = 1;
    t.shortHeaderValues[1] = " 4.5";
    t.shortHeaderValues[2] = "9";
    t.shortHeaderValues[3] = "a;b ";
    t.shortHeaderValues[4] = "";
    return t;
}

TEST(ResponseData, LinesFollowTheRelevéIdsWithTrimmedQuotedFields) {
    const Table t = gradientTable();
    const std::vector<std::int32_t> releves = releveIdsOfColour(t, 0);
    // The ids come in ascending order, not in the shown order 3, 1, 4, and the red relevé 2 is
    // left out.
    EXPECT_EQ(releves, (std::vector<std::int32_t>{1, 3, 4}));
    const std::int32_t rows[] = {1, 2, 3};
    // Covers are written as fractions, 95 % as 0.95. A species name loses only its trailing
    // blanks, while the header name and its values lose them on both sides. If the values were
    // looked up by column, relevé 1 would show the 9 of relevé 2.
    EXPECT_EQ(responseDataText(t, releves, "  pH value ", rows),
              "Gradient functions\r\n"
              "pH value;4.5;\"a;b\";\r\n"
              "\"  Carex; \"\"nigra\"\"\";0.95;0.10;0.40\r\n"
              "Poa annua;0.00;0.00;0.01\r\n"
              "Briza media;0.00;0.00;0.00\r\n");
}

TEST(ResponseData, AFieldIsQuotedWhenItHoldsASemicolonOrAQuote) {
    const std::pair<const char*, const char*> cases[] = {
        {"Poa annua", "Poa annua"},
        {"a;b", "\"a;b\""},
        {"Carex \"nigra\"", "\"Carex \"\"nigra\"\"\""},
        {"\"", "\"\"\"\""},
        {"", ""},
    };
    // Quotes inside a field are doubled and the whole is wrapped in quotes, so a lone quote
    // becomes four.
    for (const auto& [text, field] : cases) EXPECT_EQ(responseField(text), field) << text;
    // The script's reader takes the quoted field back as it was.
    EXPECT_EQ(splitResponseFields(responseField("Carex \"nigra\"") + ";0.10"),
              (std::vector<std::string>{"Carex \"nigra\"", "0.10"}));
}

TEST(ResponseData, CallWordsNameEveryArgumentOfTheScript) {
    ResponseCall call;
    call.typeOfMode = 2;
    call.printGraph = true;
    call.models.glm = 12;
    call.transform = 2;
    // Only the mode, the graph, GLM and the transformation were set; the other words show the
    // defaults. binom.trans is absent here and comes last when binomialTrials is set, as the
    // second call shows.
    EXPECT_EQ(responseCallWords(call),
              (std::vector<std::string>{"type.of.mode=2", "print.graph=TRUE", "save.table=TRUE", "trans.sp=1", "GAUS=0",
                                        "GLM=12", "GAM=0", "HOF=0", "trans.gr=2"}));
    ResponseCall optimum;
    optimum.models.gauss = true;
    optimum.binomialTrials = true;
    EXPECT_EQ(responseCallWords(optimum).back(), "binom.trans=TRUE");
}

TEST(ResponseTableReader, SplitsQuotedFieldsAndChecksWhatWasSent) {
    const std::string good =
        "\"Species\";\"Gauss Optimum\";\"x\"\r\n\"Carex; \"\"nigra\"\"\";4.25;\"Gauss\"\r\nPoa;NA;\"Gauss\"\r\n";
    // The names are passed as plain text, without the quoting of the file, because they are
    // compared after the fields are split. The 3 is the number of fields a line must have.
    const ReadResult<ResponseTable> read = readResponseTable(good, {"Carex; \"nigra\"", "Poa"}, 3);
    ASSERT_TRUE(read.ok()) << read.error->problem;
    EXPECT_EQ(read.staged->heading, (std::vector<std::string>{"Species", "Gauss Optimum", "x"}));
    EXPECT_EQ(read.staged->rows[0], (std::vector<std::string>{"Carex; \"nigra\"", "4.25", "Gauss"}));
    EXPECT_EQ(read.staged->rows[1][1], "NA");

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::size_t fields;
        std::string problem;
    };
    // The heading is not counted as a result line. An unquoted semicolon in a name splits it, so
    // "Carex; x;1;2" gives four fields and is refused for its field count before any name is
    // compared.
    const Case cases[] = {
        {"a line short", "h;a;b\r\nCarex;1;2\r\n", {"Carex", "Poa"}, 3, "holds 1 result lines for 2 sent"},
        {"a line long", "h;a;b\r\nCarex;1;2\r\nPoa;1;2\r\n", {"Carex"}, 3, "holds 2 result lines for 1 sent"},
        {"a field missing", "h;a;b\r\nCarex;1\r\n", {"Carex"}, 3, "has 2 fields where 3 were expected"},
        {"an unquoted ;", "h;a;b\r\nCarex; x;1;2\r\n", {"Carex; x"}, 3, "has 4 fields where 3 were expected"},
        {"another name", "h;a;b\r\nPoa;1;2\r\n", {"Carex"}, 3, "names \"Poa\" where \"Carex\" was sent"},
        {"empty", "", {"Carex"}, 3, "is empty"},
    };
    for (const Case& c : cases) {
        const ReadResult<ResponseTable> r = readResponseTable(c.bytes, c.names, c.fields);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error->problem, c.problem) << c.what;
    }
}

TEST(ResponseValues, TextsOfTheStoreTheFileAndTheShortHeader) {
    // The store adds a decimal to a whole number, the output file shows at least three decimals,
    // and the short header rounds to two: 4.8731 becomes 4.87. Texts that are no number, such as
    // NA or a model name, pass unchanged.
    EXPECT_EQ(resultValueText("4"), "4.0");
    EXPECT_EQ(resultValueText("4.25"), "4.25");
    EXPECT_EQ(resultValueText("0.123456789"), "0.12345679");
    EXPECT_EQ(resultValueText("NA"), "NA");
    EXPECT_EQ(resultValueText("GLM 2"), "GLM 2");
    EXPECT_EQ(outputValueText("4.25"), "4.250");
    EXPECT_EQ(outputValueText("1.23456789"), "1.234568");
    EXPECT_EQ(shortHeaderValueText("4.8731"), "4.87");
    EXPECT_EQ(shortHeaderValueText("NA"), "NA");
}

TEST(ResponseOutputFile, HeadingAndLinesAsTheGoldenFile) {
    std::string text = responseOutputHeading() + "\r\n";
    EXPECT_EQ(responseOutputHeading().size(), 145u);
    ResponseOutputRow a{"Abc", 6, 12, {"4.25", "2", "7.5", "0.81234567", "5.5", "Gauss"}};
    // A name of 60 characters and a model name longer than its column check that overlong texts
    // are cut and do not push the line past 160 characters.
    ResponseOutputRow b{std::string(60, 'N'), 0, 3, {"NA", "NA", "NA", "0.3", "NA", "HOF I"}};
    // The literal is split after \xC8 because a hex escape takes every hex digit that follows and
    // would swallow the "ec" of "echy".
    ResponseOutputRow c{"Carex davalliana Sm. \x96 \xC8" "echy", 9, 150, {"-1", "0.000001", "1e-9", "1", "1234567.25",
                                                                          "A model name longer than fifteen"}};
    for (const ResponseOutputRow& row : {a, b, c}) {
        const std::string line = responseOutputLine(row);
        EXPECT_EQ(line.size(), 160u);
        text += line + "\r\n";
    }
    const auto golden = readWholeFile(KAVRO_FIXTURES "/response_curves/output_golden.txt");
    ASSERT_TRUE(golden.has_value());
    EXPECT_EQ(text, *golden);
}

TEST(ResponseGroupList, ExchangeSortByTheNumberOfAField) {
    using Rows = std::vector<std::vector<std::string>>;
    // Compared as texts, "10.25" would come before "9.5"; the order here needs the numbers.
    Rows rows{{"a", "9.5"}, {"b", "10.25"}, {"c", "-1"}};
    sortResponseRows(rows, 1);
    EXPECT_EQ(rows, (Rows{{"c", "-1"}, {"a", "9.5"}, {"b", "10.25"}}));
    // The sort is not stable, and the test fixes that: "third" changes places with "first", which
    // leaves "second" ahead of "first". A stable sort would give third, first, second.
    Rows equal{{"first", "2"}, {"second", "2"}, {"third", "1"}};
    sortResponseRows(equal, 1);
    EXPECT_EQ(equal, (Rows{{"third", "1"}, {"second", "2"}, {"first", "2"}}));
    Rows missing{{"a", "3"}, {"b", "NA"}};
    sortResponseRows(missing, 1);
    EXPECT_EQ(missing[0][0], "b");  // a text without a number counts 0
}

TEST(OptimumData, ReactionClassesOfShownSpeciesWithCover) {
    // Halves round to the even class, so 5.5 goes to 6 and 4.5 to 4. An x has no class, and 10
    // lies outside the classes 1 to 9.
    std::vector<test::TestSpecies> species{{"half up", 6, "", {"", "", "", "", "5.5"}},
                                           {"half down", 6, "", {"", "", "", "", "4.5"}},
                                           {"x value", 6, "", {"", "", "", "", "x"}},
                                           {"ten", 6, "", {"", "", "", "", "10"}},
                                           {"deleted", 6, "", {"", "", "", "", "3"}}};
    std::vector<Occurrence> cells;
    for (std::int32_t s = 1; s <= 5; ++s) cells.push_back({s, 1, 5});
    for (int k = 0; k < 45; ++k) species.push_back({"many " + std::to_string(k), 6, "", {"", "", "", "", "2"}});
    for (std::int32_t s = 6; s <= 50; ++s) cells.push_back({s, 2, 5});
    Table t = test::indicatorTable(species, 3, cells);
    // Row 5 ("deleted") becomes a formally deleted row: moved past the shown ones.
    std::swap(t.speciesRecords[5], t.speciesRecords[50]);
    // The row lookup by id has to follow the swap. Species 50 now sits in row 5 and remains shown,
    // so relevé 2 keeps its 45 species, while species 5 in row 50 falls out once 49 rows are
    // shown.
    t.speciesRowById[ix(t.speciesRecords[5].id)] = 5;
    t.speciesRowById[ix(t.speciesRecords[50].id)] = 50;
    t.shownSpeciesCount = 49;
    t.releveOccurrences[3] = cell(1, 160);  // a code below 1 % counts nowhere

    const auto first = reactionClassCounts(t, 1);
    // The index is the class itself, so entry 0 is unused; the ones stand at 4 and 6.
    EXPECT_EQ(first, (std::array<int, 10>{0, 0, 0, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(reactionClassCounts(t, 3), (std::array<int, 10>{}));

    const std::vector<std::string> lines = splitTextLines(optimumDataText(t));
    // One title line, one gradient line and one line for each of the three relevés, the empty one
    // included.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 30), "Gradient of Soil Reaction;1;1;");
    // Nine classes of 40 trials make 360 fields, each a semicolon and one digit: 720 characters.
    EXPECT_EQ(lines[1].size(), std::string("Gradient of Soil Reaction").size() + 720);
    // Relevé 2 holds 45 shown species of class 2: all 40 trials of the class are ones.
    std::string expected;
    for (int c = 1; c <= 9; ++c)
        for (int j = 1; j <= 40; ++j) expected += c == 2 ? ";1" : ";0";
    EXPECT_EQ(lines[3].substr(lines[3].find(';')), expected);
    expected.clear();
    // A class with one species has a one in its first trial and zeros in the other 39; the ones
    // come first.
    for (int c = 1; c <= 9; ++c)
        for (int j = 1; j <= 40; ++j) expected += (c == 4 || c == 6) && j == 1 ? ";1" : ";0";
    EXPECT_EQ(lines[2].substr(lines[2].find(';')), expected);
    EXPECT_TRUE(anyReactionValue(t));
}

TEST(OptimumData, ClassesOneToNineAndNoOthers) {
    const std::vector<test::TestSpecies> species{{"nine", 6, "", {"", "", "", "", "9"}},
                                                 {"nine and a half", 6, "", {"", "", "", "", "9.5"}},
                                                 {"one", 6, "", {"", "", "", "", "1"}},
                                                 {"a half", 6, "", {"", "", "", "", "0.5"}}};
    Table t = test::indicatorTable(species, 2, {{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {4, 1, 5}, {1, 2, 5}});
    // 9.5 rounds to 10 and 0.5 to 0, and both are dropped; neither is pulled in to the nearest
    // class or counted in entry 0.
    EXPECT_EQ(reactionClassCounts(t, 1), (std::array<int, 10>{0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    const std::vector<std::string> lines = splitTextLines(optimumDataText(t));
    ASSERT_GE(lines.size(), 4u);
    std::string expected;
    for (int c = 1; c <= 9; ++c)
        for (int j = 1; j <= 40; ++j) expected += (c == 1 || c == 9) && j == 1 ? ";1" : ";0";
    EXPECT_EQ(lines[2].substr(lines[2].find(';')), expected);
    // Relevé 2 holds only the class 9 species.
    EXPECT_EQ(lines[3].substr(lines[3].find(';') + 8 * 80, 4), ";1;0");
    // A table whose only reaction value is 9 has one.
    Table nineOnly = test::indicatorTable({species[0], species[1]}, 1, {{1, 1, 5}});
    EXPECT_TRUE(anyReactionValue(nineOnly));
    // The codes are stored by species id, not by row, so the row's id is looked up first. With
    // both species at 9.5 no value falls in a class from 1 to 9.
    nineOnly.speciesIndicatorValues[ix(nineOnly.speciesRecords[1].id)][5] = indicatorFromText("9.5");
    EXPECT_FALSE(anyReactionValue(nineOnly));
}

}  // namespace
}  // namespace kavro
