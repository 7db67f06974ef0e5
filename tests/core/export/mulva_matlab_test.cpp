/*
 * Compares the text of two table exports with expected bytes: the MULVA file, with its head, coded
 * relevé records and species labels, and the MATLAB file, a matrix of covers split by tabs. The
 * writers take a table and a colour index and keep the columns of that colour; written() hands
 * back what they put into the sink. MULVA records follow relevé IDs, while MATLAB columns follow
 * the display.
 */
#include <gtest/gtest.h>

#include "core/export/mulva_matlab.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;
using test::saved;
using test::written;

const std::string kMulvaHead =
    "N  Short comment\r\n"
    "\r\n"
    ".123456789\r\n"
    " 0.000000E+00 0.100000E+01 0.200000E+01 0.300000E+01 0.400000E+01\r\n"
    " 0.500000E+01 0.600000E+01 0.700000E+01 0.800000E+01 0.900000E+01\r\n";

TEST(MulvaFile, RedRelevesOfTheFixture) {
    ExchangeTable f;
    Table& t = f.state.table;
    // A stale map of columns must not matter: the export builds its own.
    std::fill(t.releveColumnById.begin(), t.releveColumnById.end(), 3);
    // Shown species in ID order: 1, 2, 4, 6 (the deleted 3 has ID within 1..5, the group row is left out).
    EXPECT_EQ(written([&](TextSink& o) { writeMulvaFile(t, 1, o); }),
              "  7501     1     3     4     0    10     1     0\r\n" + kMulvaHead +
                  "     1\r\n65.3\r\n"
                  "     2\r\n.19.\r\n"
                  "     3\r\n178.\r\n"
                  "     1Quercus robur<1>     1\r\n"
                  "     2Poa annua<6>     2\r\n"
                  "     3Ranunculus aconitifolius B\xECl\xE1<6>     4\r\n"
                  "     4(S) Carex nigra<6>     6\r\n");
    // No column has colour 5: both counts fall to 0 and the file ends after the head, without
    // species labels.
    EXPECT_EQ(written([&](TextSink& o) { writeMulvaFile(t, 5, o); }),
              "  7501     1     0     0     0    10     1     0\r\n" + kMulvaHead);
}

TEST(MulvaFile, PresenceAbsenceAndPercentageScales) {
    ExchangeTable f;
    const Table& t = f.state.table;
    const std::string labels =
        "     1Quercus robur<1>     1\r\n"
        "     2Poa annua<6>     2\r\n"
        "     3Ranunculus aconitifolius B\xECl\xE1<6>     4\r\n"
        "     4(S) Carex nigra<6>     6\r\n";
    std::vector<std::int32_t> ids;
    EXPECT_EQ(written([&](TextSink& o) { writeMulvaFile(t, 1, o, {}, MulvaScale::PresenceAbsence, &ids); }),
              "  7501     1     3     4     0     2     1     0\r\n"
              "N  Short comment\r\n\r\n.1\r\n 0.000000E+00 0.100000E+01\r\n"
              "     1\r\n11.1\r\n     2\r\n.11.\r\n     3\r\n111.\r\n" +
                  labels);
    // Records in relevé-ID order, whatever the columns show.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
    // The covers of the red relevés' species: 0 (absent), 1, 3, 5, 25, 40, 75 and 95, coded from "."; the
    // group row's share codes add none.
    EXPECT_EQ(written([&](TextSink& o) { writeMulvaFile(t, 1, o, {}, MulvaScale::Percentage); }),
              "  7501     1     3     4     0     8     1     0\r\n"
              "N  Short comment\r\n\r\n./012345\r\n"
              "0.000000E+00 1.000000E+00 3.000000E+00 5.000000E+00 2.500000E+01 \r\n"
              "4.000000E+01 7.500000E+01 9.500000E+01 \r\n"
              "     1\r\n21.0\r\n     2\r\n./5.\r\n     3\r\n/34.\r\n" +
                  labels);
}

TEST(MulvaFile, OrdinalCodes) {
    // The cases sit at the edges of the cover classes: 14 still gives 5 and 15 already 6. A
    // negative cell, as in a group row, counts as absent.
    const std::pair<int, char> cases[] = {{0, '.'}, {1, '1'}, {4, '4'}, {5, '5'}, {14, '5'}, {15, '6'}, {25, '6'},
                                          {26, '7'}, {50, '7'}, {51, '8'}, {75, '8'}, {76, '9'}, {95, '9'}, {-40, '.'}};
    for (const auto& [cover, code] : cases) EXPECT_EQ(mulvaOrdinalCode(cover), code) << cover;
}

TEST(MulvaFile, CodeStringsAreCutAtEightyCharacters) {
    for (const int n : {80, 81}) {
        Table t;
        std::vector<Occurrence> cells;
        for (int s = 1; s <= n; ++s) cells.push_back({s, 1, 5});
        fillTable(t, n, 2, cells);
        const std::vector<std::string> lines = splitTextLines(written([&](TextSink& o) { writeMulvaFile(t, 0, o); }));
        // Relevé 2 holds none of the species: dots only.
        EXPECT_EQ(lines[7], std::string(80, '5'));
        EXPECT_EQ(lines[8], n == 80 ? "     2" : "5");
        EXPECT_EQ(lines[n == 80 ? 9 : 10], std::string(80, '.'));
        if (n == 81) {
            EXPECT_EQ(lines[11], ".");
        }
    }
}

TEST(MatlabFile, RedColumnsInDisplayOrder) {
    ExchangeTable f;
    EXPECT_EQ(written([&](TextSink& o) { writeMatlabFile(f.state.table, 1, o); }),
              "0\t25\t1\t\r\n"
              "1\t5\t40\t\r\n"
              "0\t3\t0\t\r\n"
              "95\t0\t75\t\r\n"
              "0\t0\t0\t\r\n");
    EXPECT_EQ(written([&](TextSink& o) { writeMatlabFile(f.state.table, 5, o); }), "\r\n\r\n\r\n\r\n\r\n");
}

TEST(MatlabFile, ReadByRDelim) {
    ExchangeTable f;
    test::ExchangeFolder folder;
    const std::string path =
        saved(folder, "ml.txt", written([&](TextSink& o) { writeMatlabFile(f.state.table, 1, o); }));
    // The tab that ends a row makes read.delim see a fourth, empty column, which [, 1:3] drops. R
    // stores matrices by column, so t() is needed to print row by row.
    const auto out = test::runRscript(folder.file("ml.R"), "m <- read.delim('" + path +
                                                               "', header = FALSE)[, 1:3]\n"
                                                               "cat(dim(m), '\\n'); cat(t(as.matrix(m)), '\\n')\n");
    if (!out) GTEST_SKIP() << "Rscript is not installed";
    EXPECT_EQ(*out, "5 3 \n0 25 1 1 5 40 0 3 0 95 0 75 0 0 0 \n");
}

}  // namespace
}  // namespace kavro
