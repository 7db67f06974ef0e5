// Expert system files: the section index, the frequency-table reader and
// the compiled formulas of section 3, as Load ES File reads them.
#include <cstdint>
#include <string_view>

#include "core/queries/expert_classification.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ExpertSystem system = loadExpertSystem(bytes);
    for (const Section3Line& line : system.section3)
        if (!line.unit) (void)formulaHolds(line.formula, {{"A", 10}});
    return 0;
}
