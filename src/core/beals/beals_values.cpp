/*
 * Derives a value for a species in a relevé from how often it shares relevés with the species
 * found there: each such species k adds the pair count divided by k's own frequency.
 * valuesFromAllReleves does this for one relevé, counting only pairs with its species.
 * writeProbabilityTable does it for the relevés of one colour, where the pair table may be too
 * large to hold at once: it counts pairs for a block of target species, writes that block's lines
 * and, with several blocks, merges them from temporary files. Both use frequencies of the whole
 * table, not of the colour.
 */
#include "core/beals/beals_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/beals/row_values.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/parallel.h"

namespace kavro::beals {

namespace {

// The row of species id when it is a shown species row, else 0.
std::int32_t speciesRowOf(const Table& table, std::int32_t id) {
    if (id < 1 || ix(id) >= table.speciesRowById.size()) return 0;
    const std::int32_t row = table.speciesRowById[ix(id)];
    return isSpeciesRow(table, row) ? row : 0;
}

const std::string& releveString(const Table& table, std::int32_t releveId) {
    // Gives an out-of-range ID something to refer to, so callers walk an empty list instead of
    // testing for failure.
    static const std::string none;
    if (releveId < 1 || ix(releveId) >= table.releveOccurrences.size()) return none;
    return table.releveOccurrences[ix(releveId)];
}

// Relevé IDs at or above this are no relevés of the table.
std::size_t releveIdBound(const Table& table) { return table.releveOccurrences.size(); }

}  // namespace

// Tests the range before the name, since the row indexes speciesRecords. Rows whose name begins
// with ### take up a row but do not count as species.
bool isSpeciesRow(const Table& table, std::int32_t row) {
    return row >= 1 && row <= table.shownSpeciesCount && !table.speciesRecords[ix(row)].name.starts_with("###");
}

// ids and covers run in parallel, in cell order. Cells of species that are not shown are dropped,
// so there can be fewer ids than cells, and the sums use the shorter list.
ReleveSpecies releveSpecies(const Table& table, std::int32_t releveId) {
    ReleveSpecies out;
    const std::string& s = releveString(table, releveId);
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(s, pos).number;
        if (speciesRowOf(table, id) == 0) continue;
        out.ids.push_back(id);
        out.covers.push_back(packedCellAt(s, pos).cover);
    }
    return out;
}

// One cell is packed per relevé, so the byte length divided by the cell size is the number of
// relevés. An ID out of range gives 0, which the sums test for before dividing.
std::int32_t occurrencesOf(const Table& table, std::int32_t speciesId) {
    if (speciesId < 1 || ix(speciesId) >= table.speciesOccurrences.size()) return 0;
    return static_cast<std::int32_t>(table.speciesOccurrences[ix(speciesId)].size() / kCellSize);
}

// x is already in thousandths. In the default rounding mode nearbyint takes a tie to the even
// neighbour: 62.5 gives 0.062 and 63.5 gives 0.064.
double thousandthsHalfEven(double x) { return std::nearbyint(x) / 1000.0; }

std::optional<std::vector<std::uint32_t>> targetPairCounts(const Table& table, const std::vector<std::uint32_t>& start,
                                                           const std::vector<std::uint32_t>& members,
                                                           std::size_t targets, const ProgressReport& progress,
                                                           std::int64_t progressTotal) {
    const std::size_t ids = table.speciesOccurrences.size();
    const std::size_t bound = start.empty() ? 0 : start.size() - 1;
    std::vector<std::uint32_t> pairs(targets > 0 ? ids * targets : 0, 0);
    for (std::size_t r = 1; r < bound && targets > 0; ++r) {
        if (start[r] == start[r + 1]) continue;
        if ((r & 4095) == 0 && !reportProgress(progress, static_cast<std::int64_t>(r), progressTotal)) return std::nullopt;
        const std::string& cells = table.releveOccurrences[r];
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t a = packedCellAt(cells, pos).number;
            if (a < 1 || ix(a) >= ids) continue;
            // Species a has its own line of counters, one per target: with 3 targets, species 5
            // starts at slot 15 and its pairs with target 2 are counted in slot 17. A target
            // species is also paired with itself.
            std::uint32_t* line = pairs.data() + ix(a) * targets;
            for (std::uint32_t p = start[r]; p < start[r + 1]; ++p) ++line[members[p]];
        }
    }
    return pairs;
}

