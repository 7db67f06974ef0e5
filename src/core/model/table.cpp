/*
 * Creates, blanks and measures the arrays of a table, which are sized by the relevé and species
 * limits and not by the rows in use. One path gives every array new storage, the other resets the
 * contents and keeps storage of the right size. The two byte counts serve different questions: one
 * predicts the arrays from limits alone, the other measures an existing table with its strings. A
 * new array has to be added to all four lists of arrays, on the side of the limit that sizes it.
 */
#include "core/model/table.h"

#include <algorithm>
#include <memory>

#include "core/util/memory.h"

namespace kavro {

namespace {
// One element more than the limit, because rows and columns count from 1: a limit of 500 gives
// indexes 0..500. The swap hands the old storage to the temporary, which frees it at the end of
// the statement.
template <typename T>
void recreate(std::vector<T>& array, std::int32_t limit) {
    std::vector<T>(static_cast<std::size_t>(limit) + 1).swap(array);
}

// Goes by capacity, so reserved but unused elements count. Memory that the elements themselves own
// is not included.
template <typename T>
std::size_t bytesOf(const std::vector<T>& array) {
    return array.capacity() * sizeof(T);
}

// Every element as a new array would hold it, in the same storage.
template <typename T>
void blank(std::vector<T>& array, std::int32_t limit) {
    const auto size = static_cast<std::size_t>(limit) + 1;
    // Storage of another size cannot be kept, so the array is replaced as in recreate.
    if (array.size() != size) {
        std::vector<T>(size).swap(array);
        return;
    }
    // Made anew, not assigned: an assigned string would keep its buffer.
    for (T& element : array) {
        // Each element is destroyed and built again in place, which frees the heap buffer of a
        // string while the array's own block stays.
        std::destroy_at(&element);
        std::construct_at(&element);
    }
}

// Adds up the element sizes of the listed vector types at compile time.
template <typename... Arrays>
constexpr std::size_t elementBytes() {
    return (sizeof(typename Arrays::value_type) + ...);
}

// A capacity up to 15 is taken to fit inside the string object and adds nothing. A larger one adds
// its characters and the terminator: capacity 30 adds 31 bytes.
std::size_t stringHeapBytes(const std::vector<std::string>& array) {
    std::size_t total = 0;
    for (const auto& s : array)
        if (s.capacity() > 15) total += s.capacity() + 1;
    return total;
}
}  // namespace

// Uses maxReleves and maxSpecies as they stand, so both must be set before the call. Counts,
// species groups and the editing log are not touched.
void Table::recreateArrays() {
    const IndicatorText unset{};
    // Computed from the new limits before the first array is replaced.
    const HeapReservation room(arrayBytesAt(maxReleves, maxSpecies));
    recreate(savedSpeciesColoursById, maxReleves);
    recreate(releveGroupNumbers, maxReleves);
    recreate(releveSeparatorLevels, maxReleves);
    recreate(releveColours, maxReleves);
    recreate(shortHeaderValues, maxReleves);
    recreate(releveNumbers, maxReleves);
    recreate(releveColumnById, maxReleves);
    recreate(releveSpeciesCounts, maxReleves);
    recreate(releveOccurrences, maxReleves);
    recreate(releveIndicatorMeans, maxReleves);

    recreate(savedSpeciesDataById, maxSpecies);
    recreate(speciesSeparatorLevels, maxSpecies);
    recreate(speciesColours, maxSpecies);
    recreate(speciesLayers, maxSpecies);
    recreate(speciesFrequencies, maxSpecies);
    recreate(speciesRecords, maxSpecies);
    recreate(speciesDataTexts, maxSpecies);
    recreate(speciesRowById, maxSpecies);
    recreate(speciesOccurrences, maxSpecies);
    recreate(speciesMarks, maxSpecies);
    recreate(speciesNativeNames, maxSpecies);
    // The elements are fixed groups of indicator texts, so each is filled with the unset value
    // after the array has its size.
    speciesIndicatorValues.assign(static_cast<std::size_t>(maxSpecies) + 1, {});
    for (auto& values : speciesIndicatorValues) values.fill(unset);
}

// Empties the table for reuse under the same limits, with the counts back at 0.
void Table::clearKeepingArrays() {
    releveCount = shownSpeciesCount = speciesRowCount = fileReleveCount = 0;
    blank(savedSpeciesColoursById, maxReleves);
    blank(releveGroupNumbers, maxReleves);
    blank(releveSeparatorLevels, maxReleves);
    blank(releveColours, maxReleves);
    blank(shortHeaderValues, maxReleves);
    blank(releveNumbers, maxReleves);
    blank(releveColumnById, maxReleves);
    blank(releveSpeciesCounts, maxReleves);
    blank(releveOccurrences, maxReleves);
    blank(releveIndicatorMeans, maxReleves);

    blank(savedSpeciesDataById, maxSpecies);
    blank(speciesSeparatorLevels, maxSpecies);
    blank(speciesColours, maxSpecies);
    blank(speciesLayers, maxSpecies);
    blank(speciesFrequencies, maxSpecies);
    blank(speciesRecords, maxSpecies);
    blank(speciesDataTexts, maxSpecies);
    blank(speciesRowById, maxSpecies);
    blank(speciesOccurrences, maxSpecies);
    blank(speciesMarks, maxSpecies);
    blank(speciesNativeNames, maxSpecies);
    // Resizing leaves existing elements as they are; the fill below is what clears the old values.
    speciesIndicatorValues.resize(static_cast<std::size_t>(maxSpecies) + 1);
    for (auto& values : speciesIndicatorValues) values.fill(IndicatorText{});
    // These two are not sized by a limit, so they end up empty with their storage released.
    std::vector<SpeciesGroup>().swap(speciesGroups);
    std::vector<std::string>().swap(editingLog);
}

// Leaves out the heap memory of strings, which limits cannot tell. Limits of 10 and 20 give 11
// relevé shares and 21 species shares; a negative limit counts as 0 and still pays for index 0.
std::size_t arrayBytesAt(std::int32_t maxReleves, std::int32_t maxSpecies) {
    using T = Table;
    const std::size_t perReleve =
        elementBytes<decltype(T::releveOccurrences), decltype(T::releveColumnById), decltype(T::shortHeaderValues),
                     decltype(T::releveIndicatorMeans), decltype(T::releveNumbers), decltype(T::releveColours),
                     decltype(T::releveSeparatorLevels), decltype(T::releveSpeciesCounts),
                     decltype(T::releveGroupNumbers), decltype(T::savedSpeciesColoursById)>();
    const std::size_t perSpecies =
        elementBytes<decltype(T::speciesOccurrences), decltype(T::speciesRowById), decltype(T::speciesMarks),
                     decltype(T::speciesIndicatorValues), decltype(T::speciesNativeNames),
                     decltype(T::savedSpeciesDataById), decltype(T::speciesRecords), decltype(T::speciesColours),
                     decltype(T::speciesLayers), decltype(T::speciesSeparatorLevels), decltype(T::speciesDataTexts),
                     decltype(T::speciesFrequencies)>();
    return (static_cast<std::size_t>(std::max(maxReleves, 0)) + 1) * perReleve +
           (static_cast<std::size_t>(std::max(maxSpecies, 0)) + 1) * perSpecies;
}

// Adds the array blocks and, for arrays of strings, the heap buffers behind them.
std::size_t tableMemoryBytes(const Table& t) {
    std::size_t total = sizeof(Table);
    total += bytesOf(t.releveOccurrences) + stringHeapBytes(t.releveOccurrences);
    total += bytesOf(t.releveColumnById) + bytesOf(t.shortHeaderValues) + stringHeapBytes(t.shortHeaderValues);
    total += bytesOf(t.releveIndicatorMeans) + bytesOf(t.releveNumbers) + bytesOf(t.releveColours);
    total += bytesOf(t.releveSeparatorLevels) + bytesOf(t.releveSpeciesCounts) + bytesOf(t.releveGroupNumbers);
    total += bytesOf(t.speciesOccurrences) + stringHeapBytes(t.speciesOccurrences);
    total += bytesOf(t.speciesRowById) + bytesOf(t.speciesMarks) + bytesOf(t.speciesIndicatorValues);
    total += bytesOf(t.speciesNativeNames) + stringHeapBytes(t.speciesNativeNames);
    total += bytesOf(t.savedSpeciesDataById) + stringHeapBytes(t.savedSpeciesDataById);
    total += bytesOf(t.savedSpeciesColoursById) + bytesOf(t.speciesRecords);
    // The name sits inside a record, so stringHeapBytes cannot take this array and its rule is
    // repeated here.
    for (const auto& r : t.speciesRecords)
        if (r.name.capacity() > 15) total += r.name.capacity() + 1;
    total += bytesOf(t.speciesColours) + bytesOf(t.speciesLayers) + bytesOf(t.speciesSeparatorLevels);
    total += bytesOf(t.speciesDataTexts) + stringHeapBytes(t.speciesDataTexts) + bytesOf(t.speciesFrequencies);
    return total;
}

}  // namespace kavro
