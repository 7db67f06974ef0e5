#pragma once
// Species marks ("S", "D", "r") and their "(S) " prefixes in species names.

namespace kavro {

struct AppState;
struct Table;

// Clears every mark, then marks each species whose name begins with "(" with
// the name's second character; element 0 says the marks show in the names.
void rebuildSpeciesMarks(Table& table);

// Puts "(" + mark + ") " in front of the name of every marked species.
void applyMarkPrefixes(Table& table);
// Takes those prefixes off again.
void removeMarkPrefixes(Table& table);

// Species > Highlight (S), (D) and (r) Species: shows or hides the mark
// prefixes in the names (odlidruh: "distinguish species").
void odlidruh_Click(AppState& state);

}  // namespace kavro
