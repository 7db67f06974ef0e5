/*
 * Checks how the structure file and data file of a header pair are found from a chosen file, and
 * how the records of the data file are matched against relevé numbers. Each test writes small
 * files into the fixture's folder, gets the pair from headerPairFor or testHeaderFiles, and where
 * matching matters passes it to testHeaderConnection with a list of numbers. The structure file
 * gives the start column of the number field, and the data file is then read at that column. The
 * counts are taken from two sides: correct counts matching records, withoutHeader counts listed
 * numbers that no record marked.
 */
#include "core/import/turboveg_cornell/header_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kavro {
namespace {

namespace fs = std::filesystem;

class HeaderPairTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The removal comes first because an aborted run with the same id may have left files, and a
    // stray .str or .exp could be picked up as a side file.
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) / ("kavro_header_pair_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // The stream is a temporary, so it is closed at the end of the statement and the bytes are in
    // the file before the path is returned. Binary mode keeps \r\n as written. A second call with
    // the same name replaces the content.
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Three records of 10 characters; the relevé number in columns 5..10.
    std::string data() { return write("Tab.EXP", "xxxx   101\r\nxxxx   102\r\nxxxx   555\r\n"); }
    fs::path folder_;
};

TEST_F(HeaderPairTest, FindsThePairWithoutRegardToCaseAndNeverUpperCases) {
    const std::string table = write("tab.cc!", "x");
    data();
    write("TAB.str", "   1  Code\r\n   5  Relev\xE9 number\r\n");
    const HeaderPair pair = headerPairFor(table);
    EXPECT_EQ(fs::path(pair.structurePath).filename(), "TAB.str");
    EXPECT_EQ(fs::path(pair.dataPath).filename(), "Tab.EXP");
    // Choosing either file of the pair gives the same pair.
    EXPECT_EQ(headerPairFor(pair.dataPath).structurePath, pair.structurePath);
    EXPECT_EQ(headerPairFor(pair.structurePath).dataPath, pair.dataPath);
    // A missing side file keeps the chosen name's own letters.
    EXPECT_EQ(fs::path(headerPairFor(write("Other.cc!", "x")).dataPath).filename(), "Other.exp");
}

TEST_F(HeaderPairTest, EverySpellingOfTheReleveNumberFieldIsAccepted) {
    const std::string table = write("tab.cc!", "x");
    data();
    // Byte E9 is é in Windows-1250, byte 82 is é in the DOS code pages 437 and 852. The start
    // column stays 5 throughout, so only the name differs between rounds.
    for (const char* name : {"Relev\xE9 number", "Releve number", "Releve Number", "Relev\x82 number", "abcde"}) {
        write("tab.str", std::string("   1  Code\r\n   5  ") + name + "\r\n");
        const HeaderFileTest test = testHeaderFiles(table);
        EXPECT_TRUE(test.readable) << name;
        EXPECT_TRUE(test.numberFieldFound) << name;
        // The records hold 101, 102 and 555: 101 and 102 match, 103 has no record, and 555 adds to
        // neither count.
        const std::int32_t numbers[] = {101, 102, 103};
        const HeaderConnection c = testHeaderConnection(test.pair, numbers);
        EXPECT_TRUE(c.numberFieldFound) << name;
        EXPECT_EQ(c.correct, 2) << name;
        EXPECT_EQ(c.withoutHeader, 1) << name;
    }
    write("tab.str", "   1  Code\r\n   5  relevé no\r\n");
    EXPECT_FALSE(testHeaderFiles(table).numberFieldFound);
}

TEST_F(HeaderPairTest, ConnectionSkipsARecordNumberBeyondTheReleveNumberRange) {
    write("t.str", "   5  Releve number\r\n");
    // 4295e6 taken modulo 2^32 would be 32704.
    const std::string exp = write("t.exp", "xxxx4295e6\r\nxxxx   101\r\n");
    // 32704 is listed so that a wrapped record number would find a partner. The first record must
    // match nothing, which leaves 32704 without header and 101 as the one correct record.
    const std::int32_t numbers[] = {32704, 101};
    const HeaderConnection c = testHeaderConnection(headerPairFor(exp), numbers);
    EXPECT_FALSE(c.problem);
    EXPECT_EQ(c.correct, 1);
    EXPECT_EQ(c.withoutHeader, 1);
}

TEST_F(HeaderPairTest, ConnectionRefusesAStartColumnThatIsNoColumn) {
    const std::string exp = write("t.exp", "xxxx   101\r\n");
    // Each start is four characters wide, like "   5", so the field name stays in its place and
    // only the number is wrong.
    for (const char* start : {"1e10", "-5  ", "1e99"}) {
        const std::string str = write("t.str", std::string("   1  Code\r\n") + start + "  Releve number\r\n");
        const std::int32_t numbers[] = {101};
        const HeaderConnection c = testHeaderConnection(headerPairFor(exp), numbers);
        ASSERT_TRUE(c.problem) << start;
        EXPECT_EQ(c.problem->file, str) << start;
        // Lines count from 1, and the bad start stands below the "Code" line.
        EXPECT_EQ(c.problem->line, 2) << start;
        EXPECT_EQ(c.correct, 0) << start;
    }
}

TEST_F(HeaderPairTest, ConnectionMarksOneColumnPerRecordFromTheLastMatch) {
    write("t.str", "   5  Releve number\r\n");
    const std::string exp = write("t.exp", "xxxx   101\r\nxxxx   101\r\nxxxx     7\r\nxxxx     7\r\nxxxx     7");
    // Two columns with 7: each record marks the first from the last match, so one stays without header.
    const std::int32_t numbers[] = {7, 101, 7};
    // All five records find a number, the last one without a line end too, so correct is 5
    // although only three columns are listed.
    const HeaderConnection c = testHeaderConnection(headerPairFor(exp), numbers);
    EXPECT_EQ(c.correct, 5);
    EXPECT_EQ(c.withoutHeader, 1);
    const HeaderConnection none = testHeaderConnection(headerPairFor(exp), {});
    EXPECT_EQ(none.correct, 0);
    EXPECT_EQ(none.withoutHeader, 0);
}

}  // namespace
}  // namespace kavro
