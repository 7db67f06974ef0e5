/*
 * Hides, shows, adds and merges species rows by working out a new row order and installing it.
 * Shown rows fill positions 1 to shownSpeciesCount and deleted ones follow up to speciesRowCount,
 * so deleting a row only moves it behind that border. Rows change position but species IDs do not,
 * and speciesRowById links the two. Each change takes a SeparatorsBySpecies snapshot first and
 * applies it last, once the new order and shown count are in place. Backups and the modified flag
 * are left to the callers.
 */
#include "core/app/species/species_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/view/view_commands.h"
#include "core/editing/editing_log.h"
#include "core/editing/species_merge.h"
#include "core/model/packed.h"
#include "core/platform/platform.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Installs the rows in the order of their species IDs; separator levels stay at their positions.
void installIdOrder(AppState& state, const std::vector<std::int32_t>& ids) {
    // The order counts from 1 with slot 0 unused, and each slot names the row that moves there. If
    // ID 5 is in row 3 and ID 2 in row 1, the ids {5, 2} give {0, 3, 1}.
    Table& t = state.table;
    sorting::Order order(ids.size() + 1, 0);
    for (std::size_t p = 0; p < ids.size(); ++p) order[p + 1] = t.speciesRowById[ix(ids[p])];
    installSpeciesOrder(state, order, false);
}

// Adds the new rows' cells to the relevé strings in one pass over the
// relevés, read in order: a map by species ID finds the members' cells, the
// covers of one merge are combined in member order (as the merged string
// does) and the new cells follow in the order of the merges. Each string
// grows once; reaching the relevés merge by merge missed the cache per cell.
void appendMergedCells(Table& t, const std::vector<PlannedMerge>& merges, std::int32_t firstNew) {
    // Both tables are indexed by species ID; -1 marks a species in no merge. An ID has one slot,
    // so a species may belong to one merge only.
    std::vector<std::int32_t> mergeOf(ix(firstNew), -1), rankOf(ix(firstNew), 0);
    std::vector<std::array<unsigned char, 3>> newCell(merges.size());
    for (std::size_t k = 0; k < merges.size(); ++k) {
        const std::vector<std::int32_t>& ids = merges[k].memberIds;
        for (std::size_t rank = 0; rank < ids.size(); ++rank) {
            if (ids[rank] < 1 || ids[rank] >= firstNew) continue;
            mergeOf[ix(ids[rank])] = static_cast<std::int32_t>(k);
            rankOf[ix(ids[rank])] = static_cast<std::int32_t>(rank);
        }
        // Merge k gets the ID firstNew + k. applyMerges must hand out its IDs in the same
        // sequence, or these cells would point to the wrong species.
        const std::string packed = packNumber(firstNew + static_cast<std::int32_t>(k));
        std::memcpy(newCell[k].data(), packed.data(), 3);
    }
    // The merges present in one relevé as bits (with a word of the non-empty
    // words), so that they come out in order without a sort. A second member
    // of a merge in the same relevé waits in a list until its merge is written.
    const std::size_t words = (merges.size() + 63) / 64;
    std::vector<std::uint64_t> present(words, 0), presentWords((words + 63) / 64, 0);
    std::vector<unsigned char> coverOf(merges.size(), 0);
    std::vector<std::int32_t> firstOf(merges.size(), 0);
    struct Extra {
        std::size_t merge;
        std::int32_t id;
        unsigned char cover;
    };
    std::vector<Extra> extra;
    std::vector<std::pair<std::int32_t, unsigned char>> chain;
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        std::string& s = t.releveOccurrences[ix(r)];
        extra.clear();
        std::size_t merged = 0;
        const auto* in = reinterpret_cast<const unsigned char*>(s.data());
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t id = packedCellAt(in + pos).number;
            if (id >= firstNew) continue;
            const std::int32_t merge = mergeOf[ix(id)];
            if (merge < 0) continue;
            const auto k = ix(merge);
            // Merge 130 sets bit 2 of word 2 in present, and bit 2 of presentWords[0] to say that
            // word 2 is not empty.
            const std::uint64_t bit = std::uint64_t{1} << (k % 64);
            if ((present[k / 64] & bit) == 0) {
                present[k / 64] |= bit;
                presentWords[k / 4096] |= std::uint64_t{1} << (k / 64 % 64);
                coverOf[k] = in[pos + 3];
                firstOf[k] = id;
                ++merged;
            } else {
                extra.push_back({k, id, in[pos + 3]});
            }
        }
        if (merged == 0) continue;
        // The string grows only after all its cells have been read, because resize may move the
        // buffer; in is not used from here on, and out is taken from the new buffer.
        const std::size_t old = s.size();
        s.resize(old + merged * kCellSize);
        auto* out = reinterpret_cast<unsigned char*>(s.data()) + old;
        for (std::size_t w = 0; w < presentWords.size(); ++w) {
            for (std::uint64_t ws = presentWords[w]; ws != 0; ws &= ws - 1) {
                const std::size_t word = w * 64 + static_cast<std::size_t>(std::countr_zero(ws));
                for (std::uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
                    const std::size_t k = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                    unsigned char cover = coverOf[k];
                    // Cells may come in a different order from the members, so the covers are
                    // sorted by rank before they are combined. With members {7, 3} and cell 3 met
                    // first, the chain still starts with the cover of 7.
                    if (!extra.empty()) {
                        chain.assign(1, {rankOf[ix(firstOf[k])], cover});
                        for (const Extra& e : extra)
                            if (e.merge == k) chain.emplace_back(rankOf[ix(e.id)], e.cover);
                        std::sort(chain.begin(), chain.end());
                        cover = chain.front().second;
                        for (std::size_t c = 1; c < chain.size(); ++c) cover = combineCoverCodes(cover, chain[c].second);
                    }
                    std::memcpy(out, newCell[k].data(), 3);
                    out[3] = cover;
                    out += kCellSize;
                }
                // Clearing just the words in use leaves both bit sets empty for the next relevé
                // without refilling them.
                present[word] = 0;
            }
            presentWords[w] = 0;
        }
        // The members' cells stay in the string, so the count only grows, by one per merge
        // present. Strings are indexed by relevé ID but counts by column, hence the lookup.
        t.releveSpeciesCounts[ix(t.releveColumnById[ix(r)])] += static_cast<std::int32_t>(merged);
    }
}

