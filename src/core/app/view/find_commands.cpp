/*
 * Carries out one step of the find box and marks what it found. The menu state picks the search:
 * header data records in the extended head, otherwise species names and, without a synoptic table,
 * short headers too. A hit sets a scroll bar and is noted as a position counted from the first row
 * or column then shown, so the marks must be drawn after the table has been redrawn at the new
 * scroll. The relevé bar counts pairs of columns: at value v the first column shown is 2v - 1, and
 * the offsets hold the rest.
 */
#include "core/app/view/find_commands.h"

#include <algorithm>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/settings.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"
#include "core/view/painter.h"

namespace kavro {

namespace {

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

const std::string& shortHeaderOfColumn(const Table& t, std::int32_t column) {
    // Static because the function returns a reference: an ID without a header needs an empty
    // string that outlives the call.
    static const std::string none;
    const std::int32_t id = t.releveNumbers[ix(column)].id;
    if (id < 1 || ix(id) >= t.shortHeaderValues.size()) return none;
    return t.shortHeaderValues[ix(id)];
}

// The header data record of a relevé ID as the extended head holds it; a
// record beyond the end of the data is what is left of it, or nothing.
std::string_view headerRecordOf(const ExtendedHeadData& head, std::int32_t id) {
    if (id < 1 || head.recordSize <= 0 || head.recordLength <= 0) return {};
    const std::size_t start = ix(id - 1) * ix(head.recordSize);
    // substr throws when the start lies beyond the end, so that case is answered first; a length
    // that runs over the end is merely cut.
    if (start >= head.records.size()) return {};
    return std::string_view(head.records).substr(start, ix(head.recordLength));
}

void findSpecies(AppState& state, const std::string& text, bool fromBeginning, FindHits& hits) {
    const Table& t = state.table;
    ScrollBarModel& bar = state.view.speciesScroll;
    const std::int32_t top = bar.value();
    const auto matches = [&](std::int32_t row) {
        return speciesNameMatches(t.speciesRecords[ix(row)].name, text, fromBeginning);
    };
    // Starts below the top row, where the last hit was scrolled to, so a repeated search moves on
    // instead of finding it again.
    for (std::int32_t r = std::max(top + 1, 1); r <= t.shownSpeciesCount; ++r) {
        if (!matches(r)) continue;
        // Past the bar's end the row is the second one shown.
        if (r > bar.Max) {
            bar.setValue(bar.Max);
            hits.speciesRow = 2;
        } else {
            bar.setValue(r);
            hits.speciesRow = 1;
        }
        return;
    }
    // Round again from the first row, the top row included.
    for (std::int32_t r = 1; r <= std::min(top, t.shownSpeciesCount); ++r) {
        // The top row comes last in this pass, so a sole match that is already at the top is still
        // found and marked.
        if (!matches(r)) continue;
        bar.setValue(r);
        hits.speciesRow = 1;
        return;
    }
}

void findShortHeader(AppState& state, const std::string& text, bool fromBeginning, FindOffsets& offsets,
                     FindHits& hits) {
    const Table& t = state.table;
    ScrollBarModel& bar = state.view.releveScroll;
    const std::int64_t pairs = bar.value();
    const auto matches = [&](std::int32_t c) { return shortHeaderMatches(shortHeaderOfColumn(t, c), text, fromBeginning); };
    std::int32_t found = 0;
    // The first column shown is 2 * pairs - 1 and the last hit stood offsets.releve after it, so
    // this is the column right after that hit. At bar value 3 with offset 1 the hit was column 6
    // and the search goes on from 7.
    const std::int64_t from = std::max<std::int64_t>(2 * pairs + offsets.releve, 1);
    for (std::int64_t c = from; c <= t.releveCount && found == 0; ++c)
        if (matches(static_cast<std::int32_t>(c))) found = static_cast<std::int32_t>(c);
    for (std::int64_t c = 1; c <= std::min<std::int64_t>(2 * pairs, t.releveCount) && found == 0; ++c)
        if (matches(static_cast<std::int32_t>(c))) found = static_cast<std::int32_t>(c);
    if (found == 0) return;

    // The pair that shows the hit, pulled back near the right end so the
    // view stays full.
    double v = std::floor(found / 2.0 + 0.5);
    // With 10 relevés a hit in column 10 gives pair 5; as 10 > 7 it becomes 4, the view starts at
    // column 7 and the offset is 3. The value can be a half with an odd count, hence the rounding
    // below.
    if (2 * v > t.releveCount - 3) v = t.releveCount / 2.0 - 1;
    if (v < 1) v = 1;
    bar.setValue(static_cast<std::int32_t>(roundHalfEven(v)));
    // From the value the bar took, so the mark stands on the hit.
    offsets.releve = found - (2 * bar.value() - 1);
    hits.releve = true;
}

void findHeaderRecord(AppState& state, const std::string& boxText, FindOffsets& offsets, FindHits& hits) {
    const Table& t = state.table;
    const ExtendedHeadData& head = state.view.extendedHead;
    ScrollBarModel& bar = state.view.releveScroll;
    // 64-bit, so that doubling the bar value cannot overflow.
    const std::int64_t first = 2 * std::int64_t{bar.value()} - 1;
    const auto matches = [&](std::int64_t c) {
        return contains(headerRecordOf(head, t.releveNumbers[ix(static_cast<std::int32_t>(c))].id), boxText);
    };
    std::int64_t found = 0;
    for (std::int64_t c = std::max<std::int64_t>(first + 1 + offsets.header, 1); c <= t.releveCount && found == 0; ++c)
        if (matches(c)) found = c;
    if (found == 0) {
        // The old offset belongs to a place the search has left, so it is dropped even when the
        // second pass finds nothing.
        offsets.header = 0;
        for (std::int64_t c = 1; c <= std::min<std::int64_t>(first + 3, t.releveCount) && found == 0; ++c)
            if (matches(c)) found = c;
    }
    if (found == 0) return;

    std::int64_t v = static_cast<std::int64_t>(std::floor(found / 2.0 + 0.5));
    v = std::max<std::int64_t>(1, std::min<std::int64_t>(v, bar.Max));
    bar.setValue(static_cast<std::int32_t>(v));
    // The second vertical bar follows the relevé bar, so both stand at the same pair.
    state.view.secondVerticalScroll.setValue(bar.value());
    offsets.header = static_cast<std::int32_t>(found - (2 * std::int64_t{bar.value()} - 1));
    hits.header = true;
}

// The raster operation "grey OR NOT screen", from the modes the canvas has:
// ~(screen AND ~grey) is the same thing.
void markBox(DisplayList& list, int x1, int y1, int x2, int y2) {
    // The order matters: white 255 is masked to 127 and inverted to 128, black 0 stays 0 and
    // becomes 255. Inverting first would turn white black.
    list.rect(x1, y1, x2, y2, rgb(127, 127, 127), DrawMode::Mask);
    list.rect(x1, y1, x2, y2, 0, DrawMode::Invert);
}

}  // namespace

bool findFromBeginning(const AppState& state) {
    return settingNumber(settingText(state, Setting::findFunctionType)) == 0;
}

bool speciesNameMatches(std::string_view name, std::string_view text, bool fromBeginning) {
    const std::string upperName = toUpperCp1250(name);
    const std::string upperText = toUpperCp1250(text);
    // A name shorter than the text cannot match, as its whole length is then compared with the
    // longer text.
    if (fromBeginning) return upperName.substr(0, upperText.size()) == upperText;
    return contains(upperName, upperText);
}

bool shortHeaderMatches(std::string_view header, std::string_view text, bool fromBeginning) {
    if (fromBeginning) return trim(header).substr(0, text.size()) == text;
    return contains(toUpperCp1250(header), toUpperCp1250(text));
}

FindHits findNextMatch(AppState& state, const std::string& boxText, FindOffsets& offsets) {
    FindHits hits;
    if (state.menus.extendedHeadChecked) {
        // The text goes in untrimmed, so blanks typed at its ends must be in the record too.
        findHeaderRecord(state, boxText, offsets, hits);
        return hits;
    }
    const std::string text = trim(boxText);
    if (text.empty()) return hits;
    const bool fromBeginning = findFromBeginning(state);
    // Both searches run on each press and fill the same hits, so a species and a relevé can be
    // marked together.
    findSpecies(state, text, fromBeginning, hits);
    if (state.view.synopticTableType <= 0) findShortHeader(state, text, fromBeginning, offsets, hits);
    return hits;
}

std::string findStatusText(const FindHits& hits, const std::string& boxText) {
    const std::string text = trim(boxText);
    if (hits.any() || text.empty()) return "";
    return "\"" + text + "\" not found";
}

void drawFindHits(AppState& state, const FindHits& hits, const FindOffsets& offsets) {
    DisplayList& list = state.view.display;
    const TableGeometry g = tableGeometry(state);
    if (hits.releve) {
        const int x = g.cellX(g.firstShownColumn + offsets.releve);
        markBox(list, x, 0, x + g.cw, g.headRowY(6) + g.rh);
    }
    if (hits.speciesRow > 0) {
        const int y = g.rowY(hits.speciesRow);
        markBox(list, 0, y, g.left + g.cw * (g.nameWidth + 1), y + g.rh);
    }
    if (hits.header) {
        // In the extended head each relevé is a line, so the offset counts row heights: with rh 16
        // and offset 2 the box starts at 125 + 32 + 1 = 158.
        const int y = static_cast<int>(roundHalfEven(7.7 * g.rh + 2)) + offsets.header * g.rh + 1;
        markBox(list, 0, y, state.view.canvas.width, y + g.rh);
    }
}

}  // namespace kavro