std::vector<RowValue> valuesFromAllReleves(const Table& table, std::int32_t releveId, bool withoutActual,
                                           const ProgressReport& progress) {
    const ReleveSpecies T = releveSpecies(table, releveId);
    const std::size_t S = T.ids.size();
    std::vector<std::int32_t> indexOfId(table.speciesRowById.size(), -1);
    std::vector<double> frequency(S);
    for (std::size_t j = 0; j < S; ++j) {
        indexOfId[ix(T.ids[j])] = static_cast<std::int32_t>(j);
        frequency[j] = occurrencesOf(table, T.ids[j]);
    }

    // For every relevé, the species of t it holds (indexes into T), so that
    // one walk over a species' relevés counts all its pairs with t's species.
    const std::size_t bound = releveIdBound(table);
    std::vector<std::uint32_t> start(bound + 1, 0);
    for (const std::int32_t k : T.ids) {
        const std::string& s = table.speciesOccurrences[ix(k)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t r = packedCellAt(s, pos).number;
            // This test must match the one in the filling loop below: a cell counted here but not
            // stored there would leave a false entry in members.
            if (r >= 1 && ix(r) < bound) ++start[ix(r) + 1];
        }
    }
    for (std::size_t r = 1; r <= bound; ++r) start[r] += start[r - 1];
    std::vector<std::uint32_t> members(start[bound]);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t j = 0; j < S; ++j) {
            const std::string& s = table.speciesOccurrences[ix(T.ids[j])];
            for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
                const std::int32_t r = packedCellAt(s, pos).number;
                if (r >= 1 && ix(r) < bound) members[fill[ix(r)]++] = static_cast<std::uint32_t>(j);
            }
        }
    }

    // pairs[a * S + j] = M(a, T[j]), from the relevés that hold any of t's species.
    const auto counted = targetPairCounts(table, start, members, S, progress, static_cast<std::int64_t>(bound));
    if (!counted) return {};

    std::optional<std::vector<RowValue>> out = rowValues(
        table, T, indexOfId, *counted, withoutActual,
        [&](std::int32_t, const std::uint32_t* line) {
            // A species found in 2 of the 4 relevés of one species of t and in 1 of the 5 of
            // another gets 2 / 4 + 1 / 5 = 0.7; the sum is returned undivided.
            double sum = 0;
            for (std::size_t j = 0; j < S; ++j)
                if (frequency[j] > 0) sum += static_cast<double>(line[j]) / frequency[j];
            return sum;
        },
        [](std::int32_t) { return true; });
    reportProgress(progress, 1, 1);
    return std::move(*out);
}

// Writes the number in its shortest form, without a zero before the point or at the end. 1050 has
// whole 1 and part 50, which is cut to 5 at a width of two digits and gives 1.05; 500 gives .5,
// 1000 gives 1 and 0 gives 0. The key must not be negative.
std::string probabilityLine(std::int32_t releveNumber, std::int32_t speciesNumber, int layer,
                            std::int64_t keyThousandths) {
    char buf[64];
    const std::int64_t whole = keyThousandths / 1000;
    std::int64_t part = keyThousandths % 1000;
    int n = std::snprintf(buf, sizeof buf, "%d;%d;%d;", releveNumber, speciesNumber, layer);
    std::string line(buf, static_cast<std::size_t>(n));
    if (part == 0) {
        line += std::to_string(whole);
    } else {
        if (whole != 0) line += std::to_string(whole);
        int digits = 3;
        while (part % 10 == 0) {
            part /= 10;
            --digits;
        }
        n = std::snprintf(buf, sizeof buf, ".%0*lld", digits, static_cast<long long>(part));
        line.append(buf, static_cast<std::size_t>(n));
    }
    line += "\r\n";
    return line;
}

