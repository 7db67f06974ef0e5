/*
 * Selects the relevés of one colour and writes their cells as numbered sample and species pairs,
 * followed by the names that lead those numbers back to table IDs. A counting pass and a writing
 * pass walk the same columns and cells, and both filter species through the lookup from
 * writtenRowById, so the two passes must keep the same tests. The limit check exposed on its own
 * runs just the counting pass. The dialogue answers are built separately and read nothing from the
 * table.
 */
#include "core/classification/twinspan_input.h"

#include <array>

#include "core/export/cornell_condensed_writer.h"
#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

constexpr std::int64_t kLargestId = 99'999'999;  // eight characters in the names blocks

// Display row of every species ID that is written (shown, not a "#" row); 0 else.
std::vector<std::int32_t> writtenRowById(const Table& t) {
    // Indexed directly by species ID, so slot 0 stays unused and 0 can mean "not written".
    std::vector<std::int32_t> rowById(ix(t.maxSpecies) + 1, 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const SpeciesRecord& record = t.speciesRecords[ix(r)];
        if (record.id >= 1 && record.id <= t.maxSpecies && !record.name.starts_with('#'))
            rowById[ix(record.id)] = r;
    }
    return rowById;
}

// Null stands for an ID without a cell string; both passes still count such a relevé as a sample.
const std::string* occurrencesOf(const Table& t, std::int32_t id) {
    if (id < 1 || ix(id) >= t.releveOccurrences.size()) return nullptr;
    return &t.releveOccurrences[ix(id)];
}

struct InputCount {
    TwinspanInputFileStatus status = TwinspanInputFileStatus::Written;
    std::int64_t species = 0;  // the species written
};

InputCount countInput(const Table& t, std::int32_t colour, const std::vector<std::int32_t>& rowById) {
    InputCount result;
    std::vector<char> seen(rowById.size(), 0);
    std::int64_t samples = 0;
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        if (t.releveColours[ix(c)].index != colour) continue;
        ++samples;
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        // Counting goes on after a bad ID, because the size checks below may replace this status.
        if (id > kLargestId || id < 0) result.status = TwinspanInputFileStatus::IdTooLong;
        const std::string* s = occurrencesOf(t, id);
        if (!s) continue;
        // The bound leaves out an incomplete cell at the end of the string.
        for (std::size_t p = 0; p + kCellSize <= s->size(); p += kCellSize) {
            const std::int32_t sp = packedCellAt(*s, p).number;
            if (sp < 1 || ix(sp) >= rowById.size() || rowById[ix(sp)] == 0 || seen[ix(sp)]) continue;
            seen[ix(sp)] = 1;
            ++result.species;
        }
    }
    // No relevés and the two size limits take precedence; IdTooLong survives only when both counts
    // fit.
    if (samples == 0) result.status = TwinspanInputFileStatus::NoReleves;
    else if (samples > kCornellLargestNumber) result.status = TwinspanInputFileStatus::TooManyReleves;
    else if (result.species > kCornellLargestNumber) result.status = TwinspanInputFileStatus::TooManySpecies;
    return result;
}

}  // namespace

TwinspanInputFileStatus twinspanInputLimits(const Table& t, std::int32_t colour) {
    return countInput(t, colour, writtenRowById(t)).status;
}

std::string twinspanAnswerText(const TwinspanRunAnswers& a) {
    // The answers are positional, so an entry added or moved here shifts the reply to each later
    // question. The typed boxes go in unchanged.
    const std::string lines[16] = {"TWTWTW.CC!", "-1", a.cutLevelCount, a.cutLevels, a.minimumGroupSize, "7", "100",
                                   a.maximumLevel, "1", "-1", "1", "-1", "-1", "-1", "-1", "-1"};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TwinspanInputFile writeTwinspanInput(const Table& t, std::int32_t colour, TextSink& out, const ProgressReport& progress) {
    TwinspanInputFile result;
    const std::vector<std::int32_t> rowById = writtenRowById(t);

    // Every limit first, so that a refused selection writes nothing.
    const InputCount counted = countInput(t, colour, rowById);
    result.status = counted.status;
    if (result.status != TwinspanInputFileStatus::Written) return result;
    const std::int64_t species = counted.species;
    // Output number of each species ID; 0 until the species is first met.
    std::vector<std::int32_t> numberById(rowById.size(), 0);

    CornellLayout layout;
    layout.title = "Temporary source file";
    // The three settings below must agree with this format: a record is 5 characters plus seven
    // pairs of 5 + 5, 75 in all.
    layout.format = "(I5,7(I5,F5.1))";
    layout.pairsPerRecord = 7;
    layout.valueDecimals = 1;
    layout.valueWidth = 5;
    CornellWriter writer(out, layout);
    // Each cover code's text once; a cover below 1 % is written as 1.
    std::array<std::string, 256> valueOfCode;
    for (int code = 0; code < 256; ++code) {
        const int cover = coverPercent(static_cast<unsigned char>(code));
        valueOfCode[ix(code)] = writer.valueText(cover < 1 ? 1 : cover);
    }

    // The column loop reports at most releveCount of this total; the names blocks make up the
    // rest. With 3000 columns and 200 species the total is 6200.
    const std::int64_t total = 2 * static_cast<std::int64_t>(t.releveCount) + species;
    std::int64_t done = 0;
    // A placeholder at index 0 makes each later index equal the number written to the file.
    result.sampleIds.push_back(0);
    result.speciesIds.push_back(0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        // Asked at every 1024th column. A cancelled run returns empty lists, but what was already
        // handed to the writer is not taken back here.
        if ((++done & 1023) == 0 && !reportProgress(progress, done, total)) return {TwinspanInputFileStatus::Cancelled, {}, {}};
        if (t.releveColours[ix(c)].index != colour) continue;
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        result.sampleIds.push_back(id);
        const auto sample = static_cast<std::int32_t>(result.sampleIds.size() - 1);
        const std::string* s = occurrencesOf(t, id);
        if (!s) continue;
        for (std::size_t p = 0; p + kCellSize <= s->size(); p += kCellSize) {
            const std::int32_t sp = packedCellAt(*s, p).number;
            if (sp < 1 || ix(sp) >= rowById.size() || rowById[ix(sp)] == 0) continue;
            // A reference, so the number given at the first meeting is kept for later samples. If
            // species 40 is met first and 7 next, they become 1 and 2.
            std::int32_t& number = numberById[ix(sp)];
            if (number == 0) {
                result.speciesIds.push_back(sp);
                number = static_cast<std::int32_t>(result.speciesIds.size() - 1);
            }
            writer.addPairText(sample, number, valueOfCode[packedCellAt(*s, p).cover]);
        }
        writer.endSample();
    }
    writer.endRecords();

    // Names carry no number of their own: their order must be that of the lists, species block
    // first.
    CornellNameLines speciesNames(out);
    for (std::size_t n = 1; n < result.speciesIds.size(); ++n) speciesNames.addNumber(result.speciesIds[n]);
    speciesNames.end();
    CornellNameLines sampleNames(out);
    // ID 12 gets six leading blanks; the ID limit checked earlier keeps the text within eight
    // characters.
    for (std::size_t n = 1; n < result.sampleIds.size(); ++n) sampleNames.add(rightAlign(std::to_string(result.sampleIds[n]), 8));
    sampleNames.end();
    if (!reportProgress(progress, total, total)) return {TwinspanInputFileStatus::Cancelled, {}, {}};
    return result;
}

}  // namespace kavro
