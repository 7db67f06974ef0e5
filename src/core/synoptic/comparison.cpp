#include "core/synoptic/comparison.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// t = the nearest distance divided by the mean distance to the others;
// nothing when that mean is 0 or there are no others.
std::optional<double> nearestShare(const std::vector<double>& d) {
    if (d.size() < 2) return std::nullopt;
    double smallest = 999999999999.0, total = 0;
    for (double v : d) {
        total += v;
        if (v < smallest) smallest = v;
    }
    const double rest = total - smallest;
    if (!(rest > 0)) return std::nullopt;
    return static_cast<double>(d.size() - 1) * smallest / rest;
}

}  // namespace

std::optional<SynopticComparison> compareSynoptic(const Table& t, const SynopticModel& m, const SynopticImage& image,
                                                  const ProgressReport& report) {
    SynopticComparison result;
    const std::int32_t Gf = image.groupCount, Gc = m.lastGroup;
    const std::int32_t S = m.lastRow >= m.firstRow ? m.lastRow - m.firstRow + 1 : 0;

    // Current rows by trimmed name and layer; the first row of a key wins.
    std::map<std::pair<std::string, std::int32_t>, std::int32_t> rowOf;
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r)
        rowOf.emplace(std::make_pair(trim(t.speciesRecords[static_cast<std::size_t>(r)].name),
                                     static_cast<std::int32_t>(t.speciesLayers[static_cast<std::size_t>(r)])),
                      r);
    std::vector<std::int32_t> imageOfRow(static_cast<std::size_t>(S), -1);
    std::vector<std::int32_t> rowOfImage(static_cast<std::size_t>(image.speciesCount), 0);
    for (std::int32_t i = 0; i < image.speciesCount; ++i) {
        const double layer = image.layers[static_cast<std::size_t>(i)];
        if (layer != std::floor(layer)) continue;
        const auto found = rowOf.find({trim(image.names[static_cast<std::size_t>(i)]), static_cast<std::int32_t>(layer)});
        if (found == rowOf.end()) continue;
        std::int32_t& matched = imageOfRow[static_cast<std::size_t>(found->second - m.firstRow)];
        // A second image row of the same name and layer is reported, not silently dropped.
        if (matched >= 0) {
            result.duplicateRows.push_back(trim(image.names[static_cast<std::size_t>(i)]) + " (" +
                                           generalNumber(layer) + ")");
            continue;
        }
        matched = i;
        rowOfImage[static_cast<std::size_t>(i)] = found->second;
    }
    const std::size_t gc = static_cast<std::size_t>(Gc);
    auto F = [&](std::int32_t i, std::int32_t k) {
        return image.values[static_cast<std::size_t>(i) * static_cast<std::size_t>(Gf) + static_cast<std::size_t>(k)];
    };
    // The current values once, row by row, as every image group compares with them.
    std::vector<double> current(static_cast<std::size_t>(S) * gc);
    for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r)
        for (std::int32_t g = 1; g <= Gc; ++g) {
            const double v = m.at(r, g).value;
            const double c = m.type == 4 ? roundHalfEven(v < 0 ? 0 : v, 4) : v;
            current[static_cast<std::size_t>(r - m.firstRow) * gc + static_cast<std::size_t>(g - 1)] =
                static_cast<double>(static_cast<float>(c));
        }

    // One line of distances per image group; each side is judged by how much
    // nearer its nearest counterpart is than the others (see nearestShare):
    // the image side line by line, the current side from each column's
    // running total and smallest distance. Every sum adds in the order of
    // the rows and groups, so the values do not depend on the layout.
    std::vector<double> line(gc);
    std::vector<double> columnTotal(gc, 0.0), columnSmallest(gc, 999999999999.0);
    double A = 0;
    bool defined = Gf > 0 && Gc > 0;
    std::string& text = result.clipboardText;
    const std::int32_t sampleLines = std::max(256, Gf / 100);
    for (std::int32_t k = 0; k < Gf; ++k) {
        if (!reportProgress(report, k, Gf)) return std::nullopt;
        double unmatchedImage = 0;
        for (std::int32_t i = 0; i < image.speciesCount; ++i)
            if (rowOfImage[static_cast<std::size_t>(i)] == 0) unmatchedImage += F(i, k) * F(i, k);
        std::fill(line.begin(), line.end(), unmatchedImage);
        for (std::int32_t r = 0; r < S; ++r) {
            const std::int32_t i = imageOfRow[static_cast<std::size_t>(r)];
            const double f = i >= 0 ? F(i, k) : 0.0;
            const double* c = current.data() + static_cast<std::size_t>(r) * gc;
            for (std::size_t g = 0; g < gc; ++g) {
                const double diff = c[g] - f;
                line[g] += diff * diff;
            }
        }
        const std::size_t before = text.size();
        for (std::size_t g = 0; g < gc; ++g) {
            const double d = roundHalfEven(line[g], 3);
            line[g] = d;
            columnTotal[g] += d;
            if (d < columnSmallest[g]) columnSmallest[g] = d;
            text += formatNumber(d, "0.000");
            text += '\t';
        }
        text += '\r';
        // Past a sample of the lines the text grows to the size they foretell
        // rather than by doubling (by an eighth at least, so that it grows
        // seldom): a large matrix is held about once.
        const std::size_t lineLength = text.size() - before;
        if (k + 1 >= sampleLines && k + 1 < Gf && text.capacity() - text.size() < 2 * lineLength) {
            const double perLine = static_cast<double>(text.size()) / (k + 1);
            // (and room for the closing line of the similarity)
            const auto foretold =
                text.size() + static_cast<std::size_t>(perLine * 1.02 * (Gf - k - 1)) + 2 * lineLength + 64;
            // Into a new string: reserve() on this one would at least double it.
            std::string grown;
            grown.reserve(std::max(foretold, text.capacity() + text.capacity() / 8));
            grown += text;
            text.swap(grown);
        }
        if (defined) {
            const std::optional<double> tk = nearestShare(line);
            if (!tk) defined = false;
            else A += *tk;
        }
    }

    double B = 0;
    for (std::size_t g = 0; g < gc && defined; ++g) {
        const double rest = columnTotal[g] - columnSmallest[g];
        if (Gf < 2 || !(rest > 0)) defined = false;
        else B += static_cast<double>(Gf - 1) * columnSmallest[g] / rest;
    }
    if (defined) {
        result.similarity = 1 - (A / Gf + B / Gc) / 2;
        text += "\rSimilarity of two tables: \t" + formatNumber(*result.similarity * 100, "0.00") + " %";
    }
    return result;
}

}  // namespace kavro
