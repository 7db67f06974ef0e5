#include "core/header/diversity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/header/selected_cells.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The code of a 0 % cover; codes above it are covers of 1 % and more.
constexpr unsigned char kZeroCoverCode = 160;

// Cover codes of the counted cells: shown rows that are not "###" group
// rows, with a cover above 0 (a 0 % cell has no logarithm and no share).
// Written through a pointer into room for every cell, so no cell checks for
// space; returns how many were counted.
std::size_t collectCodes(const Table& t, const std::vector<std::int32_t>& rowById, const std::vector<char>& groupRows,
                         std::int32_t id, std::vector<std::uint16_t>& codes) {
    codes.resize(t.releveOccurrences[ix(id)].size() / kCellSize + 1);
    std::uint16_t* const out = codes.data();  // (not char: that would alias every pointer)
    const char* const group = groupRows.data();
    std::size_t n = 0;
    forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char code) {
        out[n] = code;
        n += static_cast<std::size_t>(group[ix(row)] == 0 && code > kZeroCoverCode);
    });
    return n;
}

// Covers are whole percentages: their logarithms come from a table.
double logOf(double v) {
    static const auto table = [] {
        std::array<double, 101> t{};
        for (std::size_t k = 1; k < t.size(); ++k) t[k] = std::log(static_cast<double>(k));
        return t;
    }();
    // The whole-number test by a cast: std::floor is a call on this target.
    return v >= 1 && v <= 100 && static_cast<double>(static_cast<int>(v)) == v ? table[static_cast<std::size_t>(v)]
                                                                                  : std::log(v);
}

// Per cover code: the cover, its logarithm and their product, each made as
// the sums below would make it, so a cell costs three look-ups.
struct CodeTerms {
    std::array<double, 256> cover, log, xlnx;
};

const CodeTerms& codeTerms() {
    static const CodeTerms terms = [] {
        CodeTerms t{};
        for (std::size_t c = 0; c < 256; ++c) {
            const double v = coverPercent(static_cast<unsigned char>(c));
            t.cover[c] = v;
            t.log[c] = logOf(v);
            t.xlnx[c] = v * logOf(v);
        }
        return t;
    }();
    return terms;
}

using Codes = std::span<const std::uint16_t>;

// -sum p ln p with p = x / T, as ln T - sum x ln x / T.
double shannon(Codes codes) {
    const CodeTerms& k = codeTerms();
    double total = 0, xlnx = 0;
    for (const std::uint16_t c : codes)
        if (k.cover[c] > 0) {
            total += k.cover[c];
            xlnx += k.xlnx[c];
        }
    if (total <= 0) return 0;
    return std::max(0.0, std::log(total) - xlnx / total);
}

// logSum is the sum of the codes' logarithms in their order (the gathering
// adds it up as it goes).
double evar(Codes codes, double logSum) {
    const CodeTerms& k = codeTerms();
    const double s = static_cast<double>(codes.size());
    const double m = logSum / s;
    double var = 0;
    for (const std::uint16_t c : codes) var += (k.log[c] - m) * (k.log[c] - m);
    var /= s;
    return 1 - (2 / 3.1415927) * std::atan(var);
}

template <class Value>
std::vector<std::string> perReleve(const Table& t, Value value) {
    const std::vector<std::int32_t> rowById = speciesRowsById(t);
    std::vector<char> groupRows(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) groupRows[ix(r)] = isGroupRow(t, r);
    std::vector<std::string> out(ix(t.releveCount) + 1);
    std::vector<std::uint16_t> codes;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        const std::size_t n = collectCodes(t, rowById, groupRows, id, codes);
        out[ix(id)] = formatNumber(value(Codes(codes.data(), n)), "0.000");
    }
    return out;
}

// Species IDs of the cells nestedness counts: shown rows with a cover above 0.
void nestedSpecies(const Table& t, const std::vector<std::int32_t>& rowById, std::int32_t id,
                   std::vector<std::int32_t>& list) {
    list.clear();
    const std::string_view s = t.releveOccurrences[ix(id)];
    for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
        const std::int32_t species = packedCellAt(s, p).number;
        if (species < 1 || ix(species) >= rowById.size()) continue;
        const std::int32_t row = rowById[ix(species)];
        if (row < 1 || row > t.shownSpeciesCount || coverPercent(packedCellAt(s, p).cover) <= 0) continue;
        list.push_back(species);
    }
}

double nestedShare(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (a <= 0) return 0;
    const double d = static_cast<double>(c) / (c + a) - static_cast<double>(b) / a;
    return d < 0 ? 0 : d;
}

}  // namespace

std::vector<std::string> shannonWienerValues(const Table& t) { return perReleve(t, shannon); }

