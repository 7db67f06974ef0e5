#pragma once
// Species groups tested against the table: which table species a working
// list stands for, how many relevés hold at least k of them against the
// number expected by chance, which relevés hold the group, the group row's
// cells and the constancy of every species in the relevés of one colour.
// Everything is computed from the const table; commands install results.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/model/table.h"
#include "core/platform/progress.h"

namespace kavro::groups {

// The working list of the group window and the INI list: species name and
// species number (the number of the row it was taken from).
using ListEntry = SpeciesGroupMember;

// The minimum number of listed species a relevé must hold when it is not
// set by hand: half of the list rounded up, at least 1, both of two.
std::int32_t automaticMinimum(std::size_t listSize);

// Deletes the entries at the selected positions of the list (positions
// outside it are passed over); with nothing selected, every entry.
void deleteListEntries(std::vector<ListEntry>& list, std::span<const int> selected);

// The table species an entry stands for: the first shown row whose species
// number equals the entry's number (speciesId 0 when there is none).
struct ResolvedEntry {
    std::int32_t row = 0;
    std::int32_t speciesId = 0;
    std::int32_t frequency = 0;
};
std::vector<ResolvedEntry> resolveEntries(const Table& table, std::span<const ListEntry> list);

// First shown row of each species number, by one pass over the rows.
class FirstRowByNumber {
public:
    explicit FirstRowByNumber(const Table& table);
    std::int32_t row(std::int32_t number) const;  // 0 none

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> sorted_;  // number, row
};

// For every relevé ID 0..releveCount, how many entries occur in it (an
// entry listed twice counts twice). One pass over each entry's cells.
std::vector<std::int32_t> presentEntriesByReleve(const Table& table, std::span<const ResolvedEntry> entries);

// Observed and expected numbers of relevés holding at least k of the n
// listed species, k = 0..n: observed from the table, expected from the
// exact distribution when each species occurs independently with
// probability frequency / N.
struct FrequencyTest {
    std::int32_t relevesN = 0;
    std::vector<std::int64_t> observed;   // O(k)
    std::vector<double> atLeast;          // E(k), a probability
};
FrequencyTest frequencyTest(const Table& table, std::span<const ResolvedEntry> entries,
                            const ProgressReport& progress = {});
// The same from the entries' presentEntriesByReleve, where the caller has it.
FrequencyTest frequencyTest(const Table& table, std::span<const ResolvedEntry> entries,
                            std::span<const std::int32_t> present, const ProgressReport& progress = {});

// The lines of the observed/expected list, with the dashed separator
// before the first k whose ratio exceeds 1.
inline constexpr const char* kFrequencySeparator = "-------------------------------------------";
std::string frequencyLine(std::int32_t k, std::int64_t observed, double expectedCount, std::int32_t relevesN);
std::vector<std::string> frequencyLines(const FrequencyTest& test);

// Display columns 1..releveCount holding at least `minimum` entries
// (column numbers in table order); none when minimum is below 1.
std::vector<std::int32_t> groupColumns(const Table& table, std::span<const ResolvedEntry> entries,
                                       std::int32_t minimum);
// The same from the entries' presentEntriesByReleve.
std::vector<std::int32_t> columnsHoldingAtLeast(const Table& table, std::span<const std::int32_t> present,
                                                std::int32_t minimum);

// Group-share code of a group cell: c of n listed species at their
// reference cover, in steps of five per cent (130..140, 145..154).
unsigned char groupShareCode(std::int32_t atReference, std::int32_t listSize);
// The share back from a code of a group cell; -1 for any other code.
int groupShareOfCode(unsigned char code);

// Reference cover code of each entry: the code at place ceil(m/2) from the
// highest of its m cover codes in the relevés of the colour; 0 (every
// occurrence reaches it) when m is 0 or the entry has no species.
std::vector<unsigned char> referenceCovers(const Table& table, std::span<const ResolvedEntry> entries,
                                           std::int32_t releveColour);

// The cells of a group row: for each display column in table order where
// at least `minimum` entries are present, the column and its share code.
struct GroupCell {
    std::int32_t column = 0;
    unsigned char code = 0;
};
std::vector<GroupCell> groupRowCells(const Table& table, std::span<const ResolvedEntry> entries,
                                     std::int32_t minimum, std::int32_t releveColour);

// Constancy column of the relevés of one colour: for every shown row with
// a cell above coverLimit per cent in them, "  12 name", ordered by layer,
// constancy (highest first) and name (descending, letter case ignored).
std::vector<std::string> constancyLines(const Table& table, std::int32_t releveColour, std::int32_t coverLimit,
                                        const ProgressReport& progress = {});
// The species name of a constancy line.
std::string nameOfConstancyLine(std::string_view line);

// The text of the species groups file: one line per group, every field
// followed by ";", CR LF line ends.
std::string speciesGroupsText(std::span<const SpeciesGroup> groups, bool withNames);

// Check of a chosen group's members against the shown rows: for each
// member that does not fit, the message to show, in list order.
std::vector<std::string> groupMemberMessages(const Table& table, std::span<const ListEntry> members);

}  // namespace kavro::groups
