/*
 * Checks the two DELMORA text formats in both directions: the result file, a matrix of scores with
 * a line per number of clusters and a column per parameter set, and the parameter file, a list of
 * sets of eleven lines each. Writers turn values into text; readers give back either a staged
 * value or an error with a problem and a line, so ok() is asked before either is used. Both
 * readers also respell older distance names in the descriptions, which has to hold through
 * reading, writing and reading again.
 */
#include "core/formats/delmora_files.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

// Three lines of scores for two sets, used both as input for the writer and as the expected result
// of reading back.
DelmoraResult twoSets() {
    DelmoraResult r;
    r.tablePath = "/data/v1.2/meadows.zmb";
    r.title = kDelmoraExternalTitle;
    r.variableLine = "Name of external variable: ALTITUDE";
    r.descriptions = {"Transf.: Log   Clus.: 5   Dist.: Jaccard   Method: Median",
                      "Transf.: Power (0.5)   Clus.: 5   Dist.: Sorensen (Bray-Curtis)   Method: Flexible Beta (-0.25)"};
    // The outer index is the number of clusters less 2, the inner one the parameter set. The
    // values bring out the special forms: a negative score, one small enough for an exponent, a
    // missing one, a plain zero and one with nine decimals.
    r.scores = {{0.25, -0.5}, {1e-9, std::nullopt}, {0.0, -0.987654321}};
    return r;
}

TEST(DelmoraResultFile, Layout) {
    EXPECT_EQ(delmoraResultText(twoSets(), "\r\n"),
              "/data/v1.2/meadows.zmb\r\n"
              "Optimisation of CA by external environmental data\r\n"
              "Name of external variable: ALTITUDE\r\n"
              "\r\n"
              "\tTransf.: Log   Clus.: 5   Dist.: Jaccard   Method: Median\t"
              "Transf.: Power (0.5)   Clus.: 5   Dist.: Sorensen (Bray-Curtis)   Method: Flexible Beta (-0.25)\t\r\n"
              "2\t.25\t-.5\t\r\n"
              "3\t1E-09\t\t\r\n"
              "4\t0\t-.987654321\t\r\n");
    EXPECT_EQ(delmoraResultText(twoSets(), "\n").find('\r'), std::string::npos);
}

TEST(DelmoraResultFile, ReadsBackWhatItWrites) {
    const DelmoraResult written = twoSets();
    // As the file holds it: one more line end after the text.
    const auto read = readDelmoraResult(delmoraResultText(written, "\r\n") + "\r\n");
    // The text after << is evaluated only when the check fails, which is when there is an error to
    // read. ASSERT also leaves the test there, before staged is used.
    ASSERT_TRUE(read.ok()) << read.error->problem;
    const DelmoraResult& r = *read.staged;
    EXPECT_EQ(r.tablePath, written.tablePath);
    // The name is what follows the colon, with its blank.
    EXPECT_EQ(r.variableName(), " ALTITUDE");
    EXPECT_EQ(r.descriptions, written.descriptions);
    EXPECT_EQ(r.scores, written.scores);
    // The first line of scores is for 2 clusters, so three lines reach up to 4.
    EXPECT_EQ(r.largestClusterCount(), 4);
    // Line ends of any kind.
    const auto lf = readDelmoraResult(delmoraResultText(written, "\n"));
    ASSERT_TRUE(lf.ok());
    EXPECT_EQ(lf.staged->scores, written.scores);
}

