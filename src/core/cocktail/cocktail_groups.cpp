/*
 * Matches a list of species to table rows, counts how many of them each relevé holds, and derives
 * from those counts the frequency test, the group's columns and the group row's share codes.
 * ResolvedEntry links the steps: resolveEntries makes one per list entry, and the later functions
 * follow its species ID to the packed cells. Counts are indexed by relevé ID while colours and
 * results go by display column, so the code converts between the two. Constancy lines, the groups
 * text and the member check work without resolved entries. The table is only read.
 */
#include "core/cocktail/cocktail_groups.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "core/model/packed.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro::groups {

namespace {

// Relevé ID of a cell, or 0 when it lies outside the table.
std::int32_t releveOfCell(const Table& table, std::string_view cells, std::size_t pos) {
    // Callers either skip the 0 or let it collect in an unused slot.
    const std::int32_t id = packedCellAt(cells.data() + pos).number;
    return id >= 1 && id <= table.releveCount ? id : 0;
}

// 100 * part / whole as a whole number, halves to the even neighbour
// (12.5 gives 12, 37.5 gives 38), in whole numbers.
std::int32_t percentHalfEven(std::int64_t part, std::int64_t whole) {
    // The whole must be above 0. For 3 of 8, 300 / 8 gives q = 37 with remainder 4; twice 4 equals
    // 8, a tie, and 37 is odd, so the result is 38. For 1 of 8, q = 12 is even and stays.
    const std::int64_t num = 100 * part;
    std::int64_t q = num / whole;
    const std::int64_t twice = 2 * (num % whole);
    if (twice > whole || (twice == whole && (q & 1) != 0)) ++q;
    return static_cast<std::int32_t>(q);
}

std::string countText(std::int64_t value) {
    // Wider counts are written whole rather than cut to their last digits.
    const std::string digits = std::to_string(value);
    return digits.size() >= 5 ? digits : rightAlign(digits, 5);
}

}  // namespace

std::int32_t automaticMinimum(std::size_t listSize) {
    // The general rule would give 1 for a pair. Otherwise 5 entries give 3, 4 give 2, and an empty
    // list is raised to 1 below.
    if (listSize == 2) return 2;
    const auto half = static_cast<std::int32_t>((listSize + 1) / 2);
    return std::max(half, 1);
}

void deleteListEntries(std::vector<ListEntry>& list, std::span<const int> selected) {
    if (selected.empty()) {
        list.clear();
        return;
    }
    // Positions are marked before anything is removed, so they keep referring to the original
    // list, and their order or repetition does not matter.
    std::vector<bool> drop(list.size(), false);
    for (const int i : selected)
        if (i >= 0 && static_cast<std::size_t>(i) < drop.size()) drop[static_cast<std::size_t>(i)] = true;
    std::vector<ListEntry> kept;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!drop[i]) kept.push_back(list[i]);
    list = std::move(kept);
}

FirstRowByNumber::FirstRowByNumber(const Table& table) {
    sorted_.reserve(ix(table.shownSpeciesCount));
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r) sorted_.emplace_back(table.speciesRecords[ix(r)].number, r);
    // The sort must be stable: rows were added in ascending order, and equal numbers have to keep
    // it for row() to find the first one.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::int32_t FirstRowByNumber::row(std::int32_t number) const {
    // Lands on the first pair whose number is not smaller. With pairs (5,2), (5,9), (8,1), number
    // 5 gives row 2, while 6 lands on 8 and gives 0.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), number,
                                     [](const auto& e, std::int32_t n) { return e.first < n; });
    return it != sorted_.end() && it->first == number ? it->second : 0;
}

std::vector<ResolvedEntry> resolveEntries(const Table& table, std::span<const ListEntry> list) {
    const FirstRowByNumber rows(table);
    std::vector<ResolvedEntry> out;
    out.reserve(list.size());
    for (const ListEntry& entry : list) {
        ResolvedEntry e;
        // An entry without a row is still added with zeros, so the result stays parallel to the
        // list and its size remains the full list size.
        e.row = rows.row(entry.value);
        if (e.row > 0) {
            e.speciesId = table.speciesRecords[ix(e.row)].id;
            // Frequencies are indexed by row, unlike the occurrence strings, which are indexed by
            // species ID.
            e.frequency = table.speciesFrequencies[ix(e.row)];
        }
        out.push_back(e);
    }
    return out;
}

