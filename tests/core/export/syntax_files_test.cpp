/*
 * Checks the files written for SYN-TAX 2000 and SYN-TAX 5. syntaxSpeciesIds picks the species
 * once, and the matrix and label writers take that same list, so that rows and labels stay in
 * step. Relevés are written in ID order in the matrix as well as in the label files. The last test
 * has R read the matrix back.
 */
#include <gtest/gtest.h>

#include "core/export/syntax_files.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;
using test::saved;
using test::written;

TEST(SyntaxFiles, SyntaxTwoThousandOfTheFixture) {
    ExchangeTable f;
    const Table& t = f.state.table;
    // A deleted species drops out, but the group row with ID 5 keeps its place and gives a row of
    // zeros, so matrix and labels both count five.
    const std::vector<std::int32_t> species = syntaxSpeciesIds(t);
    // The deleted species 3 is left out; the group row's share codes are no covers.
    EXPECT_EQ(species, (std::vector<std::int32_t>{1, 2, 4, 5, 6}));
    // With true as the third argument the matrix is preceded by a line naming the table and by the
    // counts of species and relevés.
    EXPECT_EQ(written([&](TextSink& o) { writeSyntaxMatrix(t, species, true, "/data/meadows.zmb", o); }),
              "KAVRO export file from /data/meadows.zmb\r\n"
              " 5  4 \r\n"
              " 25  0  50  1 \r\n"
              " 5  1  0  40 \r\n"
              " 0  95  0  75 \r\n"
              " 0  0  0  0 \r\n"
              " 3  0  2  0 \r\n");
    // Relevé IDs in order, whatever the columns show.
    EXPECT_EQ(written([&](TextSink& o) { writeSyntaxReleveLabels(t, o); }),
              " 4 \r\n 101 \r\n 102 \r\n 815 \r\n 999 \r\n");
    EXPECT_EQ(written([&](TextSink& o) { writeSyntaxSpeciesLabels(t, species, o); }),
              " 5 \r\nQUERROB1\r\nPOA ANN6\r\nRANUACO6\r\n### GRO0\r\nS/CARNI6\r\n");
}

TEST(SyntaxFiles, SyntaxFiveOfTheFixture) {
    ExchangeTable f;
    const Table& t = f.state.table;
    const std::vector<std::int32_t> species = syntaxSpeciesIds(t);
    EXPECT_EQ(written([&](TextSink& o) { writeSyntax5Info(t, species.size(), o); }),
              "Numbers of columns : 5      (Species)\r\n"
              "Numbers of rows    : 4      (Releves)\r\n"
              "\r\n"
              "Cover values: Percentage\r\n");
    // With false neither of these lines is written: the first 16 characters are already the row of
    // species 1, 14 for its four values and two for the line end.
    EXPECT_EQ(written([&](TextSink& o) { writeSyntaxMatrix(t, species, false, "", o); }).substr(0, 16),
              " 25  0  50  1 \r\n");
    EXPECT_EQ(written([&](TextSink& o) { writeSyntax5Releves(t, o); }), "     101     102     815     999");
    EXPECT_EQ(written([&](TextSink& o) { writeSyntax5Species(t, species, o); }),
              "QUERROB1POA ANN6RANUACO6### GRO0S/CARNI6\r\n");
}

TEST(SyntaxFiles, TenFieldsToALine) {
    struct Case {
        int count;
        const char* releveTail;   // what follows the first 80 characters of releves.syn
        const char* speciesTail;  // what follows the first ten labels of species.syn
    } cases[] = {{10, "\r\n", "\r\n\r\n"}, {11, "\r\n      11", "\r\nSPEC116\r\n"}};
    // Both writers break the line after the tenth field. The species writer adds a line end of its
    // own at the close, so exactly ten labels leave an empty line, while the relevé writer adds
    // none and 11 relevés end without one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Table t;
        fillTable(t, c.count, c.count, {});
        const std::string releves = written([&](TextSink& o) { writeSyntax5Releves(t, o); });
        EXPECT_EQ(releves.substr(0, 8), "       1");
        EXPECT_EQ(releves.substr(80), c.releveTail);
        // Nine labels of six characters and one of seven make a first line of 61, so the tail is
        // found by its line end and not at a fixed place as for the relevés, whose ten fields of
        // eight make 80.
        const std::string species = written([&](TextSink& o) { writeSyntax5Species(t, syntaxSpeciesIds(t), o); });
        // Labels of "Species 1".. are not padded: SPEC16 .. SPEC106.
        EXPECT_EQ(species.substr(species.find("\r\n")), c.speciesTail);
    }
    Table t;
    fillTable(t, 1, 1, {});
    t.releveNumbers[1].sourceNumber = -42;
    EXPECT_EQ(written([&](TextSink& o) { writeSyntax5Releves(t, o); }), "     -42");
}

TEST(SyntaxFiles, MatrixReadByRTable) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const Table& t = f.state.table;
    const std::string path = saved(folder, "matrix.dat", written([&](TextSink& o) {
                                       writeSyntaxMatrix(t, syntaxSpeciesIds(t), true, "/data/meadows.zmb", o);
                                   }));
    // Columns are relevé IDs 1..4; rows the exported species in ID order.
    const auto out = test::runRscript(folder.file("m.R"), "m <- read.table('" + path +
                                                              "', skip = 2)\n"
                                                              "cat(dim(m), '\\n'); cat(t(as.matrix(m)), '\\n')\n");
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    // The numbers are those of the fixture's matrix above, row by row: the two blanks between
    // values count as one separator for read.table.
    EXPECT_EQ(*out, "5 4 \n25 0 50 1 5 1 0 40 0 95 0 75 0 0 0 0 3 0 2 0 \n");
}

}  // namespace
}  // namespace kavro
