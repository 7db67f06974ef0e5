/*
 * Checks the relevé lists for a species and for a colour, each built once from a table and given
 * as clipboard text, panel lines and, for the species list, an RTF block. The species list takes
 * its rows in the order of the species' packed cells, while the colour list walks the relevé
 * columns. Both start from a small table whose column order differs from its ID order, so a lookup
 * by the wrong index shows up in the expected texts.
 */
#include "core/selection/releve_lists.h"

#include <gtest/gtest.h>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro {
namespace {

// Three relevés (source numbers 317, 4410, 52) with short headers; the
// species "Carex davalliana Sm. – Čechy" in relevés 3 and 1 (cells in that
// order), relevé columns moved so that relevé 3 stands first.
Table listTable() {
    // Numbers and colours are indexed by column, short headers by relevé ID: column 1 shows relevé
    // 3, whose header is shortHeaderValues[3], the empty one.
    Table t(10, 10);
    t.releveCount = 3;
    t.speciesRowCount = t.shownSpeciesCount = 1;
    t.releveNumbers[1] = {3, 52};
    t.releveNumbers[2] = {1, 317};
    t.releveNumbers[3] = {2, 4410};
    t.releveColours[1] = {0, 1};
    t.releveColours[3] = {0, 1};
    t.shortHeaderValues[1] = "  12a ";
    t.shortHeaderValues[2] = "{x}";
    t.shortHeaderValues[3] = "";
    // The e and c are written as escapes because a hex escape takes in every hex digit that
    // follows it; the h ends the last one.
    t.speciesRecords[1] = {7, "Carex davalliana Sm. \x96 \xC8\x65\x63hy", 1};
    t.speciesOccurrences[1] = cell(3, 255) + cell(1, 161);
    return t;
}

TEST(ReleveLists, TheSpeciesListFollowsItsCellsInThreeForms) {
    const ReleveList list = speciesReleveList(listTable(), 1);
    const std::string rule(55, '_');
    // The clipboard parts its fields with tabs and trims the short header, so "  12a " gives 12a
    // and an empty header leaves two tabs in a row.
    EXPECT_EQ(list.clipboard, "      CAREX DAVALLIANA SM. \x96 \xC8" "ECHY\n" + rule +
                                  "\n\n   Table    Turboveg  Short head  Cover\n\n3\t52\t\t95\n1\t317\t12a\t1\n\n");
    // The panel has no tabs: the fields are right-aligned in widths of 8, 11, 12 and 7 characters.
    const std::vector<std::string> panel = {"    ",
                                            "      CAREX DAVALLIANA SM. \x96 \xC8" "ECHY",
                                            rule,
                                            "    ",
                                            "   Table  Turboveg  Short head  Cover",
                                            "    ",
                                            "       3         52                 95",
                                            "       1        317         12a      1"};
    EXPECT_EQ(list.panelLines, panel);
    // The RTF block keeps the name's own case, where the other two forms use capitals, and writes
    // bytes above 127 as \'xx.
    EXPECT_EQ(list.rtf,
              "{\\b\\fs14  \\par}{\\b\\fs14  \\par}\r\n"
              "{\\b\\fs14\\ul List of relev\\'e9s for species }{\\b\\fs14\\i\\ul Carex davalliana Sm. \\'96 \\'c8"
              "echy \\par}\r\n{\\b\\fs14  \\par}\r\n{\\fs14 3\t52\t\t95 \\par}\r\n{\\fs14 1\t317\t12a\t1 \\par}\r\n"
              "{\\b\\fs14  \\par}\r\n");
}

// A short header from a file cannot add RTF control words.
TEST(ReleveLists, DataTextsAreEscapedInTheRtfBlock) {
    Table t = listTable();
    t.speciesRecords[1].name = "Poa {\\b1} annua";
    t.shortHeaderValues[1] = "a\\par}";
    const ReleveList list = speciesReleveList(t, 1);
    EXPECT_NE(list.rtf.find("Poa \\{\\\\b1\\} annua"), std::string::npos);
    // Relevé 3 still has an empty header, since the changed one belongs to relevé 1.
    EXPECT_NE(list.rtf.find("\t52\t\t95"), std::string::npos);
    EXPECT_NE(list.rtf.find("\t317\ta\\\\par\\}\t1"), std::string::npos);
}

TEST(ReleveLists, LongListsAreNotCut) {
    Table t(3000, 10);
    t.releveCount = 2500;
    t.speciesRowCount = t.shownSpeciesCount = 1;
    t.speciesRecords[1] = {1, "Poa annua", 1};
    for (std::int32_t c = 1; c <= 2500; ++c) {
        t.releveNumbers[static_cast<std::size_t>(c)] = {c, c};
        t.speciesOccurrences[1] += cell(c, 170);
    }
    const ReleveList list = speciesReleveList(t, 1);
    // Six heading lines come before the rows, and the last relevé must still be there in full.
    EXPECT_EQ(list.panelLines.size(), 6u + 2500u);
    EXPECT_EQ(list.panelLines.back(), "    2500       2500                 10");
}

TEST(ReleveLists, TheColourListFollowsTheColumns) {
    const ReleveList list = colourReleveList(listTable(), 1, "sea-green");
    const std::string rule(55, '_');
    // Colour 1 is on columns 1 and 3, which show relevés 3 and 2, hence that order; relevé 1 in
    // column 2 is left out.
    EXPECT_EQ(list.clipboard,
              "      GROUP: SEA-GREEN RELEV\xC9S\n" + rule + "\n\n   Table    Turboveg  Short head\n\n3\t52\t\n2\t4410\t{x}\n\n");
    EXPECT_EQ(list.panelLines[1], "    GROUP: SEA-GREEN RELEV\xC9S");
    EXPECT_EQ(list.panelLines[4], "      Table       Turboveg    Short head");
    EXPECT_EQ(list.panelLines[6], "       3         52            ");
    EXPECT_EQ(list.panelLines[7], "       2       4410         {x}");
    // With no relevé of the colour the six heading lines stay, and the clipboard keeps its closing
    // newline.
    const ReleveList none = colourReleveList(Table(5, 5), 3, "yellow");
    EXPECT_EQ(none.panelLines.size(), 6u);
    EXPECT_TRUE(none.clipboard.ends_with("Short head\n\n\n"));
}

}  // namespace
}  // namespace kavro
