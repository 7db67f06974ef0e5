#pragma once
// The species dialogs' commands: Edit Species Parameters, which edits one
// species row after another, and Layer Colour, which colours the species
// rows by their layer.

#include <string>
#include <vector>

#include "core/app/command.h"
#include "core/editing/layer_colours.h"
#include "core/platform/number_entry.h"

namespace kavro {

struct AppState;
class Platform;
struct MenuEntry;

// Species > Name and Layer Change: the backup, then the dialog on the
// current species row.
GuiRequest openSpeciesParameters(AppState& state, Platform& platform);

// The boxes of the dialog: name, layer, species data and the species number.
struct SpeciesParametersFields {
    std::string name;
    std::string layer;
    std::string data;
    std::string number;
};
// The fields of the current species row.
SpeciesParametersFields speciesParametersOf(const AppState& state);

// The species-number box: a new number is a whole number from 40001 to 65000,
// as its tooltip says.
NumberField speciesNumberField();

enum class SpeciesSaveResult {
    Refused,  // a layer not a whole 0..9, or a new species number out of range: said so, nothing stored
    Next,     // stored; the next row is current
    Last,     // stored the last shown row; the dialog closes
};
// Save and next: checks the layer and the species number, takes the backup, stores the row, keeps
// the layer view's texts in step, scrolls the row to the top and moves on.
SpeciesSaveResult saveSpeciesParameters(AppState& state, Platform& platform, const SpeciesParametersFields& fields);

// Species > Mark Layers: with relevés in the table, the backup and then the
// dialog; without any, nothing.
GuiRequest openLayerColours(AppState& state, Platform& platform);
// Continue: every shown row takes its layer's colour when the layer is
// ticked, black otherwise. The choices stay for the next opening.
void colourSpeciesByLayer(AppState& state, const LayerColourChoices& choices);
// Cancel: the choices stay for the next opening, the colours as they were.
void keepLayerColourChoices(AppState& state, const LayerColourChoices& choices);

// Species menu items that open the species dialogs.
void appendSpeciesDialogItems(std::vector<MenuEntry>& table, const std::string& speciesMenu);

}  // namespace kavro
