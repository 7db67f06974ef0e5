#pragma once
// Average values of the columns of the synoptic table shown: per column and
// over the table the values that count, and for the fidelity table the
// diagnostic species per column.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/progress.h"
#include "core/stats/group_counting.h"
#include "core/synoptic/groups.h"

namespace kavro {

struct Table;

struct ColumnAverages {
    std::string title;  // "" for a type without a title: the window keeps its caption
    std::vector<std::string> lines;
    std::string clipboardLine;  // the summary line, ended by LF
    std::optional<double> pooledAverage;  // when a value counted
    std::int32_t G = 0;
};

// type: synopticTableType; fidelityLimit: settings line 20. Needs the groups
// numbered and releveColumnById current. Nothing when the report asks to stop.
std::optional<ColumnAverages> averageColumnValues(const Table& table, const SynopticSetup& setup,
                                                  const GroupCountingOptions& counting, std::int32_t type,
                                                  double fidelityLimit, const ProgressReport& report = {});

// The list, the summary line and the pooled average from the sums S, the
// counts K and the diagnostic counts D of the columns 1..G (index 0 unused).
void summariseColumns(ColumnAverages& out, std::span<const double> S, std::span<const std::int32_t> K,
                      std::span<const std::int32_t> D, bool fidelity);

// The window's title for a type, "" when it keeps its caption.
std::string columnAveragesTitle(std::int32_t type);

}  // namespace kavro