namespace {

// Closing a file from std::tmpfile also deletes it, so an early return of the writer leaves no
// temporary file behind.
struct StdioCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TempFile = std::unique_ptr<std::FILE, StdioCloser>;

// Compact indexes of the species rows, in display order.
struct SpeciesIndex {
    std::vector<std::int32_t> rowOf;      // compact index -> display row
    std::vector<std::int32_t> indexOfId;  // species ID -> compact index, -1 none
    std::vector<double> frequency;        // compact index -> relevés holding it
};

// Numbers the species rows without gaps, so that the pair table needs no room for other rows: if
// row 2 begins with ###, row 3 gets index 1. rowOf and frequency grow together and share that
// index.
SpeciesIndex indexSpecies(const Table& table) {
    SpeciesIndex x;
    x.indexOfId.assign(table.speciesRowById.size(), -1);
    for (std::int32_t row = 1; row <= table.shownSpeciesCount; ++row) {
        if (!isSpeciesRow(table, row)) continue;
        const std::int32_t id = table.speciesRecords[ix(row)].id;
        if (id < 1 || ix(id) >= x.indexOfId.size()) continue;
        x.indexOfId[ix(id)] = static_cast<std::int32_t>(x.rowOf.size());
        x.rowOf.push_back(row);
        x.frequency.push_back(occurrencesOf(table, id));
    }
    return x;
}

// The compact indexes of the species of a relevé, in cell order.
void speciesOfReleve(const Table& table, const SpeciesIndex& x, std::int32_t releveId, std::vector<std::int32_t>& out) {
    out.clear();
    const std::string& s = releveString(table, releveId);
    for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
        const std::int32_t id = packedCellAt(s, pos).number;
        if (id < 1 || ix(id) >= x.indexOfId.size()) continue;
        const std::int32_t i = x.indexOfId[ix(id)];
        if (i >= 0) out.push_back(i);
    }
}

// One writing of the probability table: the species, the relevés of the
// colour, the blocks of target species and the progress over them.
struct ProbabilityWriting {
    ProbabilityWriting(const Table& t, const ProbabilityTableOptions& o, const std::function<bool(std::string_view)>& out,
                       const ProgressReport& report, ProbabilityTableRun& r)
        : table(t), options(o), put(out), progress(report), run(r), x(indexSpecies(t)) {}

    const Table& table;
    const ProbabilityTableOptions& options;
    const std::function<bool(std::string_view)>& put;
    const ProgressReport& progress;
    ProbabilityTableRun& run;
    SpeciesIndex x;
    std::vector<std::int32_t> columns;  // display columns of the colour
    std::size_t width = 1;              // target species per block
    std::size_t threads = 1;
    std::int64_t total = 0;
    std::int64_t done = 0;

    // Returns false so that a failing step can end with it. A cancel, or a refusal by put, leaves
    // the error empty; a text is set just for trouble with temporary files.
    bool stop(std::string why = {}) {
        run.ok = false;
        run.error = std::move(why);
        return false;
    }
};

// Pair counts of every species with the block's targets [first, first + w),
// in one pass over the relevés' species lists; false when cancelled.
bool countBlockPairs(ProbabilityWriting& p, std::size_t first, std::size_t w, std::vector<std::uint32_t>& pairs) {
    const Table& table = p.table;
    pairs.assign(p.x.rowOf.size() * w, 0);
    std::vector<std::int32_t> list, inBlock;
    // Runs over all columns whatever their colour, since the counts are divided by frequencies of
    // the whole table.
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        if ((c & 1023) == 0 && !reportProgress(p.progress, p.done + c, p.total)) return p.stop();
        speciesOfReleve(table, p.x, table.releveNumbers[ix(c)].id, list);
        // Targets are numbered from the start of the block: with first 200 and w 100, species 250
        // becomes 50. A relevé without a target of this block has no pair to add.
        inBlock.clear();
        for (const std::int32_t a : list)
            if (ix(a) >= first && ix(a) < first + w) inBlock.push_back(static_cast<std::int32_t>(ix(a) - first));
        if (inBlock.empty()) continue;
        for (const std::int32_t k : list) {
            std::uint32_t* line = pairs.data() + ix(k) * w;
            for (const std::int32_t a : inBlock) ++line[ix(a)];
        }
    }
    p.done += table.releveCount;
    return true;
}

