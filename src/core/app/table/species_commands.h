#pragma once
// Species commands that change the marks shown in the names.

#include <cstdint>

namespace kavro {

struct AppState;

// Species > Highlight (S), (D) and (r) Species: shows or hides the mark
// prefixes in the names.
void toggleMarkPrefixes(AppState& state);

}  // namespace kavro
