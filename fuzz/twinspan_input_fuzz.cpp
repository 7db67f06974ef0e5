// The classification engine's input file: read, and when it was good and is
// small, classified and written as both result files. Nothing may crash,
// and every sample and species must come out with a group or 0.
#include <cstdlib>
#include <variant>

#include "core/classification/twinspan/cornell_input.h"
#include "core/classification/twinspan/twinspan.h"
#include "core/classification/twinspan/twinspan_files.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = readTwinspanInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto* input = std::get_if<TwinspanInput>(&read);
    if (input == nullptr || input->data.samples > 2000 || input->data.species > 2000) return 0;
    TwinspanAnswers answers;
    answers.inputFile = "twtwtw.cc!";
    answers.options.minGroupSize = 2;
    answers.options.maxLevel = 4;
    const TwinspanResult result = runTwinspan(input->data, answers.options);
    if (result.sampleGroup.size() != static_cast<std::size_t>(input->data.samples) ||
        result.speciesGroup.size() != static_cast<std::size_t>(input->data.species))
        std::abort();
    (void)twinspanPunText(*input, result);
    (void)twinspanTwiText(*input, answers, result);
    return 0;
}
