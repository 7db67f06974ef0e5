/*
 * Reduces every cover code in the table to one of two codes, 161 below the threshold of its
 * species and 162 from the threshold on. Thresholds come from the species-data texts, which are
 * stored by row, so the row index is refreshed before they are looked up. The species strings and
 * the relevé strings hold the same covers twice and are both rewritten in place with the same
 * thresholds, to keep them in agreement. The view is redrawn at the end.
 */
#include "core/model/transformation.h"

#include "core/app/app_state.h"
#include "core/model/packed.h"
#include "core/util/numtext.h"
#include "core/view/painter.h"

namespace kavro {

namespace {
// Threshold of a species: the leading number of its row's species-data text, rounded half to even.
double thresholdOf(const Table& t, std::int32_t speciesId) {
    const std::int32_t row = t.speciesRowById[speciesId];
    // A species without a valid row gets threshold 0, so a cover of 0 or more becomes 162.
    if (row < 1 || row > t.speciesRowCount) return 0.0;
    return roundHalfEven(Val(t.speciesDataTexts[row]));
}

// Starts at the fourth byte of the first cell and moves a whole cell at a time, leaving the number
// bytes alone. With threshold 25, a cover of 24 gives 161 and 25 gives 162.
void transformCovers(std::string& s, double threshold) {
    for (std::size_t pos = 3; pos < s.size(); pos += kCellSize) {
        const int cover = coverPercent(static_cast<unsigned char>(s[pos]));
        s[pos] = static_cast<char>(cover < threshold ? 161 : 162);
    }
}
}  // namespace

void tabltransf(AppState& state, UserInterface& ui) {
    Table& t = state.table;
    for (std::int32_t r = 1; r <= t.speciesRowCount; ++r) {
        const std::int32_t id = t.speciesRecords[r].id;
        if (id >= 1 && id <= t.maxSpecies) t.speciesRowById[id] = r;
    }
    state.progress.begin(ui, t.releveCount + t.speciesRowCount);

    // Thresholds once per species, so the relevé pass does not re-read texts per cell.
    std::vector<double> thresholds(static_cast<std::size_t>(t.speciesRowCount) + 1, 0.0);
    // Here s is a species ID, and all cells of one string share its threshold.
    for (std::int32_t s = 1; s <= t.speciesRowCount; ++s) {
        merak(state.progress, ui);
        thresholds[s] = thresholdOf(t, s);
        transformCovers(t.speciesOccurrences[s], thresholds[s]);
    }

    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[c].id;
        if (id >= 1 && id <= t.maxReleves) t.releveColumnById[id] = c;
    }
    for (std::int32_t r = 1; r <= t.releveCount; ++r) {
        merak(state.progress, ui);
        std::string& s = t.releveOccurrences[r];
        // A relevé string mixes species, so each cell's number is decoded to find its threshold.
        // The bound skips an incomplete cell at the end.
        for (std::size_t pos = 0; pos + kCellSize <= s.size(); pos += kCellSize) {
            const std::int32_t species = cellNumber(s, pos);
            const double threshold =
                species >= 1 && species <= t.speciesRowCount ? thresholds[species] : 0.0;
            const int cover = coverPercent(static_cast<unsigned char>(s[pos + 3]));
            s[pos + 3] = static_cast<char>(cover < threshold ? 161 : 162);
        }
    }
    state.progress.end(ui);
    vykresleni2(state);
}

}  // namespace kavro
