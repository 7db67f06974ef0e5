// Writing and reading the native table file of a synthetic 100,000-relevé x
// 5,000-species table (~30 species per relevé, ~3 million cells), compared in
// the same run with a plain sequential write and read of a file of the same
// size. Prints the times and the ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/app/file/table_install.h"
#include "core/util/files.h"
#include "synthetic_table.h"
#include "support/scripted_platform.h"

namespace {

using namespace kavro;
using namespace kavro::bench;
namespace fs = std::filesystem;
using Timer = std::chrono::steady_clock;

// Every round times the save, the open, the plain write and the plain read once, so each printed
// figure is the least of ten samples and a slow round does not spoil it.
constexpr int kRounds = 10;

double secondsSince(Timer::time_point start) {
    return std::chrono::duration<double>(Timer::now() - start).count();
}

// A plain copy of the bytes to disk: blocks of 1 MiB, synced, as the table writer does.
void plainWrite(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The last block takes only what is left: a file of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
        std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(1 << 20, bytes.size() - at), f);
    // The flush has to come before fsync, which syncs only what the kernel already holds and not
    // what still sits in the stdio buffer.
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
}

// Needs at least one time, since the least element of an empty vector cannot be dereferenced;
// kRounds must therefore stay above zero.
double best(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

int main(int argc, char** argv) {
    // A folder given as argument is deleted with all its contents at the end of a full run, so it
    // must hold nothing worth keeping.
    const fs::path folder =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / ("kavro-tablefile-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "run");
    ScriptedPlatform platform;

    AppState source;
    source.runFolder = (folder / "run").string();
    buildSyntheticTable(source);

    const std::string tablePath = (folder / "synthetic.zmb").string();
    const std::string plainPath = (folder / "plain.bin").string();
    // A second state takes the opened table, so the source stays as built for the next save. Its
    // arrays are sized once here, outside the timed part.
    AppState target;
    target.runFolder = source.runFolder;
    target.table.maxReleves = kReleves;
    target.table.recreateArrays();

    std::vector<double> save, open, write, read;
    std::size_t fileSize = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Timer::now();
        if (!saveTableFile(source, platform, tablePath)) return 1;
        save.push_back(secondsSince(start));

        start = Timer::now();
        if (openNativeTableFile(target, platform, tablePath) != LoadStatus::Loaded) return 1;
        open.push_back(secondsSince(start));

        // The saved file itself is the payload of the plain write, so both sides of each ratio
        // move the same number of bytes. This read is not timed.
        const auto bytes = readWholeFile(tablePath);
        fileSize = bytes->size();
        start = Timer::now();
        plainWrite(plainPath, *bytes);
        write.push_back(secondsSince(start));

        start = Timer::now();
        const auto copy = readWholeFile(plainPath);
        read.push_back(secondsSince(start));
        if (!copy || copy->size() != fileSize) return 1;
    }

    std::size_t cells = 0;
    // Counted in the opened table, not the source, so the figure shows what came back from the
    // file: 100,000 relevés of 30 cells give 3,000,000.
    for (std::int32_t r = 1; r <= kReleves; ++r) cells += target.table.releveOccurrences[r].size() / kCellSize;
    std::printf("table: %d releves x %d species, %zu cells; file %.1f MB; best of %d rounds\n", kReleves, kSpecies,
                cells, static_cast<double>(fileSize) / 1e6, kRounds);
    std::printf("saveTableFile       %8.1f ms   plain write %8.1f ms   ratio %.2f\n", best(save) * 1e3, best(write) * 1e3,
                best(save) / best(write));
    std::printf("openNativeTableFile %8.1f ms   plain read  %8.1f ms   ratio %.2f\n", best(open) * 1e3, best(read) * 1e3,
                best(open) / best(read));
    fs::remove_all(folder);
    return 0;
}