// Two separators that close one group: the stronger level (1 the strongest).
std::int16_t strongerLevel(std::int16_t a, std::int16_t b) {
    // Level 0 means no separator, so it is handled before the minimum; otherwise 0 and 2 would
    // give 0 and lose the separator.
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

}  // namespace

SeparatorsBySpecies::SeparatorsBySpecies(const Table& t) {
    const std::int32_t n = t.shownSpeciesCount;
    shownIds_.reserve(ix(n));
    levels_.reserve(ix(n));
    for (std::int32_t r = 1; r <= n; ++r) {
        shownIds_.push_back(t.speciesRecords[ix(r)].id);
        levels_.push_back(t.speciesSeparatorLevels[ix(r)]);
    }
}

void SeparatorsBySpecies::replaces(std::int32_t newId, std::int32_t oldId) { replacements_.emplace_back(oldId, newId); }

// Expects the new order and shownSpeciesCount to be final, since it compares the rows shown now
// with those in the snapshot. Levels are gathered by ID and written back by position at the end.
void SeparatorsBySpecies::apply(Table& t) const {
    const std::size_t ids = ix(t.speciesRowCount) + 1;
    const auto valid = [&](std::int32_t id) { return id >= 1 && ix(id) < ids; };
    std::vector<char> shownNow(ids, 0), shownBefore(ids, 0);
    std::vector<std::int32_t> replacedBy(ids, 0);
    std::vector<std::int16_t> level(ids, 0);
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (valid(t.speciesRecords[ix(r)].id)) shownNow[ix(t.speciesRecords[ix(r)].id)] = 1;
    for (std::int32_t id : shownIds_)
        if (valid(id)) shownBefore[ix(id)] = 1;
    std::vector<char> replacing(ids, 0);
    for (const auto& [oldId, newId] : replacements_)
        if (valid(oldId) && valid(newId)) {
            replacedBy[ix(oldId)] = newId;
            replacing[ix(newId)] = 1;
        }

    // The groups of the rows shown before: a row still shown (or the row
    // made in its place) keeps its separator, one that left gives it up.
    std::int32_t survivor = 0;
    // The snapshot is read in its old order, and a row that left passes its level to the nearest
    // survivor above. If A, B, C have levels 0, 2, 1 and B and C are hidden, A ends with 1. With
    // no survivor above, the level is dropped.
    for (std::size_t k = 0; k < shownIds_.size(); ++k) {
        const std::int32_t id = shownIds_[k];
        if (!valid(id)) continue;
        std::int32_t heir = 0;
        if (shownNow[ix(id)]) heir = id;
        else if (replacedBy[ix(id)] != 0 && shownNow[ix(replacedBy[ix(id)])]) heir = replacedBy[ix(id)];
        if (heir != 0) survivor = heir;
        else heir = survivor;
        if (heir != 0) level[ix(heir)] = strongerLevel(level[ix(heir)], levels_[k]);
    }
    // New rows join the group of the row above them.
    std::int32_t above = 0;
    // A new row takes over the separator of the row above, which moves the line below it: A with
    // level 1 followed by a new N becomes A 0, N 1. Rows made by a merge are left out, as they
    // inherited their level above.
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (!valid(id)) continue;
        if (!shownBefore[ix(id)] && !replacing[ix(id)] && above != 0) {
            level[ix(id)] = level[ix(above)];
            level[ix(above)] = 0;
        }
        above = id;
    }
    for (std::int32_t r = 1; r <= t.speciesRowCount && ix(r) < t.speciesSeparatorLevels.size(); ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        t.speciesSeparatorLevels[ix(r)] = r <= t.shownSpeciesCount && valid(id) ? level[ix(id)] : std::int16_t{0};
    }
}

