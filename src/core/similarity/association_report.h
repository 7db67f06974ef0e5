#pragma once
// The association window's report for the RTF export file: a heading by
// what filled the window, its summary numbers and one numbered paragraph per
// line of the positive list. A pure function of the result, the option and
// the selection; every text from data is escaped.

#include <cstddef>
#include <string>
#include <vector>

#include "core/similarity/association_result.h"

namespace kavro {

// The fragment to append (the closing "     \par}" is the append's own).
// selectedLines: indexes of the selected positive lines, read only when
// onlySelected is on.
std::string associationReportFragment(const AssociationResult& result, bool onlySelected,
                                      const std::vector<std::size_t>& selectedLines);

}  // namespace kavro