std::vector<std::string> evennessValues(const Table& t, Evenness kind) {
    if (kind == Evenness::Pielou)
        return perReleve(t, [](Codes x) {
            return x.size() < 2 ? 0.0 : shannon(x) / std::log(static_cast<double>(x.size()));
        });
    // Evar: the codes gathered and their logarithms summed in the same pass;
    // a group row or a 0 % cell adds 0, which leaves the sum as it was.
    const std::vector<std::int32_t> rowById = speciesRowsById(t);
    std::vector<char> groupRows(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) groupRows[ix(r)] = isGroupRow(t, r);
    const CodeTerms& k = codeTerms();
    std::vector<std::string> out(ix(t.releveCount) + 1);
    std::vector<std::uint16_t> codes;
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        codes.resize(t.releveOccurrences[ix(id)].size() / kCellSize + 1);
        std::uint16_t* const gathered = codes.data();
        const char* const group = groupRows.data();
        std::size_t n = 0;
        double logSum = 0;
        forShownCells(t, rowById, id, [&](std::int32_t row, unsigned char code) {
            gathered[n] = code;
            const bool counted = group[ix(row)] == 0 && code > kZeroCoverCode;
            logSum += counted ? k.log[code] : 0.0;
            n += static_cast<std::size_t>(counted);
        });
        out[ix(id)] = formatNumber(n < 2 ? 0.0 : evar(Codes(gathered, n), logSum), "0.000");
    }
    return out;
}

std::optional<std::vector<double>> nestednessSums(const Table& t, const ProgressReport& report) {
    const std::int32_t n = t.releveCount;
    const std::vector<std::int32_t> rowById = speciesRowsById(t);
    // Relevés of each species (an inverted index), so a pair is visited only
    // when it shares a species: a pair without one adds 0.
    std::vector<std::vector<std::int32_t>> lists(ix(n) + 1);
    std::int32_t maxId = 0;
    for (std::int32_t id = 1; id <= n; ++id) {
        nestedSpecies(t, rowById, id, lists[ix(id)]);
        for (std::int32_t sp : lists[ix(id)]) maxId = std::max(maxId, sp);
    }
    std::vector<std::int32_t> start(ix(maxId) + 2, 0);
    for (std::int32_t id = 1; id <= n; ++id)
        for (std::int32_t sp : lists[ix(id)]) ++start[ix(sp) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<std::int32_t> holders(ix(start.back()));
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::int32_t id = 1; id <= n; ++id)
        for (std::int32_t sp : lists[ix(id)]) holders[ix(fill[ix(sp)]++)] = id;

    std::vector<double> sums(ix(n) + 1, 0.0);
    std::vector<std::int32_t> shared(ix(n) + 1, 0);
    std::vector<std::int32_t> touched;
    for (std::int32_t a = 1; a <= n; ++a) {
        if (!reportProgress(report, a - 1, n)) return std::nullopt;
        touched.clear();
        for (std::int32_t sp : lists[ix(a)])
            for (std::int32_t k = start[ix(sp)]; k < start[ix(sp) + 1]; ++k) {
                const std::int32_t b = holders[ix(k)];
                if (b == a) continue;
                if (shared[ix(b)]++ == 0) touched.push_back(b);
            }
        const auto sizeA = static_cast<std::int32_t>(lists[ix(a)].size());
        for (std::int32_t b : touched) {
            const std::int32_t common = shared[ix(b)];
            const auto sizeB = static_cast<std::int32_t>(lists[ix(b)].size());
            sums[ix(b)] += nestedShare(common, sizeB - common, sizeA - common);
            shared[ix(b)] = 0;
        }
    }
    reportProgress(report, n, n);
    return sums;
}

std::vector<double> nestednessSumsPairwise(const Table& t) {
    const std::int32_t n = t.releveCount;
    const std::vector<std::int32_t> rowById = speciesRowsById(t);
    std::vector<std::vector<std::int32_t>> lists(ix(n) + 1);
    for (std::int32_t id = 1; id <= n; ++id) nestedSpecies(t, rowById, id, lists[ix(id)]);
    std::vector<double> sums(ix(n) + 1, 0.0);
    std::vector<char> open;
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto& l = lists[ix(i)];
        for (std::int32_t k = 1; k <= n; ++k) {
            if (k == i) continue;
            std::int32_t a = 0, b = 0;
            open.assign(l.size(), 1);
            for (std::int32_t sp : lists[ix(k)]) {
                std::size_t m = 0;
                while (m < l.size() && l[m] != sp) ++m;
                if (m < l.size()) {
                    ++a;
                    open[m] = 0;
                } else {
                    ++b;
                }
            }
            std::int32_t c = 0;
            for (char f : open) c += f;
            sums[ix(k)] += nestedShare(a, b, c);
        }
    }
    return sums;
}

std::vector<std::string> nestednessTexts(const std::vector<double>& sums) {
    std::vector<std::string> out(sums.size());
    for (std::size_t k = 1; k < sums.size(); ++k) {
        const std::string text = formatNumber(sums[k], "0.0");
        out[k] = padLeft(text, 6);
    }
    return out;
}

}  // namespace kavro
