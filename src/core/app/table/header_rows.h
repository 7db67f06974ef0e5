#pragma once
// Short headers and the numbering of the head: each numbering routine
// stores one value per relevé into the short headers, sets the numbering
// mode, its label and the ticked Head menu item, and rebuilds the header rows.

namespace kavro {

struct AppState;

// Rebuilds the six one-character header rows from the short-header values.
void rebuildHeaderRows(AppState& state);
// Running number: every relevé's short header becomes its relevé ID.
void numberHeadByReleveId(AppState& state);
// Relevé (Turboveg) number: the relevé's number in the source database.
void numberHeadBySourceNumber(AppState& state);
// Group number: groups closed by the separators that count under the hierarchy.
void numberHeadByGroup(AppState& state);
// Sequence number: the relevé's position in the current column order.
void numberHeadBySequence(AppState& state);

}  // namespace kavro
