// The classification engine's input file: read, and when it was good and is
// small, classified and written as both result files. The same bytes are
// also read as the engine's answers (accepted ones classify a small fixed
// table), as an output file the program reads back and as the origin file
// kept beside one. Nothing may crash,
// and every sample and species must come out with a group or 0.
#include <cstdlib>
#include <variant>

#include "core/classification/twinspan/cornell_input.h"
#include "core/classification/twinspan/twinspan.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "core/formats/twinspan_output.h"

using namespace kavro;

namespace {

void classify(const TwinspanInput& input, const TwinspanAnswers& answers) {
    const TwinspanResult result = runTwinspan(input.data, answers.options);
    if (result.sampleGroup.size() != static_cast<std::size_t>(input.data.samples) ||
        result.speciesGroup.size() != static_cast<std::size_t>(input.data.species))
        std::abort();
    (void)twinspanPunText(input, result);
    (void)twinspanTwiText(input, answers, result);
}

// Eight samples of four species, covers of every size.
TwinspanInput smallTable() {
    TwinspanInput in;
    TwinspanData& d = in.data;
    d.samples = 8;
    d.species = 4;
    d.start.push_back(0);
    for (std::int32_t i = 0; i < 8; ++i) {
        for (std::int32_t j = 0; j < 4; ++j)
            if ((i + j) % 3 != 0) {
                d.cellSpecies.push_back(j);
                d.cellValue.push_back(1 + (i * 7 + j * 13) % 95);
            }
        d.start.push_back(static_cast<std::int64_t>(d.cellSpecies.size()));
        in.sampleNames.push_back(std::to_string(i + 1));
    }
    for (std::int32_t j = 0; j < 4; ++j) in.speciesNames.push_back(std::to_string(j + 1));
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = readTwinspanInput(bytes);
    if (const auto* input = std::get_if<TwinspanInput>(&read);
        input != nullptr && input->data.samples <= 2000 && input->data.species <= 2000) {
        TwinspanAnswers answers;
        answers.inputFile = "twtwtw.cc!";
        answers.options.minGroupSize = 2;
        answers.options.maxLevel = 4;
        classify(*input, answers);
    }
    const auto parsed = parseTwinspanAnswers(bytes);
    if (const auto* answers = std::get_if<TwinspanAnswers>(&parsed)) {
        for (const double c : answers->options.cutLevels)
            if (!(c >= 0 && c <= kLargestTwinspanValue)) std::abort();
        static const TwinspanInput table = smallTable();
        classify(table, *answers);
    }
    const ReadResult<TwinspanOutput> output = readTwinspanOutput(bytes);
    if (output.ok())
        for (const auto* entries : {&output.staged->species, &output.staged->samples})
            for (const TwinspanEntry& e : *entries)
                if (e.code.find_first_not_of("01") != std::string::npos) std::abort();
    // An origin file read is written back as one that reads the same.
    const ReadResult<TwinspanOrigin> origin = readTwinspanOrigin(bytes);
    if (origin.ok()) {
        const ReadResult<TwinspanOrigin> again = readTwinspanOrigin(twinspanOriginText(*origin.staged));
        if (!again.ok() || again.staged->tablePath != origin.staged->tablePath ||
            again.staged->outputChecksum != origin.staged->outputChecksum ||
            again.staged->relevesChecksum != origin.staged->relevesChecksum)
            std::abort();
    }
    return 0;
}
