#pragma once

namespace kavro {

struct AppState;

// Rebuilds the six one-character header rows from the short-header values.
void hlavickared(AppState& state);
// Numbers the header by running numbers: every relevé's short header becomes
// the relevé ID shown in its column, then the header rows are rebuilt.
void hlavicka(AppState& state);

}  // namespace kavro
