#pragma once
// Cover scales: which symbol the canvas draws for each cover code.

#include <string_view>

namespace kavro {

struct AppState;

// Braun-Blanquet old scale, normal.
void font1(AppState& state);
// Braun-Blanquet old and new scale, normal (m, a, b).
void font2(AppState& state);
// Braun-Blanquet old scale, advanced (group-share symbols).
void font3(AppState& state);
// Presence/absence: every cover drawn as "1".
void font4(AppState& state);
// Ordinal scale 1..9.
void font5(AppState& state);

// User-defined scale from its 95 symbols (settings line 75), as at start-up.
// Does nothing unless the text has exactly 95 characters.
void userDefinedScaleAtStart(AppState& state, std::string_view symbols);

}  // namespace kavro
