#include "core/export/releve_cornell.h"

#include <algorithm>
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

// The number of each exported species in the file, given in the order the
// species are first met, kept as the word its pairs start with. One look
// per cell, in a table small enough to stay in the core's cache.
class SpeciesNumbering {
public:
    explicit SpeciesNumbering(const std::vector<std::int32_t>& rowById)
        : rowById_(rowById), words_(rowById.size(), kNotExported), rows_(rowById.size()) {
        std::size_t exported = 0;
        for (std::size_t s = 1; s < rowById.size(); ++s)
            if (rowById[s] != 0) {
                words_[s] = 0;
                ++exported;
            }
        // The numbers' words made beforehand: no call in the loop over the
        // cells, which keeps its values in registers.
        numberWords_.resize(exported + 1);
        for (std::size_t n = 1; n <= exported; ++n) numberWords_[n] = CornellWriter::numberWord(static_cast<std::int32_t>(n));
    }

    // The pairs of a relevé's cells, put into its records; valueOf gives a
    // cell's value word.
    template <typename ValueOf>
    void put(const unsigned char* cells, std::size_t count, const ValueOf& valueOf,
             CornellWriter::SampleRecords& records) {
        std::uint64_t* const words = words_.data();
        const std::size_t known = words_.size();
        for (const unsigned char* const end = cells + count * kCellSize; cells != end; cells += kCellSize) {
            // A first byte below 128 reads as 0, which is never exported.
            const PackedCell cell = packedCellAt(cells);
            if (static_cast<std::size_t>(cell.number) >= known) continue;
            std::uint64_t word = words[cell.number];
            // A branch, not a count that adds the test's result: the next
            // pair's place then waits for no look into the table.
            if (word + 1 <= 1) [[unlikely]] {
                if (word != 0) continue;
                // The species' first cell numbers it.
                rows_[numbered_++] = rowById_[cell.number];
                word = words[cell.number] = numberWords_[numbered_];
            }
            records.put(word, valueOf(cell));
        }
    }

    // The exported rows in the order of their numbers.
    std::vector<std::int32_t> rows() const { return {rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(numbered_)}; }

private:
    // Not exported, or not met yet (0).
    static constexpr std::uint64_t kNotExported = ~std::uint64_t{0};

    const std::vector<std::int32_t>& rowById_;
    std::vector<std::uint64_t> words_;
    std::vector<std::int32_t> rows_;
    std::size_t numbered_ = 0;
    std::vector<std::uint64_t> numberWords_;
};

}  // namespace

double cornellCoverValue(int cover, double power) {
    if (cover < 1) cover = 1;
    return std::pow(static_cast<double>(cover), power);
}

double cornellTransformedValue(int cover, const ReleveCornellOptions& options) {
    const double c = cover < 1 ? 1.0 : static_cast<double>(cover);
    switch (options.transformation) {
        case CornellTransformation::Power:
            return cornellCoverValue(cover, options.power);
        case CornellTransformation::PseudospeciesCutLevels: {
            std::size_t m = 0;
            while (m < options.cutLevels.size() && c > options.cutLevels[m]) ++m;
            return static_cast<double>(m);
        }
        case CornellTransformation::Logarithm:
            return std::log10(c + 1.0);
        case CornellTransformation::FloatingCutLevel:
            break;
    }
    return 1.0;
}

namespace {

// Texts of every cover code's value (not for FloatingCutLevel, whose values
// are 1 and 2).
std::array<std::string, 256> valueTexts(const CornellWriter& writer, const ReleveCornellOptions& options) {
    std::array<std::string, 256> texts;
    for (int code = 0; code < 256; ++code)
        texts[static_cast<std::size_t>(code)] =
            writer.valueText(cornellTransformedValue(coverPercent(static_cast<unsigned char>(code)), options));
    return texts;
}

const CornellLayout kTempLayout{"Temporary source file", "(I5,5(I5,F8.3))", 5, 3};

}  // namespace

ReleveCornellStatus checkReleveCornell(const Table& t, const ReleveCornellOptions& options) {
    if (options.transformation == CornellTransformation::PseudospeciesCutLevels && options.cutLevels.empty())
        return ReleveCornellStatus::NoCutLevels;
    std::int64_t chosen = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[c].index != options.colourIndex) continue;
        ++chosen;
        // More than eight characters in print.
        if (const std::int32_t n = t.releveNumbers[c].sourceNumber; n > 99999999 || n < -9999999)
            return ReleveCornellStatus::SourceNumberTooLong;
    }
    if (chosen > kCornellLargestNumber) return ReleveCornellStatus::TooManyReleves;

    // Values and species numbers that may not fit are looked for in the
    // cells written; usually neither can happen and no cell is read.
    std::array<bool, 256> tooLarge{};
    bool anyTooLarge = false;
    if (options.transformation != CornellTransformation::FloatingCutLevel) {
        for (std::size_t code = 0; code < 256; ++code) {
            // Eight characters hold 9999.999; this also refuses what is no number.
            const double value = cornellTransformedValue(coverPercent(static_cast<unsigned char>(code)), options);
            tooLarge[code] = !(value < 9999.9995 && value > -999.9995);
            anyTooLarge = anyTooLarge || tooLarge[code];
        }
    }
    const std::vector<std::int32_t> rowById = exportedRowById(t);
    std::int64_t exported = 0;
    for (const std::int32_t r : rowById) exported += r != 0 ? 1 : 0;
    const bool speciesMayNotFit = exported > kCornellLargestNumber;
    if (!anyTooLarge && !speciesMayNotFit) return ReleveCornellStatus::Written;

    std::vector<char> met(speciesMayNotFit ? rowById.size() : 0, 0);
    std::int64_t species = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[c].index != options.colourIndex) continue;
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id >= static_cast<std::int32_t>(t.releveOccurrences.size())) continue;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
        const auto* cells = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
            const PackedCell cell = packedCellAt(cells + p);
            if (static_cast<std::size_t>(cell.number) >= rowById.size() || rowById[cell.number] == 0) continue;
            if (tooLarge[cell.cover]) return ReleveCornellStatus::ValueTooLarge;
            if (speciesMayNotFit && !met[cell.number]) {
                met[cell.number] = 1;
                if (++species > kCornellLargestNumber) return ReleveCornellStatus::TooManySpecies;
            }
        }
    }
    return ReleveCornellStatus::Written;
}

