#pragma once
// Analysis > Group Aggregation and the relevé selection dialog's
// "&Make selection".

#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/platform/platform.h"

namespace kavro {

struct AppState;

// Analysis > "&Group Aggregation": takes the mark prefixes off the names
// when they show, then asks for the relevé selection dialog.
GuiRequest openGroupAggregation(AppState& state, Platform& platform);

struct ReleveSelectionParams {
    std::string query;
    int colourIndex = 1;  // 0..7
};

// "&Make selection": tests the query (counts of brackets and operators,
// balance, names, structure, limits), each fault told in its message box;
// a query that passes every test takes the undo backup and colours the
// relevés that satisfy it. Returns whether the relevés were coloured (the
// dialog then hides); false with no relevé or a refused query.
bool makeReleveSelection(AppState& state, Platform& platform, const ReleveSelectionParams& params);

// "&Show definition": the query laid out as an indented tree, each line
// with its four leading blanks; every failure of its bracket test is told
// first with "The line is not correct!".
std::vector<std::string> showQueryDefinition(AppState& state, Platform& platform, const std::string& query);

}  // namespace kavro
