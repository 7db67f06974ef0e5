#pragma once
// R beside the benchmarks: the same work timed by vegan and friends inside
// Rscript, when R is at hand. KAVRO_BENCH_NO_R=1 leaves R out.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "core/model/packed.h"
#include "core/model/table.h"

namespace kavro::bench {

inline bool rLeftOut() {
    const char* no = std::getenv("KAVRO_BENCH_NO_R");
    return no && std::string(no) == "1";
}

// Runs the script, which writes its figures to result; false when R did not
// run it. An old result is removed first, so that it is never read as new.
inline bool runRscript(const std::string& script, const std::string& result) {
    std::filesystem::remove(result);
    return std::system(("Rscript " + script + " > /dev/null 2>&1").c_str()) == 0;
}

// The cells of relevés 1..count as "relevé species cover-percent" lines, for R's read.table.
inline void writeCoverTriplets(const Table& t, std::int32_t count, const std::string& path) {
    std::ofstream out(path);
    for (std::int32_t r = 1; r <= count; ++r) {
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(r)];
        for (std::size_t pos = 0; pos < s.size(); pos += kCellSize)
            out << r << ' ' << packedCellAt(s, pos).number << ' ' << coverPercent(packedCellAt(s, pos).cover) << '\n';
    }
}

// Runs R lines over O, the relevé x species matrix of cover percentages of
// relevés 1..count (vegan loaded, empty species left out). figures(result)
// gives those lines; they end by writing their figures to the file result.
// The figures to read, or nothing when R is left out or did not run. The
// files are named from stem in folder.
inline std::optional<std::ifstream> rFiguresOnCovers(const Table& t, std::int32_t count, const std::string& folder,
                                                     const std::string& stem,
                                                     const std::function<std::string(const std::string&)>& figures) {
    if (rLeftOut()) return std::nullopt;
    const std::string matrix = folder + "/" + stem + "_cells.txt", script = folder + "/" + stem + ".R",
                      result = folder + "/" + stem + ".out";
    writeCoverTriplets(t, count, matrix);
    std::ofstream(script) << "suppressPackageStartupMessages(library(vegan))\n"
                             "d <- read.table('" << matrix << "')\n"
                             "O <- matrix(0, max(d[[1]]), max(d[[2]]))\n"
                             "O[cbind(d[[1]], d[[2]])] <- d[[3]]\n"
                             "O <- O[, colSums(O) > 0]\n"
                          << figures(result);
    if (!runRscript(script, result)) return std::nullopt;
    return std::ifstream(result);
}

}  // namespace kavro::bench