TEST(DelmoraResultFile, RefusesFilesItCannotShow) {
    const std::string head = "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tA\tB\t\r\n";
    std::string manySets = "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\t";
    for (int s = 0; s < 1000; ++s) manySets += "S\t";
    manySets += "\r\n2\t1\t\r\n";
    // Here problem is a piece of the expected message, so the rest of its wording may change.
    // Lines count from 1; a file without scores has no line to blame and reports 0. A file that
    // breaks off in its head reports the last line it has.
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
        std::int64_t line;
    } cases[] = {
        {"four lines", "/t.zmb\r\ntitle\r\nName: x\r\n\r\n", "five head lines", 4},
        {"no tab list", "/t.zmb\r\ntitle\r\nName: x\r\n\r\nA\tB\t\r\n2\t1\t2\t\r\n", "list of parameter sets", 5},
        {"1000 sets", manySets, "more than the 999", 5},
        {"no data", head + "\r\n", "no line of scores", 0},
        {"wrong count", head + "3\t1\t.2\t\r\n", "should begin with 2", 6},
        {"blank between", head + "2\t1\t.2\t\r\n\r\n3\t1\t.2\t\r\n", "blank line", 7},
        {"text score", head + "2\t1\tabc\t\r\n", "which is no number", 6},
        {"missing value", head + "2\t1\r\n", "holds 1 of the 2 values", 6},
        {"extra value", head + "2\t1\t.2\t.3\t\r\n", "after the last parameter set", 6},
        // Scores lie within -1..1; the largest double would make the chart's scale infinite.
        {"huge score", head + "2\t.5\t.5\t\r\n3\t1.7e308\t.5\t\r\n", "\"1.7e308\" in field 2, outside -1 to 1", 7},
        {"above one", head + "2\t.5\t1.0000001\t\r\n", "\"1.0000001\" in field 3, outside -1 to 1", 6},
        {"below minus one", head + "2\t-1.5\t.5\t\r\n", "outside -1 to 1", 6},
        {"beyond double", head + "2\t1e999\t.5\t\r\n", "which is no number", 6},
        // A set's number of clusters as its description names it: run with 2 clusters, it scored 2 only.
        {"clusters as text",
         "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tA\tTransf.: Log   Clus.: abc   Dist.: Jaccard   "
         "Method: Median\t\r\n2\t1\t.2\t\r\n",
         "\"abc\" where the number of clusters of parameter set 2, a whole number of at least 2", 5},
        {"one cluster", "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tTransf.: Log   Clus.: 1   Dist.: Jaccard\t\r\n2\t1\t\r\n",
         "\"1\" where the number of clusters of parameter set 1", 5},
        {"no clusters", "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tTransf.: Log   Clus.:    Dist.: Jaccard\t\r\n2\t1\t\r\n",
         "\"\" where the number of clusters", 5},
        {"clusters in part", "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tClus.: 2.5\t\r\n2\t1\t\r\n", "\"2.5\" where", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readDelmoraResult(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error->problem.find(c.problem), std::string::npos) << read.error->problem;
        EXPECT_EQ(read.error->line, c.line);
    }
    // The ends of the range are scores.
    const auto ends = readDelmoraResult(head + "2\t-1\t1\t\r\n");
    ASSERT_TRUE(ends.ok()) << ends.error->problem;
    EXPECT_EQ(ends.staged->scores[0], (std::vector<std::optional<double>>{-1.0, 1.0}));
    // Two clusters are a number of clusters, written as the box held it.
    const auto two = readDelmoraResult(
        "/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tTransf.: Log   Clus.: 2   Dist.: Jaccard\t"
        "Transf.: Log   Clus.:  12    Dist.: Jaccard\t\r\n2\t1\t1\t\r\n");
    // Blanks around the number are allowed, as in "  12 ". A set of 12 clusters is also accepted
    // with a single line of scores: the reader does not ask for a line for each number up to 12.
    EXPECT_TRUE(two.ok()) << two.error->problem;
}