// The block's lines of the colour's relevés [lo, hi) appended to text, and
// each relevé's bytes in segment when there is one.
void blockLines(const ProbabilityWriting& p, const std::vector<std::uint32_t>& pairs, std::size_t first, std::size_t w,
                std::size_t lo, std::size_t hi, std::string& text, std::vector<std::uint32_t>* segment) {
    const Table& table = p.table;
    std::vector<std::int32_t> T;
    std::vector<double> sums(w);
    std::vector<char> present(w);
    for (std::size_t r = lo; r < hi; ++r) {
        const ReleveNumber& numbers = table.releveNumbers[ix(p.columns[r])];
        speciesOfReleve(table, p.x, numbers.id, T);
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(present.begin(), present.end(), 0);
        for (const std::int32_t k : T) {
            if (ix(k) >= first && ix(k) < first + w) present[ix(k) - first] = 1;
            const double frequency = p.x.frequency[ix(k)];
            if (frequency <= 0) continue;
            const std::uint32_t* line = pairs.data() + ix(k) * w;
            for (std::size_t a = 0; a < w; ++a) sums[a] += static_cast<double>(line[a]) / frequency;
        }
        const std::size_t before = text.size();
        for (std::size_t a = 0; a < w; ++a) {
            // T.size() counts the relevé's whole species list, not just the species in this block,
            // so the value does not depend on how the targets were cut into blocks.
            const double v = valueFromSum(sums[a], T.size(), false);
            // The limit is tested on the unrounded key, with 1 added for an occurring species:
            // 0.4996 fails a limit of 0.5 although it would print as .5.
            const double key = present[a] ? v + 1 : v;
            if (!(key >= p.options.limit)) continue;
            const std::int32_t row = p.x.rowOf[first + a];
            // llround takes ties away from zero, unlike thousandthsHalfEven: 0.0625 gives 63. An
            // occurring species at 0.3456 gives 346 + 1000 and prints as 1.346.
            const std::int64_t thousandths = std::llround(v * 1000.0) + (present[a] ? 1000 : 0);
            text += probabilityLine(numbers.sourceNumber, table.speciesRecords[ix(row)].number,
                                    table.speciesLayers[ix(row)], thousandths);
        }
        // Threads share segment without a lock because each writes the entries of its own relevés.
        if (segment) (*segment)[r] = static_cast<std::uint32_t>(text.size() - before);
    }
}

// The block's lines of the colour's relevés, in batches shared out over the
// threads and put out in column order: to put, or to aside (with each
// relevé's bytes in segment) when there are several blocks.
bool writeBlock(ProbabilityWriting& p, const std::vector<std::uint32_t>& pairs, std::size_t first, std::size_t w,
                std::FILE* aside, std::vector<std::uint32_t>* segment) {
    constexpr std::size_t kBatch = 2048;
    std::vector<std::string> pieces(p.threads);
    const std::vector<std::int32_t>& columns = p.columns;
    for (std::size_t from = 0; from < columns.size(); from += kBatch) {
        const std::size_t to = std::min(columns.size(), from + kBatch);
        const std::size_t parts = std::min(p.threads, to - from);
        runParts(parts, [&](std::size_t part) {
            std::string& text = pieces[part];
            text.clear();
            // Cuts the batch into adjoining ranges without a gap: 10 columns in 3 parts give 0 to
            // 3, 3 to 6 and 6 to 10, each end excluded.
            const std::size_t lo = from + (to - from) * part / parts, hi = from + (to - from) * (part + 1) / parts;
            blockLines(p, pairs, first, w, lo, hi, text, segment);
        });
        // The pieces go out after the parts are done and in part order, so the output does not
        // depend on the number of threads.
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string& text = pieces[part];
            const bool written = aside ? std::fwrite(text.data(), 1, text.size(), aside) == text.size() : p.put(text);
            if (!written) return p.stop(aside ? "a temporary file could not be written" : "");
        }
        if (!reportProgress(p.progress, p.done + static_cast<std::int64_t>(to), p.total)) return p.stop();
    }
    p.done += static_cast<std::int64_t>(columns.size());
    return true;
}

