// Species groups: read from a native table file (after its last group
// section) and from an old text table file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/formats/old_text_table.h"
#include "core/formats/species_group_records.h"
#include "core/model/table.h"

using namespace kavro;

namespace {
void checkBounds(const std::vector<SpeciesGroup>& groups) {
    if (groups.size() > static_cast<std::size_t>(kMaxSpeciesGroups)) std::abort();
    for (const SpeciesGroup& g : groups)
        if (g.members.size() > static_cast<std::size_t>(kMaxGroupMembers)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto native = readNativeSpeciesGroups(bytes);
    if (native.ok()) checkBounds(*native.staged);
    auto old = readOldTextGroups(bytes, TableLimits{64, 64});
    if (old.ok()) checkBounds(*old.staged);
    return 0;
}
