// Short-header calculators on the synthetic table (100,000 relevés), next to
// one plain pass over the same cells; the grid cells and the irradiation
// next to one pass reading every header record; the nestedness index at
// 2,000 relevés next to the pair loop it replaces.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"
#include "core/header/diversity.h"
#include "core/header/grid_cells.h"
#include "core/header/irradiation.h"
#include "core/header/releve_distance.h"
#include "core/header/species_values.h"
#include "synthetic_table.h"

namespace {

using namespace kavro;

AppState& tableOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<AppState>> tables;
    auto& slot = tables[releves];
    if (slot) return *slot;
    slot = std::make_unique<AppState>();
    bench::buildSyntheticTable(*slot, releves);
    Table& t = slot->table;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        t.speciesColours[r].index = r % 4 == 0 ? 1 : 0;
        t.speciesDataTexts[r] = std::to_string(r % 17) + ".5";
        t.speciesRecords[r].number = (r + 1) / 2;  // pairs of layer rows
    }
    return *slot;
}

// A header data file of the table's relevés: LATITUDE, LONGITUDE, SLOPE, ASPECT.
struct HeaderFixture {
    HeaderFieldTable fields;
    std::string path;
    std::unique_ptr<HeaderDataFile> file;
};

HeaderFixture& headerOf(std::int32_t releves) {
    static std::map<std::int32_t, std::unique_ptr<HeaderFixture>> made;
    auto& slot = made[releves];
    if (slot) return *slot;
    slot = std::make_unique<HeaderFixture>();
    slot->fields.fieldCount = 5;
    slot->fields.recordLength = 29;
    slot->fields.fields = {{}, {1, "Releve number"}, {7, "LATITUDE"}, {13, "LONGITUDE"}, {20, "SLOPE"}, {23, "ASPECT"}};
    slot->path = (std::filesystem::temp_directory_path() / ("kavro-head-bench-" + std::to_string(releves))).string();
    std::string data;
    data.reserve(static_cast<std::size_t>(releves) * 31);
    for (std::int32_t r = 1; r <= releves; ++r) {
        char line[40];
        std::snprintf(line, sizeof line, "%6d%02d%02d%02d%03d%02d%02d%3d%4d   \r\n", r, 45 + r % 5, r % 60, (r * 7) % 60,
                      14 + r % 3, (r * 3) % 60, (r * 11) % 60, r % 40, (r * 13) % 360);
        data += line;
    }
    std::ofstream(slot->path, std::ios::binary) << data;
    slot->file = std::make_unique<HeaderDataFile>(std::move(*HeaderDataFile::open(slot->path).staged));
    return *slot;
}

// The walk every calculator makes: each cell's species decoded to its row,
// its cover read, and one text per relevé.
void BM_CellPass(benchmark::State& st) {
    const Table& t = tableOf(bench::kReleves).table;
    for (auto _ : st) {
        std::vector<std::string> out(static_cast<std::size_t>(t.releveCount) + 1);
        for (std::int32_t r = 1; r <= t.releveCount; ++r) {
            const std::string_view s = t.releveOccurrences[r];
            std::int64_t sum = 0;
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize)
                sum += t.speciesRowById[cellNumber(s, p)] + coverPercent(cellCover(s, p));
            out[r] = std::to_string(sum);
        }
        benchmark::DoNotOptimize(out);
    }
}

template <class F>
void calculator(benchmark::State& st, F f) {
    const Table& t = tableOf(bench::kReleves).table;
    for (auto _ : st) benchmark::DoNotOptimize(f(t));
}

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

void BM_Nestedness(benchmark::State& st) {
    const Table& t = tableOf(2000).table;
    for (auto _ : st) benchmark::DoNotOptimize(nestednessSums(t));
}

void BM_NestednessPairLoop(benchmark::State& st) {
    const Table& t = tableOf(2000).table;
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
BENCHMARK(BM_Nestedness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestednessPairLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
