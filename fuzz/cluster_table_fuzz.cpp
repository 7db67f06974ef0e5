// A cluster table and the two SYN-TAX result files: an accepted table holds
// exactly M values a line and at most M names; accepted result files name
// only relevés of the table, and their levels keep to it.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/classification/syntax_results.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ReadResult<ClusterTable> table = readClusterTable(bytes, 1000);
    if (table.ok()) {
        const ClusterTable& t = *table.staged;
        if (t.values.size() != t.releveNumbers.size() * static_cast<std::size_t>(t.levelCount)) std::abort();
        if (t.levelNames.size() > static_cast<std::size_t>(t.levelCount) || t.releveNumbers.size() > 1000) std::abort();
    }
    // The same bytes as both SYN-TAX files of a table of 12 relevés.
    const auto sequence = readSyntaxSequence(bytes, 12);
    const auto steps = readSyntaxDendrogram(bytes, 12);
    if (sequence.ok() && steps.ok()) {
        std::vector<std::int32_t> sources(sequence.staged->size(), 7);
        const ClusterTableRows rows = syntaxClusterRows(*sequence.staged, sources, *steps.staged);
        for (const std::int32_t v : rows.memberships)
            if (v < 1 || v > 13) std::abort();
    }
    return 0;
}