std::vector<std::int32_t> presentEntriesByReleve(const Table& table, std::span<const ResolvedEntry> entries) {
    std::vector<std::int32_t> present(ix(table.releveCount) + 1, 0);
    for (const ResolvedEntry& e : entries) {
        if (e.speciesId < 1 || ix(e.speciesId) >= table.speciesOccurrences.size()) continue;
        const std::string& cells = table.speciesOccurrences[ix(e.speciesId)];
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize)
            ++present[ix(releveOfCell(table, cells, pos))];
    }
    // Cells pointing outside the table were counted in slot 0 to spare a test in the loop; they
    // are discarded here.
    present[0] = 0;
    return present;
}

FrequencyTest frequencyTest(const Table& table, std::span<const ResolvedEntry> entries,
                            const ProgressReport& progress) {
    return frequencyTest(table, entries, presentEntriesByReleve(table, entries), progress);
}

// The counts in present must be indexed by relevé ID and reach releveCount, as
// presentEntriesByReleve returns them.
FrequencyTest frequencyTest(const Table& table, std::span<const ResolvedEntry> entries,
                            std::span<const std::int32_t> present, const ProgressReport& progress) {
    FrequencyTest test;
    const std::size_t n = entries.size();
    const std::int32_t N = table.releveCount;
    test.relevesN = N;
    test.observed.assign(n + 1, 0);
    // Four tallies taken in turn: most relevés hold none of the entries, and
    // one tally would wait on its own count at every relevé.
    std::vector<std::int64_t> tallies(4 * (n + 1), 0);
    const auto most = static_cast<std::int32_t>(n);
    // The low two bits of the ID choose the tally, and each tally is n + 1 slots long. With n = 2,
    // relevé 6 goes to tally 2, which starts at slot 6. The minimum keeps the index inside its
    // tally.
    for (std::int32_t v = 1; v <= N; ++v)
        ++tallies[ix(v & 3) * (n + 1) + ix(std::min<std::int32_t>(present[ix(v)], most))];
    std::vector<std::int64_t> exactly(n + 1, 0);
    for (std::size_t k = 0; k <= n; ++k)
        exactly[k] = tallies[k] + tallies[n + 1 + k] + tallies[2 * (n + 1) + k] + tallies[3 * (n + 1) + k];
    std::int64_t running = 0;
    // Adding from the top turns "exactly k" into "at least k": exact counts 5, 3, 1 become 9, 4,
    // 1. The test before the decrement lets the unsigned k reach 0 and stop.
    for (std::size_t k = n + 1; k-- > 0;) {
        running += exactly[k];
        test.observed[k] = running;
    }
    // Poisson-binomial distribution of the number present, species by species.
    std::vector<double> P(n + 1, 0.0);
    // Before any species is considered, none present is certain.
    P[0] = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double p = N > 0 ? static_cast<double>(entries[i].frequency) / N : 0.0;
        const double q = 1.0 - p;
        // Runs downwards so that P[j - 1] still holds the value from before this species; upwards,
        // the same species would be counted repeatedly. Two species with p = 0.5 give 1, 0, 0,
        // then 0.5, 0.5, 0, then 0.25, 0.5, 0.25.
        for (std::size_t j = i + 1; j > 0; --j) P[j] = q * P[j] + p * P[j - 1];
        P[0] = q * P[0];
        // A cancelled test has empty vectors, from which frequencyLines makes no lines.
        if (!reportProgress(progress, static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(n))) return {};
    }
    test.atLeast.assign(n + 1, 0.0);
    double tail = 0.0;
    // The same summing from the top as for the observed counts, so both vectors are read at the
    // same k.
    for (std::size_t k = n + 1; k-- > 0;) {
        tail += P[k];
        test.atLeast[k] = tail;
    }
    return test;
}