std::int32_t blackRgb() { return colourPalette()[0].speciesColour; }

// The ascending order matters: callers treat the first entry as the top-most row.
std::vector<std::int32_t> shownRowsOfColour(const Table& t, std::int32_t colour) {
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
        if (t.speciesColours[ix(r)].index == colour) rows.push_back(r);
    return rows;
}

void blackenDeletedRows(Table& t) {
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r) t.speciesColours[ix(r)] = {blackRgb(), 0};
}

std::string colourWord(std::int32_t colour) {
    return toUpperAscii(colour >= 0 && colour < kPaletteColours ? speciesColourName(colour) : std::string());
}

bool refusedWithoutTableFile(const AppState& state, Platform& platform) {
    if (!state.currentTableFile.empty()) return false;
    platform.ui.messageBox("Save your file first!!!", MsgButtons::Ok, MsgIcon::None, "WARNING!!!");
    return true;
}

void tellNoFreeSpeciesNumber(Platform& platform) {
    platform.ui.messageBox("Number failure. Please contact author of the program for correction.", MsgButtons::Ok,
                           MsgIcon::None, "");
}

// The rows must be shown ones and free of duplicates, because their number is subtracted from the
// shown count and each is placed in the order once.
void hideSpeciesRows(AppState& state, const std::vector<std::int32_t>& rows) {
    Table& t = state.table;
    if (rows.empty()) return;
    const SeparatorsBySpecies separators(t);
    const std::int32_t n = t.shownSpeciesCount;
    std::vector<char> hidden(ix(n) + 1, 0);
    for (std::int32_t r : rows) hidden[ix(r)] = 1;
    sorting::Order order(1, 0);
    order.reserve(ix(t.speciesRowCount) + 1);
    for (std::int32_t r = 1; r <= n; ++r)
        if (!hidden[ix(r)]) order.push_back(r);
    // The hidden rows go directly behind the remaining shown ones, and the sequence depends on
    // whether the last shown row is among them. With five shown rows, hiding {2, 5} gives 1, 3, 4,
    // 2, 5, while hiding {2, 4} gives 1, 3, 5, 4, 2.
    if (hidden[ix(n)]) {
        order.insert(order.end(), rows.begin(), rows.end());
    } else {
        order.insert(order.end(), rows.begin() + 1, rows.end());
        order.push_back(rows.front());
    }
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r) order.push_back(r);
    installSpeciesOrder(state, order, false);
    t.shownSpeciesCount = n - static_cast<std::int32_t>(rows.size());
    separators.apply(t);
}