std::string releveCornellProblemText(ReleveCornellStatus status) {
    switch (status) {
        case ReleveCornellStatus::Written:
        case ReleveCornellStatus::Cancelled:
            return {};
        case ReleveCornellStatus::TooManyReleves:
            return "A Cornell condensed file numbers at most 99999 relev\xE9s in five characters. "
                   "Choose fewer relev\xE9s of this colour.";
        case ReleveCornellStatus::SourceNumberTooLong:
            return "A relev\xE9 number of more than eight digits does not fit the relev\xE9 names "
                   "of a Cornell condensed file.";
        case ReleveCornellStatus::TooManySpecies:
            return "The chosen relev\xE9s hold more than 99999 species, more than a Cornell condensed file "
                   "numbers in five characters.";
        case ReleveCornellStatus::ValueTooLarge:
            return "The transformed covers reach 10000 or more, which does not fit the eight characters of a "
                   "value in a Cornell condensed file. Choose a smaller exponent.";
        case ReleveCornellStatus::NoCutLevels:
            return "Please write the pseudospecies cut levels (Example: 0 5 25).";
    }
    return {};
}

ReleveCornellResult writeReleveCornell(const Table& t, const ReleveCornellOptions& options, TextSink& out,
                                       const ProgressReport& progress) {
    ReleveCornellResult result;
    if (const ReleveCornellStatus fits = checkReleveCornell(t, options); fits != ReleveCornellStatus::Written)
        return {fits, {}, {}};

    const std::int64_t total = 2 * static_cast<std::int64_t>(t.releveCount) + t.shownSpeciesCount;
    std::int64_t done = 0;
    CornellWriter writer(out, kTempLayout);
    const std::vector<std::int32_t> rowById = exportedRowById(t);
    SpeciesNumbering numbering(rowById);
    // Each cover code's value text once: the transformation and the formatting are the slow part.
    std::array<std::uint64_t, 256> valueOfCode{};
    const bool floating = options.transformation == CornellTransformation::FloatingCutLevel;
    if (!floating) {
        const std::array<std::string, 256> texts = valueTexts(writer, options);
        for (std::size_t code = 0; code < 256; ++code) valueOfCode[code] = CornellWriter::valueWord(texts[code]);
    }
    // Floating cut level: each species' threshold, the number of its row's species-data text.
    std::vector<double> threshold(floating ? rowById.size() : 0, 0.0);
    for (std::size_t id = 0; id < threshold.size(); ++id)
        if (rowById[id] != 0) threshold[id] = readLeadingNumber(t.speciesDataTexts[rowById[id]]);
    const std::uint64_t one = CornellWriter::valueWord(writer.valueText(1.0));
    const std::uint64_t two = CornellWriter::valueWord(writer.valueText(2.0));

    std::int32_t m = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if ((++done & 1023) == 0 && !reportProgress(progress, done, total)) return {ReleveCornellStatus::Cancelled, {}, {}};
        if (t.releveColours[c].index != options.colourIndex) continue;
        ++m;
        const std::int32_t id = t.releveNumbers[c].id;
        if (id < 1 || id >= static_cast<std::int32_t>(t.releveOccurrences.size())) continue;
        const std::string& s = t.releveOccurrences[static_cast<std::size_t>(id)];
        const std::size_t cellCount = s.size() / kCellSize;
        CornellWriter::SampleRecords records(writer, m, cellCount);
        const auto* cells = reinterpret_cast<const unsigned char*>(s.data());
        if (floating) {
            numbering.put(cells, cellCount, [&](const PackedCell& cell) {
                const int cover = std::max(coverPercent(cell.cover), 1);
                return cover >= threshold[cell.number] ? two : one;
            }, records);
        } else {
            numbering.put(cells, cellCount, [&](const PackedCell& cell) { return valueOfCode[cell.cover]; }, records);
        }
        records.end();
        writer.endSample();
        if (!out.ok()) {
            result.rows = numbering.rows();
            return result;
        }
    }
    writer.endRecords();
    result.rows = numbering.rows();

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
        if (t.releveColours[c].index != options.colourIndex) continue;
        // The check above keeps every number within eight characters.
        releveNames.addNumber(t.releveNumbers[c].sourceNumber);
    }
    releveNames.end();
    if (!reportProgress(progress, total, total)) return {ReleveCornellStatus::Cancelled, {}, {}};
    return result;
}

}  // namespace kavro
