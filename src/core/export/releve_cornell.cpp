#include "core/export/releve_cornell.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/export/cornell_condensed_writer.h"
#include "core/export/species_labels.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Display row of every exported species ID: shown, and no species-group
// row (a name beginning "#"); 0 for the others. One small array, so a cell
// costs no look into the species records.
std::vector<std::int32_t> exportedRowById(const Table& t) {
    std::vector<std::int32_t> rowById(static_cast<std::size_t>(t.maxSpecies) + 1, 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const SpeciesRecord& record = t.speciesRecords[r];
        if (record.id >= 1 && record.id <= t.maxSpecies && !record.name.starts_with('#'))
            rowById[static_cast<std::size_t>(record.id)] = r;
    }
    return rowById;
}

}  // namespace

double cornellCoverValue(int cover, double power) {
    if (cover < 1) cover = 1;
    return std::pow(static_cast<double>(cover), power);
}

ReleveCornellStatus checkReleveCornell(const Table& t, const ReleveCornellOptions& options) {
    std::int64_t chosen = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[c].index != options.colourIndex) continue;
        ++chosen;
        if (std::to_string(t.releveNumbers[c].sourceNumber).size() > 8) return ReleveCornellStatus::SourceNumberTooLong;
    }
    return chosen > kCornellLargestNumber ? ReleveCornellStatus::TooManyReleves : ReleveCornellStatus::Written;
}

ReleveCornellResult writeReleveCornell(const Table& t, const ReleveCornellOptions& options, TextSink& out,
                                       const ProgressReport& progress) {
    ReleveCornellResult result;
    if (const ReleveCornellStatus fits = checkReleveCornell(t, options); fits != ReleveCornellStatus::Written)
        return {fits, {}, {}};

    const std::vector<std::int32_t> rowById = exportedRowById(t);
    const std::int64_t total = 2 * static_cast<std::int64_t>(t.releveCount) + t.shownSpeciesCount;
    std::int64_t done = 0;
    CornellWriter writer(out, {"Temporary source file", "(I5,5(I5,F8.3))", 5, 3});
    // Each cover code's value text once: the power and the formatting are the slow part.
    std::array<std::array<char, 8>, 256> valueOfCode{};
    for (int code = 0; code < 256; ++code) {
        const std::string text =
            writer.valueText(cornellCoverValue(coverPercent(static_cast<unsigned char>(code)), options.power));
        std::memcpy(valueOfCode[static_cast<std::size_t>(code)].data(), text.data(), 8);
    }
    // Per species ID, the five characters of its number in the file, given
    // at its first cell; the last byte says: 0 not met yet, 1 numbered, 2 not
    // exported. One look per cell instead of a row and then a number.
    std::vector<std::array<char, 8>> numberOfSpecies(rowById.size(), std::array<char, 8>{});

    std::vector<CornellWriter::PairTexts> pairs;
    std::int32_t m = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((++done & 1023) == 0 && !reportProgress(progress, done, total)) return {ReleveCornellStatus::Cancelled, {}, {}};
        if (t.releveColours[c].index != options.colourIndex) continue;
        ++m;
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id >= static_cast<std::int32_t>(t.releveOccurrences.size())) continue;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
        const auto* cells = reinterpret_cast<const unsigned char*>(s.data());
        // The relevé's pairs are gathered, then written together.
        if (pairs.size() < s.size() / kCellSize) pairs.resize(s.size() / kCellSize);
        std::size_t count = 0;
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            // A first byte below 128 reads as no species: its number lies past every table.
            const auto species = static_cast<std::size_t>(((255 - cells[p]) << 16) | (cells[p + 1] << 8) | cells[p + 2]);
            if (species < 1 || species >= numberOfSpecies.size()) continue;
            std::array<char, 8>& number = numberOfSpecies[species];
            if (number[7] == 0) {
                const std::int32_t r = rowById[species];
                if (r == 0) {
                    number[7] = 2;
                } else {
                    result.rows.push_back(r);
                    CornellWriter::numberText(number.data(), static_cast<std::int32_t>(result.rows.size()));
                    number[7] = 1;
                }
            }
            pairs[count] = {number.data(), valueOfCode[cells[p + 3]].data()};
            count += number[7] == 1 ? 1 : 0;
        }
        writer.addSampleTexts(m, std::span(pairs.data(), count));
        writer.endSample();
        if (!out.ok()) return result;
    }
    writer.endRecords();

    CornellNameLines speciesNames(out);
    result.shortNames.reserve(result.rows.size());
    for (const std::int32_t r : result.rows) {
        result.shortNames.push_back(cornellShortName(t.speciesRecords[r].name, t.speciesLayers[r]));
        speciesNames.add(result.shortNames.back());
        ++done;
    }
    speciesNames.end();

    CornellNameLines releveNames(out);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((++done & 1023) == 0 && !reportProgress(progress, done, total)) return {ReleveCornellStatus::Cancelled, {}, {}};
        if (t.releveColours[c].index == options.colourIndex)
            releveNames.add(leftAlign(std::to_string(t.releveNumbers[c].sourceNumber), 8));
    }
    releveNames.end();
    if (!reportProgress(progress, total, total)) return {ReleveCornellStatus::Cancelled, {}, {}};
    return result;
}

}  // namespace kavro
