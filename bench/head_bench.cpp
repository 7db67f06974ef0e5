// Short-header calculators on the synthetic table (100,000 relevés), next to
// one plain pass over the same cells; the grid cells and the irradiation
// next to one pass reading every header record; the nestedness index at
// 2,000 relevés next to the pair loop it replaces; the header data analysis,
// the grid spacing test and the stratified resampling next to the record pass.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/header/diversity.h"
#include "core/header/header_analysis.h"
#include "core/header/stratified_resampling.h"
#include "core/header/grid_cells.h"
#include "core/header/irradiation.h"
#include "core/header/releve_distance.h"
#include "core/header/species_values.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

// Builds the synthetic table for a relevé count on first request and hands out the same object
// afterwards, so its cost falls before the timed loops. The state is shared and writable: what one
// benchmark changes in it, later ones see.
AppState& tableOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (slot) return *slot;
    slot = std::make_unique<AppState>();
    bench::buildSyntheticTable(*slot, releves);
    Table& t = slot->table;
    // Gives the species rows the inputs the calculators read. Every fourth row gets colour index
    // 1, and the data texts run from 0.5 to 16.5, so row 20 holds "3.5". The loop starts at 1
    // because row 0 is not a species.
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        t.speciesColours[r].index = r % 4 == 0 ? 1 : 0;
        t.speciesDataTexts[r] = std::to_string(r % 17) + ".5";
        // Integer division pairs neighbouring rows: rows 1 and 2 get number 1, rows 3 and 4 get
        // number 2.
        t.speciesRecords[r].number = (r + 1) / 2;  // pairs of layer rows
    }
    return *slot;
}

// A header data file of the table's relevés: LATITUDE, LONGITUDE, SLOPE, ASPECT.
struct HeaderFixture {
    HeaderFieldTable fields;
    std::string path;
    // Held by pointer because the file can be opened only after the records have been written to
    // path.
    std::unique_ptr<HeaderDataFile> file;
};

// Writes one fixed-width record per relevé to a temporary file and opens it, once for each relevé
// count. The count is part of the file name, so fixtures of different sizes do not overwrite each
// other.
HeaderFixture& headerOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<HeaderFixture>> made;
    auto& slot = made[releves];
    if (slot) return *slot;
    slot = std::make_unique<HeaderFixture>();
    slot->fields.fieldCount = 5;
    // Length without the line ending. The columns are 6 + 6 + 7 + 3 + 4 and three blanks, 29 in
    // all; CR and LF make the 31 bytes reserved below.
    slot->fields.recordLength = 29;
    // The empty first entry makes the fields count from 1, so SLOPE is field 4, the number
    // BM_HeaderAnalysis uses. Each start column must agree with the widths in the snprintf format.
    slot->fields.fields = {{}, {1, "Releve number"}, {7, "LATITUDE"}, {13, "LONGITUDE"}, {20, "SLOPE"}, {23, "ASPECT"}};
    slot->path = (std::filesystem::temp_directory_path() / ("kavro-head-bench-" + std::to_string(releves))).string();
    std::string data;
    data.reserve(static_cast<std::size_t>(releves) * 31);
    for (std::int32_t r = 1; r <= releves; ++r) {
        char line[40];
        // Relevé 1 gives latitude 460107, longitude 0150311, slope 1 and aspect 13. Degrees,
        // minutes and seconds are zero-filled to keep every field at its column, while slope and
        // aspect are padded with blanks.
        std::snprintf(line, sizeof line, "%6d%02d%02d%02d%03d%02d%02d%3d%4d   \r\n", r, 45 + r % 5, r % 60, (r * 7) % 60,
                      14 + r % 3, (r * 3) % 60, (r * 11) % 60, r % 40, (r * 13) % 360);
        data += line;
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line opens it. Binary mode keeps the written CR LF as it is on every
    // platform.
    std::ofstream(slot->path, std::ios::binary) << data;
    slot->file = std::make_unique<HeaderDataFile>(std::move(*HeaderDataFile::open(slot->path).staged));
    return *slot;
}

// The walk every calculator makes: each cell's species decoded to its row,
// its cover read, and one text per relevé.
void BM_CellPass(benchmark::State& st) {
    // Fetched before the loop, so building the table is not timed. The other benchmarks here do
    // the same with their tables and header files.
    const Table& t = tableOf(bench::kReleves).table;
    for (auto _ : st) {
        std::vector<std::string> out(static_cast<std::size_t>(t.releveCount) + 1);
        for (std::int32_t r = 1; r <= t.releveCount; ++r) {
            const std::string_view s = t.releveOccurrences[r];
            std::int64_t sum = 0;
            // The bound is tested on the end of the cell, so an empty string gives no cells and a
            // sum of 0.
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize)
                sum += t.speciesRowById[packedCellAt(s, p).number] + coverPercent(packedCellAt(s, p).cover);
            out[r] = std::to_string(sum);
        }
        benchmark::DoNotOptimize(out);
    }
}

