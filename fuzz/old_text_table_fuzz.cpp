// Old text table files: a table the reader accepts must pass the
// consistency check.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/formats/old_text_table.h"
#include "core/model/table_check.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TableLimits limits{64, 64};
    auto read = readOldTextTable(bytes, limits);
    if (read.ok()) {
        const std::string problem = checkTableConsistency(read.staged->table);
        if (!problem.empty()) std::abort();
    }
    return 0;
}
