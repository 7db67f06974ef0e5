// The header data file read from outside: records of one length at the
// first one's stride, or refused naming the line that is not.

#include <gtest/gtest.h>

#include "../export/exchange_fixture.h"
#include "core/formats/header_data.h"

namespace kavro {
namespace {

TEST(HeaderDataFile, EveryLineIsARecordOfTheFirstOnesLength) {
    const struct {
        const char* what;
        std::string data;
        std::int64_t badLine;  // 0: taken
        std::int64_t records;
    } cases[] = {
        {"CR LF records", "ab\r\ncd\r\nef\r\n", 0, 3},
        {"the last without its line end", "ab\r\ncd\r\nef", 0, 3},
        {"LF records", "ab\ncd\n", 0, 2},
        {"CR records", "ab\rcd\r", 0, 2},
        {"one-character records", "a\r\nb", 0, 2},
        {"empty records", "\r\n\r\n", 0, 2},
        {"an empty line as the second record", "ab\r\n\r\ncd\r\n", 2, 0},
        {"a shorter last line", "abc\r\nabc\r\nab\r\n", 3, 0},
        {"a shorter last line without its line end", "abc\r\nab", 2, 0},
        {"a longer line", "ab\r\nabc\r\nab\r\n", 2, 0},
        {"an empty line after the last record", "ab\r\ncd\r\n\r\n", 3, 0},
        {"another line end", "ab\r\ncd\nef\r\n", 2, 0},
        {"a lone CR inside a record", "abc\r\na\rc\r\n", 2, 0},
    };
    test::ExchangeFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened = HeaderDataFile::open(test::saved(folder, "h.exp", c.data));
        // Opening succeeds for the bad files too; a wrong later line only shows in checkRecords.
        ASSERT_TRUE(opened.ok());
        const auto wrong = opened.staged->checkRecords();
        if (c.badLine == 0) {
            EXPECT_FALSE(wrong) << wrong->problem;
            EXPECT_EQ(opened.staged->recordCount(), c.records);
        } else {
            ASSERT_TRUE(wrong);
            EXPECT_EQ(wrong->line, c.badLine);
            // Seven characters cover "line ", one digit and a blank, so this comparison holds for
            // bad lines up to 9.
            EXPECT_EQ(wrong->problem.substr(0, 7), "line " + std::to_string(c.badLine) + " ");
        }
    }
}

// The bound counts the record without its line end: 100 characters and CR LF pass a bound of 100
// and fail one of 99. The refusal comes from open itself, before checkRecords.
TEST(HeaderDataFile, AFirstRecordPastTheBoundIsRefusedWithoutReadingOn) {
    test::ExchangeFolder folder;
    const std::string path = test::saved(folder, "h.exp", std::string(100, 'x') + "\r\n");
    EXPECT_TRUE(HeaderDataFile::open(path, 100).ok());
    const auto over = HeaderDataFile::open(path, 99);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error->kind, ReadError::Kind::TooLong);
    EXPECT_EQ(over.error->problem, "line 1 is longer than the longest header record allowed (99 characters)");
}

TEST(HeaderDataFile, ACancelledCheckSaysSo) {
    test::ExchangeFolder folder;
    auto opened = HeaderDataFile::open(test::saved(folder, "h.exp", "ab\r\ncd\r\n"));
    ASSERT_TRUE(opened.ok());
    // The file is well formed, so the error comes from the callback alone: returning false stops
    // the check, which reports Cancelled instead of passing the file.
    const auto wrong = opened.staged->checkRecords([](std::int64_t, std::int64_t) { return false; });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->kind, ReadError::Kind::Cancelled);
}

}  // namespace
}  // namespace kavro
