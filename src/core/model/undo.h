#pragma once
// One-level undo: a copy of the twelve row and column arrays that sorting,
// colouring and relabelling change. Occurrence strings and counts are not in it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/table.h"

namespace kavro {

struct UndoBackup {
    std::vector<std::int16_t> undoReleveSeparatorLevels;
    std::vector<ColourEntry> undoReleveColours;
    std::vector<std::string> undoShortHeaderValues;
    std::vector<ReleveNumber> undoReleveNumbers;
    std::vector<std::int32_t> undoReleveColumnById;
    std::vector<std::int16_t> undoSpeciesSeparatorLevels;
    std::vector<ColourEntry> undoSpeciesColours;
    std::vector<std::int16_t> undoSpeciesLayers;
    std::vector<std::int32_t> undoSpeciesFrequencies;
    std::vector<SpeciesRecord> undoSpeciesRecords;
    std::vector<std::string> undoSpeciesDataTexts;
    std::vector<std::int32_t> undoSpeciesRowById;
};

struct AppState;

// Takes the undo backup and enables Edit > Undo.
void ZalohaDat(AppState& state);
// Restores the undo backup, disables Edit > Undo, rebuilds the header rows and redraws.
void VytazeniZalohyDat(AppState& state);
// Voids the backup: for commands that change occurrence strings or counts.
void disableUndo(AppState& state);

}  // namespace kavro