void showDeletedRows(AppState& state, std::vector<std::int32_t> rows) {
    Table& t = state.table;
    if (rows.empty()) return;
    const SeparatorsBySpecies separators(t);
    const std::int32_t n = t.shownSpeciesCount;
    std::vector<char> chosen(ix(t.speciesRowCount) + 1, 0);
    for (std::int32_t r : rows) chosen[ix(r)] = 1;
    sorting::Order order(1, 0);
    order.reserve(ix(t.speciesRowCount) + 1);
    for (std::int32_t r = 1; r <= n; ++r) order.push_back(r);
    std::int32_t shown = n;
    // Chosen rows come back below the shown ones in table order, not in the order of the argument.
    // With three shown of six rows, {6, 4} gives 1, 2, 3, 4, 6, 5 and five shown rows.
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r)
        if (chosen[ix(r)]) {
            order.push_back(r);
            ++shown;
        }
    for (std::int32_t r = n + 1; r <= t.speciesRowCount; ++r)
        if (!chosen[ix(r)]) order.push_back(r);
    installSpeciesOrder(state, order, false);
    t.shownSpeciesCount = shown;
    separators.apply(t);
}

// Callers make sure that there is room for one new row per merge. Members must be shown, listed
// from the top down, and belong to a single merge each; the first one gives its place to the new
// row.
void applyMerges(AppState& state, std::vector<PlannedMerge> merges) {
    Table& t = state.table;
    if (merges.empty()) return;
    SeparatorsBySpecies separators(t);
    const std::int32_t firstNew = t.speciesRowCount + 1;
    const std::int32_t lastNew = t.speciesRowCount + static_cast<std::int32_t>(merges.size());
    appendMergedCells(t, merges, firstNew);

    // The shown rows as a list by species ID, the deleted ones as a queue.
    std::vector<std::int32_t> next(ix(lastNew) + 2, 0), prev(ix(lastNew) + 2, 0);
    // No species has ID 0, so slot 0 can serve as the list's head and the first row needs no
    // special case; -1 marks the end.
    const std::int32_t head = 0;
    std::int32_t last = head;
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        next[ix(last)] = id;
        prev[ix(id)] = last;
        last = id;
    }
    next[ix(last)] = -1;
    std::deque<std::int32_t> deleted;
    for (std::int32_t r = t.shownSpeciesCount + 1; r <= t.speciesRowCount; ++r)
        deleted.push_back(t.speciesRecords[ix(r)].id);
    std::int32_t shown = t.shownSpeciesCount;

    for (PlannedMerge& m : merges) {
        // The new row, first made at the end of all rows.
        const std::int32_t id = ++t.speciesRowCount;
        const auto row = ix(id);
        t.speciesRecords[row] = {m.number, m.name, id};
        t.speciesRowById[row] = id;
        t.speciesMarks[row] = 'S';
        t.speciesLayers[row] = m.layer;
        t.speciesDataTexts[row] = "     ";
        t.speciesColours[row] = {blackRgb(), 0};
        // The frequency must be worked out before the next line moves the cells away.
        t.speciesFrequencies[row] = static_cast<std::int32_t>(m.cells.size() / kCellSize);
        t.speciesOccurrences[row] = std::move(m.cells);

        std::vector<LoggedSpecies> logged;
        logged.reserve(m.memberIds.size());
        for (std::int32_t member : m.memberIds) {
            const auto r = ix(t.speciesRowById[ix(member)]);
            logged.push_back({t.speciesRecords[r].name, t.speciesRecords[r].number, t.speciesLayers[r]});
            t.speciesColours[r] = {blackRgb(), 0};
        }
        appendMergeBlock(t.editingLog, m.loggedName, m.firstNumber, m.layer, logged);

        // The first deleted row goes to the end, the new row takes the top-most member's place.
        if (!deleted.empty()) {
            deleted.push_back(deleted.front());
            deleted.pop_front();
        }
        const std::int32_t top = m.memberIds.front();
        separators.replaces(id, top);
        next[ix(prev[ix(top)])] = id;
        prev[ix(id)] = prev[ix(top)];
        next[ix(id)] = next[ix(top)];
        if (next[ix(top)] > 0) prev[ix(next[ix(top)])] = id;
        for (std::size_t k = 1; k < m.memberIds.size(); ++k) {
            const std::int32_t member = m.memberIds[k];
            // This has to follow the takeover above: if the member stood directly below top, its
            // prev now leads to the new row, and unlinking it changes the list still in use.
            next[ix(prev[ix(member)])] = next[ix(member)];
            if (next[ix(member)] > 0) prev[ix(next[ix(member)])] = prev[ix(member)];
        }
        shown -= static_cast<std::int32_t>(m.memberIds.size()) - 1;
        // The other members end up before the first one, and all of them before the older deleted
        // rows. With members A, B, C and deleted D, E the queue becomes B, C, A, E, D.
        deleted.push_front(top);
        for (std::size_t k = m.memberIds.size(); k-- > 1;) deleted.push_front(m.memberIds[k]);
    }


    std::vector<std::int32_t> ids;
    ids.reserve(ix(t.speciesRowCount));
    for (std::int32_t id = next[ix(head)]; id > 0; id = next[ix(id)]) ids.push_back(id);
    ids.insert(ids.end(), deleted.begin(), deleted.end());
    installIdOrder(state, ids);
    t.shownSpeciesCount = shown;
    separators.apply(t);
    // Rows are looked up by ID again, because the new rows left the end of the table when the
    // order was installed.
    if (state.view.layerViewMode > 0)
        for (std::int32_t id = firstNew; id <= lastNew; ++id)
            writeLayerTextOfRow(state, t.speciesRowById[ix(id)], t.speciesLayers[ix(t.speciesRowById[ix(id)])]);
}

