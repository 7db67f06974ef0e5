// Species response curves and optimum models through R, figures printed
// with their ratios from one run:
//  - all species, GLM automatic, 1,000 species x 2,000 relevés: our script
//    (Rscript KAVRO1.txt) against a plain R loop of the same glm fits on
//    the same data file;
//  - optimum models for 10,000 relevés: our script against a plain loop of
//    glm(cbind(k, 40 - k) ~ c + I(c^2), binomial), one per relevé;
//  - the program's own share: the data text and the reading of the result
//    table, at half and the whole size (linear: the ratio stays near 2).
// R's time is that of the Rscript processes (CPU of the children, wall
// beside it), the best of two runs.

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/formats/response_table.h"
#include "core/indicators/indicator_codes.h"
#include "core/indicators/response_curves.h"
#include "core/model/table_fill.h"
#include "core/util/files.h"
#include "thread_clock.h"

namespace kavro::bench {
namespace {

namespace fs = std::filesystem;

// User plus system time of the child processes that have ended and been waited for, as a running
// total since the program's start. A caller must therefore take the difference of two readings.
// With 3 s + 1 s and 500,000 + 250,000 microseconds it returns 4.75.
double childCpu() {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// Best of two runs of a shell-free command line of fixed words (paths made here).
Lap runR(const std::string& command) {
    // Larger than a real measurement, so the first run replaces it.
    Lap best{1e30, 1e30};
    for (int k = 0; k < 2; ++k) {
        const double before = childCpu();
        Stopwatch watch;
        // std::system returns after the command has ended, so its CPU time is in the children's
        // total by then. A failed run stops the program, since its time would say nothing about
        // the fits.
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
        Lap lap = watch.lap();
        // The stopwatch's CPU time is this thread's, which merely waits for R, so the children's
        // share replaces it. The wall time stays.
        lap.cpu = childCpu() - before;
        // The run is chosen by CPU time and kept whole, so the wall time printed beside it belongs
        // to that run and need not be the shortest.
        if (lap.cpu < best.cpu) best = lap;
    }
    return best;
}

// Runs f three times and keeps the lap with the least CPU time. What f stores through its captures
// is left as the last run wrote it, and main relies on this for the data texts.
template <class F>
Lap best3(F&& f) {
    Lap best{1e30, 1e30};
    for (int k = 0; k < 3; ++k) {
        Stopwatch watch;
        f();
        const Lap lap = watch.lap();
        if (lap.cpu < best.cpu) best = lap;
    }
    return best;
}

// The temporary stream is closed at the end of the statement, so the file is complete before an R
// process opens it.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Species with Gaussian logit responses along a gradient 0..10 of the relevés.
Table responseTable(std::int32_t species, std::int32_t releves) {
    Table t(std::max(releves, kDefaultMaxReleves), std::max(species, kDefaultMaxSpecies));
    // The fixed seed gives the same draws on each run of the program, so figures from two runs
    // rest on the same data.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Occurrence> cells;
    for (std::int32_t s = 1; s <= species; ++s) {
        const double optimum = 10.0 * unit(random);
        const double width = 1 + 2 * unit(random);
        for (std::int32_t j = 1; j <= releves; ++j) {
            const double g = 10.0 * j / releves;
            // The logit is 1 at the optimum and falls with the squared distance. With width 2, p
            // is 0.73 at the optimum, 0.50 at distance 2 and 0.05 at distance 4.
            const double p = 1 / (1 + std::exp(-(1 - (g - optimum) * (g - optimum) / (2 * width))));
            if (unit(random) < p) cells.push_back({s, j, 1 + static_cast<int>(unit(random) * 90)});
        }
    }
    fillTable(t, species, releves, cells);
    for (std::int32_t j = 1; j <= releves; ++j) {
        char text[16];
        // Writes the gradient that set the probabilities. At 2,000 relevés the step is 0.005, so
        // three decimals keep neighbours apart.
        std::snprintf(text, sizeof text, "%.3f", 10.0 * j / releves);
        t.shortHeaderValues[static_cast<std::size_t>(j)] = text;
    }
    return t;
}

// 300 species with reaction values 1..9, 30 per relevé, drawn around a relevé optimum.
Table reactionTable(std::int32_t releves) {
    constexpr std::int32_t kSpeciesCount = 300;
    Table t(std::max(releves, kDefaultMaxReleves), kDefaultMaxSpecies);
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> pick(1, kSpeciesCount);
    std::normal_distribution<double> spread(0, 1.5);
    std::vector<Occurrence> cells;
    for (std::int32_t j = 1; j <= releves; ++j) {
        // The centre moves from just above 2 to 8 along the table, which keeps it inside the
        // reaction values 1 to 9.
        const double centre = 2 + 6.0 * j / releves;
        std::vector<char> used(kSpeciesCount + 1, 0);
        // Rejection sampling: n grows only when a species is accepted. Each reaction value has 33
        // or 34 of the 300 species, and the spread is drawn anew for each unused candidate, so 30
        // different ones can be found. With centre 5 and spread 0.4, reactions 4, 5 and 6 pass.
        for (int n = 0; n < 30;) {
            const std::int32_t s = pick(random);
            const int reaction = 1 + (s - 1) % 9;
            if (used[static_cast<std::size_t>(s)] || std::abs(reaction - centre - spread(random)) > 1.5) continue;
            used[static_cast<std::size_t>(s)] = 1;
            cells.push_back({s, j, 10});
            ++n;
        }
    }
    fillTable(t, kSpeciesCount, releves, cells);
    // The reaction formula must stay the same as in the draw above (species 1 gives 1, 9 gives 9,
    // 10 gives 1 again), or the stored values would not match the relevés' optima.
    for (std::int32_t s = 1; s <= kSpeciesCount; ++s)
        t.speciesIndicatorValues[static_cast<std::size_t>(s)][5] = indicatorFromText(std::to_string(1 + (s - 1) % 9));
    return t;
}

// The yardstick for the automatic GLM. The first row after the skipped line is the gradient, each
// later row a species, reduced to presence or absence. Polynomials of degree 1 to 3 are fitted and
// the lowest AIC wins.
const char* kPlainGlm = R"(args <- commandArgs(TRUE)
d <- read.table(file.path(args[1], "data.txt"), sep = ";", skip = 1, quote = "\"", comment.char = "",
                colClasses = "character")
x <- as.numeric(unlist(d[1, -1]))
best <- character(nrow(d) - 1)
for (i in 2:nrow(d)) {
  y <- as.numeric(as.numeric(unlist(d[i, -1])) > 0)
  aic <- sapply(1:3, function(k) AIC(glm(y ~ poly(x, k, raw = TRUE), binomial)))
  best[i - 1] <- paste("GLM", which.min(aic))
}
)";

// Here the first row gives each column's class, and tapply sums every later row by class into k.
// The sums must come out as nine values from 0 to 40, to match c9 and keep 40 - k from going
// negative. The optimum is the vertex of the fitted parabola: coefficients 2 and -0.2 give 5.
const char* kPlainOptimum = R"(args <- commandArgs(TRUE)
d <- read.table(file.path(args[1], "data.txt"), sep = ";", skip = 1, quote = "\"", comment.char = "",
                colClasses = "character")
cl <- as.numeric(unlist(d[1, -1]))
c9 <- 1:9
optimum <- numeric(nrow(d) - 1)
for (i in 2:nrow(d)) {
  k <- tapply(as.numeric(unlist(d[i, -1])), cl, sum)
  b <- coef(glm(cbind(k, 40 - k) ~ c9 + I(c9^2), binomial))
  optimum[i - 1] <- -b[2] / (2 * b[3])
}
)";

}  // namespace
}  // namespace kavro::bench

