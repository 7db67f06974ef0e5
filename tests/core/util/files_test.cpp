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

}  // namespace
}  // namespace kavro