std::string frequencyLine(std::int32_t k, std::int64_t observed, double expectedCount, std::int32_t relevesN) {
    std::string line = std::to_string(k) + ". O/E: " + countText(observed) + "/" +
                       countText(static_cast<std::int64_t>(std::round(expectedCount))) + " = ";
    // Written as a negation so that an expectation that is not a number also ends here instead of
    // reaching the division.
    if (!(expectedCount > 0) || relevesN < 1) return line + (observed == 0 ? "     -" : "   Max");
    const double ratio = static_cast<double>(observed) / expectedCount;
    // 999.99 is the widest ratio that fits the six characters used below.
    if (ratio > 999.99) return line + "   Max";
    return line + rightAlign(formatNumber(ratio, "0.00"), 6);
}

std::vector<std::string> frequencyLines(const FrequencyTest& test) {
    std::vector<std::string> lines;
    bool separated = false;
    const double N = test.relevesN;
    // Starts at 1, since holding at least 0 entries is true of any relevé.
    for (std::size_t k = 1; k < test.observed.size(); ++k) {
        const double expected = N * test.atLeast[k];
        const auto observed = test.observed[k];
        // Compares the unrounded ratio, so 1.004 counts as above 1 although two decimals show
        // 1.00. With nothing expected, any observation counts as above.
        const bool above = expected > 0 ? static_cast<double>(observed) / expected > 1.0 : observed > 0;
        // The separator goes in once, even if the ratio falls to 1 or lower and rises again at a
        // larger k.
        if (above && !separated) {
            lines.emplace_back(kFrequencySeparator);
            separated = true;
        }
        lines.push_back(frequencyLine(static_cast<std::int32_t>(k), observed, expected, test.relevesN));
    }
    return lines;
}

std::vector<std::int32_t> groupColumns(const Table& table, std::span<const ResolvedEntry> entries,
                                       std::int32_t minimum) {
    // Returns before the cells are counted, as a minimum below 1 selects no columns.
    if (minimum < 1) return {};
    return columnsHoldingAtLeast(table, presentEntriesByReleve(table, entries), minimum);
}

std::vector<std::int32_t> columnsHoldingAtLeast(const Table& table, std::span<const std::int32_t> present,
                                                std::int32_t minimum) {
    std::vector<std::int32_t> columns;
    if (minimum < 1) return columns;
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        const std::int32_t id = table.releveNumbers[ix(c)].id;
        // The ID is checked before it is used as an index into present; the column number, not the
        // ID, is returned.
        if (id >= 1 && id <= table.releveCount && present[ix(id)] >= minimum) columns.push_back(c);
    }
    return columns;
}

unsigned char groupShareCode(std::int32_t atReference, std::int32_t listSize) {
    // An empty list gets the code of share 0, which also avoids a division by zero.
    if (listSize < 1) return 130;
    const std::int32_t percent = percentHalfEven(std::max(atReference, 0), listSize);
    // The percentage is rounded first and then cut to whole steps of five: 2 of 3 gives 67, step
    // 13 and code 147. The clamp holds a count above the list size at step 20.
    const std::int32_t k = std::clamp(percent / 5, 0, 20);
    // Steps 0 to 10 give 130 to 140 and steps 11 to 20 give 145 to 154. The codes 141 to 144 are
    // passed over, and groupShareOfCode must leave the same gap.
    return static_cast<unsigned char>(k <= 10 ? 130 + k : 134 + k);
}

int groupShareOfCode(unsigned char code) {
    if (code >= 130 && code <= 140) return code - 130;
    // The inverse of the upper range: 145 gives 11 and 154 gives 20, while 141 to 144 fall through
    // to -1.
    if (code >= 145 && code <= 154) return code - 134;
    return -1;
}

