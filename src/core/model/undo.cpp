/*
 * Saves what a command is about to change in the table and puts it back later, in one of three
 * forms: twelve row and column arrays, the colours of some columns, or the whole table. The take
 * functions mark the form through wholeTable and holdsReleveColoursOnly. restoreUndoBackup tests
 * those marks, the whole table first, so a new backup has to clear the mark an older one left.
 */
#include "core/model/undo.h"

#include "core/model/packed.h"

namespace kavro {

namespace {
// The species counts go by display column; rather than a thirteenth copy,
// they are counted again from the restored order (one look per column).
void recountReleveSpecies(Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[static_cast<std::size_t>(c)].id;
        // Columns and ids count from 1. A column whose id is out of range keeps the count it had.
        if (id < 1 || id > t.releveCount) continue;
        // Strings go by id, counts by column: if column 2 holds id 5, its count is the length of
        // string 5 divided by kCellSize.
        t.releveSpeciesCounts[static_cast<std::size_t>(c)] =
            static_cast<std::int32_t>(t.releveOccurrences[static_cast<std::size_t>(id)].size() / kCellSize);
    }
}
}  // namespace

void UndoBackup::dropWholeTable() {
    wholeTable.reset();
    // clear() could keep the vector's memory; swapping with an empty temporary gives it up.
    std::vector<SavedFile>().swap(savedFiles);
}

void takeUndoBackup(const Table& t, UndoBackup& u) {
    u.dropWholeTable();
    u.holdsReleveColoursOnly = false;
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
}

void takeWholeTableBackup(const Table& t, UndoBackup& u) {
    // The arrays of an older backup are not needed beside it.
    u = UndoBackup{};
    // The assignment above also empties savedFiles, so the caller adds its files after this call,
    // not before.
    u.wholeTable = std::make_shared<const Table>(t);
}

void takeReleveColourBackup(const Table& t, std::span<const std::int32_t> columns, UndoBackup& u) {
    u.dropWholeTable();
    u.holdsReleveColoursOnly = true;
    u.undoColouredColumns.assign(columns.begin(), columns.end());
    u.undoColumnColours.resize(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k)
        u.undoColumnColours[k] = t.releveColours[static_cast<std::size_t>(columns[k])];
}

void restoreUndoBackup(const UndoBackup& u, Table& t) {
    if (u.wholeTable) {
        t = *u.wholeTable;
        return;
    }
    if (u.holdsReleveColoursOnly) {
        for (std::size_t k = 0; k < u.undoColouredColumns.size(); ++k)
            t.releveColours[static_cast<std::size_t>(u.undoColouredColumns[k])] = u.undoColumnColours[k];
        return;
    }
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
    // Has to come after releveNumbers is restored, because the recount reads the ids from it.
    recountReleveSpecies(t);
}

}  // namespace kavro
