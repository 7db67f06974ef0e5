#include "core/view/cover_scales.h"

#include <array>

#include "core/app/app_state.h"

namespace kavro {

namespace {

enum class Low { OwnAbove155, Stars, GroupShares };

std::string own(int code) { return std::string(1, static_cast<char>(code)); }

// Codes 0..160 as the scale has them.
void fillLowCodes(AppState& state, Low low) {
    auto& s = state.displaySymbols;
    for (int c = 0; c <= 129; ++c) s[static_cast<std::size_t>(c)] = own(c);
    for (int c = 130; c <= 159; ++c) s[static_cast<std::size_t>(c)] = "*";
    if (low == Low::OwnAbove155)
        for (int c = 156; c <= 160; ++c) s[static_cast<std::size_t>(c)] = own(c);
    if (low == Low::GroupShares) {
        // Shares of species-group rows: pairs of codes per symbol, 141..144 unused.
        s[130] = "o";
        const std::string_view low10 = "1122334455";
        const std::string_view high10 = "66778899XX";
        for (int i = 0; i < 10; ++i) {
            s[static_cast<std::size_t>(131 + i)] = std::string(1, low10[static_cast<std::size_t>(i)]);
            s[static_cast<std::size_t>(145 + i)] = std::string(1, high10[static_cast<std::size_t>(i)]);
        }
    }
}

// Symbols of covers 1..95 % by upper bounds of their ranges.
void fillCovers(AppState& state, const std::array<const char*, 9>& symbols) {
    static constexpr std::array<int, 9> kUpper = {1, 2, 3, 4, 15, 25, 50, 75, 95};
    int range = 0;
    for (int percent = 1; percent <= 95; ++percent) {
        while (percent > kUpper[static_cast<std::size_t>(range)]) ++range;
        state.displaySymbols[static_cast<std::size_t>(160 + percent)] = symbols[static_cast<std::size_t>(range)];
    }
}

}  // namespace

void font1(AppState& state) {
    fillLowCodes(state, Low::OwnAbove155);
    fillCovers(state, {"r", "+", "1", "2", "2", "2", "3", "4", "5"});
}

void font2(AppState& state) {
    fillLowCodes(state, Low::Stars);
    fillCovers(state, {"r", "+", "1", "m", "a", "b", "3", "4", "5"});
}

void font3(AppState& state) {
    fillLowCodes(state, Low::GroupShares);
    fillCovers(state, {"r", "+", "1", "2", "2", "2", "3", "4", "5"});
}

void font4(AppState& state) {
    fillLowCodes(state, Low::GroupShares);
    fillCovers(state, {"1", "1", "1", "1", "1", "1", "1", "1", "1"});
}

void font5(AppState& state) {
    fillLowCodes(state, Low::OwnAbove155);
    fillCovers(state, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
}

void userDefinedScaleAtStart(AppState& state, std::string_view symbols) {
    if (symbols.size() != 95) return;
    fillLowCodes(state, Low::OwnAbove155);
    for (int i = 1; i <= 95; ++i)
        state.displaySymbols[static_cast<std::size_t>(160 + i)] = std::string(1, symbols[static_cast<std::size_t>(i - 1)]);
}

}  // namespace kavro