std::vector<unsigned char> referenceCovers(const Table& table, std::span<const ResolvedEntry> entries,
                                           std::int32_t releveColour) {
    // Entries skipped below keep code 0, which an unsigned cover code cannot fall short of.
    std::vector<unsigned char> references(entries.size(), 0);
    std::vector<unsigned char> codes;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const std::int32_t id = entries[j].speciesId;
        if (id < 1 || ix(id) >= table.speciesOccurrences.size()) continue;
        const std::string& cells = table.speciesOccurrences[ix(id)];
        // One buffer serves all entries; clearing it keeps codes of the previous species out of
        // this median.
        codes.clear();
        for (std::size_t pos = 0; pos + kCellSize <= cells.size(); pos += kCellSize) {
            const std::int32_t releve = releveOfCell(table, cells, pos);
            if (releve == 0) continue;
            // Colours are kept by display column, so the relevé ID from the cell has to be
            // converted first.
            const std::int32_t column = table.releveColumnById[ix(releve)];
            if (column < 1 || column > table.releveCount || table.releveColours[ix(column)].index != releveColour)
                continue;
            codes.push_back(packedCellAt(cells, pos).cover);
        }
        if (codes.empty()) continue;
        // Place ceil(m/2) counted from the highest code.
        const std::size_t place = (codes.size() + 1) / 2 - 1;
        // Only this one place has to be right, so a full sort is not needed; the order of the
        // other codes is left open.
        std::nth_element(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(place), codes.end(),
                         std::greater<>());
        references[j] = codes[place];
    }
    return references;
}

std::vector<GroupCell> groupRowCells(const Table& table, std::span<const ResolvedEntry> entries,
                                     std::int32_t minimum, std::int32_t releveColour) {
    std::vector<GroupCell> cells;
    if (minimum < 1) return cells;
    // The colour matters only for these reference codes. Presence and the resulting columns cover
    // relevés of any colour.
    const std::vector<unsigned char> references = referenceCovers(table, entries, releveColour);
    std::vector<std::int32_t> present(ix(table.releveCount) + 1, 0);
    std::vector<std::int32_t> reaching(ix(table.releveCount) + 1, 0);
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const std::int32_t id = entries[j].speciesId;
        if (id < 1 || ix(id) >= table.speciesOccurrences.size()) continue;
        const std::string& s = table.speciesOccurrences[ix(id)];
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t releve = releveOfCell(table, s, pos);
            if (releve == 0) continue;
            ++present[ix(releve)];
            // Present and reaching are counted in the same pass, so a relevé's reaching count
            // cannot exceed its present count.
            if (packedCellAt(s, pos).cover >= references[j]) ++reaching[ix(releve)];
        }
    }
    // Entries without a species stay in the divisor: with 4 listed and 1 unresolved, a relevé with
    // the other three at their reference gets 75 per cent, step 15 and code 149.
    const auto n = static_cast<std::int32_t>(entries.size());
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        const std::int32_t id = table.releveNumbers[ix(c)].id;
        // The minimum is tested against presence alone; a column can qualify and still carry share
        // 0.
        if (id < 1 || id > table.releveCount || present[ix(id)] < minimum) continue;
        cells.push_back({c, groupShareCode(reaching[ix(id)], n)});
    }
    return cells;
}

