#include "core/model/undo.h"

namespace kavro {

void UndoBackup::dropOccurrences() {
    holdsOccurrences = false;
    std::vector<std::string>().swap(undoReleveOccurrences);
    std::vector<std::string>().swap(undoSpeciesOccurrences);
}

void takeUndoBackup(const Table& t, UndoBackup& u, UndoScope scope) {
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
    if (scope == UndoScope::Arrangement) {
        u.dropOccurrences();
        return;
    }
    u.holdsOccurrences = true;
    u.undoReleveOccurrences = t.releveOccurrences;
    u.undoSpeciesOccurrences = t.speciesOccurrences;
}

void restoreUndoBackup(const UndoBackup& u, Table& t) {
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
    if (!u.holdsOccurrences) return;
    t.releveOccurrences = u.undoReleveOccurrences;
    t.speciesOccurrences = u.undoSpeciesOccurrences;
}

}  // namespace kavro