// Which criterion scored the sets: the title or the variable line tells it, either alone.
TEST(DelmoraResultFile, EitherHeadLineMarksTheInternalCriterion) {
    // The title must match as a whole, since one that merely begins alike does not count. The
    // variable line is taken more loosely: "Name of internal variable: fidelity" is enough,
    // whatever name follows.
    struct Case {
        const char* name;
        const char* title;
        const char* variableLine;
        bool internal;
    } cases[] = {
        {"both", kDelmoraInternalTitle, kDelmoraInternalVariable, true},
        {"title alone", kDelmoraInternalTitle, "Name of external variable: ALTITUDE", true},
        {"variable line alone", kDelmoraExternalTitle, "Name of internal variable: Average positive fidelity score",
         true},
        {"variable line of another wording", "DELMORA", "Name of internal variable: fidelity", true},
        {"neither", kDelmoraExternalTitle, "Name of external variable: ALTITUDE", false},
        {"a title that only begins alike", "Optimisation of CA by internal parameters, 2", "Name: x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readDelmoraResult(std::string("/t.zmb\r\n") + c.title + "\r\n" + c.variableLine +
                                            "\r\n\r\n\tA\t\r\n2\t.5\t\r\n3\t.25\t\r\n");
        ASSERT_TRUE(read.ok()) << read.error->problem;
        EXPECT_EQ(read.staged->internalCriterion(), c.internal);
        // The caption must follow the same decision, or a chart could show internal scores under
        // the external heading.
        EXPECT_EQ(read.staged->criterionCaption(), c.internal ? kDelmoraInternalCaption : kDelmoraExternalCaption);
    }
}

TEST(ParameterSetFile, OneSetIsTwelveLinesAndReadsBackTheSame) {
    DelmoraParameterSet set;
    set.description = "Transf.: Pseudosp. (0 5 25)   Clus.: 7   Dist.: Jaccard   Method: Median";
    // One string for each of the ten lines behind the description. As the refusals below show,
    // they begin with transformation, its power, number of clusters, distance and method. The
    // blanks in " 1 " belong to the value, and unused fields stay as empty lines, because a set is
    // recognised by its count of lines alone.
    set.fields = {" 1 ", "0 5 25", "7", " 2 ", " 2 ", "", "", "", "", ""};
    const std::string text = delmoraParametersText({set});
    EXPECT_EQ(text, "PAR file\r\n" + set.description + "\r\n 1 \r\n0 5 25\r\n7\r\n 2 \r\n 2 \r\n\r\n\r\n\r\n\r\n\r\n");
    const auto read = readDelmoraParameters(text);
    ASSERT_TRUE(read.ok()) << read.error->problem;
    ASSERT_EQ(read.staged->size(), 1u);
    // Comparing the text instead of the fields also shows that blanks and empty lines survive the
    // way through the reader.
    EXPECT_EQ(delmoraParametersText(*read.staged), text);
}

// An editor may save a list as UTF-8 behind a byte order mark: it is the
// same list.
TEST(ParameterSetFile, AListSavedAsUtf8ReadsAsTheSameSets) {
    const std::string fields = " 0 \r\n0.5\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n";
    // The mark stands before "PAR file", so it has to go before the first line is compared. The
    // two bytes C3 A4 are one letter in UTF-8 and must come back as the single byte E4, the form
    // the program's other texts have.
    const auto read = readDelmoraParameters("\xEF\xBB\xBFPAR file\r\nM\xC3\xA4hwiesen\r\n" + fields);
    ASSERT_TRUE(read.ok()) << read.error->problem << read.error->where();
    ASSERT_EQ(read.staged->size(), 1u);
    EXPECT_EQ(read.staged->at(0).description, "M\xE4hwiesen");
    EXPECT_EQ(read.staged->at(0).fields[2], "5");
}

