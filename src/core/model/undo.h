#pragma once
// One-level undo: a copy of the twelve row and column arrays that sorting,
// colouring and relabelling change; a command that changes occurrence
// strings or counts keeps a copy of the whole table instead (and of the work
// files it rewrites), and one that changes nothing but the colours of some
// relevé columns keeps those alone. The species counts of the columns
// follow the restored order.

#include <cstdint>
#include <memory>
#include <optional>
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
    // After takeWholeTableBackup only these are held: the table as it was
    // (shared, so that a copy of the state does not copy it again) and the
    // work files the command rewrites, with their content (nothing: the
    // file was not there).
    struct SavedFile {
        std::string path;
        std::optional<std::string> content;
    };
    std::shared_ptr<const Table> wholeTable;
    std::vector<SavedFile> savedFiles;

    // Frees the copy of the whole table and of the files.
    void dropWholeTable();
};

// Copies the twelve arrays of the table into the backup.
void takeUndoBackup(const Table& table, UndoBackup& backup);
// Copies the whole table into the backup (the caller adds the files).
void takeWholeTableBackup(const Table& table, UndoBackup& backup);
// Copies the colours of those relevé columns alone (repeats allowed): the
// backup of a command that changes nothing else.
void takeReleveColourBackup(const Table& table, std::span<const std::int32_t> columns, UndoBackup& backup);
// Copies the backup back into the table and counts the species of each
// column again for the restored column order; a whole-table backup replaces
// the table (its files are the caller's).
void restoreUndoBackup(const UndoBackup& backup, Table& table);

}  // namespace kavro