std::int32_t appendShownSpeciesRow(AppState& state, std::int32_t number, const std::string& name,
                                   std::int16_t layer, const std::string& dataText) {
    Table& t = state.table;
    const SeparatorsBySpecies separators(t);
    const std::int32_t id = ++t.speciesRowCount;
    const auto row = ix(id);
    t.speciesRecords[row] = {number, name, id};
    t.speciesRowById[row] = id;
    t.speciesMarks[row] = ' ';
    t.speciesOccurrences[row].clear();
    t.speciesLayers[row] = layer;
    t.speciesDataTexts[row] = dataText;
    t.speciesColours[row] = {blackRgb(), 0};
    t.speciesFrequencies[row] = static_cast<std::int32_t>(t.speciesOccurrences[row].size() / kCellSize);
    const std::int32_t n = ++t.shownSpeciesCount;
    // With no deleted rows the new row already stands in its place. Otherwise it takes position n,
    // and the deleted row from there goes to the end: with five shown and two deleted rows, the
    // old rows 1 to 5 are followed by the new row, then 7 and 6.
    if (n != id) {
        std::vector<std::int32_t> ids;
        ids.reserve(row);
        for (std::int32_t r = 1; r < n; ++r) ids.push_back(t.speciesRecords[ix(r)].id);
        ids.push_back(id);
        for (std::int32_t r = n + 1; r < id; ++r) ids.push_back(t.speciesRecords[ix(r)].id);
        ids.push_back(t.speciesRecords[ix(n)].id);
        installIdOrder(state, ids);
    }
    separators.apply(t);
    return n;
}

}  // namespace kavro
