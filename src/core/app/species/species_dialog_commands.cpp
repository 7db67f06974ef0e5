/*
 * Edits the species rows one after another and colours them by layer, on behalf of two dialogs.
 * The opening commands take the undo backup and return a request naming the dialog; the dialog's
 * answers come back through the saving and colouring functions. The row being edited is not passed
 * along: it is view.currentSpeciesRow, which saveSpeciesParameters moves on after each stored row.
 */
#include "core/app/species/species_dialog_commands.h"

#include <algorithm>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/command_table.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/platform/number_entry.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Rows count from 1. The size check comes on top of the shown count, so a count larger than the
// record list cannot lead to a read past its end.
bool isShownRow(const Table& t, std::int32_t row) {
    return row >= 1 && row <= t.shownSpeciesCount && ix(row) < t.speciesRecords.size();
}

}  // namespace

NumberField speciesNumberField() { return NumberField("New species IDN", 40001, 65000).wholeOnly(); }

GuiRequest openSpeciesParameters(AppState& state, Platform&) {
    if (!isShownRow(state.table, state.view.currentSpeciesRow)) return {};
    takeUndoBackup(state);
    return GuiRequest{.dialog = "SpeciesParametersDialog"};
}

SpeciesParametersFields speciesParametersOf(const AppState& state) {
    const Table& t = state.table;
    const std::int32_t r = state.view.currentSpeciesRow;
    if (!isShownRow(t, r)) return {};
    return {t.speciesRecords[ix(r)].name, std::to_string(t.speciesLayers[ix(r)]), t.speciesDataTexts[ix(r)],
            std::to_string(t.speciesRecords[ix(r)].number)};
}

SpeciesSaveResult saveSpeciesParameters(AppState& state, Platform& platform, const SpeciesParametersFields& fields) {
    Table& t = state.table;
    const std::int32_t r = state.view.currentSpeciesRow;
    if (!isShownRow(t, r)) return SpeciesSaveResult::Last;
    // The boxes are checked before the backup: a refused row replaces nothing.
    const std::optional<double> layer = acceptNumber(platform.ui, fields.layer, layerField());
    if (!layer) return SpeciesSaveResult::Refused;
    // A blank box, or the row's own number as the untouched box shows it, keeps
    // the number whatever it is; only a new one must lie in the box's range.
    std::int32_t number = t.speciesRecords[ix(r)].number;
    // Text that is no number parses to nothing, which differs from the row's number and so goes on
    // to the range check. A row numbered 123 keeps it when "123" comes back, although that lies
    // outside 40001 to 65000; "124" is refused.
    if (const std::string typed = trim(fields.number);
        !typed.empty() && parseNumber(typed) != std::optional<double>(number)) {
        const std::optional<double> chosen = acceptNumber(platform.ui, typed, speciesNumberField());
        if (!chosen) return SpeciesSaveResult::Refused;
        number = static_cast<std::int32_t>(*chosen);
    }
    takeUndoBackup(state);
    t.speciesLayers[ix(r)] = static_cast<std::int16_t>(roundToInt(*layer));
    // A blank name box keeps the old name, whereas a blank data box does empty the species data.
    if (const std::string name = trim(fields.name); !name.empty()) t.speciesRecords[ix(r)].name = name;
    t.speciesRecords[ix(r)].number = number;
    t.speciesDataTexts[ix(r)] = trimRight(fields.data);
    // Must follow the storing of the new layer, because the loop reads the layers back from the
    // table.
    if (state.view.layerViewMode > 0)
        for (std::int32_t row = 1; row <= t.shownSpeciesCount; ++row) writeLayerTextOfRow(state, row, t.speciesLayers[ix(row)]);
    state.tableModified = true;
    const int synoptic = state.view.synopticTableType;
    // Synoptic table types 1 and 2 leave the scroll position alone. Otherwise the saved row is
    // scrolled to, capped at the scroll bar's maximum.
    if (synoptic != 1 && synoptic != 2) state.view.speciesScroll.setValue(std::min(r, state.view.speciesScroll.Max));
    // With 10 shown rows, saving row 10 ends here and row 10 stays current; saving row 9 makes row
    // 10 current.
    if (r + 1 > t.shownSpeciesCount) return SpeciesSaveResult::Last;
    state.view.currentSpeciesRow = r + 1;
    return SpeciesSaveResult::Next;
}

GuiRequest openLayerColours(AppState& state, Platform&) {
    if (state.table.releveCount <= 0) return {};
    takeUndoBackup(state);
    return GuiRequest{.dialog = "LayerColourDialog"};
}

// Takes no backup itself, as openLayerColours took one before the dialog. The computed list holds
// a palette index per row with slot 0 unused, and the colour entry stores both the palette's
// colour value and that index.
void colourSpeciesByLayer(AppState& state, const LayerColourChoices& choices) {
    state.layerColourChoices = choices;
    Table& t = state.table;
    const std::vector<int> colours = layerColourIndexes(t, choices);
    const auto& palette = colourPalette();
    for (std::size_t r = 1; r < colours.size(); ++r)
        t.speciesColours[r] = ColourEntry{palette[ix(colours[r])].speciesColour, colours[r]};
    state.tableModified = true;
}

void keepLayerColourChoices(AppState& state, const LayerColourChoices& choices) { state.layerColourChoices = choices; }

void appendSpeciesDialogItems(std::vector<MenuEntry>& t, const std::string& speciesMenu) {
    t.push_back(menuItem("zmenjmen", speciesMenu, "&Name and Layer Change ", "", openSpeciesParameters));
    t.push_back(menuItem("blokoznapatr", speciesMenu, "&Mark Layers ", "", openLayerColours));
}

}  // namespace kavro
