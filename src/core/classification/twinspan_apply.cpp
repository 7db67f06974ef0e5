/*
 * Matches classification entries to rows and columns of the table by number, builds a fixed-width
 * text key for each and sorts the keys in descending order. For columns, one of the two code
 * lookups comes first; its codes go to twinspanColumnOrder, whose categories then serve
 * twinspanDivides and placeTwinspanSeparators. Those two work by position after sorting, so
 * colourOf must already be in the new order. Rows, columns and positions count from 1 throughout,
 * and slot 0 of the arrays is left unused.
 */
#include "core/classification/twinspan_apply.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/model/table.h"
#include "core/sorting/fifo_quicksort.h"
#include "core/util/index.h"

namespace kavro {

namespace {

constexpr std::size_t kSpeciesKeyWidth = 7;
constexpr std::size_t kColumnKeyWidth = 20;

// The sort every TWINSPAN order goes through: the middle item as pivot,
// equal keys exchanged, largest key first.
sorting::Order descending(const sorting::FixedKeys& keys, std::int32_t n) {
    sorting::Order order = sorting::identityOrder(n);
    sorting::fifoQuicksort(
        order, n, [&keys](std::int32_t a, std::int32_t b) { return keys.compare(a, b) > 0; }, sorting::AllTaking{},
        sorting::QuicksortRules{});
    return order;
}

}  // namespace

sorting::Order twinspanSpeciesOrder(const Table& t, std::span<const TwinspanEntry> species) {
    const std::int32_t n = t.shownSpeciesCount;
    sorting::FixedKeys keys(n, kSpeciesKeyWidth);
    // A row no entry names keeps code-0 bytes: below every code.
    for (std::int32_t r = 0; r <= n; ++r) std::memset(keys.data(r), 0, kSpeciesKeyWidth);
    // Row by species ID, with 0 for an ID that has no shown row. Entry names are 64-bit and are
    // compared with the size before they are used as an index.
    std::vector<std::int32_t> rowById(ix(t.maxSpecies) + 1, 0);
    for (std::int32_t r = 1; r <= n; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id >= 1 && ix(id) < rowById.size()) rowById[ix(id)] = r;
    }
    for (const TwinspanEntry& e : species) {
        if (e.name < 1 || e.name >= static_cast<std::int64_t>(rowById.size())) continue;
        const std::int32_t row = rowById[static_cast<std::size_t>(e.name)];
        if (row == 0) continue;
        // Codes are cut or filled to seven characters: "101" becomes "1010000". If two entries
        // name the same row, the later key replaces the earlier.
        std::string key = e.code.substr(0, kSpeciesKeyWidth);
        key.resize(kSpeciesKeyWidth, '0');
        keys.set(row, key);
    }
    return descending(keys, n);
}

TwinspanColumnCodes twinspanCodesByReleveId(const Table& t, std::span<const TwinspanEntry> samples) {
    TwinspanColumnCodes result;
    // Codes start empty, and twinspanColumnOrder takes an empty code as not classified, so columns
    // without an entry need no further mark.
    result.codes.resize(ix(t.releveCount) + 1);
    std::vector<std::int32_t> columnById(t.releveOccurrences.size() + 1, 0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && ix(id) < columnById.size()) columnById[ix(id)] = c;
    }
    for (const TwinspanEntry& e : samples) {
        const std::int32_t column =
            e.name >= 1 && e.name < static_cast<std::int64_t>(columnById.size()) ? columnById[static_cast<std::size_t>(e.name)] : 0;
        if (column == 0) ++result.unmatched;
        else result.codes[ix(column)] = e.code;
    }
    return result;
}

TwinspanColumnCodes twinspanCodesBySourceNumber(const Table& t, std::span<const TwinspanEntry> samples) {
    TwinspanColumnCodes result;
    result.codes.resize(ix(t.releveCount) + 1);
    // Source numbers are not used as an index, as nothing here limits their size. try_emplace
    // leaves an existing number alone, which gives the first column precedence.
    std::unordered_map<std::int64_t, std::int32_t> columnByNumber;
    columnByNumber.reserve(ix(t.releveCount));
    for (std::int32_t c = 1; c <= t.releveCount; ++c) columnByNumber.try_emplace(t.releveNumbers[ix(c)].sourceNumber, c);
    for (const TwinspanEntry& e : samples) {
        const auto found = columnByNumber.find(e.name);
        if (found == columnByNumber.end()) ++result.unmatched;
        else result.codes[ix(found->second)] = e.code;
    }
    return result;
}

