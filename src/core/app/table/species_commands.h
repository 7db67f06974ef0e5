#pragma once
// Species commands that change the marks shown in the names or the row order.

#include <cstdint>

namespace kavro {

struct AppState;

// Species > Highlight (S), (D) and (r) Species: shows or hides the mark
// prefixes in the names.
void toggleMarkPrefixes(AppState& state);

// Gathers the shown rows of one colour index directly after the first of
// them, keeping their order; the other rows keep theirs.
void gatherColourRowsAfterFirst(AppState& state, std::int32_t colour);

}  // namespace kavro
