// Opens one table file in a fresh process, as File > Open does, so that the
// whole cost of a first open (and its peak memory, under /usr/bin/time -v)
// can be set beside a plain read of the same bytes.
//
//   open_table_file make FILE RELEVES    writes a synthetic table: RELEVES x 5,000
//                                        species, 30 species per relevé
//   open_table_file open FILE RELEVES    opens FILE with the relevé limit RELEVES
//                                        and prints the time, the resident memory
//                                        after the open and the peak

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/file/table_install.h"
#include "core/model/packed.h"
#include "core/model/table_fill.h"
#include "support/scripted_platform.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;
namespace fs = std::filesystem;


// Both occurrence strings of the shared synthetic table at `releves` relevés.
void fillSynthetic(Table& t, std::int32_t releves) {
    fillTable(t, bench::kSpecies, releves, {});
    bench::fillReleveStrings(t, releves);
    rebuildSpeciesStrings(t);
    recountFrequencies(t);
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key) + 1, nullptr) / 1024.0;
    return 0;
}

AppState stateAt(std::int32_t releves, const fs::path& runFolder) {
    AppState state;
    state.runFolder = runFolder.string();
    state.table.maxReleves = std::max(releves, kDefaultMaxReleves);
    state.table.recreateArrays();
    return state;
}

int usage() {
    std::fprintf(stderr, "usage: open_table_file make|open FILE RELEVES\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string mode = argv[1];
    const std::string path = argv[2];
    const auto releves = static_cast<std::int32_t>(std::atol(argv[3]));
    if (releves < 1 || releves > kLargestMaxReleves) return usage();
    const fs::path run = fs::temp_directory_path() / ("kavro-open-" + std::to_string(::getpid()));
    fs::create_directories(run);
    ScriptedPlatform platform;
    int status = 0;

    if (mode == "make") {
        AppState state = stateAt(releves, run);
        fillSynthetic(state.table, releves);
        status = saveTableFile(state, platform, path) ? 0 : 1;
    } else if (mode == "open") {
        AppState state = stateAt(releves, run);
        const auto start = std::chrono::steady_clock::now();
        const LoadStatus loaded = openTableFile(state, platform, path).status;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (loaded != LoadStatus::Loaded) {
            std::fprintf(stderr, "%s was not opened\n", path.c_str());
            status = 1;
        } else {
            std::printf("open %.1f ms; %d relevés; resident after %.0f MB, peak %.0f MB\n", seconds * 1e3,
                        state.table.releveCount, statusMegabytes("VmRSS:"), statusMegabytes("VmHWM:"));
        }
    } else {
        status = usage();
    }
    fs::remove_all(run);
    return status;
}