std::vector<std::string> constancyLines(const Table& table, std::int32_t releveColour, std::int32_t coverLimit,
                                        const ProgressReport& progress) {
    std::vector<std::int32_t> countById(table.speciesOccurrences.size(), 0);
    std::int32_t n = 0;
    // Cells are compared by cover code without converting each one. With a limit of 5 the code is
    // 165, so codes from 166 upwards count.
    const int limitCode = 160 + coverLimit;
    std::vector<std::uint32_t> releves;
    releves.reserve(ix(std::max(table.releveCount, 0)));  // pages are only taken as it fills
    for (std::int32_t c = 1; c <= table.releveCount; ++c) {
        if (table.releveColours[ix(c)].index != releveColour) continue;
        // Counted before the ID is checked, so a relevé without a cell string still belongs to the
        // divisor of the constancy.
        ++n;
        const std::int32_t releve = table.releveNumbers[ix(c)].id;
        // This check is what allows the loop below to index the strings without testing again.
        if (releve < 1 || ix(releve) >= table.releveOccurrences.size()) continue;
        releves.push_back(static_cast<std::uint32_t>(releve));
    }
    if (n == 0) return {};
    // The relevés' strings lie apart in memory: each is asked for kAhead
    // relevés before it is read (first, second and last line). Written out
    // here: in a lambda the compiler drops the prefetches as dead code.
    constexpr std::size_t kAhead = 16;
    const std::string* strings = table.releveOccurrences.data();
    // A cell that reads as no number counts at ID 0, which no species reads.
    const std::size_t counters = countById.size();
    std::int32_t* count = countById.data();
    for (std::size_t k = 0; k < releves.size(); ++k) {
        if ((k & 1023) == 1023 && !reportProgress(progress, static_cast<std::int64_t>(k), static_cast<std::int64_t>(releves.size())))
            return {};
        // The last sixteen relevés have nothing that far ahead to fetch.
        if (k + kAhead < releves.size()) {
            const std::string& ahead = strings[releves[k + kAhead]];
            if (!ahead.empty()) {
                __builtin_prefetch(ahead.data());
                // The minimum keeps the address inside strings shorter than 65 bytes; the string
                // is known not to be empty, so size - 1 cannot wrap.
                __builtin_prefetch(ahead.data() + std::min<std::size_t>(64, ahead.size() - 1));
                __builtin_prefetch(ahead.data() + ahead.size() - 1);
            }
        }
        const std::string& s = strings[releves[k]];
        const auto* cell = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t cells = s.size() / kCellSize;
        for (std::size_t j = 0; j < cells; ++j, cell += kCellSize) {
            const PackedCell w = packedCellAt(cell);
            // The cast turns a negative number into a huge one, so a single comparison rejects
            // both ends. Cells at or below the limit add 0.
            if (static_cast<std::size_t>(w.number) < counters) count[w.number] += w.cover > limitCode ? 1 : 0;
        }
    }
    // Changes only the letters a to z; other bytes, including those of accented letters, are
    // compared as they are.
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
    struct Listed {
        std::uint64_t order;    // layer ascending, then constancy descending
        std::uint64_t prefix;   // the first eight letters in capitals, for a quick comparison
        std::uint64_t prefix2;  // and the next eight
        std::string_view name;
        std::int32_t value;
        std::int32_t row;
    };
    // The first letter lands in the highest byte, so comparing two integers compares eight letters
    // in order. Places past the end of the name become 0, which puts a shorter name below a longer
    // one that starts with it.
    const auto capitals = [&](std::string_view name, std::size_t from) {
        std::uint64_t eight = 0;
        for (std::size_t i = from; i < from + 8; ++i)
            eight = eight << 8 | (i < name.size() ? upper(static_cast<unsigned char>(name[i])) : 0u);
        return eight;
    };
    std::vector<Listed> listed;
    listed.reserve(ix(std::max(table.shownSpeciesCount, 0)));
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r) {
        const SpeciesRecord& record = table.speciesRecords[ix(r)];
        // A row whose ID lies outside the counters gets 0 and is dropped, like a species with no
        // cell above the limit.
        const std::int32_t count = record.id >= 1 && ix(record.id) < countById.size() ? countById[ix(record.id)] : 0;
        if (count <= 0) continue;
        // A view into the table's own record, trimmed without copying; the table must stay
        // unchanged until the lines are built.
        std::string_view name = record.name;
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        const std::int32_t value = percentHalfEven(count, n);
        // The shift makes layers from -32768 upwards non-negative, so their order survives the
        // unsigned comparison.
        const auto layer = static_cast<std::uint64_t>(table.speciesLayers[ix(r)] + 32768);
        // The layer fills the upper half and the inverted constancy the lower, so one ascending
        // comparison sorts both. Within a layer, 80 leaves a smaller lower half than 20 and comes
        // first.
        listed.push_back({layer << 32 | (0xFFFFFFFFu - static_cast<std::uint32_t>(value)), capitals(name, 0),
                          capitals(name, 8), name, value, r});
    }
    // Names of equal layer and constancy: descending, letter case ignored
    // (a name that begins another one after it).
    std::sort(listed.begin(), listed.end(), [&](const Listed& a, const Listed& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.prefix != b.prefix) return a.prefix > b.prefix;
        if (a.prefix2 != b.prefix2) return a.prefix2 > b.prefix2;
        const std::size_t common = std::min(a.name.size(), b.name.size());
        // Starts at 16 because equal prefixes have already settled the first sixteen letters;
        // shorter names skip the loop.
        for (std::size_t i = 16; i < common; ++i) {
            const unsigned char x = upper(static_cast<unsigned char>(a.name[i]));
            const unsigned char y = upper(static_cast<unsigned char>(b.name[i]));
            if (x != y) return x > y;
        }
        if (a.name.size() != b.name.size()) return a.name.size() > b.name.size();
        // The row decides between names that differ only in letter case or not at all, so the
        // result does not depend on how std::sort arranges equal elements.
        return a.row < b.row;
    });
    std::vector<std::string> lines;
    lines.reserve(listed.size());
    for (const Listed& l : listed) {
        char digits[4];
        const auto end = std::to_chars(digits, digits + sizeof digits, l.value).ptr;
        const auto width = static_cast<std::size_t>(end - digits);
        // Each digit takes the place of two blanks: 7 gets four, 12 gets two and 100 gets none.
        // The minimum keeps the unsigned subtraction from wrapping.
        std::string line(6 - 2 * std::min<std::size_t>(width, 3), ' ');
        line.reserve(line.size() + width + 1 + l.name.size());
        line.append(digits, width).append(1, ' ').append(l.name);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string nameOfConstancyLine(std::string_view line) {
    // The leading blanks must go first, or the search would stop at them instead of at the blank
    // after the number. "  12 Poa annua" gives "Poa annua"; a line without a second part gives an
    // empty name.
    const std::string trimmed = trim(line);
    const std::size_t blank = trimmed.find(' ');
    return blank == std::string::npos ? std::string() : trim(std::string_view(trimmed).substr(blank + 1));
}

std::string speciesGroupsText(std::span<const SpeciesGroup> groups, bool withNames) {
    std::string text;
    for (const SpeciesGroup& g : groups) {
        // The member count comes before the members. A group A with the single member Poa, number
        // 3, becomes "A;1;Poa;3;" with names and "A;1;3;" without.
        text += trim(g.name) + ";" + std::to_string(g.members.size()) + ";";
        for (const SpeciesGroupMember& m : g.members) {
            if (withNames) text += trim(m.name) + ";";
            text += std::to_string(m.value) + ";";
        }
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> groupMemberMessages(const Table& table, std::span<const ListEntry> members) {
    // A name may stand on several shown rows, so all their numbers are kept and a member may match
    // any of them.
    std::unordered_map<std::string, std::vector<std::int32_t>> numbersByName;
    for (std::int32_t r = 1; r <= table.shownSpeciesCount; ++r) {
        const SpeciesRecord& record = table.speciesRecords[ix(r)];
        numbersByName[trim(record.name)].push_back(record.number);
    }
    std::vector<std::string> messages;
    for (const ListEntry& m : members) {
        // Trimmed like the keys of the map, so surrounding blanks do not matter, whereas letter
        // case does.
        const std::string name = trim(m.name);
        const auto it = numbersByName.find(name);
        if (it == numbersByName.end()) {
            messages.push_back(name + " is incorrect name from other file!!!");
            continue;
        }
        // The name exists but none of its rows has the member's number. A member that matches in
        // both adds no message, so an empty result means the whole group fits.
        if (std::find(it->second.begin(), it->second.end(), m.value) == it->second.end())
            messages.push_back(name +
                               " is not the name associated with this file! Mark it in the table, delete it from "
                               "the list and add it into the list once more!!!");
    }
    return messages;
}

}  // namespace kavro::groups
