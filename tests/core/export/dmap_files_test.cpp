/*
 * Checks the two texts that writeDmapFiles produces: points in numbered blocks, and a name line
 * for the groups. The coordinate fields are first found by name in the header layout, then
 * dmapPointLine cuts a record into degrees, minutes and seconds, and the group tests put such
 * lines into the expected blocks. The last test uses dmapPointLine as the reference for the
 * writer, so it proves that the two agree, while the fixed cases in PointLines prove that the
 * cutting itself is right.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/export/dmap_files.h"
#include "core/model/table_fill.h"
#include "core/synoptic/groups.h"
#include "exchange_fixture.h"
#include "r_script.h"

namespace kavro {
namespace {

using test::ExchangeTable;
using test::saved;
using test::written;

// Names match in any letter case. Field 0 is a placeholder, as fields count from 1. A width is the
// next field's start less its own, here 7 - 1 = 6, and for the last field 20 - 13 + 1 = 8.
TEST(DmapFiles, CoordinateFieldsAmongAllFields) {
    HeaderFieldTable l;
    l.fieldCount = 3;
    l.recordLength = 20;
    l.fields = {{}, {1, "latitude"}, {7, "Name"}, {13, "LONGITUDE"}};
    const auto f = findCoordinateFields(l);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->latitudeStart, 1);
    EXPECT_EQ(f->latitudeWidth, 6);
    EXPECT_EQ(f->longitudeStart, 13);
    EXPECT_EQ(f->longitudeWidth, 8);  // the last field runs to the record's end
    // A name that merely begins like the wanted one does not count, and one missing coordinate is
    // enough for no result.
    l.fields[3].name = "LONG";
    EXPECT_FALSE(findCoordinateFields(l));
}

TEST(DmapFiles, PointLines) {
    // The fields give 1-based start and width, latitude first. Six digits are cut 2-2-2 and seven
    // 3-2-2, after blanks around them are left out: "016251 " gives 01;62;51, but "0162510" gives
    // 016;25;10. A blank latitude keeps its place as blanks, and what follows the sixth digit in
    // "491234.5" is dropped.
    const CoordinateFields six7{7, 6, 13, 7};
    const CoordinateFields wide{1, 10, 11, 10};
    const struct {
        const char* record;
        CoordinateFields fields;
        const char* line;
    } cases[] = {
        {"000101491234016251 ", six7, "49;12;34+01;62;51"},
        {"0001014912340162510", six7, "49;12;34+016;25;10"},
        {"000101      0162510", six7, "  ;  ;  +016;25;10"},
        {"491234.5  162510    ", wide, "49;12;34+16;25;10"},
        {"1234530   0162510   ", wide, "123;45;30+016;25;10"},
    };
    for (const auto& c : cases) EXPECT_EQ(dmapPointLine(c.record, c.fields), c.line) << c.record;
}

TEST(DmapFiles, GroupsOfTheThreeCommands) {
    ExchangeTable f;
    Table& t = f.state.table;
    const CoordinateFields fields = *findCoordinateFields(test::headerLayout());
    // The point lines are named by relevé ID, while the table shows the relevés in the order 2, 1,
    // 3, 4.
    const std::string r1 = dmapPointLine(test::headerRecord(1), fields), r2 = dmapPointLine(test::headerRecord(2), fields),
                      r3 = dmapPointLine(test::headerRecord(3), fields), r4 = dmapPointLine(test::headerRecord(4), fields);
    EXPECT_EQ(r1, "49;12;36+016;25;10");
    // The header rows are cut to the coordinate ranges alone, and the sinks keep their text, so
    // both results can be read back as a pair.
    auto run = [&](const DmapOptions& o) {
        TextSink dis, nam;
        writeDmapFiles(t, fields, test::headerRows(dmapRanges(fields)), o, dis, nam);
        return std::pair{dis.text(), nam.text()};
    };
    // Colour index 1 marks columns 1, 2 and 4, so relevés 2, 1 and 4 are expected in column order,
    // in a single block closed by -1.
    DmapOptions releves{DmapGrouping::ByReleves, 1, "RED", {}};
    EXPECT_EQ(run(releves), std::pair(" 1 \r\n" + r2 + "\r\n" + r1 + "\r\n" + r4 + "\r\n-1\r\n",
                                      std::string(" 1  RED releve group\r\n")));
    // The separator after column 2 splits the four columns into groups of two. Blocks are parted
    // by an empty line.
    DmapOptions all{DmapGrouping::AllTable, 0, "", numberReleveGroups(t.releveSeparatorLevels, t.releveCount, {})};
    EXPECT_EQ(run(all), std::pair(" 1 \r\n" + r2 + "\r\n" + r1 + "\r\n-1\r\n\r\n 2 \r\n" + r3 + "\r\n" + r4 + "\r\n-1\r\n",
                                  std::string(" 1 Releve group No  1\r\n 2 Releve group No  2\r\n")));
    // Colours are indexed by row, not by species ID: row 3 holds the species with ID 6.
    t.speciesColours[1].index = 2;  // Quercus robur: relevés 1, 3, 4
    t.speciesColours[3].index = 2;  // (S) Carex nigra: relevés 1, 3
    DmapOptions species{DmapGrouping::BySpecies, 2, "", {}};
    // A further block, number 3, follows the two species. It holds no points and has no line among
    // the names.
    EXPECT_EQ(run(species),
              std::pair(" 1 \r\n" + r1 + "\r\n" + r3 + "\r\n" + r4 + "\r\n-1\r\n\r\n 2 \r\n" + r1 + "\r\n" + r3 +
                            "\r\n-1\r\n\r\n 3 \r\n-1\r\n",
                        std::string(" 1  Quercus robur\r\n 2  (S) Carex nigra\r\n")));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// Coordinate texts of every kind in fields of 0 to 10 characters: the files
// cut each as dmapPointLine cuts the whole record.
TEST(DmapFiles, EveryFieldWidthCutsAsThePointLine) {
    std::mt19937 random(5);
    const std::string characters = "0123456789 .-+a";
    auto text = [&](std::size_t width) {
        std::string s(width, ' ');
        switch (random() % 4) {
        case 0:  // digits filling the field
            for (char& c : s) c = static_cast<char>('0' + random() % 10);
            break;
        case 1:  // six or seven digits with blanks around
            // Starts at place 0 to 2 and writes six or seven digits, or fewer when the field ends
            // first: in a field of 7, starting at 2, five digits fit.
            for (std::size_t k = random() % 3, n = 6 + random() % 2; k < width && n > 0; ++k, --n)
                s[k] = static_cast<char>('0' + random() % 10);
            break;
        case 2:  // anything
            for (char& c : s) c = characters[random() % characters.size()];
            break;
        default:  // blank
            break;
        }
        return s;
    };
    Table t;
    t.recreateArrays();
    const std::int32_t releves = 400;
    fillTable(t, 1, releves, {});
    // The two widths add up to 10, so both coordinates pass through all widths from 0 to 10,
    // including a field that has no characters at all.
    for (std::size_t latitude = 0; latitude <= 10; ++latitude) {
        const std::size_t longitude = 10 - latitude;
        const CoordinateFields fields{1, static_cast<std::int32_t>(latitude), static_cast<std::int32_t>(latitude) + 1,
                                      static_cast<std::int32_t>(longitude)};
        HeaderRecordRows rows(dmapRanges(fields));
        std::string expected = " 1 \r\n";
        for (std::int32_t id = 1; id <= releves; ++id) {
            const std::string record = text(latitude) + text(longitude);
            // The record goes to the writer and to dmapPointLine alike. Rows are added in ID
            // order, which is also the column order after fillTable, so the expected lines need no
            // lookup.
            rows.add(record);
            expected += dmapPointLine(record, fields) + "\r\n";
        }
        TextSink dis, nam;
        // An empty group list puts the whole table into block 1.
        writeDmapFiles(t, fields, rows, {DmapGrouping::AllTable, 0, "", {}}, dis, nam);
        EXPECT_EQ(dis.text(), expected + "-1\r\n") << latitude;
    }
}

}  // namespace
}  // namespace kavro