// Lists written before the distances were respelled still read; they come
// back, and are saved, with today's spelling. Other texts stay as they are.
TEST(ParameterSetFile, AnOlderSpellingOfTheDistanceStillReads) {
    const std::string fields = " 0 \r\n0.5\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n";
    // The first two descriptions hold the old names as a distance field, with "Dist.: " in front
    // and three blanks behind. The third has the same words in running text, which belongs to the
    // user and must not change.
    const std::string old = "PAR file\r\n"
                            "Transf.: Power (0.5)   Clus.: 5   Dist.: Sorensen (Bay-Curtis)   Method: Median\r\n" +
                            fields +
                            "Transf.: Log   Clus.: 5   Dist.: Corellation   Method: Median\r\n" + fields +
                            "Bay-Curtis and Corellation as typed\r\n" + fields;
    const auto read = readDelmoraParameters(old);
    ASSERT_TRUE(read.ok()) << read.error->problem;
    ASSERT_EQ(read.staged->size(), 3u);
    EXPECT_EQ((*read.staged)[0].description,
              "Transf.: Power (0.5)   Clus.: 5   Dist.: Sorensen (Bray-Curtis)   Method: Median");
    EXPECT_EQ((*read.staged)[1].description, "Transf.: Log   Clus.: 5   Dist.: Correlation   Method: Median");
    EXPECT_EQ((*read.staged)[2].description, "Bay-Curtis and Corellation as typed");
    const std::string saved = delmoraParametersText(*read.staged);
    // The bracket and the blanks are part of the search because the third description still holds
    // "Bay-Curtis", followed by other text. "Bray-Curtis)" does not match either.
    EXPECT_EQ(saved.find("Bay-Curtis)   "), std::string::npos);
    EXPECT_EQ(readDelmoraParameters(saved).staged->at(1).description, (*read.staged)[1].description);

    // A result file of such sets shows them respelled too.
    const auto result = readDelmoraResult("/t.zmb\r\ntitle\r\nName: x\r\n\r\n\tTransf.: Log   Clus.: 5   "
                                          "Dist.: Corellation   Method: Median\t\r\n2\t.5\t\r\n");
    ASSERT_TRUE(result.ok()) << result.error->problem;
    EXPECT_EQ(result.staged->descriptions[0], "Transf.: Log   Clus.: 5   Dist.: Correlation   Method: Median");
}

// An old spelling that stands twice is respelled at both places, so that a
// file read, written and read again keeps its descriptions.
TEST(ParameterSetFile, AnOlderSpellingIsRespelledAtEveryPlace) {
    // In the second case the three blanks that end the first field are also those before the next
    // "Dist.:". A search that went on behind them and wanted blanks in front would pass over the
    // second field. In the last case the second name ends the text with no blanks behind it, so it
    // does not count as a field and keeps its spelling.
    struct Case {
        const char* name;
        const char* old;
        const char* now;
    } cases[] = {
        {"twice apart", "Transf.: Log   Dist.: Corellation   Method: Median   Dist.: Corellation   x",
         "Transf.: Log   Dist.: Correlation   Method: Median   Dist.: Correlation   x"},
        {"twice sharing the blanks", "Transf.: Log   Dist.: Corellation   Dist.: Corellation   Method: Median",
         "Transf.: Log   Dist.: Correlation   Dist.: Correlation   Method: Median"},
        {"both names twice",
         "a   Dist.: Sorensen (Bay-Curtis)   Dist.: Corellation   Dist.: Sorensen (Bay-Curtis)   "
         "Dist.: Corellation   ",
         "a   Dist.: Sorensen (Bray-Curtis)   Dist.: Correlation   Dist.: Sorensen (Bray-Curtis)   "
         "Dist.: Correlation   "},
        {"once as a field, once as typed", "Clus.: 5   Dist.: Corellation   Dist.: Corellation",
         "Clus.: 5   Dist.: Correlation   Dist.: Corellation"},
    };
    const std::string fields = " 0 \r\n0.5\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readDelmoraParameters(std::string("PAR file\r\n") + c.old + "\r\n" + fields);
        ASSERT_TRUE(read.ok()) << read.error->problem;
        EXPECT_EQ(read.staged->at(0).description, c.now);
        // A second pass must change nothing more: the new names contain no old one, so the result
        // is stable.
        const auto again = readDelmoraParameters(delmoraParametersText(*read.staged));
        EXPECT_EQ(again.staged->at(0).description, c.now);
        // The same description as the only set of a result file: both readers must respell alike,
        // or a set would carry different names in the two files.
        const auto result =
            readDelmoraResult(std::string("/t.zmb\r\ntitle\r\nName: x\r\n\r\n\t") + c.old + "\t\r\n2\t.5\t\r\n");
        ASSERT_TRUE(result.ok()) << result.error->problem;
        EXPECT_EQ(result.staged->descriptions[0], c.now);
    }
}

