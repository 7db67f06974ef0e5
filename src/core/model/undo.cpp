#include "core/model/undo.h"

#include "core/app/app_state.h"
#include "core/header/short_headers.h"
#include "core/view/painter.h"

namespace kavro {

void ZalohaDat(AppState& state) {
    const Table& t = state.table;
    UndoBackup& u = state.undo;
    u.undoReleveSeparatorLevels = t.releveSeparatorLevels;
    u.undoReleveColours = t.releveColours;
    u.undoShortHeaderValues = t.shortHeaderValues;
    u.undoReleveNumbers = t.releveNumbers;
    u.undoReleveColumnById = t.releveColumnById;
    u.undoSpeciesSeparatorLevels = t.speciesSeparatorLevels;
    u.undoSpeciesColours = t.speciesColours;
    u.undoSpeciesLayers = t.speciesLayers;
    u.undoSpeciesFrequencies = t.speciesFrequencies;
    u.undoSpeciesRecords = t.speciesRecords;
    u.undoSpeciesDataTexts = t.speciesDataTexts;
    u.undoSpeciesRowById = t.speciesRowById;
    state.menus.undoEnabled = true;
}

void VytazeniZalohyDat(AppState& state) {
    if (!state.menus.undoEnabled) return;
    Table& t = state.table;
    const UndoBackup& u = state.undo;
    t.releveSeparatorLevels = u.undoReleveSeparatorLevels;
    t.releveColours = u.undoReleveColours;
    t.shortHeaderValues = u.undoShortHeaderValues;
    t.releveNumbers = u.undoReleveNumbers;
    t.releveColumnById = u.undoReleveColumnById;
    t.speciesSeparatorLevels = u.undoSpeciesSeparatorLevels;
    t.speciesColours = u.undoSpeciesColours;
    t.speciesLayers = u.undoSpeciesLayers;
    t.speciesFrequencies = u.undoSpeciesFrequencies;
    t.speciesRecords = u.undoSpeciesRecords;
    t.speciesDataTexts = u.undoSpeciesDataTexts;
    t.speciesRowById = u.undoSpeciesRowById;
    state.menus.undoEnabled = false;
    hlavickared(state);
    vykresleni2(state);
}

void disableUndo(AppState& state) { state.menus.undoEnabled = false; }

}  // namespace kavro
