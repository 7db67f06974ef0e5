#pragma once
// One-level undo: a copy of the twelve row and column arrays that sorting,
// colouring and relabelling change; a command that also changes the covers
// adds both occurrence strings, and one that changes nothing but the colours
// of some relevé columns keeps those alone. The species counts of the
// columns follow the restored order.

#include <cstdint>
#include <span>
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
    // After takeReleveColourBackup only these are held (the copies above are stale).
    bool holdsReleveColoursOnly = false;
    std::vector<std::int32_t> undoColouredColumns;
    std::vector<ColourEntry> undoColumnColours;  // their colours, in the same order
    // Held only after takeUndoBackup with the occurrences.
    bool holdsOccurrences = false;
    std::vector<std::string> undoReleveOccurrences;
    std::vector<std::string> undoSpeciesOccurrences;

    // Frees the copies of the occurrence strings.
    void dropOccurrences();
};

enum class UndoScope {
    Arrangement,  // the twelve arrays
    WithCovers,   // and both occurrence strings
};

// Copies the table into the backup.
void takeUndoBackup(const Table& table, UndoBackup& backup, UndoScope scope = UndoScope::Arrangement);
// Copies the colours of those relevé columns alone (repeats allowed): the
// backup of a command that changes nothing else.
void takeReleveColourBackup(const Table& table, std::span<const std::int32_t> columns, UndoBackup& backup);
// Copies the backup back into the table and counts the species of each
// column again for the restored column order.
void restoreUndoBackup(const UndoBackup& backup, Table& table);

}  // namespace kavro
