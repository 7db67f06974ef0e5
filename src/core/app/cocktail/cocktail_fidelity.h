#pragma once
// "Fidelity calculation" of the species group window: the relevés holding
// the group are marked, then every shown species is measured against the
// relevés of the group colour and the result goes to the association window.

#include <optional>

#include "core/cocktail/cocktail_state.h"
#include "core/platform/platform.h"
#include "core/similarity/association_result.h"

namespace kavro {

struct AppState;

// Nothing when a check stopped it (no relevé, a minimum not above 0, no
// relevé of the group colour or every relevé of it) or on Cancel, which
// leaves the table as it was.
std::optional<AssociationResult> groupFidelity(AppState& state, CocktailWindowState& w, Platform& platform);

}  // namespace kavro