TEST(ParameterSetFile, RefusalsNameTheLine) {
    const std::string set = "d\r\n 0 \r\n0.5\r\n5\r\n 3 \r\n 6 \r\n-0.25\r\n\r\n\r\n\r\n\r\n";
    std::string tooMany = "PAR file\r\n";
    // The <= is meant: it adds one set more than the limit. The refusal is expected at the first
    // line of that set, 1 + 100 * 11 + 1 = 1102.
    for (int s = 0; s <= kMaxDelmoraSets; ++s) tooMany += set;
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
        std::int64_t line;
    } cases[] = {
        {"first line", "PAR File\r\n" + set, kUnexpectedParFile, 1},
        {"empty", "", kUnexpectedParFile, 1},
        {"ends inside", "PAR file\r\n" + set + "d\r\n 0 \r\n", "ends inside the set", 13},
        {"transformation", "PAR file\r\nd\r\n 4 \r\n\r\n5\r\n 0 \r\n 0 \r\n\r\n\r\n\r\n\r\n\r\n", "0..3", 3},
        {"distance text", "PAR file\r\nd\r\n 0 \r\n\r\n5\r\n x \r\n 0 \r\n\r\n\r\n\r\n\r\n\r\n", "0..6", 6},
        {"method", "PAR file\r\nd\r\n 0 \r\n\r\n5\r\n 0 \r\n 8 \r\n\r\n\r\n\r\n\r\n\r\n", "0..7", 7},
        {"power text", "PAR file\r\nd\r\n 0 \r\nabc\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "\"abc\" where the power p", 4},
        {"negative power", "PAR file\r\nd\r\n 0 \r\n-0.5\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "at least 0", 4},
        {"no power", "PAR file\r\nd\r\n 0 \r\n\r\n5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "power p", 4},
        // The number of clusters: "abc" would have run with 2.
        {"clusters as text", "PAR file\r\nd\r\n 2 \r\n\r\nabc\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n",
         "\"abc\" where the number of clusters, a whole number of at least 2", 5},
        {"negative clusters", "PAR file\r\nd\r\n 2 \r\n\r\n-1\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "\"-1\"", 5},
        {"one cluster", "PAR file\r\nd\r\n 2 \r\n\r\n1\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "\"1\"", 5},
        {"no clusters", "PAR file\r\nd\r\n 2 \r\n\r\n\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "number of clusters", 5},
        {"part of a cluster", "PAR file\r\nd\r\n 2 \r\n\r\n2.5\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "\"2.5\"", 5},
        {"in the second set", "PAR file\r\n" + set + "d\r\n 2 \r\n\r\nx\r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n", "\"x\"",
         16},
        {"101 sets", tooMany, "more than 100", 1 + 100 * 11 + 1},
        {"blank before a set", "PAR file\r\n" + set + "\r\n" + set, "blank line", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readDelmoraParameters(c.text);
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error->problem.find(c.problem), std::string::npos) << read.error->problem;
        EXPECT_EQ(read.error->line, c.line);
    }
    // Blank lines after the last set are no set.
    const auto read = readDelmoraParameters("PAR file\n" + set + "\r\n\r\n");
    // The first line ends in a bare line feed and the others in a carriage return and line feed,
    // so mixed line ends are accepted too.
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.staged->size(), 1u);
    // The ends of the ranges: a power p of 0 (presence and absence), 2 clusters, blanks around.
    for (const char* power : {"0", " 0 ", "0.0"}) {
        SCOPED_TRACE(power);
        const auto ends = readDelmoraParameters(std::string("PAR file\r\nd\r\n 0 \r\n") + power +
                                                "\r\n 2 \r\n 0 \r\n 3 \r\n\r\n\r\n\r\n\r\n\r\n");
        ASSERT_TRUE(ends.ok()) << ends.error->problem;
        // The range is checked on the number, but the field keeps the text as written: " 0 " and
        // "0.0" are not brought to one form.
        EXPECT_EQ(ends.staged->at(0).fields[1], power);
        EXPECT_EQ(ends.staged->at(0).fields[2], " 2 ");
    }
}

}  // namespace
}  // namespace kavro
