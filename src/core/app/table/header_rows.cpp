#include "core/app/table/header_rows.h"

#include "core/app/app_state.h"
#include "core/util/numtext.h"
#include "core/synoptic/groups.h"

namespace kavro {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A number as text right-aligned in 6 characters; a longer one keeps its last 6 digits.
std::string lastSixDigits(std::int32_t n) {
    const std::string digits = rightAlign(std::to_string(n), 8);
    return digits.substr(digits.size() - 6);
}

void setNumbering(AppState& state, HeadNumbering item, const char* label) {
    state.view.headNumbering = item;
    state.view.headRowLabel = label;
}

// Stores value(j) as the short header of the relevé in each display column j.
template <class Value>
void storeShortHeaders(AppState& state, Value value) {
    Table& t = state.table;
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const std::int32_t id = t.releveNumbers[at(j)].id;
        if (id < 1 || at(id) >= t.shortHeaderValues.size()) continue;
        t.shortHeaderValues[at(id)] = value(j);
    }
}

}  // namespace

void rebuildHeaderRows(AppState& state) {
    const Table& t = state.table;
    for (int k = 1; k <= 6; ++k) state.view.headerRows[at(k)].assign(at(t.releveCount), ' ');
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[at(c)].id;
        if (id < 1 || at(id) >= t.shortHeaderValues.size()) continue;
        const std::string value = rightAlign(t.shortHeaderValues[at(id)], 6);
        for (int k = 1; k <= 6; ++k) state.view.headerRows[at(k)][at(c - 1)] = value[at(k - 1)];
    }
}

void numberHeadByReleveId(AppState& state) {
    setNumbering(state, HeadNumbering::Running, "Running number:");
    const Table& t = state.table;
    storeShortHeaders(state, [&](std::int32_t j) { return lastSixDigits(t.releveNumbers[at(j)].id); });
    rebuildHeaderRows(state);
}

void numberHeadBySourceNumber(AppState& state) {
    setNumbering(state, HeadNumbering::SourceNumber, "TURBOVEG number:");
    const Table& t = state.table;
    storeShortHeaders(state, [&](std::int32_t j) { return lastSixDigits(t.releveNumbers[at(j)].sourceNumber); });
    rebuildHeaderRows(state);
}

void numberHeadByGroup(AppState& state) {
    setNumbering(state, HeadNumbering::Group, "Group number:");
    Table& t = state.table;
    numberReleveGroups(t, GroupCut{state.selectors.separatorHierarchy, state.selectors.separatorLevelIndex + 1});
    for (std::int32_t j = 1; j <= t.releveCount; ++j) {
        const std::int32_t id = t.releveNumbers[at(j)].id;
        if (id >= 1 && at(id) < t.shortHeaderValues.size())
            t.shortHeaderValues[at(id)] = std::to_string(t.releveGroupNumbers[at(j)]);
    }
    rebuildHeaderRows(state);
}

void numberHeadBySequence(AppState& state) {
    setNumbering(state, HeadNumbering::Sequence, "Sequence number:");
    storeShortHeaders(state, [](std::int32_t j) { return std::to_string(j); });
    rebuildHeaderRows(state);
}

}  // namespace kavro
