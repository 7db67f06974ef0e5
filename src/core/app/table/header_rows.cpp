#include "core/app/table/header_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/app/app_state.h"
#include "core/util/digit_pairs.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/synoptic/groups.h"

namespace kavro {

namespace {

// A number as text right-aligned in 6 characters; a longer one keeps its last 6 digits.
void lastSixDigits(std::int32_t n, char (&text)[6]) {
    if (n < 0 || n > 99999999) {
        const std::string digits = rightAlign(std::to_string(n), 8);
        digits.copy(text, 6, digits.size() - 6);
        return;
    }
    // Written in place, two digits a step: a head of a million relevés makes
    // no string per relevé.
    std::memset(text, ' ', 6);
    std::int32_t rest = n % 1000000;
    int k = 6;
    // Seven or eight digits keep their last six, zeros included.
    const int atLeast = n >= 1000000 ? 6 : 1;
    while (6 - k < atLeast || rest > 0) {
        if (rest >= 10 || 6 - k + 1 < atLeast) {
            k -= 2;
            std::memcpy(text + k, kDigitPairs + 2 * (rest % 100), 2);
            rest /= 100;
        } else {
            text[--k] = static_cast<char>('0' + rest);
            rest = 0;
        }
    }
}

void storeLastSixDigits(std::int32_t n, std::string& out) {
    char text[6];
    lastSixDigits(n, text);
    if (out.size() == 6)
        std::memcpy(out.data(), text, 6);  // mostly so when the head is numbered again
    else
        out.assign(text, 6);
}

void setNumbering(AppState& state, HeadNumbering item, const char* label) {
    state.view.headNumbering = item;
    state.view.headRowLabel = label;
}

// Stores store(j, value) as the short header of the relevé in each display column j.
template <class Store>
void storeShortHeaders(AppState& state, Store store) {
    Table& t = state.table;
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const std::int32_t id = t.releveNumbers[ix(j)].id;
        if (id < 1 || ix(id) >= t.shortHeaderValues.size()) continue;
        store(j, t.shortHeaderValues[ix(id)]);
    }
}

// The six head rows blank over every column, as plain pointers: a byte
// written through a row could otherwise be any of the table's pointers, and
// they would be read again for each byte.
std::array<char*, 6> blankHeaderRows(AppState& state) {
    std::array<char*, 6> rows{};
    for (std::size_t k = 0; k < 6; ++k) {
        state.view.headerRows[k + 1].assign(ix(state.table.releveCount), ' ');
        rows[k] = state.view.headerRows[k + 1].data();
    }
    return rows;
}

}  // namespace

void rebuildHeaderRows(AppState& state) {
    const Table& t = state.table;
    const std::array<char*, 6> rows = blankHeaderRows(state);
    const ReleveNumber* numbers = t.releveNumbers.data();
    const std::string* values = t.shortHeaderValues.data();
    const std::size_t valueCount = t.shortHeaderValues.size();
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = numbers[ix(c)].id;
        if (id < 1 || ix(id) >= valueCount) continue;
        // Right-aligned in six rows, a longer value keeping its first six characters.
        const char* value = values[ix(id)].data();
        const std::size_t shown = std::min<std::size_t>(values[ix(id)].size(), 6);
        const std::size_t blanks = 6 - shown;
        for (std::size_t k = blanks; k < 6; ++k) rows[k][ix(c - 1)] = value[k - blanks];
    }
}

void numberHeadByReleveId(AppState& state) {
    setNumbering(state, HeadNumbering::Running, "Running number:");
    Table& t = state.table;
    // Short headers and head rows in one pass: the text depends on the ID
    // alone, so each column shows what its relevé's short header holds.
    const std::array<char*, 6> rows = blankHeaderRows(state);
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const std::int32_t id = t.releveNumbers[ix(j)].id;
        if (id < 1 || ix(id) >= t.shortHeaderValues.size()) continue;
        char text[6];
        lastSixDigits(id, text);
        std::string& value = t.shortHeaderValues[ix(id)];
        if (value.size() == 6)
            std::memcpy(value.data(), text, 6);
        else
            value.assign(text, 6);
        for (std::size_t k = 0; k < 6; ++k) rows[k][ix(j - 1)] = text[k];
    }
}

void numberHeadBySourceNumber(AppState& state) {
    setNumbering(state, HeadNumbering::SourceNumber, "TURBOVEG number:");
    const Table& t = state.table;
    storeShortHeaders(state, [&](std::int32_t j, std::string& out) {
        storeLastSixDigits(t.releveNumbers[ix(j)].sourceNumber, out);
    });
    rebuildHeaderRows(state);
}

void numberHeadByGroup(AppState& state) {
    setNumbering(state, HeadNumbering::Group, "Group number:");
    Table& t = state.table;
    numberReleveGroups(t, GroupCut{state.selectors.separatorHierarchy, state.selectors.separatorLevelIndex + 1});
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const std::int32_t id = t.releveNumbers[ix(j)].id;
        if (id >= 1 && ix(id) < t.shortHeaderValues.size())
            t.shortHeaderValues[ix(id)] = std::to_string(t.releveGroupNumbers[ix(j)]);
    }
    rebuildHeaderRows(state);
}

void numberHeadBySequence(AppState& state) {
    setNumbering(state, HeadNumbering::Sequence, "Sequence number:");
    storeShortHeaders(state, [](std::int32_t j, std::string& out) { out = std::to_string(j); });
    rebuildHeaderRows(state);
}

}  // namespace kavro
