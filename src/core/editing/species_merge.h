#pragma once
// What a merge of species rows computes from the table as it stands: the
// merged occurrences with their combined covers, whether the new species is
// marked "(S)", and which rows the same-name merges and the layer
// combination put together.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct Table;

// Two covers in one relevé combined as independent overlapping covers:
// a + floor(b * (100 - a) / 100) in percent, as cover codes; above 255 gives 255.
unsigned char combineCoverCodes(unsigned char mergedCode, unsigned char memberCode);

// Position of each relevé's cell in the merged string being built; kept
// between merges so that each merge costs only its own cells.
class MergeCellIndex {
public:
    std::string mergedCells(const Table& table, std::span<const std::int32_t> memberIds);

private:
    // By relevé ID: whether this merge has its cell yet (a bit, read per
    // cell), and 1 + its cell number (read only when it has).
    std::vector<std::uint64_t> taken_;
    std::vector<std::int32_t> cellOf_;
};

// The mark rule: the new species gets "(S) " and a new number when the
// members carry different species numbers or, with namesCount, when a
// member's name holds "(S)" at a cell start. commonNumber is the first
// non-zero member number (the number kept when unmarked).
struct MergeMark {
    bool marked = false;
    std::int32_t commonNumber = 0;
};
MergeMark mergeMarkOf(const Table& table, std::span<const std::int32_t> memberIds, bool namesCount);

// The same-name key: the name without a mark prefix, trimmed.
std::string sameNameKey(std::string_view name);

// One name (or name and layer) that several shown rows carry.
struct SameNameEntry {
    std::int32_t firstId = 0;  // species ID of the top-most row
    std::int32_t rows = 0;
    bool mixedLayers = false;
    std::string text;          // the list's line
};
// Every key carried by at least two shown rows (in one layer, or in any
// layer with acrossLayers), in the order of each key's top-most row.
std::vector<SameNameEntry> sameNameEntries(const Table& table, bool acrossLayers);
// The shown rows of each entry now (species IDs in table order) and whether
// their layers differ, found in one pass; entries are named by the species
// ID of their first row, and one whose species is gone has no rows.
struct SameNameRows {
    std::vector<std::int32_t> ids;
    bool mixedLayers = false;
};
std::vector<SameNameRows> sameNameRows(const Table& table, std::span<const std::int32_t> firstIds, bool acrossLayers);

}  // namespace kavro
