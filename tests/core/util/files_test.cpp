#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/util/files.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kavro-wholefile-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        setFileReadHook({});
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(WholeFile, ReadsARegularFileWhole) {
    const std::string bytes = std::string(200000, 'x') + std::string("\0\r\n", 3);
    std::ofstream(dir / "a.bin", std::ios::binary) << bytes;
    const auto read = readWholeFile((dir / "a.bin").string());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    const auto empty = (std::ofstream(dir / "empty.bin"), readWholeFile((dir / "empty.bin").string()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

TEST_F(WholeFile, RefusesWhatIsNoRegularFile) {
    // A FIFO with no writer would block or read without end; a folder has no bytes.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(fifo.string()));
    EXPECT_FALSE(readWholeFile(dir.string()));
    EXPECT_FALSE(readWholeFile((dir / "missing").string()));
    if (fs::exists("/dev/zero")) {
        EXPECT_FALSE(readWholeFile("/dev/zero"));
    }
}

TEST_F(WholeFile, EveryReadIsSeenByTheHook) {
    std::ofstream(dir / "a.bin") << "abc";
    std::vector<std::string> seen;
    setFileReadHook([&](const std::string& path) { seen.push_back(path); });
    readWholeFile((dir / "a.bin").string());
    readWholeFile((dir / "missing").string());
    EXPECT_EQ(seen, (std::vector<std::string>{(dir / "a.bin").string(), (dir / "missing").string()}));
}

// An unsaved table (path "") is the table its own kept output or DELMORA
// result names, and no saved one; one file under two names (a hard link)
// is the same file, a copy of its bytes is not.
TEST_F(WholeFile, SameFileByPathOrByTheFileItself) {
    const std::string table = (dir / "meadows.zmb").string();
    const std::string link = (dir / "sub" / "link.zmb").string();
    const std::string copy = (dir / "copy.zmb").string();
    std::ofstream(table) << "table";
    std::ofstream(copy) << "table";
    fs::create_directories(dir / "sub");
    fs::create_hard_link(table, link);
    const std::string here = fs::current_path().string();
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"", "", true},
        {"", table, false},
        {table, "", false},
        {"", ".", false},
        {"", here, false},
        {table, link, true},
        {link, table, true},
        {table, copy, false},
        {(dir / "missing.zmb").string(), (dir / "other.zmb").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.a + "\" and \"" + c.b + "\"");
        EXPECT_EQ(sameFile(c.a, c.b), c.same);
    }
}

}  // namespace
}  // namespace kavro
