/*
 * Picks relevés or species rows at random within the groups that separators form, and gives them
 * the colour set in the matching selector. Each run seeds the platform's random source from the
 * clock, passes it to the choosing functions as a callable, and colours the returned columns or
 * rows. The undo backup belongs to the opening of the dialog, so the two selecting functions take
 * none.
 */
#include "core/app/selection/random_selection_commands.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/platform/number_entry.h"
#include "core/platform/progress.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Seeded with the whole seconds since midnight modulo `modulus`.
void seedFromClock(Platform& platform, std::uint64_t modulus) {
    // The fraction is dropped and a negative value raised to 0 before the cast to an unsigned
    // type. At 45296.8 seconds with modulus 1000 the seed is 45296 % 1000 = 296. Two calls within
    // the same second with the same modulus get the same seed.
    const double seconds = std::max(0.0, std::floor(platform.clock.secondsSinceMidnight()));
    platform.clock.seedRandom(static_cast<std::uint64_t>(seconds) % modulus);
}

// The callable keeps a reference to the platform, so it must not outlive it; here it is used up
// within a single call.
UniformSource uniform(Platform& platform) {
    return [&platform] { return platform.clock.random(); };
}

}  // namespace

GuiRequest openRandomReleveSelection(AppState& state, Platform&) {
    takeUndoBackup(state);
    return GuiRequest{.dialog = "RandomReleveSelectionDialog"};
}

GuiRequest openRandomSpeciesSelection(AppState& state, Platform&) {
    takeUndoBackup(state);
    return GuiRequest{.dialog = "RandomSpeciesSelectionDialog"};
}

// Built afresh from the separators at each call, with the hierarchy setting and the current level
// deciding where groups end. A group number in the parameters is therefore meaningful only while
// these stay unchanged.
SeparatorGroups releveSelectionGroups(const AppState& state) {
    const Table& t = state.table;
    return separatorGroups(std::span(t.releveSeparatorLevels), t.releveCount, state.selectors.separatorHierarchy,
                           state.currentSeparatorLevel());
}

SeparatorGroups speciesSelectionGroups(const AppState& state) {
    // Counts only the shown species, so rows beyond them don't take part in the draw.
    const Table& t = state.table;
    return separatorGroups(std::span(t.speciesSeparatorLevels), t.shownSpeciesCount,
                           state.selectors.separatorHierarchy, state.currentSeparatorLevel());
}

void selectRandomReleves(AppState& state, Platform& platform, const RandomReleveParams& params) {
    Table& t = state.table;
    const SeparatorGroups groups = releveSelectionGroups(state);
    std::vector<std::int32_t> chosen;
    if (params.manual) {
        // Seeded before drawing, because the source handed over on the next line draws from the
        // platform's random state.
        seedFromClock(platform, 1000);
        chosen = chooseInGroup(groups, params.group, params.count, uniform(platform));
    } else {
        // Named by the caption the mode gives the box; fewer than all the relevés of the table.
        const char* caption = params.mode == AutomaticMode::AtEachGroup ? "Max. number of relev\xE9s at each group"
                                                                          : "Number of sel. relev\xE9s at all table";
        const std::optional<double> typed =
            acceptNumber(platform.ui, params.number, NumberField(caption, 1, t.releveCount).belowHigh());
        // A refused number ends the run before the random source is seeded or the table touched.
        if (!typed) return;
        const double n = *typed;
        seedFromClock(platform, 1000);
        ProgressScope scope(platform.ui, "Random Relev\xE9 Selection");
        // The callback lets the draw reseed itself midway, from the same clock but with the wider
        // modulus 10000. Progress is reported only when drawing at each group; the other modes get
        // an empty report.
        const auto drawn = chooseAutomatically(groups, {params.mode, n}, uniform(platform),
                                               [&platform] { seedFromClock(platform, 10000); },
                                               params.mode == AutomaticMode::AtEachGroup ? scope.callback()
                                                                                         : ProgressReport{});
        // Without a result nothing is coloured, as the colours are written after the whole draw is
        // done.
        if (!drawn) return;
        chosen = std::move(*drawn);
    }
    const int index = std::clamp(state.selectors.releveColourIndex, 0, kPaletteColours - 1);
    // The selector's palette supplies the colour, and the clamped index is stored with it so that
    // the two agree.
    const ColourEntry colour{releveSelectorEntries()[ix(index)].colour, index};
    for (const std::int32_t c : chosen) t.releveColours[ix(c)] = colour;
    if (!chosen.empty()) state.tableModified = true;
}

void selectRandomSpecies(AppState& state, Platform& platform, const RandomSpeciesParams& params) {
    Table& t = state.table;
    // Species have the manual draw alone: one group and a count, with no progress and no number
    // field to check.
    seedFromClock(platform, 1000);
    const std::vector<std::int32_t> chosen =
        chooseInGroup(speciesSelectionGroups(state), params.group, params.count, uniform(platform));
    const int index = std::clamp(state.selectors.speciesColourIndex, 0, kPaletteColours - 1);
    const ColourEntry colour{speciesSelectorEntries()[ix(index)].colour, index};
    for (const std::int32_t r : chosen) t.speciesColours[ix(r)] = colour;
    // An empty draw leaves the table unmodified, so the flag is set only when at least one row was
    // coloured.
    if (!chosen.empty()) state.tableModified = true;
}

}  // namespace kavro
