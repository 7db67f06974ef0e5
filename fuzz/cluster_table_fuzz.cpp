// A cluster table, the two SYN-TAX result files and MULVA's prinda: an accepted table holds
// exactly M values a line and at most M names; accepted result files name
// only relevés of the table, and each level holds the clusters it names.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/classification/mulva_result.h"
#include "core/classification/syntax_results.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ReadResult<ClusterTable> table = readClusterTable(bytes, 1000);
    if (table.ok()) {
        const ClusterTable& t = *table.staged;
        if (t.values.size() != t.releveNumbers.size() * static_cast<std::size_t>(t.levelCount)) std::abort();
        if (t.levelNames.size() > static_cast<std::size_t>(t.levelCount) || t.releveNumbers.size() > 1000) std::abort();
        // Every cluster number is positive; only an unnamed last field may be left empty (0).
        for (std::int32_t line = 0; line < t.lineCount(); ++line)
            for (std::int32_t level = 1; level <= t.levelCount; ++level)
                if (const std::int32_t v = t.value(line, level); v < 0 || (v == 0 && level <= static_cast<std::int32_t>(t.levelNames.size())))
                    std::abort();
    }
    // The same bytes as both SYN-TAX files of a table of 12 relevés (the
    // dendrogram against relevés 1..12 in order when they are no sequence):
    // the level of k clusters numbers them 1..k along the table.
    const auto sequence = readSyntaxSequence(bytes, 12);
    const std::vector<std::int32_t> inOrder{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<std::int32_t>& along = sequence.ok() ? *sequence.staged : inOrder;
    const auto steps = readSyntaxDendrogram(bytes, along);
    if (steps.ok()) {
        const std::vector<std::int32_t> sources(along.size(), 7);
        const ClusterTableRows rows = syntaxClusterRows(along, sources, *steps.staged);
        const std::size_t levels = rows.clusterCounts.size();
        for (std::size_t l = 0; l < levels; ++l) {
            std::int32_t last = 0;
            for (std::size_t i = 0; i < along.size(); ++i) {
                const std::int32_t v = rows.memberships[i * levels + l];
                if (v != last && v != last + 1) std::abort();
                last = v;
            }
            if (last != rows.clusterCounts[l]) std::abort();
        }
    }
    // The same bytes as MULVA's prinda: every field a whole number of 32 bits or refused.
    (void)readMulvaResult(bytes);
    return 0;
}
