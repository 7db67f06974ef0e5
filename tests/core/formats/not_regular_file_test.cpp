// A path that names no regular file (here a FIFO nobody writes to) is
// refused at once by every reader that opens a file by its path, with the
// answer the reader gives for a file it cannot open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/app/file/table_install.h"
#include "core/formats/header_data.h"
#include "core/import/turboveg_cornell/header_import.h"
#include "core/util/files.h"
#include "support/fifo.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

TEST(NotARegularFile, EveryReaderRefusesAFifoWithoutWaiting) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("kavro_fifo_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string fifo = (folder / "tab.exp").string();
    ASSERT_TRUE(testing::makeFifo(fifo));
    const std::string structure = (folder / "tab.str").string();
    std::ofstream(structure, std::ios::binary) << "   1  Relev\xE9 number\r\n";

    struct Case {
        const char* what;
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"regular-file check", [&] { return !isReadableRegularFile(fifo); }},
        {"stdio open", [&] { return openRegularFileForReading(fifo) == nullptr; }},
        {"header data file", [&] { return !HeaderDataFile::open(fifo).ok(); }},
        {"version tag", [&] { return readVersionTag(fifo) == "    " && !isNativeTableFile(fifo); }},
        {"header connection test",
         [&] {
             const std::int32_t numbers[] = {1, 2};
             const HeaderConnection c = testHeaderConnection(HeaderPair{structure, fifo}, numbers);
             return c.correct == 0 && c.withoutHeader == 2;
         }},
    };
    for (const Case& c : cases) {
        bool refused = false;
        EXPECT_TRUE(testing::returnsWithoutAWriter(fifo, [&] { refused = c.refused(); })) << c.what;
        EXPECT_TRUE(refused) << c.what;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kavro
