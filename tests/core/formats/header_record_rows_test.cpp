#include <gtest/gtest.h>

#include <filesystem>

#include "../export/exchange_fixture.h"
#include "core/formats/header_data.h"

namespace kavro {
namespace {

// Records of 500 characters, each unlike the others: the file is read in
// more than one block, and the last range reaches past its record's line end.
std::string records(std::int32_t count, const char* lineEnd, std::size_t cutAtEnd) {
    std::string data;
    for (std::int32_t id = 1; id <= count; ++id) {
        std::string record(500, static_cast<char>('A' + id % 26));
        const std::string number = std::to_string(id);
        record.replace(3, number.size(), number);
        record.replace(497 - number.size(), number.size(), number);
        data += record + lineEnd;
    }
    data.resize(data.size() - cutAtEnd);
    return data;
}

TEST(HeaderRecordRows, ReadOnceAsRecordByRecord) {
    test::ExchangeFolder folder;
    const std::int32_t count = 2500, length = 502;  // the layout's records run 2 past the file's
    const std::vector<RecordRange> ranges = {{3, 5}, {0, 0}, {490, 12}, {3, 2}};
    const struct {
        const char* lineEnd;
        std::size_t cut;
        std::int32_t last;
    } cases[] = {{"\r\n", 0, count}, {"\n", 0, count + 3}, {"\r\n", 7, count}, {"\n", 0, 100}};
    for (const auto& c : cases) {
        const std::string path = test::saved(folder, "h.exc", records(count, c.lineEnd, c.cut));
        auto opened = HeaderDataFile::open(path);
        ASSERT_TRUE(opened.ok());
        const HeaderDataFile& file = *opened.staged;
        HeaderRecordRows rows(ranges);
        ASSERT_TRUE(rows.read(file, c.last));
        EXPECT_EQ(rows.offsetOf({490, 12}), 5);
        EXPECT_EQ(rows.offsetOf({490, 11}), -1);
        for (std::int32_t id = -1; id <= c.last + 2; ++id) {
            // What reading the record alone gives: blanks past the file's end or for no record.
            const std::string record = id < 1 || id > c.last ? std::string(length, ' ')
                                                             : file.bytesAt((id - 1) * file.stride(), length);
            std::string expected;
            for (const RecordRange& r : ranges) expected += record.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length));
            ASSERT_EQ(rows.row(id), expected) << c.lineEnd << c.cut << " " << id;
        }
    }
}

TEST(HeaderRecordRows, AFailedReadLeavesEveryRowBlank) {
    test::ExchangeFolder folder;
    const std::string path = test::saved(folder, "h.exc", records(2500, "\r\n", 0));
    auto opened = HeaderDataFile::open(path);
    ASSERT_TRUE(opened.ok());
    std::filesystem::resize_file(path, 600000);  // shorter than when it was opened
    HeaderRecordRows rows({{0, 8}});
    EXPECT_FALSE(rows.read(*opened.staged, 2500));
    EXPECT_EQ(rows.row(1), "        ");
    EXPECT_EQ(rows.row(2500), "        ");
}

}  // namespace
}  // namespace kavro
