/*
 * Builds the text shown for one relevé. releveIndicatorSums walks its cells and hands each one to
 * a callback, which collects species lines and layer headings in arrival order. A sort then brings
 * them into display order and only the texts are kept. The same pass yields the sums from which
 * the counts and averages are written.
 */
#include "core/indicators/releve_listing.h"

#include <algorithm>

#include "core/util/fixed_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Layers index the headed flags, so this must stay above the highest layer that layerTitle knows,
// now 9.
constexpr std::size_t kLayers = 10;

const char* layerTitle(int layer) {
    switch (layer) {
        case 1: return "Tree layer E3";
        case 4: return "Shrub layer E2";
        case 6: return "Herb layer E1";
        case 7: return "Juveniles E1";
        case 9: return "Moss layer E0";
        default: return nullptr;
    }
}

struct ListedLine {
    int layer = 0;
    int heading = -1;  // 0..4 for the heading lines, -1 for a species line
    unsigned char cover = 0;
    std::string text;
};

// Order within a layer: the heading lines by their number, then species by falling cover. Species
// with equal cover compare by their whole text, which starts with the symbol and the value
// columns, so the name decides only when those are equal too.
bool listedBefore(const ListedLine& a, const ListedLine& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    const bool ha = a.heading >= 0, hb = b.heading >= 0;
    if (ha != hb) return ha;
    if (ha) return a.heading < b.heading;
    if (a.cover != b.cover) return a.cover > b.cover;
    // By character code, as unsigned bytes.
    return std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

}  // namespace

char coverSymbol(unsigned char cover) {
    if (cover == 161) return 'r';
    if (cover == 162) return '+';
    if (cover == 163) return '1';
    if (cover >= 164 && cover <= 185) return '2';
    if (cover >= 186 && cover <= 210) return '3';
    if (cover >= 211 && cover <= 235) return '4';
    if (cover >= 236) return '5';
    return ' ';
}

// Entry 0 of codes is not read. Each column ends in a blank, so the columns stay aligned from line
// to line. In the fourth, a value 5 gives " 5 ", 12 gives "12 " and a missing one "-- ".
std::string indicatorColumns(const std::array<IndicatorText, kIndicatorCount + 1>& codes) {
    std::string out;
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const IndicatorText& code = codes[static_cast<std::size_t>(k)];
        // A code that reads as 0 or less counts as having no value and shows as a dash.
        const bool value = indicatorNumber(code) > 0;
        const std::string text = value ? trim(indicatorBoxText(code)) : std::string();
        if (k == 4) {
            // Moisture takes three characters whether its value has one or two.
            out += !value ? "-- " : (text.size() == 1 ? " " + text + " " : text + " ");
        } else {
            out += value ? text + " " : "- ";
        }
    }
    return out;
}

ReleveIndicatorView releveIndicatorView(const Table& t, const IndicatorInputs& in, std::int32_t releveId,
                                        bool weighting) {
    ReleveIndicatorView view;
    view.averages.fill("<none>");
    if (releveId < 1 || releveId > t.releveCount) return view;

    std::vector<ListedLine> lines;
    std::array<bool, kLayers> headed{};
    // speciesLayers and speciesRecords are indexed by row, speciesIndicatorValues by species ID;
    // the two must not be mixed.
    view.sums = releveIndicatorSums(t, in, releveId, [&](const ShownCell& c) {
        const int layer = t.speciesLayers[static_cast<std::size_t>(c.row)];
        if (c.counted) {
            std::string text(1, coverSymbol(c.cover));
            text += " . ";
            text += indicatorColumns(t.speciesIndicatorValues[static_cast<std::size_t>(c.speciesId)]);
            text += ". ";
            text += t.speciesRecords[static_cast<std::size_t>(c.row)].name;
            lines.push_back({layer, -1, c.cover, std::move(text)});
        }
        // The heading is added even if the cell was not counted, so a layer can show a heading
        // without species. The title is tested first, which keeps an untitled layer from indexing
        // headed.
        if (const char* title = layerTitle(layer); title && !headed[static_cast<std::size_t>(layer)]) {
            headed[static_cast<std::size_t>(layer)] = true;
            const std::string rule(57, '_'), blank(57, ' ');
            const std::string heading[] = {rule, blank, std::string(6, ' ') + title + " ", rule, blank};
            for (int h = 0; h < 5; ++h) lines.push_back({layer, h, 0, heading[h]});
        }
    });
    // Needed because a heading is appended after the first species line of its layer.
    std::stable_sort(lines.begin(), lines.end(), listedBefore);
    view.listing.reserve(lines.size());
    for (auto& line : lines) view.listing.push_back(std::move(line.text));

    view.speciesCount = std::to_string(view.sums.countedRows);
    for (int k = 1; k <= kIndicatorCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (view.sums.count[i] > 0) view.counts[i] = std::to_string(view.sums.count[i]);
        if (const auto avg = view.sums.average(k, weighting)) view.averages[i] = fixedNumber(*avg, 1);
    }
    return view;
}

std::string releveIndicatorLabel(const Table& t, std::int32_t releveId) {
    // Stays 0, and is shown as "(0)", when the ID has no valid display column.
    std::int32_t source = 0;
    if (releveId >= 1 && static_cast<std::size_t>(releveId) < t.releveColumnById.size()) {
        const std::int32_t column = t.releveColumnById[static_cast<std::size_t>(releveId)];
        if (column >= 1 && column <= t.releveCount) source = t.releveNumbers[static_cast<std::size_t>(column)].sourceNumber;
    }
    return " " + std::to_string(releveId) + "   Turb.: (" + std::to_string(source) + ")";
}

}  // namespace kavro
