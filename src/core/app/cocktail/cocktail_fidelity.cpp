/*
 * Measures how closely each shown species is tied to the relevés holding the chosen group, and
 * forms the result for the association window. markGroupReleves colours those relevés first, and
 * the colour then defines the target set, so counting has to follow marking. The counts give the
 * values, the values give the order, and the rows, both lists and the preselected lines follow
 * that order. The window's list and colour are read along the way; its slider is adjusted at the
 * end.
 */
#include "core/app/cocktail/cocktail_fidelity.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/app/app_state.h"
#include "core/app/cocktail/cocktail_commands.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/undo_commands.h"
#include "core/cocktail/cocktail_groups.h"
#include "core/cocktail/cocktail_ranking.h"
#include "core/similarity/association_engine.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Cuts spaces only and copies nothing: the view points into the caller's string, which must
// outlive it.
std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The group window gives up its topmost place while the message is open; otherwise it could cover
// the box the user has to answer.
void tell(Platform& platform, const std::string& text) {
    platform.ui.setTopmost(kCocktailWindow, false);
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Information, "KAVRO");
    platform.ui.setTopmost(kCocktailWindow, true);
}

// The value as the list shows and sorts it: 15 significant digits.
double significant15(double v) {
    if (v == 0 || !std::isfinite(v)) return v;
    // Powers of ten up to 1e22 are exact doubles, as pow gives them.
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Moves the first 15 digits before the decimal point: 0.25 has the floored logarithm -1, so
    // the exponent is 15 and 250000000000000 is rounded. Below 1e-8 or from 1e15 up the exponent
    // leaves the array and pow is used.
    const int exponent = 14 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const double scale = exponent >= 0 && exponent <= 22 ? kExact[exponent] : std::pow(10.0, exponent);
    return std::round(v * scale) / scale;
}

}  // namespace