int main() {
    using namespace kavro;
    using namespace kavro::bench;
    const fs::path folder = fs::temp_directory_path() / "kavro-response-bench";
    fs::create_directories(folder);
    const std::string script = KAVRO_SOURCE_DIR "/tools/r/KAVRO1.txt";
    write(folder / "plain_glm.R", kPlainGlm);
    write(folder / "plain_optimum.R", kPlainOptimum);
    // R's own messages are discarded, so a failure shows just the command line, which can be
    // repeated by hand.
    const std::string quiet = " > /dev/null 2>&1";

    // All species, GLM automatic.
    const std::int32_t species = 1000, releves = 2000;
    const Table t = responseTable(species, releves);
    const std::vector<std::int32_t> ids = releveIdsOfColour(t, 0);
    std::vector<std::int32_t> rows(static_cast<std::size_t>(species));
    // Rows count from 1, the vector from 0: species 1 to 1,000 fill places 0 to 999.
    for (std::int32_t r = 1; r <= species; ++r) rows[static_cast<std::size_t>(r - 1)] = r;
    std::string data;
    const Lap textHalf = best3([&] {
        data = responseDataText(t, ids, "GRADIENT", std::span(rows).first(static_cast<std::size_t>(species / 2)));
    });
    // The whole size must come after the half: both write to data, and what is left there goes
    // into data.txt for R.
    const Lap textWhole = best3([&] { data = responseDataText(t, ids, "GRADIENT", rows); });
    write(folder / "data.txt", data);
    const std::string words = " type.of.mode=1 print.graph=FALSE save.table=TRUE trans.sp=1 GAUS=0 GLM=1 GAM=0 HOF=0 trans.gr=0";
    const Lap ours = runR("Rscript --vanilla " + script + " " + folder.string() + words + quiet);
    const Lap plain = runR("Rscript --vanilla " + (folder / "plain_glm.R").string() + " " + folder.string() + quiet);
    // Our script's run has to come first, as this is the table it saves. The file is read outside
    // the timed part, so the lap below covers the parsing alone.
    const std::string result = *readWholeFile((folder / "result_table.csv").string());
    std::vector<std::string> names;
    for (const std::int32_t r : rows) names.push_back(responseSpeciesName(t, r));
    bool good = true;
    // A refused table does not stop the run; it is marked in the printed line, whose reading time
    // then does not stand for a full read.
    const Lap readWhole = best3([&] { good = readResponseTable(result, names, 7).ok(); });
    std::printf("All species, GLM automatic, %d species x %d relev\xC3\xA9s\n", species, releves);
    std::printf("  our script        %7.2f s CPU (%6.2f s wall)\n", ours.cpu, ours.wall);
    std::printf("  plain R glm loop  %7.2f s CPU (%6.2f s wall)   ours / plain %.2f\n", plain.cpu, plain.wall,
                ours.cpu / plain.cpu);
    std::printf("  data text %d species %.3f s, %d species %.3f s (ratio %.2f); result table read %.3f s%s\n",
                species / 2, textHalf.cpu, species, textWhole.cpu, textWhole.cpu / textHalf.cpu, readWhole.cpu,
                good ? "" : " (REFUSED)");

    // Optimum models.
    const std::int32_t plots = 10000;
    const Table r = reactionTable(plots);
    std::string optimumData;
    const Lap optimumText = best3([&] { optimumData = optimumDataText(r); });
    // Replaces the first part's data under the same name, so both of its R runs must be over by
    // now.
    write(folder / "data.txt", optimumData);
    const std::string optimumWords =
        " type.of.mode=1 print.graph=FALSE save.table=TRUE trans.sp=1 GAUS=1 GLM=0 GAM=0 HOF=0 trans.gr=0 binom.trans=TRUE";
    const Lap oursOptimum = runR("Rscript --vanilla " + script + " " + folder.string() + optimumWords + quiet);
    const Lap plainOptimum =
        runR("Rscript --vanilla " + (folder / "plain_optimum.R").string() + " " + folder.string() + quiet);
    std::printf("Optimum models, %d relev\xC3\xA9s\n", plots);
    std::printf("  our script        %7.2f s CPU (%6.2f s wall)\n", oursOptimum.cpu, oursOptimum.wall);
    std::printf("  plain R glm loop  %7.2f s CPU (%6.2f s wall)   ours / plain %.2f\n", plainOptimum.cpu,
                plainOptimum.wall, oursOptimum.cpu / plainOptimum.cpu);
    std::printf("  data text %.3f s\n", optimumText.cpu);
    // Reached when all R runs succeeded; after a failed one the folder stays, with its scripts and
    // data.
    fs::remove_all(folder);
    return 0;
}
