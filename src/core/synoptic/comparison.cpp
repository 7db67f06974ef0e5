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

SynopticComparison compareSynoptic(const Table& t, const SynopticModel& m, const SynopticImage& image) {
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
    auto F = [&](std::int32_t i, std::int32_t k) {
        return image.values[static_cast<std::size_t>(i) * static_cast<std::size_t>(Gf) + static_cast<std::size_t>(k)];
    };
    auto C = [&](std::int32_t r, std::int32_t g) {
        const double v = m.at(r, g).value;
        const double c = m.type == 4 ? roundHalfEven(v < 0 ? 0 : v, 4) : v;
        return static_cast<double>(static_cast<float>(c));
    };

    result.distances.assign(static_cast<std::size_t>(Gf), std::vector<double>(static_cast<std::size_t>(Gc), 0.0));
    for (std::int32_t k = 0; k < Gf; ++k) {
        double unmatchedImage = 0;
        for (std::int32_t i = 0; i < image.speciesCount; ++i)
            if (rowOfImage[static_cast<std::size_t>(i)] == 0) unmatchedImage += F(i, k) * F(i, k);
        for (std::int32_t g = 1; g <= Gc; ++g) {
            double d = unmatchedImage;
            for (std::int32_t r = m.firstRow; r <= m.lastRow; ++r) {
                const std::int32_t i = imageOfRow[static_cast<std::size_t>(r - m.firstRow)];
                const double diff = C(r, g) - (i >= 0 ? F(i, k) : 0.0);
                d += diff * diff;
            }
            d = roundHalfEven(d, 3);
            result.distances[static_cast<std::size_t>(k)][static_cast<std::size_t>(g - 1)] = d;
            result.clipboardText += formatNumber(d, "0.000") + "\t";
        }
        result.clipboardText += "\r";
    }

    // Each side judged by how much nearer its nearest counterpart is than the others.
    double A = 0, B = 0;
    bool defined = Gf > 0 && Gc > 0;
    for (std::int32_t k = 0; k < Gf && defined; ++k) {
        const std::optional<double> tk = nearestShare(result.distances[static_cast<std::size_t>(k)]);
        if (!tk) defined = false;
        else A += *tk;
    }
    for (std::int32_t g = 0; g < Gc && defined; ++g) {
        std::vector<double> column;
        for (std::int32_t k = 0; k < Gf; ++k) column.push_back(result.distances[static_cast<std::size_t>(k)][static_cast<std::size_t>(g)]);
        const std::optional<double> ui = nearestShare(column);
        if (!ui) defined = false;
        else B += *ui;
    }
    if (defined) {
        result.similarity = 1 - (A / Gf + B / Gc) / 2;
        result.clipboardText += "\rSimilarity of two tables: \t" + formatNumber(*result.similarity * 100, "0.00") + " %";
    }
    return result;
}

}  // namespace kavro