// Subtracting from 1000000 makes a descending sort run from left to right. Unclassified column 3
// gives "9999997" and thirteen dashes; with prefixColumn 2 and code "101", the key is "9999998101"
// and nine dashes. A dash is below the digits in ASCII, so a shorter code sorts after the longer
// ones that begin with it.
std::string twinspanColumnKey(std::int32_t column, std::int32_t prefixColumn, const std::string* code) {
    std::string key(1, '9');
    const std::string number = std::to_string(1000000 - (code ? prefixColumn : column));
    // Keeps the number six digits wide, as text keys compare rightly only at equal width: column
    // 950000 gives "050000".
    key.append(6 - std::min<std::size_t>(6, number.size()), '0');
    key += number.substr(number.size() > 6 ? number.size() - 6 : 0);
    if (!code) return key + std::string(13, '-');
    std::string part = code->substr(0, 12);
    part.resize(12, '-');
    return key + part;
}

TwinspanColumnOrder twinspanColumnOrder(std::span<const std::string> codes, std::int32_t n, std::int32_t blockColumn) {
    sorting::FixedKeys keys(n, kColumnKeyWidth);
    for (std::int32_t c = 1; c <= n; ++c) {
        const std::string* code = ix(c) < codes.size() && !codes[ix(c)].empty() ? &codes[ix(c)] : nullptr;
        keys.set(c, twinspanColumnKey(c, blockColumn, code));
    }
    TwinspanColumnOrder result;
    // An unclassified blockColumn shares its prefix with the block and comes after it, because its
    // dashes are below any digit. In the keys, the eighth character is the leading "1" of the
    // code, so the categories start after it: code "1011" gives "011---".
    result.order = descending(keys, n);
    result.categories.resize(ix(n) + 1);
    // Characters 9 to 14 of the key: levels 1 to 6 of the division code.
    for (std::int32_t k = 1; k <= n; ++k) result.categories[ix(k)] = std::string(keys.text(result.order[ix(k)]).substr(8, 6));
    return result;
}

void placeTwinspanSeparators(std::vector<std::int16_t>& levels, std::span<const std::int32_t> colourOf,
                             std::span<const std::string> categories, std::int32_t n, std::int32_t colour, bool divide) {
    if (divide) {
        for (std::int32_t c = 1; c <= n; ++c)
            if (colourOf[ix(c)] == colour) levels[ix(c)] = 0;
        // Levels run from coarse to fine and a boundary is written only while it is 0, so the
        // first difference stands. For "1-----", "011---", "010---" the first boundary gets 1 and
        // the second gets 3. Each category must have six characters.
        for (std::size_t k = 0; k < 6; ++k) {
            char last = 0;
            bool seen = false;
            for (std::int32_t c = 1; c <= n; ++c) {
                if (colourOf[ix(c)] != colour) continue;
                const char here = categories[ix(c)][k];
                if (seen && here != last && c > 1 && levels[ix(c - 1)] == 0) levels[ix(c - 1)] = static_cast<std::int16_t>(k + 1);
                last = here;
                seen = true;
            }
        }
    }
    // Runs with or without divide, and last, so that the end of a run overrides a finer level.
    // Column n has no right neighbour and gets nothing here.
    for (std::int32_t c = 1; c < n; ++c)
        if (colourOf[ix(c)] == colour && colourOf[ix(c + 1)] != colour) levels[ix(c)] = 1;
}

// Comparing with the first category is enough: if none differs from it, all are equal. No column
// or a single column of the colour gives false.
bool twinspanDivides(std::span<const std::int32_t> colourOf, std::span<const std::string> categories, std::int32_t n,
                     std::int32_t colour) {
    const std::string* first = nullptr;
    for (std::int32_t c = 1; c <= n; ++c) {
        if (colourOf[ix(c)] != colour) continue;
        if (!first) first = &categories[ix(c)];
        else if (categories[ix(c)] != *first) return true;
    }
    return false;
}

}  // namespace kavro
