#pragma once
// Species commands that change the marks shown in the names or the row order.

#include <cstdint>

namespace kavro {

struct AppState;

// Species > Highlight (S), (D) and (r) Species: shows or hides the mark
// prefixes in the names (odlidruh: "distinguish species").
void odlidruh_Click(AppState& state);

// Gathers the shown rows of one colour index directly after the first of
// them, keeping their order; the other rows keep theirs (presundruhunahoru:
// "move species upwards").
void presundruhunahoru(AppState& state, std::int32_t colour);

}  // namespace kavro