std::optional<AssociationResult> groupFidelity(AppState& state, CocktailWindowState& w, Platform& platform) {
    Table& t = state.table;
    if (t.releveCount < 1) return std::nullopt;
    // The marking backs up the colours it changes: Undo (and Cancel) give them back.
    if (!markGroupReleves(state, w, platform)) return std::nullopt;
    narrowCocktailWindow(w);

    // Np of the N counted relevés carry the group colour. Both sides need at least one relevé to
    // compare: with N = 40, Np may be 1 to 39. The two message returns keep the new colours; only
    // a cancelled count restores the backup.
    const AssociationSets sets = colourTargets(t, w.releveColour);
    const std::int32_t N = sets.counted, Np = sets.target;
    if (Np < 1) {
        tell(platform, "Minimum number of relev\xE9s in selected group must be higher than 0!!!");
        return std::nullopt;
    }
    if (N - Np < 1) {
        tell(platform, "Change colour of relev\xE9s in SPECIES GROUP!!!");
        return std::nullopt;
    }
    std::optional<AssociationCounts> counts;
    {
        ProgressScope scope(platform.ui, "Fidelity calculation");
        counts = countTargetAssociations(t, sets, scope.callback());
    }
    if (!counts) {
        restoreUndoBackup(state);
        return std::nullopt;
    }

    // The group's own species: the topmost row of each listed number.
    std::vector<char> own(ix(t.shownSpeciesCount) + 1, 0);
    for (const groups::ResolvedEntry& e : groups::resolveEntries(t, w.list))
        if (e.row > 0) own[ix(e.row)] = 1;

    const FidelitySettings settings = fidelitySettings(state);
    FidelityWork work;
    AssociationResult result;
    result.source = AssociationSource::SpeciesGroup;
    result.title = "Group:  " + w.groupBoxText;
    result.totalText = std::to_string(N);
    result.presenceText = std::to_string(Np);
    // The value of a species found in all Np relevés of the group and in none outside it.
    result.maximumText = associationValueText(associationValue(N, Np, Np, Np, settings, work));
    result.measureName = state.fidelityButtonCaption;
    result.listedSpeciesCount = static_cast<std::int32_t>(w.list.size());
    result.groupMinSpecies = w.minimumSpecies;
    // The values first; the rows are then formed in their order.
    std::vector<std::int32_t> measured;  // species rows, group rows left out
    std::vector<double> values;
    measured.reserve(ix(std::max(t.shownSpeciesCount, 0)));
    values.reserve(measured.capacity());
    for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
        // Group rows are no species: never measured or listed.
        if (isSpeciesGroupName(t.speciesRecords[ix(r)].name)) continue;
        const std::int32_t n = counts->n[ix(r)], np = counts->np[ix(r)];
        measured.push_back(r);
        // Rounding comes before sorting, so values equal in 15 digits also count as equal in the
        // order. A species in no counted relevé gets 0.
        values.push_back(n > 0 ? significant15(associationValue(N, Np, n, np, settings, work)) : 0);
    }
    // Few layers occur: each one's text is formed once.
    std::array<std::string, 16> layerTexts;
    result.rows.resize(measured.size());
    // The order holds positions in values, not species rows; measured turns them back. With a
    // group row at 2, position 1 stands for row 3.
    const std::vector<std::int32_t> order = associationOrder(values);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int32_t r = measured[ix(order[k])];
        const SpeciesRecord& record = t.speciesRecords[ix(r)];
        AssociationRow& row = result.rows[k];
        row.name = record.name;
        row.speciesId = record.id;
        row.countText = groups::fidelityCountsText(counts->n[ix(r)], counts->np[ix(r)]);
        const int layer = t.speciesLayers[ix(r)];
        if (layer >= 0 && ix(layer) < layerTexts.size()) {
            std::string& text = layerTexts[ix(layer)];
            if (text.empty()) text = groups::fidelityLayerText(layer);
            row.layerText = text;
        } else {
            row.layerText = groups::fidelityLayerText(layer);
        }
        row.value = values[ix(order[k])];
        row.mark = own[ix(r)] ? 1 : 0;
    }
    const std::size_t S = result.rows.size();
    // Positive lines are gathered from the first row down, negative ones from the last row up:
    // with 5 rows, i = 0 reads rows 0 and 4. Values from -0.1 to 0.1 stay in rows only.
    for (std::size_t i = 0; i < S; ++i) {
        const AssociationRow& top = result.rows[i];
        if (top.value > 0.1)
            result.positive.push_back(
                {groups::fidelityListLine(top.value, top.name, top.layerText, top.countText, false), i});
        const AssociationRow& bottom = result.rows[S - 1 - i];
        if (bottom.value < -0.1)
            result.negative.push_back(
                {groups::fidelityListLine(bottom.value, bottom.name, bottom.layerText, bottom.countText, true), S - 1 - i});
    }
    // The lines of the listed species come up selected (by name, as listed).
    std::vector<std::string_view> listed;
    for (const SpeciesGroupMember& m : w.list) listed.push_back(trimmedView(m.name));
    // binary_search needs sorted names. Matching by name can select several rows of one species,
    // while mark goes by row; preselected holds positions in positive, not in rows.
    std::sort(listed.begin(), listed.end());
    for (std::size_t k = 0; k < result.positive.size(); ++k)
        if (std::binary_search(listed.begin(), listed.end(), trimmedView(result.rows[result.positive[k].row].name)))
            result.preselected.push_back(k);

    // With 3 species listed and the slider at 5, position and minimum both drop to 3. The result
    // keeps the minimum copied before this.
    w.sliderMaximum = std::max<std::int32_t>(1, static_cast<std::int32_t>(w.list.size()));
    if (w.list.empty()) w.sliderPosition = 1;
    if (w.sliderPosition > w.sliderMaximum) {
        w.sliderPosition = w.sliderMaximum;
        w.minimumSpecies = w.sliderPosition;
    }
    return result;
}

}  // namespace kavro