// Blocks put aside: each relevé's lines are its segments of the blocks in turn.
bool joinBlocks(ProbabilityWriting& p, const std::vector<TempFile>& blockFiles,
                const std::vector<std::vector<std::uint32_t>>& segmentBytes) {
    std::string buffer;
    for (std::size_t r = 0; r < p.columns.size(); ++r) {
        if ((r & 1023) == 0 && !reportProgress(p.progress, p.done + static_cast<std::int64_t>(r), p.total))
            return p.stop();
        for (std::size_t b = 0; b < blockFiles.size(); ++b) {
            // Each file was written in column order, so reading on from where the last relevé
            // ended finds the next segment without seeking. With 40 bytes in block 0 and 25 in
            // block 1, the relevé's lines are those 65 bytes, still in display row order.
            buffer.resize(segmentBytes[b][r]);
            if (buffer.empty()) continue;
            if (std::fread(buffer.data(), 1, buffer.size(), blockFiles[b].get()) != buffer.size())
                return p.stop("a temporary file could not be read");
            if (!p.put(buffer)) return p.stop();
        }
    }
    return true;
}

}  // namespace

ProbabilityTableRun writeProbabilityTable(const Table& table, const ProbabilityTableOptions& options,
                                          const std::function<bool(std::string_view)>& put,
                                          const ProgressReport& progress) {
    ProbabilityTableRun run;
    ProbabilityWriting p(table, options, put, progress, run);
    const std::size_t n = p.x.rowOf.size();
    for (std::int32_t c = 1; c <= table.releveCount; ++c)
        if (table.releveColours[ix(c)].index == options.colourIndex) p.columns.push_back(c);
    // Has to come before the width is worked out: n of 0 would divide by zero and give clamp an
    // upper bound below its lower one. The run is returned with nothing put.
    if (n == 0 || p.columns.empty()) {
        reportProgress(progress, 1, 1);
        return run;
    }
    // Target species per block: as many as keep the counts within the bytes allowed.
    p.width = std::clamp<std::size_t>(options.pairTableBytes / (sizeof(std::uint32_t) * n), 1, n);
    // Rounds up, so the last block may be narrower. With 2000 species and 4000000 bytes allowed,
    // the width is 4000000 / 8000 = 500 and there are 4 blocks; an allowance too small for one
    // target still gives width 1.
    run.blocks = (n + p.width - 1) / p.width;
    run.pairBytes = p.width * n * sizeof(std::uint32_t);
    p.threads = std::max<std::size_t>(1, workerCount(options.threads));
    // Steps: per block one pass over all relevés and one over the relevés of the colour.
    const auto releves = static_cast<std::int64_t>(table.releveCount);
    const auto chosen = static_cast<std::int64_t>(p.columns.size());
    // The last term is for joining the blocks: 3 blocks, 1000 relevés and 200 of the colour make 3
    // * 1200 + 200 = 3800 steps. A single block skips the join, and the closing report fills the
    // rest.
    p.total = static_cast<std::int64_t>(run.blocks) * (releves + chosen) + chosen;

    std::vector<std::uint32_t> pairs;
    std::vector<TempFile> blockFiles;
    std::vector<std::vector<std::uint32_t>> segmentBytes;  // per block, per relevé of the colour
    for (std::size_t b = 0; b < run.blocks; ++b) {
        const std::size_t first = b * p.width;
        const std::size_t w = std::min(p.width, n - first);
        if (!countBlockPairs(p, first, w, pairs)) return run;
        TempFile aside;
        if (run.blocks > 1) {
            aside.reset(std::tmpfile());
            if (!aside) {
                p.stop("no room for a temporary file");
                return run;
            }
            segmentBytes.emplace_back(p.columns.size(), 0);
        }
        if (!writeBlock(p, pairs, first, w, aside.get(), aside ? &segmentBytes.back() : nullptr)) return run;
        if (aside) {
            // C requires a repositioning between writing and reading the same stream; this one
            // also goes back to the first relevé's segment.
            std::rewind(aside.get());
            blockFiles.push_back(std::move(aside));
        }
    }
    pairs = {};
    if (!blockFiles.empty() && !joinBlocks(p, blockFiles, segmentBytes)) return run;
    reportProgress(progress, p.total, p.total);
    return run;
}

}  // namespace kavro::beals
