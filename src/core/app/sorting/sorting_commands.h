#pragma once
// The commands of the Sorting menu and their dialogs. Each takes the undo
// backup, runs an engine of core/sorting on the table as it stands, and
// installs the new order with every attribute that travels with a row or a
// column, so that the table stays consistent. Long sorts show progress and
// can be cancelled; a cancelled sort leaves the table as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/table/releve_order.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/sorting/keys.h"

namespace kavro {

struct AppState;

// ---- Installing orders (also for the callers in other areas) ----

// Species rows 1..order.size()-1 take the rows the order names, with their
// records, colours, layers, frequencies and species-data texts, and, when
// withSeparators, the separator line below each; speciesRowById follows.
// An order that moves a row marks the table changed.
void installSpeciesOrder(AppState& state, const sorting::Order& order, bool withSeparators);

// ---- Sort Species and Sort Relevés (SpeciesSortingDialog, ReleveSortingDialog) ----

struct SortSpeciesParams {
    int speciesColour = sorting::kAllColours;   // species sorted
    int releveColour = sorting::kAllColours;    // by the relevés of this colour
    // "Layer as a main sorting criterion": counts while Layer View is on.
    bool layerAsMainCriterion = true;
};
// Returns whether the species were sorted (false after a refusal or a cancel).
bool sortSpecies(AppState& state, const SortSpeciesParams& params, Platform& platform);

struct SortRelevesParams {
    int releveColour = sorting::kAllColours;    // relevés sorted
    int speciesColour = sorting::kAllColours;   // by the species of this colour
    // "Sort only by number of species records in releve."
    bool countOnly = false;
};
bool sortReleves(AppState& state, const SortRelevesParams& params, Platform& platform);

// ---- Moves ----

// Sorting > Move Species > Upwards / Downwards: the rows of the species
// colour selector gather at the first / last of them.
void moveSpecies(AppState& state, bool upwards);

enum class ReleveMove { Left, Right, LeftInGroups, RightInGroups };
// Sorting > Move Relevés items 0..3 and the toolbar's two move buttons:
// the relevés of the relevé colour selector gather into a block.
void moveReleves(AppState& state, ReleveMove move);
// The same with any colour index, without the undo backup (for commands
// that mark columns with a colour of their own).
void moveRelevesOfColourLeft(AppState& state, std::int32_t colour);
void moveRelevesOfColourRight(AppState& state, std::int32_t colour);
void moveRelevesOfColourLeftInGroups(AppState& state, std::int32_t colour);
void moveRelevesOfColourRightInGroups(AppState& state, std::int32_t colour);

// Sorting > Move Relevés > "Move Selected Relevé to the End of Table " (Ctrl+W):
// the move-to-end mode on or off.
void toggleMoveToEnd(AppState& state);
// A press on column c in the mode: that relevé goes to the last column.
// Takes the undo backup; returns whether anything moved.
bool moveReleveToEnd(AppState& state, std::int32_t column);

// ---- Sort Short Headers ----

// menuIndex 0: the relevés of the relevé colour selector; 9: all relevés.
void sortShortHeaders(AppState& state, bool numerically, int menuIndex, Platform& platform);

// ---- Sort Relevés by Header Data (HeaderFieldSortDialog) ----

struct HeaderFieldChoice {
    std::vector<std::string> names;     // fields 1..n as names[0..n-1]
    std::int32_t preselected = 0;       // first field whose name begins with "Syntax", else 0
};
HeaderFieldChoice headerFieldChoice(const AppState& state);
// Length of field k (1-based) of the header data records.
std::int32_t headerFieldLength(const AppState& state, std::int32_t field);

struct HeaderSortParams {
    std::int32_t field = 0;         // 1-based; 0: none chosen
    std::string length = "6";       // characters for separators and short headers, as typed
    bool sort = true;
    bool separators = true;
    bool toShortHeaders = false;
};
struct HeaderSortResult {
    bool done = false;
    std::string fieldName;          // selectedHeaderField
    std::vector<std::string> keys;  // by display column 1..n after the command
};
// The Length box of field k: a whole number from 1 to the field's length.
NumberField headerSortLengthField(const AppState& state, std::int32_t field);
// Continue: a length the box does not take, where separators or short headers
// use it, is refused naming the box and nothing changes.
HeaderSortResult sortByHeaderData(AppState& state, const HeaderSortParams& params, Platform& platform);

// ---- Dependence Sorting (DependenceSortingDialog) ----

struct DependenceParams {
    int speciesColour = sorting::kAllColours;
    int averaged = 10;              // 1, 3, 5, 10 or 100 (all common occurrences)
    std::int32_t minFrequency = 1;
};
// "hh:mm:ss" for the dialog's "Expected processing time:", measured on this
// machine (empty when no row of the colour takes part).
std::string dependenceEstimate(const AppState& state, int speciesColour);
bool dependenceSorting(AppState& state, const DependenceParams& params, Platform& platform);

// ---- Species by name, median cover, richness, species data ----

// menuIndex 9: all shown rows; otherwise the rows of the species colour selector.
void sortSpeciesAlphabetically(AppState& state, int menuIndex);
// menuIndex below 8: the selector's colour; 8 or more: all shown rows.
void sortSpeciesByMedianCover(AppState& state, int menuIndex, Platform& platform);
void sortSpeciesByRichness(AppState& state, int menuIndex, Platform& platform);

// Species Sorting Parameters (SpeciesDataSortDialog).
struct SpeciesDataSortParams {
    bool allSpecies = false;    // else the species colour selector's
    bool numerically = false;   // else alphabetically
    bool descending = false;
};
void sortSpeciesBySpeciesData(AppState& state, const SpeciesDataSortParams& params);

// Messages of the two colour sorts.
inline constexpr const char* kNoSpeciesOfColour = "Please mark any species by selected colour!";
inline constexpr const char* kNoRelevesOfColour = "Please mark any relev\xE9 by selected colour!";

}  // namespace kavro
