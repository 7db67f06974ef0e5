#pragma once
// The toolbar's separator hierarchy: a box that switches it on and a list of
// levels 1..6. A separator of level s closes a relevé group when the
// hierarchy is off or s <= the chosen level; new separators get the chosen
// level. Readers apply the rule when they run; these handlers only store the
// choice, renumber the head's groups when it shows them, and the runner redraws.

#include <array>

namespace kavro {

struct AppState;

// Pen style of each level's separator lines while the hierarchy is on, as
// the level list carries them (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot).
inline constexpr std::array<int, 6> kSeparatorLevelPenStyles{0, 1, 3, 4, 2, 2};

// A level chosen in the list (index 0..5 for levels 1..6): stores it (the
// current separator level and settings line 37), renumbers the groups in
// the head when Head > Group Number is ticked. An index outside the list
// changes nothing.
void changeSeparatorLevel(AppState& state, int listIndex);
// The hierarchy box set or cleared: the groups in the head are renumbered
// when Head > Group Number is ticked. Line 36 is written with the settings file.
void switchSeparatorHierarchy(AppState& state, bool on);

}  // namespace kavro
