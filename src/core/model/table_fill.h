#pragma once
// Fills an emptied table from a list of occurrences: identity order of rows
// and columns, both occurrence strings, frequencies and species counts.
// Importers and tests build tables through it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavro {

struct Table;

struct Occurrence {
    std::int32_t species;  // species ID 1..species count
    std::int32_t releve;   // relevé ID 1..relevé count
    int cover;             // percentage 1..100 (stored up to 95)
};

// The caller has emptied the table (recreateArrays) and checked the
// counts against the limits. Species get the names given (or "Species i").
void fillTable(Table& table, std::int32_t speciesCount, std::int32_t releveCount,
               std::span<const Occurrence> occurrences, const std::vector<std::string>& names = {});

// Recounts speciesFrequencies and releveSpeciesCounts from the occurrence strings.
void recountFrequencies(Table& table);

}  // namespace kavro
