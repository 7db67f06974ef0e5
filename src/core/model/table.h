#pragma once
// The one table in memory. Arrays are indexed from 0 up to their limit as the
// rest of the program expects; index 0 holds no table data (except the flag
// at speciesMarks[0]). Which arrays are indexed by ID and which by display
// position matters: reordering moves the positional ones only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

inline constexpr std::int32_t kDefaultMaxReleves = 30000;
inline constexpr std::int32_t kDefaultMaxSpecies = 5000;
inline constexpr std::int32_t kLargestMaxReleves = 1000000;
inline constexpr std::int32_t kLargestMaxSpecies = 15000;
inline constexpr int kMaxSpeciesGroups = 200;
inline constexpr int kMaxGroupMembers = 200;

// releveNumbers: k=1 the relevé ID shown in the column, k=2 its number in the source database.
struct ReleveNumber {
    std::int32_t id = 0;
    std::int32_t sourceNumber = 0;
    bool operator==(const ReleveNumber&) const = default;
};

// speciesRecords: k=1 species number, k=2 name, k=3 species ID.
struct SpeciesRecord {
    std::int32_t number = 0;
    std::string name;
    std::int32_t id = 0;
    bool operator==(const SpeciesRecord&) const = default;
};

// releveColours / speciesColours: k=1 the RGB value drawn, k=2 the colour index 0..7.
struct ColourEntry {
    std::int32_t rgb = 0;
    std::int32_t index = 0;
    bool operator==(const ColourEntry&) const = default;
};

struct SpeciesGroupMember {
    std::string name;
    std::int32_t value = 0;
    bool operator==(const SpeciesGroupMember&) const = default;
};

struct SpeciesGroup {
    std::string name;
    std::vector<SpeciesGroupMember> members;
    bool operator==(const SpeciesGroup&) const = default;
};

// Four characters of code 0: an indicator value never set.
using IndicatorText = std::array<char, 4>;

struct Table {
    // Counts and limits.
    std::int32_t releveCount = 0;
    std::int32_t shownSpeciesCount = 0;
    std::int32_t speciesRowCount = 0;
    std::int32_t fileReleveCount = 0;
    std::int32_t maxReleves = kDefaultMaxReleves;
    std::int32_t maxSpecies = kDefaultMaxSpecies;

    // By relevé ID.
    std::vector<std::string> releveOccurrences;
    std::vector<std::int32_t> releveColumnById;
    std::vector<std::string> shortHeaderValues;
    std::vector<std::array<std::int32_t, 7>> releveIndicatorMeans;  // k 1..6
    // By display column.
    std::vector<ReleveNumber> releveNumbers;
    std::vector<ColourEntry> releveColours;
    std::vector<std::int16_t> releveSeparatorLevels;
    std::vector<std::int32_t> releveSpeciesCounts;
    std::vector<std::int32_t> releveGroupNumbers;

    // By species ID.
    std::vector<std::string> speciesOccurrences;
    std::vector<std::int32_t> speciesRowById;
    std::vector<char> speciesMarks;
    std::vector<std::array<IndicatorText, 7>> speciesIndicatorValues;  // k 1..6
    std::vector<std::string> speciesNativeNames;
    std::vector<std::string> savedSpeciesDataById;
    // Sized by the relevé limit although indexed by species ID, as stored files expect.
    std::vector<std::array<std::int32_t, 4>> savedSpeciesColoursById;
    // By species row.
    std::vector<SpeciesRecord> speciesRecords;
    std::vector<ColourEntry> speciesColours;
    std::vector<std::int16_t> speciesLayers;
    std::vector<std::int16_t> speciesSeparatorLevels;
    std::vector<std::string> speciesDataTexts;
    std::vector<std::int32_t> speciesFrequencies;

    // Species groups (at most 200 of at most 200 members) and the editing-steps log.
    std::vector<SpeciesGroup> speciesGroups;
    // Lines of the merges, deletions and undeletions made on this table, stored with it.
    std::vector<std::string> editingLog;

    Table() { recreateArrays(); }
    // A table whose arrays are made once, at the limits given.
    Table(std::int32_t releveLimit, std::int32_t speciesLimit) : maxReleves(releveLimit), maxSpecies(speciesLimit) {
        recreateArrays();
    }

    // Re-creates every array empty at the current limits; counts, limits,
    // species groups and the log stay as they are.
    void recreateArrays();

    // An empty table at the same limits, as the constructor makes it, but
    // the arrays keep their storage (a table read in its place reuses it
    // instead of asking for fresh memory); strings, groups and the log are freed.
    void clearKeepingArrays();

    bool empty() const { return releveCount == 0 && speciesRowCount == 0; }
};

// Bytes of the arrays of a table at these limits, strings not counted.
std::size_t arrayBytesAt(std::int32_t maxReleves, std::int32_t maxSpecies);

// Approximate bytes held by the table's arrays (for the benchmark and limits).
std::size_t tableMemoryBytes(const Table& table);

}  // namespace kavro