// Times one calculator on the large table. The result goes to DoNotOptimize, which keeps the
// compiler from dropping the call as unused.
template <class F>
void calculator(benchmark::State& st, F f) {
    const Table& t = tableOf(bench::kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(f(t));
}

// The 1 passed here and in the next calculators equals the index that tableOf gives every fourth
// species row.
void BM_Count(benchmark::State& st) { calculator(st, [](const Table& t) { return selectedSpeciesCounts(t, 1); }); }
void BM_Cover(benchmark::State& st) { calculator(st, [](const Table& t) { return selectedSpeciesCovers(t, 1); }); }
void BM_Sum(benchmark::State& st) { calculator(st, [](const Table& t) { return selectedDataSums(t, 1); }); }
void BM_Average(benchmark::State& st) {
    calculator(st, [](const Table& t) { return selectedDataStatistic(t, 1, DataStatistic::Average); });
}
void BM_Product(benchmark::State& st) { calculator(st, [](const Table& t) { return selectedDataProducts(t, 1); }); }
void BM_Shannon(benchmark::State& st) { calculator(st, [](const Table& t) { return shannonWienerValues(t); }); }
void BM_Evar(benchmark::State& st) { calculator(st, [](const Table& t) { return evennessValues(t, Evenness::Evar); }); }
void BM_Distance(benchmark::State& st) {
    calculator(st, [](const Table& t) { return releveDistances(t, 1, CoverTransformation::SquareRoot); });
}

// Yardstick for the header calculators: it touches each byte of every record through the same file
// object they read, but decodes nothing. Records start at multiples of the stride, counted from 0,
// whereas relevés count from 1.
void BM_RecordPass(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const HeaderFixture& h = headerOf(bench::kReleves);
    for (auto _ : st) {
        std::uint64_t sum = 0;
        for (std::int32_t j = 1; j <= t.releveCount; ++j)
            for (const char c : h.file->bytesAt((j - 1) * h.file->stride(), h.file->recordLength()))
                sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
}

// Runs with default options; BM_GridSpacingTest is the same call with perGroup switched on, so the
// two times can be compared directly.
void BM_GridCells(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const HeaderFixture& h = headerOf(bench::kReleves);
    for (auto _ : st) benchmark::DoNotOptimize(gridCellNumbers(t, h.fields, *h.file, {}));
}

void BM_Irradiation(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const HeaderFixture& h = headerOf(bench::kReleves);
    for (auto _ : st) benchmark::DoNotOptimize(irradiationValues(t, h.fields, *h.file, 0, false));
}

// The categories of SLOPE (40 texts) among every third relevé.
void BM_HeaderAnalysis(benchmark::State& st) {
    AppState& s = tableOf(bench::kReleves);
    const HeaderFixture& h = headerOf(bench::kReleves);
    // Colours relevés 3, 6, 9 and so on, and resets the others to 0, so repeated calls leave the
    // same state. As 3 and 40 share no factor, all 40 slope values still occur among the coloured
    // relevés. The colours stay in the cached table afterwards.
    for (std::int32_t j = 1; j <= s.table.releveCount; ++j) s.table.releveColours[j].index = j % 3 == 0 ? 1 : 0;
    HeaderAnalysisOptions o;
    o.colourIndex = 1;
    o.field = 4;
    for (auto _ : st) {
        const auto a = analyseHeaderCategories(s.table, h.fields, h.file.get(), o);
        benchmark::DoNotOptimize(headerAnalysisLines(*a));
    }
}

void BM_GridSpacingTest(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const HeaderFixture& h = headerOf(bench::kReleves);
    GridCellOptions o;
    o.perGroup = true;
    for (auto _ : st) benchmark::DoNotOptimize(gridCellNumbers(t, h.fields, *h.file, o));
}

// A generator for the random choices between equal keys.
class BenchClock final : public Clock {
public:
    // Fixed times keep the wall clock out of the result.
    double secondsSinceMidnight() override { return 1000; }
    std::int64_t now() override { return 0; }
    std::optional<std::int64_t> fileModified(const std::string&) override { return std::nullopt; }
    // Returns values from 0 up to but not including 1. The engine starts from its default seed, so
    // each new BenchClock begins the same sequence until seedRandom is called.
    double random() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }
    void seedRandom(std::uint64_t seed) override { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

// Header records with every field of the resampling criteria.
const HeaderFixture& resamplingHeader(std::int32_t n) {
    // Built once, with the n of the first call; a later call with another n gets the same records.
    // Both callers pass the relevé count of the same table, which keeps records and relevés in
    // step.
    static const auto fixture = [n] {
        auto f = std::make_unique<HeaderFixture>();
        f->fields = *readHeaderStructure(
                         "   1  Releve number\n   5  LATITUDE\n  11  LONGITUDE\n  18  YEAR\n  22  BIAS_MIN\n"
                         "  26  Mosses identified (y/n)\n  27  Cover tree layer (%)\n  30  Cover shrub layer (%)\n"
                         "  33  Cover herb layer (%)\n  36  Cover moss layer (%)\n  39  Relev\xE9 area (m2)\n"
                         "  46  Slope (degrees)\n")
                         .staged;
        // The last field, slope, starts at column 46 and is two characters wide, so a record ends
        // at column 47.
        f->fields.recordLength = 47;
        f->path = (std::filesystem::temp_directory_path() / "kavro-resampling-bench").string();
        std::string data;
        for (std::int32_t r = 1; r <= n; ++r) {
            char line[64];
            // The widths follow the start columns above: 4, 6, 7, 4, 4, 1, four times 3, 7 and 2.
            // The number is taken modulo 10000 to stay within four columns, so relevé 12345 is
            // written as 2345. Positions repeat every 300 records, so many relevés share one.
            std::snprintf(line, sizeof line, "%4d%02d%02d%02d%03d%02d%02d%4d%4d%c%3d%3d%3d%3d%7d%2d\r\n", r % 10000,
                          45 + r % 3, r % 20, 0, 14, r % 25, 0, 1950 + r % 60, r % 15, r % 7 ? 'Y' : 'N', r % 50,
                          r % 30, 50 + r % 40, r % 20, 16 + r % 100, r % 45);
            data += line;
        }
        std::ofstream(f->path, std::ios::binary) << data;
        f->file = std::make_unique<HeaderDataFile>(std::move(*HeaderDataFile::open(f->path).staged));
        return f;
    }();
    return *fixture;
}

void BM_ResamplingRecordPass(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const HeaderFixture& h = resamplingHeader(t.releveCount);
    for (auto _ : st) {
        std::uint64_t sum = 0;
        for (std::int32_t j = 1; j <= t.releveCount; ++j)
            for (const char c : h.file->bytesAt((j - 1) * h.file->stride(), h.file->recordLength()))
                sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
}

// Every criterion ticked, their fields present: each record is read once.
void BM_Resampling(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    const std::int32_t n = t.releveCount;
    const HeaderFixture& h = resamplingHeader(n);
    ResamplingOptions o;
    o.criteria.withinGroups = false;
    o.keep = 2;
    o.surplus = {255, 1};
    // Created outside the loop, so the generator is carried from one iteration to the next.
    BenchClock clock;
    std::size_t strata = 0;
    for (auto _ : st) {
        const auto r = stratifiedResampling(t, h.fields, *h.file, o, clock);
        benchmark::DoNotOptimize(r);
        // Reset in each iteration, so the "kept" counter reports the last run and not a sum over
        // all runs. The count takes relevés whose colour index is 0.
        strata = 0;
        for (std::int32_t j = 1; j <= n; ++j) strata += r->colours[j].index == 0;
    }
    st.counters["kept"] = static_cast<double>(strata);
}

void BM_Nestedness(benchmark::State& st) {
    // A separate, smaller table: 2,000 relevés already make 1,999,000 pairs for the pair loop to
    // visit.
    const Table& t = tableOf(2000).table;
    for (auto _ : st) benchmark::DoNotOptimize(nestednessSums(t));
}

void BM_NestednessPairLoop(benchmark::State& st) {
    const Table& t = tableOf(2000).table;
    // Compares both methods once before timing, so a disagreement is reported as an error instead
    // of a time.
    if (*nestednessSums(t) != nestednessSumsPairwise(t)) st.SkipWithError("sums differ");
    for (auto _ : st) benchmark::DoNotOptimize(nestednessSumsPairwise(t));
}

}  // namespace

BENCHMARK(BM_CellPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Average)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Product)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shannon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Irradiation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSpacingTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResamplingRecordPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nestedness)->Unit(benchmark::kMillisecond);
// One fixed iteration, because the pair loop is slow and the library would otherwise choose the
// number of repeats itself.
BENCHMARK(BM_NestednessPairLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
