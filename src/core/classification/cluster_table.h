#pragma once
// The cluster table: for each classified relevé (named by its number in the
// source database) its cluster number at several division levels, the
// finest first. Written by the classification drivers (twiner.csv,
// mulva.csv, syntax.csv) and by PC-ORD; read by the cluster-partition viewer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

struct ClusterTable {
    char separator = ',';
    std::int32_t levelCount = 0;          // M: value fields per data line
    std::vector<std::string> levelNames;  // the levels listed, finest first (at most M)
    std::vector<std::int32_t> releveNumbers;  // per data line
    std::vector<std::int32_t> values;         // line-major, M per line

    std::int32_t lineCount() const { return static_cast<std::int32_t>(releveNumbers.size()); }
    // Cluster number of data line k (0-based) at level t (1..M).
    std::int32_t value(std::int32_t line, std::int32_t level) const {
        return values[static_cast<std::size_t>(line) * static_cast<std::size_t>(levelCount) +
                      static_cast<std::size_t>(level - 1)];
    }
};

// Data lines by relevé number: a direct table where the numbers lie close
// together, sorted pairs where they do not.
class ReleveNumberIndex {
public:
    explicit ReleveNumberIndex(std::span<const std::int32_t> numbers);
    // The first line of that number, or -1.
    std::int32_t find(std::int32_t number) const;
    // The first line that repeats an earlier line's number: (earlier, later).
    std::optional<std::pair<std::int32_t, std::int32_t>> firstRepeat() const { return repeat_; }

private:
    std::int64_t base_ = 0;
    std::vector<std::int32_t> direct_;                           // number - base -> first line, -1 none
    std::vector<std::pair<std::int32_t, std::int32_t>> sorted_;  // (number, line), when sparse
    std::optional<std::pair<std::int32_t, std::int32_t>> repeat_;
};

// Reads a cluster table. N (line 1) may not exceed maxReleves and all N data
// lines must be there; M (line 2) is at least 1 and at most one more than the
// level names of line 4 (that unnamed last field may be empty and reads 0);
// every data line has M + 1 fields, a whole relevé number unique in the file
// and positive whole cluster numbers ("3." reads 3). Lines after the N-th are
// ignored.
ReadResult<ClusterTable> readClusterTable(std::string_view bytes, std::int32_t maxReleves,
                                          WorkProgress* progress = nullptr);

// The layouts the program writes: twiner.csv of the weighted TWINSPAN loop,
// mulva.csv of a MULVA interval, syntax.csv of the SYN-TAX reader, and the
// cluster engine's table in place of PC-ORD's ("N,samples", "M,groups",
// ",C" per level, levels named Gr_K, bare "number,c,c" lines).
enum class ClusterTableLayout { Twiner, Mulva, Syntax, Engine };

// What a producer hands the writer: one level per entry of clusterCounts
// (the level's number of clusters, which names it), finest first, and per
// relevé line its source number and its cluster number at each level.
struct ClusterTableRows {
    std::vector<std::int32_t> clusterCounts;
    std::vector<std::int32_t> sourceNumbers;
    std::vector<std::int32_t> memberships;  // line-major, clusterCounts.size() per line
};

// The whole file, every line ended by CR LF.
std::string clusterTableText(ClusterTableLayout layout, const ClusterTableRows& rows);

}  // namespace kavro
